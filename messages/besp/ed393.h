#pragma once

#include "messages/service/service.h"

// Order changing the participant's main channel of interaction.
class CED393 : public CESID
{
public:
    CED393();
    SERVICE_MESSAGE_IO

    QString ChannelMode;
};
