/*
 * Reads, writes and prints the ED209 notice of an account's mode. Attributes come from kAttrs,
 * while Annotation is a text element read and written through kTexts and matched as a child by
 * getChild. writeXml emits the attributes, then the texts, then InitialED. printForm uses wrapped
 * boxes for the dictionary texts and for Annotation, which may run over several lines.
 */
#include "messages/statement/ed209.h"

#include "model/templates.h"

namespace {

using Self = CED209;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"OperatingModeCode", &Self::OperatingModeCode, W::Always},
    {"BeginDate", &Self::BeginDate, W::Always},
    {"EndDate", &Self::EndDate, W::Optional},
    {"BIC", &Self::BIC, W::Always},
    {"UIS", &Self::UIS, W::Optional},
    {"Acc", &Self::Acc, W::Optional},
    {"StoppageReason", &Self::StoppageReason, W::Optional},
};

// This table holds child elements whose text is a member, unlike the attributes above.
const CAttr<Self> kTexts[] = {
    {"Annotation", &Self::Annotation, W::Optional},
};

} // namespace

CED209::CED209()
{
    nodeName = QStringLiteral("ED209");
    // Unlike EDRefID in ED206, InitialED is not marked mandatory here.
    InitialED.nodeName = QStringLiteral("InitialED");
}

void CED209::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    // Both tables are passed, so Annotation is read alongside the attributes.
    readNode<CESID>(*this, name, attributes, kTexts, kAttrs);
}

CNode *CED209::getChild(const QString &name)
{
    // The kTexts table must be passed here too, or the Annotation element would not be matched
    // while reading.
    return childOf(*this, name, kTexts, {&InitialED});
}

bool CED209::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    startMessage(*this, writer, ns, kAttrs);
    // The texts are written after the attributes and before InitialED.
    writeTexts(*this, writer, ns, kTexts);
    InitialED.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CED209::printForm()
{
    CSimpleRep report(QString::fromUtf8(kPrintFormED209()));
    fillBoxes(report, headerBoxes(*this));
    // The dictionary text of a code may be longer than its box, so it is set with wrap.
    setWrapped(report, QStringLiteral("OperatingModeCode"),
               lookup(QStringLiteral("OperatingModeCode"), OperatingModeCode));
    fillBoxes(report, {
                          {"BeginDate", BeginDate},
                          {"EndDate", EndDate},
                          {"BIC", BIC},
                          {"UIS", UIS},
                          {"Acc", Acc},
                      });
    setWrapped(report, QStringLiteral("StoppageReason"), lookup(QStringLiteral("StoppageReason"), StoppageReason));
    setWrapped(report, QStringLiteral("Annotation"), Annotation);
    // The reference boxes carry the prefix "InitialED".
    fillBoxes(report, referenceBoxes(QStringLiteral("InitialED"), InitialED));
    return report.text();
}
