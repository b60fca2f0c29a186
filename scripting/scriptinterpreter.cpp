#include "scripting/outputecho.h"
#include "scripting/scriptbinding_p.h"

#include <QCoreApplication>
#include <QPair>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <limits>
#include <mutex>
#include <utility>

#include <unistd.h>

namespace {

const std::chrono::milliseconds kCheckInterval(100);
std::atomic<bool> checkPending{false};

// During a run, a writer that finds the queue full waits this long for
// the script thread to take some; one that took none meanwhile is inside
// one call (time.sleep, the join of a thread) and takes none until it
// returns.
const std::chrono::seconds kStalledRun(2);

using COutputChunk = QPair<bool, QString>; // error stream?, text

// What threads other than the script thread wrote, kept for that thread in
// the order written. Writers that find it full wait, and go in in turn;
// while the run is inside one call and takes none, what waits is kept as
// the console keeps it instead. Every chunk is added to the copy on the
// process's standard error as it takes its place among the others.
struct COutputQueue
{
    bool full(qsizetype adding) const
    {
        return !chunks.empty() && (characters + adding > CScriptInterpreter::kQueuedCharacters ||
                                   qsizetype(chunks.size()) >= CScriptInterpreter::kQueuedWrites);
    }
    bool empty() const { return chunks.empty() && backlog.isEmpty(); }

    std::mutex mutex;
    std::condition_variable changed;
    CConsoleText::CBacklog backlog; // before the chunks
    std::deque<COutputChunk> chunks;
    qsizetype passedOn = 0; // characters of the first chunk taken already
    qsizetype characters = 0;
    quint64 takings = 0;
    quint64 stalledAt = ~quint64(0); // takings when the run was found to take none
    quint64 turns = 0; // given to writers that wait
    quint64 turn = 0; // the writer whose turn it is
    bool running = false; // a text runs on the script thread
    bool posted = false; // a delivery waits in the event loop
};

// Never destroyed: other threads may write until the program ends.
COutputQueue &outputQueue()
{
    static auto *queue = new COutputQueue;
    return *queue;
}

// A chunk added to the copy on standard error, with the queue locked; true
// when the copy is full.
bool echo(const COutputChunk &chunk)
{
    return COutputEcho::instance().add(chunk.first, chunk.second);
}

// With the queue locked; true when the copy on standard error is full.
bool queueChunk(COutputQueue &queue, const COutputChunk &chunk)
{
    queue.chunks.push_back(chunk);
    queue.characters += chunk.second.size();
    return echo(chunk);
}

// With the queue locked, once the run takes none: what waits for it, and
// the chunk after it, go into the backlog. True when the copy on standard
// error is full.
bool holdBack(COutputQueue &queue, const COutputChunk &chunk)
{
    for (const COutputChunk &waiting : queue.chunks)
        queue.backlog.write(waiting.first, waiting.second.mid(std::exchange(queue.passedOn, 0)));
    queue.chunks.clear();
    queue.characters = 0;
    queue.backlog.write(chunk.first, chunk.second);
    return echo(chunk);
}

void emitChunk(const COutputChunk &chunk)
{
    CScriptInterpreter *interpreter = CScriptInterpreter::instance();
    if (chunk.first)
        emit interpreter->pythonStdErr(chunk.second);
    else
        emit interpreter->pythonStdOut(chunk.second);
}

// What is taken of the queue at once.
struct COutput
{
    CConsoleText::CBacklog backlog;
    QVector<COutputChunk> runs;
};

// Takes the backlog and the first chunks of the queue, at most writeLimit
// of them and characterLimit characters with the backlog (a longer first
// chunk only in part); chunks of one stream next to each other come
// joined. Then own, a chunk of the script thread, takes its place after
// them.
COutput takeOutput(qsizetype writeLimit, qsizetype characterLimit, const COutputChunk *own)
{
    COutputQueue &queue = outputQueue();
    COutput output;
    QVector<COutputChunk> &runs = output.runs;
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        output.backlog = std::exchange(queue.backlog, CConsoleText::CBacklog());
        const qsizetype held = output.backlog.weight();
        qsizetype characters = held;
        for (qsizetype writes = 0; writes < writeLimit && !queue.chunks.empty(); ++writes) {
            COutputChunk &first = queue.chunks.front();
            const bool error = first.first;
            const qsizetype left = first.second.size() - queue.passedOn;
            const qsizetype room = characterLimit - characters;
            if (left > room && characters > 0)
                break;
            // A long chunk is passed on from where the last slice ended,
            // never moved to the front: each character is copied once.
            QString text;
            if (left > room) {
                text = first.second.mid(queue.passedOn, room);
                queue.passedOn += room;
            } else {
                text = queue.passedOn > 0 ? first.second.mid(queue.passedOn) : std::move(first.second);
                queue.passedOn = 0;
                queue.chunks.pop_front();
            }
            characters += text.size();
            if (!runs.isEmpty() && runs.last().first == error)
                runs.last().second += text;
            else
                runs.append({error, std::move(text)});
        }
        queue.characters -= characters - held;
        if (own)
            echo(*own);
        ++queue.takings;
    }
    queue.changed.notify_all();
    return output;
}

