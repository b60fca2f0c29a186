#include "model/ced.h"
#include "model/fields.h"
#include "model/formatting.h"
#include "model/savefile.h"
#include "model/settings.h"
#include "tests/support/children.h"
#include "tests/support/clockahead.h"
#include "tests/support/filebytes.h"
#include "tests/support/fullfilesystem.h"
#include "tests/support/inifile.h"
#include "tests/support/nonregularnode.h"
#include "tests/support/readonlyfile.h"
#include "tests/support/unwritablefiles.h"
#include "transport/factory.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(CNewFile::Naming)

namespace {

const char kSaveMessages[] = "--save-messages";
const char kKilledInSeam[] = "--killed-in-seam";
const char kAtOpen[] = "open";

const QString kDayFile = QStringLiteral("ED_20261215_000071.xml");

// Sets how files take their names, and puts the seams back at the end.
class CNaming
{
public:
    explicit CNaming(CNewFile::Naming naming) { CNewFile::bestNaming = naming; }
    ~CNaming()
    {
        CNewFile::bestNaming = CNewFile::LinkUnnamed;
        CNewFile::afterOpen = nullptr;
        CNewFile::beforeNaming = nullptr;
        CNewFile::descriptorFolder = QByteArrayLiteral("/proc/self/fd");
    }
    CNaming(const CNaming &) = delete;
    CNaming &operator=(const CNaming &) = delete;
};

void addNamingRows(const std::function<void(const char *, CNewFile::Naming)> &add)
{
    add("unnamed, linked", CNewFile::LinkUnnamed);
    add("hidden, renamed unless taken", CNewFile::RenameNoReplace);
    add("hidden, linked", CNewFile::LinkHidden);
    add("hidden, renamed after a look", CNewFile::CheckedRename);
}

std::unique_ptr<CED> payment()
{
    std::unique_ptr<CED> ed(static_cast<CED *>(createED(QStringLiteral("ED101"))));
    ed->field(Field::Sum) = QStringLiteral("100");
    return ed;
}

// Every name in the folder, hidden ones too.
QStringList allNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Every name in the folder with what it names, when it is a link.
QStringList namesAndLinks(const QString &folder)
{
    QStringList names = allNames(folder);
    for (QString &name : names)
        name += QStringLiteral(" -> ") + QFileInfo(QDir(folder).filePath(name)).symLinkTarget();
    return names;
}

// The names a program picking files up would see: not hidden.
QStringList shownNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
}

// A saved payment, whole: its root element closed at the end.
bool wholePayment(const QByteArray &bytes)
{
    return bytes.startsWith("<?xml") && bytes.trimmed().endsWith("ED101>");
}

// Child process: with the settings file in appDir, says it is ready, waits
// for a line on its input, then saves count payments into outDir as the
// main window saves every file after the first, its numbers drawn in
// blocks, and prints one line per failure.
int saveMessages(const QString &appDir, const QString &outDir, int count)
{
    Settings::init(appDir);
    Settings::load();
    waitForGo();
    QTextStream out(stdout);
    const std::unique_ptr<CED> ed = payment();
    const Settings::CCounterBlocks blocks(count, count);
    for (int i = 0; i < count; ++i) {
        QString error;
        QString path = nextEdFilePath(outDir, QStringLiteral("xml"), &error);
        if (path.isEmpty() || !assignEdIdentity(ed.get(), &error) || !saveToFreeEdFile(ed.get(), &path, &error))
            out << '!' << error << Qt::endl;
    }
    return 0;
}

// Child process: saves a payment to a file of the day in outDir and is
// killed at the seam named, once the file is open or just before it takes
// its name.
int killedInSeam(const QString &outDir, const QByteArray &moment)
{
    const auto kill = [](const QString &) { ::raise(SIGKILL); };
    (moment == kAtOpen ? CNewFile::afterOpen : CNewFile::beforeNaming) = kill;
    bool taken = false;
    payment()->saveToNewFile(QDir(outDir).filePath(kDayFile), &taken);
    return 1;
}

const char kSaveAsClerk[] = "--save-as-clerk";
const uid_t kNobody = 65534;

