#pragma once

// The totals a document keeps of its parts, checked against them, and as
// held before a save counts them afresh, so that the save names each it
// changed.

#include <QList>
#include <QStringList>

class CED;

// A total a document keeps of its parts, as the document holds it, beside
// what its parts give: a payment packet's EDQuantity and Sum of its
// messages, a register's Sum of its transfers.
struct CTotalsCheck
{
    enum class Parts { None, Messages, Transfers };
    // What the totals are of; None for a document that keeps none.
    Parts parts = Parts::None;
    // EDQuantity and Sum as shown and written.
    QString quantity;
    QString sum;
    int count = 0;
    // The parts' total, when it is counted within 18 digits.
    bool counted = false;
    qint64 total = 0;
    // When it is not because an amount is none: that part (from 0), its
    // name and the amount; badPart is -1 when the total passes 18 digits.
    int badPart = -1;
    QString badName;
    QString badAmount;
    // For a part that is a register whose transfers cannot be counted: why
    // not (its own check's why()), in place of an amount.
    QString badWhy;

    bool quantityDiffers() const;
    // A Sum that cannot be checked differs, unless it is empty.
    bool sumDiffers() const;
    bool differs() const { return quantityDiffers() || sumDiffers(); }
    // The parts' total cannot be checked, whatever Sum is held.
    bool uncounted() const { return parts != Parts::None && !counted; }
    // Shown and printed beside what the parts give: they differ, or the
    // parts cannot be counted.
    bool flagged() const { return differs() || uncounted(); }
    // Why the total is not counted: "в ЭС № 1 (ED101) Sum \"12.50\" — не
    // сумма", "в ЭС № 1 (ED108): итог переводов больше 18 цифр", "итог
    // переводов больше 18 цифр".
    QString why() const;
    // "Sum 0.02 не равна итогу ЭС 0.01; EDQuantity 2, ЭС в пакете: 1",
    // "Sum 9.99 не равна итогу реестра 6.00 (переводов: 3)"; empty when
    // they agree.
    QString disagreement() const;
    // The print form's line of both: "В ЭС: сумма 9-99; по переводам
    // реестра: количество 3, сумма 6-00."
    QString printedLine() const;
};

// A document's check of its totals, kept from one noted change of the
// document or its items to the next. A copy keeps none.
class CNotedTotals
{
public:
    CNotedTotals() = default;
    CNotedTotals(const CNotedTotals &) {}
    CNotedTotals &operator=(const CNotedTotals &)
    {
        forget();
        return *this;
    }

    // The check kept for change, or the one count makes now.
    template <class Count>
    const CTotalsCheck &at(quint64 change, Count count)
    {
        if (!known || change != keptChange) {
            kept = count();
            keptChange = change;
            known = true;
        }
        return kept;
    }
    // The document changed in a way no note tells.
    void forget() { known = false; }

private:
    bool known = false;
    quint64 keptChange = 0;
    CTotalsCheck kept;
};

class CHeldTotals
{
public:
    // The Sum and EDQuantity of ed (unless withDocument is false: a packet
    // made for the save is new to the user) and the Sum of each item.
    CHeldTotals(CED *ed, bool withDocument);

    // A line for each that differs now, naming its document by its number
    // now: "ED108 № 101: сумма 9.99 заменена на 6.00 — итог его реестра."
    QStringList changes() const;

    // The heading of a list of changes: sums alone, or counts among them.
    static QString heading(const QStringList &changes);

private:
    struct CHeld
    {
        CED *ed;
        QString sum;
        QString quantity;
    };
    QList<CHeld> held;
};
