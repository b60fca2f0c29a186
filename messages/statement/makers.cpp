#include "model/factory.h"

const CMakerList &statementMakers()
{
    static const CMakerList list = {
    };
    return list;
}
