/*
 * Wraps the payment messages and their own elements for the script, one QObject per class. Slots
 * come from DECORATE_LIFE, DECORATE_TEXT and DECORATE_ELEMENT. Wrappers derive from
 * CEPDCompleteWrapper, CEDWrapper or another wrapper here, so each has its base's slots as well as
 * its own: CED107Wrapper adds to CEPDFinOrgWrapper, and CED108Wrapper adds to CED101Wrapper. The
 * plain QObject wrappers at the end cover the parts that CEPDFinOrg and the ED108 register nest.
 * Only CED108Wrapper has a hand-written slot, which appends transactions.
 */
#pragma once

// Decorators of the payment messages, of the bank order ED107 with its
// base and of the register of transfers ED108, with their own elements.

#include "messages/payment/ed101.h"
#include "messages/payment/ed103.h"
#include "messages/payment/ed104.h"
#include "messages/payment/ed105.h"
#include "messages/payment/ed107.h"
#include "messages/payment/ed108.h"
#include "messages/payment/ed110.h"
#include "messages/payment/ed111.h"
#include "messages/payment/ed113.h"
#include "messages/payment/ed114.h"
#include "scripting/decorators_base.h"

// Besides its text fields, nests a CDepartmentalInfo and a CEDRefID as InitialED. CED108Wrapper
// derives from this class, so all these slots also serve the register.
class CED101Wrapper : public CEPDCompleteWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED101)
    DECORATE_TEXT(CED101, TransKind)
    DECORATE_TEXT(CED101, Priority)
    DECORATE_TEXT(CED101, ReceiptDate)
    DECORATE_TEXT(CED101, FileDate)
    DECORATE_TEXT(CED101, ChargeOffDate)
    DECORATE_TEXT(CED101, SystemCode)
    DECORATE_TEXT(CED101, SessionID)
    DECORATE_TEXT(CED101, PaymentID)
    DECORATE_TEXT(CED101, Purpose)
    DECORATE_ELEMENT(CED101, CDepartmentalInfo, DepartmentalInfo)
    DECORATE_ELEMENT(CED101, CEDRefID, InitialED)
};

// Declares no DECORATE_ELEMENT at all: every slot here is a text field, AcptSum and the date
// fields included.
class CED103Wrapper : public CEPDCompleteWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED103)
    DECORATE_TEXT(CED103, TransKind)
    DECORATE_TEXT(CED103, Priority)
    DECORATE_TEXT(CED103, PaytCondition)
    DECORATE_TEXT(CED103, AcptTerm)
    DECORATE_TEXT(CED103, DocDispatchDate)
    DECORATE_TEXT(CED103, ReceiptDateCollectBank)
    DECORATE_TEXT(CED103, ReceiptDate)
    DECORATE_TEXT(CED103, FileDate)
    DECORATE_TEXT(CED103, ChargeOffDate)
    DECORATE_TEXT(CED103, MaturityDate)
    DECORATE_TEXT(CED103, AcptSum)
    DECORATE_TEXT(CED103, SystemCode)
    DECORATE_TEXT(CED103, SessionID)
    DECORATE_TEXT(CED103, PaymentID)
    DECORATE_TEXT(CED103, Purpose)
};

// The same list as CED101 without InitialED, plus ReceiptDateCollectBank.
class CED104Wrapper : public CEPDCompleteWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED104)
    DECORATE_TEXT(CED104, TransKind)
    DECORATE_TEXT(CED104, Priority)
    DECORATE_TEXT(CED104, ReceiptDateCollectBank)
    DECORATE_TEXT(CED104, ReceiptDate)
    DECORATE_TEXT(CED104, FileDate)
    DECORATE_TEXT(CED104, ChargeOffDate)
    DECORATE_TEXT(CED104, SystemCode)
    DECORATE_TEXT(CED104, SessionID)
    DECORATE_TEXT(CED104, PaymentID)
    DECORATE_TEXT(CED104, Purpose)
    DECORATE_ELEMENT(CED104, CDepartmentalInfo, DepartmentalInfo)
};

// Nests three elements. PartialPayt has its own AccDoc, so a script reaches a CAccDocRefID two
// levels down.
class CED105Wrapper : public CEPDCompleteWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED105)
    DECORATE_TEXT(CED105, TransKind)
    DECORATE_TEXT(CED105, Priority)
    DECORATE_TEXT(CED105, TransContent)
    DECORATE_TEXT(CED105, SystemCode)
    DECORATE_TEXT(CED105, SessionID)
    DECORATE_TEXT(CED105, PaymentID)
    DECORATE_TEXT(CED105, Purpose)
    DECORATE_ELEMENT(CED105, CDepartmentalInfo, DepartmentalInfo)
    DECORATE_ELEMENT(CED105, CEDRefID, InitialED)
    DECORATE_ELEMENT(CED105, CPartialPayt, PartialPayt)
};

