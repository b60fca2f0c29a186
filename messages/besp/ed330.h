#pragma once

#include "messages/service/service.h"

// Correction of the operating schedule of a settlement system.
class CED330 : public CESID
{
public:
    CED330();
    SERVICE_MESSAGE_IO

    QString SystemRs;
    CPartInfo PartInfo;
    QString CorrectionDescription;
};