void deliverPostedOutput();

// Has the event loop deliver what is queued, unless it is asked to already.
// Other threads ask holding the interpreter lock, which the end of the
// program takes for good before the event loop is gone.
void postDelivery()
{
    COutputQueue &queue = outputQueue();
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        if (queue.empty() || queue.posted || !QCoreApplication::instance())
            return;
        queue.posted = true;
    }
    QMetaObject::invokeMethod(CScriptInterpreter::instance(), &deliverPostedOutput, Qt::QueuedConnection);
}

// On the script thread: a delivery is under way further down the stack
// (a console that shows itself runs the event loop).
bool delivering = false;

// On the script thread: the other threads' chunks, in the order written,
// as many as the limits let through; then (own) a chunk of its own. The
// rest waits for the event loop. Standard error has had them all first.
void deliverOutput(qsizetype writeLimit, qsizetype characterLimit, const COutputChunk *own = nullptr)
{
    if (delivering) {
        // After what the delivery under way still holds.
        if (own) {
            COutputQueue &queue = outputQueue();
            std::lock_guard<std::mutex> lock(queue.mutex);
            queueChunk(queue, *own);
        }
        return;
    }
    delivering = true;
    const COutput output = takeOutput(writeLimit, characterLimit, own);
    COutputEcho::instance().write();
    if (!output.backlog.isEmpty())
        emit CScriptInterpreter::instance()->pythonBacklog(output.backlog);
    for (const COutputChunk &run : output.runs)
        emitChunk(run);
    if (own)
        emitChunk(*own);
    delivering = false;
    postDelivery();
}

void deliverSlice()
{
    deliverOutput(CScriptInterpreter::kSliceWrites, CScriptInterpreter::kSliceCharacters);
}

// Everything queued so far.
void deliverAll(const COutputChunk *own = nullptr)
{
    deliverOutput(std::numeric_limits<qsizetype>::max(), std::numeric_limits<qsizetype>::max(), own);
}

// One slice for each turn of the event loop, so that it paints and takes
// input in between.
void deliverPostedOutput()
{
    {
        COutputQueue &queue = outputQueue();
        std::lock_guard<std::mutex> lock(queue.mutex);
        queue.posted = false;
    }
    deliverSlice();
}

// A writer's turn and room for its chunk. During a run only the script
// thread takes output, at its checks and writes: once it has taken none
// for a while, it is inside one call and takes none until that returns, and
// the writer waits no longer (the queue stays full).
void waitForRoom(COutputQueue &queue, std::unique_lock<std::mutex> &lock, qsizetype size)
{
    const quint64 mine = queue.turns++;
    queue.changed.wait(lock, [&] { return queue.turn == mine; });
    while (queue.full(size) && !(queue.running && queue.stalledAt == queue.takings)) {
        const quint64 seen = queue.takings;
        const bool moved =
            queue.changed.wait_for(lock, kStalledRun, [&] { return !queue.full(size) || queue.takings != seen; });
        if (!moved && queue.running)
            queue.stalledAt = seen;
    }
    ++queue.turn;
}

