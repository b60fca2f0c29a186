#pragma once

// Decorators of the control, status, information and statement messages,
// with the elements only they use.

#include "messages/service/ed201.h"
#include "messages/statement/ed206.h"
#include "messages/statement/ed209.h"
#include "messages/statement/ed210.h"
#include "messages/statement/ed222.h"
#include "scripting/decorators_base.h"

class CED201Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED201)
    DECORATE_TEXT(CED201, CtrlCode)
    DECORATE_TEXT(CED201, CtrlTime)
    DECORATE_TEXT(CED201, Annotation)
    DECORATE_TEXT(CED201, ErrorDiagnostic)
    DECORATE_TEXT(CED201, MsgID)
    DECORATE_ELEMENT(CED201, CEDRefID, EDRefID)
};

class CED206Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED206)
    DECORATE_TEXT(CED206, Acc)
    DECORATE_TEXT(CED206, BICCorr)
    DECORATE_TEXT(CED206, Sum)
    DECORATE_TEXT(CED206, TransDate)
    DECORATE_TEXT(CED206, TransTime)
    DECORATE_TEXT(CED206, CorrAcc)
    DECORATE_TEXT(CED206, DC)
    DECORATE_TEXT(CED206, VDKCode)
    DECORATE_TEXT(CED206, PaytKind)
    DECORATE_TEXT(CED206, ActualReceiver)
    DECORATE_TEXT(CED206, SessionID)
    DECORATE_ELEMENT(CED206, CAccDocRefID, AccDoc)
    DECORATE_ELEMENT(CED206, CEDRefID, EDRefID)
};

class CED209Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED209)
    DECORATE_TEXT(CED209, OperatingModeCode)
    DECORATE_TEXT(CED209, BeginDate)
    DECORATE_TEXT(CED209, EndDate)
    DECORATE_TEXT(CED209, BIC)
    DECORATE_TEXT(CED209, UIS)
    DECORATE_TEXT(CED209, Acc)
    DECORATE_TEXT(CED209, StoppageReason)
    DECORATE_TEXT(CED209, Annotation)
    DECORATE_ELEMENT(CED209, CEDRefID, InitialED)
};

class CED210Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED210)
    DECORATE_TEXT(CED210, AbstractRequest)
    DECORATE_TEXT(CED210, AbstractDate)
    DECORATE_TEXT(CED210, BeginTime)
    DECORATE_TEXT(CED210, EndTime)
    DECORATE_TEXT(CED210, Acc)
    DECORATE_TEXT(CED210, SessionID)
};

class CED222Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED222)
    DECORATE_TEXT(CED222, BIC)
    DECORATE_TEXT(CED222, CashDocNo)
    DECORATE_TEXT(CED222, CashDocDate)
    DECORATE_TEXT(CED222, CashAcc)
    DECORATE_TEXT(CED222, CashDC)
    DECORATE_TEXT(CED222, Sum)
    DECORATE_TEXT(CED222, CorrAcc)
    DECORATE_TEXT(CED222, SessionID)
    DECORATE_ELEMENT(CED222, CEDRefID, EDRefID)
};
