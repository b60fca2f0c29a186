/*
 * Reads, writes and prints the ED385 confirmation of processed queue orders. The time attribute
 * goes through kAttrs. The InitialED and EDRefID references are matched by name in getChild and
 * written in that order. The form fills the attribute box and both sets of reference boxes at
 * once.
 */
#include "messages/besp/ed385.h"

#include "model/templates.h"

namespace {

using Self = CED385;
// Every confirmation carries its time, so it is written even when empty.
const CAttr<Self> kAttrs[] = {
    {"OperationTime", &Self::OperationTime, Write::Always},
};

} // namespace

CED385::CED385()
{
    nodeName = QStringLiteral("ED385");
    InitialED.nodeName = QStringLiteral("InitialED");
    EDRefID.nodeName = QStringLiteral("EDRefID");
    // Only EDRefID is marked mandatory; InitialED is just given its element name.
    EDRefID.mandatory = true;
}

void CED385::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CESID>(*this, name, attributes, kAttrs);
}

CNode *CED385::getChild(const QString &name)
{
    // Both references are matched by their nodeName, so the names set in the constructor must stay
    // distinct.
    return childOf(*this, name, {&InitialED, &EDRefID});
}

bool CED385::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writeHead(*this, writer, ns, kAttrs);
    InitialED.writeXml(writer, ns);
    EDRefID.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CED385::printForm()
{
    CSimpleRep report = headedForm(kPrintFormED385(), *this);
    // Each reference's boxes are keyed by its own prefix, so the two sets do not overwrite each
    // other.
    fillBoxes(report, attrBoxes(*this, kAttrs) + refBoxes(QStringLiteral("InitialED"), InitialED)
                          + refBoxes(QStringLiteral("EDRefID"), EDRefID));
    return report.text();
}
