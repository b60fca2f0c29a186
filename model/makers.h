#pragma once

#include <QString>
#include <QVector>

class CNode;

// One row of a factory: a root element name and its constructor.
struct CMaker
{
    const char *name;
    CNode *(*make)();
};
using CMakerList = QVector<CMaker>;

template <class T>
CNode *makeNode()
{
    return new T;
}

// A new node of the list's row for name, or nullptr when no row has it.
inline CNode *makeNamed(const CMakerList &list, const QString &name)
{
    for (const CMaker &maker : list)
        if (name == QLatin1String(maker.name))
            return maker.make();
    return nullptr;
}
