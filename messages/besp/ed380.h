#pragma once

#include "messages/service/service.h"

// Inquiry about limits.
class CED380 : public CESID
{
public:
    CED380();
    SERVICE_MESSAGE_IO

    QString LimitTransKind;
    QString LimitDirection;
    QString PURBIC;
};
