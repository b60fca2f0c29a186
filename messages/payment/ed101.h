#pragma once

#include "messages/payment/payment.h"

// Payment order.
class CED101 : public CEPDComplete
{
public:
    CED101();
    PAYMENT_MESSAGE_IO
    QString printForm() override;

    QString TransKind;
    QString Priority;
    QString ReceiptDate;
    QString FileDate;
    QString ChargeOffDate;
    QString SystemCode;
    QString SessionID;
    QString PaymentID;
    QString Purpose;
    CDepartmentalInfo DepartmentalInfo;
    CEDRefID InitialED;

protected:
    // Everything between the start and the end of the element.
    void writeContent(QXmlStreamWriter *writer, const QString &ns);
    // The order part of the form, the same on the register's form.
    void fillOrderForm(CSimpleRep &report) const;
};
