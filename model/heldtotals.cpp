/*
 * Words the checks of totals that a message or packet holds. CTotalsCheck compares a held Sum and
 * EDQuantity with its parts' counted total and count, and parts picks the words and which
 * comparisons apply. CHeldTotals records each document's Sum and EDQuantity text before the totals
 * are recomputed. changes, called afterwards, lists each figure that differs beyond leading zeros,
 * and heading titles those lines.
 */
#include "model/heldtotals.h"

#include "model/ced.h"
#include "model/formatting.h"

namespace {

// The end of a line that names a changed count; no number can change it.
const QString kCountChanged = QStringLiteral(" — число его ЭС.");

// "ED108 № 101"; a document without a number by its name alone.
QString documentName(CED *ed)
{
    // A document with an empty EDNo goes by its node name alone.
    return ed->EDNo.isEmpty() ? ed->nodeName : ed->nodeName + QStringLiteral(" № ") + ed->EDNo;
}

// Figures alike as the tables show them: "0100" is "100".
bool sameFigure(const QString &before, const QString &now)
{
    // Leading zeros vanish, so "0100" and "100" both give "1-00"; a text that is no number is
    // compared as it is.
    return formatSum(before, QStringLiteral("-")) == formatSum(now, QStringLiteral("-"));
}

// How a check names what a document's totals are of.
struct CPartsWords
{
    const char *held;     // where the document holds them
    const char *parts;    // the parts counted
    const char *total;    // the parts' total
    const char *tooLarge; // a total past 18 digits
};

const CPartsWords &wordsOf(CTotalsCheck::Parts parts)
{
    static const CPartsWords messages = {"В заголовке", "ЭПС пакета", "итогу ЭС", "итог ЭС больше 18 цифр"};
    static const CPartsWords transfers = {"В ЭС", "переводам реестра", "итогу реестра",
                                          "итог переводов больше 18 цифр"};
    // Any parts but Transfers, None included, get the message words.
    return parts == CTotalsCheck::Parts::Transfers ? transfers : messages;
}

} // namespace

bool CTotalsCheck::quantityDiffers() const
{
    // Only messages are checked. A quantity that is no amount always differs; otherwise its value
    // is compared with count.
    return parts == Parts::Messages && (!isAmount(quantity) || quantity.toLongLong() != count);
}

bool CTotalsCheck::sumDiffers() const
{
    if (parts == Parts::None)
        return false;
    // With nothing counted, only a held Sum differs; an empty one agrees.
    if (!counted)
        return !sum.isEmpty();
    return !isAmount(sum) || sum.toLongLong() != total;
}

QString CTotalsCheck::why() const
{
    // A negative badPart marks a total past 18 digits. Otherwise it is the zero-based index of the
    // bad part, which is shown one-based.
    if (badPart < 0)
        return QString::fromUtf8(wordsOf(parts).tooLarge);
    if (parts == Parts::Transfers)
        return QStringLiteral("в переводе № %1 TransactionSum %2 — не сумма")
            .arg(QString::number(badPart + 1), namedAmount(badAmount));
    if (!badWhy.isEmpty())
        return QStringLiteral("в ЭС № %1 (%2): %3").arg(QString::number(badPart + 1), badName, badWhy);
    return QStringLiteral("в ЭС № %1 (%2) Sum %3 — не сумма")
        .arg(QString::number(badPart + 1), badName, namedAmount(badAmount));
}

QString CTotalsCheck::disagreement() const
{
    const bool transfers = parts == Parts::Transfers;
    QStringList lines;
    // A counted total is stated beside the Sum; an uncounted one only says why it was not counted.
    // An empty result means everything agrees.
    if (sumDiffers() && counted)
        lines << QStringLiteral("Sum %1 не равна %2 %3")
                         .arg(namedAmount(sum), QString::fromUtf8(wordsOf(parts).total),
                              formatSumNumber(total, QStringLiteral(".")))
                     + (transfers ? QStringLiteral(" (переводов: %1)").arg(count) : QString());
    else if (sumDiffers())
        lines << QStringLiteral("Sum %1 не сверена: %2").arg(namedAmount(sum), why());
    if (quantityDiffers())
        lines << QStringLiteral("EDQuantity %1, ЭС в пакете: %2").arg(namedCount(quantity), QString::number(count));
    return lines.join(QStringLiteral("; "));
}

QString CTotalsCheck::printedLine() const
{
    const CPartsWords &words = wordsOf(parts);
    const QString separator = QStringLiteral("-");
    // Only messages show an EDQuantity, and the amounts here use "-" as the separator.
    const QString held = parts == Parts::Messages ? QStringLiteral("количество %1, ").arg(namedCount(quantity))
                                                  : QString();
    const QString partsSum = counted ? formatSumNumber(total, separator)
                                     : QStringLiteral("не подсчитана (%1)").arg(why());
    return QStringLiteral("%1: %2сумма %3; по %4: количество %5, сумма %6.")
        .arg(QString::fromUtf8(words.held), held, namedAmount(sum, separator), QString::fromUtf8(words.parts),
             QString::number(count), partsSum);
}

CHeldTotals::CHeldTotals(CED *ed, bool withDocument)
{
    // Items are always held, and the document itself only with withDocument. Pointers are kept, so
    // each document must still exist when changes is called.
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
        // A document with items or of a packet type names its sum as its messages' total; any
        // other names it as its register's.
        const bool packet = ed->itemCount() > 0 || isPacketType(ed->docType());
        const QString sum = ed->field(Field::Sum);
        if (!sameFigure(before.sum, sum))
            lines << QStringLiteral("%1: сумма %2 заменена на %3 — итог %4.")
                         .arg(documentName(ed), namedAmount(before.sum), namedAmount(sum),
                              packet ? QStringLiteral("его ЭС") : QStringLiteral("его реестра"));
        const QString quantity = ed->field(Field::EDQuantity);
        if (!sameFigure(before.quantity, quantity))
            lines << QStringLiteral("%1: количество %2 заменено на %3%4")
                         .arg(documentName(ed), namedCount(before.quantity), namedCount(quantity), kCountChanged);
    }
    return lines;
}

QString CHeldTotals::heading(const QStringList &changes)
{
    for (const QString &line : changes) {
        // Only count lines end in kCountChanged, so one such line puts counts in the heading.
        if (line.endsWith(kCountChanged))
            return QStringLiteral("Суммы и количество ЭС пересчитаны при сохранении:");
    }
    return QStringLiteral("Суммы пересчитаны при сохранении:");
}
