/*
 * Maps root element names to makers of empty nodes. The table is built once, on first use, from
 * the transport wrappers and then from the payment, statement, service and besp maker lists.
 * createED looks a name up, and installNodeServices hands createED and loadNode to the node
 * services.
 */
#include "transport/factory.h"

#include "messages/besp/makers.h"
#include "messages/payment/makers.h"
#include "messages/service/makers.h"
#include "messages/statement/makers.h"
#include "model/makers.h"
#include "model/node.h"
#include "transport/envelope.h"
#include "transport/packeteid.h"
#include "transport/packetepd.h"
#include "transport/packetesid.h"
#include "transport/sigenvelope.h"
#include "transport/ufebsreader.h"

#include <QHash>

namespace {

using Maker = CNode *(*)();

const QHash<QString, Maker> &makers()
{
    static const QHash<QString, Maker> table = [] {
        QHash<QString, Maker> t = {
            {QStringLiteral("Envelope"), &makeNode<CEnvelope>},
            {QStringLiteral("SigEnvelope"), &makeNode<CSigEnvelope>},
            {QStringLiteral("PacketEPD"), &makeNode<CPacketEPD>},
            {QStringLiteral("PacketESID"), &makeNode<CPacketESID>},
            {QStringLiteral("PacketEID"), &makeNode<CPacketEID>},
        };
        // insert replaces an entry of the same name, so a later list's maker wins over earlier
        // lists and over the fixed entries above.
        for (const CMakerList *list : {&paymentMakers(), &statementMakers(), &serviceMakers(), &bespMakers()})
            for (const CMaker &m : *list)
                t.insert(QLatin1String(m.name), m.make);
        return t;
    }();
    return table;
}

} // namespace

CNode *createED(const QString &name)
{
    // An unknown name gives a null Maker, so the result is nullptr and nothing is called.
    const Maker maker = makers().value(name);
    return maker ? maker() : nullptr;
}

void installNodeServices()
{
    CNodeServices services;
    services.create = &createED;
    services.load = &loadNode;
    setNodeServices(services);
}
