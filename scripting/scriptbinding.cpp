/*
 * Exposes registered C++ classes to Python scripts as types of the PythonQt.QtCore module.
 * Registration gathers the public slots of a decorator QObject (for CNode classes) or of the
 * class's own meta-object (for QObject classes) into CMembers, then builds a heap type whose
 * methods and properties all route through call(). Each Python instance carries a CHandle that
 * points at its node or QObject; call() tries the candidate slots in order, converts the arguments
 * into a Qt argv array, invokes the first slot that fits through QMetaObject::metacall and wraps
 * the result. All lookup tables live in one CRegistry that is never destroyed. createModules must
 * run before any class is registered, because createType sets each type as an attribute of the
 * module it creates.
 */
#include "scripting/scriptbinding_p.h"

#include "scripting/decorators.h"

#include <QHash>
#include <QMetaMethod>
#include <QPointer>
#include <QStringList>
#include <QTextCodec>

#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace {

// Decides who owns a returned object: a Constructor result belongs to the script, while a Member
// result keeps the object it was read from alive.
enum class CallKind { Constructor, Member };

// A slot that can serve a call: a decorator's, or (null target) one of the
// wrapped QObject's own, which takes no object parameter.
struct CSlot
{
    QObject *target;
    int index;
    // True when the first slot parameter is the object the method is called on, so the script
    // passes one argument fewer.
    bool takesSelf;
    // When target is null, this class is used to check the object's type and to find the slot's
    // signature.
    const QMetaObject *owner = nullptr; // the class of an object's own slot
};
using CSlots = QVector<CSlot>;

struct CClassEntry
{
    QByteArray name;
    QByteArray qualifiedName; // kept alive for PyType_FromSpec
    bool cpp = false; // a CNode class, else a QObject class
    // Set only for QObject classes, by registerClass.
    const QMetaObject *meta = nullptr;
    // Null when the class has no decorator; such a class then offers only its own slots.
    QObject *decorator = nullptr;
    PyTypeObject *pyType = nullptr;
    // Slots named new_<name>, called with no object parameter.
    CSlots constructors;
    // Slots named delete_<name>, tried by destroy() when an owned object is released.
    CSlots destructors;
};

// The C++ side of one Python object.
struct CHandle
{
    CClassEntry *cls = nullptr;
    CNode *node = nullptr;
    // Becomes null once the QObject is deleted; call() checks it before every call.
    QPointer<QObject> object;
    // When true, deallocating the Python object destroys the node through destroy().
    bool owned = false;
    py::object owner; // whose member this object is
};

struct CInstance
{
    // tp_alloc zero-fills the object, so handle stays null until wrap() sets it.
    PyObject_HEAD
    CHandle *handle;
};

struct CRegistry
{
    // Holds every row of the tables, including classes without a decorator, which get no Python
    // type but can still be cast to.
    QHash<QByteArray, CScriptType> types; // bases included
    QHash<QByteArray, CClassEntry *> classes;
    // Keyed by the dynamic C++ type, so that wrapNode can find the most derived registered class.
    std::unordered_map<std::type_index, CClassEntry *> byType;
    QHash<const QMetaObject *, CClassEntry *> byMeta;
    // Lets handleOf recognise instances of the binding's types.
    QHash<PyTypeObject *, CClassEntry *> byPyType;
    py::module_ module;
};

// Lives as long as the interpreter, which is never finalised.
CRegistry &registry()
{
    static CRegistry *instance = new CRegistry;
    return *instance;
}

// The module name, and also the prefix of each type's qualified name.
const QByteArray kPackage = "PythonQt.QtCore";

// Runs f for a CPython slot, turning C++ exceptions into Python errors.
template <class F>
auto guarded(F &&f, decltype(f()) failure) -> decltype(f())
{
    // Each handler sets the Python error indicator and then falls through to return failure, which
    // is nullptr for a CPython slot such as tp_new.
    try {
        return f();
    } catch (py::error_already_set &error) {
        error.restore();
    } catch (const py::builtin_exception &error) {
        error.set_error();
    } catch (const std::exception &error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
    }
    return failure;
}

CHandle *handleOf(py::handle object)
{
    // The type is compared exactly; that is enough because the types are created without
    // Py_TPFLAGS_BASETYPE, so Python code cannot subclass them.
    if (!object || !registry().byPyType.contains(Py_TYPE(object.ptr())))
        return nullptr;
    return reinterpret_cast<CInstance *>(object.ptr())->handle;
}

bool isPointer(const QByteArray &type)
{
    return type.endsWith('*');
}

