/*
 * Drives the main window's script panel through Panel, a MainWindowDriver that clicks actions,
 * types into the editor and reads the tree, editor, mark field and console. Questions and file
 * dialogs are answered from queues on p.answers: buttons and files are consumed in order, and
 * every box shown is recorded in messages. Tests that check the store do so through a second
 * CStoreConnection, which also stands in for another program changing or locking the store.
 * initTestCase fixes the settings directory once, and init empties the store and writes manual
 * mode before each test; tests that need other settings or a prepared store set them before
 * constructing their Panel.
 */
#include "messages/service/ed501.h"
#include "model/ced.h"
#include "scripting/scriptcollectionmodel.h"
#include "scripting/scriptdatabase.h"
#include "scripting/scriptgenerator.h"
#include "scripting/scriptinterpreter.h"
#include "shell/consoletext.h"
#include "shell/plaintext.h"
#include "shell/workdatamodel.h"
#include "tests/app/mainwindowtest.h"
#include "tests/support/allocfailure.h"
#include "tests/support/consolelines.h"
#include "tests/support/documents.h"
#include "tests/support/fixtures.h"
#include "tests/support/hungrymessage.h"
#include "tests/support/inifile.h"
#include "tests/support/randomtext.h"
#include "tests/support/scriptstorefile.h"
#include "tests/support/windowtest.h"

#include <QComboBox>
#include <QDialog>
#include <QRegularExpression>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

#include <memory>

// Registered so that a data function can have a column of the button that answers the question.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// How the user stops a running script.
enum class Stop { EscKey, PostedEscKey, ToolButton };

// What the window asks while automatic mode goes on.
enum class Asked { SaveDialog, OpenDialog, SkipQuestion };

// What a script is generated of.
enum class Generated { Packet, Payments, Attachment };

} // namespace

// The three enums are registered here, at global scope where Q_DECLARE_METATYPE must appear, so
// QTest data columns can hold them.
Q_DECLARE_METATYPE(Stop)
Q_DECLARE_METATYPE(Asked)
Q_DECLARE_METATYPE(Generated)

namespace {

// Automatic mode every 20 ms, with the counters that a save takes.
void writeAutomaticModeIni()
{
    // Unlike init's settings, this adds the author and file counter keys; callers write it before
    // building their Panel.
    writeIni({{"ED/EDNo", "500"}, {"ED/EDDate", "2014-05-06"}, {"ED/EDAuthor", "4525225000"}, {"File/fileNum", "1"},
              {"Mode/execMode", "1"}, {"Mode/timeout", "20"}});
}

// The main window's script panel as a user drives it.
struct Panel : MainWindowDriver
{
    // Each Panel opens its window at 1000 by 600, and every screenshot these tests save is taken
    // at that size.
    Panel() : MainWindowDriver(QSize(1000, 600)) {}

    QTreeView *tree() const { return widget<QTreeView>("scriptTree"); }
    // The static_cast holds only while the tree's model is the collection model itself; putting a
    // proxy model in between would break every test that uses model().
    CScriptCollectionModel *model() const { return static_cast<CScriptCollectionModel *>(tree()->model()); }
    QPlainTextEdit *editor() const { return widget<QPlainTextEdit>("scriptEditor"); }
    // Status field 3 is "*" while the editor's text differs from what was stored or loaded, and
    // empty otherwise, as the tests compare it.
    QString mark() const { return field(3)->text(); }
    // QString::split yields one empty string for an empty console, and a trailing empty entry when
    // the text ends in a newline.
    QStringList consoleLines() const { return console()->toPlainText().split(QLatin1Char('\n')); }

    // Only the connection made in startTicking increments this counter, so it stays zero in tests
    // that never call that method.
    int ticks = 0;

    // A new script after the current node, selected, holding text stored.
    QModelIndex script(const QString &text)
    {
        // The new node takes the editor, so the typed text below becomes the whole of the new
        // script.
        action("actionCreateScript")->trigger();
        type(text);
        action("actionSaveScript")->trigger();
        // The index returned can go stale after a refresh; callers that refresh select the index
        // that refresh returns.
        return tree()->currentIndex();
    }
    // Setting the current index takes the same path as a user's click, so the changed-script
    // question is asked here and its answer must already be queued.
    void select(const QModelIndex &index) { tree()->setCurrentIndex(index); }
    QTableView *payments() const { return widget<QTableView>("tableViewEpd"); }
    // A copy of the payment fixture filed and chosen alone in its table.
    // No event is processed meanwhile, so no tick comes in between.
    void choosePayment()
    {
        // QVERIFY in a helper returns only from the helper on failure; the calling test goes on
        // and is marked failed.
        QVERIFY(window.addEd(readFixture(QStringLiteral("../messages/payment/ed101.xml")), false));
        // Tab 0 holds tableViewEpd, the table that filed payments appear in.
        tabs()->setCurrentIndex(0);
        payments()->setFocus();
        // setFocus alone does not prove the table holds the focus, so this is checked.
        QVERIFY(payments()->hasFocus());
        // The copy just filed is the last row; with a table that was empty beforehand this is row
        // 0.
        payments()->selectRow(payments()->model()->rowCount() - 1);
    }
    // Automatic mode on, with a script that says "тик" on each run.
    void startTicking(const QString &text)
    {
        // The window is the connection's context, so the connection is dropped when the window is
        // destroyed, and the lambda never touches a dead Panel.
        QObject::connect(CScriptInterpreter::instance(), &CScriptInterpreter::pythonStdOut, &window,
                         [this](const QString &out) { ticks += out.startsWith(QStringLiteral("тик")); });
        // The print comes first, so each run is counted before the rest of the text, such as a
        // clearEpd call, runs.
        script(QStringLiteral("print('тик')\n") + text);
        action("actionExecScript")->trigger();
        // In automatic mode the exec action is checkable; checked means runs keep coming at the
        // ini's interval until it is triggered again.
        QVERIFY(action("actionExecScript")->isChecked());
    }
    // Text typed at the end of the editor, as a paste puts it there.
    void type(const QString &text)
    {
        editor()->setFocus();
        // Inserting at the end, rather than replacing, keeps the script's stored text and sets the
        // document's modified flag that the mark field shows.
        editor()->moveCursor(QTextCursor::End);
        editor()->insertPlainText(text);
    }
};

} // namespace

// Every slot builds its own Panel, so each window starts on the store that init has just emptied.
class TestScriptPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void storedScriptOnConsole();
    void unsavedTextKept();
    void changedScriptQuestion_data();
    void changedScriptQuestion();
    void closeQuestion();
    void scriptProducts();
    void generatedScriptRebuilds();
    void generateOutOfMemory();
    void generatedScriptWhole_data();
    void generatedScriptWhole();
    void automaticMode();
    void consoleShownAndHidden();
    void consoleHoldsItsBound();
    void removeTreeNode();
    void stopRunningScript_data();
    void stopRunningScript();
    void removeChangedScript_data();
    void removeChangedScript();
    void saveAfterCancelledQuestion();
    void damagedStore();
    void tickWaitsForDialog_data();
    void tickWaitsForDialog();
    void rowsGoneWhileSaving_data();
    void rowsGoneWhileSaving();
    void refreshChangedScript_data();
    void refreshChangedScript();
    void storeChangedElsewhere();
    void busyStoreAtStart();
    void typingAfterBusyRefresh_data();
    void typingAfterBusyRefresh();
    void unreadScriptNeverCurrent_data();
    void unreadScriptNeverCurrent();
    void storedBytesCompared_data();
    void storedBytesCompared();
    void busyStoreOnSave();
    void removedFolderKeepsLooseText();
    void cancelledCreationCreatesNothing_data();
    void cancelledCreationCreatesNothing();
    void scriptKeepsEveryCharacter();

private:
    // Lives as long as the test object, so the settings and store directory stays valid across all
    // slots.
    QTemporaryDir appDir;
};

