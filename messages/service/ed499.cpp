#include "messages/service/ed499.h"

#include "model/templates.h"

CED499::CED499()
{
    nodeName = QStringLiteral("ED499");
}

DEFINE_NODE_IO(CED499, CESID, HeaderKind::All, kNone, kNone)

QString CED499::printForm()
{
    return serviceForm(*this, kPrintFormED499(), {});
}
