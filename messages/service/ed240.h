#pragma once

#include "messages/service/service.h"

// Request for information on transferred or received messages.
class CED240 : public CED
{
public:
    CED240();
    SERVICE_MESSAGE_IO
    int docType() override { return 5; }

    QString ExchangeTypeCode;
    QString EDTypeNo;
    QString SessionID;
    QString InquiryDate;
    QString ARMNo;
};
