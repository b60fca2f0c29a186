#include "messages/payment/ed101.h"
#include "model/settings.h"
#include "scripting/scriptgateway.h"
#include "tests/support/allocfailure.h"
#include "tests/support/fullfilesystem.h"
#include "tests/support/nodeservices.h"
#include "tests/support/pipewatchdog.h"
#include "tests/support/nonregularnode.h"
#include "tests/support/unwritablefiles.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// A script's file operations say in their result, and on standard error,
// when they fail.

class TestScriptFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void operations_data();
    void operations();
    void loadReplaces_data();
    void loadReplaces();
    void loadOutOfMemory_data();
    void loadOutOfMemory();
    void saveOnFullDisk();
    void nodesThatAreNoFilesKept_data();
    void nodesThatAreNoFilesKept();
    void fileUserMayNotWriteKept_data();
    void fileUserMayNotWriteKept();
    void nulInFileName_data();
    void nulInFileName();

private:
    QTemporaryDir dir;
    QPlainTextEdit console;
    CScriptGateway gateway;
};

void TestScriptFiles::initTestCase()
{
    Settings::init(dir.path());
    Settings::load();
    gateway.initPython();
    gateway.setOutput(&console, &console);
    const auto write = [this](const char *name, const QByteArray &bytes) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    };
    write("ed101.xml", "<?xml version=\"1.0\"?>\n<ed:ED101 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"5\" Sum=\"700\"/>");
    write("ed103.xml", "<?xml version=\"1.0\"?>\n<ed:ED103 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"6\"/>");
    write("broken.xml", "<?xml version=\"1.0\"?>\n<ed:ED101 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"7\">");
    write("ed206.xml", "<?xml version=\"1.0\"?>\n<ed:ED206 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"8\" "
                       "SystemCode=\"01\"><ed:AccDoc AccDocNo=\"9\"/><ed:Session/></ed:ED206>");
    write("bytes.bin", "\x01\x02");
    write("packet.xml", "<?xml version=\"1.0\"?>\n<ed:PacketEPD xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"9\" "
                        "EDQuantity=\"3\" Sum=\"0\">"
                        "<ed:ED101 EDNo=\"1\"/><ed:ED101 EDNo=\"2\"/><ed:ED101 EDNo=\"3\"/></ed:PacketEPD>");
    QCOMPARE(mkfifo(QFile::encodeName(dir.filePath("pipe.xml")).constData(), 0600), 0);
    // Files of that size without data, which take no room on the disk.
    const qint64 gib = 1024 * 1024 * 1024;
    for (const qint64 size : {gib, 3 * gib}) {
        QFile sparse(dir.filePath(QStringLiteral("%1gib.bin").arg(size / gib)));
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(size));
    }
    gateway.setParameters({dir.path()});
    gateway.run(QStringLiteral("import os\nd = gate.parameters[0]"));
}

