#pragma once

#include "model/ced.h"

// Number and date of the initial settlement document.
class CInitialAccDoc : public CAccDocRefID
{
public:
    CInitialAccDoc();
};

// Debit or credit side of a memorial order; named by its owner.
class CCustomerMemoOrder : public CNode
{
public:
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;
    QString Acc;
    QString BIC;
    QString AccName;
};

// Memorial order (ED111).
class CED111 : public CED
{
public:
    CED111();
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
    QString SystemCode;
    QString SessionID;
    CInitialAccDoc InitialAccDoc;
    CCustomerMemoOrder MemoOrderPayer;
    CCustomerMemoOrder MemoOrderPayee;
    QString RefDocInfo;
    CEDRefID InitialED;
};
