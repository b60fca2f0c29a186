/*
 * Exercises the script gateway end to end. Each test gets a fresh CScriptGateway from init(), with
 * one QPlainTextEdit for both streams, runs Python text through run() and then reads back the
 * console's paragraphs, the process's real standard error through StderrCapture, or files the
 * script writes. initTestCase() points the settings at a temporary application folder once for the
 * whole case. Many scripts start Python threads that outlive the run, so checks poll with QTRY_*
 * timeouts and a CHangWatchdog bounds the long ones. Output limits are checked against
 * CConsoleText and CScriptInterpreter constants, and linesLeftOut() reads the count line a trimmed
 * console puts first.
 */
#include "model/ced.h"
#include "model/settings.h"
#include "scripting/scriptcollectionmodel.h"
#include "scripting/scriptdatabase.h"
#include "scripting/scriptgateway.h"
#include "scripting/scriptinterpreter.h"
#include "shell/consoletext.h"
#include "tests/support/consolelines.h"
#include "tests/support/hangwatchdog.h"
#include "tests/support/inifile.h"
#include "tests/support/windowtest.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTreeView>
#include <QtTest>

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <numeric>

#include <memory>
#include <utility>

namespace {

// Counts CCountedED destructions; tests zero it just before the deletions they count.
int deletedMessages = 0;

// A listed message that counts its deletion.
class CCountedED : public CED
{
public:
    // Lets a test see that the gateway deleted the messages it held in outList, without inspecting
    // outList itself.
    ~CCountedED() override { ++deletedMessages; }
};

// The process's standard error while it lives, read back by text().
class StderrCapture
{
public:
    // Swaps file descriptor 2 for a temporary file, so writes by Python, C++ streams and any
    // native code land in the file until restore().
    StderrCapture()
    {
        // The temporary file must be open before its handle can be dup2'ed onto standard error.
        file.open();
        // Flushing first sends output already buffered for the real standard error there, not into
        // the capture.
        std::cerr.flush();
        // Keeps a duplicate of the real descriptor 2 so restore() can put it back; saved stays -1
        // until this succeeds.
        saved = dup(STDERR_FILENO);
        dup2(file.handle(), STDERR_FILENO);
    }
    // Restores on destruction too, so a test that fails before text() still gives standard error
    // back to the test log.
    ~StderrCapture() { restore(); }
    // Ends the capture before reading, so later writes go to the real standard error and the
    // returned text cannot grow; calling it again returns the same text.
    QString text()
    {
        restore();
        // The file position is at the end after the writes, so reading starts from the beginning
        // again.
        file.seek(0);
        return QString::fromUtf8(file.readAll());
    }

private:
    // Safe to call more than once: saved is reset to -1 after the first call, which turns later
    // calls into no-ops.
    void restore()
    {
        if (saved < 0)
            return;
        // Flushes C++ stream buffers while descriptor 2 still points at the file, so their text is
        // part of the capture.
        std::cerr.flush();
        dup2(saved, STDERR_FILENO);
        close(saved);
        saved = -1;
    }
    QTemporaryFile file;
    int saved = -1;
};

} // namespace

// One test case; QtTest calls init() before each slot below and initTestCase() once at the start.
class TestScriptGateway : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void lines_data();
    void lines();
    void separateBuffers();
    void cyrillicOnStandardError();
    void longLineCutOnlyInTheConsole();
    void longLineWholeOnStandardError_data();
    void longLineWholeOnStandardError();
    void runEmptiesConsoleAndOutList();
    void globalsAndGate();
    void errorsReachTheConsole();
    void outputDroppedWithoutConsole();
    void storedScript();
    void stopEndsTheRun_data();
    void stopEndsTheRun();
    void threads_data();
    void threads();
    void threadsGoOnBetweenRuns_data();
    void threadsGoOnBetweenRuns();
    void threadOutputInSlices_data();
    void threadOutputInSlices();
    void joinedRunKeepsTheNewest_data();
    void joinedRunKeepsTheNewest();
    void orderKeptWhenConsoleRunsEvents();
    void standardErrorInTheConsolesOrder_data();
    void standardErrorInTheConsolesOrder();
    void millionLinesOfAThread();
    void lineNotEndedShownAsItGrows();
    void cleanupRemovesGate();
    void cleanupKeepsScriptsGate();
    void threadWritesAsTheProgramEnds();

private:
    // A cleared console gives one empty string, not an empty list, which tests such as
    // threadsGoOnBetweenRuns rely on when comparing the last line with QString().
    QStringList consoleLines() const { return console.toPlainText().split(QLatin1Char('\n')); }

    // Holds the settings and the scripts database for the whole case; removed when the test object
    // is destroyed.
    QTemporaryDir appDir;
    QPlainTextEdit console;
    // Reset in init() and by tests that check what destroying a gateway does; a null pointer
    // between those points is expected.
    std::unique_ptr<CScriptGateway> gateway;
};

void TestScriptGateway::initTestCase()
{
    // Settings must be initialised on the temporary folder before load(), so the test never reads
    // or writes real user settings.
    Settings::init(appDir.path());
    Settings::load();
    // The date is written both to the ini and to Settings::EDDate, so gate.edDate, which threads()
    // compares with Settings::EDDate, has a known value.
    setIni({{"ED/EDDate", "2015-06-15"}});
    Settings::EDDate = QStringLiteral("2015-06-15");
}

void TestScriptGateway::init()
{
    // The previous gateway is destroyed here first, so each test starts from a new gateway on the
    // shared interpreter instance.
    gateway.reset(new CScriptGateway);
    // Python must be set up before setOutput and run; cleanupKeepsScriptsGate calls init() again
    // to rebuild the gateway the same way.
    gateway->initPython();
    gateway->setOutput(&console, &console);
}

