#include "messages/statement/ed217.h"

#include "model/formatting.h"
#include "model/limits.h"
#include "model/templates.h"

namespace {

using W = Write;

using Document = CAccDocInfo;
const CAttr<Document> kDocumentAttrs[] = {
    {"AccDocNo", &Document::AccDocNo, W::Optional},
    {"AccDocDate", &Document::AccDocDate, W::Always},
    {"Sum", &Document::Sum, W::Always},
    {"CashDocNo", &Document::CashDocNo, W::Optional},
    {"PaytKind", &Document::PaytKind, W::Optional},
};

using Entry = CCreditInfo;
const CAttr<Entry> kEntryAttrs[] = {
    {"SessionID", &Entry::SessionID, W::Optional},
    {"CreditOperation", &Entry::CreditOperation, W::Always},
    {"CreditLimit", &Entry::CreditLimit, W::Always},
    {"EndTime", &Entry::EndTime, W::Optional},
    {"DebtBefore", &Entry::DebtBefore, W::Optional},
    {"DebtAfter", &Entry::DebtAfter, W::Optional},
};

using Self = CED217;
const CAttr<Self> kAttrs[] = {
    {"InfoDate", &Self::InfoDate, W::Always},
    {"BIC", &Self::BIC, W::Always},
    {"CorrespAcc", &Self::CorrespAcc, W::Always},
};

// The row line of the credit table.
const int kRowLine = 27;

QString mark(bool on)
{
    return on ? QStringLiteral("+") : QStringLiteral("-");
}

bool isUrgent(const CAccDocInfo &document)
{
    return document.PaytKind == QLatin1String("4") || document.PaytKind == QLatin1String("5");
}

// A debt in its column; an absent or empty one is no debt: 0.
CPrintBox debtBox(const QString &key, const QString &debt)
{
    return balanceBox(key, debt.isEmpty() ? QStringLiteral("0") : debt);
}

// The document columns of a row.
QList<CPrintBox> documentBoxes(const CAccDocInfo &d)
{
    return {
        {"#03", d.CashDocNo.isEmpty() ? d.AccDocNo : d.CashDocNo, false, 2},
        {"#04", d.AccDocDate},
        amountBox("#05", d.Sum),
        {"#09", mark(isUrgent(d))},
    };
}

// The running totals of the form; debts are balances, which may be
// negative.
struct Totals
{
    CAmountTotal credit{AmountSign::Minus};
    CAmountTotal besp{AmountSign::Minus};
    int entry = 0;
};

// A total shown with its separator. One past 18 digits is not shown, nor
// one with a debt that is no amount, whose entry is named instead.
QString totalText(const CAmountTotal &total)
{
    if (total.fits())
        return formatSumNumber(total.value(), QStringLiteral("."));
    if (total.badItem() >= 0)
        return QStringLiteral("не сумма в CreditInfo %1").arg(total.badItem() + 1);
    return QStringLiteral("больше 18 цифр");
}

// One row per credit entry, showing its first document; each further
// document of the entry gets a row of its own with the document columns
// only. The entry's debt difference counts once, in the BESP total too
// when its first document is urgent. An entry without documents shows
// its time and mark only and counts nothing.
void fillEntry(CSimpleRep &report, const CCreditInfo &entry, Totals *totals)
{
    const int number = totals->entry++;
    QList<const CAccDocInfo *> documents;
    for (const CAccDocInfo *document : entry.AccDocInfo)
        if (document)
            documents << document;
    const bool provided = entry.CreditOperation == QLatin1String("1");
    fillBoxes(report, {{"#01", entry.EndTime}, {"#02", mark(provided)}});
    if (documents.isEmpty()) {
        report.clearUnfilled();
        return;
    }
    fillBoxes(report, documentBoxes(*documents.first()));
    fillBoxes(report, {
                          amountBox("#06", entry.CreditLimit),
                          debtBox("#07", entry.DebtBefore),
                          debtBox("#08", entry.DebtAfter),
                      });
    // An empty debt counts as 0.
    if (provided) {
        totals->credit.addChange(entry.DebtBefore, entry.DebtAfter, number);
        if (isUrgent(*documents.first()))
            totals->besp.addChange(entry.DebtBefore, entry.DebtAfter, number);
    }
    for (int i = 1; i < documents.size(); ++i) {
        report.insertBlock();
        fillBoxes(report, documentBoxes(*documents.at(i)));
        report.clearUnfilled();
    }
}

} // namespace

// CAccDocInfo

CAccDocInfo::CAccDocInfo()
{
    nodeName = QStringLiteral("AccDocInfo");
}

ATTR_ELEMENT_IO(CAccDocInfo, kDocumentAttrs)

// CCreditInfo

CCreditInfo::CCreditInfo()
{
    nodeName = QStringLiteral("CreditInfo");
}

DEFINE_ELEMENT_IO(CCreditInfo, kEntryAttrs, kNone, AccDocInfo)

// CED217

CED217::CED217()
{
    nodeName = QStringLiteral("ED217");
}

DEFINE_NODE_IO(CED217, CESID, HeaderKind::Esid, kAttrs, kNone, &PartInfo, &InitialED,
               CreditInfo)

QString CED217::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED217());
    fillBoxes(report, refBoxes(QStringLiteral("InitialED"), InitialED));
    fillBoxes(report, {{"InfoDate", InfoDate}, {"BIC", BIC}, {"CorrespAcc", CorrespAcc}});
    Totals totals;
    fillRows(report, kRowLine, kRowLine, CreditInfo,
             [&](const CCreditInfo &entry) { fillEntry(report, entry, &totals); });
    fillBoxes(report, {
                          {"#CreditSum", totalText(totals.credit)},
                          {"#BespCreditSum", totalText(totals.besp)},
                      });
    return report.text();
}
