#pragma once

#include "transport/packet.h"

// Packet of payment messages, with their count and total sum.
class CPacketEPD : public CPacket<CED>
{
public:
    CPacketEPD();
    void readAttributes(const QString &name, const QXmlAttributes &attributes) override;
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    QString printForm() override;
    bool copyTo(CNode *dest) override;
    int docType() override { return 1; }
    void setSystemCode(const QString &code) override { SystemCode = code; }
    QString &field(int id) override;
    void updateTotals() override;

    QString EDReceiver;
    QString EDQuantity;
    QString Sum;
    QString SystemCode;
    QString SessionID;

protected:
    // The count and total follow every change of the items.
    void itemsChanged() override;
};
