#pragma once

// Between the two sources that call CPython; included first by both, so
// that Python's headers come before Qt's.

#include <pybind11/pybind11.h>

#include "scripting/scriptinterpreter.h"

namespace py = pybind11;

namespace ScriptBinding {

// Freezes the base class and metaclass of pybind11's classes; none of
// their objects can be made by a script (TypeError).
void protectPybindTypes();
// Creates the modules PythonQt and PythonQt.QtCore; the first is returned.
py::module_ createModules();

void registerClasses(const CScriptClassTable &table);
void registerClass(const QMetaObject *meta, QObject *(*createDecorator)());
// Makes a class that scripts cannot change: assigning or deleting any of
// its attributes, __new__ included, raises TypeError.
void freezeClass(py::handle type);

// The object as an instance of its nearest registered class, not owned by
// the script; None when no class of it is registered.
py::object wrapObject(QObject *object);

// The whole text; throws (UnicodeEncodeError) for one that has no UTF-8
// form, a lone surrogate.
QString toQString(py::handle text);
// UTF-8 bytes as text, a leading U+FEFF among its characters.
QString utf8Text(const char *data, int size);
py::str fromQString(const QString &text);
// A Python value as a QVariant; false for a value it cannot hold.
bool toVariant(py::handle value, QVariant &out);
py::object fromVariant(const QVariant &value);

} // namespace ScriptBinding