// Child process, run by root: becomes the user nobody, a member of the
// group 4242, writes bytes at path and prints the reason it was refused,
// or nothing.
int saveAsClerk(const QString &path)
{
    const gid_t groups[] = {4242};
    if (::setgroups(1, groups) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        return 2;
    QString error;
    saveBytes(path, "bytes", &error);
    QTextStream(stdout) << error;
    return 0;
}

// A clerk's folder, the user nobody's at 0755 unless given otherwise, in a
// folder of root's, holding kept.xml with "kept", which the clerk owns with
// the group and permissions given; made only when root runs the test.
struct CClerksFile
{
    CClerksFile(gid_t fileGroup, mode_t fileMode, gid_t folderGroup = kNobody, mode_t folderMode = 0755)
    {
        const auto own = [](const QString &path, gid_t group, mode_t mode) {
            const QByteArray name = QFile::encodeName(path);
            return ::chown(name.constData(), kNobody, group) == 0 && ::chmod(name.constData(), mode) == 0;
        };
        QFile kept(file);
        made = ::chmod(QFile::encodeName(root.path()).constData(), 0755) == 0 && QDir().mkdir(folder)
               && kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4 && own(folder, folderGroup, folderMode)
               && own(file, fileGroup, fileMode);
    }

    // The clerk's copy writes "bytes" over the file: the reason it was
    // refused, or nothing; "ended" when the copy failed.
    QString savedByClerk() const
    {
        QProcess clerk;
        clerk.start(QCoreApplication::applicationFilePath(), {QLatin1String(kSaveAsClerk), file});
        return clerk.waitForFinished(30000) && clerk.exitCode() == 0 ? QString::fromUtf8(clerk.readAllStandardOutput())
                                                                     : QStringLiteral("ended");
    }

    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("clerk"));
    const QString file = folder + QStringLiteral("/kept.xml");
    bool made = false;
};

// Reads every *.xml file of a folder as soon as it is made, closed after
// a write, or moved in, as a program picking files up does, and counts
// those it finds not whole.
class CWatcher
{
public:
    explicit CWatcher(const QString &folder) : folder(QFile::encodeName(folder)), fd(inotify_init1(IN_CLOEXEC))
    {
        inotify_add_watch(fd, this->folder.constData(), IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO);
        thread = std::thread([this] { watch(); });
    }
    ~CWatcher()
    {
        stop();
        ::close(fd);
    }
    CWatcher(const CWatcher &) = delete;
    CWatcher &operator=(const CWatcher &) = delete;

    // The counts once the watch has ended.
    int readCount()
    {
        stop();
        return reads;
    }
    QStringList notWhole()
    {
        stop();
        return broken;
    }

private:
    void stop()
    {
        if (!thread.joinable())
            return;
        stopping = true;
        thread.join();
    }
    void watch()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        pollfd wanted{fd, POLLIN, 0};
        // After the stop, what is queued still is read.
        for (bool last = false; !last;) {
            last = stopping;
            if (::poll(&wanted, 1, last ? 0 : 100) <= 0)
                continue;
            const ssize_t size = ::read(fd, buffer, sizeof buffer);
            for (const char *at = buffer; size > 0 && at < buffer + size;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                if (event->len && QByteArray(event->name).endsWith(".xml"))
                    look(event->name);
                at += sizeof(inotify_event) + event->len;
            }
            last = last && size <= 0;
        }
    }
    void look(const char *name)
    {
        const QString path = QFile::decodeName(folder + '/' + name);
        const QByteArray bytes = fileBytes(path);
        if (bytes == "no file")
            return;
        ++reads;
        if (!wholePayment(bytes))
            broken << QFileInfo(path).fileName() + QStringLiteral(": ") + QString::number(bytes.size());
    }

    QByteArray folder;
    int fd;
    std::thread thread;
    std::atomic<bool> stopping{false};
    int reads = 0;
    QStringList broken;
};

} // namespace

class TestSaveFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void takenNamesKeptAsTheyAre_data();
    void takenNamesKeptAsTheyAre();
    void nameFreeUntilWritten_data();
    void nameFreeUntilWritten();
    void killedSaveLeavesNoFile_data();
    void killedSaveLeavesNoFile();
    void leftOversRemovedWhenOld_data();
    void leftOversRemovedWhenOld();
    void withoutDescriptorFolder();
    void nodesThatAreNoFilesKept_data();
    void nodesThatAreNoFilesKept();
    void filesUserMayNotWriteKept_data();
    void filesUserMayNotWriteKept();
    void linksFollowed_data();
    void linksFollowed();
    void linksInLoopRefused();
    void replacedFileKeepsGroup();
    void writeTakenInPartRefused_data();
    void writeTakenInPartRefused();
    void linkInLinkedFolderWritesFileReached_data();
    void linkInLinkedFolderWritesFileReached();
    void plantedLinksNotFollowed_data();
    void plantedLinksNotFollowed();
    void clerksFileOfAnotherGroup_data();
    void clerksFileOfAnotherGroup();
    void rootKeepsClerksFile_data();
    void rootKeepsClerksFile();
    void processesNeverReplaceEachOthersFiles_data();
    void processesNeverReplaceEachOthersFiles();

private:
    QTemporaryDir m_dir;
};

void TestSaveFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    Settings::init(m_dir.path());
}

void TestSaveFile::takenNamesKeptAsTheyAre_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<CNewFile::Naming>("naming");
    addNamingRows([](const char *how, CNewFile::Naming naming) {
        QTest::addRow("file, %s", how) << "file" << naming;
        QTest::addRow("link to nowhere, %s", how) << "dangling" << naming;
        QTest::addRow("link to a file, %s", how) << "link" << naming;
        QTest::addRow("folder, %s", how) << "folder" << naming;
    });
}