void TestScriptGateway::lines_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("lines");

    // Each row's lines are the console's paragraphs after the run; print adds the newline that
    // ends each one.
    QTest::newRow("two prints, two paragraphs") << "print('one')\nprint('two')" << QStringList{"one", "two"};
    QTest::newRow("a partial line ends with the run")
        << "import sys\nsys.stdout.write('no end')" << QStringList{"no end"};
    // Writes 'a', 'b\nc' and 'd\n' come out as "ab" and "cd": text is joined across writes and
    // split only at newlines, so no empty line follows the last newline.
    QTest::newRow("chunks join into lines")
        << "import sys\nfor part in ('a', 'b\\nc', 'd\\n'):\n    sys.stdout.write(part)"
        << QStringList{"ab", "cd"};
    QTest::newRow("a coding declaration is ignored") << "# -*- coding: cp1251 -*-\nprint('Платёж')"
                                                     << QStringList{"Платёж"};
    // The gateway object is visible to scripts as gate, and its stdOutSlot feeds the same path as
    // sys.stdout.
    QTest::newRow("gate writes as standard output does") << "gate.stdOutSlot('через gate\\n')"
                                                         << QStringList{"через gate"};
}

void TestScriptGateway::lines()
{
    QFETCH(QString, script);
    QFETCH(QStringList, lines);
    // run() blocks until the script finishes, so the console can be read right after it.
    gateway->run(script);
    QCOMPARE(consoleLines(), lines);
}

void TestScriptGateway::separateBuffers()
{
    // The standard error line is complete before 'half ' is, so it appears first, and 'half '
    // waits in its own buffer until print('done') ends the line: the two streams do not share a
    // partial line.
    gateway->run(QStringLiteral("import sys\nsys.stdout.write('half ')\nprint('error line', file=sys.stderr)\n"
                                "print('done')\n"));
    QCOMPARE(consoleLines(), QStringList({"error line", "half done"}));
}

void TestScriptGateway::cyrillicOnStandardError()
{
    // The capture must exist before run so the script's echo to the process's standard error goes
    // into it.
    StderrCapture capture;
    gateway->run(QStringLiteral("print('Платёжное поручение №5')"));
    // The echo is UTF-8 text, so Cyrillic and the numero sign come back unchanged through
    // fromUtf8.
    QCOMPARE(capture.text(), QStringLiteral("Платёжное поручение №5\n"));
    QCOMPARE(consoleLines(), QStringList{"Платёжное поручение №5"});
}

// The console shows the start of a very long line and how much is left
// out; standard error and the script keep the whole text.
void TestScriptGateway::longLineCutOnlyInTheConsole()
{
    StderrCapture capture;
    // 'ab' repeated 15000 times plus 'Я' gives 30001 characters, and the script's own len()
    // confirms Python holds all of them.
    gateway->run(QStringLiteral("long = 'ab' * 15000 + 'Я'\nprint(long)\nprint(len(long))"));
    const QString line = QStringLiteral("ab").repeated(15000) + QStringLiteral("Я");
    QCOMPARE(capture.text(), line + QStringLiteral("\n30001\n"));
    // The console keeps the first 10000 characters and reports the rest: 30001 - 10000 = 20001,
    // the number in the mark; the short line "30001" is untouched.
    QCOMPARE(consoleLines(), QStringList({line.left(10000) + QStringLiteral("… (ещё символов: 20001)"), "30001"}));
}

void TestScriptGateway::longLineWholeOnStandardError_data()
{
    QTest::addColumn<QString>("print");

    // Each row's text is appended to the script below, which defines work() and imports sys,
    // threading and time.
    QTest::newRow("the script's") << "work()";
    // The join keeps the run busy while the thread writes, so its output is handled while no
    // script is taking it in the main thread.
    QTest::newRow("another thread's") << "worker = threading.Thread(target=work)\nworker.start()\nworker.join()";
    // The run, blocked in the join, takes no output meanwhile.
    QTest::newRow("another thread's, each part seen on standard error before the next")
        << "def seen(text):\n"
           "    for tenth in range(1200):\n"
           "        with open('/proc/self/fd/2', encoding='utf-8') as f:\n"
           "            if f.read().endswith(text):\n"
           "                return\n"
           "        time.sleep(0.1)\n"
           "    sys.stdout.write('не на stderr')\n"
           "def inParts():\n"
           "    written = ''\n"
           "    for part in ('a' + '\\U0001F600' * 40000, '\\U0001F600' * 40000):\n"
           "        sys.stdout.write(part)\n"
           "        written += part\n"
           "        seen(written)\n"
           "    print()\n"
           "worker = threading.Thread(target=inParts)\nworker.start()\nworker.join()";
}

// A line of pairs of surrogates, longer than standard error takes at once
// and in pieces that each end on a pair's first half, reaches it whole.
void TestScriptGateway::longLineWholeOnStandardError()
{
    QFETCH(QString, print);
    StderrCapture capture;
    // work() writes 'a' plus 40000 emoji without a newline, then 40000 more emoji with print, so
    // one line spans two writes.
    gateway->run(QStringLiteral("import sys, threading, time\n"
                                "def work():\n"
                                "    sys.stdout.write('a' + '\\U0001F600' * 40000)\n"
                                "    print('\\U0001F600' * 40000)\n")
                 + print);
    // One emoji outside the BMP is two UTF-16 units in a QString, a surrogate pair.
    const QString pair = QStringLiteral("\U0001F600");
    // Expected is 'a', 80000 emoji in a row and one newline: any pair split or dropped on the way
    // would change the text.
    QCOMPARE(capture.text(), QLatin1Char('a') + pair.repeated(80000) + QLatin1Char('\n'));
}

void TestScriptGateway::runEmptiesConsoleAndOutList()
{
    // Old text must be gone after the run, whatever the script prints.
    console.setPlainText(QStringLiteral("old output"));
    deletedMessages = 0;
    // outList holds raw pointers; the two messages here are owned by whatever empties the list.
    outList << new CCountedED << new CCountedED;
    // An empty script returns an invalid QVariant, yet still empties the console and deletes both
    // listed messages.
    QCOMPARE(gateway->run(QString()), QVariant());
    QCOMPARE(console.toPlainText(), QString());
    QCOMPARE(deletedMessages, 2);
    QVERIFY(outList.isEmpty());
    // A third message checks that the script-side clearOutList() also deletes, taking the count
    // from 2 to 3.
    outList << new CCountedED;
    gateway->run(QStringLiteral("gate.clearOutList()"));
    QCOMPARE(deletedMessages, 3);
}

