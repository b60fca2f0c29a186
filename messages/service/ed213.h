#pragma once

#include "messages/payment/ed103.h"
#include "messages/service/service.h"

// Acceptance request: carries the payment request whose acceptance is asked for.
class CED213 : public CESID
{
public:
    CED213();
    SERVICE_MESSAGE_IO

    CED103 ED103;
};
