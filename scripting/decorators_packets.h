#pragma once

// Decorators of the packets. The list slots take one overload per message
// class a packet accepts; each packet's classes are an X-macro list that
// applies OP(P, M) to every class M, in the order of the overloads.

#include "messages/besp/ed373.h"
#include "messages/besp/ed374.h"
#include "messages/service/ed207.h"
#include "messages/service/ed214.h"
#include "messages/service/ed215.h"
#include "messages/statement/ed211.h"
#include "messages/statement/ed217.h"
#include "messages/statement/ed221.h"
#include "scripting/decorators_payment.h"
#include "scripting/decorators_service.h"
#include "transport/packeteid.h"
#include "transport/packetepd.h"
#include "transport/packetesid.h"

#define PACKET_EPD_ITEMS(OP, P)                                                                    \
    OP(P, CED101) OP(P, CED103) OP(P, CED104) OP(P, CED105) OP(P, CED107) OP(P, CED108)            \
    OP(P, CED110) OP(P, CED111)

#define PACKET_ESID_ITEMS(OP, P)                                                                   \
    OP(P, CED201) OP(P, CED202) OP(P, CED203) OP(P, CED204) OP(P, CED205) OP(P, CED206)            \
    OP(P, CED207) OP(P, CED209) OP(P, CED210) OP(P, CED211) OP(P, CED214) OP(P, CED215)            \
    OP(P, CED217) OP(P, CED218) OP(P, CED219) OP(P, CED220) OP(P, CED221) OP(P, CED222)            \
    OP(P, CED373) OP(P, CED374)

#define PACKET_EID_ITEMS(OP, P)                                                                    \
    OP(P, CED208) OP(P, CED243) OP(P, CED244) OP(P, CED273) OP(P, CED274) OP(P, CED275)            \
    OP(P, CED276)

// clear() deletes every message, update() recomputes the totals.
#define DECORATE_TOTALS(P)                                                                         \
    void clear(P *o) { o->clearItems(true); }                                                      \
    void update(P *o) { updateTotals(o); }

#define DECORATE_INSERT(P, M)                                                                      \
    void insert(P *o, int i, M *x) { insertCopy(o, i, x); }

#define DECORATE_APPEND(P, M)                                                                      \
    void append(P *o, M *x) { insertCopy(o, o->itemCount(), x); }

#define DECORATE_COUNT(P)                                                                          \
    int count(P *o) { return o->itemCount(); }                                                     \
    QString type(P *o, int i) { return itemAt(o, i)->nodeName; }

// ed(i, x): the message at position i copied into the script's x.
#define DECORATE_READ(P, M)                                                                        \
    void ed(P *o, int i, M *x) { readItem(o, i, &givenItem(x)); }

// A clone of the script's message inserted before position i; the payment
// packet's count and sum keep their values until update().
void insertCopy(CED *packet, int i, CED *message);
void insertCopy(CPacketEPD *packet, int i, CED *message);
// The packet's totals recounted; a total past 18 digits is refused with
// std::overflow_error, which the script gets as OverflowError, and a
// message's Sum that is no amount with std::invalid_argument (ValueError).
void updateTotals(CED *packet);
void updateTotals(CPacketEPD *packet);
// The message at a position of the packet's own list.
CED *itemAt(CED *packet, int i);
// The same copied into the script's object, which must be of its kind.
void readItem(CED *packet, int i, CNode *target);

class CPacketEPDWrapper : public CEDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CPacketEPD)
    DECORATE_TEXT(CPacketEPD, EDReceiver)
    DECORATE_TEXT(CPacketEPD, EDQuantity)
    DECORATE_TEXT(CPacketEPD, Sum)
    DECORATE_TEXT(CPacketEPD, SystemCode)
    DECORATE_TEXT(CPacketEPD, SessionID)
    DECORATE_TOTALS(CPacketEPD)
    PACKET_EPD_ITEMS(DECORATE_INSERT, CPacketEPD)
    PACKET_EPD_ITEMS(DECORATE_APPEND, CPacketEPD)
    DECORATE_COUNT(CPacketEPD)
    PACKET_EPD_ITEMS(DECORATE_READ, CPacketEPD)
};

class CPacketESIDWithEPDInfoWrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CPacketESIDWithEPDInfo)
    DECORATE_ELEMENT(CPacketESIDWithEPDInfo, CEDRefID, InitialPacketED)
};

class CPacketESIDWrapper : public CPacketESIDWithEPDInfoWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CPacketESID)
    DECORATE_TEXT(CPacketESID, EDCreationTime)
    DECORATE_TEXT(CPacketESID, SessionID)
    DECORATE_TOTALS(CPacketESID)
    PACKET_ESID_ITEMS(DECORATE_APPEND, CPacketESID)
    PACKET_ESID_ITEMS(DECORATE_INSERT, CPacketESID)
    DECORATE_COUNT(CPacketESID)
    PACKET_ESID_ITEMS(DECORATE_READ, CPacketESID)
};

class CPacketEIDWrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CPacketEID)
    DECORATE_TEXT(CPacketEID, EDCreationTime)
    DECORATE_TOTALS(CPacketEID)
    PACKET_EID_ITEMS(DECORATE_APPEND, CPacketEID)
    PACKET_EID_ITEMS(DECORATE_INSERT, CPacketEID)
    DECORATE_COUNT(CPacketEID)
    PACKET_EID_ITEMS(DECORATE_READ, CPacketEID)
};
