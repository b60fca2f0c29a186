#pragma once

#include "messages/service/service.h"

// Mask of the counter payments asked for ("EDQueryMask"); named by its owner.
class CEDQueryMask : public CNode
{
public:
    NODE_ELEMENT_IO

    QString PayerBIC;
    QString PayerPersonalAcc;
    QString Sum;
    QString PayeePersonalAcc;
};

// Inquiry about a group of payment messages.
class CED203 : public CESID
{
public:
    CED203();
    SERVICE_MESSAGE_IO

    QString Acc;
    QString StatusCode;
    QString GroupInquiryCode;
    CEDQueryMask EDQueryMask;
};
