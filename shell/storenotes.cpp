/*
 * Collects what a document about to be stored into its table carries that the user should hear of.
 * The document's own checks fill two lists: amounts that are bad and totals that are stale. For a
 * packet whose messages can be counted, a line for its replaced count and total is added. named()
 * gives every line in one list, and paragraphs() groups them under headings for a question.
 */
#include "shell/storenotes.h"

#include "model/ced.h"
#include "model/heldtotals.h"
#include "shell/dialogs.h"

namespace {

QString shownLines(const QStringList &lines)
{
    // The list's own size is passed along with kShownLines, so a long list can be shown in part
    // with the rest counted.
    return boxLines(lines, lines.size(), CStoreNotes::kShownLines);
}

} // namespace

CStoreNotes::CStoreNotes(CNode *document)
{
    auto *message = dynamic_cast<CED *>(document);
    // A document that is not a CED leaves every list empty, so named() and paragraphs() then
    // return nothing.
    if (!message)
        return;
    message->findBadAmounts(message->nodeName, [this](const QString &reason) { amounts << reason; });
    message->findStaleTotals(message->nodeName, [this](const QString &reason) { totals << reason; });
    amounts.removeDuplicates();
    // Each check may name the same reason more than once, and each reason is kept once.
    totals.removeDuplicates();
    // A packet takes its row with its messages' count and total, when they
    // can be counted.
    if (isPacketType(message->docType())) {
        const CTotalsCheck check = message->checkTotals();
        if (check.counted && check.differs()) {
            recounted = message->nodeName + QStringLiteral(": ") + check.disagreement();
            // The same line found among the stale totals is taken out, so that it is told only
            // under the heading of those replaced, not also among those kept as is.
            totals.removeOne(recounted);
        }
    }
}

QStringList CStoreNotes::named() const
{
    QStringList lines = amounts + totals;
    if (!recounted.isEmpty())
        lines << recounted;
    return lines;
}

QStringList CStoreNotes::paragraphs() const
{
    QStringList parts;
    if (!amounts.isEmpty())
        parts << QStringLiteral("Остаются в ЭС как есть, но сохранение ЭС в файл будет отклонено, пока они не "
                                "исправлены:\n")
                     + shownLines(amounts);
    if (!recounted.isEmpty())
        parts << QStringLiteral("Будут заменены итогами ЭС пакета:\n") + recounted;
    if (!totals.isEmpty())
        parts << QStringLiteral("Остаются в ЭС как есть:\n") + shownLines(totals);
    return parts;
}
