#pragma once

#include "messages/besp/besp.h"

// Order managing a payee's details.
class CED318 : public CESID
{
public:
    CED318();
    BESP_MESSAGE_IO
    CNode *getChild(const QString &name) override;

    QString PayerBIC;
    CShortPayeeInfo ShortPayeeInfo;
    CEDRefID InitialED;
};

// The payee of the order and of its confirmation; the modes of its two sums
// stand on template lines modeLine and modeLine + 3.
void fillShortPayee(CSimpleRep &report, const CShortPayeeInfo &payee, int modeLine);
