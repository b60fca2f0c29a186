#include "messages/besp/ed383.h"

#include "model/templates.h"

CED383::CED383()
{
    nodeName = QStringLiteral("ED383");
    EDRefID.nodeName = QStringLiteral("EDRefID");
    EDRefID.mandatory = true;
}

DEFINE_NODE_IO(CED383, CESID, HeaderKind::Esid, kNone, kNone, &EDRefID)

QString CED383::printForm()
{
    return serviceForm(*this, kPrintFormED383(), refBoxes(QStringLiteral("EDRefID"), EDRefID));
}
