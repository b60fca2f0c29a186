/*
 * Reads, writes and prints the ED382 order that changes a payment's priority. The one attribute
 * goes through kAttrs, the EDRefID child through childOf, and the form shows the attribute box
 * together with the reference boxes.
 */
#include "messages/besp/ed382.h"

#include "model/templates.h"

namespace {

using Self = CED382;
const CAttr<Self> kAttrs[] = {
    {"PaymentPriority", &Self::PaymentPriority, Write::Always},
};

} // namespace

CED382::CED382()
{
    nodeName = QStringLiteral("ED382");
    EDRefID.nodeName = QStringLiteral("EDRefID");
    // The reference is marked mandatory here, whereas ED378 leaves its EDRefID unmarked.
    EDRefID.mandatory = true;
}

void CED382::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CESID>(*this, name, attributes, kAttrs);
}

CNode *CED382::getChild(const QString &name)
{
    return childOf(*this, name, {&EDRefID});
}

bool CED382::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writeHead(*this, writer, ns, kAttrs);
    EDRefID.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CED382::printForm()
{
    CSimpleRep report = headedForm(kPrintFormED382(), *this);
    // Attribute boxes and reference boxes are joined into one list and filled in a single call.
    fillBoxes(report, attrBoxes(*this, kAttrs) + refBoxes(QStringLiteral("EDRefID"), EDRefID));
    return report.text();
}
