#include "messages/besp/ed319.h"

#include "model/templates.h"

namespace {

using Self = CED319;
// The receiver stays optional whatever the message's mandatory flag says.
const CAttr<Self> kAttrs[] = {
    {"EDReceiver", &Self::EDReceiver, Write::Optional},
    {"ExecTime", &Self::ExecTime, Write::Always},
    {"PayerBIC", &Self::PayerBIC, Write::Always},
};

} // namespace

CED319::CED319()
{
    nodeName = QStringLiteral("ED319");
    EDRefID.nodeName = QStringLiteral("EDRefID");
    EDRefID.mandatory = true;
    InitialED.nodeName = QStringLiteral("InitialED");
}

DEFINE_NODE_IO(CED319, CEDRefID, HeaderKind::Triple, kAttrs, kNone, &EDRefID,
               &ShortPayeeInfo, &InitialED)

QString CED319::printForm()
{
    return serviceForm(*this, kPrintFormED319(),
                       QList<CPrintBox>{{"ExecTime", ExecTime}, {"PayerBIC", PayerBIC}}
                           + refBoxes(QStringLiteral("EDRefID"), EDRefID) + payeeBoxes(ShortPayeeInfo)
                           + refBoxes(QStringLiteral("InitialED"), InitialED));
}
