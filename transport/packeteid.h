/*
 * Declares the information-message packet: a CPacket over CESID with one attribute of its own,
 * EDCreationTime.
 */
#pragma once

#include "transport/packet.h"

// Packet of information messages.
class CPacketEID : public CPacket<CESID>
{
public:
    CPacketEID();
    void readAttributes(const QString &name, const CXmlAttributes &attributes) override;
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    QString printForm() override;
    bool copyTo(CNode *dest) override;
    int docType() override { return 3; }
    QString &field(int id) override;

    QString EDCreationTime;

protected:
    // Through serviceKind, canTake, writeRefusal and newItem accept only ED2xx and ED3xx names.
    bool takesKind(const QString &name) const override { return serviceKind(name); }
    QString packetTitle() const override { return QStringLiteral("пакет информационных ЭС"); }
};