// Whatever has the name, a file, a link (to nowhere too) or a folder, the
// name is taken: it stays as it was, nothing is made through it, and
// nothing of the write is left.
void TestSaveFile::takenNamesKeptAsTheyAre()
{
    QFETCH(QString, kind);
    QFETCH(CNewFile::Naming, naming);
    const CNaming set(naming);
    QTemporaryDir dir;
    const QString path = dir.filePath(kDayFile);
    const QString target = dir.filePath(QStringLiteral("target"));
    if (kind == QLatin1String("file") || kind == QLatin1String("link")) {
        QFile file(kind == QLatin1String("file") ? path : target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept") == 4);
    }
    if (kind == QLatin1String("dangling") || kind == QLatin1String("link"))
        QVERIFY(QFile::link(target, path));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    const QStringList before = allNames(dir.path());
    QVERIFY(fileNameTaken(path));
    bool taken = false;
    QString error;
    QVERIFY(!payment()->saveToNewFile(path, &taken, &error));
    QVERIFY(taken);
    QCOMPARE(error, QStringLiteral("файл уже существует"));
    QCOMPARE(allNames(dir.path()), before);
    QCOMPARE(fileBytes(kind == QLatin1String("link") ? target : path),
             kind == QLatin1String("folder") || kind == QLatin1String("dangling") ? QByteArray("no file")
                                                                                  : QByteArray("kept"));
}

void TestSaveFile::nameFreeUntilWritten_data()
{
    QTest::addColumn<CNewFile::Naming>("naming");
    QTest::addColumn<bool>("replace");
    addNamingRows([](const char *how, CNewFile::Naming naming) {
        QTest::addRow("new file, %s", how) << naming << false;
    });
    QTest::addRow("file replaced") << CNewFile::LinkUnnamed << true;
}

// From the moment the file is open until it takes its name, no name that
// a program picks files up by shows it: the name is free (or keeps the
// file replaced), and the file shows there whole, with nothing left
// beside it.
void TestSaveFile::nameFreeUntilWritten()
{
    QFETCH(CNewFile::Naming, naming);
    QFETCH(bool, replace);
    const CNaming set(naming);
    QTemporaryDir dir;
    const QString path = dir.filePath(kDayFile);
    const QByteArray old("old");
    if (replace) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }
    const QStringList shown = shownNames(dir.path());
    int seams = 0;
    const auto look = [&](const QString &seamPath) {
        ++seams;
        QCOMPARE(seamPath, path);
        QCOMPARE(shownNames(dir.path()), shown);
        QCOMPARE(fileBytes(path), replace ? old : QByteArray("no file"));
    };
    CNewFile::afterOpen = look;
    CNewFile::beforeNaming = look;
    const std::unique_ptr<CED> ed = payment();
    bool taken = false;
    QString error;
    QVERIFY2(replace ? ed->saveToFile(path, &error) : ed->saveToNewFile(path, &taken, &error), qPrintable(error));
    QCOMPARE(seams, 2);
    QCOMPARE(allNames(dir.path()), QStringList{kDayFile});
    QVERIFY(wholePayment(fileBytes(path)));
}

void TestSaveFile::killedSaveLeavesNoFile_data()
{
    QTest::addColumn<CNewFile::Naming>("naming");
    QTest::addColumn<QByteArray>("moment");
    addNamingRows([](const char *how, CNewFile::Naming naming) {
        QTest::addRow("once open, %s", how) << naming << QByteArray(kAtOpen);
        QTest::addRow("before naming, %s", how) << naming << QByteArray("naming");
    });
}

// A save killed between taking a number and giving the file its name
// leaves no file at any name the program gives or a program picks up:
// at most a hidden one.
void TestSaveFile::killedSaveLeavesNoFile()
{
    QFETCH(CNewFile::Naming, naming);
    QFETCH(QByteArray, moment);
    QTemporaryDir dir;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(kKilledInSeam), dir.path(), QString::number(naming), QString::fromLatin1(moment)});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(shownNames(dir.path()), QStringList());
    const QStringList left = allNames(dir.path());
    QVERIFY(left.size() <= 1);
    for (const QString &name : left)
        QVERIFY2(QRegularExpression(QStringLiteral("^\\.pelmora-[a-z0-9]{10}\\.tmp$")).match(name).hasMatch(),
                 qPrintable(name));
}

void TestSaveFile::leftOversRemovedWhenOld_data()
{
    QTest::addColumn<int>("ahead"); // seconds this computer's clock runs ahead of the file system's
    QTest::newRow("clocks alike") << 0;
    QTest::newRow("this computer's clock eleven minutes ahead") << 11 * 60;
}