// Another thread's chunk, once it fits, or into the backlog while the run
// takes none; then room in the copy on standard error. A writer waits
// without the interpreter lock: the script thread, and with it the event
// loop that takes the queue, may be waiting for it.
void queueOtherChunk(const COutputChunk &chunk)
{
    COutputQueue &queue = outputQueue();
    const qsizetype size = chunk.second.size();
    bool echoFull = false;
    {
        std::unique_lock<std::mutex> lock(queue.mutex);
        if (!queue.full(size) && queue.turn == queue.turns) {
            echoFull = queueChunk(queue, chunk);
            lock.unlock();
            postDelivery();
            if (echoFull) {
                const py::gil_scoped_release unlocked;
                COutputEcho::instance().waitForRoom();
            }
            return;
        }
    }
    {
        const py::gil_scoped_release unlocked;
        {
            std::unique_lock<std::mutex> lock(queue.mutex);
            waitForRoom(queue, lock, size);
            echoFull = queue.full(size) ? holdBack(queue, chunk) : queueChunk(queue, chunk);
        }
        queue.changed.notify_all();
        if (echoFull)
            COutputEcho::instance().waitForRoom();
    }
    postDelivery();
}

// Writes of the script thread to the program's standard error, counted to
// tell whether a traceback reached the console.
unsigned errorWrites = 0;

void writeChunk(bool error, const QString &text)
{
    const COutputChunk chunk{error, text};
    if (!CScriptInterpreter::instance()->onScriptThread()) {
        queueOtherChunk(chunk);
        return;
    }
    errorWrites += error;
    deliverAll(&chunk);
}

void setRunning(bool running)
{
    COutputQueue &queue = outputQueue();
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        queue.running = running;
    }
    queue.changed.notify_all();
}

// Asks the script thread for a check every kCheckInterval while it runs.
class CWatchdog
{
public:
    explicit CWatchdog(void (*schedule)()) : thread([this, schedule] { watch(schedule); }) {}
    ~CWatchdog() { stop(); }
    CWatchdog(const CWatchdog &) = delete;
    CWatchdog &operator=(const CWatchdog &) = delete;

