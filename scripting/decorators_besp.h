/*
 * Slots through which scripts read and set BESP and RTGS service messages. Each decorator derives
 * from CESIDWrapper, so besides its own lines it has the EDReceiver, EDNo, EDDate and EDAuthor
 * slots and the load, save and encoding slots of BaseWrapper. The macros expand each line into a
 * getter and setter pair, or into new_ and delete_ slots. Only CED331 and CED378 have list slots,
 * defined in decorators_besp.cpp.
 */
#pragma once

// Decorators of the BESP and RTGS service messages.

#include "messages/besp/ed301.h"
#include "messages/besp/ed306.h"
#include "messages/besp/ed318.h"
#include "messages/besp/ed319.h"
#include "messages/besp/ed330.h"
#include "messages/besp/ed331.h"
#include "messages/besp/ed333.h"
#include "messages/besp/ed373.h"
#include "messages/besp/ed378.h"
#include "messages/besp/ed380.h"
#include "messages/besp/ed382.h"
#include "messages/besp/ed383.h"
#include "messages/besp/ed385.h"
#include "messages/besp/ed393.h"
#include "scripting/decorators_base.h"

// Sum is plain text: py_set_Sum takes any string, and saving to a file refuses the message when
// amountRefusal finds no amount.
class CED301Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    // Text getters return copies, but py_get_EDRefID returns the member itself, so a script that
    // changes its fields changes this message; assigning to it copies the value and keeps the
    // member's mandatory flag.
    DECORATE_LIFE(CED301)
    DECORATE_TEXT(CED301, BIC)
    DECORATE_TEXT(CED301, Sum)
    DECORATE_TEXT(CED301, LiquidityTransKind)
    DECORATE_ELEMENT(CED301, CEDRefID, EDRefID)
};

class CED306Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED306)
    DECORATE_TEXT(CED306, BIC)
    DECORATE_TEXT(CED306, Sum)
    DECORATE_TEXT(CED306, LiquidityTransKind)
    DECORATE_ELEMENT(CED306, CEDRefID, InitialED)
};

class CED318Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED318)
    DECORATE_TEXT(CED318, PayerBIC)
    DECORATE_ELEMENT(CED318, CShortPayeeInfo, ShortPayeeInfo)
    DECORATE_ELEMENT(CED318, CEDRefID, InitialED)
};

class CED319Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED319)
    DECORATE_TEXT(CED319, ExecTime)
    DECORATE_TEXT(CED319, PayerBIC)
    DECORATE_ELEMENT(CED319, CEDRefID, EDRefID)
    DECORATE_ELEMENT(CED319, CShortPayeeInfo, ShortPayeeInfo)
    DECORATE_ELEMENT(CED319, CEDRefID, InitialED)
};

class CED330Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED330)
    DECORATE_TEXT(CED330, SystemRs)
    DECORATE_ELEMENT(CED330, CPartInfo, PartInfo)
    DECORATE_TEXT(CED330, CorrectionDescription)
};

// Its PURBICInfo list is changed only through append and clear; no slot of this class reads or
// replaces single items.
class CED331Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED331)
    DECORATE_TEXT(CED331, LiquidityInquiryCode)
    DECORATE_ELEMENT(CED331, CEDRefID, EDRefID)
    void append(CED331 *o, CBICInfo *value);
    // clear deletes every item. append's copy carries the element name PURBICInfo whatever the
    // script's object is named, and a None item throws invalid_argument, which the script sees as
    // ValueError.
    void clear(CED331 *o);
};

class CED333Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED333)
    DECORATE_TEXT(CED333, ProcessCode)
    DECORATE_TEXT(CED333, ProcessDescription)
};

class CED373Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED373)
    DECORATE_TEXT(CED373, DictionRequest)
    DECORATE_TEXT(CED373, TUCode)
    DECORATE_TEXT(CED373, Participation)
    DECORATE_TEXT(CED373, MemberType)
    DECORATE_TEXT(CED373, OURBIC)
    DECORATE_TEXT(CED373, BIC)
    DECORATE_TEXT(CED373, RegistrationMode)
    DECORATE_TEXT(CED373, StoppageMode)
};

class CED378Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED378)
    DECORATE_TEXT(CED378, LimitTransKind)
    DECORATE_TEXT(CED378, PURBIC)
    DECORATE_ELEMENT(CED378, CEDRefID, EDRefID)
    void append(CED378 *o, CLimitInfo *value);
    // As for CED331: clear deletes every LimitInfo item, and append stores a copy named LimitInfo
    // and refuses None.
    void clear(CED378 *o);
};

class CED380Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED380)
    DECORATE_TEXT(CED380, LimitTransKind)
    DECORATE_TEXT(CED380, LimitDirection)
    DECORATE_TEXT(CED380, PURBIC)
};

class CED382Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED382)
    DECORATE_TEXT(CED382, PaymentPriority)
    DECORATE_ELEMENT(CED382, CEDRefID, EDRefID)
};

class CED383Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED383)
    DECORATE_ELEMENT(CED383, CEDRefID, EDRefID)
};

class CED385Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED385)
    DECORATE_TEXT(CED385, OperationTime)
    DECORATE_ELEMENT(CED385, CEDRefID, InitialED)
    DECORATE_ELEMENT(CED385, CEDRefID, EDRefID)
};

class CED393Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED393)
    DECORATE_TEXT(CED393, ChannelMode)
};
