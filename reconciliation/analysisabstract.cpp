/*
 * Reconciles each entry of the chosen ED211 statement against the process-wide document index.
 * exec scans the files and prints the scan reports, then walks the entries that the debit and
 * credit switches let through. Cash entries, those with a CashDocNo, are matched against ED222
 * notices by a CNoticePool built once before the loop. Other entries are matched against the
 * payment map and, for debits and BESP payments, against ED206 confirmations. Each missing item is
 * one finding, worded as absent or, when the scan left files unread, as possibly in those files.
 */
#include "reconciliation/analysisabstract.h"

#include "messages/statement/ed211.h"
#include "messages/statement/ed222.h"
#include "model/formatting.h"
#include "reconciliation/docindex.h"

#include <QHash>
#include <QPair>
#include <QSet>

// The cash notices of one run. Each satisfies one entry only: first the
// entry that names it by key, else an entry with the same CashDocNo and Sum.
class CNoticePool
{
public:
    // Two passes: first each cash entry whose EDRefID keys a notice claims it; if two entries name
    // the same notice, only the first gets it and the second falls back to the sum match.
    CNoticePool(const CDocMap &notices, const QList<const CTransInfo *> &cashEntries)
    {
        QSet<const CDocIndexEntry *> claimed;
        for (const CTransInfo *entry : cashEntries) {
            const CDocIndexEntry *notice = notices.value(CDocKey(entry->EDRefID));
            if (notice && !claimed.contains(notice)) {
                claimed.insert(notice);
                byKey.insert(entry);
            }
        }
        // Unclaimed notices are grouped by CashDocNo and Sum, in map order.
        for (const CDocIndexEntry *notice : notices) {
            const auto *ed222 = dynamic_cast<const CED222 *>(notice->document);
            if (ed222 && !claimed.contains(notice))
                bySum[qMakePair(ed222->CashDocNo, ed222->Sum)].append(notice);
        }
    }

    bool take(const CTransInfo &entry)
    {
        // An entry matched by key succeeds without consuming anything.
        if (byKey.contains(&entry))
            return true;
        auto it = bySum.find(qMakePair(entry.CashDocNo, entry.Sum));
        if (it == bySum.end() || it->isEmpty())
            return false;
        // Consuming the notice means two entries with the same number and sum need two notices.
        // For example, two entries with CashDocNo 5 and Sum 100 and one such notice: the first
        // take succeeds, the second fails.
        it->removeFirst();
        return true;
    }

private:
    QSet<const CTransInfo *> byKey;
    QHash<QPair<QString, QString>, QList<const CDocIndexEntry *>> bySum;
};

namespace {

// The DC values for a debit and a credit.
const QString kDebit = QStringLiteral("1");
const QString kCredit = QStringLiteral("2");

QString yesNo(bool on)
{
    return on ? QStringLiteral("ДА") : QStringLiteral("НЕТ");
}

QString sideText(const QString &dc)
{
    if (dc == kDebit)
        return QStringLiteral("Дт");
    if (dc == kCredit)
        return QStringLiteral("Кт");
    // Any other DC, including an empty one.
    return QStringLiteral("Дт/Кт?");
}

// An entry's Sum as the log names it; an empty one is no amount either.
QString amount(const CTransInfo &entry)
{
    return isAmount(entry.Sum) ? formatSum(entry.Sum, QStringLiteral("-")) : notAmountWords();
}

// What an entry lacks, by CAnalysisAbstract::Lack, said as missing, or,
// while files are left unread, as not found in those read; %1 the number
// of its document, %2 the amount.
struct LackText
{
    const char *missing;
    const char *notFound;
};

// Ordered as the Lack enumerators, since lackText indexes it by their value.
const LackText kLackTexts[] = {
    {"отсутствует документ N %1 на сумму %2.",
     "не найден документ N %1 на сумму %2: он может быть в непрочитанных файлах."},
    {"не получено подтверждение ED206 для документа N %1 на сумму %2.",
     "не найдено подтверждение ED206 для документа N %1 на сумму %2: оно может быть в непрочитанных файлах."},
    {"отсутствует извещение ED222 для кассового документа N %1 на сумму %2.",
     "не найдено извещение ED222 для кассового документа N %1 на сумму %2: оно может быть в непрочитанных "
     "файлах."},
};

} // namespace

void CAnalysisAbstract::setStatement(CED211 *value)
{
    statement = value;
}

void CAnalysisAbstract::setSides(bool debit, bool credit)
{
    checkDebit = debit;
    checkCredit = credit;
}

void CAnalysisAbstract::scan()
{
    scanFiles();
}

bool CAnalysisAbstract::reconciled(const CTransInfo &entry) const
{
    // An entry whose DC is neither code is always reconciled, so that reconcileEntry reports it.
    return !(entry.DC == kDebit && !checkDebit) && !(entry.DC == kCredit && !checkCredit);
}

