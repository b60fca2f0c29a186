#pragma once

#include "messages/service/directmessage.h"

// Request for information on transferred or received messages.
class CED240 : public CED
{
public:
    CED240();
    void readAttributes(const QString &name, const CXmlAttributes &attributes) override;
    DIRECT_MESSAGE_IO

    QString ExchangeTypeCode;
    QString EDTypeNo;
    QString SessionID;
    QString InquiryDate;
    QString ARMNo;
};
