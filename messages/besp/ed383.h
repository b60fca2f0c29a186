#pragma once

#include "messages/service/service.h"

// Order changing the position of a queued payment.
class CED383 : public CESID
{
public:
    CED383();
    SERVICE_MESSAGE_IO

    CEDRefID EDRefID;
};