// Strips the pointer and const: "const Foo *" gives "const Foo ", then "Foo ", then "Foo".
QByteArray pointee(QByteArray type)
{
    type.chop(1);
    if (type.startsWith("const "))
        type.remove(0, 6);
    return type.trimmed();
}

// ---- Values -----------------------------------------------------------

bool toStringList(PyObject *value, QVariant &out)
{
    // Only a list or tuple of str is accepted; one non-str item fails the whole conversion, and
    // other iterables are refused.
    if (!PyList_Check(value) && !PyTuple_Check(value))
        return false;
    QStringList list;
    for (py::handle item : py::reinterpret_borrow<py::sequence>(value)) {
        if (!PyUnicode_Check(item.ptr()))
            return false;
        list << ScriptBinding::toQString(item);
    }
    out = list;
    return true;
}

bool toByteArray(PyObject *value, QVariant &out)
{
    // bytes and bytearray are copied as they are; str is encoded as UTF-8.
    if (PyBytes_Check(value))
        out = QByteArray(PyBytes_AsString(value), int(PyBytes_Size(value)));
    else if (PyByteArray_Check(value))
        out = QByteArray(PyByteArray_AsString(value), int(PyByteArray_Size(value)));
    else if (PyUnicode_Check(value))
        out = ScriptBinding::toQString(value).toUtf8();
    else
        return false;
    return true;
}

// Checks the range before converting. True and False pass PyLong_Check because bool subclasses
// int. For Int, 2**31 gives 2147483648 > INT_MAX and is refused; a value beyond long long sets
// overflow and is refused as well.
bool toInteger(PyObject *value, qlonglong low, qlonglong high, QVariant &out, int type)
{
    if (!PyLong_Check(value))
        return false;
    int overflow = 0;
    const long long number = PyLong_AsLongLongAndOverflow(value, &overflow);
    if (overflow || number < low || number > high || (number == -1 && PyErr_Occurred())) {
        PyErr_Clear();
        return false;
    }
    // The variant first holds a long long; convert() narrows it to the requested type, which the
    // range check has already made lossless.
    out = QVariant(number);
    return out.convert(type);
}

// A Python value as a slot parameter of a Qt type.
bool toValue(py::handle handle, int type, QVariant &out)
{
    PyObject *value = handle.ptr();
    switch (type) {
    case QMetaType::QString:
        if (!PyUnicode_Check(value))
            return false;
        out = ScriptBinding::toQString(value);
        return true;
    case QMetaType::QByteArray:
        return toByteArray(value, out);
    case QMetaType::QStringList:
        return toStringList(value, out);
    // Any int is accepted and its truth is taken, so 2 becomes true.
    case QMetaType::Bool:
        if (!PyLong_Check(value))
            return false;
        out = PyObject_IsTrue(value) == 1;
        return true;
    case QMetaType::Int:
        return toInteger(value, INT_MIN, INT_MAX, out, type);
    case QMetaType::LongLong:
        return toInteger(value, LLONG_MIN, LLONG_MAX, out, type);
    case QMetaType::Double:
        if (!PyFloat_Check(value) && !PyLong_Check(value))
            return false;
        // An int too large for a double raises OverflowError; the next line clears it and reports
        // failure.
        out = PyFloat_AsDouble(value);
        return !PyErr_Occurred() || (PyErr_Clear(), false);
    case QMetaType::QVariant:
        return ScriptBinding::toVariant(value, out);
    default:
        return false;
    }
}

// Lists exactly the types toValue can fill; prepareResult and checkTypes rely on this to judge
// results and parameters.
bool convertible(const QByteArray &type)
{
    switch (QMetaType::type(type)) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QStringList:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QVariant:
        return true;
    default:
        return false;
    }
}

// ---- Objects ----------------------------------------------------------

py::object wrap(CClassEntry *entry, CNode *node, QObject *object, bool owned, py::object owner)
{
    PyTypeObject *type = entry->pyType;
    // tp_alloc returns a new reference, which reinterpret_steal takes over; the CHandle is freed
    // in instanceDealloc.
    PyObject *self = type->tp_alloc(type, 0);
    if (!self)
        throw py::error_already_set();
    auto *handle = new CHandle;
    handle->cls = entry;
    handle->node = node;
    handle->object = object;
    handle->owned = owned;
    handle->owner = std::move(owner);
    reinterpret_cast<CInstance *>(self)->handle = handle;
    return py::reinterpret_steal<py::object>(self);
}

