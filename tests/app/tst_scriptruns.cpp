#include "model/ced.h"
#include "scripting/scriptinterpreter.h"
#include "shell/workdatamodel.h"
#include "tests/app/mainwindowtest.h"
#include "tests/support/fixtures.h"
#include "tests/support/hangwatchdog.h"
#include "tests/support/inifile.h"
#include "tests/support/windowtest.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QDirIterator>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

#include <functional>

namespace {

const QString kPayment = QStringLiteral("../messages/payment/ed101.xml");

// What a user does to a run or to an action of the window.
enum class Act { F9, ToggleClick, RunClick, StopClick, Escape, Report, EditXml, GenScript, Drop, OptionsDialog, ViewWindow };

// What the user types or clicks in the payment editor during a run.
enum class Typed { SelectAllThenDigits, TabBetweenDigits, ClickOnOtherField, Escape };

// What keeps the user busy when a tick falls due.
enum class Busy { ContextMenu, MenuBarMenu, ModalDialog, MouseButtonHeld, Drag, Key };

// How a box of the script is answered.
enum class Answer { Return, Escape, ClickOnOk };

} // namespace

Q_DECLARE_METATYPE(Act)
Q_DECLARE_METATYPE(Typed)
Q_DECLARE_METATYPE(Busy)
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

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
    // Done once, inside the run, when the script prints a line that starts
    // with word.
    void duringPrint(const QString &word, std::function<void()> what)
    {
        auto *once = new QObject(&window);
        QObject::connect(CScriptInterpreter::instance(), &CScriptInterpreter::pythonStdOut, once,
                         [once, word, what](const QString &out) {
                             if (!out.startsWith(word))
                                 return;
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

void postKey(QObject *receiver, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
{
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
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

// Qt's own message boxes, each answered by answer once it is open; a box
// still open after that is closed.
struct CQtBoxes : CDialogs
{
    CQtBoxes() { previous = &dialogs(); setDialogs(this); }
    ~CQtBoxes() override { setDialogs(previous); }

    QMessageBox::StandardButton message(const CMessage &box) override
    {
        QTimer::singleShot(0, [this] {
            auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!shown)
                return;
            answer(shown);
            if (shown->isVisible())
                shown->done(QMessageBox::Cancel);
        });
        return CDialogs::message(box);
    }

    void beep() override { ++beeps; }

    std::function<void(QMessageBox *)> answer;
    CDialogs *previous = nullptr;
    int beeps = 0;
};

// Automatic mode whose ticks only come when a test makes them due.
void writeHandTickedMode()
{
    writeIni({{"ED/EDNo", "500"}, {"ED/EDDate", "2014-05-06"}, {"Mode/execMode", "1"}, {"Mode/timeout", "600000"}});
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
    void keysToScriptEditorRefused();
    void escapeInOtherWindowRefused_data();
    void escapeInOtherWindowRefused();
    void inputToEditorRefused_data();
    void inputToEditorRefused();
    void burstRefusedWhole_data();
    void burstRefusedWhole();
    void controlsBeginNoBurst_data();
    void controlsBeginNoBurst();
    void treeEditorInputRefused();
    void tickWaitsForAction_data();
    void tickWaitsForAction();
    void keysWaitForAction_data();
    void keysWaitForAction();
    void closeEndsAutomaticMode();
    void genScriptInRun();
    void tickWaitsForUser_data();
    void tickWaitsForUser();
    void timerRunKeepsFocus();
    void stubbornScriptStopped_data();
    void stubbornScriptStopped();
    void closeDuringRun_data();
    void closeDuringRun();
    void scriptBoxAnswered_data();
    void scriptBoxAnswered();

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
    r.quietTimeElapses();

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
    r.quietTimeElapses();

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
    r.duringRun([&r] { clickInWindow(r.button("actionRemoveEd")); });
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
// payment: "Выполнить" or F9 during it starts no second run, the payment
// is filed once, and the refused click or key beeps.
void TestScriptRuns::runNotStartedInRun()
{
    QFETCH(Act, act);
    Runs r;
    r.setScript(QStringLiteral("gate.clearEpd()\n") + kFilingScript);
    r.duringRun([&] {
        if (act == Act::RunClick)
            clickInWindow(r.button("actionExecScript"));
        else
            QTest::keyClick(r.window.windowHandle(), Qt::Key_F9);
    });
    r.action("actionExecScript")->trigger();
    QCoreApplication::processEvents();
    QVERIFY(r.console()->isHidden());
    QCOMPARE(r.paymentModel()->rowCount(), 1);
    QCOMPARE(r.paymentModel()->nodeAt(r.paymentModel()->index(0, 0))->EDNo, QStringLiteral("500"));
    QCOMPARE(r.answers.beeps, 1);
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
        if (act == Act::F9)
            QTest::keyClick(r.window.windowHandle(), Qt::Key_F9);
        else
            clickInWindow(r.button("actionExecScript"));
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

// Ctrl+Del and a letter typed into the script editor during a run that
// files a message: the editor keeps its text, and the message stays,
// though the run then shows it in its table.
void TestScriptRuns::keysToScriptEditorRefused()
{
    Runs r;
    r.setScript(kFilingScript);
    r.tabs()->setCurrentIndex(2);
    r.editor()->setFocus();
    r.editor()->moveCursor(QTextCursor::Start);
    const QString script = r.editor()->toPlainText();
    QWindow *window = r.window.windowHandle();
    r.duringRun([window] {
        QTest::keyClick(window, Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClick(window, 'x');
    });
    r.action("actionExecScript")->trigger();
    QCOMPARE(r.tabs()->currentIndex(), 0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(r.paymentModel()->rowCount(), 1);
    QCOMPARE(r.editor()->toPlainText(), script);
    QCOMPARE(r.answers.beeps, 2);
}

void TestScriptRuns::escapeInOtherWindowRefused_data()
{
    QTest::addColumn<Act>("act");

    QTest::newRow("options dialog") << Act::OptionsDialog;
    QTest::newRow("view window") << Act::ViewWindow;
}

// Esc typed into another window during a run stops nothing and closes
// nothing, then or later: the run files its message, and the window stays.
void TestScriptRuns::escapeInOtherWindowRefused()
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
    r.setScript(QStringLiteral("print('до')\n") + kFilingScript + QStringLiteral("print('после')\n"));
    r.duringRun([other] { QTest::keyClick(other->windowHandle(), Qt::Key_Escape); });
    r.action("actionExecScript")->trigger();
    QCOMPARE(r.consoleLines(), (QStringList{"до", "после"}));
    QCOMPARE(r.paymentModel()->rowCount(), 2);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(other->isVisible());
    QCOMPARE(r.answers.beeps, 1);
}

void TestScriptRuns::inputToEditorRefused_data()
{
    QTest::addColumn<Typed>("typed");
    QTest::addColumn<int>("beeps");

    QTest::newRow("Ctrl+A, 4321") << Typed::SelectAllThenDigits << 5;
    QTest::newRow("100, Tab, 42") << Typed::TabBetweenDigits << 6;
    QTest::newRow("click on the payer's INN") << Typed::ClickOnOtherField << 1;
    QTest::newRow("Esc") << Typed::Escape << 1;
}

// Keys and clicks that reach the payment editor during a run act on
// nothing, then or later: every field keeps its text, the focus stays in
// Сумма and the editor stays open. Each refused press beeps, and the
// status bar says why once.
void TestScriptRuns::inputToEditorRefused()
{
    QFETCH(Typed, typed);
    QFETCH(int, beeps);
    Runs r;
    r.setScript(kFilingScript);
    r.choosePayments();
    r.action("actionEditEd")->trigger();
    QDialog *editor = r.paymentEditor();
    r.activate(editor);
    auto *sum = editor->findChild<QLineEdit *>(QStringLiteral("lineEdit_Sum"));
    sum->setFocus();
    QCOMPARE(QApplication::focusWidget(), sum);
    const QMap<QString, QString> before = fieldTexts(editor);
    QSignalSpy said(r.window.statusBar(), &QStatusBar::messageChanged);
    QWindow *window = editor->windowHandle();
    r.duringRun([&] {
        switch (typed) {
        case Typed::SelectAllThenDigits:
            QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
            typeInWindow(editor, QStringLiteral("4321"));
            break;
        case Typed::TabBetweenDigits:
            typeInWindow(editor, QStringLiteral("100"));
            QTest::keyClick(window, Qt::Key_Tab);
            typeInWindow(editor, QStringLiteral("42"));
            break;
        case Typed::ClickOnOtherField:
            clickInWindow(editor->findChild<QLineEdit *>(QStringLiteral("lineEdit_Payer_INN")));
            break;
        case Typed::Escape:
            QTest::keyClick(window, Qt::Key_Escape);
            break;
        }
        saveScreenshot(&r.window, QStringLiteral("mainwindow_input_refused"));
    });
    r.action("actionExecScript")->trigger();
    QCOMPARE(r.paymentModel()->rowCount(), 2);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(fieldTexts(editor), before);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->focusWidget(), sum);
    QCOMPARE(r.answers.beeps, beeps);
    QCOMPARE(said.count(), 1);
    QCOMPARE(said.first().first().toString(), QStringLiteral("Сценарий выполняется: ввод не принят"));
}

// In automatic mode with hand-made ticks: the payment editor active with
// Сумма holding 150000, its cursor at the end.
QLineEdit *amountBeingTyped(Runs &r)
{
    r.setScript(kFilingScript);
    r.action("actionExecScript")->trigger();
    r.choosePayments();
    r.action("actionEditEd")->trigger();
    QDialog *editor = r.paymentEditor();
    Runs::activate(editor);
    auto *sum = editor->findChild<QLineEdit *>(QStringLiteral("lineEdit_Sum"));
    sum->setFocus();
    QTest::keyClick(sum, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sum, QStringLiteral("150000"));
    r.quietTimeElapses();
    return sum;
}

// The user clicks the field, then presses Ctrl+A.
void clickThenSelectAll(QLineEdit *field)
{
    clickInWindow(field);
    QTest::keyClick(field->window()->windowHandle(), Qt::Key_A, Qt::ControlModifier);
}

void TestScriptRuns::burstRefusedWhole_data()
{
    QTest::addColumn<QString>("inRun");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("beeps");

    QTest::newRow("4321 after the run") << "" << false << "4321"
                                        << "150000" << 6;
    QTest::newRow("4 in the run, 321 after") << "4" << false << "321"
                                             << "150000" << 6;
    QTest::newRow("4321 after a pause") << "" << true << "4321"
                                        << "1500004321" << 2;
}

// During a tick's run the user clicks Сумма, presses Ctrl+A and types; the
// rest of the burst comes after the run, before any pause. All of it is
// refused, and the status bar says so until the user pauses; what comes
// after the pause acts, and what was refused is not replayed.
void TestScriptRuns::burstRefusedWhole()
{
    QFETCH(QString, inRun);
    QFETCH(bool, paused);
    QFETCH(QString, after);
    QFETCH(QString, amount);
    QFETCH(int, beeps);
    writeHandTickedMode();
    Runs r;
    QLineEdit *sum = amountBeingTyped(r);
    QDialog *editor = r.paymentEditor();
    r.duringRun([&] {
        clickThenSelectAll(sum);
        typeInWindow(editor, inRun);
    });
    r.tick();
    QCOMPARE(r.paymentModel()->rowCount(), 3);
    QStatusBar *status = r.window.statusBar();
    QCOMPARE(status->currentMessage(), QStringLiteral("Сценарий выполняется: ввод не принят"));
    saveScreenshot(&r.window, QStringLiteral("mainwindow_burst_refused"));
    if (paused) {
        r.burstPauseElapses();
        QCOMPARE(status->currentMessage(), QString());
    }
    typeInWindow(editor, after);
    QCOMPARE(sum->text(), amount);
    QCOMPARE(QApplication::focusWidget(), sum);
    QCOMPARE(r.answers.beeps, beeps);
    if (!paused) {
        QCOMPARE(status->currentMessage(), QStringLiteral("Сценарий выполняется: ввод не принят"));
        r.burstPauseElapses();
        QCOMPARE(status->currentMessage(), QString());
        typeInWindow(editor, QStringLiteral("9"));
        QCOMPARE(sum->text(), amount + QLatin1Char('9'));
    }
    r.action("actionExecScript")->trigger();
}

void TestScriptRuns::controlsBeginNoBurst_data()
{
    QTest::addColumn<Act>("act");
    QTest::addColumn<bool>("burst");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("beeps");

    QTest::newRow("Esc inside a burst") << Act::Escape << true << "150000" << 6;
    QTest::newRow("Esc") << Act::Escape << false << "1500004321" << 0;
    QTest::newRow("click on Стоп") << Act::StopClick << false << "1500004321" << 0;
    QTest::newRow("F9") << Act::F9 << false << "1500004321" << 0;
    QTest::newRow("click on the toggle") << Act::ToggleClick << false << "1500004321" << 0;
}

// Esc and "Стоп" stop a tick's run, F9 and the toggle end automatic mode,
// inside a refused burst too; none of them begins one: what is typed
// after the run acts, unless the burst had begun before.
void TestScriptRuns::controlsBeginNoBurst()
{
    QFETCH(Act, act);
    QFETCH(bool, burst);
    QFETCH(QString, amount);
    QFETCH(int, beeps);
    writeHandTickedMode();
    Runs r;
    QLineEdit *sum = amountBeingTyped(r);
    QDialog *editor = r.paymentEditor();
    r.duringRun([&] {
        if (burst)
            clickThenSelectAll(sum);
        switch (act) {
        case Act::Escape:
            QTest::keyClick(r.window.windowHandle(), Qt::Key_Escape);
            break;
        case Act::StopClick:
            clickInWindow(r.button("actionStopScript"));
            break;
        case Act::F9:
            QTest::keyClick(r.window.windowHandle(), Qt::Key_F9);
            break;
        default:
            clickInWindow(r.button("actionExecScript"));
            break;
        }
    });
    r.tick();
    const bool stopping = act == Act::Escape || act == Act::StopClick;
    QCOMPARE(r.consoleLines().last() == QStringLiteral("Сценарий остановлен пользователем."), stopping);
    QCOMPARE(r.action("actionExecScript")->isChecked(), stopping);
    typeInWindow(editor, QStringLiteral("4321"));
    QCOMPARE(sum->text(), amount);
    QCOMPARE(r.answers.beeps, beeps);
    QCOMPARE(r.window.statusBar()->currentMessage() == QStringLiteral("Сценарий выполняется: ввод не принят"), burst);
    if (r.action("actionExecScript")->isChecked())
        r.action("actionExecScript")->trigger();
}

// A cell being edited in the tree editor, and the others, during a run:
// Return commits nothing, a double-click opens no other cell, and the
// focus stays in the open one with what was typed.
void TestScriptRuns::treeEditorInputRefused()
{
    Runs r;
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
    const QModelIndex other = tree->model()->index(balance.row() == 0 ? 1 : 0, 1);
    const QString value = balance.data().toString();
    tree->setCurrentIndex(balance);
    tree->edit(balance);
    const QPointer<QLineEdit> cell = tree->viewport()->findChild<QLineEdit *>();
    QVERIFY(cell);
    cell->selectAll();
    QTest::keyClicks(cell, QStringLiteral("77"));

    r.setScript(QStringLiteral("print('ввод')\n"));
    r.duringPrint(QStringLiteral("ввод"), [&] {
        QTest::keyClick(form->windowHandle(), Qt::Key_Return);
        const QPoint centre = tree->visualRect(other).center();
        QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, tree->viewport()->mapTo(form, centre));
    });
    r.action("actionExecScript")->trigger();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(cell);
    QCOMPARE(cell->text(), QStringLiteral("77"));
    QVERIFY(cell->hasFocus());
    QCOMPARE(tree->viewport()->findChildren<QLineEdit *>().size(), 1);
    QCOMPARE(balance.data().toString(), value);
    QTest::keyClick(cell, Qt::Key_Return);
    QTRY_COMPARE(balance.data().toString(), QStringLiteral("77"));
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

void TestScriptRuns::tickWaitsForUser_data()
{
    QTest::addColumn<Busy>("busy");

    QTest::newRow("context menu") << Busy::ContextMenu;
    QTest::newRow("menu of the menu bar") << Busy::MenuBarMenu;
    QTest::newRow("modal dialog") << Busy::ModalDialog;
    QTest::newRow("mouse button held") << Busy::MouseButtonHeld;
    QTest::newRow("file dragged over the window") << Busy::Drag;
    QTest::newRow("a key less than 2 s ago") << Busy::Key;
}

// In automatic mode a tick falls due while the user is in the middle of
// something: no run until that is over, then exactly one.
void TestScriptRuns::tickWaitsForUser()
{
    QFETCH(Busy, busy);
    writeHandTickedMode();
    Runs r;
    r.setScript(QStringLiteral("print('тик')\n"));
    r.action("actionExecScript")->trigger();
    QCOMPARE(r.ticks, 1);
    int whileBusy = -1;
    // A tick falls due, and nothing runs; the rest of what keeps the user
    // busy is over meanwhile.
    const auto tickWhileBusy = [&] {
        r.quietTimeElapses();
        r.tick();
        QCoreApplication::processEvents();
        whileBusy = r.ticks - 1;
    };
    QWindow *window = r.window.windowHandle();
    const QPoint onStatusBar = r.field(4)->mapTo(&r.window, r.field(4)->rect().center());
    switch (busy) {
    case Busy::ContextMenu: {
        // The menu runs its own loop, as when the user opens it.
        QTimer::singleShot(0, &r.window, [&] {
            QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            tickWhileBusy();
            saveScreenshot(menu, QStringLiteral("mainwindow_tick_under_menu"));
            menu->close();
        });
        QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(200, 100), r.tabs()->mapToGlobal(QPoint(200, 100)));
        QCoreApplication::sendEvent(r.tabs(), &open);
        break;
    }
    case Busy::MenuBarMenu: {
        QMenu *menu = r.widget<QMenuBar>("menuBar")->actions().first()->menu();
        menu->popup(r.window.mapToGlobal(QPoint(10, 30)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        tickWhileBusy();
        menu->close();
        break;
    }
    case Busy::ModalDialog: {
        QDialog dialog(&r.window);
        dialog.setModal(true);
        dialog.show();
        tickWhileBusy();
        dialog.close();
        break;
    }
    case Busy::MouseButtonHeld:
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, onStatusBar);
        tickWhileBusy();
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, onStatusBar);
        QCoreApplication::processEvents();
        QCOMPARE(r.ticks, 1);
        r.quietTimeElapses();
        break;
    case Busy::Drag: {
        // From another program, as the window system hands it to the window.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(fixturePath(kPayment))});
        QDragEnterEvent enter(onStatusBar, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        tickWhileBusy();
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
        break;
    }
    case Busy::Key:
        QTest::keyClick(window, Qt::Key_Shift);
        r.tick();
        QCoreApplication::processEvents();
        whileBusy = r.ticks - 1;
        r.quietTimeElapses();
        break;
    }
    QCOMPARE(whileBusy, 0);
    QCoreApplication::processEvents();
    QCOMPARE(r.ticks, 2);
    // The timer counts from that run: nothing more comes now.
    r.quietTimeElapses();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(r.ticks, 2);
    QVERIFY(r.action("actionExecScript")->isChecked());
}

// A run of the timer while the user works in the script editor: the focus
// and the tab stay, and the run's message is the current row of its table.
void TestScriptRuns::timerRunKeepsFocus()
{
    writeHandTickedMode();
    Runs r;
    r.choosePayments();
    r.setScript(QStringLiteral("ed = CED101()\ned.EDNo = gate.edNo\ned.save()\n"));
    r.action("actionExecScript")->trigger();
    QCOMPARE(r.paymentModel()->rowCount(), 2);
    QCOMPARE(r.tabs()->currentIndex(), 0);
    r.tabs()->setCurrentIndex(2);
    r.editor()->setFocus();
    QVERIFY(r.editor()->hasFocus());
    r.tick();
    QCOMPARE(r.paymentModel()->rowCount(), 3);
    QCOMPARE(r.tabs()->currentIndex(), 2);
    QVERIFY(r.editor()->hasFocus());
    const QModelIndex current = r.payments()->currentIndex();
    QCOMPARE(current.row(), 2);
    QCOMPARE(r.paymentModel()->nodeAt(current)->EDNo, QStringLiteral("501"));
    r.action("actionExecScript")->trigger();
}

void TestScriptRuns::stubbornScriptStopped_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("error");

    // Goes on after a stop, whatever it catches; defined by each script.
    // Everything up to the handler is inside the try, wherever the stop
    // comes.
    const QString stubborn = QStringLiteral("import sys, time\n"
                                            "def stubborn():\n"
                                            "    while True:\n"
                                            "        try:\n"
                                            "            print('до')\n"
                                            "            while True:\n"
                                            "                time.sleep(0.01)\n"
                                            "        %1\n"
                                            "            print('поймал')\n");
    const QString catchAll = stubborn.arg(QStringLiteral("except:"));
    const QString failing = QStringLiteral("def fail():\n"
                                           "    held = Held()\n"
                                           "    raise ValueError('сбой')\n");
    QTest::newRow("except:") << QString() << catchAll + "stubborn()\n" << "KeyboardInterrupt";
    QTest::newRow("except BaseException:")
        << QString() << stubborn.arg(QStringLiteral("except BaseException:")) + "stubborn()\n" << "KeyboardInterrupt";
    QTest::newRow("audit hook refusing the trace")
        << QString() << catchAll + "sys.addaudithook(lambda event, args: 1 / 0 if event == 'sys.settrace' else None)\n"
                                   "stubborn()\n"
        << "KeyboardInterrupt";
    QTest::newRow("__str__ of the exception")
        << QString()
        << catchAll + "class Stuck(Exception):\n    def __str__(self):\n        stubborn()\nraise Stuck()\n"
        << "Stuck: <exception str() failed>";
    QTest::newRow("__del__ of a local in the traceback")
        << QString() << catchAll + "class Held:\n    def __del__(self):\n        stubborn()\n" + failing + "fail()\n"
        << "KeyboardInterrupt: ";
    QTest::newRow("write of sys.stderr")
        << QString()
        << catchAll + "class Stream:\n    def write(self, text):\n        stubborn()\n"
                      "sys.stderr = Stream()\nraise ValueError('сбой')\n"
        << "ValueError: сбой";
    QTest::newRow("__del__ of the stream an earlier run left")
        << catchAll + "class Stream:\n    def write(self, text):\n        return len(text)\n"
                      "    def __del__(self):\n        stubborn()\nsys.stderr = Stream()\n"
        << QStringLiteral("print('второй')\n") << "KeyboardInterrupt";
}

// A script that catches every exception goes on after the first "Стоп";
// the second ends it, in its text and in what runs on its behalf after
// the text (the traceback printed, the exception dropped, the streams
// reset). The window takes both clicks meanwhile; the console says the
// run was stopped, and what it saved is filed.
void TestScriptRuns::stubbornScriptStopped()
{
    QFETCH(QString, before);
    QFETCH(QString, script);
    QFETCH(QString, error);
    Runs r;
    const QString saving = QStringLiteral("ed = CED101()\ned.save()\n");
    if (!before.isEmpty()) {
        r.setScript(saving + before);
        r.action("actionExecScript")->trigger();
    }
    r.setScript(before.isEmpty() ? saving + script : script);
    QWidget *stop = r.button("actionStopScript");
    int caught = 0;
    // Clicked once the window processes its events again.
    const auto clickStop = [&r, stop] {
        QMetaObject::invokeMethod(&r.window, [stop] { clickInWindow(stop); }, Qt::QueuedConnection);
    };
    r.duringPrint(QStringLiteral("до"), clickStop);
    QObject::connect(CScriptInterpreter::instance(), &CScriptInterpreter::pythonStdOut, &r.window,
                     [&](const QString &out) {
                         if (out.startsWith(QStringLiteral("поймал")) && ++caught == 1)
                             clickStop();
                     });
    const CHangWatchdog watchdog("a script that catches every stop", std::chrono::seconds(30));
    r.action("actionExecScript")->trigger();
    QCOMPARE(caught, 1);
    const QStringList lines = r.consoleLines();
    QCOMPARE(lines.mid(lines.size() - 2), QStringList({error, "Сценарий остановлен пользователем."}));
    QCOMPARE(r.paymentModel()->rowCount(), 1);
    QVERIFY(!r.action("actionStopScript")->isEnabled());
}

void TestScriptRuns::closeDuringRun_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");

    QTest::newRow("Да") << QMessageBox::Yes;
    QTest::newRow("Нет") << QMessageBox::No;
}

// The window system asks the main window to close while a script that
// catches every exception runs: the window asks whether to stop it. "Да"
// stops the run and closes as usual, asking about the changed script;
// "Нет" keeps both, until "Стоп" twice.
void TestScriptRuns::closeDuringRun()
{
    QFETCH(QMessageBox::StandardButton, answer);
    Runs r;
    r.action("actionCreateScript")->trigger();
    r.editor()->insertPlainText(QStringLiteral("while True:\n"
                                               "    try:\n"
                                               "        print('работаю')\n"
                                               "    except:\n"
                                               "        pass\n"));
    int prints = 0;
    QObject::connect(CScriptInterpreter::instance(), &CScriptInterpreter::pythonStdOut, &r.window,
                     [&](const QString &out) {
                         if (!out.startsWith(QStringLiteral("работаю")))
                             return;
                         ++prints;
                         if (prints == 1) {
                             // The second answer is for the changed script.
                             r.answers.buttons << answer << QMessageBox::No;
                             r.window.windowHandle()->close();
                         } else if (prints == 2 && answer == QMessageBox::No) {
                             clickInWindow(r.button("actionStopScript"));
                             clickInWindow(r.button("actionStopScript"));
                         }
                     });
    const CHangWatchdog watchdog("a close during a run");
    r.action("actionExecScript")->trigger();
    QCOMPARE(r.answers.messages.size(), 1);
    const CMessage question = r.answers.messages.first();
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.text, QStringLiteral("Выполняется сценарий. Остановить его и закрыть окно?"));
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(r.consoleLines().last(), QStringLiteral("Сценарий остановлен пользователем."));
    QCOMPARE(prints, answer == QMessageBox::Yes ? 1 : 2);
    QVERIFY(r.window.isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(r.window.isVisible(), answer == QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        QCOMPARE(r.answers.messages.size(), 2);
        QCOMPARE(r.answers.messages.last().title, r.window.windowTitle());
    }
}

void TestScriptRuns::scriptBoxAnswered_data()
{
    QTest::addColumn<Answer>("answer");

    QTest::newRow("Return") << Answer::Return;
    QTest::newRow("Esc") << Answer::Escape;
    QTest::newRow("click on OK") << Answer::ClickOnOk;
}

// A box that the script shows during its run takes the user's keys and
// clicks as usual.
void TestScriptRuns::scriptBoxAnswered()
{
    QFETCH(Answer, answer);
    Runs r;
    r.setScript(QStringLiteral("gate.info('Проверка')\nprint('после')\n"));
    // Qt's own box in place of the test's answers, answered once it is
    // open.
    CQtBoxes boxes;
    bool closed = false;
    boxes.answer = [&](QMessageBox *box) {
        QVERIFY(QTest::qWaitForWindowExposed(box));
        switch (answer) {
        case Answer::Return:
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            break;
        case Answer::Escape:
            QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
            break;
        case Answer::ClickOnOk:
            clickInWindow(box->button(QMessageBox::Ok));
            break;
        }
        closed = box->isHidden();
    };
    r.action("actionExecScript")->trigger();
    QVERIFY(closed);
    QCOMPARE(r.consoleLines(), QStringList{"после"});
    QCOMPARE(boxes.beeps, 0);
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