void TestScriptPanel::initTestCase()
{
    // Done once; init then works on files under this directory, such as Data/scripts.db3.
    Settings::init(appDir.path());
}

// Every test starts with an empty script store and manual mode.
void TestScriptPanel::init()
{
    // Without the file the window creates a new empty store; the false that QFile::remove returns
    // when no file exists yet is ignored.
    QFile::remove(appDir.filePath(QStringLiteral("Data/scripts.db3")));
    // execMode 0 is manual mode; tests needing automatic mode write over these keys before their
    // Panel is built.
    writeIni({{"ED/EDNo", "500"}, {"ED/EDDate", "2014-05-06"}, {"Mode/execMode", "0"}, {"Mode/timeout", "20"}});
}

// A stored script that prints Cyrillic and raises: both reach the console.
void TestScriptPanel::storedScriptOnConsole()
{
    Panel p;
    const QModelIndex stored = p.script(QStringLiteral("print('Выписка ED211 получена')\n"
                                                       "raise ValueError('Нет счёта 40702810')\n"));
    // Just after a save the mark is empty.
    QCOMPARE(p.mark(), QString());
    // A folder node has no text, so creating one leaves the editor empty.
    p.action("actionCreateFolder")->trigger();
    QVERIFY(p.editor()->toPlainText().isEmpty());
    // Named in the tree as a user names it.
    QVERIFY(p.model()->setData(stored, QStringLiteral("Выписка ED211")));
    QVERIFY(p.model()->setData(stored.sibling(stored.row(), 1), QStringLiteral("ed211_check")));
    // Selecting the node that refresh returns reloads its text from the store, so the check below
    // proves the text was stored.
    p.select(p.model()->refresh(stored));
    QVERIFY(p.editor()->toPlainText().startsWith(QStringLiteral("print('Выписка")));

    p.tabs()->setCurrentIndex(2);
    // F9 pressed in the editor runs the script while the tab chosen above is current.
    QTest::keyClick(p.editor(), Qt::Key_F9);
    const QStringList lines = p.consoleLines();
    QCOMPARE(lines.first(), QStringLiteral("Выписка ED211 получена"));
    QVERIFY2(lines.contains(QStringLiteral("Traceback (most recent call last):")), qPrintable(lines.join('\n')));
    // The uncaught exception's last traceback line closes the console output.
    QCOMPARE(lines.last(), QStringLiteral("ValueError: Нет счёта 40702810"));
    QVERIFY(p.console()->isVisible());
    QCOMPARE(p.action("actionMessConsole")->text(), QStringLiteral("Скрыть консоль интерпретатора"));
    // A failing script reports to the console only, with no message box.
    QVERIFY(p.answers.messages.isEmpty());
    QVERIFY(saveScreenshot(&p.window, QStringLiteral("mainwindow_script")));
}

// Storing fails: the edited text stays in the editor with its mark, its
// script stays current, and the question can be answered again.
void TestScriptPanel::unsavedTextKept()
{
    Panel p;
    const QModelIndex first = p.script(QStringLiteral("print(1)\n"));
    const QModelIndex second = p.script(QStringLiteral("print(2)\n"));
    p.select(first);
    p.type(QStringLiteral("print('правка')\n"));
    QCOMPARE(p.mark(), QStringLiteral("*"));

    // With the default connection closed, the save that the Yes answer asks for fails.
    QSqlDatabase::database().close();
    // Yes answers the save question and Ok closes the box reporting the failure, hence the two
    // messages checked below.
    p.answers.buttons << QMessageBox::Yes << QMessageBox::Ok;
    p.select(second);
    QCOMPARE(p.answers.messages.size(), 2);
    QCOMPARE(p.answers.messages.at(0).text, QStringLiteral("Сохранить изменения сценария \"Новый сценарий\"?"));
    // A failed save keeps the edited script current instead of moving to the chosen one.
    QCOMPARE(p.tree()->currentIndex(), first);
    QCOMPARE(p.editor()->toPlainText(), QStringLiteral("print(1)\nprint('правка')\n"));
    QCOMPARE(p.mark(), QStringLiteral("*"));

    QVERIFY(QSqlDatabase::database().open());
    // Once the store is open again, one Yes both stores the edit and lets the selection move.
    p.answers.buttons << QMessageBox::Yes;
    p.select(second);
    QCOMPARE(p.tree()->currentIndex(), second);
    QCOMPARE(p.editor()->toPlainText(), QStringLiteral("print(2)\n"));
    // scriptText reads the text that the store holds for the node, not the editor's.
    QCOMPARE(p.model()->scriptText(first), QStringLiteral("print(1)\nprint('правка')\n"));
    QCOMPARE(p.mark(), QString());
}

void TestScriptPanel::changedScriptQuestion_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    // moved tells whether the selection reaches the second script; stored is what the store then
    // holds for the first.
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("stored");

    QTest::newRow("Да") << QMessageBox::Yes << true << "print(1)\n# правка";
    // "No" moves on and drops the edit, so the store keeps the original text.
    QTest::newRow("Нет") << QMessageBox::No << true << "print(1)\n";
    // "Cancel" stays on the first script with its edit and mark, and stores nothing.
    QTest::newRow("Отмена") << QMessageBox::Cancel << false << "print(1)\n";
}

void TestScriptPanel::changedScriptQuestion()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, moved);
    QFETCH(QString, stored);
    Panel p;
    const QModelIndex first = p.script(QStringLiteral("print(1)\n"));
    const QModelIndex second = p.script(QStringLiteral("print(2)\n"));
    p.select(first);
    p.type(QStringLiteral("# правка"));
    // Exactly one answer is queued, because the question must be asked once.
    p.answers.buttons << answer;
    p.select(second);
    QCOMPARE(p.answers.messages.size(), 1);
    QCOMPARE(p.answers.messages.first().title, QStringLiteral("Редактирование сценария"));
    QCOMPARE(p.tree()->currentIndex(), moved ? second : first);
    QCOMPARE(p.editor()->toPlainText(), moved ? QStringLiteral("print(2)\n") : QStringLiteral("print(1)\n# правка"));
    QCOMPARE(p.mark(), moved ? QString() : QStringLiteral("*"));
    QCOMPARE(p.model()->scriptText(first), stored);
}

// Closing with a changed script asks; a script that cannot be stored keeps
// the window open.
void TestScriptPanel::closeQuestion()
{
    Panel p;
    p.script(QStringLiteral("print(1)\n"));
    p.type(QStringLiteral("# правка"));
    // Cancel keeps the window open, so close() returns false.
    p.answers.buttons << QMessageBox::Cancel;
    QVERIFY(!p.window.close());
    QSqlDatabase::database().close();
    // Yes tries to store into the closed store, and Ok answers the failure box; the window still
    // refuses to close and the text stays.
    p.answers.buttons << QMessageBox::Yes << QMessageBox::Ok;
    QVERIFY(!p.window.close());
    QCOMPARE(p.editor()->toPlainText(), QStringLiteral("print(1)\n# правка"));
    QVERIFY(QSqlDatabase::database().open());
    p.answers.buttons << QMessageBox::Yes;
    // With the store open, Yes stores the text and close() succeeds.
    QVERIFY(p.window.close());
    QCOMPARE(p.model()->scriptText(p.tree()->currentIndex()), QStringLiteral("print(1)\n# правка"));
    // Message 0 is the question answered with Cancel; its title is the window's own.
    QCOMPARE(p.answers.messages.at(0).title, QStringLiteral("Pelmora"));
}

