#pragma once

// The embedded Python 3 interpreter and the binding of C++ classes to it.
//
// Start-up
//   CScriptInterpreter::instance()->init() starts CPython once per process:
//   isolated from the environment (PYTHONHOME, PYTHONPATH and the user's site
//   directory are ignored), without the site module, with the standard
//   library of the Python installation the program was built against.
//   sys.stdout and sys.stderr deliver every write() as one chunk through the
//   signals pythonStdOut and pythonStdErr (a lone surrogate: sys.stdout
//   raises UnicodeEncodeError, sys.stderr writes it as an escape, as
//   Python's own streams do); sys.stdin reads empty lines, so
//   input() returns "" at once. Scripts add no audit hooks
//   (sys.addaudithook does nothing). The interpreter is never finalised.
//
// Scripts
//   evalScript(text) runs statements in the globals of __main__, which persist
//   from call to call, even when a script replaces sys.modules['__main__'] or
//   builtins; tracebacks name the text "<script>". An outermost text starts
//   with the program's own sys.stdout, sys.stderr and sys.stdin, whatever an
//   earlier one left there. An exception ends the text: its traceback goes
//   to sys.stderr, SystemExit included (it never ends the program), and to
//   the pythonStdErr signal as well when none of it reached that there (a
//   sys.stderr of None, of a failing write, of a file). Coding declarations
//   in the text are ignored; a text holding a NUL character is not run
//   (ValueError).
//   addObject puts a QObject of a registered class into __main__ under a
//   name; removeVariable takes a name away, keeping its value alive.
//
// Running texts
//   While a text runs, a check comes between its statements about every
//   100 ms: it processes the program's pending events, so its windows paint
//   and take a stop, and after interrupt() it raises KeyboardInterrupt in
//   the script. A second interrupt() raises it at every line and call until
//   the text has ended, so a script that catches every exception stops too.
//   The same holds for the script's code that runs after its text: its
//   traceback printed (the exception's __str__, the stream's write) and its
//   exception and frames dropped (__del__), and for the streams an earlier
//   run left, dropped before the text; a text asked to stop before it has
//   started raises KeyboardInterrupt at once.
//   A statement that blocks inside one call (time.sleep, the join of a
//   thread) is checked once that call returns.
//
// Threads
//   Scripts may start Python threads. The script thread, the one that
//   started the interpreter, holds the interpreter lock only inside the
//   members below, so other threads run between texts too, until the
//   program ends. The interpreter's signals come on the script thread: what
//   other threads write waits in a bounded queue, in the order written,
//   and is passed on there whole at its next write and at the end of a
//   text, or a slice at a time at its checks and by its event loop, which
//   paints and takes input between slices. A writer that finds the queue
//   full waits, without the lock; during a text it waits only while the
//   script thread takes output. Once that is found inside one call (such
//   as time.sleep, or the join of the writer), what waits and what is
//   written until the call returns is kept as the console keeps it
//   (CConsoleText::CBacklog: the last lines within its bounds, each cut,
//   and how many went), and passed on whole by pythonBacklog; memory stays
//   the same however long the call takes. With setEcho, every write goes
//   to the process's standard error as well (in UTF-8, a line once ended,
//   one longer than 65,536 characters in parts as it comes), in the order
//   it takes its place among the others, whichever thread wrote it and
//   whether or not the script thread takes output: in batches, outside
//   the queue's lock, before the signals pass it on and at most the echo
//   delay after it was written; at the end of the program, with the lines
//   not ended. The program's classes serve the script thread only; a call
//   from another thread raises RuntimeError.
//   At the end of the program the lock is taken for good; a thread inside
//   one long call of C code keeps it until that call returns, and the
//   program is not kept waiting for it (endScripting).
//
// Classes
//   Every registered class is a Python class of the module PythonQt.QtCore
//   under its own name, which scripts cannot change (assigning or deleting
//   an attribute of it raises TypeError). A class is described by the
//   public slots of its decorator, a stateless QObject that the binding
//   creates once and keeps:
//
//     X *new_X(...)                  the constructor X(...); the object belongs
//                                    to the script
//     void delete_X(X *o)            run when the script's last reference to an
//                                    object it constructed goes
//     R py_get_F(X *o)               reading the attribute F
//     void py_set_F(X *o, V value)   assigning F (no setter: F is read-only)
//     R m(X *o, ...)                 the method o.m(...)
//
//   Overloads (slots of one name) are tried in declaration order, base
//   decorators' slots first; the first whose parameters all convert is
//   called. The first parameter of a non-constructor slot is the object and
//   is matched loosely: any object that is an X (checked with dynamic_cast)
//   fits, so a base decorator's slot serves every derived class. Every later
//   parameter of a registered class matches exactly its class only (a CED101
//   object is no CED there); None passes a null pointer to an X* parameter. A
//   parameter "E value" (by value) takes an object of exactly class E and
//   receives a copy of it.
//   Other parameter and result types: QString (str), QByteArray (bytes,
//   bytearray or str as UTF-8), QStringList (list or tuple of str), bool, int,
//   qlonglong, double, QVariant (None, bool, int, float, str, bytes, list,
//   dict); a str is taken whole, NULs included, and one holding a lone
//   surrogate raises ValueError naming the member. A result X* becomes an object of the pointed object's own class
//   (its dynamic type, when that is registered): from new_X it belongs to the
//   script; from any other slot it is a member of the called object, and the
//   result keeps that object alive (b = ed.Payer.Bank; del ed leaves b valid).
//   Each read makes a new Python object over the same C++ member.
//   Assigning an attribute that has no py_set_ slot, or reading one that the
//   class does not have, raises AttributeError; arguments that fit no
//   overload raise TypeError naming the signatures tried.
//
//   C++ classes all derive from CNode and are registered through a table of
//   CScriptClass rows (SCRIPT_CLASS for a class with a decorator,
//   SCRIPT_BASE for a base class that slots name as parameter types only; a
//   base must be listed for every class that a slot takes a pointer to).
//   QObject classes are registered by their meta-object: their own public
//   slots are methods called on the object itself, and their decorator may add
//   py_get_/py_set_ attributes and methods that take the object first.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