void TestScriptGateway::globalsAndGate()
{
    gateway->run(QStringLiteral("counter = 1"));
    // The second run sees counter from the first, so globals persist between runs: 1 + 1 prints 2.
    gateway->run(QStringLiteral("counter += 1\nprint(counter, type(gate).__name__, CScriptGateway.__module__)"));
    // The gateway's class is reported as coming from PythonQt's QtCore module, so scripts see it
    // as a wrapped Qt object.
    QCOMPARE(consoleLines(), QStringList{"2 CScriptGateway PythonQt.QtCore"});
}

void TestScriptGateway::errorsReachTheConsole()
{
    // Output before the exception stays; the traceback follows it and ends with the exception
    // line.
    gateway->run(QStringLiteral("print('до ошибки')\nraise RuntimeError('Ошибка в сценарии')"));
    QStringList lines = consoleLines();
    QCOMPARE(lines.first(), QStringLiteral("до ошибки"));
    QCOMPARE(lines.last(), QStringLiteral("RuntimeError: Ошибка в сценарии"));
    QVERIFY(lines.contains(QStringLiteral("Traceback (most recent call last):")));
    // sys.exit is reported like an error, its message on the last line, rather than ending the
    // program.
    gateway->run(QStringLiteral("import sys\nsys.exit('стоп')"));
    QCOMPARE(consoleLines().last(), QStringLiteral("SystemExit: стоп"));
    // input() returns an empty string without waiting; the prompt has no newline, so True lands on
    // the same line.
    gateway->run(QStringLiteral("print(input('Номер? ') == '')"));
    QCOMPARE(consoleLines(), QStringList{"Номер? True"});
}

void TestScriptGateway::outputDroppedWithoutConsole()
{
    // With no consoles the run still executes; its unended 'lost' must not carry into the next run
    // once consoles are back.
    gateway->setOutput(nullptr, nullptr);
    gateway->run(QStringLiteral("import sys\nsys.stdout.write('lost')"));
    gateway->setOutput(&console, &console);
    gateway->run(QStringLiteral("print('kept')"));
    QCOMPARE(consoleLines(), QStringList{"kept"});
}

// A script kept in the store, run as a panel runs it.
void TestScriptGateway::storedScript()
{
    // Any message box the run would raise goes to answers; the check at the end expects none, so
    // errors only reach the console.
    CScriptedDialogs answers;
    QTreeView view;
    // The model writes to the scripts database in the temporary application folder, which
    // scriptByAlias then reads.
    CScriptCollectionModel model(&view);
    const QModelIndex index = model.createScript(QModelIndex());
    // Column 1 holds the alias that scriptByAlias looks up.
    model.setData(index.sibling(index.row(), 1), QStringLiteral("report"));
    QVERIFY(model.setScriptText(QStringLiteral("print('Выписка ED211 получена')\n"
                                               "raise ValueError('Нет счёта 40702810')\n"),
                                index));
    gateway->run(scriptByAlias(QStringLiteral("report")));
    const QStringList lines = consoleLines();
    QCOMPARE(lines.first(), QStringLiteral("Выписка ED211 получена"));
    QCOMPARE(lines.last(), QStringLiteral("ValueError: Нет счёта 40702810"));
    QVERIFY(answers.messages.isEmpty());
}

void TestScriptGateway::stopEndsTheRun_data()
{
    QTest::addColumn<QString>("script");

    // Each row prints a line first, so the test can tell the run started before the stop came.
    QTest::newRow("endless loop") << "print('до остановки')\nwhile True:\n    pass\n";
    // The outer script runs the stored script 'loop' through gate.evalScript; the stop must end
    // both, so 'после' is never printed.
    QTest::newRow("inside a stored script") << "print('до остановки')\ngate.evalScript('loop', [])\nprint('после')\n";
    // After the script catches the first KeyboardInterrupt it loops again, and the expected single
    // traceback means the stop still ends it.
    QTest::newRow("first interrupt caught") << "print('до остановки')\n"
                                               "try:\n"
                                               "    while True:\n"
                                               "        pass\n"
                                               "except KeyboardInterrupt:\n"
                                               "    pass\n"
                                               "while True:\n"
                                               "    pass\n";
}

// The stop ends the run, nested scripts included, as soon as the script
// gets to its next check; the next run is not stopped.
void TestScriptGateway::stopEndsTheRun()
{
    QFETCH(QString, script);
    // Removes the database so each row stores 'loop' into an empty store rather than beside an
    // earlier row's copy.
    QFile::remove(appDir.filePath(QStringLiteral("Data/scripts.db3")));
    QTreeView view;
    CScriptCollectionModel model(&view);
    const QModelIndex index = model.createScript(QModelIndex());
    model.setData(index.sibling(index.row(), 1), QStringLiteral("loop"));
    QVERIFY(model.setScriptText(QStringLiteral("while True:\n    pass\n"), index));

    // The single-shot timer can only fire if run() turns the event loop while the script loops;
    // otherwise the run would never end.
    QTimer::singleShot(100, gateway.get(), [this] { gateway->stop(); });
    gateway->run(script);
    const QStringList lines = consoleLines();
    QCOMPARE(lines.first(), QStringLiteral("до остановки"));
    // Exactly one traceback: the nested run and the caught interrupt do not add a second one.
    QCOMPARE(lines.count(QStringLiteral("Traceback (most recent call last):")), 1);
    QCOMPARE(lines.mid(lines.size() - 2), QStringList({"KeyboardInterrupt", "Сценарий остановлен пользователем."}));
    QVERIFY(!lines.contains(QStringLiteral("после")));

    // A stop issued while nothing runs must not carry over and interrupt the next run.
    gateway->stop();
    gateway->run(QStringLiteral("print('дальше')"));
    QCOMPARE(consoleLines(), QStringList{"дальше"});
}

