#pragma once

#include "messages/service/service.h"

// Order changing the priority of a queued payment.
class CED382 : public CESID
{
public:
    CED382();
    SERVICE_MESSAGE_IO

    QString PaymentPriority;
    CEDRefID EDRefID;
};