// Derives from CEDWrapper, not CEPDCompleteWrapper, and declares PaytKind and Sum itself. Payer
// and payee are the short CCustomerRUBrf form.
class CED110Wrapper : public CEDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED110)
    DECORATE_TEXT(CED110, PaytKind)
    DECORATE_TEXT(CED110, Sum)
    DECORATE_TEXT(CED110, TransKind)
    DECORATE_TEXT(CED110, Priority)
    DECORATE_TEXT(CED110, SystemCode)
    DECORATE_ELEMENT(CED110, CAccDocRefID, AccDoc)
    DECORATE_ELEMENT(CED110, CCustomerRUBrf, PayerBrf)
    DECORATE_ELEMENT(CED110, CCustomerRUBrf, PayeeBrf)
};

// Payer and payee are CCustomerMemoOrder elements, each with Acc, BIC and AccName. The initial
// document is a CInitialAccDoc, and the message reference is a separate CEDRefID.
class CED111Wrapper : public CEDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED111)
    DECORATE_TEXT(CED111, PaytKind)
    DECORATE_TEXT(CED111, Sum)
    DECORATE_TEXT(CED111, TransKind)
    DECORATE_TEXT(CED111, SystemCode)
    DECORATE_TEXT(CED111, SessionID)
    DECORATE_ELEMENT(CED111, CInitialAccDoc, InitialAccDoc)
    DECORATE_ELEMENT(CED111, CCustomerMemoOrder, MemoOrderPayer)
    DECORATE_ELEMENT(CED111, CCustomerMemoOrder, MemoOrderPayee)
    DECORATE_TEXT(CED111, RefDocInfo)
    DECORATE_ELEMENT(CED111, CEDRefID, InitialED)
};

// Payer and Payee are full CCustomerRU elements, each with its Bank. CED273Wrapper accepts copies
// of this message into its list.
class CED113Wrapper : public CEDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED113)
    DECORATE_TEXT(CED113, Sum)
    DECORATE_TEXT(CED113, TransKind)
    DECORATE_TEXT(CED113, Priority)
    DECORATE_TEXT(CED113, PaytCondition)
    DECORATE_TEXT(CED113, AcptTerm)
    DECORATE_TEXT(CED113, DocDispatchDate)
    DECORATE_TEXT(CED113, ReceiptDateCollectBank)
    DECORATE_TEXT(CED113, FileDate)
    DECORATE_TEXT(CED113, MaturityDate)
    DECORATE_TEXT(CED113, AcptSum)
    DECORATE_TEXT(CED113, SystemCode)
    DECORATE_TEXT(CED113, PaymentID)
    DECORATE_ELEMENT(CED113, CAccDocRefID, AccDoc)
    DECORATE_ELEMENT(CED113, CCustomerRU, Payer)
    DECORATE_ELEMENT(CED113, CCustomerRU, Payee)
    DECORATE_TEXT(CED113, Purpose)
};

// Like CED113 but with DepartmentalInfo and without the acceptance-term fields. CED273Wrapper also
// accepts copies of it.
class CED114Wrapper : public CEDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED114)
    DECORATE_TEXT(CED114, Sum)
    DECORATE_TEXT(CED114, TransKind)
    DECORATE_TEXT(CED114, Priority)
    DECORATE_TEXT(CED114, ReceiptDateCollectBank)
    DECORATE_TEXT(CED114, FileDate)
    DECORATE_TEXT(CED114, SystemCode)
    DECORATE_TEXT(CED114, PaymentID)
    DECORATE_ELEMENT(CED114, CAccDocRefID, AccDoc)
    DECORATE_ELEMENT(CED114, CCustomerRU, Payer)
    DECORATE_ELEMENT(CED114, CCustomerRU, Payee)
    DECORATE_TEXT(CED114, Purpose)
    DECORATE_ELEMENT(CED114, CDepartmentalInfo, DepartmentalInfo)
};

// Base of CED107Wrapper. Of its eight nested elements, CFinOrg serves four roles (OrderingBank,
// PrevInstrAgent, AcctWithInst, Beneficiary) and CFinOrgRU serves the two agents. The other two
// are the AccDoc and RelatedDoc references.
class CEPDFinOrgWrapper : public CEDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CEPDFinOrg)
    DECORATE_TEXT(CEPDFinOrg, EDReceiver)
    DECORATE_TEXT(CEPDFinOrg, PaytKind)
    DECORATE_TEXT(CEPDFinOrg, Sum)
    DECORATE_ELEMENT(CEPDFinOrg, CAccDocRefID, AccDoc)
    DECORATE_ELEMENT(CEPDFinOrg, CRelatedDocRefID, RelatedDoc)
    DECORATE_ELEMENT(CEPDFinOrg, CFinOrg, OrderingBank)
    DECORATE_ELEMENT(CEPDFinOrg, CFinOrg, PrevInstrAgent)
    DECORATE_ELEMENT(CEPDFinOrg, CFinOrgRU, InstructingAgent)
    DECORATE_ELEMENT(CEPDFinOrg, CFinOrgRU, InstructedAgent)
    DECORATE_ELEMENT(CEPDFinOrg, CFinOrg, AcctWithInst)
    DECORATE_ELEMENT(CEPDFinOrg, CFinOrg, Beneficiary)
};

