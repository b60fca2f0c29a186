#pragma once

#include "model/ced.h"

// Payer or payee of a short-format document; named by its owner.
class CCustomerRUBrf : public CNode
{
public:
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;
    QString INN;
    QString PersonalAcc;
    CBankRU Bank;
};

// Short-format payment document (ED110).
class CED110 : public CED
{
public:
    CED110();
    void readAttributes(const QString &name, const QXmlAttributes &attributes) override;
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    bool copyTo(CNode *dest) override;
    int docType() override { return 4; }
    void clearSystemCode() override { SystemCode = QString(); }
    void setSystemCode(const QString &code) override { SystemCode = code; }
    QString &field(int id) override;

    QString PaytKind;
    QString Sum;
    QString TransKind;
    QString Priority;
    QString SystemCode;
    CAccDocRefID AccDoc;
    CCustomerRUBrf PayerBrf;
    CCustomerRUBrf PayeeBrf;
};
