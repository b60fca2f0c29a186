/*
 * Declares the output form request with its report ID, date and making status.
 */
#pragma once

#include "messages/service/service.h"

// Output form request.
class CED218 : public CESID
{
public:
    CED218();
    SERVICE_MESSAGE_IO

    QString ReportID;
    QString ReportDate;
    QString MakingStatusCode;
};
