#pragma once

#include "messages/service/service.h"

// Inquiry about the liquidity of participants.
class CED331 : public CESID
{
public:
    CED331();
    SERVICE_MESSAGE_IO

    QString LiquidityInquiryCode;
    CNodeList<CBICInfo> PURBICInfo{"PURBICInfo"};
    CEDRefID EDRefID;
};
