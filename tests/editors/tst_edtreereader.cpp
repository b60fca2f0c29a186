/*
 * Checks CEdTreeReader, which parses XML from bytes or a file into a CEdTreeItem tree, and
 * CEdTreeWriter, which pours such a tree back into message objects. The reader's root row carries
 * the element name without its namespace prefix and kEdTreeValueCaption as its value; under it
 * come attribute rows in document order, then one row per child element with its text. Malformed
 * input, and input beyond kMaxAttributes or kMaxElementDepth, yields no tree and an error string
 * naming line and column. The writer hands each element's rows to the message's readAttributes and
 * leaves out rows the message does not know.
 */
#include "editors/edtreeitem.h"
#include "editors/edtreereader.h"
#include "editors/edtreewriter.h"
#include "messages/payment/ed101.h"
#include "messages/service/ed203.h"
#include "model/xmlattributes.h"
#include "tests/support/fixtures.h"
#include "transport/xmldriver.h"

#include <QtTest>

namespace {

CEdTreeItem *readText(const QByteArray &text)
{
    // read takes a pointer to a modifiable array, so the text is copied first; the reader is a
    // temporary, so a null return is the only sign of failure here.
    QByteArray data = text;
    return CEdTreeReader().read(&data);
}

// The rows under an item as "name=value" ("name=value*" for attributes).
QStringList rows(const CEdTreeItem *item)
{
    // Attribute rows end in '*', so "EDNo=5*" is an attribute and "Annotation=x" an element with
    // its text.
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i) {
        const CEdTreeItem *row = item->child(i);
        out << row->data(0).toString() + QLatin1Char('=') + row->data(1).toString()
                   + (row->kind() == CEdTreeItem::Attribute ? QStringLiteral("*") : QString());
    }
    return out;
}

CEdTreeItem *addRow(CEdTreeItem *parent, const QString &name, const QString &value, int kind)
{
    auto *item = new CEdTreeItem({name, value}, kind, parent);
    parent->appendChild(item);
    return item;
}

// An ED101 that records what the writer hands to it.
class CRecordingED101 : public CED101
{
public:
    // Logs the element name and its attribute names, then lets the base class read them, so a test
    // can see how the writer grouped the rows into calls.
    void readAttributes(const QString &name, const CXmlAttributes &attributes) override
    {
        QStringList names;
        for (int i = 0; i < attributes.count(); ++i)
            names << attributes.name(i);
        calls << name + QLatin1Char(':') + names.join(QLatin1Char(','));
        CED101::readAttributes(name, attributes);
    }

    QStringList calls;
};

// An element A with the given number of attributes.
QByteArray manyAttributes(int count)
{
    // For a count of 2 this gives <A a0="0" a1="1"/>, all on one line.
    QByteArray text = "<A";
    for (int i = 0; i < count; ++i)
        text += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    return text + "/>";
}

QString syntaxError(int line, int column, const QString &message)
{
    // Builds the text the reader gives for a parse error, in its own wording, from the line, the
    // column and the reason.
    return QString("Ошибка синтаксического анализа XML в строке %1, символ %2:\n%3").arg(line).arg(column).arg(message);
}

// Text with other characters around its blanks is kept as it stands, while an element of blanks
// only reads as empty; the ed: prefix is dropped from every name.
const QByteArray kNested =
    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
    "<ed:ED203 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"218\" EDDate=\"2024-03-15\">\n"
    "  <ed:EDQueryMask PayerBIC=\"044525545\" Sum=\"1500075\"/>\n"
    "  <ed:Annotation>  two blanks  </ed:Annotation>\n"
    "  <ed:Blank>   </ed:Blank>\n"
    "</ed:ED203>\n";

} // namespace

class TestEdTreeReader : public QObject
{
    Q_OBJECT

private slots:
    void rootAndAttributes();
    void textsAndOrder();
    void notWellFormed_data();
    void notWellFormed();
    void limits_data();
    void limits();
    void fileInput();
    void writerFillsKnownRows();
    void writerCallOrder();
    void writerIntoNullNode();
};

