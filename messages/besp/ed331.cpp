#include "messages/besp/ed331.h"

#include "model/templates.h"

namespace {

using Self = CED331;
const CAttr<Self> kAttrs[] = {
    {"LiquidityInquiryCode", &Self::LiquidityInquiryCode, Write::Optional},
};

} // namespace

CED331::CED331()
{
    nodeName = QStringLiteral("ED331");
    EDRefID.nodeName = QStringLiteral("EDRefID");
}

void CED331::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CESID>(*this, name, attributes, kAttrs);
}

CNode *CED331::getChild(const QString &name)
{
    if (name == QLatin1String("PURBICInfo"))
        return PURBICInfo.appendNew();
    return childOf(*this, name, {&EDRefID});
}

bool CED331::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writeHead(*this, writer, ns, kAttrs);
    PURBICInfo.writeXml(writer, ns);
    EDRefID.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CED331::printForm()
{
    CSimpleRep report = headedForm(kPrintFormED331(), *this);
    const QString code = QStringLiteral("LiquidityInquiryCode");
    setWrapped(report, 6, code, lookup(code, LiquidityInquiryCode));
    fillRows(report, 8, 8, PURBICInfo,
             [&](const CBICInfo &item) { report.setValue(QStringLiteral("BIC"), item.BIC); });
    report.resetBlock();
    fillBoxes(report, refBoxes(QStringLiteral("EDRefID"), EDRefID));
    report.clearUnfilled();
    return report.text();
}
