#include "model/factory.h"

const CMakerList &bespMakers()
{
    static const CMakerList list = {
    };
    return list;
}
