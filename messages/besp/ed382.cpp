#include "messages/besp/ed382.h"

#include "model/templates.h"

namespace {

using Self = CED382;
const CAttr<Self> kAttrs[] = {
    {"PaymentPriority", &Self::PaymentPriority, Write::Always},
};

} // namespace

CED382::CED382()
{
    nodeName = QStringLiteral("ED382");
    EDRefID.nodeName = QStringLiteral("EDRefID");
    EDRefID.mandatory = true;
}

DEFINE_NODE_IO(CED382, CESID, HeaderKind::Esid, kAttrs, kNone, &EDRefID)

QString CED382::printForm()
{
    return serviceForm(*this, kPrintFormED382(),
                       attrBoxes(*this, kAttrs) + refBoxes(QStringLiteral("EDRefID"), EDRefID));
}
