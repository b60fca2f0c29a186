#include "transport/printform.h"

#include "model/ced.h"
#include "model/formatting.h"
#include "model/heldtotals.h"
#include "model/simplerep.h"

namespace {

QList<CPrintValue> itemRow(CED *item, bool withDocuments)
{
    QList<CPrintValue> row = {
        {QStringLiteral("typ"), item->nodeName},
        {QStringLiteral("esno"), item->EDNo, 2},
        {QStringLiteral("esdat"), fromXmlDate(item->EDDate)},
        {QStringLiteral("esuis"), item->EDAuthor},
    };
    if (withDocuments) {
        row << CPrintValue{QStringLiteral("dno"), item->field(Field::AccDocNo), 2}
            << CPrintValue{QStringLiteral("ddat"), fromXmlDate(item->field(Field::AccDocDate))}
            << CPrintValue{QStringLiteral("dsum"), printedAmount(item->field(Field::Sum), QStringLiteral("-")), 2};
    }
    return row;
}

} // namespace

QList<CPrintValue> packetIdentity(const CED &packet, const QString &receiver)
{
    return {
        {QStringLiteral("#1"), packet.nodeName},
        {QStringLiteral("EDNo"), packet.EDNo},
        {QStringLiteral("EDDate"), packet.EDDate},
        {QStringLiteral("EDAuthor"), packet.EDAuthor},
        {QStringLiteral("EDReceiver"), receiver},
    };
}

void setWholeValues(CSimpleRep &report, const QList<CPrintValue> &values)
{
    report.setRawMode(true);
    for (const CPrintValue &v : values)
        report.setValue(v.key, v.value, false, v.align);
    report.setRawMode(false);
}

QString printPacket(const QByteArray &form, const QList<CPrintValue> &header, int row,
                    const QList<CED *> &items, bool withDocuments)
{
    CSimpleRep report(QString::fromUtf8(form));
    setWholeValues(report, header);
    report.setBlock(row, 1);
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0)
            report.insertBlock();
        setWholeValues(report, itemRow(items.at(i), withDocuments));
    }
    // Without items the table shows one blank row; values already printed
    // are left as they are, whatever characters they hold.
    if (items.isEmpty()) {
        CED none;
        setWholeValues(report, itemRow(&none, withDocuments));
    }
    // Below the row of a document whose Sum its parts do not give, or
    // whose parts cannot be counted, both; the rows above keep their lines.
    for (int i = items.size() - 1; withDocuments && i >= 0; --i) {
        const CTotalsCheck check = items.at(i)->checkTotals();
        if (check.flagged())
            report.insertLine(row + i + 1, check.printedLine());
    }
    return report.text();
}