void TestScriptGateway::threads_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("lastLine");

    // Each row gives the thread's target and the last line its run should leave just before 'после
    // потока'.
    QTest::newRow("print") << "lambda: print('из потока')"
                           << "из потока";
    // Calls into program objects from another thread raise RuntimeError in that thread; the
    // traceback ends with the message, and the run goes on.
    QTest::newRow("gate") << "lambda: gate.warning('из потока')"
                          << "RuntimeError: CScriptGateway.warning: объекты программы доступны только в основном "
                             "потоке сценария, а вызов сделан из другого потока";
    QTest::newRow("attribute") << "lambda: gate.edDate"
                               << "RuntimeError: CScriptGateway.edDate: объекты программы доступны только в "
                                  "основном потоке сценария, а вызов сделан из другого потока";
    // Constructing a program type counts as a call too, with the type's name in the message.
    QTest::newRow("constructor") << "CED101"
                                 << "RuntimeError: CED101: объекты программы доступны только в основном потоке "
                                    "сценария, а вызов сделан из другого потока";
}

// Another thread of the script never calls into the program; what it
// writes is in the run's console.
void TestScriptGateway::threads()
{
    QFETCH(QString, target);
    QFETCH(QString, lastLine);
    // Catches any dialog so a thread's error cannot open one; the check below expects none.
    CScriptedDialogs answers;
    gateway->run(QStringLiteral("import threading\n"
                                "worker = threading.Thread(target=%1)\n"
                                "worker.start()\n"
                                "worker.join()\n"
                                "print('после потока')\n")
                     .arg(target));
    const QStringList lines = consoleLines();
    // The last two lines: the thread's output or error ending line, then the run's own print after
    // the join.
    QCOMPARE(lines.mid(lines.size() - 2), QStringList({lastLine, "после потока"}));
    QVERIFY(answers.messages.isEmpty());
    // The main thread can still reach gate after a thread's refused call, and gets the date set in
    // initTestCase().
    gateway->run(QStringLiteral("print(gate.edDate == '%1')").arg(Settings::EDDate));
    QCOMPARE(consoleLines(), QStringList{"True"});
}

void TestScriptGateway::threadsGoOnBetweenRuns_data()
{
    QTest::addColumn<bool>("stopped");

    // In one row the run ends by itself, in the other by stop while its main thread sleeps in a
    // loop.
    QTest::newRow("after a run") << false;
    QTest::newRow("after a stop") << true;
}

// A thread of the script appends to a file every 50 ms. While no script
// runs, the file grows, and what the thread prints reaches the console
// without waiting for the next run.
void TestScriptGateway::threadsGoOnBetweenRuns()
{
    QFETCH(bool, stopped);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ticks.txt"));
    const QString marker = dir.filePath(QStringLiteral("say"));
    QMetaObject::Connection stopper;
    // The stop is tied to the script's 'запущен' line, so it comes only after the worker thread
    // has started.
    if (stopped) {
        stopper = connect(CScriptInterpreter::instance(), &CScriptInterpreter::pythonStdOut, this,
                          [this](const QString &out) {
                              if (out.startsWith(QStringLiteral("запущен")))
                                  gateway->stop();
                          });
    }
    // The worker is a daemon thread that writes one 'x' per 50 ms tick until done is set, and
    // prints once the marker file exists.
    gateway->run(QStringLiteral("import os, threading, time\n"
                                "done = threading.Event()\n"
                                "def work(path, marker):\n"
                                "    said = False\n"
                                "    while not done.is_set():\n"
                                "        with open(path, 'a') as f:\n"
                                "            f.write('x')\n"
                                "        if not said and os.path.exists(marker):\n"
                                "            said = True\n"
                                "            print('поток между сценариями')\n"
                                "        time.sleep(0.05)\n"
                                "worker = threading.Thread(target=work, args=('%1', '%2'), daemon=True)\n"
                                "worker.start()\n"
                                "if %3:\n"
                                "    print('запущен')\n"
                                "    while True:\n"
                                "        time.sleep(0.01)\n")
                     .arg(file, marker, stopped ? QStringLiteral("True") : QStringLiteral("False")));
    // Disconnecting a default-constructed connection, as in the row without a stop, does nothing.
    disconnect(stopper);
    // The stopped run ends with the stop message; the other run prints nothing, which leaves one
    // empty paragraph.
    QCOMPARE(consoleLines().last(),
             stopped ? QStringLiteral("Сценарий остановлен пользователем.") : QString());
    const qint64 size = QFileInfo(file).size();
    // Three more ticks after the run returned show the thread is still running with no script
    // active.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).size() >= size + 3, 20000);
    // Creating the marker makes the thread print, which must reach the console while no run is in
    // progress.
    QFile(marker).open(QIODevice::WriteOnly);
    QTRY_VERIFY_WITH_TIMEOUT(consoleLines().contains(QStringLiteral("поток между сценариями")), 20000);
    // done and worker are still defined, because globals persist between runs; joining ends the
    // thread before the next test.
    gateway->run(QStringLiteral("done.set()\nworker.join()\nprint(worker.is_alive())"));
    QCOMPARE(consoleLines(), QStringList{"False"});
}

void TestScriptGateway::threadOutputInSlices_data()
{
    QTest::addColumn<int>("threads");
    // With -1, i in the script never equals count, so a thread runs until the stop file appears.
    QTest::addColumn<int>("lines"); // of each thread; -1: until the test stops them
    QTest::addColumn<int>("batch"); // lines the first thread writes at a time
    QTest::addColumn<int>("least"); // lines of each thread shown before the test stops them
    QTest::addColumn<QString>("wait"); // what the run does once they are started

    // Keeps the run busy until every thread ends, so in that row all output passes while a run is
    // in progress.
    const QString watch = QStringLiteral("while any(w.is_alive() for w in workers):\n    time.sleep(0.005)\n");
    // least 0 is unused when lines is finite: the test waits only for every 'end' line.
    QTest::newRow("200,000 lines between runs") << 1 << 200000 << 1 << 0 << QString();
    QTest::newRow("four threads that never stop") << 4 << -1 << 1 << 40000 << QString();
    // Each write goes in whole, in turn: the short lines wait for the long
    // writes, and these, longer than the queue, for it to be empty.
    QTest::newRow("30,000 lines a write beside three") << 4 << -1 << 30000 << 10 << QString();
    // The same 200000 lines as the first row, but the run polls in its loop, so output passes
    // during the run.
    QTest::newRow("200,000 lines during a run") << 1 << 200000 << 1 << 0 << watch;
}

