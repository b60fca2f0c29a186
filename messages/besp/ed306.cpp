/*
 * Reads, writes and prints the confirmation of a liquidity order. It has the same three attributes
 * as ED301 after the service header and InitialED as its only child, and it shares liquidityForm
 * with the order.
 */
#include "messages/besp/ed306.h"

#include "model/templates.h"

namespace {

using Self = CED306;
const CAttr<Self> kAttrs[] = {
    {"BIC", &Self::BIC, Write::Always},
    {"Sum", &Self::Sum, Write::Always},
    {"LiquidityTransKind", &Self::LiquidityTransKind, Write::Always},
};

} // namespace

CED306::CED306()
{
    nodeName = QStringLiteral("ED306");
    InitialED.nodeName = QStringLiteral("InitialED");
}

void CED306::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CESID>(*this, name, attributes, kAttrs);
}

CNode *CED306::getChild(const QString &name)
{
    return childOf(*this, name, {&InitialED});
}

bool CED306::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writeHead(*this, writer, ns, kAttrs);
    InitialED.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CED306::printForm()
{
    return liquidityForm(*this, kPrintFormED306(), 10, QStringLiteral("InitialED"), InitialED);
}
