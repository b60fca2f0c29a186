#pragma once

#include "messages/besp/besp.h"

// Order changing the priority of a queued payment.
class CED382 : public CESID
{
public:
    CED382();
    BESP_MESSAGE_IO
    CNode *getChild(const QString &name) override;

    QString PaymentPriority;
    CEDRefID EDRefID;
};
