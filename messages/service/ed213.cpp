#include "messages/service/ed213.h"

#include "model/templates.h"

CED213::CED213()
{
    nodeName = QStringLiteral("ED213");
    mandatory = true;
}

CNode *CED213::getChild(const QString &name)
{
    return childOf(*this, name, {&ED103});
}

// The payment request is always written whole, from its defaults when the
// file held none.
bool CED213::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    openMessage(*this, writer, ns, HeaderKind::Esid);
    return closeMessage(writer, ns, {&ED103});
}

bool CED213::copyTo(CNode *dest)
{
    return copyNode(*this, dest);
}

QString CED213::printForm()
{
    return serviceForm(*this, kPrintFormED213(), refBoxes(QStringLiteral("ED103"), ED103));
}
