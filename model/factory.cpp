#include "model/factory.h"

#include "model/node.h"

#include <QHash>

namespace {

using Maker = CNode *(*)();

template <class T>
CNode *make()
{
    return new T;
}

const QHash<QString, Maker> &makers()
{
    static const QHash<QString, Maker> table = {
    };
    return table;
}

} // namespace

CNode *createED(const QString &name)
{
    const Maker maker = makers().value(name);
    return maker ? maker() : nullptr;
}
