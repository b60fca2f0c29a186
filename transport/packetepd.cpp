#include "transport/packetepd.h"

#include "model/formatting.h"
#include "model/heldtotals.h"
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

// A message counts by what a save writes for it; false when that is no
// amount, or none is written (a register that cannot be counted).
bool itemAmount(CED *ed, qint64 *value)
{
    const CWrittenSum written = ed->writtenSum();
    return written.counted && readAmount(written.sum, value);
}

// The running total of items whose amounts cannot be counted: one is no
// amount, or their sum passes the 64-bit range (no total within 18 digits
// is this low).
constexpr qint64 kNoTotal = std::numeric_limits<qint64>::min();

QString packetTotalText()
{
    return totalLimitText(QStringLiteral("ЭС пакета PacketEPD"));
}

// Where a message of the packet is, for reasons that name it.
QString itemPlace(const QString &packet, int index, CED *ed)
{
    return QStringLiteral("%1, ЭС № %2 (%3)").arg(packet).arg(index + 1).arg(ed->nodeName);
}

// Adds what a save writes for a message, item in the total.
void addWritten(CAmountTotal *total, const CWrittenSum &written, int item)
{
    if (written.counted)
        total->add(written.sum, item);
    else
        total->addNone(item);
}

// Why a message has no amount in the total, named at place.
QString itemRefusal(const QString &place, CED *ed)
{
    const CWrittenSum written = ed->writtenSum();
    return written.counted ? notAmountText(place, QStringLiteral("Sum"), written.sum) : ed->registerRefusal(place);
}

// The template's line of Sum, counted from 0.
constexpr int kSumLine = 7;

// The print form's line of a packet whose EDQuantity or Sum its messages do
// not give, or whose messages cannot be counted, below its Sum.
QString withTotalsLine(const QString &text, const CTotalsCheck &check)
{
    const QString breakText = QStringLiteral("\r\n");
    int at = 0;
    for (int i = 0; i <= kSumLine; ++i)
        at = text.indexOf(breakText, at) + breakText.size();
    return text.left(at) + check.printedLine() + breakText + text.mid(at);
}

} // namespace

CPacketEPD::CPacketEPD()
{
    nodeName = QStringLiteral("PacketEPD");
}

void CPacketEPD::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CEDRefID>(*this, name, attributes, kAttrs);
    noted.forget();
    standing = true;
    baselineKnown = false;
    sumTotal = kNoTotal;
    setQuantity = EDQuantity;
    setSum = Sum;
}

