#include "model/factory.h"

#include "messages/service/ed201.h"

const CMakerList &serviceMakers()
{
    static const CMakerList list = {
        {"ED201", &makeNode<CED201>},
    };
    return list;
}
