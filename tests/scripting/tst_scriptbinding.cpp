/*
 * Exercises the interpreter binding with toy node classes and their decorator QObjects. Scripts
 * build objects through new_ slots and release them through delete_ slots. They read and write
 * attributes through py_get_/py_set_ slots, and call other slots as methods whose first parameter
 * is the object. initTestCase registers everything once on the singleton interpreter, so globals,
 * objects and counters carry over between tests and rows. init clears the captured output before
 * each one, and run returns everything captured since then.
 */
#include "scripting/scriptinterpreter.h"

#include <QSignalSpy>
#include <QtTest>

// Toy classes: a message with a party that holds a bank, a second message
// class, and their decorators.

namespace {

// Counts the objects that exist, to see members die with their owner only.
struct CCounted
{
    // Copies count as new objects, while assignment keeps the default. A by-value setter that
    // assigns therefore leaves alive unchanged.
    CCounted() { ++alive; }
    CCounted(const CCounted &) { ++alive; }
    CCounted &operator=(const CCounted &) = default;
    ~CCounted() { --alive; }
    // The number of instances existing at this moment. Each CToyBank holds one, so each
    // CToyPayment adds one through Payer.Bank.
    static int alive;
};
int CCounted::alive = 0;

class CToyBank : public CNode
{
public:
    QString BIC;
    CCounted counted;
};

class CToyParty : public CNode
{
public:
    QString Name;
    CToyBank Bank;
};

class CToyBase : public CNode
{
public:
    QString EDNo;
};

class CToyPayment : public CToyBase
{
public:
    CToyParty Payer;
};

class CToyReturn : public CToyBase
{
};

} // namespace

// Counts only new_CToyPayment and delete_CToyPayment calls. The counts are cumulative over the
// whole run, so tests compare differences.
int created = 0;
int deleted = 0;

class CToyBaseWrapper : public QObject
{
    Q_OBJECT
public slots:
    // Every slot takes CToyBase*, so this decorator also serves CToyPayment and CToyReturn through
    // their wrappers.
    QString py_get_EDNo(CToyBase *o) { return o->EDNo; }
    void py_set_EDNo(CToyBase *o, const QString &value) { o->EDNo = value; }
    // Kind has a getter and no setter, so scripts can read it but assigning to it raises
    // AttributeError.
    QString py_get_Kind(CToyBase *) { return QStringLiteral("toy"); }
    CToyBase *asBase(CToyBase *o) { return o; }
    // The second pointer parameter is where a script's None arrives as null.
    QString take(CToyBase *, CToyBase *other) { return other ? QStringLiteral("base") : QStringLiteral("null"); }
};

class CToyPaymentWrapper : public CToyBaseWrapper
{
    Q_OBJECT
public slots:
    CToyPayment *new_CToyPayment()
    {
        ++created;
        return new CToyPayment;
    }
    // Calls the overload with no arguments, so each object counts once in created.
    CToyPayment *new_CToyPayment(const QString &edNo)
    {
        CToyPayment *payment = new_CToyPayment();
        payment->EDNo = edNo;
        return payment;
    }
    void delete_CToyPayment(CToyPayment *o)
    {
        ++deleted;
        delete o;
    }
    // Returns a pointer into the payment, not a copy, so changes through p.Payer reach the payment
    // itself.
    CToyParty *py_get_Payer(CToyPayment *o) { return &o->Payer; }
    // By value: the script's party is copied, so later edits to it do not reach p.Payer.
    void py_set_Payer(CToyPayment *o, CToyParty value) { o->Payer = value; }
    // These overloads are tried in declaration order. None takes the first pointer overload,
    // giving "null bank"; a float fits none of them and raises TypeError.
    QString describe(CToyPayment *, CToyBank *bank) { return bank ? QStringLiteral("bank") : QStringLiteral("null bank"); }
    QString describe(CToyPayment *, CToyParty *) { return QStringLiteral("party"); }
    QString describe(CToyPayment *, const QString &text) { return QStringLiteral("text ") + text; }
    QString describe(CToyPayment *, int number) { return QStringLiteral("number %1").arg(number); }
    QString returned(CToyPayment *, CToyReturn *) { return QStringLiteral("return"); }
    QStringList list(CToyPayment *, const QStringList &items, bool reversed)
    {
        QStringList result = items;
        if (reversed)
            std::reverse(result.begin(), result.end());
        return result;
    }
    // A str argument arrives as its UTF-8 bytes: 'я' becomes d1 8f, which hex-encodes to "d18f".
    QByteArray bytes(CToyPayment *, const QByteArray &data) { return data.toHex(); }
    QVariant echo(CToyPayment *, const QVariant &value) { return value; }
};

