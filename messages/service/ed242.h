#pragma once

#include "messages/service/service.h"

// Request to receive a message again.
class CED242 : public CED
{
public:
    CED242();
    SERVICE_MESSAGE_IO
    int docType() override { return 5; }

    QString RepeatReceptInqCode;
    QString EDTypeNo;
    // An attribute of its own: identity stamping leaves it alone.
    QString SystemCode;
    QString SessionID;
    QString ARMNo;
    CEDRefID EDRefID;
};
