#pragma once

#include "messages/service/service.h"

// Statement request.
class CED210 : public CESID
{
public:
    CED210();
    SERVICE_MESSAGE_IO

    QString AbstractRequest;
    QString AbstractDate;
    QString BeginTime;
    QString EndTime;
    QString Acc;
    QString SessionID;
};
