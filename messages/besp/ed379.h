#pragma once

#include "messages/besp/ed378.h"

// Confirmation of an order setting or changing limits.
class CED379 : public CESIDWithPartInfo
{
public:
    CED379();
    SERVICE_MESSAGE_IO

    QString LimitTransKind;
    QString PURBIC;
    CNodeList<CLimitInfo> LimitInfo{"LimitInfo"};
};
