/*
 * Declares a group notice item, CEDInfo, with its sum, file date and message identity. Also
 * declares the notice CED207, which holds a list of those items.
 */
#pragma once

#include "messages/service/service.h"

// One payment of a group notice ("EDInfo").
class CEDInfo : public CNode
{
public:
    CEDInfo();
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;

    QString Sum;
    QString FileDate;
    CEDRefID EDRefID;
};

// Group-of-payments notice.
class CED207 : public CESIDWithPartInfo
{
public:
    CED207();
    SERVICE_MESSAGE_IO

    QString StatusCode;
    QString QuantityED;
    QString Sum;
    QString EDDayNo;
    QString MessageNo;
    CNodeList<CEDInfo> EDInfo;
};
