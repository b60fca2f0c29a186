/*
 * Declares ED201: a control code and time, texts, and the reference EDRefID.
 */
#pragma once

#include "messages/service/service.h"

// Control result notice.
class CED201 : public CESID
{
public:
    CED201();
    SERVICE_MESSAGE_IO

    QString CtrlCode;
    QString CtrlTime;
    QString Annotation;
    QString ErrorDiagnostic;
    QString MsgID;
    CEDRefID EDRefID;
};
