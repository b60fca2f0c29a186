/*
 * Reads, writes and prints the request to receive a message again. Like ED240 it has CEDRefID as
 * its base and the Triple header kind, and it adds an EDRefID child naming the wanted message.
 * Three codes are printed as lookup text, followed by the session, workstation number and
 * reference boxes.
 */
#include "messages/service/ed242.h"

#include "model/templates.h"

namespace {

using Self = CED242;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"RepeatReceptInqCode", &Self::RepeatReceptInqCode, W::Always},
    {"EDTypeNo", &Self::EDTypeNo, W::Optional},
    {"SystemCode", &Self::SystemCode, W::Optional},
    {"SessionID", &Self::SessionID, W::Optional},
    {"ARMNo", &Self::ARMNo, W::Optional},
};

} // namespace

CED242::CED242()
{
    nodeName = QStringLiteral("ED242");
    EDRefID.nodeName = QStringLiteral("EDRefID");
}

DEFINE_SERVICE_MESSAGE(CED242, CEDRefID, HeaderKind::Triple, kAttrs, kNoTexts, &EDRefID)

QString CED242::printForm()
{
    return serviceForm(*this, kPrintFormED242(), QList<CPrintBox>{
        {"RepeatReceptInqCode", lookup(QStringLiteral("RepeatReceptInqCode"), RepeatReceptInqCode)},
        {"EDTypeNo", lookup(QStringLiteral("EDTypeNo"), EDTypeNo)},
        {"SystemCode", lookup(QStringLiteral("SystemCode"), SystemCode)},
        {"SessionID", SessionID},
        {"ARMNo", ARMNo},
    } + refBoxes(QStringLiteral("EDRefID"), EDRefID));
}
