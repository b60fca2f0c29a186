/*
 * Declares the packet of service and information messages, with its creation time and session
 * attributes.
 */
#pragma once

#include "transport/packet.h"

// Packet of service and information messages, which may refer to an
// initial packet.
class CPacketESID : public CPacket<CPacketESIDWithEPDInfo>
{
public:
    CPacketESID();
    void readAttributes(const QString &name, const CXmlAttributes &attributes) override;
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    QString printForm() override;
    bool copyTo(CNode *dest) override;
    // Type 2 falls in the 1 to 3 range that the reading handler treats as packets, so each message
    // kind it skips inside is named with its EDNo.
    int docType() override { return 2; }
    QString &field(int id) override;

    QString EDCreationTime;
    QString SessionID;

protected:
    // serviceKind decides which message kinds this packet takes as items.
    bool takesKind(const QString &name) const override { return serviceKind(name); }
    QString packetTitle() const override { return QStringLiteral("пакет ЭСИС"); }
};
