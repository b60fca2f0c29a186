/*
 * Reads, writes and prints the ED383 order that moves a queued payment. It has no attributes of
 * its own, so only the EDRefID child is added to the common CESID part.
 */
#include "messages/besp/ed383.h"

#include "model/templates.h"

CED383::CED383()
{
    nodeName = QStringLiteral("ED383");
    EDRefID.nodeName = QStringLiteral("EDRefID");
    // The reference is marked mandatory, as in ED382.
    EDRefID.mandatory = true;
}

CNode *CED383::getChild(const QString &name)
{
    return childOf(*this, name, {&EDRefID});
}

bool CED383::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    // The base part comes before the reference inside the element.
    CESID::writeXml(writer, ns);
    EDRefID.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CED383::printForm()
{
    CSimpleRep report = headedForm(kPrintFormED383(), *this);
    fillBoxes(report, refBoxes(QStringLiteral("EDRefID"), EDRefID));
    return report.text();
}
