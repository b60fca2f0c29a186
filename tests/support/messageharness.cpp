// One test for every message class of a folder, driven by the files of its
// fixture folder:
//   NAME.xml, NAME.VARIANT.xml   full messages: read, written back byte for
//                                byte, cloned, copied, copied onto itself;
//   NAME[.VARIANT].print.txt     the print form of each (LF line ends);
//   NAME.new.xml                 a fresh NAME as written;
//   NAME.new-empty.xml           the same with writeEmptyValues on.
// Each full message is also read with one of its attributes left out at a
// time, with one of its elements left out at a time, and with its root
// stripped of its attributes or given only an unknown one: each is written
// back as it was read, adding nothing.
// With PELMORA_UPDATE_GOLDEN=1 in the environment the expected files are
// written from what the code produces instead (review them before use).

#include "tests/support/elementsweep.h"
#include "tests/support/fixtures.h"

#include "transport/factory.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

namespace {

bool updating()
{
    return qEnvironmentVariableIntValue("PELMORA_UPDATE_GOLDEN") == 1;
}

// Compares with an expected file, or rewrites it when updating.
bool matchesFile(const QByteArray &actual, const QString &name)
{
    if (updating()) {
        QFile file(fixturePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(actual) == actual.size();
    }
    return actual == fixture(name);
}

QStringList fixtureFiles(const QString &pattern)
{
    return QDir(fixturePath(QString())).entryList({pattern}, QDir::Files, QDir::Name);
}

// The root names that have a fresh-object file.
QStringList rootNames()
{
    QStringList names;
    for (const QString &file : fixtureFiles(QStringLiteral("*.new.xml")))
        names << file.section(QLatin1Char('.'), 0, 0);
    return names;
}

CED *createMessage(const QString &name)
{
    CNode *node = createED(name);
    CED *message = dynamic_cast<CED *>(node);
    if (!message)
        delete node;
    return message;
}

// The full-message fixtures.
QStringList messageFiles()
{
    QStringList files;
    for (const QString &file : fixtureFiles(QStringLiteral("*.xml")))
        if (!file.contains(QLatin1String(".new")))
            files << file;
    return files;
}

QByteArray printText(CNode &node)
{
    return node.printForm().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8();
}

} // namespace

class TestMessageHarness : public QObject
{
    Q_OBJECT

private slots:
    void everyClassHasItsFiles_data();
    void everyClassHasItsFiles();
    void freshObject_data();
    void freshObject();
    void roundTrip_data();
    void roundTrip();
    void absentAttributeStaysAbsent_data();
    void absentAttributeStaysAbsent();
    void absentElementStaysAbsent_data();
    void absentElementStaysAbsent();
    void rootWithoutKnownAttributes_data();
    void rootWithoutKnownAttributes();
    void printForm_data();
    void printForm();
    void identityFields_data();
    void identityFields();
};

void TestMessageHarness::everyClassHasItsFiles_data()
{
    QTest::addColumn<QString>("name");
    const QStringList names = rootNames();
    QVERIFY2(!names.isEmpty(), "no NAME.new.xml in the fixture folder");
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
}

void TestMessageHarness::everyClassHasItsFiles()
{
    QFETCH(QString, name);
    QScopedPointer<CED> message(createMessage(name));
    QVERIFY2(message, "the factory does not make this name");
    QCOMPARE(message->nodeName, name);
    for (const char *suffix : {".xml", ".new-empty.xml", ".print.txt"})
        QVERIFY2(QFile::exists(fixturePath(name + QLatin1String(suffix))), suffix);
}

void TestMessageHarness::freshObject_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("emptyValues");
    for (const QString &name : rootNames()) {
        QTest::newRow(qPrintable(name)) << name << false;
        QTest::newRow(qPrintable(name + " with empty values")) << name << true;
    }
}

void TestMessageHarness::freshObject()
{
    QFETCH(QString, name);
    QFETCH(bool, emptyValues);
    QScopedPointer<CED> message(createMessage(name));
    QVERIFY(message);
    EmptyValues scope(emptyValues);
    const QString file = name + (emptyValues ? ".new-empty.xml" : ".new.xml");
    const QByteArray text = saved(*message);
    QVERIFY2(matchesFile(text, file), text.constData());
}

void TestMessageHarness::roundTrip_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &file : messageFiles())
        QTest::newRow(qPrintable(file)) << file;
}

// Read, write, clone and copies each give the file back byte for byte.
void TestMessageHarness::roundTrip()
{
    QFETCH(QString, file);
    const QByteArray expected = fixture(file);
    QScopedPointer<CED> message(readFixture(file));
    QVERIFY(message);
    QCOMPARE(message->nodeName, file.section(QLatin1Char('.'), 0, 0));
    verifyCopies(*message, expected);
    if (QTest::currentTestFailed())
        return;

    // A destination of another class is refused and left as it was.
    const QString other = message->nodeName == QLatin1String("ED101") ? "ED103" : "ED101";
    QScopedPointer<CED> foreign(createMessage(other));
    const QByteArray before = saved(*foreign);
    QVERIFY(!message->copyTo(foreign.data()));
    QCOMPARE(saved(*foreign), before);
}

