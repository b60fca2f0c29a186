/*
 * Turns a root element name into a new, empty object of the class that reads it. A lookup table,
 * built once, maps each of fifteen names to a function that constructs its class with new, and
 * createED calls the one it finds. Names match exactly, case included.
 */
#include "model/factory.h"

#include "messages/payment/ed101.h"
#include "messages/payment/ed103.h"
#include "messages/payment/ed104.h"
#include "messages/payment/ed105.h"
#include "messages/payment/ed107.h"
#include "messages/payment/ed108.h"
#include "messages/payment/ed110.h"
#include "messages/payment/ed111.h"
#include "messages/payment/ed113.h"
#include "messages/payment/ed114.h"
#include "model/node.h"
#include "transport/envelope.h"
#include "transport/packetepd.h"
#include "transport/packeteid.h"
#include "transport/packetesid.h"
#include "transport/sigenvelope.h"

#include <QHash>

namespace {

using Maker = CNode *(*)();

// Each instantiation gives a table row a plain function pointer of the one type Maker.
template <class T>
CNode *make()
{
    return new T;
}

const QHash<QString, Maker> &makers()
{
    // The table is a function-local static, so it is built on the first call only (thread-safe
    // since C++11) and shared by every later lookup.
    static const QHash<QString, Maker> table = {
        {QStringLiteral("ED101"), &make<CED101>},
        {QStringLiteral("ED103"), &make<CED103>},
        {QStringLiteral("ED104"), &make<CED104>},
        {QStringLiteral("ED105"), &make<CED105>},
        {QStringLiteral("ED107"), &make<CED107>},
        {QStringLiteral("ED108"), &make<CED108>},
        {QStringLiteral("ED110"), &make<CED110>},
        {QStringLiteral("ED111"), &make<CED111>},
        {QStringLiteral("ED113"), &make<CED113>},
        {QStringLiteral("ED114"), &make<CED114>},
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
    // For a missing key, value() gives a default Maker, a null pointer, so "ED102" ends in nullptr
    // on the next line.
    const Maker maker = makers().value(name);
    return maker ? maker() : nullptr;
}
