#pragma once

// Decorators of the control, status, information and statement messages,
// with the elements only they use.

#include "messages/service/ed201.h"
#include "messages/service/ed202.h"
#include "messages/service/ed203.h"
#include "messages/service/ed204.h"
#include "messages/service/ed205.h"
#include "messages/service/ed208.h"
#include "messages/service/ed218.h"
#include "messages/service/ed219.h"
#include "messages/service/ed220.h"
#include "messages/service/ed275.h"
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

class CED202Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED202)
    DECORATE_TEXT(CED202, EDInquiryCode)
    DECORATE_ELEMENT(CED202, CEDRefID, EDRefID)
};

class CED203Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED203)
    DECORATE_TEXT(CED203, Acc)
    DECORATE_TEXT(CED203, StatusCode)
    DECORATE_TEXT(CED203, GroupInquiryCode)
    DECORATE_ELEMENT(CED203, CEDQueryMask, EDQueryMask)
};

class CED204Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED204)
    DECORATE_TEXT(CED204, Code)
    DECORATE_ELEMENT(CED204, CEDRefID, EDRefID)
};

class CED205Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED205)
    DECORATE_TEXT(CED205, StatusStateCode)
    DECORATE_TEXT(CED205, Balance)
    DECORATE_TEXT(CED205, CtrlCode)
    DECORATE_TEXT(CED205, CtrlTime)
    DECORATE_TEXT(CED205, SessionID)
    DECORATE_TEXT(CED205, Annotation)
    DECORATE_TEXT(CED205, ErrorDiagnostic)
    DECORATE_ELEMENT(CED205, CEDRefID, InitialED)
    DECORATE_ELEMENT(CED205, CEDRefID, EDRefID)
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

class CED208Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED208)
    DECORATE_TEXT(CED208, ResultCode)
    DECORATE_TEXT(CED208, CtrlCode)
    DECORATE_TEXT(CED208, Annotation)
    DECORATE_ELEMENT(CED208, CEDRefID, EDRefID)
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

class CED218Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED218)
    DECORATE_TEXT(CED218, ReportID)
    DECORATE_TEXT(CED218, ReportDate)
    DECORATE_TEXT(CED218, MakingStatusCode)
};

class CED219Wrapper : public CESIDWithPartInfoWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED219)
    DECORATE_TEXT(CED219, ReportID)
    DECORATE_TEXT(CED219, ReportDate)
    DECORATE_TEXT(CED219, ReportContent)
};

class CED220Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED220)
    DECORATE_TEXT(CED220, InquiryPeriodCode)
    DECORATE_TEXT(CED220, EDTypeCode)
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

class CED275Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED275)
    DECORATE_TEXT(CED275, TransKind)
    DECORATE_TEXT(CED275, Sum)
    DECORATE_TEXT(CED275, PayerPersonalAcc)
    DECORATE_TEXT(CED275, PayerBIC)
    DECORATE_TEXT(CED275, PayerCorrespAcc)
    DECORATE_TEXT(CED275, PayeePersonalAcc)
    DECORATE_TEXT(CED275, PayeeBIC)
    DECORATE_TEXT(CED275, PayeeCorrespAcc)
    DECORATE_ELEMENT(CED275, CEDRefID, EDRefID)
};

class CEDQueryMaskWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CEDQueryMask)
    DECORATE_TEXT(CEDQueryMask, PayerBIC)
    DECORATE_TEXT(CEDQueryMask, PayerPersonalAcc)
    DECORATE_TEXT(CEDQueryMask, Sum)
    DECORATE_TEXT(CEDQueryMask, PayeePersonalAcc)
};
