/*
 * Reads, writes and prints the ED378 order that sets or changes limits. Its two own attributes go
 * through kAttrs, while LimitInfo entries and the EDRefID reference arrive as children through
 * getChild. fillLimitRows, defined here, is also used by the ED379 form to print the same limit
 * list.
 */
#include "messages/besp/ed378.h"

#include "model/templates.h"

namespace {

using Self = CED378;
const CAttr<Self> kAttrs[] = {
    {"LimitTransKind", &Self::LimitTransKind, Write::Always},
    {"PURBIC", &Self::PURBIC, Write::Always},
};

} // namespace

void fillLimitRows(CSimpleRep &report, int first, const CNodeList<CLimitInfo> &limits)
{
    fillRows(report, first, first + 1, limits, [&](const CLimitInfo &limit) {
        fillBoxes(report, {{"LimitInfo_PURBIC", limit.PURBIC}, {"LimitSum", limit.LimitSum}});
    });
}

CED378::CED378()
{
    nodeName = QStringLiteral("ED378");
    EDRefID.nodeName = QStringLiteral("EDRefID");
}

void CED378::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CESID>(*this, name, attributes, kAttrs);
}

CNode *CED378::getChild(const QString &name)
{
    if (name == QLatin1String("LimitInfo"))
        return LimitInfo.appendNew();
    return childOf(*this, name, {&EDRefID});
}

bool CED378::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    // writeHead opens the element and writes the attributes, so only the end element is left after
    // the children.
    writeHead(*this, writer, ns, kAttrs);
    LimitInfo.writeXml(writer, ns);
    EDRefID.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CED378::printForm()
{
    CSimpleRep report = headedForm(kPrintFormED378(), *this);
    fillLimitHead(report, *this);
    fillLimitRows(report, 9, LimitInfo);
    // The block is reset between the limit rows and the reference boxes that follow them.
    report.resetBlock();
    fillBoxes(report, refBoxes(QStringLiteral("EDRefID"), EDRefID));
    report.clearUnfilled();
    return report.text();
}
