#pragma once

#include "messages/payment/payment.h"

// Collection order.
class CED104 : public CEPDComplete
{
public:
    CED104();
    PAYMENT_MESSAGE_IO
    QString printForm() override;

    QString TransKind;
    QString Priority;
    QString ReceiptDateCollectBank;
    QString ReceiptDate;
    QString FileDate;
    QString ChargeOffDate;
    QString SystemCode;
    QString SessionID;
    QString PaymentID;
    QString Purpose;
    CDepartmentalInfo DepartmentalInfo;
};

// The collection order form of ED104 and ED114; ED114 has no payment kind,
// receipt date and charge-off date and passes them empty.
template <class Order>
QString collectionOrderForm(const Order &order, const QString &paytKind,
                            const QString &receiptDate, const QString &chargeOffDate);
