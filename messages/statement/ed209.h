#pragma once

#include "messages/statement/statement.h"

// Notice of an account's exchange or operating mode.
class CED209 : public CESID
{
public:
    CED209();
    STATEMENT_MESSAGE_IO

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
