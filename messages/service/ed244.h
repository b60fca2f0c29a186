#pragma once

#include "messages/service/service.h"
#include "messages/service/fieldinfo.h"

// The details of an answer: the payment concerned, names, purpose,
// address, the answer text, the fields and the register records.
class CEDDefineAnswerInfo : public CDefineInfo
{
public:
    CEDDefineAnswerInfo();
    DETAIL_ELEMENT_IO

    QString AccDocDate;
    QString AccDocNo;
    QString PayerAcc;
    QString PayeeAcc;
    QString PayerINN;
    QString PayeeINN;
    QString Sum;
    QString EnterDate;
    QString PayeeCorrAcc;
    QString PayeeBIC;
    QString PayerLongName;
    QString PayeeLongName;
    QString Purpose;
    QString Address;
    QString EDDefineAnswerText;
};

// The answer to a participant's request about one of its payments.
class CED244 : public CESID
{
public:
    CED244();
    SERVICE_MESSAGE_IO

    QString EDDefineRequestCode;
    QString EDDefineAnswerCode;
    CEDRefID OriginalEPD;
    CEDDefineAnswerInfo EDDefineAnswerInfo;
    CEDRefID InitialED;
};
