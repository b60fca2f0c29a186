#include "messages/service/ed499.h"

#include "model/templates.h"

namespace {

// Written always, unlike the shared service header.
const CAttr<CED499> kAttrs[] = {
    {"EDReceiver", &CED499::EDReceiver, Write::Always},
};

} // namespace

CED499::CED499()
{
    nodeName = QStringLiteral("ED499");
}

bool CED499::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    return writeMessageElement(*this, writer, ns, kAttrs);
}

QString CED499::printForm()
{
    return printBoxes(kPrintFormED499(), headerBoxes(*this));
}
