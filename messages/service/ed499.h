#pragma once

#include "messages/service/directmessage.h"

// Probe request with a receiver; it carries nothing but its header.
class CED499 : public CESID
{
public:
    CED499();
    DIRECT_MESSAGE_IO
};
