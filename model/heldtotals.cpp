#include "model/heldtotals.h"

#include "model/ced.h"
#include "model/formatting.h"

namespace {

const QString kCountChanged = QStringLiteral(": количество ");

// "ED108 № 101"; a document without a number by its name alone.
QString documentName(CED *ed)
{
    return ed->EDNo.isEmpty() ? ed->nodeName : ed->nodeName + QStringLiteral(" № ") + ed->EDNo;
}

// Figures alike as the tables show them: "0100" is "100".
bool sameFigure(const QString &before, const QString &now)
{
    return formatSum(before, QStringLiteral("-")) == formatSum(now, QStringLiteral("-"));
}

} // namespace

CHeldTotals::CHeldTotals(CED *ed, bool withDocument)
{
    if (withDocument)
        held << CHeld{ed, ed->field(Field::Sum), ed->field(Field::EDQuantity)};
    for (int i = 0; i < ed->itemCount(); ++i) {
        CED *item = ed->item(i);
        held << CHeld{item, item->field(Field::Sum), item->field(Field::EDQuantity)};
    }
}

QStringList CHeldTotals::changes() const
{
    QStringList lines;
    for (const CHeld &before : held) {
        CED *ed = before.ed;
        const bool packet = ed->itemCount() > 0 || isPacketType(ed->docType());
        const QString sum = ed->field(Field::Sum);
        if (!sameFigure(before.sum, sum))
            lines << QStringLiteral("%1: сумма %2 заменена на %3 — итог %4.")
                         .arg(documentName(ed), namedAmount(before.sum), namedAmount(sum),
                              packet ? QStringLiteral("его ЭС") : QStringLiteral("его реестра"));
        const QString quantity = ed->field(Field::EDQuantity);
        if (!sameFigure(before.quantity, quantity))
            lines << QStringLiteral("%1%2%3 заменено на %4 — число его ЭС.")
                         .arg(documentName(ed), kCountChanged, namedCount(before.quantity), namedCount(quantity));
    }
    return lines;
}

QString CHeldTotals::heading(const QStringList &changes)
{
    for (const QString &line : changes) {
        if (line.contains(kCountChanged))
            return QStringLiteral("Суммы и количество ЭС пересчитаны при сохранении:");
    }
    return QStringLiteral("Суммы пересчитаны при сохранении:");
}
