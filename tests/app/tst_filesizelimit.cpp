#include "app/mainwindow.h"
#include "app/programstart.h"
#include "model/settings.h"
#include "scripting/outputecho.h"
#include "tests/support/filebytes.h"
#include "tests/support/fixtures.h"
#include "tests/support/inifile.h"
#include "tests/support/windowtest.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <iterator>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

// A write past the limit of a file's size that the administrator sets
// (ulimit -f) is refused as one on a full disk is, naming the file and the
// reason, whatever writes it, and so is one into a pipe no one reads: the
// program started as main starts it raises no signal that ends it. Each
// write runs in a child process that starts so, the signals left as the
// system gives them.

namespace {

const char kWritePastLimit[] = "--write-past-limit";

// The message the window holds, and what the scripts load.
const char kMessage[] = "../messages/payment/ed101.xml";

// Runs a script in the window's script panel, which ends printing "done";
// whether that shows on the console.
bool runScript(MainWindow &window, const QString &script)
{
    window.findChild<QPlainTextEdit *>(QStringLiteral("scriptEditor"))->setPlainText(script);
    window.findChild<QAction *>(QStringLiteral("actionExecScript"))->trigger();
    auto *console = window.findChild<QPlainTextEdit *>(QStringLiteral("messageConsole"));
    return QTest::qWaitFor([console] { return console->toPlainText().endsWith(QLatin1String("done")); }, 60000);
}

void trigger(QWidget *window, const char *action)
{
    window->findChild<QAction *>(QLatin1String(action))->trigger();
}

// The writes, by name, as the user makes them in the window over file; the
// script store is made by the window's start.
struct Write
{
    const char *name;
    void (*make)(MainWindow &window, CScriptedDialogs &answers, const QString &file);
};

const Write kWrites[] = {
    {"print",
     [](MainWindow &window, CScriptedDialogs &answers, const QString &file) {
         answers.pdfPath = file;
         trigger(&window, "actionReport");
         trigger(window.findChild<QMainWindow *>(QStringLiteral("viewForm")), "actionPrint");
     }},
    {"save",
     [](MainWindow &window, CScriptedDialogs &answers, const QString &file) {
         answers.files.enqueue(file);
         answers.filters.enqueue(QStringLiteral("Одиночные ЭС УФЭБС (*.xml)"));
         trigger(&window, "actionSaveEd");
     }},
    {"saveAttachment",
     [](MainWindow &window, CScriptedDialogs &, const QString &file) {
         runScript(window, QStringLiteral("ed = CED501()\ned.ProprietoryAttachment = 'QUJDREVGR0g=' * 100\n"
                                          "print(ed.saveAttachment('%1'))\nprint('done')")
                               .arg(file));
     }},
    {"save(file)",
     [](MainWindow &window, CScriptedDialogs &, const QString &file) {
         runScript(window, QStringLiteral("ed = CED101()\ned.load('%1')\nprint(ed.save('%2'))\nprint('done')")
                               .arg(fixturePath(QLatin1String(kMessage)), file));
     }},
    {"settings", [](MainWindow &window, CScriptedDialogs &, const QString &) { trigger(&window, "actionNewEd"); }},
    {"script store", nullptr},
    {"standard error",
     [](MainWindow &window, CScriptedDialogs &, const QString &) {
         // A pipe whose reader has gone.
         int ends[2];
         if (::pipe(ends) != 0 || ::close(ends[0]) != 0 || ::dup2(ends[1], STDERR_FILENO) < 0)
             return;
         runScript(window, QStringLiteral("import sys\nsys.stderr.write('на стандартный поток ошибок\\n')\n"
                                          "print('done')"));
         COutputEcho::instance().write();
     }},
};

void setFileSizeLimit(rlim_t bytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Child process: starts as the program does in the program folder dir,
// with the message of the fixture open and chosen; then, with no file
// allowed to grow past limit bytes (0: no limit), makes the write over file
// and prints what the program said: its boxes, then its console. The
// script store is made at the window's start, so its limit comes first;
// the window that runs on without it is shown in a screenshot.
int writePastLimit(QApplication *app, const QString &name, const QString &dir, const QString &file, rlim_t limit)
{
    for (const int raisedByWrite : {SIGXFSZ, SIGPIPE})
        std::signal(raisedByWrite, SIG_DFL);
    startProgram(app);
    Settings::init(dir);
    const Write &write = *std::find_if(std::begin(kWrites), std::end(kWrites),
                                       [&name](const Write &each) { return name == QLatin1String(each.name); });
    CScriptedDialogs answers;
    if (!write.make && limit)
        setFileSizeLimit(limit);
    MainWindow window;
    window.resize(1100, 640);
    window.show();
    auto *payments = window.findChild<QTableView *>(QStringLiteral("tableViewEpd"));
    answers.files.enqueue(fixturePath(QLatin1String(kMessage)));
    trigger(&window, "actionOpenEd");
    payments->setFocus();
    payments->selectRow(0);
    if (write.make && limit)
        setFileSizeLimit(limit);
    if (write.make) {
        write.make(window, answers, file);
    } else if (limit) {
        setFileSizeLimit(RLIM_INFINITY);
        QCoreApplication::processEvents();
        saveScreenshot(&window, QStringLiteral("filesizelimit_no_script_store"));
    }
    QTextStream out(stdout);
    for (const CMessage &box : answers.messages)
        out << box.text << '\n';
    out << window.findChild<QPlainTextEdit *>(QStringLiteral("messageConsole"))->toPlainText();
    return 0;
}

// The program itself, copied into a folder of its own, which it takes for
// its program folder; started as from a shell where XDG_RUNTIME_DIR is not
// set (su, cron), so that Qt warns while the application is made. Its
// standard error is a pipe no one reads ("pipe"), or the file errors,
// already past the limit of a file's size set for it ("file").
class CProgramCopy : public QProcess
{
public:
    CProgramCopy(const QString &error, const QString &errors) : error(error), errors(QFile::encodeName(errors)) {}

    static const rlim_t kLimit = 1 << 20;

protected:
    void setupChildProcess() override
    {
        int ends[2] = {-1, -1};
        if (error == QLatin1String("pipe") && ::pipe(ends) == 0 && ::close(ends[0]) == 0)
            ::dup2(ends[1], STDERR_FILENO);
        const int file = error == QLatin1String("file") ? ::open(errors.constData(), O_WRONLY | O_APPEND) : -1;
        if (file >= 0 && ::dup2(file, STDERR_FILENO) >= 0)
            setFileSizeLimit(kLimit);
    }

private:
    QString error;
    QByteArray errors;
};

} // namespace

class TestFileSizeLimit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusedWriteLeavesProgramRunning_data();
    void refusedWriteLeavesProgramRunning();
    void startLivesPastQtWarning_data();
    void startLivesPastQtWarning();

private:
    QTemporaryDir dir;
};

