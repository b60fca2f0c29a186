#include "scripting/decorators_packets.h"

void insertCopy(CED *packet, int i, CED *message)
{
    checkPosition(i, packet->itemCount(), true);
    CNode *copy = givenItem(message).clone();
    if (auto *ed = dynamic_cast<CED *>(copy))
        packet->insertItem(i, ed);
    else
        delete copy;
}

void insertCopy(CPacketEPD *packet, int i, CED *message)
{
    const QString quantity = packet->EDQuantity;
    const QString sum = packet->Sum;
    insertCopy(static_cast<CED *>(packet), i, message);
    packet->EDQuantity = quantity;
    packet->Sum = sum;
}

CED *itemAt(CED *packet, int i)
{
    checkPosition(i, packet->itemCount());
    return packet->item(i);
}
