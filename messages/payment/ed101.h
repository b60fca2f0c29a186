#pragma once

#include "model/ced.h"

// Payment order.
class CED101 : public CEPDComplete
{
public:
    CED101();
    void readAttributes(const QString &name, const QXmlAttributes &attributes) override;
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    bool copyTo(CNode *dest) override;
    void clearSystemCode() override { SystemCode = QString(); }
    void setSystemCode(const QString &code) override { SystemCode = code; }
    QString &field(int id) override;

    QString TransKind;
    QString Priority;
    QString ReceiptDate;
    QString FileDate;
    QString ChargeOffDate;
    QString SystemCode;
    QString SessionID;
    QString PaymentID;
    QString Purpose;
    CDepartmentalInfo DepartmentalInfo;
    CEDRefID InitialED;

protected:
    // Everything between the start and the end of the element.
    void writeContent(QXmlStreamWriter *writer, const QString &ns);
};
