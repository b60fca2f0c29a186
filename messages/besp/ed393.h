#pragma once

#include "messages/besp/besp.h"

// Order changing the participant's main channel of interaction.
class CED393 : public CESID
{
public:
    CED393();
    BESP_MESSAGE_IO

    QString ChannelMode;
};
