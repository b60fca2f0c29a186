/*
 * Builds, on the first call only, the table that maps each statement message's root element name
 * to the function that makes its node, and returns that same list on every later call.
 */
#include "messages/statement/makers.h"

#include "messages/statement/ed206.h"
#include "messages/statement/ed209.h"
#include "messages/statement/ed210.h"
#include "messages/statement/ed211.h"
#include "messages/statement/ed217.h"
#include "messages/statement/ed221.h"
#include "messages/statement/ed222.h"

const CMakerList &statementMakers()
{
    // A function-local static, so it is initialised once, even under concurrent first calls.
    static const CMakerList list = {
        {"ED206", &makeNode<CED206>},
        {"ED209", &makeNode<CED209>},
        {"ED210", &makeNode<CED210>},
        {"ED211", &makeNode<CED211>},
        {"ED217", &makeNode<CED217>},
        {"ED221", &makeNode<CED221>},
        {"ED222", &makeNode<CED222>},
    };
    return list;
}