// What a run lists is filed as copies into the stores and the last shown;
// a second run adds again.
void TestScriptPanel::scriptProducts()
{
    Panel p;
    p.script(QStringLiteral("for number in ('11', '12'):\n"
                            "    ed = CED101()\n"
                            "    ed.EDNo = number\n"
                            "    ed.save()\n"));
    p.action("actionExecScript")->trigger();
    auto *table = p.widget<QTableView>("tableViewEpd");
    auto *model = static_cast<CWorkDataModel *>(table->model());
    // Each ed.save() in the run files one copy, so two messages give two rows.
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(p.tabs()->currentIndex(), 0);
    // The table's current row is the last filed message, the one numbered 12.
    QCOMPARE(table->currentIndex().row(), 1);
    QCOMPARE(model->nodeAt(table->currentIndex())->EDNo, QStringLiteral("12"));
    // outList also holds two entries after the first run.
    QCOMPARE(outList.size(), 2);
    p.action("actionExecScript")->trigger();
    // The second run adds two more rows instead of replacing the first two.
    QCOMPARE(model->rowCount(), 4);
}

// The generate command writes the script of the selected message to the
// console; run from the editor, it files a copy of that message.
void TestScriptPanel::generatedScriptRebuilds()
{
    Panel p;
    // The queued path is what the open dialog answers with, so the fixture is filed without any
    // dialog on screen.
    p.answers.files.enqueue(QDir::cleanPath(QStringLiteral(PELMORA_FIXTURE_DIR "/../messages/payment/ed101.xml")));
    p.action("actionOpenEd")->trigger();
    auto *table = p.widget<QTableView>("tableViewEpd");
    auto *model = static_cast<CWorkDataModel *>(table->model());
    QCOMPARE(model->rowCount(), 1);
    table->setFocus();
    table->selectRow(0);
    // The generate action is enabled once a row of the focused table is selected.
    QVERIFY(p.action("actionGenScript")->isEnabled());
    p.action("actionGenScript")->trigger();
    // The generated script is read back from the console, where the generate action writes it.
    const QString script = p.console()->toPlainText();
    QVERIFY2(script.contains(QStringLiteral("ed = CED101()\ned.setEncoding('windows-1251')")), qPrintable(script));
    QVERIFY(script.endsWith(QLatin1String("ed.save()\n\n#-------------------------------------------------#")));
    QVERIFY(saveScreenshot(&p.window, QStringLiteral("mainwindow_generated_script")));

    // The console text is stored as a new script and run, which files a second message built by
    // that script.
    p.script(script);
    p.action("actionExecScript")->trigger();
    QCOMPARE(model->rowCount(), 2);
    CED *original = model->nodeAt(model->index(0, 0));
    CED *copy = model->nodeAt(model->index(1, 0));
    QByteArray originalXml, copyXml;
    original->saveToBuffer(&originalXml);
    copy->saveToBuffer(&copyXml);
    // The same document, its dates the operational day (DocDate is no date
    // of the message).
    QString expected = QString::fromLatin1(originalXml);
    // Each listed date attribute of the original, written as a space, the name, an equals sign and
    // a quoted value, gets the operational day 2014-05-06 from the ini, which is what the rebuilt
    // copy carries.
    expected.replace(QRegularExpression(QStringLiteral("( (?:EDDate|ReceiptDate|FileDate|ChargeOffDate|AccDocDate)=)"
                                                       "\"[^\"]*\"")),
                     QStringLiteral("\\1\"2014-05-06\""));
    // The pattern needs the space and a whole listed name, so " DocDate=" stays untouched; this
    // check also makes sure the attribute exists.
    QVERIFY(expected.contains(QLatin1String(" DocDate=\"2014-03-04\"")));
    QCOMPARE(QString::fromLatin1(copyXml), expected);
}

// A message that finds no memory to be written in gives no script: a box
// says why, and the console stays as it was.
void TestScriptPanel::generateOutOfMemory()
{
    Panel p;
    QVERIFY(p.window.addEd(new CHungryED101, false));
    auto *table = p.widget<QTableView>("tableViewEpd");
    table->setFocus();
    table->selectRow(0);
    // Allocation failure is armed only around the generate call and disarmed right after, so the
    // checks below allocate normally.
    AllocFailure::failAfter(1, sizeof(CWriteBlock));
    p.action("actionGenScript")->trigger();
    AllocFailure::disarm();
    QCOMPARE(p.answers.messages.size(), 1);
    const CMessage &box = p.answers.messages.first();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, QStringLiteral("Генерация сценария"));
    QCOMPARE(box.text, QStringLiteral("Недостаточно памяти для записи ЭС ED101"));
    // Generation that fails writes nothing to the console, not even part of a script.
    QVERIFY(p.console()->toPlainText().isEmpty());
}

void TestScriptPanel::generatedScriptWhole_data()
{
    QTest::addColumn<Generated>("generated");

    // Each row's name gives the size of script that its case yields.
    QTest::newRow("a packet of 2,400 payments, over 100,000 lines") << Generated::Packet;
    QTest::newRow("2,400 payments selected") << Generated::Payments;
    QTest::newRow("an ED501 whose Base64 has over 8,000,000 characters") << Generated::Attachment;
}