// Hidden files that killed writes left go with the next write into the
// folder once they are ten minutes old by the file system's clock;
// younger ones, and other names, stay: another writer, maybe on another
// computer whose clock runs behind this one's, may still be at work.
void TestSaveFile::leftOversRemovedWhenOld()
{
    QFETCH(int, ahead);
    const CNaming set(CNewFile::RenameNoReplace);
    QTemporaryDir dir;
    const QStringList names = {".pelmora-0123456789.tmp", ".pelmora-abcdefghij.tmp", ".pelmora-abc.tmp",
                               "pelmora-0123456789.tmp", ".pelmora-klmnopqrst.xml"};
    const time_t now = QFileInfo(dir.path()).lastModified().toSecsSinceEpoch();
    const timespec old[2] = {{now - 11 * 60, 0}, {now - 11 * 60, 0}};
    const CClockAhead clock(ahead);
    for (const QString &name : names) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("left") == 4);
        file.close();
        // Set once the write is done, which on some file systems is at the close.
        if (name != QLatin1String(".pelmora-abcdefghij.tmp"))
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(file.fileName()).constData(), old, 0), 0);
    }
    bool taken = false;
    QVERIFY(payment()->saveToNewFile(dir.filePath(kDayFile), &taken));
    QStringList expected = names.mid(1) << kDayFile;
    expected.sort();
    QCOMPARE(allNames(dir.path()), expected);
}

// Where the process cannot name its open files (no /proc), files are
// written all the same, by a hidden name.
void TestSaveFile::withoutDescriptorFolder()
{
    const CNaming set(CNewFile::LinkUnnamed);
    CNewFile::descriptorFolder = QByteArrayLiteral("/nonexistent/fd");
    QTemporaryDir dir;
    for (int number = 1; number <= 3; ++number) {
        const QString path = dir.filePath(QStringLiteral("ED_20261215_%1.xml").arg(number, 6, 10, QLatin1Char('0')));
        bool taken = false;
        QString error;
        QVERIFY2(payment()->saveToNewFile(path, &taken, &error), qPrintable(error));
        QVERIFY(wholePayment(fileBytes(path)));
    }
    QCOMPARE(allNames(dir.path()).size(), 3);
}

void TestSaveFile::nodesThatAreNoFilesKept_data()
{
    addNonRegularNodeRows();
}

// Nothing that is no regular file is replaced or written into, by a
// document or by bytes: the save says why, and the node stays what it was.
void TestSaveFile::nodesThatAreNoFilesKept()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("node.xml"));
    MAKE_NON_REGULAR_NODE(node, path, kind);
    QString error;
    QVERIFY(!payment()->saveToFile(path, &error));
    QCOMPARE(error, reason);
    QString bytesError;
    QVERIFY(!saveBytes(path, "bytes", &bytesError));
    QCOMPARE(bytesError, reason);
    QVERIFY(node.unchanged());
    QCOMPARE(allNames(dir.path()), QStringList{"node.xml"});
}

void TestSaveFile::filesUserMayNotWriteKept_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // %1: the file kept, %2: its folder
    addRefusedNameRows();
    QTest::newRow("a read-only file, as access(2) says") << "read-only" << "нет прав на запись в файл";
    QTest::newRow("a file on a read-only file system")
        << "read-only file system" << "запись в файл невозможна: файловая система доступна только для чтения";
}

// A name the user may not write is neither replaced nor written into, by
// a document or by bytes, nor is a link there: the save says why, naming
// the file a link names or the folder, and everything stays.
void TestSaveFile::filesUserMayNotWriteKept()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kept.xml"));
    {
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4);
    }
    const bool link = kind == QLatin1String("link");
    const QString path = link || kind == QLatin1String("new in folder") ? dir.filePath(QStringLiteral("link.xml")) : file;
    if (link)
        QVERIFY(QFile::link(file, path));
    const QStringList before = namesAndLinks(dir.path());
    std::unique_ptr<CReadOnlyFile> readOnly;
    std::unique_ptr<CUnwritableFiles> unwritable;
    if (kind == QLatin1String("read-only")) {
        readOnly = std::make_unique<CReadOnlyFile>(file);
        if (!readOnly->isReadOnly())
            QSKIP("files here cannot be made read-only for root");
    } else {
        const bool folder = kind.contains(QLatin1String("folder"));
        unwritable = std::make_unique<CUnwritableFiles>(QStringList{folder ? dir.path() : file},
                                                        kind == QLatin1String("read-only file system") ? EROFS : EACCES);
    }
    QString error;
    QVERIFY(!payment()->saveToFile(path, &error));
    QString bytesError;
    QVERIFY(!saveBytes(path, "bytes", &bytesError));
    QCOMPARE(error, QString(reason).replace(QStringLiteral("%1"), file).replace(QStringLiteral("%2"), dir.path()));
    QCOMPARE(bytesError, error);
    QCOMPARE(fileBytes(file), QByteArray("kept"));
    QCOMPARE(namesAndLinks(dir.path()), before);
}

