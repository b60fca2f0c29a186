/*
 * Drives the reconciliation window as a user would, by triggering its QActions by object name,
 * with each file dialog answered by the next path queued in CScriptedDialogs. Before each test,
 * init empties the shared analysis state, copies the fixture tree to scratch and points the ini
 * file at it. It then builds the viewer, then the form, and shows the form. Each test checks the
 * statement table, the log pane and the status bar captions. cleanup destroys these in reverse
 * order, so the form goes before the ViewForm it was given and the scratch tree goes last. Named
 * pipes, guarded by CPipeWatchdog, check that neither message files nor the settings file are ever
 * read in a way that blocks.
 */
#include "tests/reconciliation/reconciliationtest.h"

#include "reconciliation/abstractform.h"
#include "reconciliation/docindex.h"
#include "shell/viewform.h"
#include "tests/support/pipewatchdog.h"
#include "tests/support/windowtest.h"

#include <QAction>
#include <QCheckBox>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

class TestAbstractForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refreshListsTheTreeStatementAndRunReconciles();
    void openAndAddStatements();
    void openReportsFilesWithoutStatements_data();
    void openReportsFilesWithoutStatements();
    void runWithoutSelectionIsRefused();
    void runOverSeveralStatementsAddsUp();
    void sideCheckBoxes();
    void viewPrintsTheCurrentStatement();
    void runDisablesTheWindowAndCloseWaits();
    void clearAllReadsEveryFileAgain();
    void unreadableSettingsAreLogged();

private:
    // findChild gives null for an unknown name, so a misspelt action name crashes the test at
    // trigger() rather than failing it.
    QAction *action(const char *name) const { return form->findChild<QAction *>(QLatin1String(name)); }
    // The form's statement table, taken as its first QTableWidget child.
    QTableWidget *table() const { return form->findChild<QTableWidget *>(); }
    QPlainTextEdit *log() const { return form->findChild<QPlainTextEdit *>(QStringLiteral("plainTextEdit")); }
    // Label order follows findChildren; the tests take the first label as the elapsed-time caption
    // and the last as the counts caption.
    QStringList captions() const;
    // An empty log still splits into one empty string, which is why callers test
    // toPlainText().isEmpty() before comparing lines.
    QStringList logLines() const { return normalisedLog(*log()).split(QLatin1Char('\n')); }
    // Points the ini file's directories at the given paths.
    void configure(const QString &sent, const QString &received);
    // Writes the body, with an XML declaration in front, under the scratch tree and returns the
    // full path.
    QString writeStatements(const QString &name, const QByteArray &body);

    // Lives as long as the test object, so the ini path that Settings::init set in initTestCase
    // stays valid for every test.
    QTemporaryDir appDir;
    // Rebuilt by init for every test and released by cleanup, so no test sees another's files,
    // window or queued answers.
    std::unique_ptr<CScratchTree> tree;
    std::unique_ptr<ViewForm> view;
    std::unique_ptr<AbstractForm> form;
    std::unique_ptr<CScriptedDialogs> answers;
};

namespace {

// Builds one ED211 element from the given EDNo, AbstractKind and PartNo, with PartQuantity fixed
// at 2; ns=false leaves out the xmlns declaration for use inside a packet that declares it. In
// openAndAddStatements, statement("901", "1", "1", false) is listed as "Пром." with part "1".
QByteArray statement(const QByteArray &edNo, const QByteArray &kind, const QByteArray &partNo, bool ns = true)
{
    return "<ed:ED211 " + QByteArray(ns ? "xmlns:ed=\"urn:cbr-ru:ed:v2.0\" " : "") + "EDNo=\"" + edNo
           + "\" EDDate=\"2024-04-16\" EDAuthor=\"4525000000\" Acc=\"30101810400000000101\" "
             "AbstractDate=\"2024-04-16\" AbstractKind=\""
           + kind + "\" EndTime=\"12:00:00\"><ed:PartInfo PartNo=\"" + partNo
           + "\" PartQuantity=\"2\" PartAggregateID=\"1\"/></ed:ED211>";
}

// Reads the text of every column; it dereferences item() directly, so every cell of the row must
// be filled.
QStringList rowCells(QTableWidget *table, int row)
{
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column)
        cells.append(table->item(row, column)->text());
    return cells;
}

} // namespace