class CToyReturnWrapper : public CToyBaseWrapper
{
    Q_OBJECT
public slots:
    CToyReturn *new_CToyReturn() { return new CToyReturn; }
    void delete_CToyReturn(CToyReturn *o) { delete o; }
};

class CToyPartyWrapper : public QObject
{
    Q_OBJECT
public slots:
    CToyParty *new_CToyParty() { return new CToyParty; }
    void delete_CToyParty(CToyParty *o) { delete o; }
    QString py_get_Name(CToyParty *o) { return o->Name; }
    void py_set_Name(CToyParty *o, const QString &value) { o->Name = value; }
    CToyBank *py_get_Bank(CToyParty *o) { return &o->Bank; }
    void py_set_Bank(CToyParty *o, CToyBank value) { o->Bank = value; }
};

class CToyBankWrapper : public QObject
{
    Q_OBJECT
public slots:
    CToyBank *new_CToyBank() { return new CToyBank; }
    void delete_CToyBank(CToyBank *o) { delete o; }
    QString py_get_BIC(CToyBank *o) { return o->BIC; }
    void py_set_BIC(CToyBank *o, const QString &value) { o->BIC = value; }
};

// A QObject class with a decorator of its own kind, as the gateway has.
class CToyService : public QObject
{
    Q_OBJECT
public:
    int count = 0;
public slots:
    QString greet(const QString &name) { return QStringLiteral("hello ") + name; }
    QString payment(CToyPayment *payment) { return payment ? payment->EDNo : QStringLiteral("none"); }
    int py_get_count(CToyService *o) { return o->count; }
    void py_set_count(CToyService *o, int value) { o->count = value; }
};

class TestScriptBinding : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void isolatedStart();
    void scripts_data();
    void scripts();
    void lifetimes();
    void ownerKeptAlive();
    void outputChunks();
    void errors_data();
    void errors();
    void addedObject();
    void version();

private:
    // Returns the accumulated out, so within one test this includes the output of earlier scripts.
    QString run(const QString &script);
    QStringList outChunks;
    QString out;
    QString err;
};

QString TestScriptBinding::run(const QString &script)
{
    CScriptInterpreter::instance()->evalScript(script);
    return out;
}

void TestScriptBinding::initTestCase()
{
    // Nothing of the environment may reach the interpreter.
    qputenv("PYTHONPATH", "/tmp/pelmora-leak");
    qputenv("PYTHONHOME", "/nonexistent");
    CScriptInterpreter *python = CScriptInterpreter::instance();
    // Runs after the variables are set, so if the interpreter read them, isolatedStart would see
    // it.
    QVERIFY(python->init());
    python->registerClasses({SCRIPT_BASE(CToyBase), SCRIPT_CLASS(CToyPayment), SCRIPT_CLASS(CToyReturn),
                             SCRIPT_CLASS(CToyParty), SCRIPT_CLASS(CToyBank)});
    python->registerClass(&CToyService::staticMetaObject, &createDecorator<CToyService>);
    connect(python, &CScriptInterpreter::pythonStdOut, this, [this](const QString &text) {
        outChunks << text;
        out += text;
    });
    connect(python, &CScriptInterpreter::pythonStdErr, this, [this](const QString &text) { err += text; });
    // Run once, since globals persist and every later script can use these names.
    run(QStringLiteral("from PythonQt.QtCore import *"));
}

// Runs before every test function and every data row.
void TestScriptBinding::init()
{
    outChunks.clear();
    out.clear();
    err.clear();
}

void TestScriptBinding::isolatedStart()
{
    run(QStringLiteral("import sys, json, decimal, os\n"
                       "print(sys.flags.isolated, sys.flags.no_site, 'site' in sys.modules)\n"
                       "print([p for p in sys.path if 'leak' in p or 'nonexistent' in p])\n"
                       "print(sys.version_info[:2], json.__file__.startswith(sys.prefix), decimal.Decimal('1.10') + 1)\n"));
    // Expects isolated and no-site mode, no trace of the environment paths, version 3.11, the
    // standard library loaded from the interpreter's prefix, and a working decimal module: 1.10 +
    // 1 gives 2.10.
    QCOMPARE(out, QStringLiteral("1 1 False\n[]\n(3, 11) True 2.10\n"));
    QCOMPARE(err, QString());
}

