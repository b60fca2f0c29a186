#pragma once

#include "messages/service/service.h"

// Notice that a collection order or payment request presented for payment
// was returned (annulled) or accepted in part.
class CED274 : public CESID
{
public:
    CED274();
    SERVICE_MESSAGE_IO

    QString InfoCode;
    QString SumPT;
    QString AcptSum;
    QString AcptDate;
    QString Annotation;
    CEDRefID InitialED;
    CEDRefID EDRefID;
};
