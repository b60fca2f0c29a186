#include "model/ced.h"
#include "scripting/scriptinterpreter.h"
#include "shell/workdatamodel.h"
#include "tests/app/mainwindowtest.h"
#include "tests/support/fixtures.h"
#include "tests/support/inifile.h"
#include "tests/support/windowtest.h"

#include <QDialog>
#include <QDirIterator>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

#include <functional>

namespace {

const QString kPayment = QStringLiteral("../messages/payment/ed101.xml");

// What a user does to a run or to an action of the window.
enum class Act { Report, EditXml, GenScript, Drop };

} // namespace

Q_DECLARE_METATYPE(Act)

namespace {

// The main window with a script in its editor, as the user leaves it.
struct Runs : MainWindowDriver
{
    Runs() : MainWindowDriver(QSize(1000, 600))
    {
        QObject::connect(CScriptInterpreter::instance(), &CScriptInterpreter::pythonStdOut, &window,
                         [this](const QString &out) { ticks += out.startsWith(QStringLiteral("тик")); });
    }

    QPlainTextEdit *editor() const { return widget<QPlainTextEdit>("scriptEditor"); }
    QTableView *payments() const { return widget<QTableView>("tableViewEpd"); }
    CWorkDataModel *paymentModel() const { return static_cast<CWorkDataModel *>(payments()->model()); }
    QMainWindow *viewWindow() const { return window.findChild<QMainWindow *>(QStringLiteral("viewForm")); }
    QString viewText() const { return viewWindow()->findChild<QPlainTextEdit *>(QStringLiteral("textEdit"))->toPlainText(); }

    QStringList consoleLines() const { return console()->toPlainText().split(QLatin1Char('\n')); }
    void setScript(const QString &text) { editor()->setPlainText(text); }
    // Copies of the payment fixture filed and chosen in their table; no
    // event is processed meanwhile.
    void choosePayments(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            QVERIFY(window.addEd(readFixture(kPayment), false));
        tabs()->setCurrentIndex(0);
        payments()->setFocus();
        QVERIFY(payments()->hasFocus());
        payments()->selectAll();
        payments()->selectionModel()->setCurrentIndex(payments()->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    }
    // The tick of a timer started interval ms ago or earlier is due; the
    // next processing of events fires it, if the timer runs.
    static void letTickFallDue() { QTest::qSleep(60); }

    int ticks = 0;
};

void postKey(QObject *receiver, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
{
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
}

// Automatic mode, a tick every 20 ms.
void writeAutomaticMode()
{
    writeIni({{"ED/EDNo", "500"}, {"ED/EDDate", "2014-05-06"}, {"Mode/execMode", "1"}, {"Mode/timeout", "20"}});
}

} // namespace

class TestScriptRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void tickWaitsForAction_data();
    void tickWaitsForAction();
    void keysWaitForAction_data();
    void keysWaitForAction();
    void closeEndsAutomaticMode();

private:
    QTemporaryDir appDir;
};

void TestScriptRuns::initTestCase()
{
    Settings::init(appDir.path());
}

void TestScriptRuns::init()
{
    QFile::remove(appDir.filePath(QStringLiteral("Data/scripts.db3")));
    writeIni({{"ED/EDNo", "500"}, {"ED/EDDate", "2014-05-06"}, {"Mode/execMode", "0"}, {"Mode/timeout", "20"}});
}

void TestScriptRuns::tickWaitsForAction_data()
{
    QTest::addColumn<Act>("act");

    QTest::newRow("Просмотр и печать") << Act::Report;
    QTest::newRow("Редактировать XML") << Act::EditXml;
    QTest::newRow("Сгенерировать сценарий") << Act::GenScript;
    QTest::newRow("drop of a payment and a missing file") << Act::Drop;
}

// In automatic mode, with a script that empties the payment table, a tick
// falls due just before an action of the window (or, for a drop, while it
// files): the action acts on what the user chose, and the tick runs after
// it.
void TestScriptRuns::tickWaitsForAction()
{
    QFETCH(Act, act);
    writeAutomaticMode();
    Runs r;
    // Prints nothing: the console is hidden between runs.
    r.setScript(QStringLiteral("gate.clearEpd()\n"));
    r.action("actionExecScript")->trigger();
    QVERIFY(r.console()->isHidden());
    r.choosePayments(2);
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("нет.xml"));
    Runs::letTickFallDue();
    switch (act) {
    case Act::Report:
        r.action("actionReport")->trigger();
        QVERIFY2(r.viewText().contains(QStringLiteral("12345")), qPrintable(r.viewText()));
        break;
    case Act::EditXml:
        r.action("actionEditXml")->trigger();
        QVERIFY(r.viewText().contains(QStringLiteral("AccDocNo=\"12345\"")));
        break;
    case Act::GenScript:
        r.action("actionGenScript")->trigger();
        QCOMPARE(r.console()->toPlainText().count(QStringLiteral("ed.save()")), 2);
        break;
    case Act::Drop: {
        // The tick falls due again once the payment is filed.
        auto *once = new QObject(&r.window);
        QObject::connect(r.paymentModel(), &QAbstractItemModel::modelReset, once, [once, &r] {
            if (r.paymentModel()->rowCount() == 0)
                return;
            delete once;
            Runs::letTickFallDue();
        });
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(fixturePath(kPayment)), QUrl::fromLocalFile(missing)});
        QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject &>(r.window).event(&drop);
        QCOMPARE(r.consoleLines().first(), missing + QLatin1Char(':'));
        QCOMPARE(r.payments()->currentIndex().row(), 2);
        break;
    }
    default:
        QFAIL("not an action");
    }
    QCOMPARE(r.paymentModel()->rowCount(), act == Act::Drop ? 3 : 2);
    QTRY_COMPARE(r.paymentModel()->rowCount(), 0);
    r.action("actionExecScript")->trigger();
}

