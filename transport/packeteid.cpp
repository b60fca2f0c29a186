/*
 * Reads, writes, prints and copies an information-message packet. Parsing hands the packet's own
 * element back to itself and every other child name to newItem, which appends only ED2xx and ED3xx
 * messages. Writing puts the CESID attributes first, then EDCreationTime, then each message.
 */
#include "transport/packeteid.h"

#include "model/schema.h"
#include "model/templates.h"
#include "transport/printform.h"

namespace {

using Self = CPacketEID;

const CAttr<Self> kAttrs[] = {
    {"EDCreationTime", &Self::EDCreationTime, Write::Optional},
};

} // namespace

CPacketEID::CPacketEID()
{
    nodeName = QStringLiteral("PacketEID");
}

void CPacketEID::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CESID>(*this, name, attributes, kAttrs);
}

CNode *CPacketEID::getChild(const QString &name)
{
    // A name the packet does not take gives nullptr.
    return name == nodeName ? this : newItem(name);
}

bool CPacketEID::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    CESID::writeXml(writer, ns);
    writeAttrs(*this, writer, kAttrs);
    writeItems(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CPacketEID::printForm()
{
    // The printed quantity is the number of messages held, not a value read from the file.
    return printPacket(kPrintFormPacketEID(),
                       packetIdentity(*this, EDReceiver) + QList<CPrintValue>{
                           {QStringLiteral("EDCreationTime"), EDCreationTime},
                           {QStringLiteral("quantity"), QString::number(items.size())},
                       },
                       11, items, false);
}

bool CPacketEID::copyTo(CNode *dest)
{
    return copyNode(*this, dest);
}

QString &CPacketEID::field(int id)
{
    // Only EDCreationTime is answered here; every other id goes to CESID.
    return id == Field::EDCreationTime ? EDCreationTime : CESID::field(id);
}
