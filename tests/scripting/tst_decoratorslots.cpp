/*
 * Checks that each decorator made from scriptClasses() declares exactly the methods listed in a
 * fixture table, class by class up its meta-object chain. It also checks that the registered names
 * match a second fixture in order. actualDecorators reads moc's meta-objects and
 * expectedDecorators parses the text table; the tests compare the two per decorator and as whole
 * key sets. scriptsSeeTheClasses temporarily swaps in a message handler to catch warnings logged
 * while a ScriptRunner is built, then asks Python whether the registered names are classes.
 */
#include "scripting/scriptclasses.h"
#include "scriptrunner.h"

#include <QMetaMethod>
#include <QtTest>

#include <memory>

// Every decorator's slots, as moc sees them, against the table of expected
// slots (tests/data/scripting/decorator_slots.txt), and the registration of
// the scripting classes.

namespace {

// base is the name of the direct superclass. methods holds normalized signatures in declaration
// order.
struct CDecoratorSlots
{
    QString base;
    QStringList methods;
};
using CDecoratorMap = QMap<QString, CDecoratorSlots>;

// Gives the return type, a space, then moc's normalized signature, e.g. "QString
// describe(CToyPayment*,int)", or "void ..." for slots with no result.
QString signature(const QMetaMethod &method)
{
    return QString::fromLatin1(method.typeName()) + QLatin1Char(' ') +
           QString::fromLatin1(method.methodSignature());
}

// The decorators of the registration table and their bases, each with the
// slots it declares itself.
CDecoratorMap actualDecorators()
{
    CDecoratorMap map;
    for (const CScriptClass &row : scriptClasses()) {
        if (!row.createDecorator)
            continue;
        // Only the meta-objects are read. They are static, so the pointers stay valid after the
        // decorator is deleted at the end of each iteration.
        std::unique_ptr<QObject> decorator(row.createDecorator());
        // Stops before QObject, so QObject's own methods never appear in any entry.
        for (const QMetaObject *meta = decorator->metaObject(); meta != &QObject::staticMetaObject;
             meta = meta->superClass()) {
            CDecoratorSlots &entry = map[QString::fromLatin1(meta->className())];
            entry.base = QString::fromLatin1(meta->superClass()->className());
            // A shared base class is reached again from every decorator derived from it. Clearing
            // first rebuilds its list instead of appending it twice.
            entry.methods.clear();
            // Starting at methodOffset skips inherited methods. The range covers every method moc
            // records for that class, signals included, not only slots.
            for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
                entry.methods << signature(meta->method(i));
        }
    }
    return map;
}

// Sections "[Decorator : Base]" followed by one slot a line; "#" comments.
CDecoratorMap expectedDecorators()
{
    // If the file is missing, the map is empty, and slotsAsExpected_data then fails its non-empty
    // check.
    QFile file(QStringLiteral(PELMORA_FIXTURE_DIR "/decorator_slots.txt"));
    CDecoratorMap map;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return map;
    CDecoratorSlots *current = nullptr;
    // Word characters only, with exactly one space on each side of the colon, e.g.
    // "[CToyPaymentWrapper : CToyBaseWrapper]". Other lines are not trimmed, so stray spaces
    // become part of a signature.
    const QRegularExpression header(QStringLiteral("^\\[(\\w+) : (\\w+)\\]$"));
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = header.match(line);
        if (match.hasMatch()) {
            // A repeated header reuses its entry and appends to the methods already there. Slot
            // lines before the first header are dropped because current is still null.
            current = &map[match.captured(1)];
            current->base = match.captured(2);
        } else if (current && !line.isEmpty() && !line.startsWith(QLatin1Char('#'))) {
            current->methods << line;
        }
    }
    return map;
}

QStringList expectedRegistration()
{
    QFile file(QStringLiteral(PELMORA_FIXTURE_DIR "/registered_classes.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // SkipEmptyParts drops the empty piece left by a final newline, as well as any blank lines.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A global, because the message handler is a plain function pointer with no context to carry a
// list.
QStringList warnings;

void collectWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // Debug and info messages are ignored; warnings and anything more severe are collected.
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings << text;
}

} // namespace

class TestDecoratorSlots : public QObject
{
    Q_OBJECT

private slots:
    void slotsAsExpected_data();
    void slotsAsExpected();
    void noDecoratorUnexpected();
    void registeredInOrder();
    void scriptsSeeTheClasses();
};

void TestDecoratorSlots::slotsAsExpected_data()
{
    QTest::addColumn<QString>("decorator");
    const CDecoratorMap expected = expectedDecorators();
    QVERIFY(!expected.isEmpty());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key();
}

void TestDecoratorSlots::slotsAsExpected()
{
    QFETCH(QString, decorator);
    // Static, so the decorators are built once across all rows, while the expected table is parsed
    // again for each row.
    static const CDecoratorMap actual = actualDecorators();
    const CDecoratorSlots expected = expectedDecorators().value(decorator);
    // Without this check, the comparisons below would compare against default-constructed values.
    QVERIFY2(actual.contains(decorator), "no such decorator among the registered classes");
    QCOMPARE(actual.value(decorator).base, expected.base);
    QCOMPARE(actual.value(decorator).methods, expected.methods);
}

void TestDecoratorSlots::noDecoratorUnexpected()
{
    // QMap keys come out sorted, so this compares the names as sets; registration order is checked
    // by registeredInOrder.
    QCOMPARE(actualDecorators().keys(), expectedDecorators().keys());
}

// The Python classes in registration order, each decorated by the class of
// its name with the suffix Wrapper, and the bases scripts cannot make.
void TestDecoratorSlots::registeredInOrder()
{
    QStringList registered;
    for (const CScriptClass &row : scriptClasses()) {
        if (!row.createDecorator)
            continue;
        const QString name = QString::fromLatin1(row.type.name);
        registered << name;
        std::unique_ptr<QObject> decorator(row.createDecorator());
        // E.g. type name CToyPayment must produce a decorator of class CToyPaymentWrapper.
        QCOMPARE(QString::fromLatin1(decorator->metaObject()->className()), name + QStringLiteral("Wrapper"));
    }
    // Only rows with a decorator are listed, so the fixture must leave out the others.
    QCOMPARE(registered, expectedRegistration());
}

// Registration reports no slot type the binding cannot pass, and scripts
// see the 80 classes by their bare names, and no bases of their own.
void TestDecoratorSlots::scriptsSeeTheClasses()
{
    warnings.clear();
    // Collects only what is logged while the runner is constructed. The previous handler is
    // restored before any comparison, so failures are reported normally.
    const QtMessageHandler previous = qInstallMessageHandler(collectWarning);
    ScriptRunner runner;
    qInstallMessageHandler(previous);
    QCOMPARE(warnings, QStringList());
    const QStringList names = expectedRegistration();
    // Builds code like `all(type(globals()[n]) is type for n in 'A B'.split())`. A name missing
    // from globals raises KeyError instead of printing. The names are joined with spaces, so none
    // may contain one. The second print lists any of the four names that scripts can see, and must
    // be empty.
    QCOMPARE(runner.run(QStringLiteral("print(all(type(globals()[n]) is type for n in %1))\n"
                                       "print([n for n in ('CESID', 'CEPDComplete', 'BaseWrapper', 'CED211')"
                                       " if n in globals()])")
                            .arg(QStringLiteral("'%1'.split()").arg(names.join(QLatin1Char(' '))))),
             QStringList({"True", "[]"}));
}

QTEST_MAIN(TestDecoratorSlots)
#include "tst_decoratorslots.moc"
