#include "messages/besp/ed380.h"

#include "model/templates.h"

namespace {

using Self = CED380;
const CAttr<Self> kAttrs[] = {
    {"LimitTransKind", &Self::LimitTransKind, Write::Always},
    {"LimitDirection", &Self::LimitDirection, Write::Optional},
    {"PURBIC", &Self::PURBIC, Write::Optional},
};

} // namespace

CED380::CED380()
{
    nodeName = QStringLiteral("ED380");
}

DEFINE_NODE_IO(CED380, CESID, HeaderKind::Esid, kAttrs, kNone)

QString CED380::printForm()
{
    return serviceForm(*this, kPrintFormED380(), attrBoxes(*this, kAttrs));
}