CAnalysisCounts CAnalysisAbstract::exec()
{
    CAnalysisCounts counts;
    // Without a statement nothing is scanned and both counts stay zero.
    if (!statement) {
        reportLine(QString(), nullptr,
                   QStringLiteral("ЭСИД ED211 с выпиской не загружен или не выбран. Проверки не выполнены."));
        return counts;
    }
    log(QStringLiteral("Вид анализа: выверка документов по ED211 (наличие ЭПД и ЭСИД, включенных в выписку)."));
    // Scanned before the reports, which read what the scan filled.
    scanFiles();
    reportDuplicates();
    reportUnreferenced();
    reportUnread();
    reportOtherKinds();
    // Set before the loop, since lackText reads it for each finding.
    filesLeftOut = unreadFiles() > 0;
    log(QStringLiteral("Начало анализа. Выполнять выверку документов по дебету: %1, по кредиту: %2")
            .arg(yesNo(checkDebit), yesNo(checkCredit)));
    const CDocKey statementKey(*statement);
    reportLine(QStringLiteral("ED211"), &statementKey,
               QStringLiteral("Выписка по счету %1 на %2 %3.\n")
                   .arg(statement->Acc, fromXmlDate(statement->AbstractDate), statement->EndTime));

    const QList<CTransInfo *> &entries = statement->TransInfo;
    // The same filter as the main loop, so the pool serves exactly the cash entries that will call
    // take.
    QList<const CTransInfo *> cashEntries;
    for (const CTransInfo *entry : entries)
        if (entry && reconciled(*entry) && !entry->CashDocNo.isEmpty())
            cashEntries.append(entry);
    // The ED222 name is registered in the index's constructor, so mapFor cannot return null here.
    CNoticePool notices(*docIndex.mapFor(QStringLiteral("ED222")), cashEntries);

    for (int i = 0; i < entries.size(); ++i) {
        const CTransInfo *entry = entries.at(i);
        if (!entry || !reconciled(*entry))
            continue;
        ++counts.operations;
        // Progress is shown every tenth reconciled entry and at the last index; the calls after
        // the loop give the final figures.
        if (counts.operations % 10 == 0 || i == entries.size() - 1) {
            showProgress(QStringLiteral("Выверка:"), counts);
            showProgress(QStringLiteral("Выполнение:"), elapsed());
        }
        counts.errors += reconcileEntry(*entry, notices);
    }

    if (counts.errors == 0)
        reportLine(QString(), nullptr, QStringLiteral("Ошибок нет."));
    log(QStringLiteral("Анализ завершен. Проверено операций: %1, ошибок: %2.\n%3")
            .arg(QString::number(counts.operations), QString::number(counts.errors),
                 QString(74, QChar(0x2014))));
    showProgress(QStringLiteral("Результаты выверки:"), counts);
    showProgress(QStringLiteral("Выполнено:"), elapsed());
    return counts;
}

int CAnalysisAbstract::reconcileEntry(const CTransInfo &entry, CNoticePool &notices)
{
    const CDocKey key(entry.EDRefID);
    const QString side = sideText(entry.DC);
    int findings = 0;
    // A bad DC is one finding, but the entry is still checked for its documents.
    if (entry.DC != kDebit && entry.DC != kCredit) {
        ++findings;
        reportLine(side, &key,
                   entry.DC.isEmpty() ? QStringLiteral("не указан признак дебета/кредита.")
                                      : QStringLiteral("неизвестный признак дебета/кредита DC=\"%1\".").arg(entry.DC));
    }

    // A cash entry is checked only against notices, never against payments.
    if (!entry.CashDocNo.isEmpty()) {
        if (notices.take(entry))
            return findings;
        reportLine(side, &key, lackText(LackNotice).arg(entry.CashDocNo, amount(entry)));
        return findings + 1;
    }

    // mapFor("ED101") returns the map shared by every payment kind.
    const CDocIndexEntry *payment = docIndex.mapFor(QStringLiteral("ED101"))->value(key);
    if (!payment) {
        reportLine(side, &key,
                   lackText(LackDocument).arg(entry.AccDocNo.rightJustified(3, QLatin1Char(' ')), amount(entry)));
        return findings + 1;
    }
    // A credit needs a confirmation only when its payment is BESP.
    const bool needsConfirmation = entry.DC == kDebit || payment->besp;
    if (needsConfirmation && !docIndex.mapFor(QStringLiteral("ED206"))->contains(key)) {
        reportLine(side, &key, lackText(LackConfirmation).arg(entry.AccDocNo, amount(entry)));
        return findings + 1;
    }
    return findings;
}

QString CAnalysisAbstract::lackText(Lack lack) const
{
    const LackText &text = kLackTexts[lack];
    // The table holds UTF-8 literals.
    return QString::fromUtf8(filesLeftOut ? text.notFound : text.missing);
}
