#include "messages/besp/ed375.h"

#include "model/templates.h"

namespace {

using W = Write;
using Limit = CCancelledLimitInfo;
const CAttr<Limit> kLimitAttrs[] = {
    {"LimitTransKind", &Limit::LimitTransKind, W::Always},
    {"PURBIC", &Limit::PURBIC, W::Optional},
    {"LimitSum", &Limit::LimitSum, W::Always},
};

// The template lines of one cancelled limit.
const int kRowFirst = 12;
const int kRowLast = 14;

} // namespace

CCancelledLimitInfo::CCancelledLimitInfo()
{
    nodeName = QStringLiteral("CancelledLimitInfo");
}

ATTR_ELEMENT_IO(CCancelledLimitInfo, kLimitAttrs)

CED375::CED375()
{
    nodeName = QStringLiteral("ED375");
    InitialED.nodeName = QStringLiteral("InitialED");
}

DEFINE_NODE_IO(CED375, CESID, HeaderKind::Esid, kNone, kNone, &InitialED,
               CancelledLimitInfo)

// The form shows the reference under the keys of an EDRefID.
QString CED375::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED375());
    fillBoxes(report, refBoxes(QStringLiteral("EDRefID"), InitialED));
    fillRows(report, kRowFirst, kRowLast, CancelledLimitInfo, [&](const CCancelledLimitInfo &limit) {
        fillBoxes(report, {
                              {"LimitTransKind", limit.lookup(QStringLiteral("LimitTransKind"), limit.LimitTransKind)},
                              {"PURBIC", limit.PURBIC},
                              {"LimitSum", dottedAmount(limit.LimitSum)},
                          });
    });
    return report.text();
}