// However long the scripts, the console holds exactly what the generator
// gives for each selected row, with nothing cut or left out.
void TestScriptPanel::generatedScriptWhole()
{
    QFETCH(Generated, generated);
    Panel p;
    // The fixture stays owned here; each clone is handed to addEd or appendItem.
    const std::unique_ptr<CED> payment(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    QVERIFY(payment);
    // clone returns a base pointer, cast to CED for appendItem and addEd.
    const auto copy = [&payment] { return static_cast<CED *>(payment->clone()); };
    QTableView *table = p.payments();
    switch (generated) {
    case Generated::Packet: {
        CED *packet = newDocument("PacketEPD", QStringLiteral("1"));
        for (int i = 0; i < 2400; ++i)
            packet->appendItem(copy());
        QVERIFY(p.window.addEd(packet, false));
        // A packet is shown in its own packet table, so that is the table whose rows are selected
        // and compared.
        table = p.widget<QTableView>("tableViewEpdPack");
        break;
    }
    case Generated::Payments:
        for (int i = 0; i < 2400; ++i)
            QVERIFY(p.window.addEd(copy(), false));
        break;
    case Generated::Attachment: {
        auto *ed501 = static_cast<CED501 *>(newDocument("ED501", QStringLiteral("1")));
        // Base64 of 6,100,000 bytes takes 4 × ceil(6,100,000 / 3) = 8,133,336 characters, over the
        // 8,000,000 that the row's name states.
        ed501->setProprietoryAttachment(randomBytes(6100000));
        QVERIFY(p.window.addEd(ed501, false));
        // ED501 is shown in tableViewEsid on tab 1.
        p.tabs()->setCurrentIndex(1);
        table = p.widget<QTableView>("tableViewEsid");
        break;
    }
    }
    table->setFocus();
    // Every row is selected, so the console must hold one script per row.
    table->selectAll();
    p.action("actionGenScript")->trigger();

    auto *model = static_cast<CWorkDataModel *>(table->model());
    QStringList scripts;
    CScriptGenerator generator;
    // The expected text is built independently: each row's message is saved to XML and given to a
    // fresh generator.
    for (int row = 0; row < model->rowCount(); ++row) {
        QByteArray data;
        QVERIFY(model->nodeAt(model->index(row, 0))->saveToBuffer(&data));
        scripts << generator.generate(&data);
    }
    // The time of generation aside.
    const QRegularExpression time(QStringLiteral("сгенерирован \\S+ \\S+ #"));
    // Scripts are joined by a single newline, which is how the console is expected to separate
    // them.
    const QString expected = scripts.join(QLatin1Char('\n')).replace(time, QString());
    const QString shown = p.console()->toPlainText().replace(time, QString());
    // Guards that the case is big enough: at least 100,000 lines or a text longer than the
    // console's kMaxOtherLine.
    QVERIFY(expected.count(QLatin1Char('\n')) >= 100000 || expected.size() > CConsoleText::kMaxOtherLine);
    // Sizes are compared first so that a failure prints two numbers; the full comparison uses
    // QVERIFY so that megabytes of text are never printed.
    QCOMPARE(shown.size(), expected.size());
    QVERIFY(shown == expected);
    if (generated == Generated::Packet) {
        // The screenshot shows the end of the packet's script.
        p.console()->verticalScrollBar()->setValue(p.console()->verticalScrollBar()->maximum());
        QVERIFY(saveScreenshot(&p.window, QStringLiteral("mainwindow_generated_packet_script")));
    }
}

void TestScriptPanel::automaticMode()
{
    // Written before the Panel is built, since the exec action's form is checked right after
    // construction.
    writeIni({{"Mode/execMode", "1"}, {"Mode/timeout", "20"}});
    Panel p;
    QAction *exec = p.action("actionExecScript");
    // In automatic mode the exec action is checkable; in manual mode it is not, as the end of this
    // test checks.
    QVERIFY(exec->isCheckable());
    // A local counter is used here instead of p.ticks, since startTicking is not called.
    int ticks = 0;
    QObject::connect(CScriptInterpreter::instance(), &CScriptInterpreter::pythonStdOut, &p.window,
                     [&ticks](const QString &text) { ticks += text.startsWith(QStringLiteral("тик")); });
    const QModelIndex ticking = p.script(QStringLiteral("print('тик')\n"));
    p.script(QStringLiteral("pass\n"));
    p.select(ticking);
    exec->trigger();
    QVERIFY(exec->isChecked());
    // At 20 ms a tick, three runs fall well within the time QTRY_VERIFY waits.
    QTRY_VERIFY(ticks >= 3);

    // Another script chosen: stopped, with a word.
    p.select(p.model()->index(1, 0));
    QVERIFY(!exec->isChecked());
    QCOMPARE(p.answers.messages.size(), 1);
    QCOMPARE(p.answers.messages.first().text, QStringLiteral("Выполнение сценария остановлено."));
    const int stoppedAt = ticks;
    // 60 ms is three intervals; no tick may come in that time.
    QTest::qWait(60);
    QCOMPARE(ticks, stoppedAt);

    // Running again, then manual mode saved in the settings: stopped, and
    // the action is a plain command again.
    p.select(ticking);
    exec->trigger();
    // A click on status field 2 opens the options dialog.
    QTest::mouseClick(p.field(2), Qt::LeftButton);
    auto *options = p.window.findChild<QDialog *>(QStringLiteral("OptionsForm"));
    // Index 0 of the mode combo box is manual mode, and accept() saves and applies it.
    options->findChild<QComboBox *>(QStringLiteral("comboBoxMode"))->setCurrentIndex(0);
    options->accept();
    QVERIFY(!exec->isCheckable());
    QCOMPARE(p.answers.messages.last().text, QStringLiteral("Выполнение сценария остановлено."));
    QCOMPARE(p.field(2)->text(), QStringLiteral("Режим: РУЧНОЙ"));
}

void TestScriptPanel::consoleShownAndHidden()
{
    Panel p;
    // The console starts hidden.
    QVERIFY(p.console()->isHidden());
    p.action("actionMessConsole")->trigger();
    QVERIFY(p.console()->isVisible());
    QCOMPARE(p.action("actionMessConsole")->text(), QStringLiteral("Скрыть консоль интерпретатора"));
    // A run that prints nothing leaves it hidden.
    p.type(QStringLiteral("x = 1\n"));
    p.action("actionExecScript")->trigger();
    // A run that prints nothing hides the console again, even after the user showed it.
    QVERIFY(p.console()->isHidden());
    QCOMPARE(p.action("actionMessConsole")->text(), QStringLiteral("Показать консоль интерпретатора"));
}

// A script's own prints, in one write and in many, leave the console
// within its bound, counting the lines that went; the next run empties it.
void TestScriptPanel::consoleHoldsItsBound()
{
    Panel p;
    // 150,000 lines come in one print and 50,000 in single prints, numbered 0 to 199,999, so
    // 200,000 lines in all.
    p.type(QStringLiteral("print('\\n'.join(str(i) for i in range(150000)))\n"
                          "for i in range(150000, 200000):\n"
                          "    print(i)\n"));
    p.action("actionExecScript")->trigger();
    const QStringList lines = p.consoleLines();
    QVERIFY(lines.size() <= CConsoleText::kMaxLines);
    // With N lines held, the first reports how many went and N − 1 are numbers; the numbers left
    // out plus N − 1 make 200,000.
    QCOMPARE(linesLeftOut(lines) + lines.size() - 1, 200000);
    // The first kept number is 200,000 − (N − 1); for N = 1,001 that is 199,001.
    QCOMPARE(lines.at(1), QString::number(200000 - lines.size() + 1));
    QCOMPARE(lines.last(), QStringLiteral("199999"));
    p.console()->verticalScrollBar()->setValue(0);
    // The result of this screenshot is not checked.
    saveScreenshot(&p.window, QStringLiteral("mainwindow_console_bound"));
    p.editor()->setPlainText(QStringLiteral("print('дальше')\n"));
    p.action("actionExecScript")->trigger();
    // A new run empties the console, so only its own line is left.
    QCOMPARE(p.consoleLines(), QStringList{"дальше"});
}

void TestScriptPanel::removeTreeNode()
{
    Panel p;
    p.action("actionCreateFolder")->trigger();
    const QModelIndex folder = p.tree()->currentIndex();
    // Cancel answers the removal question, and the folder stays.
    p.answers.buttons << QMessageBox::Cancel;
    p.action("actionRemoveTreeNode")->trigger();
    QCOMPARE(p.answers.messages.first().text, QStringLiteral("Удалить папку \"Новая папка\" со всем ее содержимым?"));
    QCOMPARE(p.model()->rowCount(), 1);
    p.select(folder);
    // No answer is queued for this second removal; the tree is empty afterwards.
    p.action("actionRemoveTreeNode")->trigger();
    QCOMPARE(p.model()->rowCount(), 0);
}

void TestScriptPanel::stopRunningScript_data()
{
    QTest::addColumn<Stop>("stop");
    // automatic is set only for the tool button row, where automatic mode must go on after the
    // stop.
    QTest::addColumn<bool>("automatic");

    QTest::newRow("Esc") << Stop::EscKey << false;
    QTest::newRow("Esc, queued") << Stop::PostedEscKey << false;
    QTest::newRow("Стоп") << Stop::ToolButton << false;
    QTest::newRow("Стоп, automatic mode") << Stop::ToolButton << true;
}

// A script that never ends is stopped by the user. Nothing is disabled
// while it runs, and the focus stays where it was. What it saved is filed,
// unsaved work stays.
void TestScriptPanel::stopRunningScript()
{
    QFETCH(Stop, stop);
    QFETCH(bool, automatic);
    // Written before the Panel is built, so the window starts in automatic mode.
    if (automatic)
        writeIni({{"Mode/execMode", "1"}, {"Mode/timeout", "20"}});
    Panel p;
    p.script(QStringLiteral("ed = CED101()\n"
                            "ed.EDNo = '11'\n"
                            "ed.save()\n"
                            "print('до остановки')\n"
                            "while True:\n"
                            "    pass\n"));
    // The edit after saving makes the mark "*", which the stop must keep.
    p.type(QStringLiteral("# правка"));
    QAction *stopAction = p.action("actionStopScript");
    QAction *exec = p.action("actionExecScript");
    // The stop action is enabled only while a script runs.
    QVERIFY(!stopAction->isEnabled());

    QMap<QString, bool> during;
    // The timer fires 150 ms after the run starts, while exec->trigger() has not yet returned;
    // events are processed during the run.
    QTimer::singleShot(150, &p.window, [&] {
        during["stop"] = stopAction->isEnabled();
        during["exec"] = exec->isEnabled();
        during["remove"] = p.action("actionRemoveTreeNode")->isEnabled();
        during["exit"] = p.action("actionExit")->isEnabled();
        during["tree"] = p.tree()->isEnabled();
        during["editor"] = p.editor()->isEnabled();
        during["focus"] = p.editor()->hasFocus();
        // close() is called during the run; the comparison below expects it to return false.
        during["closed"] = p.window.close();
        during["screenshot"] = saveScreenshot(&p.window, QStringLiteral("mainwindow_script_running"));
        // As the window system gives them: to the main window.
        switch (stop) {
        case Stop::EscKey:
            // The key goes to the window handle, as the window system delivers it, not to the
            // editor that has focus.
            QTest::keyClick(p.window.windowHandle(), Qt::Key_Escape);
            break;
        case Stop::PostedEscKey:
            // A posted key press is delivered later by the event loop instead of at once.
            QCoreApplication::postEvent(p.window.windowHandle(),
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            break;
        case Stop::ToolButton:
            clickInWindow(p.widget<QToolBar>("mainToolBar")->widgetForAction(stopAction));
            break;
        }
    });
    // Returns only once the stop has been handled; the comparison right after relies on the timer
    // having filled during.
    exec->trigger();
    QCOMPARE(during, (QMap<QString, bool>{{"stop", true}, {"exec", true}, {"remove", true}, {"exit", true},
                                          {"tree", true}, {"editor", true}, {"focus", true}, {"closed", false},
                                          {"screenshot", true}}));
    // The close asked whether to stop, and was answered no.
    QCOMPARE(p.answers.messages.size(), 1);
    QCOMPARE(p.answers.messages.first().text, QStringLiteral("Выполняется сценарий. Остановить его и закрыть окно?"));

    const QStringList lines = p.consoleLines();
    QCOMPARE(lines.first(), QStringLiteral("до остановки"));
    // The last two console lines are the interrupt raised in the script and the panel's own
    // notice.
    QCOMPARE(lines.mid(lines.size() - 2), QStringList({"KeyboardInterrupt", "Сценарий остановлен пользователем."}));
    auto *table = p.widget<QTableView>("tableViewEpd");
    // The message that the script saved before the loop stays filed.
    QCOMPARE(table->model()->rowCount(), 1);
    QCOMPARE(p.editor()->toPlainText().right(8), QStringLiteral("# правка"));
    QCOMPARE(p.mark(), QStringLiteral("*"));
    QVERIFY(!stopAction->isEnabled());
    QVERIFY(exec->isEnabled());
    QVERIFY(p.tree()->isEnabled());
    // Automatic mode goes on, as after a run that failed.
    QCOMPARE(exec->isChecked(), automatic);
    if (automatic)
        exec->trigger();
    // The stop closes nothing.
    QVERIFY(p.window.isVisible());
}

void TestScriptPanel::removeChangedScript_data()
{
    QTest::addColumn<bool>("inFolder");

    // The two rows differ in whether the node above the removed script has text to load.
    QTest::newRow("script above") << false;
    QTest::newRow("folder above") << true;
}

// The removed script's unsaved text is nobody's: the node that becomes
// current is loaded, and closing asks nothing.
void TestScriptPanel::removeChangedScript()
{
    QFETCH(bool, inFolder);
    Panel p;
    // The node above is a folder or a script; it becomes current once the one below is removed.
    if (inFolder)
        p.action("actionCreateFolder")->trigger();
    else
        p.script(QStringLiteral("print('выше')\n"));
    const QModelIndex above = p.tree()->currentIndex();
    p.script(QStringLiteral("print('удаляемый')\n"));
    p.type(QStringLiteral("# правка"));
    QCOMPARE(p.mark(), QStringLiteral("*"));

    // Ok confirms the removal; the Cancel is for a question that must not come, and one message
    // proves the edit was not asked about.
    p.answers.buttons << QMessageBox::Ok << QMessageBox::Cancel;
    p.action("actionRemoveTreeNode")->trigger();
    QCOMPARE(p.answers.messages.size(), 1);
    QCOMPARE(p.tree()->currentIndex(), above);
    // A folder made current leaves the editor empty.
    QCOMPARE(p.editor()->toPlainText(), inFolder ? QString() : QStringLiteral("print('выше')\n"));
    QCOMPARE(p.mark(), QString());

    // The Cancel still queued would stop the close had anything been asked.
    QVERIFY(p.window.close());
    QCOMPARE(p.answers.messages.size(), 1);
    if (!inFolder)
        QCOMPARE(p.model()->scriptText(above), QStringLiteral("print('выше')\n"));
}

// After "Отмена" the changed script is current again, and its actions are
// those of a script.
void TestScriptPanel::saveAfterCancelledQuestion()
{
    Panel p;
    const QModelIndex script = p.script(QStringLiteral("print(1)\n"));
    p.action("actionCreateFolder")->trigger();
    const QModelIndex folder = p.tree()->currentIndex();
    p.select(script);
    p.type(QStringLiteral("# правка"));
    p.answers.buttons << QMessageBox::Cancel;
    // Cancel on the question keeps the script current.
    p.select(folder);
    QCOMPARE(p.tree()->currentIndex(), script);
    QCOMPARE(p.mark(), QStringLiteral("*"));
    QVERIFY(p.action("actionSaveScript")->isEnabled());
    // Creating a subfolder is a folder action, so it is disabled while a script is current.
    QVERIFY(!p.action("actionCreateSubFolder")->isEnabled());

    // Ctrl+S in the editor stores the script.
    QTest::keyClick(p.editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(p.mark(), QString());
    QCOMPARE(p.model()->scriptText(script), QStringLiteral("print(1)\n# правка"));
}

// A store whose header is intact but one page of its scripts is damaged:
// the window says why at start-up and shows no tree, and what the user
// then creates is written nowhere.
void TestScriptPanel::damagedStore()
{
    // Settings are loaded first so that the store's path is known before the window opens.
    Settings::load();
    const QString path = Settings::absolutePath(Settings::DatabaseName);
    QVERIFY(writeScriptStore(3000));
    QVERIFY(damageStorePage(path, StorePage::Tree));
    // Kept so the end of the test can show that the damaged file was never written.
    const QByteArray damaged = fileBytes(path);
    Panel p;
    QCOMPARE(p.answers.messages.size(), 1);
    const CMessage box = p.answers.messages.first();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Ошибка открытия БД"));
    QVERIFY2(box.text.startsWith(QStringLiteral("БД \"%1\" повреждена:\n").arg(path)), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("malformed")), qPrintable(box.text));
    QCOMPARE(p.model()->rowCount(), 0);
    // Each of the three creations is refused with its own box, so four boxes in all with the one
    // from start-up.
    for (const char *create : {"actionCreateFolder", "actionCreateSubFolder", "actionCreateScript"})
        p.action(create)->trigger();
    QCOMPARE(p.model()->rowCount(), 0);
    QCOMPARE(p.answers.messages.size(), 4);
    // Byte-for-byte equality shows that nothing was written to the damaged store.
    QVERIFY(fileBytes(path) == damaged);
}

void TestScriptPanel::tickWaitsForDialog_data()
{
    QTest::addColumn<Asked>("asked");

    QTest::newRow("Сохранить ЭС в файл") << Asked::SaveDialog;
    QTest::newRow("Добавить файл ЭС") << Asked::OpenDialog;
    QTest::newRow("Пропустить") << Asked::SkipQuestion;
}

// In automatic mode, a tick that falls due while a dialog of the window is
// open waits until it closes, and runs as soon as it has.
void TestScriptPanel::tickWaitsForDialog()
{
    QFETCH(Asked, asked);
    writeAutomaticModeIni();
    QTemporaryDir out;
    // The file the save dialog answers with.
    const QString saved = out.filePath(QStringLiteral("chosen.xml"));
    const QString payment = fixturePath(QStringLiteral("../messages/payment/ed101.xml"));
    Panel p;
    // Each tick clears the payments table, so a tick during the save would take the chosen payment
    // away.
    p.startTicking(QStringLiteral("gate.clearEpd()\n"));
    // The payment is chosen with no event processed, so no tick clears it before the dialog.
    p.choosePayment();
    int duringDialog = -1;
    int afterDialog = -1;
    // The user keeps the dialog open for several intervals.
    const auto think = [&] {
        const int before = p.ticks;
        QDialog dialog;
        QTimer::singleShot(150, &dialog, &QDialog::accept);
        dialog.exec();
        duringDialog = p.ticks - before;
        afterDialog = p.ticks;
    };
    switch (asked) {
    case Asked::SaveDialog:
        // beforeNextAnswer runs think just before the queued file is given, while the window's
        // dialog counts as open.
        p.answers.files.enqueue(saved);
        p.answers.beforeNextAnswer = think;
        p.action("actionSaveEd")->trigger();
        break;
    case Asked::OpenDialog:
        p.answers.files.enqueue(payment);
        p.answers.beforeNextAnswer = think;
        p.action("actionOpenAddEd")->trigger();
        break;
    case Asked::SkipQuestion:
        // Two paths joined by a newline; the first is absent, so the window asks whether to skip
        // it.
        p.answers.files.enqueue(out.filePath(QStringLiteral("absent.xml")) + QLatin1Char('\n') + payment);
        // The file dialog's hook only replaces itself with think, so think runs at the skip
        // question instead.
        p.answers.beforeNextAnswer = [&] { p.answers.beforeNextAnswer = think; };
        p.action("actionOpenAddEd")->trigger();
        break;
    }
    QCOMPARE(duringDialog, 0);
    // One pass of event processing is enough for the tick that waited to run.
    QCoreApplication::processEvents();
    QVERIFY(p.ticks > afterDialog);
    QVERIFY(p.action("actionExecScript")->isChecked());
    if (asked == Asked::SaveDialog)
        QVERIFY(fileBytes(saved).contains("AccDocNo=\"12345\""));
    // Triggered once more to end automatic mode.
    p.action("actionExecScript")->trigger();
}

void TestScriptPanel::rowsGoneWhileSaving_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<bool>("written");

    QTest::newRow("emptied") << "gate.clearEpd()\n" << false;
    QTest::newRow("replaced") << "gate.clearEpd()\ned = CED101()\ned.save()\n" << false;
    // A run that only adds leaves the chosen row, so the file is written.
    QTest::newRow("another added") << "ed = CED101()\ned.save()\n" << true;
}

// A run that goes on while the save dialog is answered (here without a
// dialog on screen) takes the chosen message away or puts another in its
// row: nothing is written, and a box says why. Rows that are still there
// are saved.
void TestScriptPanel::rowsGoneWhileSaving()
{
    QFETCH(QString, run);
    QFETCH(bool, written);
    writeAutomaticModeIni();
    QTemporaryDir out;
    const QString saved = out.filePath(QStringLiteral("chosen.xml"));
    Panel p;
    p.startTicking(run);
    p.choosePayment();
    p.answers.files.enqueue(saved);
    // With no dialog on screen, ticks do run during the answer; this waits until at least one has,
    // processing events meanwhile.
    p.answers.beforeNextAnswer = [&p] {
        const int before = p.ticks;
        QTRY_VERIFY(p.ticks > before);
    };
    p.action("actionSaveEd")->trigger();
    // Automatic mode ends before the file and the box are checked.
    p.action("actionExecScript")->trigger();
    // The file exists only when the chosen row survived the tick.
    QCOMPARE(QFileInfo::exists(saved), written);
    if (written) {
        QVERIFY(fileBytes(saved).contains("AccDocNo=\"12345\""));
        QVERIFY(p.answers.messages.isEmpty());
    } else {
        QCOMPARE(p.answers.messages.size(), 1);
        QCOMPARE(p.answers.messages.first().text,
                 QStringLiteral("Выбранные ЭС удалены из таблицы, пока был открыт диалог сохранения. "
                                "Файлы не записаны."));
    }
}

void TestScriptPanel::refreshChangedScript_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("refreshed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");

    // stored is read back through the other connection to show what F5 saved.
    QTest::newRow("Да") << QMessageBox::Yes << true << "print(1)\n# правка" << "print(1)\n# правка";
    QTest::newRow("Нет") << QMessageBox::No << true << "print(1)\n" << "print(1)\n";
    // "Cancel" leaves the tree without the other program's script and the edit unsaved.
    QTest::newRow("Отмена") << QMessageBox::Cancel << false << "print(1)\n# правка" << "print(1)\n";
}

