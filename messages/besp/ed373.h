#pragma once

#include "messages/service/service.h"

// Inquiry about the participants of the settlement system.
class CED373 : public CESID
{
public:
    CED373();
    SERVICE_MESSAGE_IO

    QString DictionRequest;
    QString TUCode;
    QString Participation;
    QString MemberType;
    QString OURBIC;
    QString BIC;
    QString RegistrationMode;
    QString StoppageMode;
};
