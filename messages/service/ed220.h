#pragma once

#include "messages/service/service.h"

// Reply document flow request.
class CED220 : public CESID
{
public:
    CED220();
    SERVICE_MESSAGE_IO

    QString InquiryPeriodCode;
    QString EDTypeCode;
};
