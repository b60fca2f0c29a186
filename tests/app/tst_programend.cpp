#include "app/mainwindow.h"
#include "scripting/scriptinterpreter.h"
#include "tests/support/inifile.h"
#include "tests/support/windowtest.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <iostream>
#include <optional>

// The program ends as main() ends it while a thread of a script still
// runs: the window and its gateway go, and the process ends, whatever the
// thread is doing.

namespace {

const char kEndWithThread[] = "--end-with-thread";
const char kEndAfterOutput[] = "--end-after-output";
const char kWindowGone[] = "window gone";
const char kEndedWithout[] = "the program ends without it";

// Which way the end went.
enum class Path { LockTaken, WithoutThread, Either };

// Runs script in window; its thread waits for the file runOver, made once
// the run is over. Whether the thread then made marker within a minute;
// pending events are processed meanwhile when asked.
bool ranUntilMarked(MainWindow &window, const QString &script, const QString &runOver, const QString &marker,
                    bool events)
{
    auto *editor = window.findChild<QPlainTextEdit *>(QStringLiteral("scriptEditor"));
    editor->setPlainText(script);
    editor->document()->setModified(false);
    window.findChild<QAction *>(QStringLiteral("actionExecScript"))->trigger();
    QFile(runOver).open(QIODevice::WriteOnly);
    const QDeadlineTimer patience(60000);
    while (!QFile::exists(marker)) {
        if (patience.hasExpired())
            return false;
        if (events)
            QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return true;
}

// The child: the main window runs a script whose thread, once the run is
// over, does work, which makes the file marker; once that is there, the
// window closes and the program ends.
int endWithThread(const QString &dir, const QString &work)
{
    Settings::init(dir);
    writeIni({{"ED/EDDate", "2014-05-06"}, {"Mode/execMode", "0"}});
    CScriptedDialogs answers;
    std::optional<MainWindow> window(std::in_place);
    window->show();
    const QString runOver = QDir(dir).filePath(QStringLiteral("run over"));
    const QString marker = QDir(dir).filePath(QStringLiteral("inside"));
    const QString script = QStringLiteral("import ctypes, os, re, threading, time\n"
                                          "marker = '%1'\n"
                                          "def work():\n"
                                          "    while not os.path.exists('%2'):\n"
                                          "        time.sleep(0.01)\n"
                                          "    %3\n"
                                          "threading.Thread(target=work, daemon=True).start()\n")
                               .arg(marker, runOver, work);
    if (!ranUntilMarked(*window, script, runOver, marker, true))
        return 2;
    window->close();
    return endScripting(0, [&window] {
        window.reset();
        std::cout << kWindowGone << std::endl;
    });
}

// The child: once the main window's run is over, a thread of its script
// writes lines on both streams and one line not ended, then makes the file
// marker; the program then ends at once. Its event loop has passed none of
// it on, and the copy on standard error waits an hour for more.
int endAfterOutput(const QString &dir)
{
    Settings::init(dir);
    writeIni({{"ED/EDDate", "2014-05-06"}, {"Mode/execMode", "0"}});
    CScriptedDialogs answers;
    std::optional<MainWindow> window(std::in_place);
    CScriptInterpreter::instance()->setEchoDelay(std::chrono::hours(1));
    const QString runOver = QDir(dir).filePath(QStringLiteral("run over"));
    const QString marker = QDir(dir).filePath(QStringLiteral("written"));
    const QString script = QStringLiteral("import os, sys, threading, time\n"
                                          "def work():\n"
                                          "    while not os.path.exists('%2'):\n"
                                          "        time.sleep(0.01)\n"
                                          "    for i in range(1000):\n"
                                          "        (sys.stdout, sys.stderr)[i % 2].write('строка %d\\n' % i)\n"
                                          "    sys.stdout.write('без конца строки')\n"
                                          "    open('%1', 'w').close()\n"
                                          "    time.sleep(3600)\n"
                                          "threading.Thread(target=work, daemon=True).start()\n")
                               .arg(marker, runOver);
    if (!ranUntilMarked(*window, script, runOver, marker, false))
        return 2;
    return endScripting(0, [&window] { window.reset(); });
}

} // namespace

Q_DECLARE_METATYPE(Path)

class TestProgramEnd : public QObject
{
    Q_OBJECT

private slots:
    void threadNotWaitedFor_data();
    void threadNotWaitedFor();
    void outputOnStandardErrorAtTheEnd();
};

void TestProgramEnd::threadNotWaitedFor_data()
{
    QTest::addColumn<QString>("work");
    QTest::addColumn<Path>("path");

    const QString touch = QStringLiteral("open(marker, 'w').close()\n    ");
    // The shell makes the file from inside the call, which holds the
    // interpreter lock until the test lets it end.
    QTest::newRow("one call of C code")
        << "ctypes.PyDLL(None).system((\"touch '%s'; read line\" % marker).encode())" << Path::WithoutThread;
    QTest::newRow("a regular expression that backtracks")
        << touch + "re.match(r'(a+)+b', 'a' * 64)" << Path::Either;
    QTest::newRow("Python code") << touch + "while True:\n        pass" << Path::LockTaken;
    QTest::newRow("printing") << touch + "while True:\n        print('ещё')" << Path::LockTaken;
}

// Before: the gateway's destruction waited for the call to return, and a
// call that does not end kept the process for good.
void TestProgramEnd::threadNotWaitedFor()
{
    QFETCH(QString, work);
    QFETCH(Path, path);
    QTemporaryDir dir;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kEndWithThread), dir.path(), work});
    const bool finished = child.waitForFinished(60000);
    child.closeWriteChannel(); // ends the shell's read
    QVERIFY(finished);
    const QString errors = QString::fromUtf8(child.readAllStandardError());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, qPrintable(errors));
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), QStringLiteral("%1\n").arg(kWindowGone));
    if (path != Path::Either)
        QVERIFY2(errors.contains(QLatin1String(kEndedWithout)) == (path == Path::WithoutThread), qPrintable(errors));
}

// Before: the line not ended was dropped as the gateway went.
void TestProgramEnd::outputOnStandardErrorAtTheEnd()
{
    QTemporaryDir dir;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kEndAfterOutput), dir.path()});
    QVERIFY(child.waitForFinished(60000));
    const QString errors = QString::fromUtf8(child.readAllStandardError());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, qPrintable(errors));
    QString written;
    for (int i = 0; i < 1000; ++i)
        written += QStringLiteral("строка %1\n").arg(i);
    QVERIFY2(errors.contains(written + QStringLiteral("без конца строки")), qPrintable(errors.right(200)));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], kEndWithThread) == 0)
        return endWithThread(QString::fromLocal8Bit(argv[2]), QString::fromUtf8(argv[3]));
    if (argc == 3 && qstrcmp(argv[1], kEndAfterOutput) == 0)
        return endAfterOutput(QString::fromLocal8Bit(argv[2]));
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestProgramEnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programend.moc"
