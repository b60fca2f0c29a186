#pragma once

// The totals of a document and of its items as held before a save counts
// them afresh, so that the save names each it changed.

#include <QList>
#include <QStringList>

class CED;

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
