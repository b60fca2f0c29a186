#pragma once

// Building blocks of the decorator classes. A decorator states its class's
// members one line each inside its class body, under "public slots:", and
// these macros expand each line into the slots the scripting binding reads
// through QMetaObject (moc expands them too):
//
//   DECORATE_LIFE(X)            X *new_X() and void delete_X(X *o)
//   DECORATE_TEXT(X, F)         the text attribute F (getter returns a copy)
//   DECORATE_ELEMENT(X, E, F)   the element attribute F of class E: reading
//                               gives the member itself, assigning copies the
//                               value into it (assignElement)
//
// List slots take one overload per item class (decorators_packets.h).
//
// Slots refuse what would reach outside a list: a position out of range
// throws std::out_of_range, a missing item std::invalid_argument and an
// object of the wrong kind CWrongKind, which the binding raises as
// IndexError, ValueError and TypeError in the script; a total past 18
// digits throws std::overflow_error, raised as OverflowError, and an amount
// that is none std::invalid_argument.

#include "model/ced.h"

#include <QString>

#include <stdexcept>

#define DECORATE_LIFE(X)                                                                           \
    X *new_##X() { return new X; }                                                                 \
    void delete_##X(X *o) { delete o; }

#define DECORATE_TEXT(X, F)                                                                        \
    QString py_get_##F(X *o) { return o->F; }                                                      \
    void py_set_##F(X *o, const QString &value) { o->F = value; }

#define DECORATE_ELEMENT(X, E, F)                                                                  \
    E *py_get_##F(X *o) { return &o->F; }                                                          \
    void py_set_##F(X *o, const E &value) { assignElement(o->F, value); }

// An object of another kind than the one a slot needs.
class CWrongKind : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// A line on the script's standard error, for what a slot could not do.
void scriptWarning(const QString &line);
// False, with a line on standard error, for a file name holding U+0000: the
// system would cut it there and act on another file.
bool usableFileName(const QString &fileName);

// A script's element assigned to a member: the member takes every field of
// the value (embedded elements and lists as deep copies) but keeps its own
// element name and mandatory flag, which say how it is written.
template <class E>
void assignElement(E &member, const E &value)
{
    const bool mandatory = member.mandatory;
    member = value;
    member.mandatory = mandatory;
}

// The item a list slot was given; a script's None is refused.
template <class T>
T &givenItem(T *item)
{
    if (!item)
        throw std::invalid_argument("an object is needed, not None");
    return *item;
}

// Checks a list position: 0 <= index < count, or <= count when inserting.
inline void checkPosition(int index, int count, bool inserting = false)
{
    if (index >= 0 && (index < count || (inserting && index == count)))
        return;
    const QString what = inserting ? QStringLiteral("cannot insert at position %1")
                                   : QStringLiteral("no item at position %1");
    throw std::out_of_range(
        (what.arg(index) + QStringLiteral(" of a list of %1").arg(count)).toStdString());
}

// A copy of a script's element for an owned list, named as the list's
// elements are, whatever name the script's object bears.
template <class T>
T *namedCopy(T *item, const QString &name)
{
    auto *copy = new T(givenItem(item));
    copy->nodeName = name;
    return copy;
}
