#pragma once

#include "messages/service/service.h"

// Request to revoke a payment request or collection order presented for payment.
class CED275 : public CESID
{
public:
    CED275();
    SERVICE_MESSAGE_IO

    QString TransKind;
    QString Sum;
    QString PayerPersonalAcc;
    QString PayerBIC;
    QString PayerCorrespAcc;
    QString PayeePersonalAcc;
    QString PayeeBIC;
    QString PayeeCorrespAcc;
    CEDRefID EDRefID;
};
