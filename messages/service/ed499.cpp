/*
 * ED499 writes its full header and closes the element with no members; its print form passes no
 * boxes.
 */
#include "messages/service/ed499.h"

#include "model/templates.h"

CED499::CED499()
{
    nodeName = QStringLiteral("ED499");
}

bool CED499::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    openMessage(*this, writer, ns, HeaderKind::All);
    return closeMessage(writer, ns, {});
}

QString CED499::printForm()
{
    return serviceForm(*this, kPrintFormED499(), {});
}
