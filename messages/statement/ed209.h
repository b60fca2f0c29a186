#pragma once

#include "messages/service/service.h"

// Notice of an account's exchange or operating mode.
class CED209 : public CESID
{
public:
    CED209();
    SERVICE_MESSAGE_IO

    QString OperatingModeCode;
    QString BeginDate;
    QString EndDate;
    QString BIC;
    QString UIS;
    QString Acc;
    QString StoppageReason;
    QString Annotation;
    CEDRefID InitialED;
};
