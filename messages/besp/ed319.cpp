/*
 * Reads, writes and prints the confirmation of a payee details order. Like ED318, its head is read
 * and written through the reference attribute handling, followed by its own table. Its children
 * are EDRefID, ShortPayeeInfo and InitialED, written in that order.
 */
#include "messages/besp/ed319.h"

#include "model/templates.h"

namespace {

using Self = CED319;
// The receiver stays optional whatever the message's mandatory flag says.
const CAttr<Self> kAttrs[] = {
    {"EDReceiver", &Self::EDReceiver, Write::Optional},
    {"ExecTime", &Self::ExecTime, Write::Always},
    {"PayerBIC", &Self::PayerBIC, Write::Always},
};

} // namespace

CED319::CED319()
{
    nodeName = QStringLiteral("ED319");
    EDRefID.nodeName = QStringLiteral("EDRefID");
    // Only EDRefID is marked mandatory here; InitialED keeps the flag it was built with.
    EDRefID.mandatory = true;
    InitialED.nodeName = QStringLiteral("InitialED");
}

void CED319::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CEDRefID>(*this, name, attributes, kAttrs);
}

CNode *CED319::getChild(const QString &name)
{
    return childOf(*this, name, {&EDRefID, &ShortPayeeInfo, &InitialED});
}

bool CED319::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    writeRefAttributes(writer);
    writeAttrs(*this, writer, kAttrs);
    EDRefID.writeXml(writer, ns);
    ShortPayeeInfo.writeXml(writer, ns);
    InitialED.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CED319::printForm()
{
    CSimpleRep report = headedForm(kPrintFormED319(), *this);
    fillBoxes(report, {{"ExecTime", ExecTime}, {"PayerBIC", PayerBIC}});
    fillBoxes(report, refBoxes(QStringLiteral("EDRefID"), EDRefID));
    fillShortPayee(report, ShortPayeeInfo, 17);
    fillBoxes(report, refBoxes(QStringLiteral("InitialED"), InitialED));
    return report.text();
}
