/*
 * Reads, writes and prints the ED221 account operations report. Attribute tables and the IO macros
 * handle both the brief copy and the message. Besides PartInfo and InitialED, the message holds a
 * list of full copies (EDCopy) and a list of brief copies (EDCopyBrf). printForm fills the header,
 * counts, sums and balances, then the part boxes, then one row per full copy; the brief copies are
 * not printed.
 */
#include "messages/statement/ed221.h"

#include "model/templates.h"

namespace {

using W = Write;

using Brief = CEDCopyBrf;
const CAttr<Brief> kBriefAttrs[] = {
    {"CtrlCode", &Brief::CtrlCode, W::Optional},
    {"Sum", &Brief::Sum, W::Always},
};

using Self = CED221;
const CAttr<Self> kAttrs[] = {
    {"ExcludedEDQuantity", &Self::ExcludedEDQuantity, W::Optional},
    {"ExcludedEDSum", &Self::ExcludedEDSum, W::Optional},
    {"CreditQuantity", &Self::CreditQuantity, W::Optional},
    {"CreditSum", &Self::CreditSum, W::Optional},
    {"DebetQuantity", &Self::DebetQuantity, W::Optional},
    {"DebetSum", &Self::DebetSum, W::Optional},
    {"CreditLimitSum", &Self::CreditLimitSum, W::Optional},
    {"ReservedSum", &Self::ReservedSum, W::Optional},
    {"OutBal", &Self::OutBal, W::Always},
    {"EnterBal", &Self::EnterBal, W::Always},
    {"Acc", &Self::Acc, W::Always},
    {"AbstractDate", &Self::AbstractDate, W::Always},
    {"EndTime", &Self::EndTime, W::Always},
    {"TransDate", &Self::TransDate, W::Always},
};

// The row line of the copies table.
const int kRowLine = 36;

QList<CPrintBox> copyBoxes(const CEDCopy &copy)
{
    // The control code goes to #01, and the payment columns follow in the order paymentBoxes gives
    // them.
    return QList<CPrintBox>{{"#01", copy.CtrlCode}} + paymentBoxes(copy.info());
}

} // namespace

// CEDCopyBrf

CEDCopyBrf::CEDCopyBrf()
{
    nodeName = QStringLiteral("EDCopyBrf");
    EDRefID.nodeName = QStringLiteral("EDRefID");
    // Marked mandatory, so the brief copy's reference is written even when its fields are empty.
    EDRefID.mandatory = true;
}

DEFINE_ELEMENT_IO(CEDCopyBrf, kBriefAttrs, kNone, &EDRefID)

// CED221

CED221::CED221()
{
    nodeName = QStringLiteral("ED221");
}

// The children are read and written in this order: PartInfo, InitialED, full copies, then brief
// copies.
DEFINE_NODE_IO(CED221, CESID, HeaderKind::Esid, kAttrs, kNone, &PartInfo, &InitialED,
               EDCopy, EDCopyBrf)

QString CED221::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED221());
    // Sums use dottedAmount; the two balances use dottedBalance because they may be negative;
    // counts are shown as stored.
    fillBoxes(report, {
                          {"ExcludedEDQuantity", ExcludedEDQuantity},
                          {"ExcludedEDSum", dottedAmount(ExcludedEDSum)},
                          {"CreditQuantity", CreditQuantity},
                          {"CreditSum", dottedAmount(CreditSum)},
                          {"DebetQuantity", DebetQuantity},
                          {"DebetSum", dottedAmount(DebetSum)},
                          {"CreditLimitSum", dottedAmount(CreditLimitSum)},
                          {"ReservedSum", dottedAmount(ReservedSum)},
                          {"EnterBal", dottedBalance(EnterBal)},
                          {"OutBal", dottedBalance(OutBal)},
                          {"Acc", Acc},
                          {"AbstractDate", AbstractDate},
                          {"EndTime", EndTime},
                          {"TransDate", TransDate},
                      });
    fillBoxes(report, partBoxes(*this));
    // Null copies are skipped; with no copies, the row line is left with one blank copy.
    fillRows(report, kRowLine, kRowLine, EDCopy,
             [&report](const CEDCopy &copy) { fillBoxes(report, copyBoxes(copy)); });
    return report.text();
}