void TestSaveFile::linksFollowed_data()
{
    QTest::addColumn<QString>("named"); // what each link names, the last one the file
    QTest::addColumn<bool>("there");    // the file is there before the save
    QTest::newRow("a link to a file") << "ABSOLUTE" << true;
    QTest::newRow("a link to nowhere") << "ABSOLUTE" << false;
    QTest::newRow("a relative link") << "../elsewhere/target.xml" << true;
    QTest::newRow("a link to a link to a file") << "second.xml ABSOLUTE" << true;
}

// A save to a link writes the file it names, followed through every
// further link, and keeps its permissions; each link stays as it was, and
// nothing else is made or left in either folder. A file to be is made.
void TestSaveFile::linksFollowed()
{
    QFETCH(QString, named);
    QFETCH(bool, there);
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("links")) && QDir(root.path()).mkpath(QStringLiteral("elsewhere")));
    const QString links = root.filePath(QStringLiteral("links"));
    const QString target = root.filePath(QStringLiteral("elsewhere/target.xml"));
    if (there) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("old") == 3);
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0640) == 0);
    }
    QStringList chain = named.split(QLatin1Char(' '));
    chain.replaceInStrings(QStringLiteral("ABSOLUTE"), target);
    QString path = links + QStringLiteral("/link.xml");
    for (const QString &next : qAsConst(chain)) {
        QVERIFY(::symlink(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()) == 0);
        path = QDir(links).absoluteFilePath(next);
    }
    const QStringList before = namesAndLinks(links);
    QString error;
    QVERIFY2(payment()->saveToFile(links + QStringLiteral("/link.xml"), &error), qPrintable(error));
    QVERIFY(wholePayment(fileBytes(target)));
    QCOMPARE(namesAndLinks(links), before);
    QCOMPARE(allNames(root.filePath(QStringLiteral("elsewhere"))), QStringList{"target.xml"});
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &status), 0);
    if (there)
        QCOMPARE(status.st_mode & 0777, mode_t(0640));
    QVERIFY2(saveBytes(links + QStringLiteral("/link.xml"), "bytes", &error), qPrintable(error));
    QCOMPARE(fileBytes(target), QByteArray("bytes"));
}

// Links that lead in a loop name no file to write: the save says so, and
// they stay.
void TestSaveFile::linksInLoopRefused()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.xml"));
    const QString second = dir.filePath(QStringLiteral("second.xml"));
    QVERIFY(QFile::link(second, first) && QFile::link(first, second));
    QString error;
    QVERIFY(!payment()->saveToFile(first, &error));
    QCOMPARE(error, QStringLiteral("слишком много символических ссылок подряд"));
    QCOMPARE(allNames(dir.path()), (QStringList{"first.xml", "second.xml"}));
    QCOMPARE(QFileInfo(first).symLinkTarget(), second);
}

// A file replaced keeps its group and its permissions, reached by its name
// or through a link; only root may give a file any group.
void TestSaveFile::replacedFileKeepsGroup()
{
    if (::geteuid() != 0)
        QSKIP("only root may give a file a group it is not in");
    const gid_t group = 65534;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.xml"));
    const QString link = dir.filePath(QStringLiteral("link.xml"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept") == 4);
    }
    QVERIFY(::chown(QFile::encodeName(path).constData(), uid_t(-1), group) == 0);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0664) == 0);
    QVERIFY(QFile::link(path, link));
    QString error;
    for (const QString &name : {path, link}) {
        QVERIFY2(payment()->saveToFile(name, &error), qPrintable(error));
        QVERIFY2(saveBytes(name, "bytes", &error), qPrintable(error));
        struct stat status;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QCOMPARE(status.st_gid, group);
        QCOMPARE(status.st_mode & 07777, mode_t(0664));
    }
}

void TestSaveFile::writeTakenInPartRefused_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("document"); // a message saved, else bytes (a script's saveAttachment)
    QTest::addColumn<bool>("sizeLimit"); // else a full disk
    for (const bool document : {false, true}) {
        const char *what = document ? "a message" : "bytes";
        QTest::addRow("%s written at once", what) << 64 * 1024 << document << true;
        QTest::addRow("%s written through the buffer", what) << 8 * 1024 << document << true;
        QTest::addRow("%s on a full disk", what) << 64 * 1024 << document << false;
    }
}

// Bytes or a message that the disk takes only in part, written at once or
// at the end, are refused for the disk's reason, and the file stays as it
// was.
void TestSaveFile::writeTakenInPartRefused()
{
    QFETCH(int, size);
    QFETCH(bool, document);
    QFETCH(bool, sizeLimit);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("attachment.bin"));
    {
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4);
    }
    const std::unique_ptr<CED> ed = payment();
    ed->field(Field::Purpose) = QString(size, QLatin1Char('x'));
    QString error;
    {
        const CNoRoom noRoom(sizeLimit);
        QVERIFY(noRoom.isSet());
        QVERIFY(document ? !ed->saveToFile(path, &error) : !saveBytes(path, QByteArray(size, 'x'), &error));
    }
    QCOMPARE(error, sizeLimit ? QStringLiteral("файл слишком велик") : QStringLiteral("на диске нет места"));
    QCOMPARE(fileBytes(path), QByteArray("kept"));
    QCOMPARE(allNames(dir.path()), QStringList{"attachment.bin"});
}