// The node as an object of its own class when that is registered, else of
// the class the slot declared.
py::object wrapNode(CNode *node, const QByteArray &declared, bool owned, py::object owner)
{
    CRegistry &reg = registry();
    // typeid on the dereferenced node gives its dynamic type, so a slot declared to return a base
    // pointer still yields the wrapper of a registered derived class.
    const auto own = reg.byType.find(std::type_index(typeid(*node)));
    CClassEntry *entry = own != reg.byType.end() ? own->second : reg.classes.value(declared);
    if (!entry || !entry->pyType)
        throw py::type_error(("no scripting class for a " + declared).toStdString());
    return wrap(entry, node, nullptr, owned, std::move(owner));
}

CClassEntry *qobjectClass(const QMetaObject *meta)
{
    // Walks up the superclasses until one is registered, so an object of an unregistered subclass
    // is wrapped as its nearest registered ancestor.
    for (; meta; meta = meta->superClass()) {
        if (CClassEntry *entry = registry().byMeta.value(meta))
            return entry;
    }
    return nullptr;
}

// The object as a pointer to className: any object that is one, or
// (exact) only an object of that very class.
bool castTo(const CHandle &handle, const QByteArray &className, bool exact, void *&out)
{
    if (exact && handle.cls->name != className)
        return false;
    // For a node, the target type's fromNode performs the conversion, and a null result means the
    // node is not of that type; a name missing from types also fails.
    if (handle.cls->cpp) {
        const auto type = registry().types.constFind(className);
        out = type == registry().types.constEnd() ? nullptr : type->fromNode(handle.node);
        return out != nullptr;
    }
    QObject *object = handle.object.data();
    out = object;
    // A deleted QObject gives a null pointer and fails here.
    return object && object->inherits(className.constData());
}

// ---- Calls ------------------------------------------------------------

// The argument array of one slot call; entry 0 is the result.
struct CArguments
{
    // Every vector has one extra slot because argv[0] is the result. The sizes never change, so
    // the addresses stored in argv stay valid.
    explicit CArguments(int count) : values(count + 1), pointers(count + 1), argv(count + 1) {}

    void setPointer(int i, void *pointer)
    {
        pointers[i] = pointer;
        // metacall expects the address of each argument, so a pointer argument is given as the
        // address of its pointers entry.
        argv[i] = &pointers[i];
    }
    void setValue(int i, const QVariant &value, int type)
    {
        values[i] = value;
        // A QVariant parameter receives the variant itself; any other type receives the variant's
        // payload.
        argv[i] = type == QMetaType::QVariant ? &values[i] : values[i].data();
    }

    std::vector<QVariant> values;
    std::vector<void *> pointers;
    std::vector<void *> argv;
};

// A script's argument for a parameter after the object: registered classes
// exactly, None for a null pointer.
bool setArgument(CArguments &args, int i, py::handle value, const QByteArray &type)
{
    if (isPointer(type)) {
        if (value.is_none()) {
            args.setPointer(i, nullptr);
            return true;
        }
        const CHandle *handle = handleOf(value);
        void *pointer = nullptr;
        if (!handle || !castTo(*handle, pointee(type), true, pointer))
            return false;
        args.setPointer(i, pointer);
        return true;
    }
    // A parameter of a registered value class receives a pointer straight to the wrapped C++
    // object.
    if (registry().types.contains(type)) {
        const CHandle *handle = handleOf(value);
        void *object = nullptr;
        if (!handle || !castTo(*handle, type, true, object))
            return false;
        args.argv[i] = object; // by value: the slot receives a copy
        return true;
    }
    const int typeId = QMetaType::type(type);
    QVariant converted;
    // A type id that toValue does not handle, including an unknown one, makes the slot unfit.
    if (!toValue(value, typeId, converted))
        return false;
    args.setValue(i, converted, typeId);
    return true;
}

bool prepareResult(CArguments &args, const QByteArray &type)
{
    // A slot with no result needs no storage for it.
    if (type.isEmpty() || type == "void")
        return true;
    if (isPointer(type)) {
        args.setPointer(0, nullptr);
        return true;
    }
    if (!convertible(type))
        return false;
    const int typeId = QMetaType::type(type);
    // The result storage is a default-constructed variant of the result type, so the slot writes
    // into it in place. A result type that is neither a pointer nor convertible makes the slot
    // unfit.
    args.setValue(0, QVariant(typeId, nullptr), typeId);
    return true;
}

