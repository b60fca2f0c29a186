#pragma once

#include "messages/besp/besp.h"

// Inquiry about the liquidity of participants.
class CED331 : public CESID
{
public:
    CED331();
    BESP_MESSAGE_IO
    CNode *getChild(const QString &name) override;

    QString LiquidityInquiryCode;
    CNodeList<CBICInfo> PURBICInfo;
    CEDRefID EDRefID;
};