void TestSaveFile::linkInLinkedFolderWritesFileReached_data()
{
    QTest::addColumn<bool>("beside"); // a file where ".." taken as text leads
    QTest::newRow("a file beside the name") << true;
    QTest::newRow("no folder beside the name") << false;
}

// home/out is a link to ../share/out, and link.xml in it a link to
// ../archive/x.xml: the system goes up from share/out, where the link
// really stands, and that file is checked and written, never the one that
// ".." cleaned away as text names.
void TestSaveFile::linkInLinkedFolderWritesFileReached()
{
    QFETCH(bool, beside);
    QTemporaryDir root;
    const QDir dir(root.path());
    QVERIFY(dir.mkpath(QStringLiteral("share/out")) && dir.mkpath(QStringLiteral("share/archive")));
    QVERIFY(!beside || dir.mkpath(QStringLiteral("home/archive")));
    QVERIFY(dir.mkpath(QStringLiteral("home")));
    const QString reached = root.filePath(QStringLiteral("share/archive/x.xml"));
    const QString besideFile = root.filePath(QStringLiteral("home/archive/x.xml"));
    QVERIFY(QFile::link(QStringLiteral("../share/out"), root.filePath(QStringLiteral("home/out"))));
    QVERIFY(QFile::link(QStringLiteral("../archive/x.xml"), root.filePath(QStringLiteral("share/out/link.xml"))));
    if (beside) {
        QFile file(besideFile);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("beside") == 6);
    }
    const QString path = root.filePath(QStringLiteral("home/out/link.xml"));
    QCOMPARE(writtenFile(path), reached);
    QCOMPARE(fileWriteRefusal(path), QString());
    QString error;
    QVERIFY2(payment()->saveToFile(path, &error), qPrintable(error));
    QVERIFY(wholePayment(fileBytes(reached)));
    QVERIFY2(saveBytes(path, "bytes", &error), qPrintable(error));
    QCOMPARE(fileBytes(reached), QByteArray("bytes"));
    QCOMPARE(allNames(root.filePath(QStringLiteral("share/archive"))), QStringList{"x.xml"});
    QCOMPARE(allNames(root.filePath(QStringLiteral("home"))),
             beside ? (QStringList{"archive", "out"}) : QStringList{"out"});
    if (beside)
        QCOMPARE(fileBytes(besideFile), QByteArray("beside"));
}

void TestSaveFile::plantedLinksNotFollowed_data()
{
    QTest::addColumn<QString>("chain"); // the links from the name, "~" another user's
    QTest::addColumn<uint>("folderOwner");
    QTest::addColumn<uint>("folderMode");
    QTest::addColumn<QString>("refused"); // the link refused, relative to the shared folder
    QTest::newRow("in a sticky folder everyone may write") << "~out.xml" << 0u << 01777u << "out.xml";
    QTest::newRow("in a folder its group may write") << "~out.xml" << 0u << 0775u << "out.xml";
    QTest::newRow("the second of a chain") << "out.xml ~next.xml" << 0u << 01777u << "next.xml";
    QTest::newRow("a folder on the way") << "~folder/" << 0u << 01777u << "folder";
    QTest::newRow("in a folder only its owner, the link's, may write") << "~out.xml" << kNobody << 0755u << "";
    QTest::newRow("the user's own in a sticky folder") << "out.xml" << 0u << 01777u << "";
}