void TestScriptFiles::operations_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("output");

    QTest::newRow("load a message") << "ed = CED101()\nprint(ed.load(os.path.join(d, 'ed101.xml')), ed.EDNo, ed.Sum)"
                                    << "True 5 700";
    QTest::newRow("load a missing file")
        << "ed = CED101()\nprint(ed.load(os.path.join(d, 'none.xml')))" << "Файл \"%1/none.xml\" не открыт: файл не найден.\nFalse";
    QTest::newRow("load a named pipe")
        << "ed = CED101()\nprint(ed.load(os.path.join(d, 'pipe.xml')))"
        << "Файл \"%1/pipe.xml\" не открыт: именованный канал — не обычный файл.\nFalse";
    QTest::newRow("load another kind leaves the object")
        << "ed = CED101()\ned.EDNo = '1'\nprint(ed.load(os.path.join(d, 'ed103.xml')), ed.EDNo)"
        << "Файл \"%1/ed103.xml\" не загружен: в нём ED103, а не ED101.\nFalse 1";
    QTest::newRow("load a broken file leaves the object")
        << "ed = CED101()\nprint(ed.load(os.path.join(d, 'broken.xml')), repr(ed.EDNo))"
        << "Файл \"%1/broken.xml\" не загружен: Ошибка";
    QTest::newRow("load names what the object will not hold")
        << "ed = CED206()\nprint(ed.load(os.path.join(d, 'ed206.xml')), ed.EDNo)"
        << "Файл \"%1/ed206.xml\": ED206: пропущен атрибут SystemCode — программа его не сохранит\n"
           "Файл \"%1/ed206.xml\": ED206: пропущен элемент Session — программа его не сохранит\nTrue 8";
    QTest::newRow("save to a file") << "print(CED101().save(os.path.join(d, 'out.xml')))" << "0";
    QTest::newRow("save where nothing can be written")
        << "print(CED101().save(os.path.join(d, 'bytes.bin', 'out.xml')))"
        << "Файл \"%1/bytes.bin/out.xml\" не записан. каталога «%1/bytes.bin» нет\n-1";
    QTest::newRow("attachment from and to files")
        << "ed = CED501()\nprint(ed.loadAttachment(os.path.join(d, 'bytes.bin')), "
           "ed.saveAttachment(os.path.join(d, 'copy.bin')))"
        << "True True";
    QTest::newRow("attachment from a missing file")
        << "print(CED501().loadAttachment(os.path.join(d, 'none.bin')))"
        << "Файл \"%1/none.bin\" не прочитан: файл не найден. Вложение не изменено.\nFalse";
    QTest::newRow("attachment from a named pipe")
        << "print(CED501().loadAttachment(os.path.join(d, 'pipe.xml')))"
        << "Файл \"%1/pipe.xml\" не прочитан: именованный канал — не обычный файл. Вложение не изменено.\nFalse";
    // Refused before a byte is read; the attachment keeps what it held.
    QTest::newRow("attachment from a file of 1 GiB")
        << "ed = CED501()\ned.ProprietoryAttachment = 'KEEP'\n"
           "print(ed.loadAttachment(os.path.join(d, '1gib.bin')), ed.ProprietoryAttachment)"
        << "Файл \"%1/1gib.bin\" не прочитан: размер файла (1073741824 байт) больше допустимого "
           "(268435456 байт). Вложение не изменено.\nFalse KEEP";
    QTest::newRow("attachment from a file of 3 GiB")
        << "ed = CED501()\ned.ProprietoryAttachment = 'KEEP'\n"
           "print(ed.loadAttachment(os.path.join(d, '3gib.bin')), ed.ProprietoryAttachment)"
        << "Файл \"%1/3gib.bin\" не прочитан: размер файла (3221225472 байт) больше допустимого "
           "(268435456 байт). Вложение не изменено.\nFalse KEEP";
    QTest::newRow("attachment where nothing can be written")
        << "print(CED501().saveAttachment(os.path.join(d, 'bytes.bin', 'a.bin')))"
        << "Файл \"%1/bytes.bin/a.bin\" не записан. каталога «%1/bytes.bin» нет\nFalse";
}

// The output begins with the expected text.
void TestScriptFiles::operations()
{
    QFETCH(QString, script);
    QFETCH(QString, output);
    // A read that blocked on the pipe would fail here rather than hang.
    CPipeWatchdog watchdog(dir.filePath("pipe.xml"));
    gateway.run(script);
    const QString text = console.toPlainText();
    QVERIFY2(text.startsWith(output.arg(dir.path())), qPrintable(text));
    QVERIFY(!watchdog.fired());
}

void TestScriptFiles::loadReplaces_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    const QString payment = QStringLiteral("../messages/payment/");
    const QString service = QStringLiteral("../messages/service/harness/");
    QTest::newRow("packet of 2, then of 10")
        << "CPacketEPD" << "../transport/packetepd.xml" << payment + "packetepd_payments.xml";
    QTest::newRow("packet of 10, then of 2")
        << "CPacketEPD" << payment + "packetepd_payments.xml" << "../transport/packetepd.xml";
    QTest::newRow("ED244 twice") << "CED244" << service + "ED244.xml" << service + "ED244.xml";
    QTest::newRow("ED244, then one without an answer")
        << "CED244" << service + "ED244.xml" << service + "ED244.no-answer.xml";
    QTest::newRow("ED108 twice") << "CED108" << payment + "ed108.xml" << payment + "ed108.xml";
    QTest::newRow("ED108 of every field, then without transfers")
        << "CED108" << payment + "ed108_fields.xml" << payment + "ed108_no_transfers.xml";
}

