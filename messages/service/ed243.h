#pragma once

#include "messages/service/service.h"
#include "messages/service/fieldinfo.h"

// The details of a participant's request: the payment concerned, the
// request text, the fields to clarify and the register records.
class CEDDefineRequestInfo : public CDefineInfo
{
public:
    CEDDefineRequestInfo();
    DETAIL_ELEMENT_IO

    QString AccDocDate;
    QString AccDocNo;
    QString PayerAcc;
    QString PayeeAcc;
    QString Sum;
    QString PayerName;
    QString PayeeName;
    QString EDDefineRequestText;
};

// A participant's request for information about one of its payments.
class CED243 : public CESID
{
public:
    CED243();
    SERVICE_MESSAGE_IO

    QString EDDefineRequestCode;
    CEDRefID OriginalEPD;
    CEDDefineRequestInfo EDDefineRequestInfo;
};
