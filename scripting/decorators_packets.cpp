/*
 * Implements the helpers that the packet wrappers' slots call. They insert a clone of a script's
 * message and recount totals, turning a refusal into the standard exception the script sees. They
 * also read a message by position. Each positional helper passes the position to checkPosition
 * before it touches the list.
 */
#include "scripting/decorators_packets.h"

namespace {

// A clone of the script's message; null when it is none.
CED *cloneOf(CED *message)
{
    // A clone that is not a CED is deleted and null is returned. The inserts below then add
    // nothing rather than hold a foreign node.
    CNode *copy = givenItem(message).clone();
    auto *ed = dynamic_cast<CED *>(copy);
    if (!ed)
        delete copy;
    return ed;
}

} // namespace

void insertCopy(CED *packet, int i, CED *message)
{
    checkPosition(i, packet->itemCount(), true);
    if (CED *ed = cloneOf(message))
        packet->insertItem(i, ed);
}

void insertCopy(CPacketEPD *packet, int i, CED *message)
{
    checkPosition(i, packet->itemCount(), true);
    if (CED *ed = cloneOf(message))
        packet->insertKeepingTotals(i, ed);
}

void updateTotals(CED *packet)
{
    QString error;
    if (!packet->updateTotals(&error))
        throw std::overflow_error(error.toStdString());
}

void updateTotals(CPacketEPD *packet)
{
    QString error;
    if (packet->updateTotals(&error))
        return;
    // A total that is too large gives overflow_error. Any other refusal gives invalid_argument.
    if (packet->totalTooLarge())
        throw std::overflow_error(error.toStdString());
    throw std::invalid_argument(error.toStdString());
}

CED *itemAt(CED *packet, int i)
{
    checkPosition(i, packet->itemCount());
    return packet->item(i);
}

void readItem(CED *packet, int i, CNode *target)
{
    CED *item = itemAt(packet, i);
    if (!item->copyTo(target))
        throw CWrongKind(QStringLiteral("the item at position %1 is %2, not %3")
                             .arg(i)
                             .arg(item->nodeName, target->nodeName)
                             .toStdString());
}
