#include "messages/besp/ed301.h"

#include "model/templates.h"

namespace {

using Self = CED301;
const CAttr<Self> kAttrs[] = {
    {"BIC", &Self::BIC, Write::Always},
    {"Sum", &Self::Sum, Write::Always},
    {"LiquidityTransKind", &Self::LiquidityTransKind, Write::Always},
};

} // namespace

CED301::CED301()
{
    nodeName = QStringLiteral("ED301");
    EDRefID.nodeName = QStringLiteral("EDRefID");
}

DEFINE_NODE_IO(CED301, CESID, HeaderKind::Esid, kAttrs, kNone, &EDRefID)

QString CED301::printForm()
{
    return liquidityForm(*this, kPrintFormED301(), QStringLiteral("EDRefID"), EDRefID);
}