// Adds the message's own fields to the CEPDFinOrgWrapper slots it inherits, so an ED107 has both
// sets.
class CED107Wrapper : public CEPDFinOrgWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED107)
    DECORATE_TEXT(CED107, TransKind)
    DECORATE_TEXT(CED107, Priority)
    DECORATE_TEXT(CED107, SystemCode)
    DECORATE_TEXT(CED107, SessionID)
    DECORATE_TEXT(CED107, PaymentID)
    DECORATE_TEXT(CED107, Sndr2RecvrInfo)
    DECORATE_ELEMENT(CED107, CEDRefID, InitialED)
};

// Has BankAccount and Name where CFinOrgRU has CorrespAcc; both have BIC and SWBIC.
class CFinOrgWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CFinOrg)
    DECORATE_TEXT(CFinOrg, BIC)
    DECORATE_TEXT(CFinOrg, SWBIC)
    DECORATE_TEXT(CFinOrg, BankAccount)
    DECORATE_TEXT(CFinOrg, Name)
};

// Used only for InstructingAgent and InstructedAgent of CEPDFinOrg.
class CFinOrgRUWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CFinOrgRU)
    DECORATE_TEXT(CFinOrgRU, BIC)
    DECORATE_TEXT(CFinOrgRU, SWBIC)
    DECORATE_TEXT(CFinOrgRU, CorrespAcc)
};

// RelatedDoc of CEPDFinOrg.
class CRelatedDocRefIDWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CRelatedDocRefID)
    DECORATE_TEXT(CRelatedDocRefID, RelatedDocNo)
    DECORATE_TEXT(CRelatedDocRefID, RelatedDocDate)
};

// Has every CED101Wrapper slot through inheritance. It declares its own lifetime slots for CED108
// and one append for the register.
class CED108Wrapper : public CED101Wrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED108)
    // A copy of the transaction goes to the end of the register.
    void append(CED108 *o, CCreditTransferTransactionInfo *transaction)
    {
        // The copy, not the script's object, is appended. One object can therefore be filled and
        // appended again for each transaction, and each copy carries the element name
        // CreditTransferTransactionInfo.
        o->appendTransaction(namedCopy(transaction, QStringLiteral("CreditTransferTransactionInfo")));
    }
};

// One register entry, reaching an ED108 only through CED108Wrapper's append. Payer and payee are
// CED108CustomerInfo, and CTTDepartmentalInfo is a CCTTDepartmentalInfo.
class CCreditTransferTransactionInfoWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CCreditTransferTransactionInfo)
    DECORATE_TEXT(CCreditTransferTransactionInfo, TransactionID)
    DECORATE_TEXT(CCreditTransferTransactionInfo, PayerDocNo)
    DECORATE_TEXT(CCreditTransferTransactionInfo, PayerDocDate)
    DECORATE_TEXT(CCreditTransferTransactionInfo, OperationID)
    DECORATE_TEXT(CCreditTransferTransactionInfo, TransactionDate)
    DECORATE_TEXT(CCreditTransferTransactionInfo, TransactionSum)
    DECORATE_TEXT(CCreditTransferTransactionInfo, PaymentID)
    DECORATE_ELEMENT(CCreditTransferTransactionInfo, CED108CustomerInfo, TransactionPayerInfo)
    DECORATE_ELEMENT(CCreditTransferTransactionInfo, CED108CustomerInfo, TransactionPayeeInfo)
    DECORATE_TEXT(CCreditTransferTransactionInfo, TransactionPurpose)
    DECORATE_TEXT(CCreditTransferTransactionInfo, RemittanceInfo)
    DECORATE_ELEMENT(CCreditTransferTransactionInfo, CCTTDepartmentalInfo, CTTDepartmentalInfo)
};

// Serves both TransactionPayerInfo and TransactionPayeeInfo.
class CED108CustomerInfoWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED108CustomerInfo)
    DECORATE_TEXT(CED108CustomerInfo, PersonalID)
    DECORATE_TEXT(CED108CustomerInfo, Acc)
    DECORATE_TEXT(CED108CustomerInfo, INN)
    DECORATE_TEXT(CED108CustomerInfo, PersonName)
    DECORATE_TEXT(CED108CustomerInfo, PersonAddress)
    DECORATE_TEXT(CED108CustomerInfo, TradeName)
};

// Eight text fields, F101R and F106R through F112R, with no nested elements.
class CCTTDepartmentalInfoWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CCTTDepartmentalInfo)
    DECORATE_TEXT(CCTTDepartmentalInfo, F101R)
    DECORATE_TEXT(CCTTDepartmentalInfo, F106R)
    DECORATE_TEXT(CCTTDepartmentalInfo, F107R)
    DECORATE_TEXT(CCTTDepartmentalInfo, F108R)
    DECORATE_TEXT(CCTTDepartmentalInfo, F109R)
    DECORATE_TEXT(CCTTDepartmentalInfo, F110R)
    DECORATE_TEXT(CCTTDepartmentalInfo, F111R)
    DECORATE_TEXT(CCTTDepartmentalInfo, F112R)
};
