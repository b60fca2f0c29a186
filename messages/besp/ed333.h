#pragma once

#include "messages/service/service.h"

// Notice that a step of the BESP schedule was carried out.
class CED333 : public CESID
{
public:
    CED333();
    SERVICE_MESSAGE_IO

    QString ProcessCode;
    QString ProcessDescription;
};
