#pragma once

#include "messages/payment/payment.h"

// Payment request.
class CED103 : public CEPDComplete
{
public:
    CED103();
    PAYMENT_MESSAGE_IO
    QString printForm() override;

    QString TransKind;
    QString Priority;
    QString PaytCondition;
    QString AcptTerm;
    QString DocDispatchDate;
    QString ReceiptDateCollectBank;
    QString ReceiptDate;
    QString FileDate;
    QString ChargeOffDate;
    QString MaturityDate;
    QString AcptSum;
    QString SystemCode;
    QString SessionID;
    QString PaymentID;
    QString Purpose;
};

// The payment request form of ED103 and ED113; ED113 has no payment kind,
// receipt date and charge-off date and passes them empty.
template <class Request>
QString paymentRequestForm(const Request &request, const QString &paytKind,
                           const QString &receiptDate, const QString &chargeOffDate);
