/*
 * Covers the seven message classes in kNames as whole files. The factory must create the right
 * class with its namespace, and a new message must save like the "_new" fixtures with
 * writeEmptyValues off and on. copyTo between messages of the same name must overwrite every value
 * but fail across names, and the reader must skip unknown elements. Fixtures are named from the
 * lower-cased message name, so "ED103" uses ed103.xml, ed103_new.xml and ed103_fields.xml.
 */
#include "tests/support/fixtures.h"

#include "messages/payment/ed103.h"
#include "messages/payment/ed104.h"
#include "messages/payment/ed107.h"
#include "messages/payment/ed110.h"
#include "messages/payment/ed111.h"
#include "messages/payment/ed113.h"
#include "messages/payment/ed114.h"
#include "transport/factory.h"

#include <QtTest>

#include <functional>

namespace {

// createED builds a node from an element name; the cast gives null when the result is not a CED.
CED *create(const QString &name)
{
    return dynamic_cast<CED *>(createED(name));
}

// Stored per row as a ClassCheck, so one factory slot can test a different class in each row.
template <class T>
bool isA(CNode *node)
{
    return dynamic_cast<T *>(node) != nullptr;
}

using ClassCheck = std::function<bool(CNode *)>;

const QStringList kNames = {"ED103", "ED104", "ED107", "ED110", "ED111", "ED113", "ED114"};
// Adds the three classes tested in the other files, so copyToOtherNameFails covers all ten names.
const QStringList kAllNames = kNames + QStringList{"ED101", "ED105", "ED108"};

void addNameRows()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : kNames)
        QTest::newRow(qPrintable(name)) << name;
}

} // namespace

// Lets the class check travel as QtTest row data.
Q_DECLARE_METATYPE(ClassCheck)

class TestMessageFiles : public QObject
{
    Q_OBJECT

private slots:
    void factory_data();
    void factory();
    void newMessage_data();
    void newMessage();
    void copyOverwritesEverything_data();
    void copyOverwritesEverything();
    void copyToOtherNameFails();
    void unknownChildrenSkipped_data();
    void unknownChildrenSkipped();
};

void TestMessageFiles::factory_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ClassCheck>("check");
    QTest::newRow("ED103") << "ED103" << ClassCheck(isA<CED103>);
    QTest::newRow("ED104") << "ED104" << ClassCheck(isA<CED104>);
    QTest::newRow("ED107") << "ED107" << ClassCheck(isA<CED107>);
    QTest::newRow("ED110") << "ED110" << ClassCheck(isA<CED110>);
    QTest::newRow("ED111") << "ED111" << ClassCheck(isA<CED111>);
    QTest::newRow("ED113") << "ED113" << ClassCheck(isA<CED113>);
    QTest::newRow("ED114") << "ED114" << ClassCheck(isA<CED114>);
}

void TestMessageFiles::factory()
{
    QFETCH(QString, name);
    QFETCH(ClassCheck, check);
    QScopedPointer<CED> message(create(name));
    QVERIFY(check(message.data()));
    QCOMPARE(message->nodeName, name);
    QCOMPARE(message->docType(), 4);
    QCOMPARE(message->nsUri, QString("urn:cbr-ru:ed:v2.0"));
    QCOMPARE(message->nsPrefix, QString("ed"));
}

void TestMessageFiles::newMessage_data()
{
    addNameRows();
}

void TestMessageFiles::newMessage()
{
    QFETCH(QString, name);
    const QString file = name.toLower() + "_new.xml";
    QScopedPointer<CED> message(create(name));
    QCOMPARE(saved(*message), fixture(file));
    // EmptyValues turns writeEmptyValues on until the end of the slot, and its destructor sets it
    // back to false so later rows start from the default.
    EmptyValues scope(true);
    QCOMPARE(saved(*message), fixture("empty_values/" + file));
}