void TestScriptBinding::scripts_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("output");

    QTest::newRow("constructor overloads and attributes")
        << "p = CToyPayment('7')\nq = CToyPayment()\nq.EDNo = 'Сорок'\nprint(p.EDNo, q.EDNo, p.Kind)"
        << "7 Сорок toy\n";
    QTest::newRow("base decorator serves derived classes")
        << "print(CToyReturn().Kind, type(CToyPayment()).__name__)" << "toy CToyPayment\n";
    QTest::newRow("members are the object's own")
        << "p = CToyPayment()\np.Payer.Bank.BIC = '044525225'\nb = p.Payer.Bank\nb.BIC += '!'\n"
           "print(p.Payer.Bank.BIC)"
        << "044525225!\n";
    QTest::newRow("by-value parameter copies")
        << "p = CToyPayment()\nparty = CToyParty()\nparty.Name = 'ООО Ромашка'\nparty.Bank.BIC = '1'\n"
           "p.Payer = party\nparty.Name = 'changed'\nparty.Bank.BIC = '2'\nprint(p.Payer.Name, p.Payer.Bank.BIC)"
        << "ООО Ромашка 1\n";
    QTest::newRow("overloads in declaration order")
        << "p = CToyPayment()\n"
           "print(p.describe(CToyBank()), p.describe(CToyParty()), p.describe(None), p.describe('x'), "
           "p.describe(5))"
        << "bank party null bank text x number 5\n";
    QTest::newRow("result of a base pointer has the real class")
        << "p = CToyPayment('3')\nb = p.asBase()\nprint(type(b).__name__, b.EDNo)" << "CToyPayment 3\n";
    QTest::newRow("None for a later pointer parameter")
        << "print(CToyPayment().take(None), CToyPayment().returned(None))" << "null return\n";
    QTest::newRow("lists, bools, bytes, variants")
        << "p = CToyPayment()\nprint(p.list(['a', 'б'], True), p.bytes(b'\\x01\\xff'), p.bytes('я'), "
           "p.echo([1, 'x', None, {'k': 2.5}]))"
        << "['б', 'a'] b'01ff' b'd18f' [1, 'x', None, {'k': 2.5}]\n";
    // Rows run in order on one interpreter, so the next row depends on this one leaving kept = 41.
    QTest::newRow("globals persist")
        << "kept = 41\n" << "";
    QTest::newRow("globals persist, next run") << "print(kept + 1)" << "42\n";
    // input() gets an empty line. Its prompt goes to stdout without a newline, so repr follows it
    // directly.
    QTest::newRow("input reads an empty line")
        << "answer = input('Сумма? ')\nprint(repr(answer))" << "Сумма? ''\n";
}

void TestScriptBinding::scripts()
{
    QFETCH(QString, script);
    QFETCH(QString, output);
    QCOMPARE(run(script), output);
    QCOMPARE(err, QString());
}

// A script's objects are destroyed by their delete_ slot when the script lets
// go of them; members die with their owner only.
void TestScriptBinding::lifetimes()
{
    // Earlier rows leave objects in globals such as p, so only differences from these baselines
    // mean anything.
    const int createdBefore = created, deletedBefore = deleted, aliveBefore = CCounted::alive;
    // Two payments mean two more CCounted instances through Payer.Bank. bank refers to a member,
    // so it adds none.
    run(QStringLiteral("lp = CToyPayment()\nlq = CToyPayment('2')\nbank = lp.Payer.Bank\n"));
    QCOMPARE(created - createdBefore, 2);
    QCOMPARE(CCounted::alive - aliveBefore, 2);
    run(QStringLiteral("del lq\n"));
    QCOMPARE(deleted - deletedBefore, 1);
    // Deleting lp and bank together releases the second payment. The two banks are created and
    // deleted on their own, so alive ends at the baseline while deleted rises by one only.
    run(QStringLiteral("del lp, bank\nc = CToyBank()\nd = CToyBank()\ndel c, d\n"));
    QCOMPARE(deleted - deletedBefore, 2);
    QCOMPARE(CCounted::alive, aliveBefore);
    QCOMPARE(err, QString());
}

void TestScriptBinding::ownerKeptAlive()
{
    const int deletedBefore = deleted;
    // kept_bank refers to a member, so it keeps its payment alive after del ed; delete_CToyPayment
    // runs only when the bank is released.
    run(QStringLiteral("ed = CToyPayment()\ned.Payer.Bank.BIC = '044525225'\nkept_bank = ed.Payer.Bank\ndel ed\n"
                       "print(kept_bank.BIC)\n"));
    QCOMPARE(out, QStringLiteral("044525225\n"));
    QCOMPARE(deleted, deletedBefore);
    run(QStringLiteral("del kept_bank\n"));
    QCOMPARE(deleted, deletedBefore + 1);
}

