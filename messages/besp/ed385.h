#pragma once

#include "messages/service/service.h"

// Confirmation that orders on the payment queue were processed.
class CED385 : public CESID
{
public:
    CED385();
    SERVICE_MESSAGE_IO

    QString OperationTime;
    CEDRefID InitialED;
    CEDRefID EDRefID;
};