void TestAbstractForm::initTestCase()
{
    // Runs once, so every test's ini file lives in appDir.
    Settings::init(appDir.path());
}

void TestAbstractForm::init()
{
    // Comes first, so that nothing read by the previous test is still indexed when the scratch
    // tree is scanned.
    CAnalysis::clearAll();
    tree = std::make_unique<CScratchTree>();
    // Writes the directories to the ini file, not only to Settings, because the form's refresh
    // reads them from there; unreadableSettingsAreLogged depends on this.
    configure(tree->sent(), tree->received());
    answers = std::make_unique<CScriptedDialogs>();
    view = std::make_unique<ViewForm>();
    // The form gets the viewer that actionView fills and shows, so the viewer must be created
    // first and destroyed after the form.
    form = std::make_unique<AbstractForm>(view.get());
    form->resize(900, 600);
    form->showForm();
}

void TestAbstractForm::cleanup()
{
    // Reverse of init: the form goes before the viewer it points to, and the temporary tree is
    // removed last.
    form.reset();
    view.reset();
    answers.reset();
    tree.reset();
}

QStringList TestAbstractForm::captions() const
{
    QStringList texts;
    // Collects the label texts from findChildren; an empty caption still takes its place in the
    // list.
    for (QLabel *label : form->statusBar()->findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

void TestAbstractForm::configure(const QString &sent, const QString &received)
{
    // QSettings writes the values to disk no later than its destructor at the end of this scope,
    // before the form is built.
    QSettings ini(Settings::iniPath, QSettings::IniFormat);
    ini.setValue(QStringLiteral("Uarm/SndDir"), sent);
    ini.setValue(QStringLiteral("Uarm/ChkDir"), received);
}

QString TestAbstractForm::writeStatements(const QString &name, const QByteArray &body)
{
    // The result of writeFile is not checked; the path is returned either way.
    const QString path = tree->path(name);
    writeFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body);
    return path;
}

void TestAbstractForm::refreshListsTheTreeStatementAndRunReconciles()
{
    // Before any action, the time caption is empty and the counts caption reports that no
    // statement is loaded.
    QCOMPARE(form->windowTitle(), QStringLiteral("Выверка документов по ED211"));
    QCOMPARE(captions(), (QStringList{"", "Выписка не загружена."}));

    // The fixture tree holds exactly one final statement, which the refresh lists and makes the
    // current row.
    action("actionRefresh")->trigger();
    QCOMPARE(table()->rowCount(), 1);
    QCOMPARE(rowCells(table(), 0),
             (QStringList{"ED211", "Окон.", "15.04.2024", "18:30:00", "30101810400000000101", "1"}));
    QCOMPARE(table()->currentRow(), 0);

    // Running over the current row first logs the two directories and then writes the same text as
    // the tree.log golden file.
    action("actionExec")->trigger();
    const QString broken = tree->path(QStringLiteral("sent/ED_20240415_000107.xml"));
    // Replacements apply in list order; the reader's message for the broken file is derived from
    // its full path, so it is replaced before the tree path is cut out of the log.
    const QString text = normalisedLog(*log(), {{readerReason(broken), QStringLiteral("<reason>")},
                                                {tree->path(), QStringLiteral("<tree>")}});
    const QString expected = QString::fromUtf8(fixture(QStringLiteral("tree.log")));
    QCOMPARE(text, QStringLiteral("[time] Каталог полученных файлов: <tree>/received\n"
                                  "[time] Каталог отправленных файлов: <tree>/sent\n")
                       + expected);
    // Matches the 15 operations and 9 errors that TestAnalysis finds for the same tree.
    QCOMPARE(captions().last(), QStringLiteral("Результаты выверки: всего: 15, ошибок: 9"));
    QVERIFY(captions().first().startsWith(QStringLiteral("Выполнено: ")));
    QVERIFY(saveScreenshot(form.get(), QStringLiteral("abstractform")));
}

void TestAbstractForm::openAndAddStatements()
{
    // A packet of two ED211 parts with an ED206 between them; only the two statements become rows.
    const QString packet = writeStatements(
        QStringLiteral("statements.xml"),
        "<ed:PacketESID xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\" EDDate=\"2024-04-16\" EDAuthor=\"4525000000\">"
            + statement("901", "1", "1", false)
            + "<ed:ED206 EDNo=\"5\" EDDate=\"2024-04-16\" EDAuthor=\"4525000000\"/>"
            + statement("902", "0", "2", false) + "</ed:PacketESID>");
    const QString single = writeStatements(QStringLiteral("single.xml"), statement("903", "0", "1"));

    answers->files.enqueue(packet);
    action("actionOpen")->trigger();
    QCOMPARE(table()->rowCount(), 2);
    QCOMPARE(rowCells(table(), 0), (QStringList{"ED211", "Пром.", "16.04.2024", "12:00:00", "30101810400000000101", "1"}));
    // The last column holds PartNo, "2" for the second part.
    QCOMPARE(rowCells(table(), 1).at(5), QStringLiteral("2"));

    // Add appends the queued file's statement: the table grows to three rows, and selection and
    // current row return to the first row.
    table()->selectRow(1);
    answers->files.enqueue(single);
    action("actionAdd")->trigger();
    QCOMPARE(table()->rowCount(), 3);
    QCOMPARE(table()->currentRow(), 0);
    QCOMPARE(table()->selectionModel()->selectedRows().size(), 1);

    // A second Open replaces the list and also clears the log, so the line "old" is gone.
    log()->appendPlainText(QStringLiteral("old"));
    answers->files.enqueue(single);
    action("actionOpen")->trigger();
    QCOMPARE(table()->rowCount(), 1);
    QVERIFY(log()->toPlainText().isEmpty());

    action("actionOpen")->trigger(); // cancelled: nothing changes
    QCOMPARE(table()->rowCount(), 1);
}

void TestAbstractForm::openReportsFilesWithoutStatements_data()
{
    // "add" picks Add instead of Open; "lines" are the expected normalised log lines, with
    // "<reason>" standing for the reader's failure line.
    QTest::addColumn<bool>("add");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("lines");
    const QByteArray confirmation = "<?xml version=\"1.0\"?><ed:ED206 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\"/>";
    const QString none = QStringLiteral("[time] Файл не содержит ЭСИД ED211 с окончательной или промежуточной выпиской.");
    QTest::newRow("another message") << false << confirmation << QStringList{none};
    // Add of a file without statements logs nothing and keeps the row already listed.
    QTest::newRow("added to a list") << true << confirmation << QStringList{};
    QTest::newRow("unreadable") << false << QByteArray("<?xml version=\"1.0\"?><ed:ED211")
                                << QStringList{"[time] Невозможно прочесть содержимое ЭС.", "<reason>", none};
    QTest::newRow("named pipe") << false << QByteArray() // null: a named pipe
                                << QStringList{"[time] Невозможно прочесть содержимое ЭС.", "<reason>", none};
}

void TestAbstractForm::openReportsFilesWithoutStatements()
{
    QFETCH(bool, add);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, lines);
    // Loads one statement first, so the Add case has a row that must survive.
    answers->files.enqueue(writeStatements(QStringLiteral("one.xml"), statement("903", "0", "1")));
    action("actionOpen")->trigger();
    const QString path = tree->path(QStringLiteral("other.xml"));
    if (content.isNull())
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(writeFile(path, content));
    // A read that blocked on the pipe would fail here rather than hang.
    CPipeWatchdog watchdog(path);
    // The placeholder becomes the failure line built from the reader's own message for this path.
    if (lines.contains(QStringLiteral("<reason>")))
        lines.replace(lines.indexOf(QStringLiteral("<reason>")),
                      QStringLiteral("[time] Файл %1 не прочитан: %2").arg(path, readerReason(path)));
    // The Open cases start from an emptied index and table.
    if (!add)
        action("actionClearAll")->trigger();

    answers->files.enqueue(path);
    action(add ? "actionAdd" : "actionOpen")->trigger();
    QCOMPARE(table()->rowCount(), add ? 1 : 0);
    // An empty log is compared as an empty list, since splitting it would give one empty line.
    QCOMPARE(log()->toPlainText().isEmpty() ? QStringList() : logLines(), lines);
    QVERIFY(!watchdog.fired());
    // For the pipe, the reader's message names it as a named pipe and not a regular file.
    if (content.isNull())
        QVERIFY(logLines().join(QLatin1Char('\n')).contains(QStringLiteral("именованный канал — не обычный файл")));
}

