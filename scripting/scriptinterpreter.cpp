#include "scripting/scriptbinding_p.h"

#include <iostream>

namespace {

// sys.stdout and sys.stderr: every write is one chunk for the signals.
struct COutputStream
{
    bool error;
};

// sys.stdin: always at its end.
struct CInputStream
{
};

py::dict mainGlobals()
{
    return py::module_::import("__main__").attr("__dict__");
}

void installStreams(py::module_ &module)
{
    CScriptInterpreter *interpreter = CScriptInterpreter::instance();
    py::class_<COutputStream>(module, "_Output")
        .def("write",
             [interpreter](const COutputStream &stream, py::str text) {
                 const QString chunk = ScriptBinding::toQString(text);
                 if (stream.error)
                     emit interpreter->pythonStdErr(chunk);
                 else
                     emit interpreter->pythonStdOut(chunk);
                 return PyUnicode_GetLength(text.ptr());
             })
        .def("flush", [](const COutputStream &) {})
        .def("isatty", [](const COutputStream &) { return false; })
        .def("writable", [](const COutputStream &) { return true; })
        .def_property_readonly("encoding", [](const COutputStream &) { return "utf-8"; });
    py::class_<CInputStream>(module, "_Input")
        .def("read", [](const CInputStream &, py::args) { return py::str(); })
        .def("readline", [](const CInputStream &, py::args) { return py::str(); })
        .def("readlines", [](const CInputStream &, py::args) { return py::list(); })
        .def("isatty", [](const CInputStream &) { return false; })
        .def("readable", [](const CInputStream &) { return true; })
        .def_property_readonly("encoding", [](const CInputStream &) { return "utf-8"; });

    py::module_ sys = py::module_::import("sys");
    sys.attr("stdout") = py::cast(COutputStream{false});
    sys.attr("stderr") = py::cast(COutputStream{true});
    sys.attr("stdin") = py::cast(CInputStream{});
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

// The exception's traceback on sys.stderr. SystemExit is only reported: it
// must not end the program.
void printException(const py::error_already_set &error)
{
    try {
        const py::object none = py::none();
        const py::object &trace = error.trace() ? error.trace() : none;
        py::module_::import("traceback").attr("print_exception")(error.type(), error.value(), trace);
    } catch (const std::exception &) {
        emit CScriptInterpreter::instance()->pythonStdErr(QString::fromUtf8(error.what()) + QLatin1Char('\n'));
    }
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
    try {
        py::module_ root = ScriptBinding::createModules();
        installStreams(root);
        running = true;
    } catch (const std::exception &error) {
        std::cerr << "Python: " << error.what() << std::endl;
    }
    return running;
}

bool CScriptInterpreter::isRunning() const
{
    return running;
}

void CScriptInterpreter::registerClasses(const CScriptClassTable &table)
{
    if (running)
        ScriptBinding::registerClasses(table);
}

void CScriptInterpreter::registerClass(const QMetaObject *meta, QObject *(*createDecorator)())
{
    if (running)
        ScriptBinding::registerClass(meta, createDecorator);
}

bool CScriptInterpreter::addObject(const QString &name, QObject *object)
{
    if (!running)
        return false;
    py::object wrapped = ScriptBinding::wrapObject(object);
    if (wrapped.is_none())
        return false;
    mainGlobals()[ScriptBinding::fromQString(name)] = wrapped;
    return true;
}

void CScriptInterpreter::removeVariable(const QString &name)
{
    if (running)
        mainGlobals().attr("pop")(ScriptBinding::fromQString(name), py::none());
}

QVariant CScriptInterpreter::evalScript(const QString &text)
{
    if (!running)
        return {};
    try {
        py::dict globals = mainGlobals();
        // compile() of a str ignores coding declarations: the text is Unicode already.
        py::object code = py::module_::import("builtins")
                              .attr("compile")(ScriptBinding::fromQString(text), "<script>", "exec");
        py::object result = py::reinterpret_steal<py::object>(PyEval_EvalCode(code.ptr(), globals.ptr(), globals.ptr()));
        if (!result)
            throw py::error_already_set();
        QVariant value;
        ScriptBinding::toVariant(result, value);
        return value;
    } catch (const py::error_already_set &error) {
        printException(error);
    }
    return {};
}

QString pythonVersion()
{
    return QString::fromUtf8(Py_GetVersion());
}

QString scriptingLayerName()
{
    return QStringLiteral("Pelmora Scripting 1.0");
}
