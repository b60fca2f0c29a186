#include "messages/besp/ed378.h"

#include "model/templates.h"

namespace {

using Self = CED378;
const CAttr<Self> kAttrs[] = {
    {"LimitTransKind", &Self::LimitTransKind, Write::Always},
    {"PURBIC", &Self::PURBIC, Write::Always},
};

} // namespace

void fillLimitRows(CSimpleRep &report, int first, const CNodeList<CLimitInfo> &limits)
{
    fillRows(report, first, first + 1, limits, [&](const CLimitInfo &limit) {
        fillBoxes(report, {{"LimitInfo_PURBIC", limit.PURBIC}, {"LimitSum", limit.LimitSum}});
    });
}

CED378::CED378()
{
    nodeName = QStringLiteral("ED378");
    EDRefID.nodeName = QStringLiteral("EDRefID");
}

DEFINE_NODE_IO(CED378, CESID, HeaderKind::Esid, kAttrs, kNone, LimitInfo, &EDRefID)

QString CED378::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED378());
    fillLimitHead(report, *this);
    fillLimitRows(report, 9, LimitInfo);
    fillBoxes(report, refBoxes(QStringLiteral("EDRefID"), EDRefID));
    return report.text();
}