void TestFileSizeLimit::initTestCase()
{
    Settings::init(dir.path());
}

void TestFileSizeLimit::refusedWriteLeavesProgramRunning_data()
{
    QTest::addColumn<QString>("file");    // in the program's folder
    QTest::addColumn<QByteArray>("old");  // put there first
    QTest::addColumn<qulonglong>("limit"); // 0: the file's own size
    // %1: the file, %2: the settings file, %3: the reason; "…": the
    // driver's own words.
    QTest::addColumn<QString>("said");
    const QByteArray message("<?xml version=\"1.0\"?>\n<ed:ED101 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"5\"/>\n");
    const qulonglong room = 512;
    QTest::newRow("print") << "old.pdf" << QByteArray("%PDF-1.4 the print of yesterday") << room
                           << "Печать не завершена: «%1» не записан: %3.\n";
    QTest::newRow("save") << "old.xml" << message << room
                          << "Не удалось записать файлы:\n%1: %3\nНи один файл не записан.\n";
    QTest::newRow("saveAttachment") << "old.xml" << message << room << "Файл \"%1\" не записан. %3\nFalse\ndone";
    QTest::newRow("save(file)") << "old.xml" << message << room << "Файл \"%1\" не записан. %3\n-1\ndone";
    // A number drawn makes it longer: 99 becomes 100.
    QTest::newRow("settings") << "Tavrik.ini" << QByteArray() << 0ull << "Не удалось записать файл настроек %2: %3\n";
    QTest::newRow("script store") << "Data/scripts.db3" << QByteArray() << room
                                  << "В БД \"%1\" нет таблиц сценариев, и создать их не удалось:\n%3 (…)\n";
    // What scripts write is copied there; the one who read it has gone.
    QTest::newRow("standard error") << "" << QByteArray() << room << "на стандартный поток ошибок\ndone";
}

