/*
 * Maps each payment root element name to a factory that builds the matching message node.
 */
#include "messages/payment/makers.h"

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

const CMakerList &paymentMakers()
{
    // A function-local static is built once, on the first call, and lives until the program ends,
    // so callers may keep the returned reference.
    static const CMakerList list = {
        {"ED101", &makeNode<CED101>},
        {"ED103", &makeNode<CED103>},
        {"ED104", &makeNode<CED104>},
        {"ED105", &makeNode<CED105>},
        {"ED107", &makeNode<CED107>},
        {"ED108", &makeNode<CED108>},
        {"ED110", &makeNode<CED110>},
        {"ED111", &makeNode<CED111>},
        {"ED113", &makeNode<CED113>},
        {"ED114", &makeNode<CED114>},
    };
    return list;
}
