/*
 * Builds the table that makes the message objects of this group by root element name. Each entry
 * pairs an element name with makeNode for the matching class, so supporting a new message needs
 * both its header included here and a row in the list.
 */
#include "messages/besp/makers.h"

#include "messages/besp/ed301.h"
#include "messages/besp/ed306.h"
#include "messages/besp/ed318.h"
#include "messages/besp/ed319.h"
#include "messages/besp/ed330.h"
#include "messages/besp/ed331.h"
#include "messages/besp/ed332.h"
#include "messages/besp/ed333.h"
#include "messages/besp/ed373.h"
#include "messages/besp/ed374.h"
#include "messages/besp/ed375.h"
#include "messages/besp/ed378.h"
#include "messages/besp/ed379.h"
#include "messages/besp/ed380.h"
#include "messages/besp/ed381.h"
#include "messages/besp/ed382.h"
#include "messages/besp/ed383.h"
#include "messages/besp/ed385.h"
#include "messages/besp/ed393.h"

const CMakerList &bespMakers()
{
    // The function-local static is built once, on first call, and thread-safe under C++11; every
    // caller gets a reference to that one list.
    static const CMakerList list = {
        {"ED301", &makeNode<CED301>},
        {"ED306", &makeNode<CED306>},
        {"ED318", &makeNode<CED318>},
        {"ED319", &makeNode<CED319>},
        {"ED330", &makeNode<CED330>},
        {"ED331", &makeNode<CED331>},
        {"ED332", &makeNode<CED332>},
        {"ED333", &makeNode<CED333>},
        {"ED373", &makeNode<CED373>},
        {"ED374", &makeNode<CED374>},
        {"ED375", &makeNode<CED375>},
        {"ED378", &makeNode<CED378>},
        {"ED379", &makeNode<CED379>},
        {"ED380", &makeNode<CED380>},
        {"ED381", &makeNode<CED381>},
        {"ED382", &makeNode<CED382>},
        {"ED383", &makeNode<CED383>},
        {"ED385", &makeNode<CED385>},
        {"ED393", &makeNode<CED393>},
    };
    // The reference stays valid for the life of the program because the list is static.
    return list;
}