// A link another user than root owns, in a folder that others than its
// owner may write, is not followed, wherever it stands on the way to the
// file: the write is refused, naming the link, its owner and the file it
// leads to, and everything stays. The user's own links and those in a
// folder that only its owner may write are followed. The tests run as
// root, who follows another's link as any user would.
void TestSaveFile::plantedLinksNotFollowed()
{
    QFETCH(QString, chain);
    QFETCH(uint, folderOwner);
    QFETCH(uint, folderMode);
    QFETCH(QString, refused);
    if (::geteuid() != 0)
        QSKIP("only root makes a link of another user");
    QTemporaryDir root;
    const QDir dir(root.path());
    QVERIFY(dir.mkpath(QStringLiteral("shared")) && dir.mkpath(QStringLiteral("mine")));
    const QString shared = root.filePath(QStringLiteral("shared"));
    const QString file = root.filePath(QStringLiteral("mine/target.xml"));
    {
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4);
    }
    // Each link names the next, the last one the file or its folder.
    const QStringList links = chain.split(QLatin1Char(' '));
    QString path;
    for (int i = links.size() - 1; i >= 0; --i) {
        QString link = links[i];
        const bool another = link.startsWith(QLatin1Char('~'));
        const bool folder = link.endsWith(QLatin1Char('/'));
        link = shared + QLatin1Char('/') + link.mid(another ? 1 : 0).remove(QLatin1Char('/'));
        const QString next = path.isEmpty() ? (folder ? root.filePath(QStringLiteral("mine")) : file) : path;
        QVERIFY(QFile::link(next, link));
        if (another)
            QVERIFY(::lchown(QFile::encodeName(link).constData(), kNobody, kNobody) == 0);
        path = folder ? link + QStringLiteral("/target.xml") : link;
    }
    const QByteArray name = QFile::encodeName(shared);
    QVERIFY(::chown(name.constData(), folderOwner, 0) == 0 && ::chmod(name.constData(), folderMode) == 0);
    const QStringList before = namesAndLinks(shared);
    const QString reason =
        refused.isEmpty()
            ? QString()
            : QStringLiteral("ссылка «%1» на файл «%2» принадлежит пользователю «%3», а в её каталог могут писать и "
                             "другие пользователи; по такой ссылке файл не записывается")
                  .arg(shared + QLatin1Char('/') + refused, file, userName(kNobody));
    QCOMPARE(fileWriteRefusal(path), reason);
    QString error;
    QCOMPARE(payment()->saveToFile(path, &error), reason.isEmpty());
    QCOMPARE(error, reason);
    QCOMPARE(saveBytes(path, "bytes", &error), reason.isEmpty());
    QCOMPARE(fileBytes(file), reason.isEmpty() ? QByteArray("bytes") : QByteArray("kept"));
    QCOMPARE(namesAndLinks(shared), before);
    QCOMPARE(allNames(root.filePath(QStringLiteral("mine"))), QStringList{"target.xml"});
}

void TestSaveFile::clerksFileOfAnotherGroup_data()
{
    QTest::addColumn<uint>("folderGroup");
    QTest::addColumn<uint>("folderMode");
    QTest::addColumn<uint>("fileGroup");
    QTest::addColumn<uint>("fileMode");
    QTest::addColumn<uint>("writtenGroup"); // the file's group once written
    QTest::addColumn<QString>("refused");
    const QString lost = QStringLiteral("файл принадлежит группе «4243», в которую пользователь не входит");
    QTest::newRow("readable by all") << kNobody << 0755u << 4243u << 0644u << kNobody << QString();
    QTest::newRow("writable by all") << kNobody << 0755u << 4243u << 0666u << kNobody << QString();
    QTest::newRow("of the clerk's group, group-writable") << kNobody << 0755u << 4242u << 0664u << 4242u << QString();
    QTest::newRow("in a set-group-ID folder of its group") << 4243u << 02755u << 4243u << 0664u << 4243u << QString();
    QTest::newRow("group-writable") << kNobody << 0755u << 4243u << 0664u << 4243u << lost;
    QTest::newRow("readable by its group alone") << kNobody << 0755u << 4243u << 0640u << 4243u << lost;
}

// A clerk's own file in the clerk's own folder, of a group the clerk is
// not in (as a chown by the administrator or a file share leaves it), is
// written when its group may do no more with it than others may, and then
// takes the group the system gives it; a group that may do more is kept,
// or the write refused.
void TestSaveFile::clerksFileOfAnotherGroup()
{
    QFETCH(uint, folderGroup);
    QFETCH(uint, folderMode);
    QFETCH(uint, fileGroup);
    QFETCH(uint, fileMode);
    QFETCH(uint, writtenGroup);
    QFETCH(QString, refused);
    if (::geteuid() != 0)
        QSKIP("only root runs a copy as another user");
    const CClerksFile clerks(fileGroup, fileMode, folderGroup, folderMode);
    QVERIFY(clerks.made);
    QCOMPARE(clerks.savedByClerk(), refused);
    QCOMPARE(fileBytes(clerks.file), refused.isEmpty() ? QByteArray("bytes") : QByteArray("kept"));
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(clerks.file).constData(), &status), 0);
    QCOMPARE(uint(status.st_gid), writtenGroup);
    QCOMPARE(uint(status.st_mode & 07777), fileMode);
    QCOMPARE(allNames(clerks.folder), QStringList{"kept.xml"});
}

void TestSaveFile::rootKeepsClerksFile_data()
{
    QTest::addColumn<bool>("document"); // a message saved, else bytes (a script's saveAttachment)
    QTest::addColumn<bool>("linked");   // written through root's link to it
    QTest::addColumn<uint>("fileGroup");
    QTest::addColumn<uint>("fileMode");
    QTest::newRow("a message") << true << false << kNobody << 0644u;
    QTest::newRow("an attachment only its owner may read") << false << false << kNobody << 0600u;
    QTest::newRow("a message of a group the clerk is not in") << true << false << 4243u << 0644u;
    QTest::newRow("a message through root's link") << true << true << 4242u << 0664u;
}

