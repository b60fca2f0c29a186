#include "model/regularfile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

// A file read whole is taken only as it is, and only up to its limit.

class TestRegularFile : public QObject
{
    Q_OBJECT

private slots:
    void readWhole_data();
    void readWhole();
    void sizeThatDoesNotTell();
    void noMemoryForTheFile();

private:
    QTemporaryDir dir;
};

void TestRegularFile::readWhole_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("sparseSize"); // a file of this size without data, when not 0
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("error"); // empty: read

    const qint64 gib = 1024 * 1024 * 1024;
    QTest::newRow("empty") << QByteArray() << qint64(0) << qint64(4) << QString();
    QTest::newRow("at the limit") << QByteArray("a\r\nb\0", 5) << qint64(0) << qint64(5) << QString();
    QTest::newRow("one byte more") << QByteArray("a\r\nb\0", 5) << qint64(0) << qint64(4)
                                   << "размер файла (5 байт) больше допустимого (4 байт)";
    // Refused before any read: the test would otherwise take gigabytes.
    QTest::newRow("3 GiB") << QByteArray() << 3 * gib << gib << "размер файла (3221225472 байт) больше допустимого "
                                                                 "(1073741824 байт)";
}

void TestRegularFile::readWhole()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, sparseSize);
    QFETCH(qint64, limit);
    QFETCH(QString, error);

    const QString path = dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QFile written(path);
    QVERIFY(written.open(QIODevice::WriteOnly) && written.write(content) == content.size());
    if (sparseSize)
        QVERIFY(written.resize(sparseSize));
    written.close();

    CRegularFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray read("kept");
    QCOMPARE(file.readWhole(limit, &read), error.isEmpty());
    QCOMPARE(read, error.isEmpty() ? content : QByteArray("kept"));
    if (!error.isEmpty())
        QCOMPARE(file.errorString(), error);
}

// A file whose size says less than it holds (one the kernel makes as it is
// read) is not taken for the bytes its size names.
void TestRegularFile::sizeThatDoesNotTell()
{
    CRegularFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly) || file.size() != 0)
        QSKIP("no file of the kernel that says it is empty");
    QByteArray read("kept");
    QVERIFY(!file.readWhole(1024 * 1024, &read));
    QCOMPARE(read, QByteArray("kept"));
    QCOMPARE(file.errorString(), QStringLiteral("файл изменился во время чтения"));
}

// A file that memory cannot hold is refused, and the program goes on: here
// the address space left to the process is smaller than the file.
void TestRegularFile::noMemoryForTheFile()
{
    const qint64 size = 256 * 1024 * 1024;
    const QString path = dir.filePath(QStringLiteral("large.bin"));
    QFile written(path);
    QVERIFY(written.open(QIODevice::WriteOnly) && written.resize(size));
    written.close();
    CRegularFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));

    QFile statm(QStringLiteral("/proc/self/statm"));
    QVERIFY(statm.open(QIODevice::ReadOnly));
    const qint64 used = statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_AS, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = rlim_t(used + size / 4);
    QByteArray read("kept");
    bool taken = true;
    if (setrlimit(RLIMIT_AS, &lowered) == 0) {
        taken = file.readWhole(size, &read);
        setrlimit(RLIMIT_AS, &saved);
    } else {
        QSKIP("the address space cannot be limited");
    }
    QVERIFY(!taken);
    QCOMPARE(read, QByteArray("kept"));
    QCOMPARE(file.errorString(), QStringLiteral("недостаточно памяти для чтения файла"));
}

QTEST_MAIN(TestRegularFile)
#include "tst_regularfile.moc"
