/*
 * Runs each message-building Python script through ScriptRunner and checks, byte for byte, the
 * file it writes against a stored fixture. The data function pairs a script name with a fixture
 * path relative to the fixture directory. The test function puts a line that sets `target` to a
 * path in a temporary directory before the script text, expects `run` to return an empty list, and
 * then compares the written file with the fixture.
 */
#include "scriptrunner.h"
#include "tests/support/nodeservices.h"

#include <QTemporaryDir>
#include <QtTest>

// A message of every kind built by a script (tests/data/scripting/messages)
// through the decorators and saved, against the canonical fixture of the
// same message.

namespace {

// On failure it returns "missing file " plus the path instead of an empty array. A missing file
// therefore never equals an empty one, and two missing files differ because their paths differ.
QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing file ") + path.toUtf8();
}

// The directory macro is a string literal, so it joins with "/" at compile time. Relative paths
// may start with "../" to reach fixtures outside the scripting data directory.
QString dataPath(const QString &relative)
{
    return QStringLiteral(PELMORA_FIXTURE_DIR "/") + relative;
}

} // namespace

class TestDecoratorScripts : public QObject
{
    Q_OBJECT

private slots:
    void savedAsTheFixture_data();
    void savedAsTheFixture();

private:
    // The runner is a member, so one runner serves every row.
    ScriptRunner runner;
    // Created once for the test object. Each row writes its own "<script>.xml" file into it.
    QTemporaryDir dir;
};

void TestDecoratorScripts::savedAsTheFixture_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("fixture");

    // Payment fixtures are named in lower case: row ED101 maps to "../messages/payment/ed101.xml".
    // The other groups keep the name as given.
    const QString payment = QStringLiteral("../messages/payment/%1.xml");
    for (const char *name : {"ED101", "ED103", "ED104", "ED105", "ED107", "ED108", "ED110", "ED111", "ED113", "ED114"})
        QTest::newRow(name) << name << payment.arg(QString::fromLatin1(name).toLower());
    const QString statement = QStringLiteral("../messages/statement/harness/%1.xml");
    for (const char *name : {"ED206", "ED209", "ED210", "ED222"})
        QTest::newRow(name) << name << statement.arg(QLatin1String(name));
    const QString service = QStringLiteral("../messages/service/harness/%1.xml");
    for (const char *name : {"ED201", "ED202", "ED203", "ED204", "ED205", "ED208", "ED218", "ED219", "ED220",
                             "ED240", "ED242", "ED243", "ED244", "ED273", "ED274", "ED275", "ED276", "ED499",
                             "ED999"})
        QTest::newRow(name) << name << service.arg(QLatin1String(name));
    // Here the fixture stem differs from the script name: the script is messages/ED501.py, but the
    // fixture is ED501.binary-attachment.xml.
    QTest::newRow("ED501") << "ED501" << service.arg(QStringLiteral("ED501.binary-attachment"));
    const QString besp = QStringLiteral("../messages/besp/harness/%1.xml");
    for (const char *name : {"ED301", "ED306", "ED318", "ED319", "ED330", "ED331", "ED333", "ED373", "ED378",
                             "ED380", "ED382", "ED383", "ED385", "ED393"})
        QTest::newRow(name) << name << besp.arg(QLatin1String(name));
    const QString transport = QStringLiteral("../transport/%1.xml");
    for (const char *name : {"packetepd", "packetesid", "packeteid"})
        QTest::newRow(name) << name << transport.arg(QLatin1String(name));
}

void TestDecoratorScripts::savedAsTheFixture()
{
    QFETCH(QString, script);
    QFETCH(QString, fixture);
    // For row ED101 this is "<tempdir>/ED101.xml".
    const QString target = dir.filePath(script + QStringLiteral(".xml"));
    const QByteArray text = fileContent(dataPath(QStringLiteral("messages/%1.py").arg(script)));
    // The assignment is placed before the script, so `target` is already a global when the
    // script's first line runs.
    QCOMPARE(runner.run(QStringLiteral("target = '%1'\n").arg(target) + QString::fromUtf8(text)), QStringList());
    // A byte comparison, so encoding, line endings and any trailing newline must all match
    // exactly.
    QCOMPARE(fileContent(target), fileContent(dataPath(fixture)));
}

QTEST_MAIN(TestDecoratorScripts)
#include "tst_decoratorscripts.moc"