// Root's write over a clerk's file leaves it the clerk's, of its group and
// with its permissions, and the clerk writes it again.
void TestSaveFile::rootKeepsClerksFile()
{
    QFETCH(bool, document);
    QFETCH(bool, linked);
    QFETCH(uint, fileGroup);
    QFETCH(uint, fileMode);
    if (::geteuid() != 0)
        QSKIP("only root writes a file it may give to another user");
    const CClerksFile clerks(fileGroup, fileMode);
    QVERIFY(clerks.made);
    const QString name = linked ? clerks.root.filePath(QStringLiteral("link.xml")) : clerks.file;
    QVERIFY(!linked || QFile::link(clerks.file, name));
    QString error;
    QVERIFY2(document ? payment()->saveToFile(name, &error) : saveBytes(name, "root's", &error), qPrintable(error));
    QVERIFY(document ? wholePayment(fileBytes(clerks.file)) : fileBytes(clerks.file) == "root's");
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(clerks.file).constData(), &status), 0);
    QCOMPARE(uint(status.st_uid), kNobody);
    QCOMPARE(uint(status.st_gid), fileGroup);
    QCOMPARE(uint(status.st_mode & 07777), fileMode);
    QCOMPARE(allNames(clerks.folder), QStringList{"kept.xml"});

    QCOMPARE(clerks.savedByClerk(), QString());
    QCOMPARE(fileBytes(clerks.file), QByteArray("bytes"));
}

void TestSaveFile::processesNeverReplaceEachOthersFiles_data()
{
    QTest::addColumn<CNewFile::Naming>("naming");
    // Renamed after a look, two writers may take a name at once: that
    // naming is the last resort.
    addNamingRows([](const char *how, CNewFile::Naming naming) {
        if (naming != CNewFile::CheckedRename)
            QTest::addRow("%s", how) << naming;
    });
}

// Two programs with settings files of their own save into one folder at
// once, drawing the same numbers: every file of each survives, and one
// picking the files up as they come never finds one empty or cut short.
void TestSaveFile::processesNeverReplaceEachOthersFiles()
{
    QFETCH(CNewFile::Naming, naming);
    const int perProcess = 500;
    const QString authors[] = {QStringLiteral("4525000001"), QStringLiteral("4525000002")};
    QTemporaryDir out;
    QTemporaryDir appDirs[2];
    QProcess children[2];
    for (int i = 0; i < 2; ++i) {
        QSettings ini(QDir(appDirs[i].path()).filePath(Settings::kIniFileName), QSettings::IniFormat);
        ini.setValue(QStringLiteral("ED/EDNo"), 1);
        ini.setValue(QStringLiteral("ED/EDDate"), QStringLiteral("2026-12-15"));
        ini.setValue(QStringLiteral("ED/EDAuthor"), authors[i]);
        ini.setValue(QStringLiteral("File/fileNum"), 1);
    }
    CWatcher watcher(out.path());
    for (int i = 0; i < 2; ++i) {
        children[i].start(QCoreApplication::applicationFilePath(),
                          {QLatin1String(kSaveMessages), appDirs[i].path(), out.path(), QString::number(perProcess),
                           QString::number(naming)});
    }
    letGo(children);
    if (QTest::currentTestFailed())
        return;
    for (QProcess &child : children) {
        QVERIFY(child.waitForFinished(600000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput(), QByteArray());
    }
    QCOMPARE(watcher.notWhole(), QStringList());
    QVERIFY(watcher.readCount() >= 2 * perProcess);
    const QStringList files = allNames(out.path());
    QCOMPARE(files.size(), 2 * perProcess);
    const QRegularExpression stamp(QStringLiteral("EDNo=\"(\\d+)\".*EDAuthor=\"(\\d+)\""));
    QSet<QString> saved;
    for (const QString &name : files) {
        const QRegularExpressionMatch match = stamp.match(QString::fromUtf8(fileBytes(out.filePath(name))));
        QVERIFY2(match.hasMatch(), qPrintable(name));
        saved << match.captured(2) + QLatin1Char('/') + match.captured(1);
    }
    for (const QString &author : authors) {
        for (int number = 1; number <= perProcess; ++number)
            QVERIFY(saved.contains(author + QLatin1Char('/') + QString::number(number)));
    }
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 6 && qstrcmp(argv[1], kSaveMessages) == 0) {
        CNewFile::bestNaming = CNewFile::Naming(QByteArray(argv[5]).toInt());
        return saveMessages(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                            QByteArray(argv[4]).toInt());
    }
    if (argc == 3 && qstrcmp(argv[1], kSaveAsClerk) == 0)
        return saveAsClerk(QString::fromLocal8Bit(argv[2]));
    if (argc == 5 && qstrcmp(argv[1], kKilledInSeam) == 0) {
        CNewFile::bestNaming = CNewFile::Naming(QByteArray(argv[3]).toInt());
        return killedInSeam(QString::fromLocal8Bit(argv[2]), argv[4]);
    }
    TestSaveFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savefile.moc"