// Threads print short lines as fast as they can. The console gets every
// line, in order, in slices of bounded size, and the event loop comes
// round between two slices; the writers wait for the console, in turn,
// rather than fill memory.
void TestScriptGateway::threadOutputInSlices()
{
    QFETCH(int, threads);
    QFETCH(int, lines);
    QFETCH(int, batch);
    QFETCH(int, least);
    QFETCH(QString, wait);
    // Fails the test if it still runs after 300 seconds, instead of hanging the whole suite.
    const CHangWatchdog watchdog("threads that print", std::chrono::seconds(300));
    StderrCapture capture; // keeps the lines out of the test's log
    CScriptInterpreter *python = CScriptInterpreter::instance();
    QTemporaryDir dir;
    const QString stop = dir.filePath(QStringLiteral("stop"));

    // Largest text one pythonStdOut signal carried, measured separately during and after the run.
    qsizetype largest = 0;
    qsizetype mostQueued = 0;
    // Holds the unended tail of the last signal so a line split across two signals is still
    // counted once.
    QString partial;
    // Lines received per thread, indexed by the number before the first space.
    QVector<int> received(threads, 0);
    int ends = 0;
    // Each slice comes in an event of its own: the event loop comes round
    // between two, as a call queued after one shows.
    QObject loop;
    int slices = 0;
    int turns = 0;
    int mostBehind = 0;
    // slices counts signals and turns counts queued calls run since: if the event loop comes round
    // between signals, slices - turns stays small, and mostBehind records its peak.
    const QMetaObject::Connection taken = connect(python, &CScriptInterpreter::pythonStdOut, this, [&](const QString &text) {
        mostBehind = qMax(mostBehind, slices++ - turns);
        QMetaObject::invokeMethod(&loop, [&turns] { ++turns; }, Qt::QueuedConnection);
        largest = qMax(largest, qsizetype(text.size()));
        mostQueued = qMax(mostQueued, python->queuedOutput());
        partial += text;
        int start = 0;
        for (int end; (end = partial.indexOf(QLatin1Char('\n'), start)) >= 0; start = end + 1) {
            // A midRef view avoids copying each line out of partial.
            const QStringRef line = partial.midRef(start, end - start);
            if (line.startsWith(QLatin1String("end ")))
                ++ends;
            else
                ++received[qBound(0, line.left(line.indexOf(QLatin1Char(' '))).toInt(), threads - 1)];
        }
        // Drops the complete lines just counted, leaving only the unended tail.
        partial.remove(0, start);
    });
    QTimer sampler;
    sampler.setInterval(10);
    // Samples the queue every 10 ms, including between signals, so mostQueued sees the peak while
    // writers are blocked.
    connect(&sampler, &QTimer::timeout, this, [&] { mostQueued = qMax(mostQueued, python->queuedOutput()); });
    sampler.start();
    // Each thread writes 'thread number' lines; thread 0 writes batch lines per write, and a stop
    // file is checked every 1000 lines, so with batch 30000 every write is followed by a check.
    gateway->run(QStringLiteral("import os, sys, threading, time\n"
                                "def work(t, count, batch, stop):\n"
                                "    write = sys.stdout.write\n"
                                "    i = 0\n"
                                "    while i != count and not (i % 1000 == 0 and os.path.exists(stop)):\n"
                                "        write(''.join('%d %d\\n' % (t, j) for j in range(i, i + batch)))\n"
                                "        i += batch\n"
                                "    write('end %d %d\\n' % (t, i))\n"
                                "workers = [threading.Thread(target=work, args=(t, %1, %2 if t == 0 else 1, '%3'),\n"
                                "                            daemon=True)\n"
                                "           for t in range(%4)]\n"
                                "for w in workers:\n"
                                "    w.start()\n")
                     .arg(lines)
                     .arg(batch)
                     .arg(stop)
                     .arg(threads)
                 + wait);
    // The end of a run passes on all that is queued.
    const qsizetype largestInRun = std::exchange(largest, 0);
    // Threads that never stop are stopped once each has shown at least least lines, which proves
    // none is starved.
    if (lines < 0) {
        QTRY_VERIFY_WITH_TIMEOUT(*std::min_element(received.cbegin(), received.cend()) >= least, 120000);
        QVERIFY(QFile(stop).open(QIODevice::WriteOnly));
    }
    // Every thread writes an 'end' line as it leaves, so ends reaching threads means all output
    // has arrived.
    QTRY_COMPARE_WITH_TIMEOUT(ends, threads, 120000);
    sampler.stop();
    disconnect(taken);

    // The console keeps the last lines, each thread's in order; its first
    // line counts those that went before.
    const QStringList shown = consoleLines();
    QVERIFY(shown.size() <= CConsoleText::kMaxLines);
    const qsizetype leftOut = linesLeftOut(shown);
    // All lines received, counted by the signal handler, must equal lines shown plus lines left
    // out; the count line itself is subtracted when present.
    QCOMPARE(leftOut + shown.size() - (leftOut > 0), qsizetype(std::accumulate(received.cbegin(), received.cend(), ends)));
    QVector<int> next(threads, -1);
    QVector<bool> ended(threads, false);
    // Starting at 1 when lines were left out skips the count line, as the bool converts to 0 or 1.
    for (int i = leftOut > 0; i < shown.size(); ++i) {
        const QStringList words = shown.at(i).split(QLatin1Char(' '));
        const bool end = words.size() == 3 && words.first() == QLatin1String("end");
        const int t = words.value(end ? 1 : 0).toInt();
        // A line passes if it has the right shape, names a known thread that has not ended, and
        // carries the number expected next; a thread's first shown line may carry any number,
        // since earlier ones may be trimmed.
        const bool inOrder = words.size() == (end ? 3 : 2) && t >= 0 && t < threads && !ended.at(t) &&
                             (next.at(t) < 0 || words.last() == QString::number(next.at(t)));
        if (!inOrder)
            QFAIL(qPrintable(QStringLiteral("line %1: %2").arg(i).arg(shown.at(i))));
        ended[t] = end;
        // An 'end t i' line carries the count written, so next becomes that count; a normal line
        // moves next one past its number.
        next[t] = words.last().toInt() + !end;
    }
    QCOMPARE(ended, QVector<bool>(threads, true));
    // With a fixed count, every thread's 'end' line must report exactly that many lines.
    if (lines >= 0)
        QCOMPARE(next, QVector<int>(threads, lines));
    // A write longer than the queue goes in alone (lines of at most 12
    // characters here).
    const qsizetype longestWrite = batch * 12;
    QVERIFY2(mostQueued <= qMax(CScriptInterpreter::kQueuedCharacters, longestWrite),
             qPrintable(QString::number(mostQueued)));
    // During the run, signals may carry up to the whole queue, since the end of a run passes on
    // all that is queued.
    QVERIFY2(largestInRun <= CScriptInterpreter::kQueuedCharacters, qPrintable(QString::number(largestInRun)));
    // After the run, output arrives in slices no larger than kSliceCharacters.
    QVERIFY2(largest <= CScriptInterpreter::kSliceCharacters, qPrintable(QString::number(largest)));
    // At most two signals may arrive before the event loop comes round, so the interface keeps
    // running.
    QVERIFY2(mostBehind <= 2, qPrintable(QString::number(mostBehind)));
}