void TestAbstractForm::runWithoutSelectionIsRefused()
{
    // With nothing loaded, the run is refused in one log line and no scan fills the payment index.
    action("actionExec")->trigger();
    QCOMPARE(logLines().last(),
             QStringLiteral("[time] ЭСИД ED211 с выпиской не загружен или не выбран. Выверка не выполнена."));
    QVERIFY(docIndex.paymentMap.isEmpty());
}

void TestAbstractForm::runOverSeveralStatementsAddsUp()
{
    // Lists the tree's statement, adds the tree's own ED211 file again and then an empty
    // statement. Running over all three rows adds their counts: 15 + 15 + 0 = 30 operations and 9
    // + 9 + 0 = 18 errors, with one analysis header per statement.
    action("actionRefresh")->trigger();
    answers->files.enqueue(tree->path(QStringLiteral("received/ED211_20240415_000900.xml")));
    action("actionAdd")->trigger();
    answers->files.enqueue(writeStatements(QStringLiteral("empty.xml"), statement("903", "0", "1")));
    action("actionAdd")->trigger();
    table()->selectAll();
    action("actionExec")->trigger();
    QCOMPARE(captions().last(), QStringLiteral("Результаты выверки: всего: 30, ошибок: 18"));
    QCOMPARE(logLines().filter(QStringLiteral("Вид анализа:")).size(), 3);
    QCOMPARE(logLines().filter(QStringLiteral("дубли 2 ЭД")).size(), 3);
}

