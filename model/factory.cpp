#include "model/factory.h"

#include "messages/payment/ed101.h"
#include "messages/payment/ed105.h"
#include "messages/payment/ed108.h"
#include "model/node.h"
#include "transport/envelope.h"
#include "transport/packetepd.h"
#include "transport/packeteid.h"
#include "transport/packetesid.h"
#include "transport/sigenvelope.h"

#include <QHash>

namespace {

using Maker = CNode *(*)();

template <class T>
CNode *make()
{
    return new T;
}

const QHash<QString, Maker> &makers()
{
    static const QHash<QString, Maker> table = {
        {QStringLiteral("ED101"), &make<CED101>},
        {QStringLiteral("ED105"), &make<CED105>},
        {QStringLiteral("ED108"), &make<CED108>},
        {QStringLiteral("Envelope"), &make<CEnvelope>},
        {QStringLiteral("SigEnvelope"), &make<CSigEnvelope>},
        {QStringLiteral("PacketEPD"), &make<CPacketEPD>},
        {QStringLiteral("PacketESID"), &make<CPacketESID>},
        {QStringLiteral("PacketEID"), &make<CPacketEID>},
    };
    return table;
}

} // namespace

CNode *createED(const QString &name)
{
    const Maker maker = makers().value(name);
    return maker ? maker() : nullptr;
}
