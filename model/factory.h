#pragma once

#include <QString>
#include <QVector>

class CNode;

// A new, empty message, packet or transport wrapper for a root element
// name, or nullptr for a name it does not know. The caller owns the result.
CNode *createED(const QString &name);

// One row of the factory: a root element name and its constructor.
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

// The classes of each message folder, listed by the folder itself.
const CMakerList &paymentMakers();
const CMakerList &statementMakers();
const CMakerList &serviceMakers();
const CMakerList &bespMakers();
