/*
 * Declares the message state information: result code, control code, annotation and referenced
 * message.
 */
#pragma once

#include "messages/service/service.h"

// Message state information.
class CED208 : public CESID
{
public:
    CED208();
    SERVICE_MESSAGE_IO

    QString ResultCode;
    QString CtrlCode;
    QString Annotation;
    CEDRefID EDRefID;
};
