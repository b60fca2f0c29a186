#pragma once

#include "messages/besp/ed301.h"

// Confirmation that a liquidity management order was carried out.
class CED306 : public CESID
{
public:
    CED306();
    BESP_MESSAGE_IO
    CNode *getChild(const QString &name) override;

    QString BIC;
    QString Sum;
    QString LiquidityTransKind;
    CEDRefID InitialED;
};
