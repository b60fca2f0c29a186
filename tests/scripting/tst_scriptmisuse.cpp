/*
 * Runs Python scripts through a ScriptRunner and checks that scripts which misuse gate, the
 * message classes, builtins, sys.modules or the standard streams end in a TypeError, a ValueError
 * or a traceback line, and that the next run still works. Each data function builds rows of script
 * text. The matching test wraps that text in try/except and compares the lines the runner returns.
 * init gives every test function a fresh runner. Interpreter globals outlive a runner, so tests
 * that replace interpreter state put it back afterwards.
 */
#include "scriptrunner.h"

#include <QMetaMethod>
#include <QtTest>

#include <memory>

// Scripts that misuse the program's objects or the interpreter itself get
// an exception or a clear line, and the program goes on.

namespace {

// A value of each parameter type of gate's slots, as a script writes it.
QString argumentFor(const QByteArray &type)
{
    // Keys are spelled as QMetaMethod::parameterTypes gives them, pointer star included, so a slot
    // taking a CED101 pointer matches "CED101*" and gets the script value CED101().
    static const QHash<QByteArray, QString> values = {
        {"QString", "'x'"},           {"QStringList", "['x']"},   {"QByteArray", "b'x'"},
        {"bool", "True"},             {"CED101*", "CED101()"},    {"CED103*", "CED103()"},
        {"CED104*", "CED104()"},      {"CScriptGateway*", "gate"},
    };
    // Any unlisted type gets None, so every generated call still has one argument for each
    // parameter.
    return values.value(type, QStringLiteral("None"));
}

} // namespace

class TestScriptMisuse : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void gateMethodWithForeignSelf_data();
    void gateMethodWithForeignSelf();
    void replacedByScript_data();
    void replacedByScript();
    void nulInScriptText();
    void textTakenWhole_data();
    void textTakenWhole();
    void surrogateOnTheStreams();
    void classChangeRefused_data();
    void classChangeRefused();
    void objectsOnlyFromTheProgram_data();
    void objectsOnlyFromTheProgram();
    void streamsOfTheProgram_data();
    void streamsOfTheProgram();

private:
    // A fresh runner is made for each test function in init and destroyed when it is replaced.
    std::unique_ptr<ScriptRunner> runner;
};

void TestScriptMisuse::init()
{
    // Resetting first destroys the old runner before the new one is built. reset(new ScriptRunner)
    // alone evaluates new ScriptRunner while the old one is still alive, so two would exist at
    // once.
    runner.reset(); // its gateway takes "gate" away as it goes
    runner.reset(new ScriptRunner);
}

// Every method of gate, its arguments fitting, called through the class on
// another object.
void TestScriptMisuse::gateMethodWithForeignSelf_data()
{
    QTest::addColumn<QString>("call");

    // Only indices from methodOffset on are walked, so just the methods CScriptGateway itself
    // declares are called, not those it inherits.
    const QMetaObject &meta = CScriptGateway::staticMetaObject;
    QSet<QByteArray> named;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        // Overloads share one name, so only the first public one is used. The set also keeps the
        // row names unique.
        if (method.access() != QMetaMethod::Public || named.contains(method.name()))
            continue;
        named << method.name();
        QStringList arguments;
        for (const QByteArray &type : method.parameterTypes())
            arguments << argumentFor(type);
        // Each method gets three wrong selves: a message object, a CBankRU and None. For a method
        // taking a QString and a bool, the None row reads type(gate).NAME(None, 'x', True).
        for (const char *self : {"CED101()", "CBankRU()", "None"}) {
            // The self goes first because a call through the class takes self as its first
            // positional argument.
            const QString call = QStringLiteral("type(gate).%1(%2)")
                                     .arg(QString::fromLatin1(method.name()), (QStringList{QLatin1String(self)} + arguments).join(", "));
            QTest::newRow(qPrintable(call)) << call;
        }
    }
}

void TestScriptMisuse::gateMethodWithForeignSelf()
{
    QFETCH(QString, call);
    // The only accepted output is the single line TypeError. Printing 'called' means the call went
    // through, and any other exception escapes as a traceback; either makes the compare fail.
    const QStringList lines = runner->run(QStringLiteral("try:\n    %1\n    print('called')\n"
                                                         "except TypeError:\n    print('TypeError')")
                                              .arg(call));
    QCOMPARE(lines, QStringList{"TypeError"});
}

