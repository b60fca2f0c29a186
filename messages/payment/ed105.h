#pragma once

#include "model/ced.h"

// The document paid in part by a payment warrant.
class CPartialPayt : public CNode
{
public:
    CPartialPayt();
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;

    QString PaytNo;
    QString TransKind;
    QString SumResidualPayt;
    CAccDocRefID AccDoc;
};

// Payment warrant.
class CED105 : public CEPDComplete
{
public:
    CED105();
    void readAttributes(const QString &name, const QXmlAttributes &attributes) override;
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    bool copyTo(CNode *dest) override;
    void clearSystemCode() override { SystemCode = QString(); }
    void setSystemCode(const QString &code) override { SystemCode = code; }
    QString &field(int id) override;

    QString TransKind;
    QString Priority;
    QString TransContent;
    QString SystemCode;
    QString SessionID;
    QString PaymentID;
    QString Purpose;
    CDepartmentalInfo DepartmentalInfo;
    CEDRefID InitialED;
    CPartialPayt PartialPayt;
};
