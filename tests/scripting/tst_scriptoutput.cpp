/*
 * Checks the list that gate fills when a script saves a message. save returns the list's new size,
 * and gate.clearOutList empties the list. Every run starts with the list empty, a run that raises
 * keeps what it saved, and a script called through gate.evalScript adds to the same list. Each
 * test gets a fresh gateway whose stdout and stderr both write to one console, and outList or
 * copyOutList is read right after a run.
 */
#include "messages/payment/ed101.h"
#include "model/settings.h"
#include "scripting/scriptcollectionmodel.h"
#include "scripting/scriptgateway.h"
#include "tests/support/nodeservices.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

// The script output list: what a run hands to the main window.

namespace {

// Every entry is cast to CED101, so only lists of CED101 objects may be passed.
QStringList purposes(const QList<CED *> &list)
{
    QStringList texts;
    for (CED *ed : list)
        texts << static_cast<CED101 *>(ed)->Purpose;
    return texts;
}

} // namespace

class TestScriptOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void saveCountsEntries();
    void copiesAreIndependent();
    void eachRunStartsEmpty();
    void failedScriptKeepsItsSaves();
    void calledScriptJoinsTheList();

private:
    QStringList run(const QString &script);

    QTemporaryDir appDir;
    QPlainTextEdit console;
    std::unique_ptr<CScriptGateway> gateway;
};

void TestScriptOutput::initTestCase()
{
    Settings::init(appDir.path());
    Settings::load();
}

void TestScriptOutput::init()
{
    gateway.reset(new CScriptGateway);
    // Python is set up before output is routed; standard output and standard error share the one
    // console.
    gateway->initPython();
    gateway->setOutput(&console, &console);
}

QStringList TestScriptOutput::run(const QString &script)
{
    gateway->run(script);
    const QString text = console.toPlainText();
    // An empty console gives an empty list rather than a list holding one empty string.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TestScriptOutput::saveCountsEntries()
{
    // save returns the count after adding, so three saves print 1 2 3, and a save after clearing
    // prints 1.
    QCOMPARE(run(QStringLiteral("ed = CED101()\nprint(ed.save(), ed.save(), ed.save())\n"
                                "gate.clearOutList()\nprint(ed.save())")),
             QStringList({"1 2 3", "1"}));
    QCOMPARE(outList.size(), 1);
    run(QStringLiteral("ed = CED101()\ned.save()\ned.save()\ngate.clearOutList()"));
    QVERIFY(outList.isEmpty());
}

void TestScriptOutput::copiesAreIndependent()
{
    run(QStringLiteral("ed = CED101()\ned.Purpose = 'Аванс'\ned.save()\ned.Purpose = 'Остаток'\ned.save()"));
    QCOMPARE(purposes(outList), QStringList({"Аванс", "Остаток"}));
    QList<CED *> copies = copyOutList();
    QCOMPARE(purposes(copies), QStringList({"Аванс", "Остаток"}));
    // copyOutList returns new objects, which the test must delete itself.
    QVERIFY(copies[0] != outList[0]);
    // The script's object and the listed copies change apart.
    run(QStringLiteral("ed.Purpose = 'Изменено'"));
    QCOMPARE(purposes(copies), QStringList({"Аванс", "Остаток"}));
    qDeleteAll(copies);
}

void TestScriptOutput::eachRunStartsEmpty()
{
    const QString script = QStringLiteral("ed = CED101()\ned.Purpose = 'Счёт %1'\ned.save()");
    run(script.arg(1));
    run(script.arg(2));
    QCOMPARE(purposes(outList), QStringList{"Счёт 2"});
    // Even an empty script empties the list left by the previous run.
    run(QString());
    QVERIFY(outList.isEmpty());
}

void TestScriptOutput::failedScriptKeepsItsSaves()
{
    const QStringList lines = run(QStringLiteral("ed = CED101()\ned.save()\nraise ValueError('стоп')\ned.save()"));
    QCOMPARE(lines.last(), QStringLiteral("ValueError: стоп"));
    QCOMPARE(outList.size(), 1);
}

void TestScriptOutput::calledScriptJoinsTheList()
{
    QTreeView view;
    CScriptCollectionModel store(&view);
    const QModelIndex index = store.createScript(QModelIndex());
    // Column 1 of the new row is set to 'second', the name evalScript is called with below.
    store.setData(index.sibling(index.row(), 1), QStringLiteral("second"));
    store.setScriptText(QStringLiteral("ed = CED101()\ned.Purpose = 'вызванный'\ned.save()"), index);
    run(QStringLiteral("ed = CED101()\ned.Purpose = 'первый'\ned.save()\ngate.evalScript('second', [])\n"
                       "ed.Purpose = 'последний'\ned.save()"));
    // The called script's save lands between the caller's two saves, in the order they ran.
    QCOMPARE(purposes(outList), QStringList({"первый", "вызванный", "последний"}));
}

QTEST_MAIN(TestScriptOutput)
#include "tst_scriptoutput.moc"
