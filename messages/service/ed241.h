#pragma once

#include "messages/service/service.h"

// One transferred or received message: its identity, type, transport file,
// processing time and the initial message it refers to.
class CEDRequisiteList : public CEDRefID
{
public:
    CEDRequisiteList();
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;

    QString EDTypeNo;
    QString TransportFileName;
    QString EDProcessingTime;
    CEDRefID EDRefID;
};

// Information on transferred and received messages. The list is not
// reached through the item interface.
class CED241 : public CESIDWithPartInfo
{
public:
    CED241();
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    QString printForm() override;
    bool copyTo(CNode *dest) override;

    CNodeList<CEDRequisiteList> EDRequisiteList{"EDRequisiteList"};
};
