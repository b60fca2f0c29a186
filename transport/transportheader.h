/*
 * Declares the message, acknowledgement, sequence and document property nodes. Each keeps its text
 * children as QString members, which the tables in the implementation bind for reading and
 * writing.
 */
#pragma once

// The transport property elements of an envelope's header: each declares
// its own namespace and holds its fields as text children.

#include "model/ced.h"

#include <QStringList>

class CMessageInfo : public CNode
{
public:
    CMessageInfo();
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;

    // One entry per To element, in document order, written before all other MessageInfo texts.
    QStringList To;
    QString From;
    QString AppMessageID;
    QString MessageID;
    QString CorrelationMessageID;
    QString MessageType;
    QString Priority;
    QString LegacyTransportFileName;
    QString CreateTime;
    QString SendTime;
    QString ReceiveTime;
    QString AcceptTime;
    QString AckRequest;
    QString ReceivedOnExternalMedium;
};

class CAcknowledgementInfo : public CNode
{
public:
    CAcknowledgementInfo();
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;

    QString AcknowledgementType;
    QString ResultCode;
    QString ResultText;
};

class CSequenceInfo : public CNode
{
public:
    CSequenceInfo();
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;

    QString SequenceNumber;
    QString SequenceDate;
    QString SequenceUIC;
};

class CDocInfo : public CNode
{
public:
    CDocInfo();
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;

    QString DocFormat;
    QString DocType;
    // Written between DocType and DocID; its EDNo, EDDate or EDAuthor alone is enough to have
    // DocInfo written.
    CEDRefID EDRefID;
    QString DocID;
};
