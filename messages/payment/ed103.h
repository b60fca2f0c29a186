#pragma once

#include "model/ced.h"

// Payment request (ED103).
class CED103 : public CEPDComplete
{
public:
    CED103();
    void readAttributes(const QString &name, const QXmlAttributes &attributes) override;
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    bool copyTo(CNode *dest) override;
    void clearSystemCode() override { SystemCode = QString(); }
    void setSystemCode(const QString &code) override { SystemCode = code; }
    QString &field(int id) override;

    QString TransKind;
    QString Priority;
    QString PaytCondition;
    QString AcptTerm;
    QString DocDispatchDate;
    QString ReceiptDateCollectBank;
    QString ReceiptDate;
    QString FileDate;
    QString ChargeOffDate;
    QString MaturityDate;
    QString AcptSum;
    QString SystemCode;
    QString SessionID;
    QString PaymentID;
    QString Purpose;
};
