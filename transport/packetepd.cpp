#include "transport/packetepd.h"

#include "model/formatting.h"
#include "model/limits.h"
#include "model/schema.h"
#include "model/templates.h"
#include "transport/printform.h"

#include <limits>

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

// The running total of items whose amounts add up past 18 digits: no
// total at all (no total within 18 digits is this low).
constexpr qint64 kNoTotal = std::numeric_limits<qint64>::min();

QString packetTotalText()
{
    return totalLimitText(QStringLiteral("ЭС пакета PacketEPD"));
}

} // namespace

CPacketEPD::CPacketEPD()
{
    nodeName = QStringLiteral("PacketEPD");
}

void CPacketEPD::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CEDRefID>(*this, name, attributes, kAttrs);
    standing = true;
    baselineKnown = false;
    setQuantity = EDQuantity;
    setSum = Sum;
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
    takeAssigned();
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

// The way to change a message in place: totals that stand are settled first.
CED *&CPacketEPD::item(int index)
{
    takeAssigned();
    settleBaseline();
    return CPacket::item(index);
}

bool CPacketEPD::updateTotals(QString *error)
{
    recount();
    if (running == kNoTotal) {
        if (error)
            *error = packetTotalText();
        return false;
    }
    for (CED *ed : qAsConst(items))
        ed->clearSystemCode();
    standing = false;
    publishTotals();
    return true;
}

bool CPacketEPD::canTake(CED *ed, QString *error)
{
    if (!CPacket::canTake(ed, error))
        return false;
    // Counted afresh: an amount may have changed inside a message.
    recount();
    qint64 total = running;
    if (total != kNoTotal && addAmount(&total, amount(ed)))
        return true;
    if (error)
        *error = packetTotalText();
    return false;
}

QString CPacketEPD::writeRefusal()
{
    const QString refusal = CPacket::writeRefusal();
    if (!refusal.isEmpty())
        return refusal;
    syncTotals();
    return !standing && running == kNoTotal ? packetTotalText() : QString();
}

void CPacketEPD::insertKeepingTotals(int index, CED *ed)
{
    takeAssigned();
    const bool stood = standing;
    const QString quantity = EDQuantity;
    const QString sum = Sum;
    insertItem(index, ed);
    EDQuantity = setQuantity = quantity;
    Sum = setSum = sum;
    if (stood) {
        standing = true;
        baselineKnown = false;
    }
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
    standing = false;
    if (!runningKnown || running == kNoTotal || !addAmount(&running, change))
        recount();
    publishTotals();
}

void CPacketEPD::recount()
{
    running = 0;
    runningKnown = true;
    for (CED *ed : qAsConst(items)) {
        if (!addAmount(&running, amount(ed))) {
            running = kNoTotal;
            return;
        }
    }
}

void CPacketEPD::takeAssigned()
{
    if (EDQuantity == setQuantity && Sum == setSum)
        return;
    setQuantity = EDQuantity;
    setSum = Sum;
    standing = true;
    baselineKnown = false;
}

void CPacketEPD::settleBaseline()
{
    if (!standing || baselineKnown)
        return;
    recount();
    baselineCount = items.size();
    baselineTotal = running;
    baselineKnown = true;
}

void CPacketEPD::syncTotals()
{
    takeAssigned();
    settleBaseline();
    recount();
    if (standing && items.size() == baselineCount && running == baselineTotal)
        return;
    standing = false;
    publishTotals();
}

void CPacketEPD::publishTotals()
{
    Sum = setSum = running == kNoTotal ? QString() : QString::number(running);
    EDQuantity = setQuantity = QString::number(items.size());
}