void TestMessageFiles::copyOverwritesEverything_data()
{
    addNameRows();
}

// A new message copied over a filled one leaves nothing of the filled one,
// and a clone taken before stays as it was.
void TestMessageFiles::copyOverwritesEverything()
{
    QFETCH(QString, name);
    const QString file = name.toLower() + "_fields.xml";
    QScopedPointer<CED> filled(readFixture(file));
    QVERIFY(filled);
    // The clone is taken before the copy. Comparing it with the fixture afterwards shows clone()
    // shares no values with filled.
    QScopedPointer<CNode> clone(filled->clone());
    QScopedPointer<CED> empty(create(name));
    // Copying a new message over the filled one must make it save exactly like a new message, so
    // no value from the fixture may survive.
    QVERIFY(empty->copyTo(filled.data()));
    QCOMPARE(saved(*filled), fixture(name.toLower() + "_new.xml"));
    QCOMPARE(saved(*clone), fixture(file));
}

void TestMessageFiles::copyToOtherNameFails()
{
    // For each ordered pair of different names (10 × 9 = 90 pairs) copyTo must return false and
    // leave the target's saved bytes unchanged.
    for (const QString &from : kAllNames) {
        QScopedPointer<CED> source(readFixture(from.toLower() + ".xml"));
        QVERIFY(source);
        for (const QString &to : kAllNames) {
            if (to == from)
                continue;
            QScopedPointer<CED> dest(create(to));
            const QByteArray before = saved(*dest);
            QVERIFY(!source->copyTo(dest.data()));
            QCOMPARE(saved(*dest), before);
        }
        QVERIFY(!source->copyTo(nullptr));
    }
}

void TestMessageFiles::unknownChildrenSkipped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("unknown");
    // The nested children reuse element names the messages know, so the test fails if the reader
    // matches them inside Unknown instead of skipping the whole subtree.
    const QByteArray nested = "<ed:Unknown><ed:Purpose>x</ed:Purpose><ed:Name>x</ed:Name>"
                              "<ed:AccName>x</ed:AccName></ed:Unknown>";
    // Each row starts with elements that the class does not hold at its top level, so these too
    // must be dropped on read.
    QTest::newRow("ED103") << "ED103" << "<ed:DepartmentalInfo CBC=\"1\"/>" + nested;
    QTest::newRow("ED113") << "ED113" << "<ed:DepartmentalInfo CBC=\"1\"/>" + nested;
    QTest::newRow("ED104") << "ED104" << "<ed:InitialED EDNo=\"1\"/>" + nested;
    QTest::newRow("ED114") << "ED114" << "<ed:InitialED EDNo=\"1\"/>" + nested;
    QTest::newRow("ED110") << "ED110" << "<ed:Purpose>x</ed:Purpose><ed:Payer INN=\"1\"/>" + nested;
    QTest::newRow("ED111") << "ED111"
                           << "<ed:Purpose>x</ed:Purpose><ed:AccName>x</ed:AccName>" + nested;
    QTest::newRow("ED107") << "ED107" << "<ed:Name>x</ed:Name><ed:Payer INN=\"1\"/>" + nested;
}

// An element the message does not know is skipped with everything inside it.
void TestMessageFiles::unknownChildrenSkipped()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, unknown);
    const QByteArray expected = fixture(name.toLower() + ".xml");
    QByteArray text = expected;
    const QByteArray close = "</ed:" + name.toLatin1() + ">";
    // Puts the extra elements just before the root's closing tag; the QVERIFY then confirms the
    // tag was found and the text changed.
    text.replace(close, unknown + close);
    QVERIFY(text != expected);
    QScopedPointer<CED> message(readDocument(text));
    QVERIFY(message);
    // Reading and saving again must give the untouched fixture byte for byte.
    QCOMPARE(saved(*message), expected);
}

QTEST_GUILESS_MAIN(TestMessageFiles)
#include "tst_messagefiles.moc"
