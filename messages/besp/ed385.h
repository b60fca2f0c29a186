#pragma once

#include "messages/besp/besp.h"

// Confirmation that orders on the payment queue were processed.
class CED385 : public CESID
{
public:
    CED385();
    BESP_MESSAGE_IO
    CNode *getChild(const QString &name) override;

    QString OperationTime;
    CEDRefID InitialED;
    CEDRefID EDRefID;
};
