#include "messages/besp/ed393.h"

#include "model/templates.h"

namespace {

using Self = CED393;
const CAttr<Self> kAttrs[] = {
    {"ChannelMode", &Self::ChannelMode, Write::Always},
};

} // namespace

CED393::CED393()
{
    nodeName = QStringLiteral("ED393");
}

DEFINE_NODE_IO(CED393, CESID, HeaderKind::Esid, kAttrs, kNone)

QString CED393::printForm()
{
    return serviceForm(*this, kPrintFormED393(), attrBoxes(*this, kAttrs));
}