// F5 with a changed script asks as leaving the script does, before it
// reloads what another program stored; "Отмена" keeps the text and
// reloads nothing.
void TestScriptPanel::refreshChangedScript()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, refreshed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    Panel p;
    p.script(QStringLiteral("print(1)\n"));
    // A second connection to the same file plays the other program.
    CStoreConnection other(Settings::absolutePath(Settings::DatabaseName));
    // The new script lies in folder 0, so a reload adds it to the tree's root.
    QVERIFY(other.exec(QStringLiteral("INSERT INTO Scripts(Folder_id,Name) VALUES (0,?)"), {"Из другой копии"}));
    // Tab 2 is made current before the keys are sent to the editor, as in the other store tests.
    p.tabs()->setCurrentIndex(2);
    p.type(QStringLiteral("# правка"));
    QCOMPARE(p.mark(), QStringLiteral("*"));

    p.answers.buttons << answer;
    QTest::keyClick(p.editor(), Qt::Key_F5);
    QCOMPARE(p.answers.messages.size(), 1);
    const CMessage &box = p.answers.messages.first();
    QCOMPARE(box.title, QStringLiteral("Редактирование сценария"));
    QCOMPARE(box.text, QStringLiteral("Сохранить изменения сценария \"Новый сценарий\"?"));
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Two rows mean the refresh read the script inserted by the other connection.
    QCOMPARE(p.model()->rowCount(), refreshed ? 2 : 1);
    // After a refresh the same script stays current, found by its name.
    QCOMPARE(p.model()->displayText(p.tree()->currentIndex()), QStringLiteral("Новый сценарий"));
    QCOMPARE(p.editor()->toPlainText(), shown);
    QCOMPARE(p.mark(), refreshed ? QString() : QStringLiteral("*"));
    QCOMPARE(other.value(QStringLiteral("select Script from Scripts where Name=?"), {"Новый сценарий"}).toString(),
             stored);
}

