/*
 * Reads, writes and prints the ED211 account statement and its TransInfo entries. Two attribute
 * tables feed the IO macros for the entry and for the message; each entry has an EDRefID child.
 * printForm fills the template in sheet order: the header and part boxes, the statement fields,
 * the incoming balance, one copy of line kEntryLine per entry numbered from 1, the turnovers, and
 * the outgoing balance.
 */
#include "messages/statement/ed211.h"

#include "model/templates.h"

namespace {

using W = Write;

using Entry = CTransInfo;
const CAttr<Entry> kEntryAttrs[] = {
    {"AccDocNo", &Entry::AccDocNo, W::Optional},
    {"BICCorr", &Entry::BICCorr, W::Always},
    {"CorrAccBrf", &Entry::CorrAccBrf, W::Optional},
    {"DC", &Entry::DC, W::Always},
    {"PayeePersonalAcc", &Entry::PayeePersonalAcc, W::Always},
    {"PayerPersonalAcc", &Entry::PayerPersonalAcc, W::Always},
    {"Sum", &Entry::Sum, W::Always},
    {"TransKind", &Entry::TransKind, W::Always},
    {"TurnoverKind", &Entry::TurnoverKind, W::Always},
    {"CashDocNo", &Entry::CashDocNo, W::Optional},
};

using Self = CED211;
const CAttr<Self> kAttrs[] = {
    {"ReservedSum", &Self::ReservedSum, W::Optional},
    {"CreditLimitSum", &Self::CreditLimitSum, W::Optional},
    {"CreditSum", &Self::CreditSum, W::Optional},
    {"DebetSum", &Self::DebetSum, W::Optional},
    {"OutBal", &Self::OutBal, W::Always},
    {"EnterBal", &Self::EnterBal, W::Optional},
    {"BIC", &Self::BIC, W::Always},
    {"Acc", &Self::Acc, W::Always},
    {"EndTime", &Self::EndTime, W::Always},
    {"BeginTime", &Self::BeginTime, W::Optional},
    {"AbstractDate", &Self::AbstractDate, W::Always},
    {"LastMovetDate", &Self::LastMovetDate, W::Optional},
    {"AbstractKind", &Self::AbstractKind, W::Always},
    {"InquirySession", &Self::InquirySession, W::Optional},
    {"RTGSUnconfirmedED", &Self::RTGSUnconfirmedED, W::Optional},
    {"RTGSTULiquidity", &Self::RTGSTULiquidity, W::Optional},
    {"RTGSRedistLiquidCode", &Self::RTGSRedistLiquidCode, W::Optional},
};

// The entry line of the account sheet.
const int kEntryLine = 38;

// The turnover column: blank for main turnovers, "ЗО" for final and "ЭЗ"
// for emission final ones; any other code as it is.
QString turnoverMark(const QString &kind)
{
    // Two blanks, the width of the two-letter marks below.
    if (kind == QLatin1String("1"))
        return QStringLiteral("  ");
    if (kind == QLatin1String("2"))
        return QStringLiteral("ЗО");
    if (kind == QLatin1String("3"))
        return QStringLiteral("ЭЗ");
    // For example, code "7" is printed as "7".
    return kind;
}

// A balance on its line: the side, then the debit or the credit column.
// A positive balance is passive (credit), a negative one active (debit);
// one that is no amount has no side and shows so in the credit column.
QList<CPrintBox> balanceBoxes(const QString &balance, const char *side, const char *debit,
                              const char *credit)
{
    // All three boxes are always returned, and each stays blank unless it is set below.
    QList<CPrintBox> boxes = {{side, QString()}, {debit, QString()}, {credit, QString()}};
    // A value that is not an amount gets no side; balanceBox then shows it in the credit column.
    if (!isAmount(balance, AmountSign::Minus)) {
        boxes[2] = balanceBox(credit, balance);
        return boxes;
    }
    // isAmount has already accepted the text, so it is read as a whole number of kopecks.
    const qint64 value = balance.toLongLong();
    if (value < 0) {
        boxes[0].value = QStringLiteral("Актив");
        // The value is negated in unsigned arithmetic so the most negative qint64 cannot overflow;
        // for example, "-150000" gives side "Актив" and debit "1500.00".
        boxes[1] = amountBox(debit, QString::number(0ULL - quint64(value)));
    } else {
        // Zero gets no side but is still shown in the credit column.
        if (value > 0)
            boxes[0].value = QStringLiteral("Пассив");
        boxes[2] = balanceBox(credit, balance);
    }
    return boxes;
}

QList<CPrintBox> entryBoxes(const CTransInfo &e, int n)
{
    // Only DC "1" counts as a debit; any other code puts the sum in the credit column.
    const bool debit = e.DC == QLatin1String("1");
    // CashDocNo takes precedence over AccDocNo in #01, and the sum goes to #08 or #09 depending on
    // the side.
    return {
        {"#01", e.CashDocNo.isEmpty() ? e.AccDocNo : e.CashDocNo, false, kAlignRight},
        {"#02", e.TransKind},
        {"#03", e.BICCorr, false, kAlignRight},
        {"#04", e.CorrAccBrf},
        {"#05", e.PayerPersonalAcc},
        {"#06", e.PayeePersonalAcc},
        {"#07", turnoverMark(e.TurnoverKind)},
        amountBox("#08", debit ? e.Sum : QString()),
        amountBox("#09", debit ? QString() : e.Sum),
        {"#10", QString::number(n), false, kAlignRight},
    };
}

} // namespace

