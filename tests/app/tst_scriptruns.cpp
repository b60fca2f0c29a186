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
enum class Act { F9, ToggleClick, RunClick, Report, EditXml, GenScript, Drop, OptionsDialog, ViewWindow };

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
    QAbstractItemModel *serviceModel() const { return widget<QTableView>("tableViewEsid")->model(); }
    QWidget *button(const char *name) const { return widget<QToolBar>("mainToolBar")->widgetForAction(action(name)); }
    QDialog *paymentEditor() const { return window.findChild<QDialog *>(QStringLiteral("EpdForm")); }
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
    // The timer's slot, as when it fires.
    void tick() { QVERIFY(QMetaObject::invokeMethod(&window, "timerSlot")); }
    // The tick of a timer started interval ms ago or earlier is due; the
    // next processing of events fires it, if the timer runs.
    static void letTickFallDue() { QTest::qSleep(60); }
    // Done once, inside the run, when the script empties the service table.
    void duringRun(std::function<void()> what)
    {
        auto *once = new QObject(&window);
        QObject::connect(serviceModel(), &QAbstractItemModel::modelReset, once, [once, what] {
            delete once;
            what();
        });
    }
    // The window system makes other the active window.
    static void activate(QWidget *other)
    {
        other->activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), other->windowHandle());
        QCOMPARE(QApplication::activeWindow(), other);
    }

    int ticks = 0;
};

// A click as the window system queues it.
void postClick(QWidget *widget)
{
    const QPoint centre = widget->rect().center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(widget, new QMouseEvent(type, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                                                             type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                              : Qt::NoButton,
                                                             Qt::NoModifier));
}

void postKey(QObject *receiver, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
{
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
}

void postText(QObject *receiver, const QString &text)
{
    for (const QChar c : text)
        postKey(receiver, Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier, c);
}

// A run that empties the service table (where the tests step in) and files
// a payment numbered by the counter.
const QString kFilingScript = QStringLiteral("gate.clearEsid()\n"
                                             "ed = CED101()\n"
                                             "ed.EDNo = gate.edNo\n"
                                             "ed.save()\n");

// Automatic mode, a tick every 20 ms.
void writeAutomaticMode()
{
    writeIni({{"ED/EDNo", "500"}, {"ED/EDDate", "2014-05-06"}, {"Mode/execMode", "1"}, {"Mode/timeout", "20"}});
}

// The texts of every line edit of a window, by name.
QMap<QString, QString> fieldTexts(QWidget *window)
{
    QMap<QString, QString> texts;
    for (QLineEdit *field : window->findChildren<QLineEdit *>())
        texts.insert(field->objectName() + QLatin1Char('/') + field->parent()->objectName(), field->text());
    return texts;
}

} // namespace

class TestScriptRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void selectionKeptOverRuns();
    void focusKeptOverRuns();
    void cellEditKeptOverRuns();
    void clickOnRemoveDropped();
    void runNotStartedInRun_data();
    void runNotStartedInRun();
    void automaticModeEndedInRun_data();
    void automaticModeEndedInRun();
    void keysToScriptEditorKept();
    void escapeBelongsToItsWindow_data();
    void escapeBelongsToItsWindow();
    void tickWaitsForAction_data();
    void tickWaitsForAction();
    void keysWaitForAction_data();
    void keysWaitForAction();
    void closeEndsAutomaticMode();
    void genScriptInRun();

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

