#include "messages/besp/ed306.h"

#include "model/templates.h"

namespace {

using Self = CED306;
const CAttr<Self> kAttrs[] = {
    {"BIC", &Self::BIC, Write::Always},
    {"Sum", &Self::Sum, Write::Always},
    {"LiquidityTransKind", &Self::LiquidityTransKind, Write::Always},
};

} // namespace

CED306::CED306()
{
    nodeName = QStringLiteral("ED306");
    InitialED.nodeName = QStringLiteral("InitialED");
}

DEFINE_NODE_IO(CED306, CESID, HeaderKind::Esid, kAttrs, kNone, &InitialED)

QString CED306::printForm()
{
    return liquidityForm(*this, kPrintFormED306(), QStringLiteral("InitialED"), InitialED);
}
