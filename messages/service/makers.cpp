#include "model/factory.h"

#include "messages/service/ed201.h"
#include "messages/service/ed240.h"
#include "messages/service/ed242.h"
#include "messages/service/ed243.h"
#include "messages/service/ed244.h"
#include "messages/service/ed499.h"
#include "messages/service/ed501.h"
#include "messages/service/ed999.h"

const CMakerList &serviceMakers()
{
    static const CMakerList list = {
        {"ED201", &makeNode<CED201>},
        {"ED240", &makeNode<CED240>},
        {"ED242", &makeNode<CED242>},
        {"ED243", &makeNode<CED243>},
        {"ED244", &makeNode<CED244>},
        {"ED499", &makeNode<CED499>},
        {"ED501", &makeNode<CED501>},
        {"ED999", &makeNode<CED999>},
    };
    return list;
}
