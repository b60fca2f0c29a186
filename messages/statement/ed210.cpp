/*
 * Reads, writes and prints the ED210 statement request. The message has attributes only and no
 * child elements: getChild offers none, and writeXml closes the element straight after the
 * attributes.
 */
#include "messages/statement/ed210.h"

#include "model/templates.h"

namespace {

using Self = CED210;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"AbstractRequest", &Self::AbstractRequest, W::Always},
    {"AbstractDate", &Self::AbstractDate, W::Always},
    {"BeginTime", &Self::BeginTime, W::Optional},
    {"EndTime", &Self::EndTime, W::Optional},
    {"Acc", &Self::Acc, W::Optional},
    {"SessionID", &Self::SessionID, W::Optional},
};

} // namespace

CED210::CED210()
{
    nodeName = QStringLiteral("ED210");
}

void CED210::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CESID>(*this, name, attributes, kAttrs);
}

CNode *CED210::getChild(const QString &name)
{
    // The empty list means no child element is matched.
    return childOf(*this, name, {});
}

bool CED210::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    startMessage(*this, writer, ns, kAttrs);
    writer->writeEndElement();
    return true;
}

QString CED210::printForm()
{
    CSimpleRep report(QString::fromUtf8(kPrintFormED210()));
    fillBoxes(report, headerBoxes(*this));
    // The template's numbered boxes #2 to #6 take the request fields, and AbstractRequest is shown
    // through its dictionary.
    fillBoxes(report, {
                          {"#2", lookup(QStringLiteral("AbstractRequest"), AbstractRequest)},
                          {"#3", AbstractDate},
                          {"#4", BeginTime},
                          {"#5", EndTime},
                          {"#6", Acc},
                          {"SessionID", SessionID},
                      });
    return report.text();
}