py::object result(CArguments &args, const QByteArray &type, CallKind kind, py::handle self)
{
    if (type.isEmpty() || type == "void")
        return py::none();
    // A value result is converted back through fromVariant.
    if (!isPointer(type))
        return ScriptBinding::fromVariant(args.values[0]);
    void *pointer = args.pointers[0];
    const QByteArray className = pointee(type);
    if (!pointer)
        return py::none();
    const auto cppType = registry().types.constFind(className);
    if (cppType == registry().types.constEnd())
        return ScriptBinding::wrapObject(static_cast<QObject *>(pointer));
    // A member keeps its owner alive; a constructed object is the script's.
    const bool constructed = kind == CallKind::Constructor;
    // A constructed node is owned and destroyed with its wrapper; a member is not owned and holds
    // self so that its owner outlives it.
    return wrapNode(cppType->toNode(pointer), className, constructed,
                    constructed ? py::object() : py::reinterpret_borrow<py::object>(self));
}

// The object that serves a slot: its decorator, or for an object's own slot
// the object itself, when it is one of the slot's class.
QObject *slotTarget(const CSlot &slot, QObject *object)
{
    // A decorator slot can always be called. An object's own slot needs a live object of the
    // slot's class; this fails, for example, when an unbound method is called with an object of
    // another class.
    if (slot.target)
        return slot.target;
    return object && object->metaObject()->inherits(slot.owner) ? object : nullptr;
}

QString signatureList(const CSlots &candidates)
{
    QStringList signatures;
    for (const CSlot &slot : candidates) {
        const QMetaObject *meta = slot.target ? slot.target->metaObject() : slot.owner;
        signatures << QString::fromLatin1(meta->method(slot.index).methodSignature());
    }
    return signatures.join(QStringLiteral(", "));
}

QString argumentTypes(const py::tuple &args)
{
    QStringList names;
    for (py::handle arg : args)
        names << QString::fromUtf8(Py_TYPE(arg.ptr())->tp_name).section(QLatin1Char('.'), -1);
    return names.join(QStringLiteral(", "));
}

// The program's objects belong to the script thread: a call from another
// thread could open a window off the GUI thread or change what the running
// script is using.
void checkThread(const CHandle *self, const QByteArray &name)
{
    if (CScriptInterpreter::instance()->onScriptThread())
        return;
    const QByteArray what = self ? self->cls->name + '.' + name : name;
    throw std::runtime_error(QStringLiteral("%1: объекты программы доступны только в основном потоке "
                                            "сценария, а вызов сделан из другого потока")
                                 .arg(QString::fromLatin1(what))
                                 .toStdString());
}

// Calls the first slot whose parameters the arguments fit.
py::object call(const CSlots &candidates, const CHandle *self, py::handle selfObject, const py::tuple &args,
                CallKind kind, const QByteArray &name)
{
    checkThread(self, name);
    QObject *object = self ? self->object.data() : nullptr;
    // A QObject wrapper whose object has been deleted fails at once; nodes are not tracked, so the
    // check does not apply to them.
    if (self && !self->cls->cpp && !object)
        throw py::value_error(("the " + self->cls->name + " object no longer exists").toStdString());
    // The first fit wins, so candidate order, which follows meta-method index order, decides
    // between overloads: a Python int fits both an int and a double parameter.
    for (const CSlot &slot : candidates) {
        QObject *target = slotTarget(slot, object);
        if (!target)
            continue;
        const QMetaMethod method = target->metaObject()->method(slot.index);
        const QList<QByteArray> types = method.parameterTypes();
        const int first = slot.takesSelf ? 1 : 0;
        // The arity must match exactly, with no default arguments: a slot (Foo*, int) that takes
        // self accepts exactly one script argument.
        if (types.size() != int(args.size()) + first)
            continue;
        CArguments arguments(types.size());
        void *selfPointer = nullptr;
        if (slot.takesSelf) {
            // The self cast is not exact, so an object of a subclass reaches its base class's
            // decorator slots.
            if (!isPointer(types[0]) || !castTo(*self, pointee(types[0]), false, selfPointer))
                continue;
            arguments.setPointer(1, selfPointer);
        }
        bool fits = prepareResult(arguments, method.typeName());
        try {
            // Parameter i goes to argv entry i + 1, because entry 0 holds the result, and comes
            // from script argument i - first.
            for (int i = first; fits && i < types.size(); ++i)
                fits = setArgument(arguments, i + 1, args[i - first], types[i]);
        } catch (py::error_already_set &error) {
            // toQString raises UnicodeEncodeError for a lone surrogate; that error becomes a
            // ValueError naming the call, and any other Python error propagates unchanged.
            if (!error.matches(PyExc_UnicodeEncodeError))
                throw;
            throw py::value_error((name + ": the text cannot be taken: ").toStdString() + error.what());
        }
        // An argument that does not fit moves on to the next candidate; the values converted so
        // far are discarded with arguments.
        if (!fits)
            continue;
        try {
            QMetaObject::metacall(target, QMetaObject::InvokeMetaMethod, slot.index, arguments.argv.data());
        } catch (const CWrongKind &error) {
            // A CWrongKind thrown by the slot reaches the script as a TypeError.
            throw py::type_error(error.what());
        }
        return result(arguments, method.typeName(), kind, selfObject);
    }
    // Gives, for example, "move(str): no overload fits; tried move(Foo*,int)".
    throw py::type_error(QStringLiteral("%1(%2): no overload fits; tried %3")
                             .arg(QString::fromLatin1(name), argumentTypes(args),
                                  signatureList(candidates))
                             .toStdString());
}