// Everything in the amount selected, runs go by, and what is typed then
// replaces it.
void TestScriptRuns::selectionKeptOverRuns()
{
    writeAutomaticMode();
    Runs r;
    r.setScript(QStringLiteral("print('тик')\n"));
    r.choosePayments();
    r.action("actionEditEd")->trigger();
    QDialog *editor = r.paymentEditor();
    r.activate(editor);
    auto *sum = editor->findChild<QLineEdit *>(QStringLiteral("lineEdit_Sum"));
    sum->setFocus();
    QTest::keyClick(sum, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(sum->hasSelectedText());

    r.action("actionExecScript")->trigger();
    QTRY_VERIFY(r.ticks >= 3);
    QVERIFY(sum->hasFocus());
    QTest::keyClicks(sum, QStringLiteral("4321"));
    r.action("actionExecScript")->trigger();
    QCOMPARE(sum->text(), QStringLiteral("4321"));
    sum->clearFocus();
    QCOMPARE(sum->text(), QStringLiteral("43.21"));
}

// The user works in the main window while runs go by: it stays active
// with its focus. Back in the payment editor, what is typed changes the
// amount, and nothing else.
void TestScriptRuns::focusKeptOverRuns()
{
    writeAutomaticMode();
    Runs r;
    r.setScript(QStringLiteral("print('тик')\n"));
    r.choosePayments();
    r.action("actionEditEd")->trigger();
    QDialog *editor = r.paymentEditor();
    r.activate(editor);
    auto *sum = editor->findChild<QLineEdit *>(QStringLiteral("lineEdit_Sum"));
    sum->setFocus();

    r.activate(&r.window);
    QCOMPARE(QApplication::focusWidget(), r.payments());
    r.action("actionExecScript")->trigger();
    QTRY_VERIFY(r.ticks >= 3);
    r.action("actionExecScript")->trigger();
    QCOMPARE(QApplication::activeWindow(), &r.window);
    QCOMPARE(QApplication::focusWidget(), r.payments());

    r.activate(editor);
    QCOMPARE(QApplication::focusWidget(), sum);
    const QMap<QString, QString> before = fieldTexts(editor);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    QMap<QString, QString> after = fieldTexts(editor);
    const QString sumKey = QStringLiteral("lineEdit_Sum/") + sum->parent()->objectName();
    QVERIFY(after.value(sumKey) != before.value(sumKey));
    after.insert(sumKey, before.value(sumKey));
    QCOMPARE(after, before);
}

// A value being typed into a cell of the tree editor survives the runs and
// is taken.
void TestScriptRuns::cellEditKeptOverRuns()
{
    writeAutomaticMode();
    Runs r;
    r.setScript(QStringLiteral("print('тик')\n"));
    QVERIFY(r.window.addEd(readFixture(QStringLiteral("../messages/service/harness/ED205.xml")), false));
    r.tabs()->setCurrentIndex(1);
    auto *services = r.widget<QTableView>("tableViewEsid");
    services->setFocus();
    services->selectRow(0);
    r.action("actionEditEd")->trigger();
    auto *form = r.window.findChild<QDialog *>(QStringLiteral("EdTreeForm"));
    QVERIFY(form && form->isVisible());
    r.activate(form);
    auto *tree = form->findChild<QTreeView *>(QStringLiteral("treeView"));
    QModelIndex balance;
    for (int i = 0; i < tree->model()->rowCount() && !balance.isValid(); ++i) {
        if (tree->model()->index(i, 0).data().toString() == QLatin1String("Balance"))
            balance = tree->model()->index(i, 1);
    }
    QVERIFY(balance.isValid());
    tree->setCurrentIndex(balance);
    tree->edit(balance);
    const QPointer<QLineEdit> cell = tree->viewport()->findChild<QLineEdit *>();
    QVERIFY(cell);
    cell->selectAll();
    QTest::keyClicks(cell, QStringLiteral("77"));

    r.action("actionExecScript")->trigger();
    QTRY_VERIFY(r.ticks >= 3);
    QVERIFY(cell);
    QVERIFY(cell->hasFocus());
    QTest::keyClicks(cell, QStringLiteral("0055"));
    QTest::keyClick(cell, Qt::Key_Return);
    QTRY_COMPARE(balance.data().toString(), QStringLiteral("770055"));
    r.action("actionExecScript")->trigger();
}

// Message A is chosen; during a run that files a payment, the user clicks
// "Удалить". The click acts on nothing: both payments stay.
void TestScriptRuns::clickOnRemoveDropped()
{
    Runs r;
    r.choosePayments();
    r.setScript(kFilingScript);
    r.duringRun([&r] {
        postClick(r.button("actionRemoveEd"));
        QCoreApplication::processEvents();
    });
    r.action("actionExecScript")->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(r.paymentModel()->rowCount(), 2);
    QCOMPARE(r.paymentModel()->nodeAt(r.paymentModel()->index(0, 0))->EDNo, QStringLiteral("1001"));
    QCOMPARE(r.paymentModel()->nodeAt(r.paymentModel()->index(1, 0))->EDNo, QStringLiteral("500"));
}

void TestScriptRuns::runNotStartedInRun_data()
{
    QTest::addColumn<Act>("act");

    QTest::newRow("click on Выполнить") << Act::RunClick;
    QTest::newRow("F9") << Act::F9;
}

// A run that prints nothing (the console is hidden after it) and files a
// payment: "Выполнить" or F9 during it starts no second run, and the
// payment is filed once.
void TestScriptRuns::runNotStartedInRun()
{
    QFETCH(Act, act);
    Runs r;
    r.setScript(QStringLiteral("gate.clearEpd()\n") + kFilingScript);
    r.duringRun([&] {
        if (act == Act::RunClick)
            postClick(r.button("actionExecScript"));
        else
            postKey(r.editor(), Qt::Key_F9);
        QCoreApplication::processEvents();
    });
    r.action("actionExecScript")->trigger();
    QCoreApplication::processEvents();
    QVERIFY(r.console()->isHidden());
    QCOMPARE(r.paymentModel()->rowCount(), 1);
    QCOMPARE(r.paymentModel()->nodeAt(r.paymentModel()->index(0, 0))->EDNo, QStringLiteral("500"));
}

void TestScriptRuns::automaticModeEndedInRun_data()
{
    QTest::addColumn<Act>("act");

    QTest::newRow("F9") << Act::F9;
    QTest::newRow("click on the toggle") << Act::ToggleClick;
}

// During a tick's run in automatic mode the user presses F9 or clicks the
// toggle: automatic mode ends, and no run follows.
void TestScriptRuns::automaticModeEndedInRun()
{
    QFETCH(Act, act);
    writeAutomaticMode();
    Runs r;
    r.setScript(kFilingScript);
    QAction *exec = r.action("actionExecScript");
    exec->trigger();
    QVERIFY(exec->isChecked());
    QCOMPARE(r.paymentModel()->rowCount(), 1);
    r.duringRun([&] {
        if (act == Act::F9) {
            QTest::keyClick(&r.window, Qt::Key_F9);
        } else {
            postClick(r.button("actionExecScript"));
            QCoreApplication::processEvents();
        }
    });
    r.tick();
    QVERIFY(!exec->isChecked());
    QCOMPARE(r.paymentModel()->rowCount(), 2);
    Runs::letTickFallDue();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(r.paymentModel()->rowCount(), 2);
    QVERIFY(r.answers.messages.isEmpty());
}

// Keys typed into the script editor during a run that files a message end
// in the script editor, though the run then shows the message's table.
void TestScriptRuns::keysToScriptEditorKept()
{
    Runs r;
    r.setScript(QStringLiteral("print('пишу')\n") + kFilingScript);
    r.tabs()->setCurrentIndex(2);
    r.editor()->setFocus();
    r.editor()->moveCursor(QTextCursor::End);
    QWindow *window = r.window.windowHandle();
    r.duringRun([window] {
        postText(window, QStringLiteral("xyz"));
        QCoreApplication::processEvents();
    });
    r.action("actionExecScript")->trigger();
    QCOMPARE(r.tabs()->currentIndex(), 0);
    QCOMPARE(r.paymentModel()->rowCount(), 1);
    QTRY_VERIFY(r.editor()->toPlainText().endsWith(QLatin1String("ed.save()\nxyz")));
}

void TestScriptRuns::escapeBelongsToItsWindow_data()
{
    QTest::addColumn<Act>("act");

    QTest::newRow("options dialog") << Act::OptionsDialog;
    QTest::newRow("view window") << Act::ViewWindow;
}

// Esc typed into another window during a run is that window's key: the run
// goes on and files its message, and the window closes after it.
void TestScriptRuns::escapeBelongsToItsWindow()
{
    QFETCH(Act, act);
    Runs r;
    r.choosePayments();
    QWidget *other = nullptr;
    if (act == Act::OptionsDialog) {
        r.window.optionsSlot();
        other = r.window.findChild<QDialog *>(QStringLiteral("OptionsForm"));
    } else {
        r.action("actionReport")->trigger();
        other = r.viewWindow();
    }
    QVERIFY(other->isVisible());
    r.activate(other);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus && focus->window() == other);
    r.setScript(QStringLiteral("print('до')\n") + kFilingScript + QStringLiteral("print('после')\n"));
    r.duringRun([focus] {
        postKey(focus, Qt::Key_Escape);
        QCoreApplication::processEvents();
    });
    r.action("actionExecScript")->trigger();
    QCOMPARE(r.consoleLines(), (QStringList{"до", "после"}));
    QCOMPARE(r.paymentModel()->rowCount(), 2);
    QVERIFY(other->isVisible());
    QTRY_VERIFY(other->isHidden());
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

// gate.genScript() in a run works on the payment chosen in the focused
// table.
void TestScriptRuns::genScriptInRun()
{
    Runs r;
    r.choosePayments();
    r.setScript(QStringLiteral("text = gate.genScript()\n"
                               "print('сценарий:', 'CED101()' in text)\n"));
    r.action("actionExecScript")->trigger();
    const QString console = r.console()->toPlainText();
    QVERIFY2(console.contains(QStringLiteral("сценарий: True")), qPrintable(console));
    QVERIFY(!console.contains(QStringLiteral("Ошибка")));
}

QTEST_MAIN(TestScriptRuns)
#include "tst_scriptruns.moc"
