#pragma once

#include "messages/besp/besp.h"

// One cancelled limit.
class CCancelledLimitInfo : public CNode
{
public:
    CCancelledLimitInfo();
    NODE_ELEMENT_IO

    QString LimitTransKind;
    QString PURBIC;
    QString LimitSum;
};

// Notice that established limits of a participant were cancelled.
class CED375 : public CESID
{
public:
    CED375();
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    CNode *getChild(const QString &name) override;
    QString printForm() override;
    bool copyTo(CNode *dest) override { return copyNode(*this, dest); }

    CEDRefID InitialED;
    CNodeList<CCancelledLimitInfo> CancelledLimitInfo;
};