void TestScriptGateway::joinedRunKeepsTheNewest_data()
{
    QTest::addColumn<bool>("oneConsole");

    QTest::newRow("one console") << true;
    QTest::newRow("a console for each stream") << false;
}

// A run blocked in the join of two threads that print without pause takes
// no output meanwhile: standard error gets every line at once (each thread
// ends only once its last line is there), and what waits for the console
// is kept within its bound. Once the join returns, each console shows the
// last lines, each thread's in order, after a line that counts the others.
void TestScriptGateway::joinedRunKeepsTheNewest()
{
    QFETCH(bool, oneConsole);
    // 150000 lines per thread are enough for each console to trim and show a count line.
    const int count = 150000;
    const CHangWatchdog watchdog("a joined run", std::chrono::seconds(300));
    StderrCapture capture;
    QPlainTextEdit errors;
    console.clear(); // a run empties only the console of standard error
    // Thread 0 writes to sys.stdout and thread 1 to sys.stderr, so with two consoles each thread
    // fills one.
    gateway->setOutput(&console, oneConsole ? &console : &errors);
    // Each thread waits, up to 1200 tries of 0.1 s, until its 'end' line is in the captured
    // standard error, so the join returns only after every line was echoed.
    gateway->run(QStringLiteral("import sys, threading, time\n"
                                "def onStandardError(line):\n"
                                "    with open('/proc/self/fd/2', encoding='utf-8') as f:\n"
                                "        return line in f.read()\n"
                                "def work(t, count, stream):\n"
                                "    for i in range(count):\n"
                                "        stream.write('%d %d\\n' % (t, i))\n"
                                "    last = 'end %d %d\\n' % (t, count)\n"
                                "    stream.write(last)\n"
                                "    for tenth in range(1200):\n"
                                "        if onStandardError(last):\n"
                                "            return\n"
                                "        time.sleep(0.1)\n"
                                "    stream.write('не на stderr\\n')\n"
                                "workers = [threading.Thread(target=work, args=(t, %1, (sys.stdout, sys.stderr)[t]))\n"
                                "           for t in range(2)]\n"
                                "for w in workers:\n"
                                "    w.start()\n"
                                "for w in workers:\n"
                                "    w.join()\n")
                     .arg(count));
    // Puts back the single-console setup of init() for the tests that follow.
    gateway->setOutput(&console, &console);

    QStringList written[2];
    for (int t = 0; t < 2; ++t) {
        for (int i = 0; i < count; ++i)
            written[t] << QStringLiteral("%1 %2").arg(t).arg(i);
        written[t] << QStringLiteral("end %1 %2").arg(t).arg(count);
    }
    // Keeps a thread's lines and its 'end' line; no line of thread 0 starts with "1 " or "end 1",
    // so the two never mix.
    const auto ofThread = [](const QStringList &lines, int t) {
        QStringList its;
        for (const QString &line : lines) {
            if (line.startsWith(QString::number(t) + QLatin1Char(' ')) || line.startsWith(QStringLiteral("end %1").arg(t)))
                its << line;
        }
        return its;
    };
    const QStringList echoed = capture.text().split(QLatin1Char('\n'));
    // Two threads of count lines plus an 'end' line each, plus one empty element after the final
    // newline.
    QCOMPARE(echoed.size(), 2 * (count + 1) + 1);
    for (int t = 0; t < 2; ++t)
        QVERIFY(ofThread(echoed, t) == written[t]);

    const QStringList shown = consoleLines();
    const qsizetype leftOut = linesLeftOut(shown);
    // A console must have dropped lines, since it cannot hold 150000 of them.
    QVERIFY(leftOut > 0);
    QVERIFY(shown.size() <= CConsoleText::kMaxLines);
    QVERIFY(console.document()->characterCount() <= CConsoleText::kMaxCharacters);
    // With one console, rest is empty apart from the single empty string split gives, which the
    // sum below counts.
    const QStringList rest = oneConsole ? QStringList() : errors.toPlainText().split(QLatin1Char('\n'));
    const qsizetype restLeftOut = linesLeftOut(rest);
    // Lines left out plus lines shown, over both consoles and minus the count lines, must equal 2
    // * (150000 + 1).
    QCOMPARE(leftOut + shown.size() - 1 + restLeftOut + rest.size() - (restLeftOut > 0), 2 * (count + 1));
    for (int t = 0; t < 2; ++t) {
        // Skips the console's count line, known to exist, and the errors console's when it has
        // one.
        const QStringList its = ofThread(oneConsole || t == 0 ? shown.mid(1) : rest.mid(restLeftOut > 0), t);
        QVERIFY(!its.isEmpty());
        // What a console shows for a thread must be the last lines that thread wrote, in order,
        // with none missing.
        QVERIFY(its == written[t].mid(written[t].size() - its.size()));
    }
}

