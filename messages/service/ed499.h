#pragma once

#include "messages/service/service.h"

// Probe request with a receiver; it carries nothing but its header.
class CED499 : public CESID
{
public:
    CED499();
    SERVICE_MESSAGE_IO
    int docType() override { return 5; }
};
