#pragma once

#include "model/ced.h"

// Payment request without receiver, payment kind and processing dates (ED113).
class CED113 : public CED
{
public:
    CED113();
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
    QString PaytCondition;
    QString AcptTerm;
    QString DocDispatchDate;
    QString ReceiptDateCollectBank;
    QString FileDate;
    QString MaturityDate;
    QString AcptSum;
    QString SystemCode;
    QString PaymentID;
    CAccDocRefID AccDoc;
    CCustomerRU Payer;
    CCustomerRU Payee;
    QString Purpose;
};