// Ctrl+S over a text that another program stored meanwhile asks first;
// "Нет" keeps the editor's text unsaved and marked.
void TestScriptPanel::storeChangedElsewhere()
{
    Panel p;
    p.script(QStringLiteral("print(1)\n"));
    CStoreConnection other(Settings::absolutePath(Settings::DatabaseName));
    // The store holds one script, so this update changes only it.
    QVERIFY(other.exec(QStringLiteral("update Scripts set Script=?"), {"print('их')\n"}));
    p.tabs()->setCurrentIndex(2);
    p.type(QStringLiteral("# правка"));

    p.answers.buttons << QMessageBox::No;
    // The store's text no longer matches what the editor loaded, so the overwrite question comes
    // first.
    QTest::keyClick(p.editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(p.answers.messages.size(), 1);
    QCOMPARE(p.answers.messages.first().text,
             QStringLiteral("Сценарий \"Новый сценарий\" изменён в хранилище другой программой. Перезаписать?"));
    QCOMPARE(p.mark(), QStringLiteral("*"));
    QCOMPARE(p.editor()->toPlainText(), QStringLiteral("print(1)\n# правка"));
    // "No" leaves the other program's text in the store.
    QCOMPARE(other.value(QStringLiteral("select Script from Scripts")).toString(), QStringLiteral("print('их')\n"));

    p.answers.buttons << QMessageBox::Yes;
    QTest::keyClick(p.editor(), Qt::Key_S, Qt::ControlModifier);
    // Yes overwrites; the second message is that question again.
    QCOMPARE(p.answers.messages.size(), 2);
    QCOMPARE(p.mark(), QString());
    QCOMPARE(other.value(QStringLiteral("select Script from Scripts")).toString(),
             QStringLiteral("print(1)\n# правка"));
}

// A store that another program holds while the window starts is reported
// busy, not damaged; once it is free, F5 shows its scripts.
void TestScriptPanel::busyStoreAtStart()
{
    Settings::load();
    const QString path = Settings::absolutePath(Settings::DatabaseName);
    QVERIFY(writeScriptStore(3));
    // Registered before the window opens its connection to the store.
    registerUnwaitingStoreConnection();
    CStoreConnection other(path);
    // The exclusive transaction holds the store while the window starts, so it cannot be read.
    QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    Panel p;
    QCOMPARE(p.answers.messages.size(), 1);
    const CMessage box = p.answers.messages.first();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QVERIFY2(box.text.startsWith(QStringLiteral("БД \"%1\" занята другой программой").arg(path)), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("\"Обновить\" (F5)")), qPrintable(box.text));
    // A busy store must not be reported as damaged.
    QVERIFY2(!box.text.contains(QStringLiteral("повреждена")), qPrintable(box.text));
    QCOMPARE(p.model()->rowCount(), 0);

    QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
    QTest::keyClick(p.tree(), Qt::Key_F5);
    // After the rollback, F5 shows one root row for each folder that storeFolders lists.
    QCOMPARE(p.model()->rowCount(), storeFolders().size());
    const QModelIndex payments =
        p.model()->match(p.model()->index(0, 0), Qt::DisplayRole, storeFolders().at(1)).value(0);
    // The count matches the 3 passed to writeScriptStore.
    QCOMPARE(p.model()->rowCount(payments), 3);
    // A successful refresh shows no box.
    QCOMPARE(p.answers.messages.size(), 1);
    p.tree()->expandAll();
    QVERIFY(saveScreenshot(&p.window, QStringLiteral("mainwindow_store_refreshed")));
}