// A console that runs the event loop as its text changes (the main
// window's does, as it shows itself) gets a thread's lines in the order
// written, on both streams: no delivery starts inside another.
void TestScriptGateway::orderKeptWhenConsoleRunsEvents()
{
    StderrCapture capture; // keeps the lines out of the test's log
    const QMetaObject::Connection shows =
        connect(&console, &QPlainTextEdit::textChanged, this, [] { QCoreApplication::processEvents(); });
    // Even numbers go to sys.stdout and odd ones to sys.stderr, so two streams alternate line by
    // line.
    gateway->run(QStringLiteral("import sys, threading\n"
                                "def work():\n"
                                "    for i in range(50000):\n"
                                "        (sys.stderr if i % 2 else sys.stdout).write('%d\\n' % i)\n"
                                "    sys.stdout.write('end\\n')\n"
                                "threading.Thread(target=work, daemon=True).start()\n"));
    // 50000 numbered lines and the 'end' line make 50001 paragraphs.
    QTRY_COMPARE_WITH_TIMEOUT(console.document()->blockCount(), 50001, 120000);
    disconnect(shows);
    const QStringList lines = consoleLines();
    // Both streams end up in one console, so paragraph i must hold the number i.
    for (int i = 0; i < lines.size() - 1; ++i) {
        if (lines.at(i) != QString::number(i))
            QFAIL(qPrintable(QStringLiteral("line %1: %2").arg(i).arg(lines.at(i))));
    }
    QCOMPARE(lines.last(), QStringLiteral("end"));
}

void TestScriptGateway::standardErrorInTheConsolesOrder_data()
{
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QString>("wait");
    // The first row's echo delay is 10 ms; the second's is 3600000 ms, one hour.
    QTest::addColumn<int>("echoDelay"); // in milliseconds

    // Thread 1 waits for thread 0 and then writes a line without a newline; the run joins both,
    // and its end adds the one extra newline counted below.
    QTest::newRow("the run blocked in the join, a line not ended at its end")
        << "if t:\n        workers[0].join()\n        sys.stdout.write('без конца строки')"
        << "for w in workers:\n    w.join()\n" << 10;
    // Standard error gets nothing but what the console is given.
    QTest::newRow("the run over, as the event loop passes the lines on") << "pass" << "" << 3600000;
}

// Two threads write lines on both streams, in turn: standard error gets
// them in the console's order by the time the console has them, and the
// line not ended once the end of the run ends it.
void TestScriptGateway::standardErrorInTheConsolesOrder()
{
    QFETCH(QString, tail);
    QFETCH(QString, wait);
    QFETCH(int, echoDelay);
    const int count = 5000;
    const CHangWatchdog watchdog("two threads on both streams", std::chrono::seconds(300));
    CScriptInterpreter *python = CScriptInterpreter::instance();
    python->setEchoDelay(std::chrono::milliseconds(echoDelay));
    // Puts the echo delay back to 10 ms whatever the test's outcome, as other tests expect.
    const auto restore = qScopeGuard([python] { python->setEchoDelay(std::chrono::milliseconds(10)); });
    StderrCapture capture;
    gateway->run(QStringLiteral("import sys, threading\n"
                                "def work(t, count):\n"
                                "    for i in range(count):\n"
                                "        (sys.stdout, sys.stderr)[i % 2].write('%d %d\\n' % (t, i))\n"
                                "    sys.stdout.write('end %d\\n' % t)\n"
                                "    %2\n"
                                "workers = [threading.Thread(target=work, args=(t, %1), daemon=True) for t in range(2)]\n"
                                "for w in workers:\n"
                                "    w.start()\n")
                     .arg(count)
                     .arg(tail)
                 + wait);
    // Checked on the whole console text, as each 'end' line shows when its thread is done.
    const auto ended = [this](int t) { return consoleLines().contains(QStringLiteral("end %1").arg(t)); };
    QTRY_VERIFY_WITH_TIMEOUT(ended(0) && ended(1), 120000);
    // The added newline makes the text end as the captured standard error does.
    const QString shown = console.toPlainText() + QLatin1Char('\n');
    // 5000 lines and an 'end' line for each of two threads, plus one when the run's end closed the
    // unended line.
    QCOMPARE(shown.count(QLatin1Char('\n')), 2 * (count + 1) + !wait.isEmpty());
    // Standard error must hold exactly what the console shows, in the same order.
    QCOMPARE(capture.text(), shown);
}

// A thread prints a million lines: the console keeps the last of them
// within its bound, and its first line counts those that went; standard
// error gets them all.
void TestScriptGateway::millionLinesOfAThread()
{
    // A million lines are far beyond the console's bound, so trimming must happen.
    const int count = 1000000;
    const CHangWatchdog watchdog("a thread's million lines", std::chrono::seconds(300));
    StderrCapture capture;
    gateway->run(QStringLiteral("import threading\n"
                                "def work():\n"
                                "    for i in range(%1):\n"
                                "        print(i)\n"
                                "    print('end')\n"
                                "threading.Thread(target=work, daemon=True).start()\n")
                     .arg(count));
    // Polls until 'end' is the last paragraph, which happens only once the thread has printed
    // everything.
    QTRY_COMPARE_WITH_TIMEOUT(console.document()->lastBlock().text(), QStringLiteral("end"), 240000);
    QVERIFY(console.document()->characterCount() <= CConsoleText::kMaxCharacters);
    const QStringList lines = consoleLines();
    QVERIFY(lines.size() <= CConsoleText::kMaxLines);
    const qsizetype leftOut = linesLeftOut(lines);
    QVERIFY(leftOut > 0);
    // Lines left out plus shown lines minus the count line equal the million numbers and the 'end'
    // line.
    QCOMPARE(leftOut + lines.size() - 1, count + 1);
    for (int i = 1; i < lines.size() - 1; ++i) {
        if (lines.at(i) != QString::number(leftOut + i - 1))
            QFAIL(qPrintable(QStringLiteral("line %1: %2").arg(i).arg(lines.at(i))));
    }
    QString written;
    for (int i = 0; i < count; ++i)
        written += QString::number(i) + QLatin1Char('\n');
    QCOMPARE(capture.text(), written + QStringLiteral("end\n"));
}