// After a script has replaced what the program once looked up by name, the
// next run still runs in the same globals, and the gateway goes cleanly.
void TestScriptMisuse::replacedByScript_data()
{
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QString>("restore");

    // Replaces builtins.compile with a function returning 42; restore puts the saved original
    // back.
    QTest::newRow("builtins.compile")
        << "import builtins\nsaved = builtins.compile\nbuiltins.compile = lambda *a, **k: 42"
        << "import builtins\nbuiltins.compile = saved";
    QTest::newRow("sys.modules['__main__']")
        << "import sys\nsaved = sys.modules['__main__']\nsys.modules['__main__'] = 42"
        << "import sys\nsys.modules['__main__'] = saved";
}

void TestScriptMisuse::replacedByScript()
{
    QFETCH(QString, replace);
    QFETCH(QString, restore);
    // kept is set in the same run as the replacement, so later runs can show whether they see the
    // same globals.
    QCOMPARE(runner->run(QStringLiteral("kept = 6 * 7\n") + replace), QStringList());
    // Printing 42 here shows the next run was still compiled and run in the same globals despite
    // the replacement.
    QCOMPARE(runner->run(QStringLiteral("print(kept)")), QStringList{"42"});
    // A new runner destroys the old gateway while the replacement is still in place.
    init();
    // kept survives the change of runner and gate is bound again, so the globals outlive a single
    // runner.
    QCOMPARE(runner->run(QStringLiteral("print(kept, type(gate).__name__)")), QStringList{"42 CScriptGateway"});
    // Restoring matters because the interpreter state carries on into later rows and tests.
    QCOMPARE(runner->run(restore), QStringList());
}

// The interpreter reads a text up to a NUL; such a text is not run at all.
void TestScriptMisuse::nulInScriptText()
{
    // The NUL sits right after a comment mark. A reader stopping at the NUL would still run
    // print('before'), so the check requires that neither line was printed.
    const QStringList lines = runner->run(QStringLiteral("print('before')\n#") + QChar(0) + QStringLiteral("\nprint('after')"));
    QVERIFY2(!lines.contains(QStringLiteral("before")) && !lines.contains(QStringLiteral("after")),
             qPrintable(lines.join('\n')));
    // The last line of a traceback is the exception type and its message.
    QVERIFY2(lines.last().startsWith(QStringLiteral("ValueError: ")), qPrintable(lines.join('\n')));
}

void TestScriptMisuse::textTakenWhole_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("lines");

    // Script text for a Python string holding a lone high surrogate, then 'ab', a NUL and 'cd'.
    // The backslashes are doubled so that Python, not C++, reads the escapes.
    const QString surrogate = QStringLiteral("'\\ud800ab\\x00cd'");
    // The test cuts str(error) to len(name) + 26 characters, and 26 is the length of ": the text
    // cannot be taken". For Purpose that is 7 + 26 = 33 characters, exactly this expected text
    // after the type name.
    const QString refused = QStringLiteral("ValueError %1: the text cannot be taken");
    QTest::newRow("message attribute") << "CED101(), 'Purpose'" << surrogate
                                       << QStringList{refused.arg("Purpose"), "'old'"};
    QTest::newRow("element attribute") << "CBankRU(), 'BIC'" << surrogate << QStringList{refused.arg("BIC"), "'old'"};
    // parameters holds a list, so the value is wrapped in one and its old value is ['old'].
    QTest::newRow("gate attribute") << "gate, 'parameters'" << "[" + surrogate + "]"
                                    << QStringList{refused.arg("parameters"), "['old']"};
    // A NUL without a surrogate is taken, and repr shows it read back unchanged.
    QTest::newRow("NUL kept") << "CED101(), 'Purpose'"
                              << "'ab\\x00cd'" << QStringList{"taken", "'ab\\x00cd'"};
}

// A text is set whole or refused with an error naming the attribute, which
// then keeps its value.
void TestScriptMisuse::textTakenWhole()
{
    QFETCH(QString, target);
    QFETCH(QString, value);
    QFETCH(QStringList, lines);
    // A known old value is set first, so the last line shows whether a refused set left the
    // attribute as it was.
    const QString script = QStringLiteral("o, name = %1\n"
                                          "setattr(o, name, ['old'] if name == 'parameters' else 'old')\n"
                                          "try:\n"
                                          "    setattr(o, name, %2)\n"
                                          "    print('taken')\n"
                                          "except ValueError as error:\n"
                                          "    print(type(error).__name__, str(error)[:len(name) + 26])\n"
                                          "print(repr(getattr(o, name)))")
                               .arg(target, value);
    QCOMPARE(runner->run(script), lines);
}