py::object callOn(py::handle selfObject, const CSlots &candidates, const py::tuple &args, const QByteArray &name)
{
    const CHandle *self = handleOf(selfObject);
    if (!self)
        throw py::type_error(("'" + name + "' needs a scripting object").toStdString());
    return call(candidates, self, selfObject, args, CallKind::Member, name);
}

// ---- The Python type of a class ---------------------------------------

void destroy(CHandle &handle)
{
    // Runs the first destructor slot whose single parameter the object casts to; argv[0] stays
    // null because no result is kept.
    CArguments args(1);
    for (const CSlot &slot : handle.cls->destructors) {
        void *pointer = nullptr;
        const QMetaMethod method = slot.target->metaObject()->method(slot.index);
        if (method.parameterCount() == 1 && castTo(handle, pointee(method.parameterTypes()[0]), false, pointer)) {
            args.setPointer(1, pointer);
            QMetaObject::metacall(slot.target, QMetaObject::InvokeMetaMethod, slot.index, args.argv.data());
            return;
        }
    }
    delete handle.node; // no destructor slot: the virtual destructor
}

void instanceDealloc(PyObject *self)
{
    // The owned object is destroyed before the handle is deleted; deleting the handle then
    // releases the owner reference, which may free the owner.
    if (CHandle *handle = reinterpret_cast<CInstance *>(self)->handle) {
        if (handle->owned)
            destroy(*handle);
        delete handle;
    }
    PyTypeObject *type = Py_TYPE(self);
    type->tp_free(self);
    // Each instance of a heap type holds a reference to its type, released here after the memory
    // is freed.
    Py_DECREF(type);
}

PyObject *instanceNew(PyTypeObject *type, PyObject *args, PyObject *kwargs)
{
    return guarded(
        [&]() -> PyObject * {
            CClassEntry *entry = registry().byPyType.value(type);
            // Keyword arguments are refused because slots are matched by position only.
            if (kwargs && PyDict_Size(kwargs) > 0)
                throw py::type_error(entry->name.toStdString() + "() takes no keyword arguments");
            if (entry->constructors.isEmpty())
                throw py::type_error(entry->name.toStdString() + " objects cannot be created by a script");
            // release() hands the new reference over to CPython.
            return call(entry->constructors, nullptr, py::handle(), py::reinterpret_borrow<py::tuple>(args),
                        CallKind::Constructor, entry->name)
                .release()
                .ptr();
        },
        nullptr);
}

PyObject *instanceRepr(PyObject *self)
{
    const CHandle *handle = reinterpret_cast<CInstance *>(self)->handle;
    if (!handle) // not made by the binding
        return PyUnicode_FromFormat("<%s object at %p>", Py_TYPE(self)->tp_name, static_cast<void *>(self));
    // Shows the address of the C++ object, not that of the Python object.
    return PyUnicode_FromFormat("<%s object at %p>", handle->cls->name.constData(),
                                handle->node ? static_cast<void *>(handle->node)
                                             : static_cast<void *>(handle->object.data()));
}

// The objects of pybind11's classes (the streams) come only from the
// program: one made by __new__ would have no C++ value. A script reaches
// the base class too (object.__subclasses__() finds it).
PyObject *pybindBaseNew(PyTypeObject *type, PyObject *, PyObject *)
{
    PyErr_Format(PyExc_TypeError, "%s objects cannot be created by a script", type->tp_name);
    return nullptr;
}