void TestScriptRuns::keysWaitForAction_data()
{
    QTest::addColumn<Act>("act");

    QTest::newRow("F4, Ctrl+Del") << Act::EditXml;
    QTest::newRow("Ctrl+P, Ctrl+Del") << Act::Report;
}

// F4 or Ctrl+P followed at once by Ctrl+Del: the window shows the chosen
// payment, and the payment is removed after that.
void TestScriptRuns::keysWaitForAction()
{
    QFETCH(Act, act);
    Runs r;
    r.choosePayments();
    if (act == Act::EditXml)
        postKey(r.payments(), Qt::Key_F4);
    else
        postKey(r.payments(), Qt::Key_P, Qt::ControlModifier);
    postKey(r.payments(), Qt::Key_Delete, Qt::ControlModifier);
    QTRY_COMPARE(r.paymentModel()->rowCount(), 0);
    QVERIFY(r.viewWindow()->isVisible());
    QVERIFY(r.viewText().contains(QStringLiteral("12345")));
}

// The main window closed while a reconciliation check processes events, in
// automatic mode: no run follows the close.
void TestScriptRuns::closeEndsAutomaticMode()
{
    writeAutomaticMode();
    QTemporaryDir tree;
    const QDir fixtures(QDir::cleanPath(QStringLiteral(PELMORA_FIXTURE_DIR "/../reconciliation/tree")));
    QDirIterator files(fixtures.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString target = tree.filePath(fixtures.relativeFilePath(files.next()));
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        QVERIFY(QFile::copy(files.filePath(), target));
    }
    {
        QSettings ini(Settings::iniPath, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Uarm/SndDir"), tree.filePath(QStringLiteral("sent")));
        ini.setValue(QStringLiteral("Uarm/ChkDir"), tree.filePath(QStringLiteral("received")));
    }
    Runs r;
    r.setScript(QStringLiteral("print('тик')\n"));
    r.action("actionAbstract")->trigger();
    auto *check = r.window.findChild<QMainWindow *>(QStringLiteral("AbstractForm"));
    QVERIFY(check && check->isVisible());
    check->findChild<QAction *>(QStringLiteral("actionRefresh"))->trigger();
    r.action("actionExecScript")->trigger();
    QCOMPARE(r.ticks, 1);

    // Delivered inside the check: the window closes, and a tick is due.
    int atClose = -1;
    QMetaObject::invokeMethod(
        &r.window,
        [&] {
            QVERIFY(r.window.close());
            atClose = r.ticks;
            Runs::letTickFallDue();
        },
        Qt::QueuedConnection);
    check->findChild<QAction *>(QStringLiteral("actionExec"))->trigger();
    QCOMPARE(atClose, 1);
    QVERIFY(!r.action("actionExecScript")->isChecked());
    Runs::letTickFallDue();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(r.ticks, 1);
}

QTEST_MAIN(TestScriptRuns)
#include "tst_scriptruns.moc"
