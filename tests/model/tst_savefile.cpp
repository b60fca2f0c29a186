#include "model/ced.h"
#include "model/fields.h"
#include "model/formatting.h"
#include "model/savefile.h"
#include "model/settings.h"
#include "tests/support/children.h"
#include "tests/support/filebytes.h"
#include "tests/support/inifile.h"
#include "transport/factory.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

const char kSaveMessages[] = "--save-messages";

// Child process: with the settings file in appDir, says it is ready, waits
// for a line on its input, then saves count payments into outDir as the
// main window saves every file after the first, and prints one line per
// failure.
int saveMessages(const QString &appDir, const QString &outDir, int count)
{
    Settings::init(appDir);
    Settings::load();
    waitForGo();
    QTextStream out(stdout);
    std::unique_ptr<CED> payment(static_cast<CED *>(createED(QStringLiteral("ED101"))));
    payment->field(Field::Sum) = QStringLiteral("100");
    for (int i = 0; i < count; ++i) {
        QString error;
        QString path = nextEdFilePath(outDir, QStringLiteral("xml"), &error);
        if (path.isEmpty() || !assignEdIdentity(payment.get(), &error) || !saveToFreeEdFile(payment.get(), &path, &error))
            out << '!' << error << Qt::endl;
    }
    return 0;
}

} // namespace

class TestSaveFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void takenNamesKeptAsTheyAre_data();
    void takenNamesKeptAsTheyAre();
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
    QTest::addColumn<bool>("unnamed");
    for (const bool unnamed : {true, false}) {
        const char *const how = unnamed ? "unnamed" : "name held";
        QTest::addRow("file, %s", how) << "file" << unnamed;
        QTest::addRow("link to nowhere, %s", how) << "dangling" << unnamed;
        QTest::addRow("link to a file, %s", how) << "link" << unnamed;
        QTest::addRow("folder, %s", how) << "folder" << unnamed;
    }
}

// Whatever has the name, a file, a link (to nowhere too) or a folder, the
// name is taken: it stays as it was and nothing is made through it.
void TestSaveFile::takenNamesKeptAsTheyAre()
{
    QFETCH(QString, kind);
    QFETCH(bool, unnamed);
    CNewFile::unnamedFiles = unnamed;
    const auto reset = qScopeGuard([] { CNewFile::unnamedFiles = true; });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ED_20261215_000071.xml"));
    const QString target = dir.filePath(QStringLiteral("target"));
    if (kind == QLatin1String("file") || kind == QLatin1String("link")) {
        QFile file(kind == QLatin1String("file") ? path : target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept") == 4);
    }
    if (kind == QLatin1String("dangling") || kind == QLatin1String("link"))
        QVERIFY(QFile::link(target, path));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    QVERIFY(fileNameTaken(path));
    std::unique_ptr<CED> payment(static_cast<CED *>(createED(QStringLiteral("ED101"))));
    bool taken = false;
    QString error;
    QVERIFY(!payment->saveToNewFile(path, &taken, &error));
    QVERIFY(taken);
    QCOMPARE(error, QString::fromLocal8Bit(std::strerror(EEXIST)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before);
    QCOMPARE(fileBytes(kind == QLatin1String("link") ? target : path),
             kind == QLatin1String("folder") || kind == QLatin1String("dangling") ? QByteArray("no file")
                                                                                  : QByteArray("kept"));
}

// Two programs with settings files of their own save into one folder at
// once, drawing the same numbers: every file of each survives.
void TestSaveFile::processesNeverReplaceEachOthersFiles()
{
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
    for (int i = 0; i < 2; ++i) {
        children[i].start(QCoreApplication::applicationFilePath(),
                          {QLatin1String(kSaveMessages), appDirs[i].path(), out.path(), QString::number(perProcess)});
    }
    letGo(children);
    if (QTest::currentTestFailed())
        return;
    for (QProcess &child : children) {
        QVERIFY(child.waitForFinished(600000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput(), QByteArray());
    }
    const QStringList files = QDir(out.path()).entryList(QDir::Files);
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
    if (argc == 5 && qstrcmp(argv[1], kSaveMessages) == 0)
        return saveMessages(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                            QByteArray(argv[4]).toInt());
    TestSaveFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savefile.moc"
