#pragma once

#include "messages/service/service.h"

// Notice of the results of revoking a payment request or collection order
// presented for payment.
class CED276 : public CESID
{
public:
    CED276();
    SERVICE_MESSAGE_IO

    QString InfoCode;
    CEDRefID InitialED;
    CEDRefID EDRefID;
};