void TestMessageHarness::absentAttributeStaysAbsent_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("dropped");
    // Attributes of elements, after the XML declaration.
    static const QRegularExpression attribute(QStringLiteral("\\s(\\w+)=\"[^\"]*\""));
    for (const QString &file : fixtureFiles(QStringLiteral("*.xml"))) {
        if (file.contains(QLatin1String(".new")))
            continue;
        const QString text = QString::fromLatin1(fixture(file));
        auto it = attribute.globalMatch(text, text.indexOf(QLatin1String("?>")));
        for (int n = 1; it.hasNext(); ++n) {
            const QRegularExpressionMatch match = it.next();
            const QString input = QString(text).remove(match.capturedStart(), match.capturedLength());
            // The same without the attribute's line, where that is an empty
            // element, which may be left out when its attributes are empty.
            const int start = input.lastIndexOf(QLatin1Char('\n'), match.capturedStart()) + 1;
            const int end = input.indexOf(QLatin1Char('\n'), match.capturedStart()) + 1;
            const QString line = input.mid(start, end - start);
            const QString dropped = line.trimmed().endsWith(QLatin1String("/>"))
                    ? QString(input).remove(start, end - start) : QString();
            QTest::addRow("%s %d %s", qPrintable(file), n, qPrintable(match.captured(1)))
                << input.toLatin1() << dropped.toLatin1();
        }
    }
}

// An attribute absent from the file is written back absent, by the message
// and by its copies.
void TestMessageHarness::absentAttributeStaysAbsent()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, dropped);
    QScopedPointer<CED> message(readDocument(input));
    QVERIFY(message);
    const QByteArray written = saved(*message);
    if (written != input)
        QCOMPARE(written, dropped);
    verifyCopies(*message, written);
}

void TestMessageHarness::absentElementStaysAbsent_data()
{
    QTest::addColumn<QByteArray>("input");
    for (const QString &file : messageFiles())
        for (const CSweepRow &row : elementSweep(file))
            QTest::newRow(row.name.constData()) << row.input;
}

// An element absent from the file is written back absent, by the message and
// by its copies.
void TestMessageHarness::absentElementStaysAbsent()
{
    QFETCH(QByteArray, input);
    QScopedPointer<CED> message(readDocument(input));
    QVERIFY(message);
    verifyWrittenAsRead(*message, input);
}

void TestMessageHarness::rootWithoutKnownAttributes_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    static const QRegularExpression attributes(QStringLiteral("(\n<[\\w:]+ xmlns:ed=\"[^\"]*\")[^>]*?(/?>)"));
    for (const QString &file : messageFiles()) {
        const QString text = QString::fromLatin1(fixture(file));
        const QString bare = QString(text).replace(attributes, QStringLiteral("\\1\\2"));
        const QString unknown = QString(text).replace(attributes, QStringLiteral("\\1 X=\"\"\\2"));
        QTest::addRow("%s without attributes", qPrintable(file)) << bare.toLatin1() << bare.toLatin1();
        QTest::addRow("%s with an unknown one", qPrintable(file)) << unknown.toLatin1() << bare.toLatin1();
    }
}

// A root read without any attribute it knows gains none, neither default
// values nor empty ones, and its save reads back to the same save.
void TestMessageHarness::rootWithoutKnownAttributes()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QScopedPointer<CED> message(readDocument(input));
    QVERIFY(message);
    verifyCopies(*message, expected);
    QScopedPointer<CED> again(readDocument(saved(*message)));
    QVERIFY(again);
    QCOMPARE(saved(*again), expected);
}

void TestMessageHarness::printForm_data()
{
    roundTrip_data();
}

void TestMessageHarness::printForm()
{
    QFETCH(QString, file);
    QScopedPointer<CED> message(readFixture(file));
    QVERIFY(message);
    QString golden = file;
    golden.replace(golden.size() - 4, 4, QStringLiteral(".print.txt"));
    const QByteArray text = printText(*message);
    QVERIFY2(!text.contains("<") || text.contains("<<"), "a placeholder is left unfilled");
    QVERIFY2(matchesFile(text, golden), text.constData());
}

void TestMessageHarness::identityFields_data()
{
    roundTrip_data();
}

// Ids 1 to 3 reach the identity triple; 4 reaches EDReceiver where the
// class has one, else the shared empty string.
void TestMessageHarness::identityFields()
{
    QFETCH(QString, file);
    QScopedPointer<CED> message(readFixture(file));
    QVERIFY(message);
    QCOMPARE(&message->field(1), &message->EDNo);
    QCOMPARE(&message->field(2), &message->EDDate);
    QCOMPARE(&message->field(3), &message->EDAuthor);
    if (auto *esid = dynamic_cast<CESID *>(message.data())) {
        QCOMPARE(&message->field(4), &esid->EDReceiver);
    } else {
        message->field(4) = QStringLiteral("x");
        QVERIFY(message->field(4).isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestMessageHarness)
#include "messageharness.moc"
