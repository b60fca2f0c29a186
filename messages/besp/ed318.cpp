#include "messages/besp/ed318.h"

#include "model/templates.h"

namespace {

using Self = CED318;
// The receiver stays optional whatever the message's mandatory flag says.
const CAttr<Self> kAttrs[] = {
    {"EDReceiver", &Self::EDReceiver, Write::Optional},
    {"PayerBIC", &Self::PayerBIC, Write::Always},
};

} // namespace

CED318::CED318()
{
    nodeName = QStringLiteral("ED318");
    InitialED.nodeName = QStringLiteral("InitialED");
}

DEFINE_NODE_IO(CED318, CEDRefID, HeaderKind::Triple, kAttrs, kNone, &ShortPayeeInfo,
               &InitialED)

QString CED318::printForm()
{
    return serviceForm(*this, kPrintFormED318(),
                       QList<CPrintBox>{{"PayerBIC", PayerBIC}} + payeeBoxes(ShortPayeeInfo)
                           + refBoxes(QStringLiteral("InitialED"), InitialED));
}
