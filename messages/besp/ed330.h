#pragma once

#include "messages/besp/besp.h"

// Correction of the operating schedule of a settlement system.
class CED330 : public CESID
{
public:
    CED330();
    BESP_MESSAGE_IO
    CNode *getChild(const QString &name) override;

    QString SystemRs;
    CPartInfo PartInfo;
    QString CorrectionDescription;
};
