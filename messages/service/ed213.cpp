#include "messages/service/ed213.h"

#include "model/templates.h"

CED213::CED213()
{
    nodeName = QStringLiteral("ED213");
    mandatory = true;
}

// The payment request is always written whole, from its defaults when the
// file held none.
DEFINE_NODE_IO(CED213, CESID, HeaderKind::Esid, kNone, kNone, &ED103)

QString CED213::printForm()
{
    return serviceForm(*this, kPrintFormED213(), refBoxes(QStringLiteral("ED103"), ED103));
}
