/*
 * Declares the payment state notice: state code, balance, control fields, annotation and
 * diagnostic texts, and the initial and referenced message identities.
 */
#pragma once

#include "messages/service/service.h"

// Payment state notice.
class CED205 : public CESID
{
public:
    CED205();
    SERVICE_MESSAGE_IO

    QString StatusStateCode;
    QString Balance;
    QString CtrlCode;
    QString CtrlTime;
    QString SessionID;
    QString Annotation;
    QString ErrorDiagnostic;
    CEDRefID InitialED;
    CEDRefID EDRefID;
};