// An object that loads a second file holds what that file holds, as a new
// object that loads only it does: nothing of the first file is left.
void TestScriptFiles::loadReplaces()
{
    QFETCH(QString, className);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const QString fixtures = QStringLiteral(PELMORA_FIXTURE_DIR "/");
    gateway.run(QStringLiteral("used = %1()\nprint(used.load(r'%2'), used.load(r'%3'), used.save(os.path.join(d, 'used.xml')))\n"
                               "fresh = %1()\nprint(fresh.load(r'%3'), fresh.save(os.path.join(d, 'fresh.xml')))")
                    .arg(className, fixtures + first, fixtures + second));
    // A fixture of every field names its amounts as warnings first.
    const QString text = console.toPlainText();
    QVERIFY2(text.endsWith(QStringLiteral("True True 0\nTrue 0")), qPrintable(text));
    QFile used(dir.filePath(QStringLiteral("used.xml")));
    QFile fresh(dir.filePath(QStringLiteral("fresh.xml")));
    QVERIFY(used.open(QIODevice::ReadOnly) && fresh.open(QIODevice::ReadOnly));
    QCOMPARE(used.readAll(), fresh.readAll());
}

void TestScriptFiles::loadOutOfMemory_data()
{
    QTest::addColumn<int>("failing"); // which message of the file finds no memory
    QTest::addColumn<QString>("result");

    // The file is read to check it, which leaves the packet as it was when
    // it fails; then the packet takes a copy of what was read.
    QTest::newRow("while checked") << 2 << "False 1";
    QTest::newRow("while copied into the packet") << 5 << "False";
}

// A load that runs out of memory fails with a warning naming the file.
void TestScriptFiles::loadOutOfMemory()
{
    QFETCH(int, failing);
    QFETCH(QString, result);
    gateway.run(QStringLiteral("p = CPacketEPD()\np.EDNo = '1'"));
    AllocFailure::failAfter(failing, sizeof(CED101));
    gateway.run(QStringLiteral("r = p.load(os.path.join(d, 'packet.xml'))"));
    AllocFailure::disarm();
    QCOMPARE(console.toPlainText(), QStringLiteral("Файл \"%1\" не загружен: Недостаточно памяти для чтения файла %1")
                                        .arg(dir.filePath(QStringLiteral("packet.xml"))));
    gateway.run(QStringLiteral("print(r, p.EDNo)"));
    QVERIFY2(console.toPlainText().startsWith(result), qPrintable(console.toPlainText()));
}