void TestScriptBinding::outputChunks()
{
    run(QStringLiteral("import sys\nsys.stdout.write('ab')\nsys.stdout.write('в\\n')\nprint('x', 'y')\n"));
    // Each write arrives as its own chunk. print writes each argument, the separator and the end
    // string separately.
    QCOMPARE(outChunks, QStringList({"ab", "в\n", "x", " ", "y", "\n"}));
    run(QStringLiteral("print('to stderr', file=sys.stderr)\n"));
    QCOMPARE(err, QStringLiteral("to stderr\n"));
}

void TestScriptBinding::errors_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("error");

    QTest::newRow("traceback") << "def f():\n    raise ValueError('плохой БИК')\nf()"
                               << "Traceback (most recent call last):\n  File \"<script>\", line 3, in <module>\n";
    QTest::newRow("exception text") << "raise ValueError('плохой БИК')" << "ValueError: плохой БИК\n";
    QTest::newRow("syntax error") << "print(" << "SyntaxError";
    QTest::newRow("system exit") << "import sys\nsys.exit(3)" << "SystemExit: 3\n";
    QTest::newRow("unknown attribute") << "CToyPayment().Nope" << "AttributeError";
    QTest::newRow("no new attributes") << "CToyPayment().Nope = '1'" << "AttributeError";
    QTest::newRow("read-only attribute") << "CToyPayment().Kind = '1'" << "AttributeError";
    // Only the start of the message is checked, up to the first overload tried.
    QTest::newRow("no overload fits") << "CToyPayment().describe(1.5)"
                                      << "TypeError: describe(float): no overload fits; tried "
                                         "describe(CToyPayment*,CToyBank*)";
    QTest::newRow("wrong class by value") << "CToyPayment().Payer = CToyBank()" << "TypeError: Payer(CToyBank)";
    QTest::newRow("wrong class for a pointer") << "CToyPayment().returned(CToyPayment())" << "TypeError";
    // take's second parameter is CToyBase*, yet a CToyPayment passed there is refused, while a
    // derived object does serve as the receiver.
    QTest::newRow("a derived object is no base later on") << "CToyPayment().take(CToyPayment())" << "TypeError";
    QTest::newRow("no constructor") << "CToyService()" << "TypeError: CToyService objects cannot be created";
    // A class registered with SCRIPT_BASE is not a global name.
    QTest::newRow("a base only named by slots") << "CToyBase()" << "NameError";
    QTest::newRow("keyword arguments") << "CToyPayment(EDNo='1')" << "TypeError";
}

void TestScriptBinding::errors()
{
    QFETCH(QString, script);
    QFETCH(QString, error);
    run(script);
    // err keeps every message from this row, so contains is used instead of an equality check.
    QVERIFY2(err.contains(error), qPrintable(err));
    // The interpreter goes on after any error.
    QCOMPARE(run(QStringLiteral("print('still here')")), QStringLiteral("still here\n"));
}

void TestScriptBinding::addedObject()
{
    // Owned by the test, which deletes it later to check what scripts see afterwards.
    auto *service = new CToyService;
    service->count = 4;
    QVERIFY(CScriptInterpreter::instance()->addObject(QStringLiteral("svc"), service));
    // Fails for the test object itself, whose class was never registered.
    QVERIFY(!CScriptInterpreter::instance()->addObject(QStringLiteral("plain"), this));
    // += reads through py_get_count and writes through py_set_count, taking 4 to 5. The Python int
    // reaches the C++ object, as checked below.
    run(QStringLiteral("svc.count += 1\nprint(svc.greet('мир'), svc.count, svc.payment(CToyPayment('9')), "
                       "svc.payment(None))\n"));
    QCOMPARE(out, QStringLiteral("hello мир 5 9 none\n"));
    QCOMPARE(service->count, 5);
    delete service;
    // The global name still exists, but calls through it report that the object is gone.
    run(QStringLiteral("svc.greet('x')\n"));
    QVERIFY2(err.contains(QStringLiteral("no longer exists")), qPrintable(err));
    CScriptInterpreter::instance()->removeVariable(QStringLiteral("svc"));
    run(QStringLiteral("print('svc' in globals())\n"));
    // endsWith, because out still holds the earlier output of this test.
    QVERIFY(out.endsWith(QStringLiteral("False\n")));
}

void TestScriptBinding::version()
{
    // Matches the 3.11 version that isolatedStart sees from inside Python.
    QVERIFY2(pythonVersion().startsWith(QStringLiteral("3.11.")), qPrintable(pythonVersion()));
    QVERIFY(!scriptingLayerName().isEmpty());
}

QTEST_GUILESS_MAIN(TestScriptBinding)
#include "tst_scriptbinding.moc"
