#pragma once

#include "model/ced.h"

// Number and date of a related document ("RelatedDoc").
class CRelatedDocRefID : public CNode
{
public:
    CRelatedDocRefID();
    NODE_ELEMENT_IO
    QString RelatedDocNo;
    QString RelatedDocDate;
};

// A financial institution with its account and name; named by its owner.
// Left out when empty.
class CFinOrg : public CNode
{
public:
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;
    QString BIC;
    QString SWBIC;
    QString BankAccount;
    QString Name;
};

// A Russian institution given by BIC and correspondent account; named by its owner.
class CFinOrgRU : public CNode
{
public:
    NODE_ELEMENT_IO
    QString BIC;
    QString SWBIC;
    QString CorrespAcc;
};

// Payment data and institutions of a payment between financial organisations.
class CEPDFinOrg : public CED
{
public:
    CEPDFinOrg();
    void readAttributes(const QString &name, const QXmlAttributes &attributes) override;
    CNode *getChild(const QString &name) override;
    // Writes EDReceiver, PaytKind, Sum and the child elements into the open element.
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    QString &field(int id) override;

    QString EDReceiver;
    QString PaytKind;
    QString Sum;
    CAccDocRefID AccDoc;
    CRelatedDocRefID RelatedDoc;
    CFinOrg OrderingBank;
    CFinOrg PrevInstrAgent;
    CFinOrgRU InstructingAgent;
    CFinOrgRU InstructedAgent;
    CFinOrg AcctWithInst;
    CFinOrg Beneficiary;
};

// Bank order (ED107).
class CED107 : public CEPDFinOrg
{
public:
    CED107();
    void readAttributes(const QString &name, const QXmlAttributes &attributes) override;
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    bool copyTo(CNode *dest) override;
    int docType() override { return 4; }
    void clearSystemCode() override { SystemCode = QString(); }
    void setSystemCode(const QString &code) override { SystemCode = code; }
    QString &field(int id) override;

    QString TransKind;
    QString Priority;
    QString SystemCode;
    QString SessionID;
    QString PaymentID;
    QString Sndr2RecvrInfo;
    CEDRefID InitialED;
};
