#include "messages/service/ed219.h"

#include "model/templates.h"

namespace {

using Self = CED219;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"ReportID", &Self::ReportID, W::Optional},
    {"ReportDate", &Self::ReportDate, W::Always},
};

const CAttr<Self> kTexts[] = {
    {"ReportContent", &Self::ReportContent, W::Always},
};

// The template line of the content rows.
const int kContentLine = 20;

} // namespace

CED219::CED219()
{
    nodeName = QStringLiteral("ED219");
}

void CED219::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readMessage<CESID>(*this, name, attributes, kAttrs, kTexts);
}

CNode *CED219::getChild(const QString &name)
{
    return messageChild(*this, name, kTexts, {&PartInfo, &InitialED});
}

// The content follows the part information.
bool CED219::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    openMessage(*this, writer, ns, HeaderKind::Esid);
    // Own attributes go out right after openMessage and before the base class output. Once child
    // content has started, QXmlStreamWriter can no longer add attributes.
    writeAttrs(*this, writer, kAttrs);
    CESIDWithPartInfo::writeXml(writer, ns);
    writeTexts(*this, writer, ns, kTexts);
    // Closes the element that openMessage opened.
    writer->writeEndElement();
    return true;
}

bool CED219::copyTo(CNode *dest)
{
    return copyNode(*this, dest);
}

QString CED219::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED219());
    fillBoxes(report, partBoxes(*this)
                          + QList<CPrintBox>{{"ReportID", ReportID}, {"ReportDate", ReportDate}});
    fillTextRows(report, kContentLine, QStringLiteral("ReportContent"), ReportContent);
    return report.text();
}