void TestEdTreeReader::rootAndAttributes()
{
    QScopedPointer<CEdTreeItem> root(readText(
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
        "<ed:ED999 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"5\" EDDate=\"2024-03-15\" EDAuthor=\"4525000000\"/>\n"));
    // The root row has no parent and the fixed caption as its value; the three attributes become
    // rows marked as attributes, in document order.
    QVERIFY(root);
    QCOMPARE(root->data(0).toString(), QStringLiteral("ED999"));
    QCOMPARE(root->data(1).toString(), kEdTreeValueCaption);
    QCOMPARE(root->data(1).toString(), QStringLiteral("Значение реквизита"));
    QCOMPARE(root->parent(), nullptr);
    QCOMPARE(rows(root.data()),
             QStringList({"EDNo=5*", "EDDate=2024-03-15*", "EDAuthor=4525000000*"}));
}

void TestEdTreeReader::textsAndOrder()
{
    QScopedPointer<CEdTreeItem> root(readText(kNested));
    QVERIFY(root);
    // EDQueryMask has no text, so its row value is empty and its two attributes hang under it as
    // the children of row 2.
    QCOMPARE(rows(root.data()), QStringList({"EDNo=218*", "EDDate=2024-03-15*", "EDQueryMask=",
                                             "Annotation=  two blanks  ", "Blank="}));
    QCOMPARE(rows(root->child(2)), QStringList({"PayerBIC=044525545*", "Sum=1500075*"}));

    // The declared encoding decides how the bytes read.
    QScopedPointer<CEdTreeItem> cyrillic(readText(
        QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?><A><B>") + QByteArray("\xd1\xf7\xe5\xf2")
        + "</B></A>"));
    QVERIFY(cyrillic);
    QCOMPARE(cyrillic->child(0)->data(1).toString(), QStringLiteral("Счет"));
}

void TestEdTreeReader::notWellFormed_data()
{
    // Each text breaks well-formedness in another way: an end tag that does not match, input
    // ending inside an element, no root at all, and a second root.
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("unclosed") << QByteArray("<ED201 EDNo=\"1\"><EDRefID EDNo=\"2\"></ED201>");
    QTest::newRow("truncated") << QByteArray("<ED201 EDNo=\"1\"><Annotation>x");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("two roots") << QByteArray("<A/><B/>");
}

void TestEdTreeReader::notWellFormed()
{
    QFETCH(QByteArray, text);
    CEdTreeReader reader;
    QByteArray data = text;
    // Every case gives no tree together with a non-empty error string.
    QVERIFY(!reader.read(&data));
    QVERIFY(!reader.errorString().isEmpty());
}

void TestEdTreeReader::limits_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error"); // empty: the tree is read
    QTest::addColumn<int>("rows"); // under the root

    // Exactly kMaxAttributes attributes are read and give that many rows under the root.
    QTest::newRow("attributes at the limit") << manyAttributes(kMaxAttributes) << QString() << kMaxAttributes;
    // One attribute more is refused at its '=': lastIndexOf gives that character's offset from 0
    // on the single line, and adding 1 makes it the column the reader reports.
    const QByteArray attributes = manyAttributes(kMaxAttributes + 1);
    QTest::newRow("attributes above the limit")
        << attributes << syntaxError(1, attributes.lastIndexOf('=') + 1, "число атрибутов элемента больше 64")
        << 0;
    // Each <a> is three characters, so the first tag past kMaxElementDepth ends at column 3 *
    // (kMaxElementDepth + 1); with a limit of 2, <a><a><a> would fail at column 9. The 200000 tags
    // run far past the limit, and the unclosed text must give the same error, so the reader stops
    // at the first tag too deep.
    const QByteArray deep = QByteArray("<a>").repeated(200000);
    const QString tooDeep = syntaxError(1, 3 * (kMaxElementDepth + 1), "вложенность элементов больше 256");
    // kMaxElementDepth nested tags are read, the root with the next a as its only row.
    QTest::newRow("nesting at the limit") << QByteArray("<a>").repeated(kMaxElementDepth)
                                                 + QByteArray("</a>").repeated(kMaxElementDepth)
                                          << QString() << 1;
    QTest::newRow("nested too deep") << deep + QByteArray("</a>").repeated(200000) << tooDeep << 0;
    QTest::newRow("nested too deep and unclosed") << deep << tooDeep << 0;
}

