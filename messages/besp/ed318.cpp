/*
 * Reads, writes and prints the order managing a payee's details, and fills the payee section it
 * shares with its confirmation. The head is read through readNode<CEDRefID> and written by
 * writeRefAttributes, not by the service header's writeHead. This table's attributes follow the
 * head, then ShortPayeeInfo and InitialED as child elements.
 */
#include "messages/besp/ed318.h"

#include "model/templates.h"

namespace {

using Self = CED318;
// The receiver stays optional whatever the message's mandatory flag says.
const CAttr<Self> kAttrs[] = {
    {"EDReceiver", &Self::EDReceiver, Write::Optional},
    {"PayerBIC", &Self::PayerBIC, Write::Always},
};

} // namespace

void fillShortPayee(CSimpleRep &report, const CShortPayeeInfo &payee, int modeLine)
{
    const QString mode = QStringLiteral("UnlimitedFundsMode");
    const QString dot = QStringLiteral(".");
    fillBoxes(report, {{"PayeeBIC", payee.PayeeBIC}, {"MaxSum", formatSum(payee.MaxPaytSum.Sum, dot)}});
    setWrapped(report, modeLine, QStringLiteral("MaxUnlimitedFundsMode"),
               payee.lookup(mode, payee.MaxPaytSum.UnlimitedFundsMode));
    fillBoxes(report, {{"TotSum", formatSum(payee.TotalPaytsSum.Sum, dot)}});
    setWrapped(report, modeLine + 3, QStringLiteral("TotUnlimitedFundsMode"),
               payee.lookup(mode, payee.TotalPaytsSum.UnlimitedFundsMode));
}

CED318::CED318()
{
    nodeName = QStringLiteral("ED318");
    InitialED.nodeName = QStringLiteral("InitialED");
}

void CED318::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CEDRefID>(*this, name, attributes, kAttrs);
}

CNode *CED318::getChild(const QString &name)
{
    return childOf(*this, name, {&ShortPayeeInfo, &InitialED});
}

bool CED318::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    // Output order is: reference attributes, EDReceiver and PayerBIC from the table, then the
    // payee, then the initial reference.
    writer->writeStartElement(ns, nodeName);
    writeRefAttributes(writer);
    writeAttrs(*this, writer, kAttrs);
    ShortPayeeInfo.writeXml(writer, ns);
    InitialED.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CED318::printForm()
{
    CSimpleRep report = headedForm(kPrintFormED318(), *this);
    fillBoxes(report, {{"PayerBIC", PayerBIC}});
    fillShortPayee(report, ShortPayeeInfo, 11);
    fillBoxes(report, refBoxes(QStringLiteral("InitialED"), InitialED));
    return report.text();
}
