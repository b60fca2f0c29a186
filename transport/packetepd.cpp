#include "transport/packetepd.h"

#include "model/formatting.h"
#include "model/schema.h"
#include "model/templates.h"
#include "transport/printform.h"

namespace {

using Self = CPacketEPD;

const CAttr<Self> kAttrs[] = {
    {"EDReceiver", &Self::EDReceiver, Write::Optional},
    {"EDQuantity", &Self::EDQuantity, Write::Always},
    {"Sum", &Self::Sum, Write::Always},
    {"SystemCode", &Self::SystemCode, Write::Always},
    {"SessionID", &Self::SessionID, Write::Optional},
};

const CFieldRef<Self> kFields[] = {
    NODE_FIELD(Field::EDReceiver, EDReceiver),
    NODE_FIELD(Field::EDQuantity, EDQuantity),
    NODE_FIELD(Field::Sum, Sum),
    NODE_FIELD(Field::SystemCode, SystemCode),
    NODE_FIELD(Field::SessionID, SessionID),
};

qint64 amount(CED *ed)
{
    return ed->field(Field::Sum).toLongLong();
}

} // namespace

CPacketEPD::CPacketEPD()
{
    nodeName = QStringLiteral("PacketEPD");
}

void CPacketEPD::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CEDRefID>(*this, name, attributes, kAttrs);
}

CNode *CPacketEPD::getChild(const QString &name)
{
    if (name == nodeName)
        return this;
    // A message read here keeps the file's totals as they are.
    totalKnown = false;
    return newItem(name, {"ED1"});
}

bool CPacketEPD::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    writeRefAttributes(writer);
    writeAttrs(*this, writer, kAttrs);
    writeItems(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CPacketEPD::printForm()
{
    return printPacket(kPrintFormPacketEPD(),
                       packetIdentity(*this, EDReceiver) + QList<CPrintValue>{
                           {QStringLiteral("EDQuantity"), EDQuantity},
                           {QStringLiteral("Sum"), formatSum(Sum, QStringLiteral("-"))},
                           {QStringLiteral("SystemCode"),
                            lookup(QStringLiteral("SystemCode"), SystemCode)},
                           {QStringLiteral("SessionID"), SessionID},
                       },
                       14, items, true);
}

bool CPacketEPD::copyTo(CNode *dest)
{
    if (!copyNode(*this, dest))
        return false;
    auto *copy = static_cast<CPacketEPD *>(dest);
    copy->totalKnown = false;
    if (copy->items.size() != items.size()) {
        copy->recomputeTotal();
        copy->publishTotals();
    }
    return true;
}

QString &CPacketEPD::field(int id)
{
    return fieldOf<CED>(*this, id, kFields);
}

void CPacketEPD::updateTotals()
{
    for (CED *ed : qAsConst(items))
        ed->clearSystemCode();
    recomputeTotal();
    publishTotals();
}

void CPacketEPD::itemAdded(CED *ed)
{
    if (totalKnown)
        itemTotal += amount(ed);
    else
        recomputeTotal();
    publishTotals();
}

void CPacketEPD::itemRemoved(CED *ed)
{
    if (totalKnown)
        itemTotal -= amount(ed);
    else
        recomputeTotal();
    publishTotals();
}

void CPacketEPD::itemsCleared()
{
    itemTotal = 0;
    totalKnown = true;
    publishTotals();
}

void CPacketEPD::recomputeTotal()
{
    itemTotal = 0;
    for (CED *ed : qAsConst(items))
        itemTotal += amount(ed);
    totalKnown = true;
}

void CPacketEPD::publishTotals()
{
    Sum = QString::number(itemTotal);
    EDQuantity = QString::number(items.size());
}
