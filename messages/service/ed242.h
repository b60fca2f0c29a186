#pragma once

#include "messages/service/directmessage.h"

// Request to receive a message again.
class CED242 : public CED
{
public:
    CED242();
    void readAttributes(const QString &name, const CXmlAttributes &attributes) override;
    CNode *getChild(const QString &name) override;
    DIRECT_MESSAGE_IO

    QString RepeatReceptInqCode;
    QString EDTypeNo;
    // An attribute of its own: identity stamping leaves it alone.
    QString SystemCode;
    QString SessionID;
    QString ARMNo;
    CEDRefID EDRefID;
};