    // Called without the GIL: the watchdog may be waiting for it.
    void stop()
    {
        if (!thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        wake.notify_one();
        thread.join();
    }

private:
    void watch(void (*schedule)())
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!wake.wait_for(lock, kCheckInterval, [this] { return done; })) {
            schedule();
            // A pending call alone does not reach the script thread from
            // here; asking for the GIL makes it look at once.
            PyGILState_Release(PyGILState_Ensure());
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::thread thread; // last: it starts once the others are ready
};

// The trace of a text that must stop whatever it catches: every line and
// every call raises KeyboardInterrupt until the text has unwound.
int raiseAtEveryLine(PyObject *, PyFrameObject *, int what, PyObject *)
{
    if (what != PyTrace_LINE && what != PyTrace_CALL)
        return 0;
    PyErr_SetNone(PyExc_KeyboardInterrupt);
    return -1;
}

// sys.stdout and sys.stderr: every write is one chunk for the signals.
struct COutputStream
{
    bool error;
};

// sys.stdin: always at its end.
struct CInputStream
{
};

// The program's own sys.stdout, sys.stderr and sys.stdin, which every run
// starts with.
struct CStreams
{
    py::object out;
    py::object err;
    py::object in;
};

CStreams &ownStreams()
{
    static auto *streams = new CStreams;
    return *streams;
}

// Puts the program's streams back in place of what an earlier run left
// there; what goes may run the script's code (__del__).
void useOwnStreams()
{
    const CStreams &own = ownStreams();
    if (PySys_SetObject("stdout", own.out.ptr()) < 0 || PySys_SetObject("stderr", own.err.ptr()) < 0 ||
        PySys_SetObject("stdin", own.in.ptr()) < 0)
        throw py::error_already_set();
}

// The globals of __main__ as the interpreter started, shared by all runs;
// held here, so that a script replacing sys.modules['__main__'] changes
// nothing for later runs.
py::dict &mainGlobals()
{
    static auto *globals = new py::dict(py::module_::import("__main__").attr("__dict__"));
    return *globals;
}

// The text compiled as a module, as compile() of a str would, but without
// builtins a script may have replaced.
py::object compileScript(const QString &text)
{
    if (text.contains(QChar(0))) {
        PyErr_SetString(PyExc_ValueError, "the script text holds a NUL character (U+0000)");
        throw py::error_already_set();
    }
    PyCompilerFlags flags{PyCF_SOURCE_IS_UTF8 | PyCF_IGNORE_COOKIE, PY_MINOR_VERSION};
    const py::object code = py::reinterpret_steal<py::object>(
        Py_CompileStringExFlags(text.toUtf8().constData(), "<script>", Py_file_input, &flags, -1));
    if (!code)
        throw py::error_already_set();
    return code;
}

// What a stream's write takes: as Python's own streams do, standard error
// writes a lone surrogate as an escape ("\\ud800"), so that a traceback
// always reaches the console; standard output refuses it.
QString writtenText(const COutputStream &stream, py::str text)
{
    if (!stream.error)
        return ScriptBinding::toQString(text);
    const auto utf8 = py::reinterpret_steal<py::bytes>(
        PyUnicode_AsEncodedString(text.ptr(), "utf-8", "backslashreplace"));
    if (!utf8)
        throw py::error_already_set();
    return ScriptBinding::utf8Text(PyBytes_AS_STRING(utf8.ptr()), int(PyBytes_GET_SIZE(utf8.ptr())));
}

void installStreams(py::module_ &module)
{
    const auto output = py::class_<COutputStream>(module, "_Output")
        .def("write",
             [](const COutputStream &stream, py::str text) {
                 writeChunk(stream.error, writtenText(stream, text));
                 return PyUnicode_GetLength(text.ptr());
             })
        .def("flush", [](const COutputStream &) {})
        .def("isatty", [](const COutputStream &) { return false; })
        .def("writable", [](const COutputStream &) { return true; })
        .def_property_readonly("encoding", [](const COutputStream &) { return "utf-8"; });
    const auto input = py::class_<CInputStream>(module, "_Input")
        .def("read", [](const CInputStream &, py::args) { return py::str(); })
        .def("readline", [](const CInputStream &, py::args) { return py::str(); })
        .def("readlines", [](const CInputStream &, py::args) { return py::list(); })
        .def("isatty", [](const CInputStream &) { return false; })
        .def("readable", [](const CInputStream &) { return true; })
        .def_property_readonly("encoding", [](const CInputStream &) { return "utf-8"; });

    ScriptBinding::freezeClass(output);
    ScriptBinding::freezeClass(input);
    ownStreams() = {py::cast(COutputStream{false}), py::cast(COutputStream{true}), py::cast(CInputStream{})};
    useOwnStreams();
    // input() shows its prompt and reads an empty line: nobody is at the
    // other end of the program's standard input.
    py::module_::import("builtins").attr("input") = py::cpp_function(
        [](py::object prompt) {
            py::object out = py::module_::import("sys").attr("stdout");
            out.attr("write")(py::str(prompt));
            return py::str();
        },
        py::arg("prompt") = py::str());
}

// The exception's traceback on sys.stderr; when none of it reached the
// console there (sys.stderr replaced by None, by an object whose write
// fails, by a file), on the program's standard error as well. SystemExit is
// only reported: it must not end the program.
void printException(const py::error_already_set &error)
{
    const auto display = [&error] {
        PyErr_Display(error.type().ptr(), error.value().ptr(), error.trace() ? error.trace().ptr() : Py_None);
    };
    const unsigned written = errorWrites;
    display();
    if (errorWrites != written)
        return;
    const auto scriptsStream = py::reinterpret_borrow<py::object>(PySys_GetObject("stderr"));
    if (PySys_SetObject("stderr", ownStreams().err.ptr()) == 0) {
        display();
        PySys_SetObject("stderr", scriptsStream.ptr());
    }
    PyErr_Clear();
}

// Scripts add no audit hooks (sys.addaudithook does nothing): a hook runs
// inside the program's own calls, the trace that stops a run among them,
// and could refuse them in every later run.
int refuseAuditHooks(const char *event, PyObject *, void *)
{
    if (std::strcmp(event, "sys.addaudithook") != 0)
        return 0;
    PyErr_SetString(PyExc_RuntimeError, "scripts cannot add audit hooks");
    return -1;
}

// At the end of the program the interpreter lock is taken for good, so
// that the threads of scripts stop before what they use is destroyed; on
// a thread of its own, so that the end waits for it a bounded time.
class CLockKeeper
{
public:
    CLockKeeper() { std::thread([this] { keep(); }).detach(); }

    bool wait(std::chrono::milliseconds time)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, time, [this] { return held; });
    }

