/*
 * serviceMakers gives the name-to-factory list of the service messages: each element name maps to
 * makeNode of its class. The list is a function-local static, so it is built once on the first
 * call and every caller gets the same object by reference. Each name here must match the nodeName
 * that the class's constructor sets, for example "ED274" for CED274.
 */
#include "messages/service/makers.h"

#include "messages/service/ed201.h"
#include "messages/service/ed202.h"
#include "messages/service/ed203.h"
#include "messages/service/ed204.h"
#include "messages/service/ed205.h"
#include "messages/service/ed207.h"
#include "messages/service/ed208.h"
#include "messages/service/ed213.h"
#include "messages/service/ed214.h"
#include "messages/service/ed215.h"
#include "messages/service/ed218.h"
#include "messages/service/ed219.h"
#include "messages/service/ed220.h"
#include "messages/service/ed240.h"
#include "messages/service/ed241.h"
#include "messages/service/ed242.h"
#include "messages/service/ed243.h"
#include "messages/service/ed244.h"
#include "messages/service/ed273.h"
#include "messages/service/ed274.h"
#include "messages/service/ed275.h"
#include "messages/service/ed276.h"
#include "messages/service/ed499.h"
#include "messages/service/ed501.h"
#include "messages/service/ed999.h"

const CMakerList &serviceMakers()
{
    // Each name appears once. A new service message needs its header included above and a row
    // here; a name left out of this list is never made by this factory.
    static const CMakerList list = {
        {"ED201", &makeNode<CED201>},
        {"ED202", &makeNode<CED202>},
        {"ED203", &makeNode<CED203>},
        {"ED204", &makeNode<CED204>},
        {"ED205", &makeNode<CED205>},
        {"ED207", &makeNode<CED207>},
        {"ED208", &makeNode<CED208>},
        {"ED213", &makeNode<CED213>},
        {"ED214", &makeNode<CED214>},
        {"ED215", &makeNode<CED215>},
        {"ED218", &makeNode<CED218>},
        {"ED219", &makeNode<CED219>},
        {"ED220", &makeNode<CED220>},
        {"ED240", &makeNode<CED240>},
        {"ED241", &makeNode<CED241>},
        {"ED242", &makeNode<CED242>},
        {"ED243", &makeNode<CED243>},
        {"ED244", &makeNode<CED244>},
        {"ED273", &makeNode<CED273>},
        {"ED274", &makeNode<CED274>},
        {"ED275", &makeNode<CED275>},
        {"ED276", &makeNode<CED276>},
        {"ED499", &makeNode<CED499>},
        {"ED501", &makeNode<CED501>},
        {"ED999", &makeNode<CED999>},
    };
    return list;
}