// Shared by every class. There is no Py_tp_init, so an object is built entirely in tp_new.
PyType_Slot kInstanceSlots[] = {
    {Py_tp_new, reinterpret_cast<void *>(instanceNew)},
    {Py_tp_dealloc, reinterpret_cast<void *>(instanceDealloc)},
    {Py_tp_repr, reinterpret_cast<void *>(instanceRepr)},
    {0, nullptr},
};

// The members of a class, gathered from its slots.
struct CMembers
{
    // Keyed by Python name; a name with several slots becomes overloads tried in order.
    QMap<QByteArray, CSlots> methods;
    QMap<QByteArray, CSlots> getters;
    QMap<QByteArray, CSlots> setters;
};

void addMethods(py::handle type, const CMembers &members)
{
    for (auto it = members.methods.cbegin(); it != members.methods.cend(); ++it) {
        const QByteArray name = it.key();
        const CSlots candidates = it.value();
        // Each function captures its candidates by value; py::is_method makes it bind as a method,
        // so self arrives first.
        py::cpp_function method(
            [candidates, name](py::handle self, py::args args) { return callOn(self, candidates, args, name); },
            py::name(name.constData()), py::is_method(type));
        py::setattr(type, name.constData(), method);
    }
    // A name found in either map becomes one property; a missing half stays None, which makes the
    // property read-only or write-only.
    QList<QByteArray> attributes = members.getters.keys();
    for (const QByteArray &name : members.setters.keys()) {
        if (!attributes.contains(name))
            attributes << name;
    }
    const py::object property = py::module_::import("builtins").attr("property");
    for (const QByteArray &name : attributes) {
        py::object getter = py::none(), setter = py::none();
        if (members.getters.contains(name)) {
            const CSlots candidates = members.getters.value(name);
            getter = py::cpp_function([candidates, name](py::handle self) { return callOn(self, candidates, py::tuple(), name); });
        }
        if (members.setters.contains(name)) {
            const CSlots candidates = members.setters.value(name);
            setter = py::cpp_function([candidates, name](py::handle self, py::handle value) {
                callOn(self, candidates, py::make_tuple(value), name);
            });
        }
        // A property set here replaces a method of the same name set above.
        py::setattr(type, name.constData(), property(getter, setter));
    }
}

bool isOwnMember(const QMetaMethod &method)
{
    // Public slots and invokable methods count; signals and non-public members are skipped.
    return method.access() == QMetaMethod::Public &&
           (method.methodType() == QMetaMethod::Slot || method.methodType() == QMetaMethod::Method);
}

// Warns about a slot whose parameter or result types the binding cannot
// convert; it can never be called.
void checkTypes(const QByteArray &className, const QMetaMethod &method)
{
    const CRegistry &reg = registry();
    const auto known = [&](const QByteArray &type) {
        return convertible(type) || (isPointer(type) && reg.classes.contains(pointee(type))) ||
               (isPointer(type) && reg.types.contains(pointee(type))) || reg.types.contains(type);
    };
    const QByteArray result = method.typeName();
    // Only warns, and registration goes on. A result of a registered value class is flagged here
    // because prepareResult refuses it.
    bool fine = result == "void" || convertible(result) || (isPointer(result) && known(result));
    for (const QByteArray &type : method.parameterTypes())
        fine = fine && known(type);
    if (!fine)
        qWarning("scripting: %s.%s has a type that scripts cannot pass", className.constData(),
                 method.methodSignature().constData());
}

// Sorts a decorator's slots into constructors, destructors, attributes and
// methods; acceptsSelf tells which methods take an object of the class.
void collectDecorator(CClassEntry *entry, CMembers &members, bool (*acceptsSelf)(CClassEntry *, const QByteArray &))
{
    const QMetaObject *meta = entry->decorator->metaObject();
    // Starts after QObject's own methods, so those inherited from QObject are never exposed.
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (!isOwnMember(method))
            continue;
        checkTypes(entry->name, method);
        const QByteArray name = method.name();
        const QList<QByteArray> types = method.parameterTypes();
        const bool onObject = !types.isEmpty() && isPointer(types[0]) && acceptsSelf(entry, pointee(types[0]));
        const CSlot slot{entry->decorator, i, true};
        // A constructor takes takesSelf false, so every parameter comes from the script. A
        // destructor needs no onObject test. A new_ or delete_ slot for another class is skipped.
        // "py_get_size" gives the attribute "size", since the prefix is 7 characters long.
        if (name == "new_" + entry->name)
            entry->constructors << CSlot{entry->decorator, i, false};
        else if (name == "delete_" + entry->name)
            entry->destructors << slot;
        else if (name.startsWith("new_") || name.startsWith("delete_") || !onObject)
            continue; // another class's, or no method of this class
        else if (name.startsWith("py_get_"))
            members.getters[name.mid(7)] << slot;
        else if (name.startsWith("py_set_"))
            members.setters[name.mid(7)] << slot;
        else
            members.methods[name] << slot;
    }
}