private:
    void keep()
    {
        PyGILState_Ensure();
        std::unique_lock<std::mutex> lock(mutex);
        held = true;
        changed.notify_all();
        changed.wait(lock, [] { return false; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
};

// Ends the process at once, once what the program wrote to its standard
// streams is out; nothing is destroyed.
[[noreturn]] void endProcess(int code)
{
    COutputEcho::instance().finish();
    std::cout.flush();
    std::cerr << "Python: a thread of a script is inside one call of C code; the program ends without it"
              << std::endl;
    std::fflush(nullptr);
    _exit(code);
}

// The end of a program that did not end the interpreter itself: with a
// thread still inside a call of C code, it fails at once. What scripts
// wrote is on standard error before the process ends.
void endAtExit()
{
    if (!CScriptInterpreter::instance()->end())
        endProcess(EXIT_FAILURE);
    COutputEcho::instance().finish();
}

bool startPython()
{
    PyPreConfig preconfig;
    PyPreConfig_InitIsolatedConfig(&preconfig);
    preconfig.utf8_mode = 1;
    PyStatus status = Py_PreInitialize(&preconfig);
    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.site_import = 0;
    config.install_signal_handlers = 0;
    config.write_bytecode = 0;
    if (!PyStatus_Exception(status))
        status = PyConfig_SetBytesString(&config, &config.home, PELMORA_PYTHON_HOME);
    if (!PyStatus_Exception(status) && PySys_AddAuditHook(&refuseAuditHooks, nullptr) < 0)
        status = PyStatus_Error("cannot add the audit hook");
    if (!PyStatus_Exception(status))
        status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status)) {
        std::cerr << "Python: " << (status.err_msg ? status.err_msg : "cannot start") << std::endl;
        return false;
    }
    return true;
}

} // namespace

CScriptInterpreter *CScriptInterpreter::instance()
{
    // Never destroyed: the interpreter outlives every object of the program.
    static CScriptInterpreter *interpreter = new CScriptInterpreter;
    return interpreter;
}

bool CScriptInterpreter::init()
{
    if (running || Py_IsInitialized() || !startPython())
        return running;
    scriptThread = std::this_thread::get_id();
    try {
        mainGlobals();
        ScriptBinding::protectPybindTypes();
        py::module_ root = ScriptBinding::createModules();
        installStreams(root);
        running = true;
    } catch (const std::exception &error) {
        std::cerr << "Python: " << error.what() << std::endl;
    }
    PyEval_SaveThread();
    if (QCoreApplication::instance())
        qAddPostRoutine(&endAtExit);
    std::atexit(&endAtExit);
    return running;
}

bool CScriptInterpreter::isRunning() const
{
    return running;
}

void CScriptInterpreter::registerClasses(const CScriptClassTable &table)
{
    if (!running)
        return;
    const py::gil_scoped_acquire lock;
    ScriptBinding::registerClasses(table);
}

void CScriptInterpreter::registerClass(const QMetaObject *meta, QObject *(*createDecorator)())
{
    if (!running)
        return;
    const py::gil_scoped_acquire lock;
    ScriptBinding::registerClass(meta, createDecorator);
}

bool CScriptInterpreter::addObject(const QString &name, QObject *object)
{
    if (!running)
        return false;
    const py::gil_scoped_acquire lock;
    py::object wrapped = ScriptBinding::wrapObject(object);
    if (wrapped.is_none())
        return false;
    mainGlobals()[ScriptBinding::fromQString(name)] = wrapped;
    return true;
}

void CScriptInterpreter::removeVariable(const QString &name)
{
    if (!running)
        return;
    const py::gil_scoped_acquire lock;
    // The value is kept: what a script put there could run its code
    // (__del__) as it goes, and no run would be there to stop it.
    static auto *kept = new py::list;
    const py::str key = ScriptBinding::fromQString(name);
    if (PyObject *value = PyDict_GetItemWithError(mainGlobals().ptr(), key.ptr())) {
        kept->append(value);
        PyDict_DelItem(mainGlobals().ptr(), key.ptr());
    }
    PyErr_Clear(); // it was not there
}

