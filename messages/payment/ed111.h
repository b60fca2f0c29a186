#pragma once

#include "messages/payment/payment.h"

// Number and date of the initial settlement document.
class CInitialAccDoc : public CAccDocRefID
{
public:
    CInitialAccDoc();
};

// Debit or credit side of a memorial order; named by its owner.
class CCustomerMemoOrder : public CNode
{
public:
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;
    QString Acc;
    QString BIC;
    QString AccName;
};

// Memorial order.
class CED111 : public CED
{
public:
    CED111();
    PAYMENT_MESSAGE_IO
    QString printForm() override;
    int docType() override { return 4; }

    QString PaytKind;
    QString Sum;
    QString TransKind;
    QString SystemCode;
    QString SessionID;
    CInitialAccDoc InitialAccDoc;
    CCustomerMemoOrder MemoOrderPayer;
    CCustomerMemoOrder MemoOrderPayee;
    QString RefDocInfo;
    CEDRefID InitialED;
};
