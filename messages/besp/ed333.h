#pragma once

#include "messages/besp/besp.h"

// Notice that a step of the BESP schedule was carried out.
class CED333 : public CESID
{
public:
    CED333();
    BESP_MESSAGE_IO

    QString ProcessCode;
    QString ProcessDescription;
};
