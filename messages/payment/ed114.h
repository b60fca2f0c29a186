#pragma once

#include "model/ced.h"

// Collection order without receiver, payment kind and processing dates (ED114).
class CED114 : public CED
{
public:
    CED114();
    void readAttributes(const QString &name, const QXmlAttributes &attributes) override;
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    bool copyTo(CNode *dest) override;
    int docType() override { return 4; }
    void clearSystemCode() override { SystemCode = QString(); }
    void setSystemCode(const QString &code) override { SystemCode = code; }
    QString &field(int id) override;

    QString Sum;
    QString TransKind;
    QString Priority;
    QString ReceiptDateCollectBank;
    QString FileDate;
    QString SystemCode;
    QString PaymentID;
    CAccDocRefID AccDoc;
    CCustomerRU Payer;
    CCustomerRU Payee;
    QString Purpose;
    CDepartmentalInfo DepartmentalInfo;
};
