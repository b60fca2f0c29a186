/*
 * Tests the holder that keeps one payment message in its `ed` pointer: how child names map to that
 * message, and how reading, writing, copying and `info()` treat it. Each test builds the expected
 * text with `document()` and compares it with what `written()` produces. Both sides must therefore
 * agree on declaration, namespace prefix, indentation and final line end, byte for byte. A holder
 * with no message writes a self-closing root, and every `info` field is then empty.
 */
#include "tests/support/fixtures.h"

#include "messages/payment/ed103.h"
#include "messages/service/edcopy.h"
#include "model/constants.h"

#include <QtTest>

namespace {

// The holder written as a document of its own, in the messages' namespace.
QByteArray written(CEDCopy &copy)
{
    QByteArray text;
    QXmlStreamWriter writer(&text);
    // Auto formatting gives line breaks and four-space indentation, which `kOrder` reproduces
    // exactly.
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    // Declaring the namespace before any element puts the `xmlns` attribute on the root the holder
    // writes, as in the text `document()` builds.
    writer.writeNamespace(kEdNamespace, kEdPrefix);
    copy.writeXml(&writer, kEdNamespace);
    writer.writeEndDocument();
    return text;
}

QByteArray document(const QByteArray &body)
{
    // Leaves the root tag open so `body` finishes it, either with attributes and `>` or with `/>`.
    // The final line feed matches the one the writer adds after the root.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<ed:EDCopy xmlns:ed=\"urn:cbr-ru:ed:v2.0\"" + body + "\n";
}

// Starts with the root's attribute, so `document(kOrder)` closes the open tag. It is laid out
// exactly as `written()` writes a holder with code `0000` and one ED103.
const QByteArray kOrder = " CtrlCode=\"0000\">\n"
                          "    <ed:ED103 EDNo=\"512\" EDDate=\"2015-03-12\" EDAuthor=\"4525101000\" "
                          "TransKind=\"02\" Priority=\"5\" PaytKind=\"1\" Sum=\"1500000\">\n"
                          "        <ed:AccDoc AccDocNo=\"381\" AccDocDate=\"2015-03-11\"/>\n"
                          "        <ed:Payer PersonalAcc=\"40702810100000000381\">\n"
                          "            <ed:Name>ЗАО Вектор</ed:Name>\n"
                          "            <ed:Bank BIC=\"044525101\" CorrespAcc=\"30101810100000000101\"/>\n"
                          "        </ed:Payer>\n"
                          "        <ed:Payee PersonalAcc=\"40702810900000000912\">\n"
                          "            <ed:Name>ООО Парус</ed:Name>\n"
                          "            <ed:Bank BIC=\"044525225\" CorrespAcc=\"30101810400000000225\"/>\n"
                          "        </ed:Payee>\n"
                          "        <ed:Purpose>Оплата по договору 14</ed:Purpose>\n"
                          "    </ed:ED103>\n"
                          "</ed:EDCopy>";

} // namespace

class TestEDCopy : public QObject
{
    Q_OBJECT

private slots:
    void childLookup();
    void laterMessageReplacesEarlier();
    void readsAndWritesBack();
    void writtenWithoutMessage();
    void copiesOwnTheirMessage();
    void info_data();
    void info();
};

void TestEDCopy::childLookup()
{
    CEDCopy copy;
    // The holder's own name returns the holder itself, not a new child.
    QCOMPARE(copy.getChild("EDCopy"), &copy);
    // Each name makes a message of that kind and returns it as the held `ed`. Each call replaces
    // the previous message, so after the loop `ed` is the ED111.
    for (const char *name : {"ED101", "ED103", "ED104", "ED105", "ED107", "ED108", "ED110", "ED111"}) {
        CNode *message = copy.getChild(name);
        QVERIFY2(message, name);
        QCOMPARE(message, static_cast<CNode *>(copy.ed));
        QCOMPARE(message->nodeName, QString::fromLatin1(name));
    }
    // Other names take nothing and keep the message held.
    for (const char *name : {"ED113", "ED114", "ED201", "ed101", "CtrlCode", "AccDoc"})
        QCOMPARE(copy.getChild(name), nullptr);
    QCOMPARE(copy.ed->nodeName, QStringLiteral("ED111"));
}

void TestEDCopy::laterMessageReplacesEarlier()
{
    CEDCopy copy;
    // The `mid` after the first line feed drops the root's `CtrlCode` line of `kOrder`, so its
    // ED103 follows the ED101 and ED113 inside the same root. The ED101 is replaced, and the ED113
    // is a name the holder does not take.
    QVERIFY(copy.loadFromBuffer(document(" CtrlCode=\"0000\">\n"
                                         "    <ed:ED101 EDNo=\"1\" EDDate=\"2015-03-12\" EDAuthor=\"4525101000\"/>\n"
                                         "    <ed:ED113 EDNo=\"2\"/>\n"
                                         + kOrder.mid(kOrder.indexOf('\n') + 1))));
    QVERIFY(dynamic_cast<CED103 *>(copy.ed));
    QCOMPARE(copy.ed->EDNo, QStringLiteral("512"));
    // Only the last message read survives, so the output equals the holder read from `kOrder`
    // alone.
    QCOMPARE(written(copy), document(kOrder));
}