CNode *CPacketEPD::getChild(const QString &name)
{
    if (name == nodeName)
        return this;
    // Still reading: the items are not complete yet.
    noted.forget();
    baselineKnown = false;
    runningKnown = false;
    note.forget();
    return newItem(name);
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
    const CTotalsCheck check = checkTotals();
    const QList<CPrintValue> totals = {
        {QStringLiteral("EDQuantity"), EDQuantity},
        {QStringLiteral("Sum"), printedAmount(Sum, QStringLiteral("-"))},
        {QStringLiteral("SystemCode"), lookup(QStringLiteral("SystemCode"), SystemCode)},
        {QStringLiteral("SessionID"), SessionID},
    };
    const QString text =
        printPacket(kPrintFormPacketEPD(), packetIdentity(*this, EDReceiver) + totals, 14, items, true);
    return check.flagged() ? withTotalsLine(text, check) : text;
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

// The way to change a message in place: totals that stand are settled
// first, and the running total is counted again before it is relied on.
CED *&CPacketEPD::item(int index)
{
    takeAssigned();
    settleBaseline();
    note.forget();
    return CPacket::item(index);
}

// The packet notes a change when its totals as written differ.
bool CPacketEPD::updateTotals(QString *error)
{
    recount();
    if (!totalFits(running)) {
        if (error)
            *error = totalError();
        return false;
    }
    syncTotals();
    const QString quantity = EDQuantity;
    const QString sum = Sum;
    for (CED *ed : qAsConst(items))
        ed->clearSystemCode();
    standing = false;
    publishTotals();
    if (EDQuantity != quantity || Sum != sum)
        noteChange();
    return true;
}

bool CPacketEPD::canTake(CED *ed, QString *error, bool counted)
{
    // Counted afresh once a batch, whatever the answer: an amount may have
    // changed inside a message.
    if (!counted || !runningKnown)
        recount();
    if (!CPacket::canTake(ed, error))
        return false;
    qint64 total = running;
    qint64 amount = 0;
    QString why;
    const QString transfers = ed->registerRefusal(QStringLiteral("%1, включаемая ЭС %2").arg(nodeName, ed->nodeName));
    if (!transfers.isEmpty())
        why = transfers;
    else if (!itemAmount(ed, &amount))
        why = itemRefusal(ed->nodeName, ed);
    else if (running == kNoTotal)
        why = totalError();
    else if (!addAmount(&total, amount) || !totalFits(total))
        why = packetTotalText();
    else
        return true;
    if (error)
        *error = why;
    return false;
}

// old's amount out of the running total, now's in; old is noted as checked,
// so that its Save, which follows, needs no count either.
QString CPacketEPD::replaceRefusal(CED *old, CED *now)
{
    qint64 before = 0;
    qint64 after = 0;
    const bool counted = itemAmount(old, &before);
    const bool holds = runningHolds();
    const bool raised = itemAmount(now, &after) && (!counted || after > before);
    if (raised && !holds)
        recount();
    note.checked = counted && (holds || raised) ? old : nullptr;
    note.amount = before;
    if (!raised)
        return QString();
    if (!counted || running == kNoTotal)
        return countedRefusal(old, now);
    qint64 total = running;
    return addAmount(&total, after - before) && totalFits(total) ? QString() : packetTotalText();
}

QString CPacketEPD::countedRefusal(CED *old, CED *now)
{
    CAmountTotal total;
    for (int i = 0; i < items.size(); ++i)
        addWritten(&total, (items.at(i) == old ? now : items.at(i))->writtenSum(), i);
    return total.badItem() < 0 && !total.fits() ? packetTotalText() : QString();
}

QString CPacketEPD::totalRefusal(CED *old, const QString &place)
{
    for (int i = 0; i < items.size(); ++i) {
        const QString refusal = items.at(i)->totalRefusal(nullptr, itemPlace(place, i, items.at(i)));
        if (!refusal.isEmpty())
            return refusal;
    }
    recount();
    if (totalFits(running) || (running == kNoTotal && badItem >= 0))
        return QString();
    auto *before = dynamic_cast<CPacketEPD *>(old);
    if (before)
        before->recount();
    const qint64 was = before ? before->running : kNoTotal;
    return running != kNoTotal && was != kNoTotal && running <= was ? QString() : packetTotalText();
}

QString CPacketEPD::registerRefusal(const QString &place)
{
    for (int i = 0; i < items.size(); ++i) {
        const QString refusal = items.at(i)->registerRefusal(itemPlace(place, i, items.at(i)));
        if (!refusal.isEmpty())
            return refusal;
    }
    return QString();
}

// Amounts that are none do not keep the packet from being read back; its
// Sum is then left empty.
QString CPacketEPD::writeRefusal()
{
    const QString refusal = CPacket::writeRefusal();
    if (!refusal.isEmpty())
        return refusal;
    syncTotals();
    return !standing && badItem < 0 && !totalFits(running) ? packetTotalText() : QString();
}

// Its own Sum as it would be written: one that stands as read or assigned
// is not counted.
void CPacketEPD::findBadAmounts(const QString &place, const CAmountReport &report)
{
    checkAmount(place, QStringLiteral("Sum"), field(Field::Sum), report);
    for (int i = 0; i < items.size(); ++i)
        items.at(i)->findBadAmounts(itemPlace(place, i, items.at(i)), report);
}

void CPacketEPD::findStaleTotals(const QString &place, const CAmountReport &report)
{
    const QString disagreement = checkTotals().disagreement();
    if (!disagreement.isEmpty())
        report(place + QStringLiteral(": ") + disagreement);
    for (int i = 0; i < items.size(); ++i)
        items.at(i)->findStaleTotals(itemPlace(place, i, items.at(i)), report);
}

void CPacketEPD::insertKeepingTotals(int index, CED *ed)
{
    takeAssigned();
    const bool stood = standing;
    const QString quantity = EDQuantity;
    const QString sum = Sum;
    const qint64 total = sumTotal;
    insertItem(index, ed);
    EDQuantity = setQuantity = quantity;
    Sum = setSum = sum;
    sumTotal = total;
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
    itemsChanged({ed}, 1);
}

void CPacketEPD::itemsRemoved(const QList<CED *> &eds)
{
    itemsChanged(eds, -1);
}

void CPacketEPD::itemsCleared()
{
    running = 0;
    badItem = -1;
    runningKnown = true;
    itemsChanged({}, 0);
    note.change = lastNoted();
}

// An item that is no amount, or one among items that could not be counted,
// has them all counted again, once for all that changed.
void CPacketEPD::itemsChanged(const QList<CED *> &eds, int sign)
{
    standing = false;
    note.checked = nullptr;
    bool counted = runningKnown && running != kNoTotal;
    for (int i = 0; counted && i < eds.size(); ++i) {
        qint64 amount = 0;
        counted = itemAmount(eds.at(i), &amount) && addAmount(&running, sign * amount);
    }
    if (!counted)
        recount();
    publishTotals();
}

void CPacketEPD::recount()
{
    CAmountTotal total;
    CAmountTotal held;
    for (int i = 0; i < items.size(); ++i) {
        CED *ed = items.at(i);
        const CWrittenSum written = ed->writtenSum();
        addWritten(&total, written, i);
        if (standing && !written.asHeld)
            held.addChange(written.sum, ed->field(Field::Sum), i);
    }
    badItem = total.badItem();
    running = total.counted() ? total.value() : kNoTotal;
    heldChange = held.counted() ? held.value() : kNoTotal;
    runningKnown = true;
    note.forget();
    note.change = lastNoted();
}

// Changes in place are noted; one noted of the message checked last alone
// takes its amount then out of running, and its amount now in.
bool CPacketEPD::runningHolds()
{
    const quint64 last = lastNoted();
    if (!runningKnown)
        return false;
    if (note.change == last)
        return true;
    qint64 amount = 0;
    if (!note.checked || note.change + 1 != last || changeOf(note.checked) != last || running == kNoTotal
        || !itemAmount(note.checked, &amount) || !addAmount(&running, amount - note.amount))
        return false;
    note.change = last;
    note.amount = amount;
    return true;
}

bool CPacketEPD::totalTooLarge()
{
    if (badItem < 0)
        return true;
    const CTotalsCheck check = items.at(badItem)->checkTotals();
    return check.uncounted() && check.badPart < 0;
}

QString CPacketEPD::totalError()
{
    if (badItem < 0)
        return packetTotalText();
    CED *ed = items.at(badItem);
    return itemRefusal(itemPlace(nodeName, badItem, ed), ed);
}

void CPacketEPD::takeAssigned()
{
    if (EDQuantity == setQuantity && Sum == setSum)
        return;
    setQuantity = EDQuantity;
    setSum = Sum;
    standing = true;
    baselineKnown = false;
    sumTotal = kNoTotal;
    noted.forget();
}

void CPacketEPD::settleBaseline()
{
    if (!standing || baselineKnown)
        return;
    recount();
    baselineCount = items.size();
    baselineTotal = running;
    baselineHeldChange = heldChange;
    baselineKnown = true;
    sumTotal = running;
}

void CPacketEPD::syncTotals()
{
    takeAssigned();
    settleBaseline();
    recount();
    if (standing && items.size() == baselineCount && running == baselineTotal
        && heldChange == baselineHeldChange)
        return;
    standing = false;
    publishTotals();
}

void CPacketEPD::publishTotals()
{
    const bool kept = !totalFits(running) && running != kNoTotal && sumTotal != kNoTotal && running <= sumTotal;
    if (!kept) {
        Sum = totalFits(running) ? QString::number(running) : QString();
        sumTotal = running;
    }
    setSum = Sum;
    EDQuantity = setQuantity = QString::number(items.size());
    noted.forget();
}

CTotalsCheck CPacketEPD::checkTotals()
{
    syncTotals();
    CTotalsCheck check;
    check.parts = CTotalsCheck::Parts::Messages;
    check.quantity = EDQuantity;
    check.sum = Sum;
    check.count = items.size();
    check.counted = totalFits(running);
    if (check.counted) {
        check.total = running;
    } else if (badItem >= 0) {
        CED *bad = items.at(badItem);
        const CWrittenSum written = bad->writtenSum();
        check.badPart = badItem;
        check.badName = bad->nodeName;
        if (written.counted)
            check.badAmount = written.sum;
        else
            check.badWhy = bad->checkTotals().why();
    }
    return check;
}

CTotalsCheck CPacketEPD::notedTotals()
{
    takeAssigned();
    return noted.at(lastChange(), [this] { return checkTotals(); });
}
