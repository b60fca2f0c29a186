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

// An amount that is not a number counts 0.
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
    fileTotals = true;
    baselineKnown = false;
}

CNode *CPacketEPD::getChild(const QString &name)
{
    if (name == nodeName)
        return this;
    // Still reading: the items are not complete yet.
    baselineKnown = false;
    runningKnown = false;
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
    fileTotals = false;
    syncTotals();
}

// A change of the item list: the totals follow at once, counting the
// messages' amounts as they are now (one changed earlier in place is
// counted again when the totals are next asked for).
void CPacketEPD::itemAdded(CED *ed)
{
    itemsChanged(amount(ed));
}

void CPacketEPD::itemRemoved(CED *ed)
{
    itemsChanged(-amount(ed));
}

void CPacketEPD::itemsCleared()
{
    running = 0;
    runningKnown = true;
    itemsChanged(0);
}

void CPacketEPD::itemsChanged(qint64 change)
{
    fileTotals = false;
    if (runningKnown)
        running += change;
    else
        recount();
    publishTotals();
}

void CPacketEPD::recount()
{
    running = 0;
    for (CED *ed : qAsConst(items))
        running += amount(ed);
    runningKnown = true;
}

void CPacketEPD::settleBaseline()
{
    if (!fileTotals || baselineKnown)
        return;
    recount();
    baselineCount = items.size();
    baselineTotal = running;
    baselineKnown = true;
}

void CPacketEPD::syncTotals()
{
    settleBaseline();
    recount();
    if (fileTotals && items.size() == baselineCount && running == baselineTotal)
        return;
    fileTotals = false;
    publishTotals();
}

void CPacketEPD::publishTotals()
{
    Sum = QString::number(running);
    EDQuantity = QString::number(items.size());
}
