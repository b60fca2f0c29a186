#pragma once

#include "transport/packet.h"

// Packet of payment messages, with their count and total sum.
class CPacketEPD : public CPacket<CED>
{
public:
    CPacketEPD();
    void readAttributes(const QString &name, const CXmlAttributes &attributes) override;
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
    void itemAdded(CED *ed) override;
    void itemRemoved(CED *ed) override;
    void itemsCleared() override;

private:
    // Sum and EDQuantity from the running total of the items' amounts.
    void publishTotals();
    void recomputeTotal();

    qint64 itemTotal = 0;
    // False while the items hold messages not counted in itemTotal (read
    // from a file or copied): the next change recomputes it whole.
    bool totalKnown = true;
};
