#pragma once

#include "messages/payment/payment.h"

// Number and date of a related document ("RelatedDoc").
class CRelatedDocRefID : public CNode
{
public:
    CRelatedDocRefID();
    NODE_ELEMENT_IO
    QString RelatedDocNo;
    QString RelatedDocDate;
};

// A financial institution with its account and name; named by its owner.
// Left out when empty.
class CFinOrg : public CNode
{
public:
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;
    QString BIC;
    QString SWBIC;
    QString BankAccount;
    QString Name;
};

// A Russian institution given by BIC and correspondent account; named by its owner.
class CFinOrgRU : public CNode
{
public:
    NODE_ELEMENT_IO
    QString BIC;
    QString SWBIC;
    QString CorrespAcc;
};

// Payment data and institutions of a payment between financial organisations.
class CEPDFinOrg : public CED
{
public:
    CEPDFinOrg();
    // writeXml writes EDReceiver, PaytKind, Sum and the child elements into
    // the element its caller has started.
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;
    QString &field(int id) override;

    QString EDReceiver;
    QString PaytKind;
    QString Sum;
    CAccDocRefID AccDoc;
    CRelatedDocRefID RelatedDoc;
    CFinOrg OrderingBank;
    CFinOrg PrevInstrAgent;
    CFinOrgRU InstructingAgent;
    CFinOrgRU InstructedAgent;
    CFinOrg AcctWithInst;
    CFinOrg Beneficiary;
};

// Bank order.
class CED107 : public CEPDFinOrg
{
public:
    CED107();
    PAYMENT_MESSAGE_IO
    QString printForm() override;
    int docType() override { return 4; }

    QString TransKind;
    QString Priority;
    QString SystemCode;
    QString SessionID;
    QString PaymentID;
    QString Sndr2RecvrInfo;
    CEDRefID InitialED;
};

// One row of the bank order's print form: the item number of the paper
// form, its caption, the field id of its value and how the value is shown.
struct CPrintLine
{
    enum Format { Text = 0, Date = 1, Amount = 2 };

    CPrintLine(const QString &number, const QString &caption, int column, int format)
        : number(number), caption(caption), column(column), format(format)
    {
    }

    QString number;
    QString caption;
    int column;
    int format;
};
