#pragma once

// What one document may hold. The reader refuses a document past these
// limits, so the program writes none that passes them either.

#include <QString>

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

// Adds amount to *total unless the sum passes 18 digits either way; false,
// with *total unchanged, when it would.
bool addAmount(qint64 *total, qint64 amount);

// Why the total of what (a packet, a register) is refused.
QString totalLimitText(const QString &what);

// A running total of amounts, for totals shown rather than stored: once an
// amount would take it past 18 digits it holds none.
class CAmountTotal
{
public:
    void add(qint64 amount) { m_fits = m_fits && addAmount(&m_value, amount); }
    // Adds the change from one amount to another.
    void addChange(qint64 from, qint64 to)
    {
        qint64 change = 0;
        m_fits = m_fits && !__builtin_sub_overflow(to, from, &change) && addAmount(&m_value, change);
    }
    bool fits() const { return m_fits; }
    qint64 value() const { return m_value; }

private:
    qint64 m_value = 0;
    bool m_fits = true;
};
