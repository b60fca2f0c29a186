/*
 * Reads, writes and prints a group status that carries a copy of each payment. All three
 * attributes are Write::Optional. The copies sit in an EDCopy list bound by DEFINE_PART_MESSAGE.
 * printForm prints the group boxes, then one row per copy.
 */
#include "messages/service/ed215.h"

#include "model/templates.h"

namespace {

using Self = CED215;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"StatusCode", &Self::StatusCode, W::Optional},
    {"QuantityED", &Self::QuantityED, W::Optional},
    {"Sum", &Self::Sum, W::Optional},
};

// The template line of the copy rows.
const int kRowLine = 25;

} // namespace

CED215::CED215()
{
    nodeName = QStringLiteral("ED215");
}

DEFINE_PART_MESSAGE(CED215, kAttrs, "EDCopy", EDCopy)

QString CED215::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED215());
    fillBoxes(report, groupBoxes(*this));
    fillRows(report, kRowLine, EDCopy.size(), [&](int i) {
        const CEDCopy &copy = *EDCopy.at(i);
        // Each row shows the copy's own CtrlCode, plus the number, date, author and sum that
        // info() returns for the copied payment.
        const CEDCopyInfo payment = copy.info();
        fillBoxes(report, {
                              {"#01", copy.CtrlCode},
                              {"#02", payment.EDNo},
                              {"#03", payment.EDDate},
                              {"#04", payment.EDAuthor},
                              {"#05", formatSum(payment.Sum, QStringLiteral(".")), false, kAlignRight},
                          });
    });
    return report.text();
}