void TestScriptPanel::typingAfterBusyRefresh_data()
{
    QTest::addColumn<bool>("closing");
    QTest::newRow("choosing a script") << false;
    QTest::newRow("closing the window") << true;
}

// F5 meets a store that another program holds: the tree empties, and what
// is then typed into the editor is asked about before a script's text
// replaces it, or the window closes; "Отмена" keeps it.
void TestScriptPanel::typingAfterBusyRefresh()
{
    QFETCH(bool, closing);
    registerUnwaitingStoreConnection();
    Panel p;
    p.script(QStringLiteral("print(1)\n"));
    CStoreConnection other(Settings::absolutePath(Settings::DatabaseName));
    // The lock is taken after the script was stored, so only the refresh meets it.
    QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    p.tabs()->setCurrentIndex(2);
    // The failed refresh empties the tree, leaving the editor's text loose.
    QTest::keyClick(p.editor(), Qt::Key_F5);
    QCOMPARE(p.answers.messages.size(), 1);
    QVERIFY(p.answers.messages.first().text.contains(QStringLiteral("занята другой программой")));
    QCOMPARE(p.model()->rowCount(), 0);
    p.type(QStringLiteral("# набрано"));
    QCOMPARE(p.mark(), QStringLiteral("*"));
    QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
    // Once the store is free, F5 reloads the one script without a box.
    QTest::keyClick(p.editor(), Qt::Key_F5);
    QCOMPARE(p.model()->rowCount(), 1);
    QCOMPARE(p.answers.messages.size(), 1);

    // Returns whether leaving happened: the result of close(), or whether a node became current.
    const auto leave = [&] {
        if (closing)
            return p.window.close();
        p.select(p.model()->index(0, 0));
        return p.tree()->currentIndex().isValid();
    };
    // Cancel answers the question about loose text and keeps it.
    p.answers.buttons << QMessageBox::Cancel;
    QVERIFY(!leave());
    QCOMPARE(p.answers.messages.size(), 2);
    QVERIFY2(p.answers.messages.last().text.startsWith(QStringLiteral("Текст в редакторе не сохранён")),
             qPrintable(p.answers.messages.last().text));
    QCOMPARE(p.editor()->toPlainText(), QStringLiteral("print(1)\n# набрано"));
    QCOMPARE(p.mark(), QStringLiteral("*"));

    // Yes lets the leaving go on.
    p.answers.buttons << QMessageBox::Yes;
    QVERIFY(leave());
    QCOMPARE(p.answers.messages.size(), 3);
    if (!closing)
        QCOMPARE(p.editor()->toPlainText(), QStringLiteral("print(1)\n"));
}

void TestScriptPanel::unreadScriptNeverCurrent_data()
{
    QTest::addColumn<bool>("readBefore");
    // The rows differ in whether the second script's text was loaded before the store is locked.
    QTest::newRow("read earlier") << true;
    QTest::newRow("never read") << false;
}

