/*
 * Declares ED113: the members its attribute, text and field tables name, the nested AccDoc, Payer
 * and Payee, and the payment overrides from PAYMENT_MESSAGE_IO; its document type is 4.
 */
#pragma once

#include "messages/payment/payment.h"

// Payment request without receiver, payment kind and processing dates.
class CED113 : public CED
{
public:
    CED113();
    PAYMENT_MESSAGE_IO
    QString printForm() override;
    int docType() override { return 4; }

    QString Sum;
    QString TransKind;
    QString Priority;
    QString PaytCondition;
    QString AcptTerm;
    QString DocDispatchDate;
    QString ReceiptDateCollectBank;
    QString FileDate;
    QString MaturityDate;
    QString AcptSum;
    QString SystemCode;
    QString PaymentID;
    CAccDocRefID AccDoc;
    CCustomerRU Payer;
    CCustomerRU Payee;
    QString Purpose;
};
