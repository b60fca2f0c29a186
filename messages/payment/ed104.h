#pragma once

#include "model/ced.h"

// Collection order (ED104).
class CED104 : public CEPDComplete
{
public:
    CED104();
    void readAttributes(const QString &name, const QXmlAttributes &attributes) override;
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    bool copyTo(CNode *dest) override;
    void clearSystemCode() override { SystemCode = QString(); }
    void setSystemCode(const QString &code) override { SystemCode = code; }
    QString &field(int id) override;

    QString TransKind;
    QString Priority;
    QString ReceiptDateCollectBank;
    QString ReceiptDate;
    QString FileDate;
    QString ChargeOffDate;
    QString SystemCode;
    QString SessionID;
    QString PaymentID;
    QString Purpose;
    CDepartmentalInfo DepartmentalInfo;
};