// What is read stays within the limits of the message reader; a tree
// beyond them is never built.
void TestEdTreeReader::limits()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QFETCH(int, rows);
    CEdTreeReader reader;
    // read is given the fetched text directly, since it already is a local copy.
    QScopedPointer<CEdTreeItem> root(reader.read(&text));
    QCOMPARE(reader.errorString(), error);
    // A tree comes back exactly when the error string is empty.
    QCOMPARE(root.isNull(), !error.isEmpty());
    if (root)
        QCOMPARE(root->childCount(), rows);
}

void TestEdTreeReader::fileInput()
{
    CEdTreeReader reader;
    // With no argument read returns no tree.
    QVERIFY(!reader.read());
    // fixturePath resolves the name against the fixture folder; a file that does not exist gives
    // no tree.
    QScopedPointer<CEdTreeItem> root(reader.read(fixturePath("../messages/service/harness/ED203.xml")));
    QVERIFY(root);
    QCOMPARE(root->data(0).toString(), QStringLiteral("ED203"));
    QVERIFY(!reader.read(fixturePath("missing.xml")));
}

// Rows the class does not know are left out with everything under them.
void TestEdTreeReader::writerFillsKnownRows()
{
    QScopedPointer<CEdTreeItem> root(readText(kNested));
    QVERIFY(root);
    // An element the message does not know, with an EDNo row under it that must not overwrite the
    // root's EDNo, and a row with an empty name.
    CEdTreeItem *unknown = addRow(root.data(), "Unknown", "", CEdTreeItem::Element);
    addRow(unknown, "EDNo", "999", CEdTreeItem::Attribute);
    addRow(root.data(), "", "", CEdTreeItem::Element);

    CED203 message;
    CEdTreeWriter().write(&message, root.data());
    // Only known rows are written: EDNo stays 218 from the root, and a field the tree lacks stays
    // empty.
    QCOMPARE(message.EDNo, QStringLiteral("218"));
    QCOMPARE(message.EDDate, QStringLiteral("2024-03-15"));
    QCOMPARE(message.EDQueryMask.PayerBIC, QStringLiteral("044525545"));
    QCOMPARE(message.EDQueryMask.Sum, QStringLiteral("1500075"));
    QCOMPARE(message.EDQueryMask.PayerPersonalAcc, QString());
}

void TestEdTreeReader::writerCallOrder()
{
    CEdTreeItem root({QStringLiteral("ED101"), kEdTreeValueCaption}, CEdTreeItem::Element, nullptr);
    addRow(&root, "EDNo", "17", CEdTreeItem::Attribute);
    // The element row Purpose stands between the attribute rows EDNo and EDDate.
    addRow(&root, "Purpose", "Оплата по счету 12", CEdTreeItem::Element);
    addRow(&root, "EDDate", "2024-03-15", CEdTreeItem::Attribute);
    addRow(&root, "Sum", "150000", CEdTreeItem::Attribute);

    CRecordingED101 message;
    CEdTreeWriter().write(&message, &root);
    // The root's attribute rows reach readAttributes in one call, in row order, though the element
    // Purpose stands between them; the text element comes as a call of its own whose single
    // attribute is named after the element.
    QCOMPARE(message.calls, QStringList({"ED101:EDNo,EDDate,Sum", "Purpose:Purpose"}));
    QCOMPARE(message.Purpose, QStringLiteral("Оплата по счету 12"));
    QCOMPARE(message.Sum, QStringLiteral("150000"));
}

void TestEdTreeReader::writerIntoNullNode()
{
    QScopedPointer<CEdTreeItem> root(readText(kNested));
    QVERIFY(root);
    CEdTreeWriter writer;
    // A null message is taken without effect, with a tree and without one.
    writer.write(nullptr, root.data());
    writer.write(nullptr, nullptr);
    // The writer is usable again: its stack is back to empty.
    CED203 message;
    writer.write(&message, root.data());
    QCOMPARE(message.EDNo, QStringLiteral("218"));
}

QTEST_GUILESS_MAIN(TestEdTreeReader)
#include "tst_edtreereader.moc"
