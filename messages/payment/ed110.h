#pragma once

#include "messages/payment/payment.h"

// Payer or payee of a short-format document; named by its owner.
class CCustomerRUBrf : public CNode
{
public:
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;
    QString INN;
    QString PersonalAcc;
    CBankRU Bank;
};

// Short-format payment document.
class CED110 : public CED
{
public:
    CED110();
    PAYMENT_MESSAGE_IO
    QString printForm() override;
    int docType() override { return 4; }

    QString PaytKind;
    QString Sum;
    QString TransKind;
    QString Priority;
    QString SystemCode;
    CAccDocRefID AccDoc;
    CCustomerRUBrf PayerBrf;
    CCustomerRUBrf PayeeBrf;
};
