#pragma once

#include "messages/service/service.h"

// Probe request without a receiver; it carries nothing but its header.
class CED999 : public CED
{
public:
    CED999();
    SERVICE_MESSAGE_IO
    int docType() override { return 5; }
};
