#pragma once

// Small documents built in code for the store, model and window tests.

#include "messages/payment/ed108.h"
#include "model/ced.h"
#include "model/fields.h"
#include "shell/workdata.h"
#include "transport/factory.h"

#include <QStringList>

#include <initializer_list>

inline CED *newDocument(const char *name, const QString &edNo)
{
    auto *ed = static_cast<CED *>(createED(QLatin1String(name)));
    ed->EDNo = edNo;
    ed->EDDate = QStringLiteral("2014-03-07");
    ed->EDAuthor = QStringLiteral("4525000000");
    return ed;
}

inline CED *payment(const QString &edNo, qint64 kopecks = 100)
{
    CED *ed = newDocument("ED101", edNo);
    ed->field(Field::Sum) = QString::number(kopecks);
    return ed;
}

// An ED108 of kind "01" whose transfers, numbered from 1, carry the
// amounts given; its Sum as given, whatever their total.
inline CED108 *registerOrder(const QString &edNo, const QString &sum, const QStringList &amounts)
{
    auto *ed = static_cast<CED108 *>(newDocument("ED108", edNo));
    ed->Sum = sum;
    for (const QString &amount : amounts) {
        auto *transfer = new CCreditTransferTransactionInfo;
        transfer->TransactionID = QString::number(ed->transactions.size() + 1);
        transfer->TransactionDate = ed->EDDate;
        transfer->TransactionSum = amount;
        ed->appendTransaction(transfer);
    }
    return ed;
}

inline CED *packetOf(const QString &edNo, std::initializer_list<CED *> items)
{
    CED *packet = newDocument("PacketEPD", edNo);
    for (CED *item : items)
        packet->appendItem(item);
    return packet;
}

inline QStringList numbersOf(CED *packet)
{
    QStringList numbers;
    for (int i = 0; i < packet->itemCount(); ++i)
        numbers << packet->item(i)->EDNo;
    return numbers;
}

// Each message row as "packet:message", the packet part empty for a single.
inline QStringList rowsOf(const CWorkData &store)
{
    QStringList rows;
    for (const WorkItem &row : store.rows)
        rows << (row.packet ? row.packet->EDNo : QString()) + QLatin1Char(':') + row.document->EDNo;
    return rows;
}
