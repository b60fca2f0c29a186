#pragma once

#include "messages/service/service.h"

// One cancelled limit.
class CCancelledLimitInfo : public CNode
{
public:
    CCancelledLimitInfo();
    NODE_ELEMENT_IO

    QString LimitTransKind;
    QString PURBIC;
    QString LimitSum;
};

// Notice that established limits of a participant were cancelled.
class CED375 : public CESID
{
public:
    CED375();
    SERVICE_MESSAGE_IO

    CEDRefID InitialED;
    CNodeList<CCancelledLimitInfo> CancelledLimitInfo{"CancelledLimitInfo"};
};
