#pragma once

#include "messages/besp/ed378.h"

// Confirmation of an order setting or changing limits.
class CED379 : public CESIDWithPartInfo
{
public:
    CED379();
    BESP_MESSAGE_IO
    CNode *getChild(const QString &name) override;

    QString LimitTransKind;
    QString PURBIC;
    CNodeList<CLimitInfo> LimitInfo;
};