// For a CNode decorator, any slot whose first parameter is a pointer becomes a method; the cast at
// call time decides whether it applies.
bool anyPointer(CClassEntry *, const QByteArray &)
{
    return true;
}

// Accepts a first parameter naming the class or any ancestor, so a slot taking QObject* counts for
// every registered QObject class.
bool inheritedBy(CClassEntry *entry, const QByteArray &className)
{
    for (const QMetaObject *meta = entry->meta; meta; meta = meta->superClass()) {
        if (className == meta->className())
            return true;
    }
    return false;
}

void createType(CClassEntry *entry, const CMembers &members)
{
    CRegistry &reg = registry();
    entry->qualifiedName = kPackage + '.' + entry->name;
    // The basic size fits the handle pointer and no item size is used; the flags omit
    // Py_TPFLAGS_BASETYPE, so scripts cannot subclass the type.
    PyType_Spec typeSpec = {entry->qualifiedName.constData(), int(sizeof(CInstance)), 0, Py_TPFLAGS_DEFAULT,
                            kInstanceSlots};
    PyObject *type = PyType_FromSpec(&typeSpec);
    if (!type)
        throw py::error_already_set();
    entry->pyType = reinterpret_cast<PyTypeObject *>(type);
    reg.byPyType.insert(entry->pyType, entry);
    addMethods(type, members);
    // A replaced __new__ would make objects without a C++ side.
    ScriptBinding::freezeClass(type);
    // The class becomes an attribute of PythonQt.QtCore under its C++ name.
    py::setattr(reg.module, entry->name.constData(), type);
}

// Entries are never deleted; the decorator is created once, here.
CClassEntry *newEntry(const QByteArray &name, QObject *(*createDecorator)())
{
    auto *entry = new CClassEntry;
    entry->name = name;
    entry->decorator = createDecorator ? createDecorator() : nullptr;
    registry().classes.insert(name, entry);
    return entry;
}

} // namespace

namespace ScriptBinding {

// Gives pybind11's instance base a tp_new that always fails, and freezes the base and its
// metaclass so that scripts cannot put a tp_new back.
void protectPybindTypes()
{
    const py::detail::internals &internals = py::detail::get_internals();
    auto *base = reinterpret_cast<PyTypeObject *>(internals.instance_base);
    base->tp_new = &pybindBaseNew;
    freezeClass(internals.instance_base);
    freezeClass(reinterpret_cast<PyObject *>(internals.default_metaclass));
}

// Both modules go into sys.modules and QtCore is set as an attribute of the root, so "import
// PythonQt.QtCore" and "from PythonQt.QtCore import X" work without a finder.
py::module_ createModules()
{
    CRegistry &reg = registry();
    auto root = py::reinterpret_steal<py::module_>(PyModule_New("PythonQt"));
    reg.module = py::reinterpret_steal<py::module_>(PyModule_New(kPackage.constData()));
    if (!root || !reg.module)
        throw py::error_already_set();
    root.attr("QtCore") = reg.module;
    py::dict modules = py::module_::import("sys").attr("modules");
    modules["PythonQt"] = root;
    modules[kPackage.constData()] = reg.module;
    return root;
}

void registerClasses(const CScriptClassTable &table)
{
    CRegistry &reg = registry();
    // Every row is recorded first, including rows without a decorator, so that casts and type
    // checks can find base classes. A later row with the same name replaces an earlier one.
    for (const CScriptClass &row : table)
        reg.types.insert(row.type.name, row.type);
    QVector<CClassEntry *> added;
    for (const CScriptClass &row : table) {
        // Rows without a decorator get no Python type, and a name that already has an entry is not
        // registered again.
        if (!row.createDecorator || reg.classes.contains(row.type.name))
            continue;
        CClassEntry *entry = newEntry(row.type.name, row.createDecorator);
        entry->cpp = true;
        // Lets wrapNode find the entry from a node's dynamic type.
        reg.byType[std::type_index(*row.type.type)] = entry;
        added << entry;
    }
    // Every class exists before any is checked: slots name each other's.
    for (CClassEntry *entry : added) {
        CMembers members;
        collectDecorator(entry, members, anyPointer);
        createType(entry, members);
    }
}

void registerClass(const QMetaObject *meta, QObject *(*createDecorator)())
{
    CRegistry &reg = registry();
    const QByteArray name = meta->className();
    // A second registration of the same class name is ignored.
    if (reg.classes.contains(name))
        return;
    CClassEntry *entry = newEntry(name, createDecorator);
    entry->meta = meta;
    reg.byMeta.insert(meta, entry);
    CMembers members;
    // methodCount includes every ancestor, so slots inherited from any base other than QObject are
    // exposed too. The decorator's slots are added after these, so own slots come first among
    // overloads.
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (isOwnMember(method)) {
            checkTypes(name, method);
            members.methods[method.name()] << CSlot{nullptr, i, false, meta};
        }
    }
    if (entry->decorator)
        collectDecorator(entry, members, inheritedBy);
    createType(entry, members);
}

