/*
 * Declares the ED210 statement request, whose attributes are held as plain strings.
 */
#pragma once

#include "messages/statement/statement.h"

// Statement request.
class CED210 : public CESID
{
public:
    CED210();
    STATEMENT_MESSAGE_IO

    QString AbstractRequest;
    QString AbstractDate;
    QString BeginTime;
    QString EndTime;
    QString Acc;
    QString SessionID;
};
