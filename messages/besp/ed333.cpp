#include "messages/besp/ed333.h"

#include "model/templates.h"

namespace {

using Self = CED333;
const CAttr<Self> kAttrs[] = {
    {"ProcessCode", &Self::ProcessCode, Write::Always},
    {"ProcessDescription", &Self::ProcessDescription, Write::Always},
};

} // namespace

CED333::CED333()
{
    nodeName = QStringLiteral("ED333");
}

DEFINE_NODE_IO(CED333, CESID, HeaderKind::Esid, kAttrs, kNone)

QString CED333::printForm()
{
    return serviceForm(*this, kPrintFormED333(),
                       {
                           {"ProcessCode", lookup(QStringLiteral("ProcessCode"), ProcessCode)},
                           {"ProcessDescription", ProcessDescription, true},
                       });
}