// Standard output refuses a lone surrogate, standard error shows it
// escaped: a traceback always reaches the console whole.
void TestScriptMisuse::surrogateOnTheStreams()
{
    QStringList lines = runner->run(QStringLiteral("print('a\\ud800b')"));
    QVERIFY2(lines.last().startsWith(QStringLiteral("UnicodeEncodeError: ")), qPrintable(lines.join('\n')));
    lines = runner->run(QStringLiteral("raise ValueError('счёт \\ud800 не найден')"));
    QCOMPARE(lines.last(), QStringLiteral("ValueError: счёт \\ud800 не найден"));
}

void TestScriptMisuse::classChangeRefused_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("written"); // a pattern

    // made is a pattern: the refusal, then three True values from the equality, hash and
    // repr-versus-str checks, then a repr with a hexadecimal address. none means nothing could be
    // built after the refusal.
    const QString made = QStringLiteral("refused\nTrue True True <CED101 object at 0x[0-9a-f]+>");
    const QString none = QStringLiteral("refused\ncannot make");
    // This would let object.__new__ make an instance of cls if the assignment were accepted.
    const QString newOfObject = QStringLiteral("cls.__new__ = lambda c, *a: object.__new__(c)");
    QTest::newRow("CED101.__new__") << "CED101" << newOfObject << made;
    QTest::newRow("CED101.__repr__") << "CED101" << "cls.__repr__ = lambda self: 'x'" << made;
    QTest::newRow("del CED101.save") << "CED101" << "del cls.save" << made;
    QTest::newRow("del CED101.__repr__") << "CED101" << "del cls.__repr__" << made;
    QTest::newRow("CED101.extra") << "CED101" << "cls.extra = 1" << made;
    // This tries to turn an existing CBankRU into a CED101 instead of changing the class.
    QTest::newRow("__class__ of a CED101") << "CED101" << "CBankRU().__class__ = cls" << made;
    // For gate's class and the stream classes, cls() must fail after the refused change, not
    // merely leave the class unchanged.
    QTest::newRow("type(gate).__new__") << "type(gate)" << newOfObject << none;
    QTest::newRow("del type(gate).warning") << "type(gate)" << "del cls.warning" << none;
    QTest::newRow("type(gate).extra") << "type(gate)" << "cls.extra = 1" << none;
    QTest::newRow("type(sys.stderr).write") << "type(sys.stderr)" << "cls.write = lambda self, text: 0" << none;
    QTest::newRow("type(sys.stdin).__new__") << "type(sys.stdin)" << newOfObject << none;
    // This row is two statements; the test indents the second so it also stays inside the try
    // block.
    QTest::newRow("base class of the streams")
        << "type(sys.stdout).__base__" << newOfObject + "\ntype(sys.stdout)()" << none;
}

// A script cannot change the program's classes; whatever it makes of them
// has its C++ side, or is not made at all.
void TestScriptMisuse::classChangeRefused()
{
    QFETCH(QString, cls);
    QFETCH(QString, change);
    QFETCH(QString, written);
    // Every further line of change gets four spaces, so the whole change stays inside the try
    // block.
    change.replace(QLatin1Char('\n'), QStringLiteral("\n    "));
    // After the change is attempted, the script tries to build cls. A message class must still
    // give an object that equals itself, hashes the same and has repr equal to str, which shows
    // its methods are intact.
    const QString script = QStringLiteral("import sys\n"
                                          "cls = %1\n"
                                          "try:\n"
                                          "    %2\n"
                                          "    print('changed')\n"
                                          "except TypeError:\n"
                                          "    print('refused')\n"
                                          "try:\n"
                                          "    made = cls()\n"
                                          "except (TypeError, RuntimeError):\n"
                                          "    print('cannot make')\n"
                                          "else:\n"
                                          "    print(made == made, hash(made) == hash(made), repr(made) == str(made), made)\n"
                                          "    del made\n")
                               .arg(cls, change);
    const QString lines = runner->run(script).join(QLatin1Char('\n'));
    // The pattern is anchored at both ends, so an extra 'changed' line or a traceback fails the
    // match.
    QVERIFY2(QRegularExpression(QStringLiteral("^%1$").arg(written)).match(lines).hasMatch(), qPrintable(lines));
}

