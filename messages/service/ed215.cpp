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

DEFINE_NODE_IO(CED215, CESID, HeaderKind::Esid, kAttrs, kNone, &PartInfo, &InitialED, EDCopy)

QString CED215::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED215());
    fillBoxes(report, groupBoxes(*this));
    fillRows(report, kRowLine, kRowLine, EDCopy, [&](const CEDCopy &copy) {
        const CEDCopyInfo payment = copy.info();
        fillBoxes(report, {
                              {"#01", copy.CtrlCode},
                              {"#02", payment.EDNo},
                              {"#03", payment.EDDate},
                              {"#04", payment.EDAuthor},
                              amountBox("#05", payment.Sum),
                          });
    });
    return report.text();
}