// A script chosen while another program holds the store cannot be read: the
// script before stays current with its text, so nothing stores a text the
// editor did not load, and none is said to be changed by another program.
void TestScriptPanel::unreadScriptNeverCurrent()
{
    QFETCH(bool, readBefore);
    registerUnwaitingStoreConnection();
    Panel p;
    const QModelIndex first = p.script(QStringLiteral("print('первый')\n"));
    p.script(QStringLiteral("print('второй')\n"));
    p.select(first);
    // Reloaded, the tree's second script has not been read.
    if (!readBefore)
        QTest::keyClick(p.tree(), Qt::Key_F5);
    // Taken after any refresh, so the index belongs to the current model.
    const QModelIndex second = p.model()->index(1, 0);
    CStoreConnection other(Settings::absolutePath(Settings::DatabaseName));
    // Reads both scripts through the other connection, by ids 1 and 2.
    const auto rows = [&other] {
        QStringList texts;
        for (int id : {1, 2})
            texts << other.value(QStringLiteral("select Script from Scripts where Script_id=?"), {id}).toString();
        return texts;
    };
    const QStringList stored = rows();
    QCOMPARE(stored, QStringList({QStringLiteral("print('первый')\n"), QStringLiteral("print('второй')\n")}));

    QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    // The text cannot be read under the lock, so the selection stays on the first script.
    p.select(second);
    QCOMPARE(p.answers.messages.size(), 1);
    QVERIFY2(p.answers.messages.first().text.startsWith(QStringLiteral("Не удалось прочитать сценарий")),
             qPrintable(p.answers.messages.first().text));
    QCOMPARE(p.tree()->currentIndex().row(), 0);
    QCOMPARE(p.editor()->toPlainText(), QStringLiteral("print('первый')\n"));
    QCOMPARE(p.mark(), QString());
    QVERIFY(other.exec(QStringLiteral("ROLLBACK")));

    p.tabs()->setCurrentIndex(2);
    // Ctrl+S with nothing changed must leave both stored texts as they were.
    QTest::keyClick(p.editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(rows(), stored);
    p.select(p.model()->index(1, 0));
    QCOMPARE(p.editor()->toPlainText(), QStringLiteral("print('второй')\n"));
    // Saving the script now loaded stores nothing new and asks nothing, as the message count
    // shows.
    QTest::keyClick(p.editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(rows(), stored);
    QCOMPARE(p.answers.messages.size(), 1);
}

void TestScriptPanel::storedBytesCompared_data()
{
    QTest::addColumn<QString>("statement");
    // cast(? as text) stores the bytes as text that is not valid UTF-8; the second row stores them
    // as a BLOB.
    QTest::newRow("text that is no UTF-8") << "update Scripts set Script=cast(? as text)";
    QTest::newRow("BLOB") << "update Scripts set Script=?";
}

// A script that another program stored as bytes the store does not read
// back as they are is stored over without a question while the row still
// holds them.
void TestScriptPanel::storedBytesCompared()
{
    QFETCH(QString, statement);
    Panel p;
    p.script(QStringLiteral("print(1)\n"));
    CStoreConnection other(Settings::absolutePath(Settings::DatabaseName));
    // The 0xff byte cannot be read back as UTF-8, so what the editor loads differs from the bytes
    // the row holds.
    QVERIFY(other.exec(statement, {QByteArray("print('\xff')\n")}));
    p.tabs()->setCurrentIndex(2);
    // F5 loads the row, with its bytes as the store reads them, into the editor.
    QTest::keyClick(p.editor(), Qt::Key_F5);
    p.type(QStringLiteral("# правка"));
    QTest::keyClick(p.editor(), Qt::Key_S, Qt::ControlModifier);
    // No overwrite question: the row still holds the bytes that were loaded.
    QVERIFY(p.answers.messages.isEmpty());
    QCOMPARE(p.mark(), QString());
    // The store now holds exactly the editor's text.
    QCOMPARE(other.value(QStringLiteral("select Script from Scripts")).toString(), p.editor()->toPlainText());
}

// Storing into a store that another program holds says so in Russian.
void TestScriptPanel::busyStoreOnSave()
{
    registerUnwaitingStoreConnection();
    Panel p;
    p.script(QStringLiteral("print(1)\n"));
    CStoreConnection other(Settings::absolutePath(Settings::DatabaseName));
    QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    p.tabs()->setCurrentIndex(2);
    p.type(QStringLiteral("# правка"));
    QTest::keyClick(p.editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(p.answers.messages.size(), 1);
    const QString text = p.answers.messages.first().text;
    QVERIFY2(text.contains(QStringLiteral("БД сценариев занята другой программой")), qPrintable(text));
    // The report must not carry the store's own English wording.
    QVERIFY2(!text.contains(QStringLiteral("locked")), qPrintable(text));
    // The failed save keeps the mark.
    QCOMPARE(p.mark(), QStringLiteral("*"));
    QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
}

// Text typed with a folder current belongs to no script: removing the
// folder leaves it with its mark, and choosing a script then asks first.
void TestScriptPanel::removedFolderKeepsLooseText()
{
    Panel p;
    const QModelIndex script = p.script(QStringLiteral("print(1)\n"));
    // The new folder is current, so the text typed next belongs to no script.
    p.action("actionCreateFolder")->trigger();
    p.type(QStringLiteral("# набрано в папке"));
    QCOMPARE(p.mark(), QStringLiteral("*"));

    // Ok confirms removing the folder.
    p.answers.buttons << QMessageBox::Ok;
    p.action("actionRemoveTreeNode")->trigger();
    QCOMPARE(p.answers.messages.size(), 1);
    // Only the script is left.
    QCOMPARE(p.model()->rowCount(), 1);
    QCOMPARE(p.editor()->toPlainText(), QStringLiteral("# набрано в папке"));
    QCOMPARE(p.mark(), QStringLiteral("*"));
    QVERIFY(!p.tree()->selectionModel()->hasSelection());
    // With nothing selected there is no script to save into.
    QVERIFY(!p.action("actionSaveScript")->isEnabled());

    // Cancel on the question about loose text keeps it and leaves the script unread.
    p.answers.buttons << QMessageBox::Cancel;
    p.select(script);
    QCOMPARE(p.answers.messages.size(), 2);
    QVERIFY2(p.answers.messages.last().text.startsWith(QStringLiteral("Текст в редакторе не сохранён")),
             qPrintable(p.answers.messages.last().text));
    QCOMPARE(p.editor()->toPlainText(), QStringLiteral("# набрано в папке"));
    QCOMPARE(p.mark(), QStringLiteral("*"));
    // The loose text did not reach the script.
    QCOMPARE(p.model()->scriptText(script), QStringLiteral("print(1)\n"));
}

void TestScriptPanel::cancelledCreationCreatesNothing_data()
{
    QTest::addColumn<QByteArray>("action");
    // Each action name is passed as bytes to p.action through constData.
    QTest::addColumn<bool>("inScript");
    QTest::newRow("script, loose text") << QByteArray("actionCreateScript") << false;
    QTest::newRow("folder, loose text") << QByteArray("actionCreateFolder") << false;
    QTest::newRow("subfolder, loose text") << QByteArray("actionCreateSubFolder") << false;
    // Only the script row starts from a changed script instead of loose text.
    QTest::newRow("script, changed script") << QByteArray("actionCreateScript") << true;
}

// Creating a node replaces the editor's text; "Отмена" on the question
// about changed text keeps the text and creates nothing in the store.
void TestScriptPanel::cancelledCreationCreatesNothing()
{
    QFETCH(QByteArray, action);
    QFETCH(bool, inScript);
    Panel p;
    if (inScript)
        p.script(QStringLiteral("print(1)\n"));
    else
        p.action("actionCreateFolder")->trigger();
    p.type(QStringLiteral("# набрано"));
    CStoreConnection store(Settings::absolutePath(Settings::DatabaseName));
    // Folders count a thousand each, so one number shows any change; one folder and no scripts
    // give 1,000.
    const auto rows = [&store] {
        return store.value(QStringLiteral("select count(*) from Folders")).toInt() * 1000
               + store.value(QStringLiteral("select count(*) from Scripts")).toInt();
    };
    const int before = rows();

    // Cancel on the question about changed text must create nothing.
    p.answers.buttons << QMessageBox::Cancel;
    p.action(action.constData())->trigger();
    QCOMPARE(p.answers.messages.size(), 1);
    QCOMPARE(rows(), before);
    // The tree still shows only its first node.
    QCOMPARE(p.model()->rowCount(), 1);
    QVERIFY(p.editor()->toPlainText().endsWith(QStringLiteral("# набрано")));
    QCOMPARE(p.mark(), QStringLiteral("*"));

    p.answers.buttons << QMessageBox::Yes;
    p.action(action.constData())->trigger();
    QCOMPARE(p.answers.messages.size(), 2);
    // Yes lets the creation go on, so the store gains a row.
    QVERIFY(rows() > before);
    // The new node starts with an empty editor and no mark.
    QCOMPARE(p.editor()->toPlainText(), QString());
    QCOMPARE(p.mark(), QString());
}

// A script's no-break spaces, separators and line ends are stored and run
// as the editor holds them.
void TestScriptPanel::scriptKeepsEveryCharacter()
{
    Panel p;
    // A no-break space, a line separator and two CRLF line ends.
    const QString text = QStringLiteral("print('ООО\u00a0«Банк»')\r\nprint('a\u2028b')\r\n");
    // The text is put into the store directly, not through the editor.
    const QModelIndex script = p.script(QString());
    QVERIFY(p.model()->setScriptText(text, script));
    p.select(p.model()->refresh(script));
    // The editor keeps each CRLF as one line break, so it holds two characters fewer than the
    // stored text.
    QCOMPARE(p.editor()->toPlainText().size(), text.size() - 2);
    p.type(QStringLiteral("# правка"));
    p.action("actionSaveScript")->trigger();
    // The stored text keeps the CRLF line ends and every other character, with the edit appended.
    QCOMPARE(p.model()->scriptText(p.tree()->currentIndex()), text + QStringLiteral("# правка"));
    // Lines deleted and the deletion undone, with a line typed after it.
    p.editor()->selectAll();
    QTest::keyClick(p.editor(), Qt::Key_Delete);
    // The undo brings back the saved text, so the mark is empty again.
    QTest::keySequence(p.editor(), QKeySequence::Undo);
    QCOMPARE(p.mark(), QString());
    p.type(QStringLiteral("\n"));
    p.action("actionSaveScript")->trigger();
    // The typed newline is stored after the earlier edit, with all the rest kept.
    QCOMPARE(p.model()->scriptText(p.tree()->currentIndex()), text + QStringLiteral("# правка\n"));

    p.action("actionExecScript")->trigger();
    // The run's output keeps the no-break space and the line separator in the first two lines.
    QCOMPARE(heldText(p.console()).split(QLatin1Char('\n')).mid(0, 2),
             QStringList({QStringLiteral("ООО\u00a0«Банк»"), QStringLiteral("a\u2028b")}));
}

// Builds the application object and runs every slot of TestScriptPanel, with init before each one.
QTEST_MAIN(TestScriptPanel)
#include "tst_scriptpanel.moc"
