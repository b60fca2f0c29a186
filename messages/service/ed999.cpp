/*
 * ED999 writes only the Triple header and closes the element with no members; its print form
 * passes no boxes.
 */
#include "messages/service/ed999.h"

#include "model/templates.h"

CED999::CED999()
{
    nodeName = QStringLiteral("ED999");
}

bool CED999::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    openMessage(*this, writer, ns, HeaderKind::Triple);
    return closeMessage(writer, ns, {});
}

QString CED999::printForm()
{
    return serviceForm(*this, kPrintFormED999(), {});
}