void TestScriptMisuse::objectsOnlyFromTheProgram_data()
{
    QTest::addColumn<QString>("make");

    // Each row calls __new__ directly, or subclasses, instead of letting the program build the
    // object.
    QTest::newRow("sys.stdout") << "type(sys.stdout).__new__(type(sys.stdout))";
    QTest::newRow("sys.stderr") << "type(sys.stderr).__new__(type(sys.stderr))";
    QTest::newRow("sys.stdin") << "type(sys.stdin).__new__(type(sys.stdin))";
    QTest::newRow("through the streams' base") << "type(sys.stdout).__base__.__new__(type(sys.stderr))";
    QTest::newRow("the streams' base") << "type(sys.stdout).__base__.__new__(type(sys.stdout).__base__)";
    // This builds a subclass of stdout's type through its metaclass and calls it, and the subclass
    // must be refused as well.
    QTest::newRow("a class made on a stream's")
        << "type(type(sys.stdout))('Out', (type(sys.stdout),), {})()";
    QTest::newRow("gate's class") << "type(gate).__new__(type(gate))";
    // CED101's __new__ is asked for an instance of another message class.
    QTest::newRow("a message class for another") << "CED101.__new__(CBankRU)";
}

// No object of the program's classes comes into being without its C++
// value: making one outside the program raises TypeError.
void TestScriptMisuse::objectsOnlyFromTheProgram()
{
    QFETCH(QString, make);
    // If something is made, the script prints it and tries write on it, so any object that came
    // into being shows up as a line other than TypeError.
    const QString script = QStringLiteral("import sys\n"
                                          "try:\n"
                                          "    made = %1\n"
                                          "except TypeError:\n"
                                          "    print('TypeError')\n"
                                          "else:\n"
                                          "    print('made', made.write('x') if hasattr(made, 'write') else made)\n")
                               .arg(make);
    QCOMPARE(runner->run(script), QStringList{"TypeError"});
}

void TestScriptMisuse::streamsOfTheProgram_data()
{
    QTest::addColumn<QString>("replace");

    // These rows leave no usable stderr: None, a number, a stream whose write divides by zero, or
    // no attribute at all.
    QTest::newRow("sys.stderr = None") << "sys.stderr = None";
    QTest::newRow("sys.stderr = 42") << "sys.stderr = 42";
    QTest::newRow("a write that raises")
        << "sys.stderr = type('Broken', (), {'write': lambda self, text: 1 / 0, 'flush': lambda self: None})()";
    QTest::newRow("del sys.stderr") << "del sys.stderr";
    QTest::newRow("sys.stdout = None") << "sys.stdout = None";
    QTest::newRow("sys.stdin = None") << "sys.stdin = None";
    // This changes the streams' class itself instead of replacing a stream object.
    QTest::newRow("the streams' class") << "type(sys.stderr).write = lambda self, text: len(text)";
}

// Whatever a run puts in place of the standard streams, the next run
// starts with the program's own, and a run's traceback reaches the
// console, in that run too.
void TestScriptMisuse::streamsOfTheProgram()
{
    QFETCH(QString, replace);
    // A TypeError from a refused change is swallowed, so the change run ends quietly.
    const QString change = QStringLiteral("import sys\ntry:\n    %1\nexcept TypeError:\n    pass\n").arg(replace);
    // readline() returning '' shows the run reads the program's stdin, and the Cyrillic output
    // shows stdout is back.
    const QString failing = QStringLiteral("print('вывод', sys.stdin.readline() == '')\nraise ValueError('сбой')\n");
    runner->run(change);
    // This is the run after the change: the print line first, then the traceback header, then the
    // error line last.
    QStringList lines = runner->run(QStringLiteral("import sys\n") + failing);
    QCOMPARE(lines.value(0), QStringLiteral("вывод True"));
    QCOMPARE(lines.value(1), QStringLiteral("Traceback (most recent call last):"));
    QCOMPARE(lines.value(lines.size() - 1), QStringLiteral("ValueError: сбой"));

    // Here the change and the failure share one run, so the traceback must reach the console while
    // the replacement is still in place.
    lines = runner->run(change + QStringLiteral("raise ValueError('сбой в том же прогоне')\n"));
    QCOMPARE(lines.value(lines.size() - 1), QStringLiteral("ValueError: сбой в том же прогоне"));
}

QTEST_MAIN(TestScriptMisuse)
#include "tst_scriptmisuse.moc"