// A line that does not end (a progress line) shows after the others as it
// grows, cut as every line is; once it ends it is a line like them. The
// thread writes between runs: the end of a run ends a line.
void TestScriptGateway::lineNotEndedShownAsItGrows()
{
    StderrCapture capture;
    QTemporaryDir dir;
    const QString start = dir.filePath(QStringLiteral("start"));
    const QString end = dir.filePath(QStringLiteral("end"));
    // The thread waits for the start file, prints 'до', writes 200000 carriage-return updates of
    // seven characters with no newline, waits for the end file, then ends the line.
    gateway->run(QStringLiteral("import os, sys, threading, time\n"
                                "def wait(flag):\n"
                                "    while not os.path.exists(flag):\n"
                                "        time.sleep(0.01)\n"
                                "def work(start, end):\n"
                                "    wait(start)\n"
                                "    print('до')\n"
                                "    for i in range(200000):\n"
                                "        sys.stdout.write('\\r%06d' % i)\n"
                                "    wait(end)\n"
                                "    print(' готово')\n"
                                "    print('после')\n"
                                "threading.Thread(target=work, args=('%1', '%2'), daemon=True).start()\n")
                     .arg(start, end));
    QVERIFY(QFile(start).open(QIODevice::WriteOnly));
    // The mark a cut line ends with, giving how many characters were left out.
    const auto mark = [](int more) { return QStringLiteral("… (ещё символов: %1)").arg(more); };
    QString line;
    // Builds the same 1400000-character text the thread writes: 200000 times a carriage return and
    // six digits.
    for (int i = 0; i < 200000; ++i)
        line += QStringLiteral("\r%1").arg(i, 6, 10, QLatin1Char('0'));
    // The mark appears once all updates are in: 1400000 - 1390000 = 10000 characters kept, so
    // kMaxLine must be 10000.
    QTRY_VERIFY_WITH_TIMEOUT(console.document()->lastBlock().text().endsWith(mark(1390000)), 120000);
    QStringList lines = consoleLines();
    QCOMPARE(lines.first(), QStringLiteral("до"));
    // A carriage return starts a paragraph, as in every line shown.
    QCOMPARE(lines.mid(1).join(QLatin1Char('\r')), line.left(CConsoleText::kMaxLine) + mark(1390000));

    // The end file lets the thread end the line with ' готово', seven more characters, then print
    // 'после'.
    QVERIFY(QFile(end).open(QIODevice::WriteOnly));
    QTRY_COMPARE_WITH_TIMEOUT(console.document()->lastBlock().text(), QStringLiteral("после"), 120000);
    // The unended line became a normal one: still cut at the same place, with 1390000 + 7 =
    // 1390007 left out.
    lines.last().replace(mark(1390000), mark(1390007));
    QCOMPARE(consoleLines(), lines << QStringLiteral("после"));
    // Standard error gets the whole line, carriage returns included.
    QCOMPARE(capture.text(), QStringLiteral("до\n") + line + QStringLiteral(" готово\nпосле\n"));
}

void TestScriptGateway::cleanupRemovesGate()
{
    // Added before the counter is zeroed; only the destruction below should raise it.
    outList << new CCountedED;
    deletedMessages = 0;
    // Destroying the gateway deletes what is in outList, taking the count to 1.
    gateway.reset();
    QCOMPARE(deletedMessages, 1);
    // A gateway on the stack, cleaned up by hand, shows that a new gateway still gets gate after
    // the old one went.
    CScriptGateway other;
    other.initPython();
    other.setOutput(&console, &console);
    other.run(QStringLiteral("print(gate is not None)"));
    QCOMPARE(consoleLines(), QStringList{"True"});
    other.cleanup();
    console.clear();
    // After cleanup(), a script evaluated straight on the interpreter writes nothing into this
    // console.
    CScriptInterpreter::instance()->evalScript(QStringLiteral("print('gate' in globals())"));
    QCOMPARE(console.toPlainText(), QString());
}

// What a script put in place of "gate" is not dropped when the gateway
// goes: its __del__ would run with no run to stop it.
void TestScriptGateway::cleanupKeepsScriptsGate()
{
    // The script puts its own object in place of gate; its __del__ sets a flag on sys, which
    // outlives the object.
    gateway->run(QStringLiteral("import sys\n"
                                "class Held:\n"
                                "    def __del__(self):\n"
                                "        sys.heldDropped = True\n"
                                "gate = Held()\n"));
    // Destroying the gateway and building a new one must leave the script's object alive, so its
    // __del__ never runs.
    gateway.reset();
    init();
    gateway->run(QStringLiteral("import sys\nprint(getattr(sys, 'heldDropped', False))"));
    // Prints False because the flag was never set.
    QCOMPARE(consoleLines(), QStringList{"False"});
}

// A thread still writes when the test ends: the program ends cleanly.
void TestScriptGateway::threadWritesAsTheProgramEnds()
{
    // A daemon thread writes to both streams every millisecond and never stops.
    gateway->run(QStringLiteral("import sys, threading, time\n"
                                "def chatter():\n"
                                "    while True:\n"
                                "        print('.')\n"
                                "        sys.stderr.write('..\\n')\n"
                                "        time.sleep(0.001)\n"
                                "threading.Thread(target=chatter, daemon=True).start()\n"));
    // Once its lines reach the console the test ends with the thread still writing, so the program
    // must shut down cleanly while output keeps arriving.
    QTRY_VERIFY_WITH_TIMEOUT(console.toPlainText().contains(QStringLiteral("..")), 20000);
}

// Creates the application, runs the slots in order and returns the number of failures.
QTEST_MAIN(TestScriptGateway)
#include "tst_scriptgateway.moc"
