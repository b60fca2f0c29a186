#include "messages/besp/ed330.h"

#include "model/templates.h"

namespace {

using Self = CED330;
const CAttr<Self> kAttrs[] = {
    {"SystemRs", &Self::SystemRs, Write::Optional},
};

const CAttr<Self> kTexts[] = {
    {"CorrectionDescription", &Self::CorrectionDescription, Write::Always},
};

} // namespace

CED330::CED330()
{
    nodeName = QStringLiteral("ED330");
}

// The description follows the part information.
DEFINE_NODE_IO(CED330, CESID, HeaderKind::Esid, kAttrs, kTexts, &PartInfo, kTextsHere)

QString CED330::printForm()
{
    return serviceForm(*this, kPrintFormED330(),
                       QList<CPrintBox>{{"SystemRs", lookup(QStringLiteral("SystemRs"), SystemRs), true}}
                           + partBoxes(PartInfo)
                           + QList<CPrintBox>{{"CorrectionDescription", CorrectionDescription, true}});
}