QVariant CScriptInterpreter::evalScript(const QString &text)
{
    if (!running)
        return {};
    const py::gil_scoped_acquire lock;
    if (depth > 0)
        return evaluate(text);
    stopRequested = false;
    setRunning(true);
    QVariant value;
    {
        CWatchdog watchdog(&CScriptInterpreter::scheduleCheck);
        value = evaluate(text);
        Py_BEGIN_ALLOW_THREADS
        watchdog.stop();
        Py_END_ALLOW_THREADS
    }
    deliverAll();
    setRunning(false);
    return value;
}

// Whatever runs in here runs on the script's behalf and is checked and
// stopped as the text is: the streams an earlier run left going, the text,
// its traceback printed, its result, exception and frames dropped.
QVariant CScriptInterpreter::evaluate(const QString &text)
{
    ++depth;
    QVariant value;
    try {
        if (depth == 1)
            useOwnStreams();
        if (stopRequested) { // before the text has started
            PyErr_SetNone(PyExc_KeyboardInterrupt);
            throw py::error_already_set();
        }
        py::dict &globals = mainGlobals();
        const py::object code = compileScript(text);
        py::object result = py::reinterpret_steal<py::object>(PyEval_EvalCode(code.ptr(), globals.ptr(), globals.ptr()));
        if (!result)
            throw py::error_already_set();
        ScriptBinding::toVariant(result, value);
    } catch (const py::error_already_set &error) {
        // A stop ends the calling texts too, at once; the outermost reports
        // it.
        if (depth > 1 && stopRequested && error.matches(PyExc_KeyboardInterrupt))
            Py_AddPendingCall(&CScriptInterpreter::check, nullptr);
        else
            printException(error);
    }
    leaveText();
    return value;
}

// A text has ended; the outermost one takes away the trace that stops
// every line.
void CScriptInterpreter::leaveText()
{
    if (depth == 1 && stopAtEveryLine) {
        stopAtEveryLine = false;
        PyEval_SetTrace(nullptr, nullptr);
    }
    --depth;
}

void CScriptInterpreter::interrupt(bool always)
{
    if (depth == 0)
        return;
    const py::gil_scoped_acquire lock;
    if ((always || stopRequested) && !stopAtEveryLine) {
        stopAtEveryLine = true;
        PyEval_SetTrace(&raiseAtEveryLine, nullptr);
    }
    stopRequested = true;
}

bool CScriptInterpreter::interrupted() const
{
    return stopRequested;
}

bool CScriptInterpreter::onScriptThread() const
{
    return std::this_thread::get_id() == scriptThread;
}

void CScriptInterpreter::write(bool error, const QString &text)
{
    const COutputChunk chunk{error, text};
    deliverAll(&chunk);
}

void CScriptInterpreter::setEcho(bool out, bool err)
{
    COutputEcho::instance().setStreams(out, err);
}

void CScriptInterpreter::setEchoDelay(std::chrono::milliseconds delay)
{
    COutputEcho::instance().setDelay(delay);
}

qsizetype CScriptInterpreter::queuedOutput() const
{
    COutputQueue &queue = outputQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    return queue.characters + queue.backlog.weight();
}

bool CScriptInterpreter::end(std::chrono::milliseconds wait)
{
    if (!Py_IsInitialized())
        return true;
    running = false;
    if (PyGILState_Check())
        return true; // this thread keeps it
    static auto *keeper = new CLockKeeper;
    return keeper->wait(wait);
}

// Any thread may ask; the interpreter runs the check on the script thread
// between two statements of the running text.
void CScriptInterpreter::scheduleCheck()
{
    if (!checkPending.exchange(true) && Py_AddPendingCall(&CScriptInterpreter::check, nullptr) != 0)
        checkPending = false;
}

int CScriptInterpreter::check(void *)
{
    checkPending = false;
    CScriptInterpreter *self = instance();
    if (self->depth == 0)
        return 0; // asked for by a text that has ended
    deliverSlice();
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    if (!self->stopRequested)
        return 0;
    PyErr_SetNone(PyExc_KeyboardInterrupt);
    return -1;
}

int endScripting(int code, const std::function<void()> &destroyWindows)
{
    const bool ended = CScriptInterpreter::instance()->end();
    destroyWindows();
    if (!ended)
        endProcess(code);
    return code;
}

QString pythonVersion()
{
    return QString::fromUtf8(Py_GetVersion());
}

QString scriptingLayerName()
{
    return QStringLiteral("Pelmora Scripting 1.0");
}