// A save that the disk takes only part of returns -1 with a warning, and
// the file it was to replace stays as it was.
void TestScriptFiles::saveOnFullDisk()
{
    const QString path = dir.filePath(QStringLiteral("full.xml"));
    gateway.run(QStringLiteral("ed = CED101()\ned.EDNo = '5'\nprint(ed.save(os.path.join(d, 'full.xml')))"));
    QCOMPARE(console.toPlainText(), QStringLiteral("0"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    {
        const CFullFileSystem full{rlim_t(before.size() / 2)};
        QVERIFY(full.isSet());
        gateway.run(QStringLiteral("ed.EDNo = '6'\nprint(ed.save(os.path.join(d, 'full.xml')))"));
    }
    QCOMPARE(console.toPlainText(),
             QStringLiteral("Файл \"%1\" не записан. файл слишком велик\n-1").arg(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();

    // An attachment saved over the file on a full disk leaves it too.
    {
        const CFullFileSystem full{rlim_t(before.size() / 2)};
        QVERIFY(full.isSet());
        gateway.run(QStringLiteral("ed = CED501()\ned.ProprietoryAttachment = 'QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo='\n"
                                   "ed.ProprietoryAttachment = ed.ProprietoryAttachment * 40\n"
                                   "print(ed.saveAttachment(os.path.join(d, 'full.xml')))"));
    }
    QCOMPARE(console.toPlainText(),
             QStringLiteral("Файл \"%1\" не записан. файл слишком велик\nFalse").arg(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestScriptFiles::nodesThatAreNoFilesKept_data()
{
    addNonRegularNodeRows();
}

// A script's save and saveAttachment neither replace nor write into a node
// that is no regular file: they say why, and the node stays what it was.
void TestScriptFiles::nodesThatAreNoFilesKept()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("node"));
    MAKE_NON_REGULAR_NODE(node, path, kind);
    gateway.run(QStringLiteral("ed = CED501()\ned.ProprietoryAttachment = 'QUJD'\n"
                               "print(ed.save(r'%1'), ed.saveAttachment(r'%1'))")
                    .arg(path));
    const QString refused = QStringLiteral("Файл \"%1\" не записан. %2\n").arg(path, reason);
    QCOMPARE(console.toPlainText(), refused + refused + QStringLiteral("-1 False"));
    QVERIFY(node.unchanged());
    QCOMPARE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"node"});
}

void TestScriptFiles::fileUserMayNotWriteKept_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    addRefusedNameRows();
    addPlantedLinkRow();
}

// Nor do they write a name the user may not write: the file, the one a
// link names, or its folder; nor follow a link of another user in a shared
// folder. Each is named, and all stays as it was.
void TestScriptFiles::fileUserMayNotWriteKept()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const CRefusedName name(kind, QStringLiteral("xml"));
    gateway.run(QStringLiteral("ed = CED501()\ned.ProprietoryAttachment = 'QUJD'\n"
                               "print(ed.save(r'%1'), ed.saveAttachment(r'%1'))")
                    .arg(name.path()));
    const QString refused = QStringLiteral("Файл \"%1\" не записан. %2\n").arg(name.path(), name.reason(reason));
    QCOMPARE(console.toPlainText(), refused + refused + QStringLiteral("-1 False"));
    QVERIFY(name.kept());
}

QTEST_MAIN(TestScriptFiles)
#include "tst_scriptfiles.moc"

void TestScriptFiles::nulInFileName_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("name"); // the file the call would act on, after d
    QTest::addColumn<QString>("result");

    QTest::newRow("load") << "CED101().load(%1)" << "ed101.xml" << "False";
    QTest::newRow("load a packet") << "CPacketEPD().load(%1)" << "packet.xml" << "False";
    QTest::newRow("save") << "CED101().save(%1)" << "nul.xml" << "-1";
    QTest::newRow("save a packet") << "CPacketEPD().save(%1)" << "nul.xml" << "-1";
    QTest::newRow("loadAttachment") << "CED501().loadAttachment(%1)" << "bytes.bin" << "False";
    QTest::newRow("saveAttachment") << "CED501().saveAttachment(%1)" << "nul.bin" << "False";
    QTest::newRow("gate.type") << "repr(gate.type(%1))" << "ed101.xml" << "''";
    QTest::newRow("gate.encoding") << "repr(gate.encoding(%1))" << "ed101.xml" << "''";
}

// A name that the system would cut at its NUL is refused with the reason;
// no file is read or written.
void TestScriptFiles::nulInFileName()
{
    QFETCH(QString, call);
    QFETCH(QString, name);
    QFETCH(QString, result);
    const auto listing = [this] {
        QStringList files;
        for (const QFileInfo &info : QDir(dir.path()).entryInfoList(QDir::Files | QDir::System))
            files << info.fileName() + QLatin1Char(' ') + QString::number(info.size());
        return files;
    };
    const QStringList before = listing();
    gateway.run(QStringLiteral("print(%1)").arg(call.arg(QStringLiteral("d + '/%1\\x00.txt'").arg(name))));
    QCOMPARE(console.toPlainText(),
             QStringLiteral("Имя файла \"%1/%2\\0.txt\" не принято: в нём символ U+0000 (показан как \\0).\n%3")
                 .arg(dir.path(), name, result));
    QCOMPARE(listing(), before);
}
