#pragma once

#include "messages/service/edcopy.h"
#include "messages/service/service.h"

// Status of a group of payments with a copy of each payment.
class CED215 : public CESIDWithPartInfo
{
public:
    CED215();
    SERVICE_MESSAGE_IO

    QString StatusCode;
    QString QuantityED;
    QString Sum;
    CNodeList<CEDCopy> EDCopy{"EDCopy"};
};