// CTransInfo

CTransInfo::CTransInfo()
{
    nodeName = QStringLiteral("TransInfo");
    EDRefID.nodeName = QStringLiteral("EDRefID");
}

// The entry has no text elements (kNone) and one child, EDRefID.
DEFINE_ELEMENT_IO(CTransInfo, kEntryAttrs, kNone, &EDRefID)

// CED211

CED211::CED211()
{
    nodeName = QStringLiteral("ED211");
}

// The list is ordered as PartInfo, InitialED, then the TransInfo list of entries.
DEFINE_NODE_IO(CED211, CESID, HeaderKind::Esid, kAttrs, kNone, &PartInfo, &InitialED,
               TransInfo)

QString CED211::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED211());
    fillBoxes(report, partBoxes(*this));
    fillBoxes(report, {
                          {"AbstractKind", lookup(QStringLiteral("AbstractKind"), AbstractKind)},
                          {"AbstractDate", AbstractDate},
                          {"BeginTime", BeginTime},
                          {"EndTime", EndTime},
                          amountBox("ReservedSum", ReservedSum),
                          amountBox("CreditLimitSum", CreditLimitSum),
                          {"InquirySession", InquirySession},
                          amountBox("RTGSUnconfirmedED", RTGSUnconfirmedED),
                          amountBox("RTGSTULiquidity", RTGSTULiquidity),
                          {"RTGSRedistLiquidCode",
                           lookup(QStringLiteral("RTGSRedistLiquidCode"), RTGSRedistLiquidCode)},
                          // The sheet's own date line.
                          {"AbstractDate", AbstractDate},
                          {"LastMovetDate", LastMovetDate},
                          {"BIC", BIC},
                          {"Acc", Acc},
                      });
    // The incoming balance fills its line before the entry rows are inserted.
    fillBoxes(report, balanceBoxes(EnterBal, "InType", "EnterBal_d", "EnterBal_c"));
    // The counter advances only for entries that fillRows actually fills, so null entries leave no
    // gap in the numbering.
    int n = 0;
    // A one-line block: the first entry fills line kEntryLine, and each later entry gets a fresh
    // copy of that line.
    fillRows(report, kEntryLine, kEntryLine, TransInfo,
             [&](const CTransInfo &entry) { fillBoxes(report, entryBoxes(entry, ++n)); });
    // The turnovers are printed as stored in the message, below the rows.
    fillBoxes(report, {
                          amountBox("DebetSum", DebetSum),
                          amountBox("CreditSum", CreditSum),
                      });
    // The outgoing balance comes last, with the same side rules as the incoming one.
    fillBoxes(report, balanceBoxes(OutBal, "OutType", "OutBal_d", "OutBal_c"));
    return report.text();
}
