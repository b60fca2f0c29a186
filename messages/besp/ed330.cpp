/*
 * Reads, writes and prints the correction of a settlement system's schedule. SystemRs is an
 * optional attribute. CorrectionDescription is kept in the text table kTexts, which reading, child
 * lookup and writing all receive, so it travels as a text element after PartInfo rather than as an
 * attribute.
 */
#include "messages/besp/ed330.h"

#include "model/templates.h"

namespace {

using Self = CED330;
const CAttr<Self> kAttrs[] = {
    {"SystemRs", &Self::SystemRs, Write::Optional},
};

const CAttr<Self> kTexts[] = {
    {"CorrectionDescription", &Self::CorrectionDescription, Write::Always},
};

} // namespace

CED330::CED330()
{
    nodeName = QStringLiteral("ED330");
}

void CED330::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    // The text table comes before the attribute table here, the same split that getChild and
    // writeXml use.
    readNode<CESID>(*this, name, attributes, kTexts, kAttrs);
}

CNode *CED330::getChild(const QString &name)
{
    return childOf(*this, name, kTexts, {&PartInfo});
}

bool CED330::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writeHead(*this, writer, ns, kAttrs);
    PartInfo.writeXml(writer, ns);
    writeTexts(*this, writer, ns, kTexts);
    writer->writeEndElement();
    return true;
}

QString CED330::printForm()
{
    CSimpleRep report = headedForm(kPrintFormED330(), *this);
    setWrapped(report, 6, QStringLiteral("SystemRs"), lookup(QStringLiteral("SystemRs"), SystemRs));
    fillBoxes(report, {
                          {"PartNo", PartInfo.PartNo},
                          {"PartQuantity", PartInfo.PartQuantity},
                          {"PartAggregateID", PartInfo.PartAggregateID},
                      });
    setWrapped(report, 14, QStringLiteral("CorrectionDescription"), CorrectionDescription);
    return report.text();
}
