/*
 * Binds the PacketESID element to its model. Attribute and field tables drive reading and field().
 * getChild routes the packet's own element, the initial-packet reference and the enclosed
 * messages. writeXml emits the base CESID data, then its own attributes, the reference and the
 * items; printForm fills the print form from the same members.
 */
#include "transport/packetesid.h"

#include "model/schema.h"
#include "model/templates.h"
#include "transport/printform.h"

namespace {

using Self = CPacketESID;

// Attributes read and written alongside the base CESID ones, both Optional when written.
const CAttr<Self> kAttrs[] = {
    {"EDCreationTime", &Self::EDCreationTime, Write::Optional},
    {"SessionID", &Self::SessionID, Write::Optional},
};

// Lets field() reach these two attributes by their Field ids.
const CFieldRef<Self> kFields[] = {
    NODE_FIELD(Field::EDCreationTime, EDCreationTime),
    NODE_FIELD(Field::SessionID, SessionID),
};

} // namespace

CPacketESID::CPacketESID()
{
    nodeName = QStringLiteral("PacketESID");
}

void CPacketESID::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CESID>(*this, name, attributes, kAttrs);
}

CNode *CPacketESID::getChild(const QString &name)
{
    // The packet's own element resolves to the packet itself, so its attributes arrive through
    // readAttributes; any name other than the reference goes to newItem as an item.
    if (name == nodeName)
        return this;
    if (name == InitialPacketED.nodeName)
        return &InitialPacketED;
    return newItem(name);
}

bool CPacketESID::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    CESID::writeXml(writer, ns);
    writeAttrs(*this, writer, kAttrs);
    // The reference is written before the items, so the initial packet precedes the enclosed
    // messages.
    writeMember(*this, InitialPacketED, writer, ns);
    writeItems(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CPacketESID::printForm()
{
    return printPacket(kPrintFormPacketESID(),
                       packetIdentity(*this, EDReceiver) + QList<CPrintValue>{
                           {QStringLiteral("EDCreationTime"), EDCreationTime},
                           {QStringLiteral("SessionID"), SessionID},
                           {QStringLiteral("InitialED_EDNo"), InitialPacketED.EDNo},
                           {QStringLiteral("InitialED_EDDate"), InitialPacketED.EDDate},
                           {QStringLiteral("InitialED_EDAuthor"), InitialPacketED.EDAuthor},
                           {QStringLiteral("quantity"), QString::number(items.size())},
                       },
                       17, items, false);
}

bool CPacketESID::copyTo(CNode *dest)
{
    return copyNode(*this, dest);
}

QString &CPacketESID::field(int id)
{
    return fieldOf<CESID>(*this, id, kFields);
}
