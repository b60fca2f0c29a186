#pragma once

// What one document may hold. The reader refuses a document past these
// limits, so the program writes none that passes them either.

#include <QString>

#include <functional>

// Most elements one document may have, each of which may build a node: a
// packet of a hundred thousand payments of twenty elements each, far more
// than real packets hold.
constexpr int kMaxElements = 2000000;

// The limit of elements that reading and writing hold a document to:
// kMaxElements, or a lower one while a CElementLimit lives, with which
// tests try the limit on small documents.
int elementLimit();

class CElementLimit
{
public:
    explicit CElementLimit(int limit);
    ~CElementLimit();
    CElementLimit(const CElementLimit &) = delete;
    CElementLimit &operator=(const CElementLimit &) = delete;

private:
    int previous;
};

// Most messages one document may hold, as the items of a packet or of a
// list message: each is a node of its own, hundreds of bytes however
// small its element. Real packets hold up to about 160,000 payments.
constexpr int kMaxItems = 200000;

// The largest amount in kopecks: 18 digits, as the schema allows.
constexpr qint64 kMaxAmount = 999999999999999999;

// The limit of messages per document, in words, for refusals.
QString itemLimitText();

// Whether an amount may carry a sign: a payment's may not, a balance's
// (a debt) may be negative.
enum class AmountSign { None, Minus };

// Whether text is an amount in kopecks: a whole number of 1 to 18 digits
// and nothing else (no blank, plus, point or exponent); with
// AmountSign::Minus a minus may come first.
bool isAmount(const QString &text, AmountSign sign = AmountSign::None);

// The value of an amount in a total, where an empty text counts 0. False,
// with *value unchanged, when text is neither empty nor an amount.
bool readAmount(const QString &text, qint64 *value, AmountSign sign = AmountSign::None);

// Why text, the value of the field named at the place named, is no amount.
QString notAmountText(const QString &place, const QString &field, const QString &text);

// Takes the reason of each amount found wrong.
using CAmountReport = std::function<void(const QString &reason)>;

// Reports text, the value of field at place, unless it is empty or an
// amount.
void checkAmount(const QString &place, const QString &field, const QString &text, const CAmountReport &report);

// Adds amount to *total; false, with *total unchanged, when the sum would
// pass the 64-bit range. A total may pass 18 digits on the way and come
// back: only the final one is held to them (totalFits).
bool addAmount(qint64 *total, qint64 amount);

// Whether a total has at most 18 digits either way.
bool totalFits(qint64 total);

// Why the total of what (a packet, a register) is refused.
QString totalLimitText(const QString &what);

// A total counted from amounts given as texts, each that of an item
// numbered by the caller. It holds none once an item's text is no amount
// or a sum passes the 64-bit range, and fits only when the final total
// has at most 18 digits.
class CAmountTotal
{
public:
    explicit CAmountTotal(AmountSign sign = AmountSign::None) : m_sign(sign) {}
    // Adds an amount; an empty text counts 0.
    void add(const QString &amount, int item);
    // Adds the change from one amount to another.
    void addChange(const QString &from, const QString &to, int item);
    // An item that has no amount, as one whose text is none.
    void addNone(int item);
    // Every text was empty or an amount and no sum passed the 64-bit range:
    // the total is exact, whatever its digits.
    bool counted() const { return m_counted && m_badItem < 0; }
    // It is, and has 18 digits at most.
    bool fits() const { return counted() && totalFits(m_value); }
    // The first item whose text was no amount; -1 when there is none.
    int badItem() const { return m_badItem; }
    qint64 value() const { return m_value; }

private:
    bool read(const QString &text, qint64 *value, int item);

    AmountSign m_sign;
    qint64 m_value = 0;
    int m_badItem = -1;
    bool m_counted = true;
};
