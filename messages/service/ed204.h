#pragma once

#include "messages/service/service.h"

// Request to revoke a payment message or packet.
class CED204 : public CESID
{
public:
    CED204();
    SERVICE_MESSAGE_IO

    QString Code;
    CEDRefID EDRefID;
};
