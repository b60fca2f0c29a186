#include "messages/service/ed999.h"

#include "model/templates.h"

CED999::CED999()
{
    nodeName = QStringLiteral("ED999");
}

DEFINE_NODE_IO(CED999, CEDRefID, HeaderKind::Triple, kNone, kNone)

QString CED999::printForm()
{
    return serviceForm(*this, kPrintFormED999(), {});
}
