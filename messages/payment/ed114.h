/*
 * Declares ED114 with the members its tables name and the payment overrides of PAYMENT_MESSAGE_IO.
 * Unlike ED113, it has a DepartmentalInfo child for tax details. Its document type is 4.
 */
#pragma once

#include "messages/payment/payment.h"

// Collection order without receiver, payment kind and processing dates.
class CED114 : public CED
{
public:
    CED114();
    PAYMENT_MESSAGE_IO
    QString printForm() override;
    int docType() override { return 4; }

    QString Sum;
    QString TransKind;
    QString Priority;
    QString ReceiptDateCollectBank;
    QString FileDate;
    QString SystemCode;
    QString PaymentID;
    CAccDocRefID AccDoc;
    CCustomerRU Payer;
    CCustomerRU Payee;
    QString Purpose;
    CDepartmentalInfo DepartmentalInfo;
};
