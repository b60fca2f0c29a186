#include "messages/besp/ed379.h"

#include "model/templates.h"

namespace {

using Self = CED379;
const CAttr<Self> kAttrs[] = {
    {"LimitTransKind", &Self::LimitTransKind, Write::Always},
    {"PURBIC", &Self::PURBIC, Write::Always},
};

} // namespace

CED379::CED379()
{
    nodeName = QStringLiteral("ED379");
}

DEFINE_NODE_IO(CED379, CESID, HeaderKind::Esid, kAttrs, kNone, &PartInfo, &InitialED,
               LimitInfo)

QString CED379::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED379());
    fillLimitHead(report, *this);
    fillBoxes(report, refBoxes(QStringLiteral("InitialED"), InitialED));
    fillLimitRows(report, 15, LimitInfo);
    return report.text();
}
