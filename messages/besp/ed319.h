#pragma once

#include "messages/besp/ed318.h"

// Confirmation that an order managing a payee's details was carried out.
class CED319 : public CESID
{
public:
    CED319();
    BESP_MESSAGE_IO
    CNode *getChild(const QString &name) override;

    QString ExecTime;
    QString PayerBIC;
    CEDRefID EDRefID;
    CShortPayeeInfo ShortPayeeInfo;
    CEDRefID InitialED;
};
