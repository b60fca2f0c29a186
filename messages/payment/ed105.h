/*
 * Declares the ED105 payment warrant and its PartialPayt child; the CED105 members hold its
 * attributes, the Purpose text and the DepartmentalInfo, InitialED and PartialPayt elements.
 */
#pragma once

#include "messages/payment/payment.h"

// The document paid in part by a payment warrant.
class CPartialPayt : public CNode
{
public:
    CPartialPayt();
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;

    QString PaytNo;
    QString TransKind;
    QString SumResidualPayt;
    // Number and date of the paid document.
    CAccDocRefID AccDoc;
};

// Payment warrant.
class CED105 : public CEPDComplete
{
public:
    CED105();
    PAYMENT_MESSAGE_IO
    QString printForm() override;

    QString TransKind;
    QString Priority;
    QString TransContent;
    QString SystemCode;
    QString SessionID;
    QString PaymentID;
    QString Purpose;
    CDepartmentalInfo DepartmentalInfo;
    CEDRefID InitialED;
    CPartialPayt PartialPayt;
};