#include <chrono>
#include <functional>
#include <thread>
#include <type_traits>
#include <typeinfo>

#include "model/node.h"
#include "shell/consoletext.h"

// A C++ class as the binding sees it: its name and the checked casts between
// a pointer to it and a pointer to CNode.
struct CScriptType
{
    const char *name;
    const std::type_info *type;
    void *(*fromNode)(CNode *node); // null when node is no such object
    CNode *(*toNode)(void *object);
};

template <class T>
CScriptType scriptType(const char *name)
{
    static_assert(std::is_base_of<CNode, T>::value, "scripted classes derive from CNode");
    return {name, &typeid(T), [](CNode *node) -> void * { return dynamic_cast<T *>(node); },
            [](void *object) -> CNode * { return static_cast<T *>(object); }};
}

template <class Decorator>
QObject *createDecorator()
{
    return new Decorator;
}

// One row of a registration table.
struct CScriptClass
{
    CScriptType type;
    QObject *(*createDecorator)(); // null: known to parameter casts only
};

using CScriptClassTable = QVector<CScriptClass>;

// The class T with its decorator TWrapper.
#define SCRIPT_CLASS(T) \
    CScriptClass { scriptType<T>(#T), &createDecorator<T##Wrapper> }
// A base class that decorator slots take as a parameter.
#define SCRIPT_BASE(T) \
    CScriptClass { scriptType<T>(#T), nullptr }

class CScriptInterpreter : public QObject
{
    Q_OBJECT

public:
    static CScriptInterpreter *instance();

    // Starts the interpreter; later calls do nothing. False when it could
    // not start (the reason is printed on the process's standard error).
    bool init();
    bool isRunning() const;

    // Registers a table's classes in PythonQt.QtCore. A class registered
    // before keeps its first registration. Slots with a parameter or result
    // type the binding cannot convert are reported as warnings.
    void registerClasses(const CScriptClassTable &table);
    // Registers a QObject class; createDecorator may be null.
    void registerClass(const QMetaObject *meta, QObject *(*createDecorator)());

    // Sets a global of __main__ to the object (of a registered class, the
    // nearest registered base counts); the script does not own it. False for
    // an object of no registered class.
    bool addObject(const QString &name, QObject *object);
    void removeVariable(const QString &name);

    // Runs statements in __main__; the value of the evaluation (None, as an
    // empty QVariant, for statements). A script's own call of evalScript
    // runs inside the calling text.
    QVariant evalScript(const QString &text);
    // Asks the running text to stop: the next check raises KeyboardInterrupt
    // in it, and so does every later one until the outermost text has ended.
    // Asked again, or with always, it is raised at every line as well.
    // Nothing while no text runs.
    void interrupt(bool always = false);
    // Whether the last outermost text was asked to stop.
    bool interrupted() const;
    // Whether the caller is on the thread that started the interpreter, the
    // only one on which scripts may use the program's classes.
    bool onScriptThread() const;

    // The queue of other threads' output holds at most this many characters
    // and writes (one write longer than that alone); a slice passed on
    // takes at most this many (a longer write in parts).
    static constexpr qsizetype kQueuedCharacters = 1 << 18;
    static constexpr qsizetype kQueuedWrites = 1 << 14;
    static constexpr qsizetype kSliceCharacters = 1 << 16;
    static constexpr qsizetype kSliceWrites = 1 << 12;
    // About how many characters other threads wrote that are not passed
    // on yet.
    qsizetype queuedOutput() const;
    // Text the program writes on a stream of the script thread (on that
    // thread), after what other threads wrote before it.
    void write(bool error, const QString &text);
    // Whether standard output and standard error also go to the process's
    // standard error; neither does at first. What a stream no longer copied
    // holds of a line not ended goes there as it is.
    void setEcho(bool out, bool err);
    // How long another thread's write waits at most for more before it goes
    // to standard error: 10 ms at first.
    void setEchoDelay(std::chrono::milliseconds delay);

    // Takes the interpreter lock for good, waiting at most wait, so that no
    // thread of a script runs again; from then on every member leaves
    // Python alone. False when a thread inside one call of C code still
    // holds the lock: the process must then end before anything that
    // thread could use is destroyed, as endScripting ends it.
    bool end(std::chrono::milliseconds wait = std::chrono::seconds(1));

signals:
    void pythonStdOut(const QString &text);
    void pythonStdErr(const QString &text);
    // What the streams wrote while the script thread took none, before
    // the text of the next two signals.
    void pythonBacklog(const CConsoleText::CBacklog &backlog);

private:
    CScriptInterpreter() = default;
    QVariant evaluate(const QString &text);
    static void scheduleCheck();
    static int check(void *);
    void leaveText();

    bool running = false;
    std::thread::id scriptThread;
    int depth = 0; // of the texts running inside each other
    bool stopRequested = false;
    bool stopAtEveryLine = false;
};

// The end of a program whose event loop has ended: the interpreter ends,
// then destroyWindows destroys the windows (and the gateway with them),
// and code is returned. A thread of a script inside one long call of C
// code is waited for about a second; then the process ends without it,
// with code, right after destroyWindows, once what it wrote to its
// standard streams is out.
int endScripting(int code, const std::function<void()> &destroyWindows);

// The version of the embedded interpreter as it reports it
// ("3.11.2 (main, ...) [GCC ...]").
QString pythonVersion();
// The name and version of this scripting layer.
QString scriptingLayerName();
