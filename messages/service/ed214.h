#pragma once

#include "messages/service/service.h"

// Acceptance notice: the answer to an acceptance request.
class CED214 : public CESID
{
public:
    CED214();
    SERVICE_MESSAGE_IO

    QString AcptCode;
    QString SumPT;
    QString AcptSum;
    QString Violation;
    CEDRefID InitialED;
};
