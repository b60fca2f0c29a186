/*
 * Declares ED380, a limit inquiry held entirely in three attributes.
 */
#pragma once

#include "messages/besp/besp.h"

// Inquiry about limits.
class CED380 : public CESID
{
public:
    CED380();
    BESP_MESSAGE_IO

    QString LimitTransKind;
    QString LimitDirection;
    QString PURBIC;
};
