/*
 * Gives the script access to the small elements that messages nest. Each wrapper is a QObject for
 * one element class. Its public slots come from DECORATE_LIFE, then one DECORATE_TEXT per field,
 * then one DECORATE_ELEMENT per nested element. DECORATE_ELEMENT names the nested class, whose
 * wrapper is also here: CCustomerRU's Bank is a CBankRU, and CShortPayeeInfo's two sums are
 * CSumWithUnlimit.
 */
#pragma once

// Decorators of the element classes that several messages share, and of
// the elements of the payment messages ED105, ED110 and ED111.

#include "messages/payment/ed105.h"
#include "messages/payment/ed110.h"
#include "messages/payment/ed111.h"
#include "scripting/decorators.h"

#include <QObject>

// The message reference used as InitialED, EDRefID, OriginalEPD and InitialPacketED by the
// payment, service and packet wrappers; its fields are EDNo, EDDate and EDAuthor.
class CEDRefIDWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CEDRefID)
    DECORATE_TEXT(CEDRefID, EDNo)
    DECORATE_TEXT(CEDRefID, EDDate)
    DECORATE_TEXT(CEDRefID, EDAuthor)
};

// Nested as AccDoc in ED110, ED113, ED114, CEPDFinOrg, ED206 and CPartialPayt. CInitialAccDoc has
// the same two fields but is a distinct class, so it has its own wrapper.
class CAccDocRefIDWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CAccDocRefID)
    DECORATE_TEXT(CAccDocRefID, AccDocNo)
    DECORATE_TEXT(CAccDocRefID, AccDocDate)
};

class CPartInfoWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CPartInfo)
    DECORATE_TEXT(CPartInfo, PartNo)
    DECORATE_TEXT(CPartInfo, PartQuantity)
    DECORATE_TEXT(CPartInfo, PartAggregateID)
};

class CBICInfoWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CBICInfo)
    DECORATE_TEXT(CBICInfo, BIC)
};

class CLimitInfoWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CLimitInfo)
    DECORATE_TEXT(CLimitInfo, PURBIC)
    DECORATE_TEXT(CLimitInfo, LimitSum)
};

// Not used on its own: it is the Bank of both CCustomerRU and CCustomerRUBrf.
class CBankRUWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CBankRU)
    DECORATE_TEXT(CBankRU, BIC)
    DECORATE_TEXT(CBankRU, CorrespAcc)
};

// Payer and Payee of ED113 and ED114; the bank details sit one level down in Bank.
class CCustomerRUWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CCustomerRU)
    DECORATE_TEXT(CCustomerRU, PersonalAcc)
    DECORATE_TEXT(CCustomerRU, INN)
    DECORATE_TEXT(CCustomerRU, KPP)
    DECORATE_TEXT(CCustomerRU, Name)
    DECORATE_ELEMENT(CCustomerRU, CBankRU, Bank)
};

// Nested as DepartmentalInfo in ED101, ED104, ED105 and ED114.
class CDepartmentalInfoWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CDepartmentalInfo)
    DECORATE_TEXT(CDepartmentalInfo, DrawerStatus)
    DECORATE_TEXT(CDepartmentalInfo, CBC)
    DECORATE_TEXT(CDepartmentalInfo, OKATO)
    DECORATE_TEXT(CDepartmentalInfo, PaytReason)
    DECORATE_TEXT(CDepartmentalInfo, TaxPeriod)
    DECORATE_TEXT(CDepartmentalInfo, DocNo)
    DECORATE_TEXT(CDepartmentalInfo, DocDate)
    DECORATE_TEXT(CDepartmentalInfo, TaxPaytKind)
};

// One wrapper serves both sums of CShortPayeeInfo.
class CSumWithUnlimitWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CSumWithUnlimit)
    DECORATE_TEXT(CSumWithUnlimit, Sum)
    DECORATE_TEXT(CSumWithUnlimit, UnlimitedFundsMode)
};

// MaxPaytSum and TotalPaytsSum share one element class, so each carries its own Sum and
// UnlimitedFundsMode.
class CShortPayeeInfoWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CShortPayeeInfo)
    DECORATE_TEXT(CShortPayeeInfo, PayeeBIC)
    DECORATE_ELEMENT(CShortPayeeInfo, CSumWithUnlimit, MaxPaytSum)
    DECORATE_ELEMENT(CShortPayeeInfo, CSumWithUnlimit, TotalPaytsSum)
};

// PayerBrf and PayeeBrf of ED110: only INN, PersonalAcc and Bank, fewer fields than CCustomerRU.
class CCustomerRUBrfWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CCustomerRUBrf)
    DECORATE_TEXT(CCustomerRUBrf, INN)
    DECORATE_TEXT(CCustomerRUBrf, PersonalAcc)
    DECORATE_ELEMENT(CCustomerRUBrf, CBankRU, Bank)
};

// PartialPayt of ED105; its AccDoc is a further nested CAccDocRefID.
class CPartialPaytWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CPartialPayt)
    DECORATE_TEXT(CPartialPayt, PaytNo)
    DECORATE_TEXT(CPartialPayt, TransKind)
    DECORATE_TEXT(CPartialPayt, SumResidualPayt)
    DECORATE_ELEMENT(CPartialPayt, CAccDocRefID, AccDoc)
};

// InitialAccDoc of ED111.
class CInitialAccDocWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CInitialAccDoc)
    DECORATE_TEXT(CInitialAccDoc, AccDocNo)
    DECORATE_TEXT(CInitialAccDoc, AccDocDate)
};

// MemoOrderPayer and MemoOrderPayee of ED111.
class CCustomerMemoOrderWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CCustomerMemoOrder)
    DECORATE_TEXT(CCustomerMemoOrder, Acc)
    DECORATE_TEXT(CCustomerMemoOrder, BIC)
    DECORATE_TEXT(CCustomerMemoOrder, AccName)
};
