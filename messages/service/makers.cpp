#include "model/factory.h"

const CMakerList &serviceMakers()
{
    static const CMakerList list = {
    };
    return list;
}
