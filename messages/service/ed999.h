#pragma once

#include "messages/service/directmessage.h"

// Probe request without a receiver; it carries nothing but its header.
class CED999 : public CED
{
public:
    CED999();
    DIRECT_MESSAGE_IO
};
