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
    CED *&item(int index) override;
    void updateTotals() override;

    QString EDReceiver;
    QString EDQuantity;
    QString Sum;
    QString SystemCode;
    QString SessionID;

protected:
    void itemAdded(CED *ed) override;
    void itemRemoved(CED *ed) override;
    void itemsCleared() override;

private:
    // EDQuantity and Sum are those of the items whenever they are written
    // or asked for (field(), printForm(), updateTotals()), also after an
    // amount changed inside a message; a change of the item list updates
    // them at once. A packet read from a file (or copied from one) keeps the
    // file's values until its items' count or total differs from what they
    // were when read.
    void syncTotals();
    void itemsChanged(qint64 change);
    void recount();
    void publishTotals();
    // The items' count and total at the first look after a read.
    void settleBaseline();

    bool fileTotals = false;
    bool baselineKnown = false;
    int baselineCount = 0;
    qint64 baselineTotal = 0;
    // The items' total as last counted.
    qint64 running = 0;
    bool runningKnown = true;
};
