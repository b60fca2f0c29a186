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

// Amounts that are not numbers count 0.
qint64 total(const QList<CED *> &items)
{
    qint64 sum = 0;
    for (CED *ed : items)
        sum += ed->field(Field::Sum).toLongLong();
    return sum;
}

} // namespace

CPacketEPD::CPacketEPD()
{
    nodeName = QStringLiteral("PacketEPD");
}

void CPacketEPD::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CEDRefID>(*this, name, attributes, kAttrs);
    fileTotals = true;
    baselineKnown = false;
}

CNode *CPacketEPD::getChild(const QString &name)
{
    if (name == nodeName)
        return this;
    // Still reading: the items are not complete yet.
    baselineKnown = false;
    return newItem(name, {"ED1"});
}

bool CPacketEPD::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    syncTotals();
    writer->writeStartElement(ns, nodeName);
    writeRefAttributes(writer);
    writeAttrs(*this, writer, kAttrs);
    writeItems(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CPacketEPD::printForm()
{
    syncTotals();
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
    settleBaseline();
    if (!copyNode(*this, dest))
        return false;
    // The copy lacks the messages the factory cannot make.
    static_cast<CPacketEPD *>(dest)->syncTotals();
    return true;
}

QString &CPacketEPD::field(int id)
{
    if (id == Field::EDQuantity || id == Field::Sum)
        syncTotals();
    return fieldOf<CED>(*this, id, kFields);
}

// The way to change a message in place: the totals as read are settled first.
CED *&CPacketEPD::item(int index)
{
    settleBaseline();
    return CPacket::item(index);
}

void CPacketEPD::updateTotals()
{
    for (CED *ed : qAsConst(items))
        ed->clearSystemCode();
    itemsChanged();
}

void CPacketEPD::itemAdded(CED *)
{
    itemsChanged();
}

void CPacketEPD::itemRemoved(CED *)
{
    itemsChanged();
}

void CPacketEPD::itemsCleared()
{
    itemsChanged();
}

void CPacketEPD::itemsChanged()
{
    fileTotals = false;
    syncTotals();
}

void CPacketEPD::settleBaseline()
{
    if (!fileTotals || baselineKnown)
        return;
    baselineCount = items.size();
    baselineTotal = total(items);
    baselineKnown = true;
}

void CPacketEPD::syncTotals()
{
    settleBaseline();
    const qint64 sum = total(items);
    if (fileTotals && items.size() == baselineCount && sum == baselineTotal)
        return;
    fileTotals = false;
    Sum = QString::number(sum);
    EDQuantity = QString::number(items.size());
}