void freezeClass(py::handle type)
{
    // Py_TPFLAGS_IMMUTABLETYPE stops scripts from setting attributes on the type; PyType_Modified
    // clears the cached lookups for it.
    reinterpret_cast<PyTypeObject *>(type.ptr())->tp_flags |= Py_TPFLAGS_IMMUTABLETYPE;
    PyType_Modified(reinterpret_cast<PyTypeObject *>(type.ptr()));
}

py::object wrapObject(QObject *object)
{
    CClassEntry *entry = object ? qobjectClass(object->metaObject()) : nullptr;
    if (!entry)
        return py::none();
    // Makes a new, unowned wrapper on each call.
    return wrap(entry, nullptr, object, false, py::object());
}

QString toQString(py::handle text)
{
    Py_ssize_t size = 0;
    // Returns null and sets UnicodeEncodeError when the str cannot be encoded as UTF-8.
    const char *data = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
    if (!data)
        throw py::error_already_set(); // a lone surrogate: UnicodeEncodeError
    return utf8Text(data, int(size));
}

// A leading U+FEFF is a character of the text, not a byte order mark for
// QString::fromUtf8 to drop.
QString utf8Text(const char *data, int size)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return QTextCodec::codecForMib(106)->toUnicode(data, size, &state);
}

py::str fromQString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return py::str(utf8.constData(), size_t(utf8.size()));
}

bool toVariant(py::handle handle, QVariant &out)
{
    PyObject *value = handle.ptr();
    // None becomes an invalid variant.
    if (value == Py_None) {
        out = QVariant();
    } else if (PyBool_Check(value)) {
        out = value == Py_True;
    } else if (PyLong_Check(value)) {
        // An int outside the long long range fails the conversion.
        return toInteger(value, LLONG_MIN, LLONG_MAX, out, QMetaType::LongLong);
    } else if (PyFloat_Check(value)) {
        out = PyFloat_AsDouble(value);
    } else if (PyUnicode_Check(value)) {
        out = toQString(value);
    } else if (PyBytes_Check(value) || PyByteArray_Check(value)) {
        return toByteArray(value, out);
    } else if (PyList_Check(value) || PyTuple_Check(value)) {
        QVariantList list;
        for (py::handle item : py::reinterpret_borrow<py::sequence>(value)) {
            QVariant converted;
            if (!toVariant(item, converted))
                return false;
            list << converted;
        }
        out = list;
    } else if (PyDict_Check(value)) {
        QVariantMap map;
        for (auto item : py::reinterpret_borrow<py::dict>(value)) {
            QVariant converted;
            // Dictionary keys must be str.
            if (!PyUnicode_Check(item.first.ptr()) || !toVariant(item.second, converted))
                return false;
            map.insert(toQString(item.first), converted);
        }
        out = map;
    } else {
        return false;
    }
    return true;
}

py::object fromVariant(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
        return py::none();
    case QMetaType::QString:
        return fromQString(value.toString());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return py::bytes(bytes.constData(), size_t(bytes.size()));
    }
    case QMetaType::Bool:
        return py::bool_(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Every integer width is read through toLongLong.
        return py::int_(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return py::float_(value.toDouble());
    case QMetaType::QStringList:
    // A QStringList is read through toList and so also becomes a Python list.
    case QMetaType::QVariantList: {
        py::list list;
        for (const QVariant &item : value.toList())
            list.append(fromVariant(item));
        return std::move(list);
    }
    case QMetaType::QVariantMap: {
        py::dict dict;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            dict[fromQString(it.key())] = fromVariant(it.value());
        return std::move(dict);
    }
    default:
        // Any other value that converts to QString becomes a str; the rest become None.
        return value.canConvert<QString>() ? py::object(fromQString(value.toString())) : py::none();
    }
}

} // namespace ScriptBinding
