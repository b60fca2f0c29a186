#include "messages/besp/ed385.h"

#include "model/templates.h"

namespace {

using Self = CED385;
// Every confirmation carries its time, so it is written even when empty.
const CAttr<Self> kAttrs[] = {
    {"OperationTime", &Self::OperationTime, Write::Always},
};

} // namespace

CED385::CED385()
{
    nodeName = QStringLiteral("ED385");
    InitialED.nodeName = QStringLiteral("InitialED");
    EDRefID.nodeName = QStringLiteral("EDRefID");
    EDRefID.mandatory = true;
}

DEFINE_NODE_IO(CED385, CESID, HeaderKind::Esid, kAttrs, kNone, &InitialED, &EDRefID)

QString CED385::printForm()
{
    return serviceForm(*this, kPrintFormED385(),
                       attrBoxes(*this, kAttrs) + refBoxes(QStringLiteral("InitialED"), InitialED)
                           + refBoxes(QStringLiteral("EDRefID"), EDRefID));
}
