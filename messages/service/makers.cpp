#include "model/factory.h"

#include "messages/service/ed201.h"
#include "messages/service/ed240.h"
#include "messages/service/ed241.h"
#include "messages/service/ed242.h"
#include "messages/service/ed243.h"
#include "messages/service/ed244.h"
#include "messages/service/ed273.h"
#include "messages/service/ed274.h"
#include "messages/service/ed276.h"
#include "messages/service/ed499.h"
#include "messages/service/ed501.h"
#include "messages/service/ed999.h"

const CMakerList &serviceMakers()
{
    static const CMakerList list = {
        {"ED201", &makeNode<CED201>},
        {"ED240", &makeNode<CED240>},
        {"ED241", &makeNode<CED241>},
        {"ED242", &makeNode<CED242>},
        {"ED243", &makeNode<CED243>},
        {"ED244", &makeNode<CED244>},
        {"ED273", &makeNode<CED273>},
        {"ED274", &makeNode<CED274>},
        {"ED276", &makeNode<CED276>},
        {"ED499", &makeNode<CED499>},
        {"ED501", &makeNode<CED501>},
        {"ED999", &makeNode<CED999>},
    };
    return list;
}
