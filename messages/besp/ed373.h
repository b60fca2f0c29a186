#pragma once

#include "messages/besp/besp.h"

// Inquiry about the participants of the settlement system.
class CED373 : public CESID
{
public:
    CED373();
    BESP_MESSAGE_IO

    QString DictionRequest;
    QString TUCode;
    QString Participation;
    QString MemberType;
    QString OURBIC;
    QString BIC;
    QString RegistrationMode;
    QString StoppageMode;
};
