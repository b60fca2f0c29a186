/*
 * Reads, writes and prints the liquidity management order. Its three attributes follow the service
 * header, EDRefID is its only child element, and liquidityForm fills its form.
 */
#include "messages/besp/ed301.h"

#include "model/templates.h"

namespace {

using Self = CED301;
const CAttr<Self> kAttrs[] = {
    {"BIC", &Self::BIC, Write::Always},
    {"Sum", &Self::Sum, Write::Always},
    {"LiquidityTransKind", &Self::LiquidityTransKind, Write::Always},
};

} // namespace

CED301::CED301()
{
    nodeName = QStringLiteral("ED301");
    EDRefID.nodeName = QStringLiteral("EDRefID");
}

void CED301::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CESID>(*this, name, attributes, kAttrs);
}

CNode *CED301::getChild(const QString &name)
{
    return childOf(*this, name, {&EDRefID});
}

bool CED301::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writeHead(*this, writer, ns, kAttrs);
    EDRefID.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CED301::printForm()
{
    return liquidityForm(*this, kPrintFormED301(), 11, QStringLiteral("EDRefID"), EDRefID);
}