void TestAbstractForm::sideCheckBoxes()
{
    action("actionRefresh")->trigger();
    // Every side box starts checked; a click six pixels from the left edge unchecks it.
    for (QCheckBox *box : form->findChildren<QCheckBox *>()) {
        QVERIFY(box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QVERIFY(!box->isChecked());
    }
    action("actionExec")->trigger();
    QVERIFY(logLines().contains(
        QStringLiteral("[time] Начало анализа. Выполнять выверку документов по дебету: НЕТ, по кредиту: НЕТ")));
    // With both sides off, the counts match the "neither" row of TestAnalysis::sideSwitches.
    QCOMPARE(captions().last(), QStringLiteral("Результаты выверки: всего: 2, ошибок: 3"));
}

void TestAbstractForm::viewPrintsTheCurrentStatement()
{
    // Without a statement, View shows nothing.
    action("actionView")->trigger();
    QVERIFY(!view->isVisible());

    action("actionRefresh")->trigger();
    answers->files.enqueue(writeStatements(QStringLiteral("one.xml"), statement("903", "1", "1")));
    action("actionAdd")->trigger();
    table()->selectAll();
    // Both rows are selected but the current row is the added statement 903, and only the current
    // row is printed; 000187 belongs to the tree's statement.
    table()->setCurrentCell(1, 0, QItemSelectionModel::NoUpdate);
    action("actionView")->trigger();
    QVERIFY(view->isVisible());
    const QString printed = view->findChild<QPlainTextEdit *>(QStringLiteral("textEdit"))->toPlainText();
    QVERIFY(printed.contains(QStringLiteral("903")));
    QVERIFY(!printed.contains(QStringLiteral("000187")));
}

void TestAbstractForm::runDisablesTheWindowAndCloseWaits()
{
    action("actionRefresh")->trigger();
    QStringList enabledDuringRun;
    bool visibleAfterClose = false;
    QString captionDuringRun;
    // A zero-delay timer fires only when the event loop runs, which here happens inside
    // actionExec's run, so the lambda sees the form in the middle of its run.
    QTimer::singleShot(0, form.get(), [&] {
        captionDuringRun = captions().last();
        for (QAction *each : form->findChildren<QAction *>())
            if (each->isEnabled() && each->objectName().startsWith(QLatin1String("action")))
                enabledDuringRun.append(each->objectName());
        for (QCheckBox *box : form->findChildren<QCheckBox *>())
            if (box->isEnabled())
                enabledDuringRun.append(box->objectName());
        if (table()->isEnabled())
            enabledDuringRun.append(table()->objectName());
        QVERIFY(form->isBusy());
        // The refused clear leaves the index in place, so the final counts are still those of a
        // full run.
        action("actionClearAll")->trigger(); // refused: the run keeps its index
        form->close();
        visibleAfterClose = form->isVisible();
    });
    action("actionExec")->trigger();
    QCOMPARE(enabledDuringRun, QStringList());
    // Shows the scan caption as it stands at the time the timer fires during the run.
    QCOMPARE(captionDuringRun, QStringLiteral("Анализ файлов: 1. Новых: 0, всего: 12"));
    // A close requested while busy is held back until the run ends, and then the window closes.
    QVERIFY(visibleAfterClose);
    QVERIFY(!form->isVisible());
    QVERIFY(!form->isBusy());
    QCOMPARE(captions().last(), QStringLiteral("Результаты выверки: всего: 15, ошибок: 9"));
    QVERIFY(action("actionExec")->isEnabled());
    QVERIFY(table()->isEnabled());
}

void TestAbstractForm::clearAllReadsEveryFileAgain()
{
    // The second refresh reads only the file that failed before, so it reports one new file out of
    // 12.
    action("actionRefresh")->trigger();
    action("actionRefresh")->trigger();
    QCOMPARE(captions().last(), QStringLiteral("Анализ файлов: 12. Новых: 1, всего: 12"));
    // Clear empties both the table and the index, so the next refresh reads all 12 files as new.
    action("actionClearAll")->trigger();
    QCOMPARE(table()->rowCount(), 0);
    QVERIFY(docIndex.paymentMap.isEmpty());
    action("actionRefresh")->trigger();
    QCOMPARE(captions().last(), QStringLiteral("Анализ файлов: 12. Новых: 12, всего: 12"));
    QCOMPARE(table()->rowCount(), 1);
}

// A settings file that cannot be read is logged, never waited on; the scan
// goes on with the directories read before.
void TestAbstractForm::unreadableSettingsAreLogged()
{
    // The first refresh reads the directories from a readable ini file.
    action("actionRefresh")->trigger();
    QVERIFY(QFile::remove(Settings::iniPath));
    QCOMPARE(mkfifo(QFile::encodeName(Settings::iniPath).constData(), 0600), 0);
    // Removes the pipe even when a check fails, so the next init can write a regular ini file
    // again.
    const auto removePipe = qScopeGuard([] { QFile::remove(Settings::iniPath); });
    CPipeWatchdog watchdog(Settings::iniPath);
    // The refresh logs the failure first and still lists the one statement from the directories
    // read before.
    action("actionRefresh")->trigger();
    QVERIFY(!watchdog.fired());
    QCOMPARE(logLines().first(), QStringLiteral("[time] Не удалось прочитать файл настроек %1: именованный канал — "
                                                "не обычный файл")
                                     .arg(Settings::iniPath));
    QCOMPARE(table()->rowCount(), 1);
}

// Creates the application object that the window needs and runs every private slot as a test.
QTEST_MAIN(TestAbstractForm)
#include "tst_abstractform.moc"