// The write is refused with the reason, the program lives on, and the
// file it would replace stays whole. A store the program could not make
// leaves nothing that the next start takes for a damaged one.
void TestFileSizeLimit::refusedWriteLeavesProgramRunning()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, old);
    QFETCH(qulonglong, limit);
    QFETCH(QString, said);
    const QString write = QString::fromLatin1(QTest::currentDataTag());
    writeIni({{"ED/EDNo", "99"},
              {"ED/EDDate", "2014-05-06"},
              {"ED/EDAuthor", "4525225000"},
              {"File/fileNum", "40"},
              {"Mode/execMode", "0"}});
    QFile::remove(dir.filePath(QStringLiteral("Data/scripts.db3")));
    if (!file.isEmpty())
        file = dir.filePath(file);
    if (!old.isEmpty()) {
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write(old) == old.size());
    }
    const QByteArray before = fileBytes(file);
    const auto run = [&](qulonglong bytes) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QLatin1String(kWritePastLimit), write, dir.path(), file, QString::number(bytes)});
        return child.waitForFinished(120000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                   ? QString::fromUtf8(child.readAllStandardOutput())
                   : QStringLiteral("ended: status %1, code %2").arg(child.exitStatus()).arg(child.exitCode());
    };
    const QString output = run(limit ? limit : qulonglong(before.size()));
    said.replace(QStringLiteral("%1"), file).replace(QStringLiteral("%2"), Settings::iniPath);
    said.replace(QStringLiteral("%3"), QStringLiteral("файл слишком велик"));
    const int driver = said.indexOf(QStringLiteral("…"));
    QCOMPARE(driver < 0 ? output : output.left(driver) + output.mid(output.lastIndexOf(QLatin1Char(')'))),
             said.remove(QStringLiteral("…")));
    if (write == QLatin1String("script store"))
        QCOMPARE(run(0), QString());
    else if (!file.isEmpty())
        QCOMPARE(fileBytes(file), before);
}

void TestFileSizeLimit::startLivesPastQtWarning_data()
{
    QTest::addColumn<QString>("error"); // what standard error is: CProgramCopy's
    QTest::newRow("standard error a pipe no one reads") << "pipe";
    QTest::newRow("standard error a file past the size limit") << "file";
}

// A warning Qt writes while the program makes its application, into a
// standard error that takes no more, ends no start: the program goes on
// to its window, which makes the settings file.
void TestFileSizeLimit::startLivesPastQtWarning()
{
    QFETCH(QString, error);
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("pelmora"));
    QVERIFY(QFile::copy(QStringLiteral(PELMORA_PROGRAM), program));
    const QString errors = folder.filePath(QStringLiteral("errors.log"));
    QFile past(errors);
    QVERIFY(past.open(QIODevice::WriteOnly) && past.resize(qint64(CProgramCopy::kLimit) + 1));
    past.close();
    CProgramCopy copy(error, errors);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    copy.setProcessEnvironment(environment);
    copy.start(program, QStringList());
    const auto end = qScopeGuard([&copy] {
        copy.kill();
        copy.waitForFinished(30000);
    });
    const QString settings = folder.filePath(Settings::kIniFileName);
    QVERIFY(QTest::qWaitFor(
        [&] { return QFileInfo::exists(settings) || copy.state() == QProcess::NotRunning; }, 60000));
    QVERIFY2(copy.state() == QProcess::Running,
             qPrintable(QStringLiteral("ended: status %1, code %2").arg(copy.exitStatus()).arg(copy.exitCode())));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 6 && qstrcmp(argv[1], kWritePastLimit) == 0)
        return writePastLimit(&app, QString::fromLatin1(argv[2]), QString::fromLocal8Bit(argv[3]),
                              QString::fromLocal8Bit(argv[4]), rlim_t(QByteArray(argv[5]).toULongLong()));
    TestFileSizeLimit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filesizelimit.moc"