void TestEDCopy::readsAndWritesBack()
{
    CEDCopy copy;
    QVERIFY(copy.loadFromBuffer(document(kOrder)));
    QCOMPARE(copy.CtrlCode, QStringLiteral("0000"));
    QCOMPARE(written(copy), document(kOrder));
}

void TestEDCopy::writtenWithoutMessage()
{
    CEDCopy copy;
    // With no message and an empty `CtrlCode`, the root closes itself.
    QCOMPARE(written(copy), document("/>"));
    copy.CtrlCode = "3101";
    QCOMPARE(written(copy), document(" CtrlCode=\"3101\"/>"));
    copy.CtrlCode.clear();
    // While this scope lives, to the end of the function, empty values are written, so the cleared
    // code appears as an empty attribute.
    EmptyValues scope(true);
    QCOMPARE(written(copy), document(" CtrlCode=\"\"/>"));
}

void TestEDCopy::copiesOwnTheirMessage()
{
    auto *source = new CEDCopy;
    QVERIFY(source->loadFromBuffer(document(kOrder)));

    CEDCopy constructed(*source);
    CEDCopy assigned;
    // Gives `assigned` an ED101 first, so the assignment has to replace a held message rather than
    // fill an empty one.
    assigned.getChild("ED101");
    assigned = *source;
    QVERIFY(constructed.ed && assigned.ed);
    // Both copies hold messages of their own; deleting the source next must leave them writable
    // and equal to the original text.
    QVERIFY(constructed.ed != source->ed && assigned.ed != source->ed);
    delete source;
    QCOMPARE(written(constructed), document(kOrder));
    QCOMPARE(written(assigned), document(kOrder));

    CEDCopy &alias = assigned;
    // Assigning through a reference to itself must leave the held message and its text unchanged.
    assigned = alias;
    QCOMPARE(written(assigned), document(kOrder));

    // Assigning a default holder drops the message but keeps the node name.
    assigned = CEDCopy();
    QCOMPARE(assigned.ed, nullptr);
    QCOMPARE(assigned.nodeName, QStringLiteral("EDCopy"));
}

void TestEDCopy::info_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QStringList>("expected"); // TransKind, AccDocNo, AccDocDate, Sum

    const QByteArray head = "EDNo=\"900000001\" EDDate=\"2015-03-12\" EDAuthor=\"4525101000\" TransKind=\"01\" Sum=\"77\"";
    const QByteArray accDoc = "<ed:AccDoc AccDocNo=\"654321\" AccDocDate=\"2015-03-10\"/>";
    const QStringList withKind = {"01", "654321", "2015-03-10", "77"};
    const QStringList withoutKind = {"", "654321", "2015-03-10", "77"};
    // Each row wraps the same header and accounting document in a message of that kind. ED107 and
    // ED108 expect an empty `TransKind` though the header carries `01`.
    for (const char *name : {"ED101", "ED103", "ED104", "ED105", "ED110"})
        QTest::newRow(name) << "<ed:" + QByteArray(name) + " " + head + ">" + accDoc + "</ed:" + name + ">"
                            << withKind;
    for (const char *name : {"ED107", "ED108"})
        QTest::newRow(name) << "<ed:" + QByteArray(name) + " " + head + ">" + accDoc + "</ed:" + name + ">"
                            << withoutKind;
    // ED111 takes its document number and date from `InitialAccDoc` instead of `AccDoc`.
    QTest::newRow("ED111") << "<ed:ED111 " + head + "><ed:InitialAccDoc AccDocNo=\"654321\" "
                              "AccDocDate=\"2015-03-10\"/></ed:ED111>"
                           << withKind;
    // An empty message leaves the holder without `ed`, so every field of `info` is empty.
    QTest::newRow("none") << QByteArray() << QStringList{"", "", "", ""};
}

void TestEDCopy::info()
{
    QFETCH(QByteArray, message);
    QFETCH(QStringList, expected);
    CEDCopy copy;
    // The body begins with `>` to close the root tag `document()` leaves open.
    QVERIFY(copy.loadFromBuffer(document(">" + message + "</ed:EDCopy>")));
    const CEDCopyInfo info = copy.info();
    QCOMPARE(info.EDNo, QString(message.isEmpty() ? "" : "900000001"));
    QCOMPARE(info.EDDate, QString(message.isEmpty() ? "" : "2015-03-12"));
    QCOMPARE(info.EDAuthor, QString(message.isEmpty() ? "" : "4525101000"));
    QCOMPARE((QStringList{info.TransKind, info.AccDocNo, info.AccDocDate, info.Sum}), expected);
}

QTEST_GUILESS_MAIN(TestEDCopy)
#include "tst_edcopy.moc"
