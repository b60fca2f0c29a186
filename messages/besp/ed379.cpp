/*
 * Reads, writes and prints the ED379 confirmation of a limit order. It keeps the same two
 * attributes as ED378 and adds the PartInfo and InitialED members of CESIDWithPartInfo. The form
 * reuses fillLimitHead and fillLimitRows from ED378.
 */
#include "messages/besp/ed379.h"

#include "model/templates.h"

namespace {

using Self = CED379;
const CAttr<Self> kAttrs[] = {
    {"LimitTransKind", &Self::LimitTransKind, Write::Always},
    {"PURBIC", &Self::PURBIC, Write::Always},
};

} // namespace

CED379::CED379()
{
    nodeName = QStringLiteral("ED379");
}

void CED379::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CESID>(*this, name, attributes, kAttrs);
}

CNode *CED379::getChild(const QString &name)
{
    if (name == QLatin1String("LimitInfo"))
        return LimitInfo.appendNew();
    // PartInfo and InitialED are members of the CESIDWithPartInfo base, not of this class.
    return childOf(*this, name, {&PartInfo, &InitialED});
}

bool CED379::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writeHead(*this, writer, ns, kAttrs);
    // The base part is written after the attributes and before the limit list.
    CESIDWithPartInfo::writeXml(writer, ns);
    LimitInfo.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CED379::printForm()
{
    CSimpleRep report = headedForm(kPrintFormED379(), *this);
    fillLimitHead(report, *this);
    fillBoxes(report, refBoxes(QStringLiteral("InitialED"), InitialED));
    fillLimitRows(report, 15, LimitInfo);
    report.clearUnfilled();
    return report.text();
}
