/*
 * Tests the service messages through their XML and their printed forms: the order they write in,
 * what reading drops, and attributes a file lacks. It also covers line layout of diagnostics and
 * content, amount formatting, copying between messages, and the ED103 that ED213 embeds. Messages
 * are read with `readDocument` or `readFixture` and written with `saved`. `document()` adds the
 * same windows-1251 declaration to both sides of a comparison. `printLines` splits a form on CR
 * LF, and `linesBetween` cuts one block out of it, so a test can check that block without
 * depending on the rest of the form.
 */
#include "tests/support/fixtures.h"

#include "messages/service/ed201.h"
#include "messages/service/ed205.h"
#include "messages/service/ed207.h"
#include "messages/service/ed213.h"
#include "messages/service/ed219.h"
#include "transport/factory.h"

#include <QtTest>

#include <algorithm>

namespace {

QByteArray document(const QByteArray &body)
{
    // Because expected text is wrapped the same way, a comparison also checks that `saved` writes
    // this declaration and one final line feed.
    return "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n" + body + "\n";
}

QStringList printLines(CNode &node)
{
    // Splitting on CR LF gives one string per form line. A bare LF inside a line stays in that
    // string.
    return node.printForm().split(QStringLiteral("\r\n"));
}

// The lines of a form from the one starting with `from` up to the one
// starting with `to`, both left out.
QStringList linesBetween(const QStringList &lines, const QString &from, const QString &to)
{
    QStringList between;
    bool inside = false;
    for (const QString &line : lines) {
        // The end test comes before collecting, so the `to` line is left out. It is only checked
        // once inside, so a `to` line before `from` does not stop the scan.
        if (inside && line.startsWith(to))
            break;
        if (inside)
            between << line;
        // Setting `inside` after collecting leaves the `from` line out. For lines {"a", "F1", "x",
        // "T", "y"} with `from` "F" and `to` "T", the result is {"x"}.
        if (line.startsWith(from))
            inside = true;
    }
    return between;
}

} // namespace

class TestService1 : public QObject
{
    Q_OBJECT

private slots:
    void readsInWritingOrder_data();
    void readsInWritingOrder();
    void absentAttributeStaysOut();
    void diagnosticLines_data();
    void diagnosticLines();
    void longTextGrowsTheForm_data();
    void longTextGrowsTheForm();
    void balanceIsAnAmount_data();
    void balanceIsAnAmount();
    void controlTimePrintsWhole_data();
    void controlTimePrintsWhole();
    void copyNeedsTheSameKind_data();
    void copyNeedsTheSameKind();
    void acceptanceRequestHoldsOnePaymentRequest();
    void acceptanceRequestCopyIsIndependent();
    void listCopyReplacesItems_data();
    void listCopyReplacesItems();
    void contentRows_data();
    void contentRows();
};

// Whatever the input order, a message writes its own order; attributes and
// elements it does not know are dropped with their content.
void TestService1::readsInWritingOrder_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    // The unknown `Extra` attribute and the `Unknown` element, with the `Annotation` inside it,
    // are dropped, and so is `Inner` within `EDRefID`. The attributes come out as `EDNo`,
    // `EDDate`, `EDAuthor`, `CtrlTime`.
    QTest::newRow("ED201")
        << QByteArray("<ed:ED201 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" CtrlTime=\"10:00:00\" Extra=\"1\" "
                      "EDAuthor=\"4525000000\" EDNo=\"7\" EDDate=\"2024-03-15\">"
                      "<ed:EDRefID EDNo=\"1031\"><ed:Inner EDNo=\"9\"/></ed:EDRefID>"
                      "<ed:MsgID>M1</ed:MsgID><ed:Unknown><ed:Annotation>no</ed:Annotation></ed:Unknown>"
                      "<ed:Annotation>A</ed:Annotation></ed:ED201>")
        << QByteArray("<ed:ED201 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"7\" EDDate=\"2024-03-15\" "
                      "EDAuthor=\"4525000000\" CtrlTime=\"10:00:00\">\n"
                      "    <ed:Annotation>A</ed:Annotation>\n"
                      "    <ed:MsgID>M1</ed:MsgID>\n"
                      "    <ed:EDRefID EDNo=\"1031\"/>\n"
                      "</ed:ED201>");
    // Only the `Sum` attribute of the mask is kept; its `Sum` child is dropped, so the mask closes
    // itself.
    QTest::newRow("ED203 mask with Sum only")
        << QByteArray("<ed:ED203 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\" EDDate=\"2024-03-15\" "
                      "EDAuthor=\"4525225000\"><ed:EDQueryMask Sum=\"500\"><ed:Sum>1</ed:Sum>"
                      "</ed:EDQueryMask></ed:ED203>")
        << QByteArray("<ed:ED203 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\" EDDate=\"2024-03-15\" "
                      "EDAuthor=\"4525225000\">\n"
                      "    <ed:EDQueryMask Sum=\"500\"/>\n"
                      "</ed:ED203>");
    // `Annotation`, `ErrorDiagnostic`, `InitialED` and `EDRefID` are written in that order,
    // whatever order they were read in.
    QTest::newRow("ED205 references in its own order")
        << QByteArray("<ed:ED205 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\" EDDate=\"2024-03-15\" "
                      "EDAuthor=\"4525000000\" Balance=\"0\"><ed:EDRefID EDNo=\"2\"/>"
                      "<ed:ErrorDiagnostic>E</ed:ErrorDiagnostic><ed:InitialED EDNo=\"3\"/>"
                      "<ed:Annotation>A</ed:Annotation></ed:ED205>")
        << QByteArray("<ed:ED205 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\" EDDate=\"2024-03-15\" "
                      "EDAuthor=\"4525000000\" Balance=\"0\">\n"
                      "    <ed:Annotation>A</ed:Annotation>\n"
                      "    <ed:ErrorDiagnostic>E</ed:ErrorDiagnostic>\n"
                      "    <ed:InitialED EDNo=\"3\"/>\n"
                      "    <ed:EDRefID EDNo=\"2\"/>\n"
                      "</ed:ED205>");
    // A message read without children writes none back; nothing is added for its absent elements.
    QTest::newRow("ED275 adds no element it lacked")
        << QByteArray("<ed:ED275 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\" EDDate=\"2024-03-15\" "
                      "EDAuthor=\"4525225000\" Sum=\"100\"/>")
        << QByteArray("<ed:ED275 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\" EDDate=\"2024-03-15\" "
                      "EDAuthor=\"4525225000\" Sum=\"100\"/>");
    // An `EDInfo` without attributes still writes as an empty element, and `PartInfo` moves ahead
    // of the items.
    QTest::newRow("ED207 item without attributes")
        << QByteArray("<ed:ED207 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\" EDDate=\"2024-03-15\" "
                      "EDAuthor=\"4525000000\"><ed:EDInfo/><ed:EDInfo Sum=\"5\"><ed:EDRefID EDNo=\"9\"/>"
                      "</ed:EDInfo><ed:PartInfo PartNo=\"1\"/></ed:ED207>")
        << QByteArray("<ed:ED207 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\" EDDate=\"2024-03-15\" "
                      "EDAuthor=\"4525000000\">\n"
                      "    <ed:PartInfo PartNo=\"1\"/>\n"
                      "    <ed:EDInfo/>\n"
                      "    <ed:EDInfo Sum=\"5\">\n"
                      "        <ed:EDRefID EDNo=\"9\"/>\n"
                      "    </ed:EDInfo>\n"
                      "</ed:ED207>");
    // The line feeds at both ends of the text survive the round trip.
    QTest::newRow("ED219 content keeps its line feeds")
        << QByteArray("<ed:ED219 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\" EDDate=\"2024-03-15\" "
                      "EDAuthor=\"4525000000\" ReportID=\"7\"><ed:ReportContent>\nA\n</ed:ReportContent>"
                      "<ed:InitialED EDNo=\"3\"/></ed:ED219>")
        << QByteArray("<ed:ED219 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\" EDDate=\"2024-03-15\" "
                      "EDAuthor=\"4525000000\" ReportID=\"7\">\n"
                      "    <ed:InitialED EDNo=\"3\"/>\n"
                      "    <ed:ReportContent>\nA\n</ed:ReportContent>\n"
                      "</ed:ED219>");
    // Within the first copy the later ED110 replaces the ED103. The second copy's ED113 is not a
    // kind the holder takes, so that copy writes empty.
    QTest::newRow("ED215 copy keeps its last payment only")
        << QByteArray("<ed:ED215 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\" EDDate=\"2024-03-15\" "
                      "EDAuthor=\"4525000000\"><ed:EDCopy CtrlCode=\"1\"><ed:ED103 EDNo=\"5\"/>"
                      "<ed:ED110 EDNo=\"6\"/></ed:EDCopy><ed:EDCopy><ed:ED113 EDNo=\"7\"/></ed:EDCopy>"
                      "</ed:ED215>")
        << QByteArray("<ed:ED215 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\" EDDate=\"2024-03-15\" "
                      "EDAuthor=\"4525000000\">\n"
                      "    <ed:EDCopy CtrlCode=\"1\">\n"
                      "        <ed:ED110 EDNo=\"6\"/>\n"
                      "    </ed:EDCopy>\n"
                      "    <ed:EDCopy/>\n"
                      "</ed:ED215>");
}

void TestService1::readsInWritingOrder()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    // The owned message is deleted at scope end; a null result fails the next check.
    QScopedPointer<CED> message(readDocument(document(input)));
    QVERIFY(message);
    QCOMPARE(saved(*message), document(expected));
}

// FileDate, written even when empty, stays out of a notice whose file lacks
// it, until it gets a value or empty values are asked for; a new item
// writes it.
void TestService1::absentAttributeStaysOut()
{
    const QByteArray file = fixture(QStringLiteral("ed207_no_filedate.xml"));
    QVERIFY(!file.contains("FileDate"));
    QScopedPointer<CED207> notice(readFixture<CED207>(QStringLiteral("ed207_no_filedate.xml")));
    QVERIFY(notice);
    verifyCopies(*notice, file);
    {
        // Inside this scope the empty `FileDate` is written; leaving it turns empty values off
        // again for the checks below.
        EmptyValues scope;
        QVERIFY(saved(*notice).contains("<ed:EDInfo Sum=\"5000000\" FileDate=\"\">"));
    }
    // The first item now writes its value. The second item, read without the attribute, still
    // leaves it out, while the appended item writes it empty with no scope active.
    notice->EDInfo.at(0)->FileDate = QStringLiteral("2024-03-18");
    notice->EDInfo.appendNew()->Sum = QStringLiteral("1");
    const QByteArray text = saved(*notice);
    QVERIFY(text.contains("<ed:EDInfo Sum=\"5000000\" FileDate=\"2024-03-18\">"));
    QVERIFY(text.contains("<ed:EDInfo Sum=\"2500000\">"));
    QVERIFY(text.contains("<ed:EDInfo Sum=\"1\" FileDate=\"\">"));
}

// One row of the diagnostic block per line, whatever the line ends.
void TestService1::diagnosticLines_data()
{
    QTest::addColumn<QString>("diagnostic");
    QTest::addColumn<QStringList>("rows");
    // Each row is indented four spaces and padded to 80 characters, so a row of up to 80
    // characters of text is 84 long.
    auto row = [](const QString &text) { return QStringLiteral("    ") + text.leftJustified(80); };
    QTest::newRow("LF") << "Первая\nВторая\nТретья"
                        << QStringList{row("Первая"), row("Вторая"), row("Третья")};
    QTest::newRow("CR LF") << "Первая\r\nВторая\r\nТретья"
                           << QStringList{row("Первая"), row("Вторая"), row("Третья")};
    // An empty diagnostic still gives one blank padded row.
    QTest::newRow("empty") << "" << QStringList{row(QString())};
    // 100 characters wrap into a full row of 80 and a row of the remaining 20.
    QTest::newRow("long line wraps") << QString(100, QLatin1Char('x'))
                                     << QStringList{row(QString(80, QLatin1Char('x'))),
                                                    row(QString(20, QLatin1Char('x')))};
}

void TestService1::diagnosticLines()
{
    QFETCH(QString, diagnostic);
    QFETCH(QStringList, rows);
    CED201 message;
    message.ErrorDiagnostic = diagnostic;
    // Setting `MsgID` makes the line that ends the block present.
    message.MsgID = QStringLiteral("M1");
    const QStringList lines = printLines(message);
    QCOMPARE(linesBetween(lines, QStringLiteral("Детальная диагностика ошибки:"),
                          QStringLiteral("Идентификатор ЭС в транспортной системе: M1")),
             rows);
}

// A text longer than its lines goes on over lines inserted below them:
// nothing of it is lost, and the captions and values below stay as they are.
void TestService1::longTextGrowsTheForm_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("kept");
    const QByteArray longText(400, 'x');
    // Every message carries `InitialED` 77 and `EDRefID` 88, so the kept lines can show the
    // numbers printed after the long text.
    const QByteArray open = "<ed:%1 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\" EDDate=\"2024-03-15\" "
                            "EDAuthor=\"4525000000\"><ed:InitialED EDNo=\"77\"/><ed:EDRefID EDNo=\"88\"/>";
    // Puts the message name into `%1` and wraps 400 'x' in an element of the given name.
    auto message = [&](const char *name, const char *text) {
        return QByteArray(open).replace("%1", name) + "<ed:" + text + ">" + longText + "</ed:"
               + text + "></ed:" + name + ">";
    };
    QTest::newRow("ED201 Annotation")
        << message("ED201", "Annotation")
        << QStringList{"Детальная диагностика ошибки: ", "    Номер ЭС в течение опердня: 88 "};
    QTest::newRow("ED205 Annotation")
        << message("ED205", "Annotation")
        << QStringList{"Диагностика ошибки:", "Идентификаторы исходного ЭСИС"};
    QTest::newRow("ED205 ErrorDiagnostic")
        << message("ED205", "ErrorDiagnostic")
        << QStringList{"Идентификаторы исходного ЭСИС", "    Номер ЭС в течение опердня: 77 "};
    QTest::newRow("ED208 Annotation")
        << message("ED208", "Annotation")
        << QStringList{"Идентификаторы исходного ЭСИС", "    Номер ЭС в течение опердня: 88 "};
    QTest::newRow("ED214 Violation")
        << message("ED214", "Violation")
        << QStringList{"Идентификаторы исходного ЭС ED213", "    Номер ЭС в течение опердня: 77 "};
    QTest::newRow("ED274 Annotation")
        << message("ED274", "Annotation")
        << QStringList{"Идентификаторы исходного ЭС", "    Номер ЭС в течение опердня: 77 "};
}

void TestService1::longTextGrowsTheForm()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, kept);
    QScopedPointer<CED> message(readDocument(document(input)));
    QVERIFY(message);
    const QStringList lines = printLines(*message);
    // Counting 'x' over all lines joined checks that all 400 reach the form, however they are
    // wrapped.
    QCOMPARE(lines.join(QString()).count(QLatin1Char('x')), 400);
    // Each kept line must still start some line of the form, so the lines inserted for the text
    // did not replace them.
    for (const QString &line : kept)
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&](const QString &l) { return l.startsWith(line); }),
                 qPrintable(line));
}

// The remaining amount prints with the separator of the other amounts.
void TestService1::balanceIsAnAmount_data()
{
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("shown");
    // Amounts are in kopecks, with the last two digits after '-': 1200050 shows as 12000-50.
    QTest::newRow("roubles and kopecks") << "1200050" << "12000-50";
    // A single digit gets a zero before it and a zero rouble part: 5 shows as 0-05.
    QTest::newRow("kopecks only") << "5" << "0-05";
    // Leading zeros are dropped but one stays before the separator: 0050 shows as 0-50.
    QTest::newRow("leading zeros") << "0050" << "0-50";
    QTest::newRow("empty") << "" << "";
}

void TestService1::balanceIsAnAmount()
{
    QFETCH(QString, balance);
    QFETCH(QString, shown);
    CED205 message;
    message.Balance = balance;
    const QStringList lines = printLines(message);
    const QString caption = QStringLiteral("Остаток суммы платежа:      ");
    // `filter` keeps every line holding the caption, so the size check also proves the caption
    // prints once.
    const QStringList found = lines.filter(caption);
    QCOMPARE(found.size(), 1);
    // The value box is 19 characters wide and padded with spaces.
    QCOMPARE(found.first(), caption + shown.leftJustified(19));
}

// A control time longer than its box prints whole, at the end of its line.
void TestService1::controlTimePrintsWhole_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("ED201") << QByteArray("ED201");
    QTest::newRow("ED205") << QByteArray("ED205");
}

void TestService1::controlTimePrintsWhole()
{
    QFETCH(QByteArray, name);
    QScopedPointer<CED> message(readDocument(document(
        "<ed:" + name + " xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\" EDDate=\"2018-02-27\" "
        "EDAuthor=\"4525000000\" CtrlCode=\"0000\" CtrlTime=\"2018-02-27T10:36:17\"/>")));
    QVERIFY(message);
    const QStringList lines = printLines(*message);
    // The 19-character time must follow the caption uncut; on failure the whole form is shown.
    QVERIFY2(lines.contains(QStringLiteral("Время проведения контроля:  2018-02-27T10:36:17")),
             qPrintable(lines.join(QLatin1Char('\n'))));
}

// copyTo takes only a destination of the same kind and leaves any other as it was.
void TestService1::copyNeedsTheSameKind_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("ED202 into ED204") << "ED202" << "ED204";
    QTest::newRow("ED204 into ED202") << "ED204" << "ED202";
    QTest::newRow("ED201 into ED205") << "ED201" << "ED205";
}

void TestService1::copyNeedsTheSameKind()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QScopedPointer<CED> source(readFixture(QStringLiteral("harness/") + from + ".xml"));
    // `createED` makes an empty message of the named kind as the destination.
    QScopedPointer<CNode> dest(createED(to));
    QVERIFY(source && dest);
    const QByteArray before = saved(*dest);
    // A destination of another kind makes `copyTo` return false, and its written text must be the
    // same before and after.
    QVERIFY(!source->copyTo(dest.data()));
    QCOMPARE(saved(*dest), before);
}

// A new acceptance request writes a whole payment request; one read without
// an ED103 writes none, one read with two keeps the last.
void TestService1::acceptanceRequestHoldsOnePaymentRequest()
{
    const QByteArray open = "<ed:ED213 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\" EDDate=\"2024-03-15\" "
                            "EDAuthor=\"4525000000\" EDReceiver=\"4525225000\">";
    QScopedPointer<CED> bare(readDocument(document(open + "</ed:ED213>")));
    QVERIFY(bare);
    CED213 fresh;
    fresh.EDNo = QStringLiteral("1");
    fresh.EDDate = QStringLiteral("2024-03-15");
    fresh.EDAuthor = QStringLiteral("4525000000");
    fresh.EDReceiver = QStringLiteral("4525225000");
    // A fresh ED213 writes a whole ED103 with empty identity attributes and `TransKind` `02`,
    // though nothing was set on it.
    QVERIFY(saved(fresh).contains("<ed:ED103 EDNo=\"\" EDDate=\"\" EDAuthor=\"\" TransKind=\"02\""));
    // The message read without an ED103 writes none and closes itself. Replacing the closing quote
    // and `>` of `open` with `/>` makes that tag self-closing.
    QCOMPARE(saved(*bare), document(QByteArray(open).replace("\">", "\"/>")));

    QScopedPointer<CED213> twice(dynamic_cast<CED213 *>(readDocument(document(
        open + "<ed:ED103 EDNo=\"5\" Priority=\"3\"/><ed:ED103 EDNo=\"6\"/></ed:ED213>"))));
    QVERIFY(twice);
    // The second ED103 replaces the first whole, so the first one's `Priority` is gone.
    QCOMPARE(twice->ED103.EDNo, QStringLiteral("6"));
    QCOMPARE(twice->ED103.Priority, QString());
    // The embedded payment request does not count as an item.
    QCOMPARE(twice->itemCount(), 0);
}

void TestService1::acceptanceRequestCopyIsIndependent()
{
    QScopedPointer<CED213> source(readFixture<CED213>(QStringLiteral("harness/ED213.xml")));
    QVERIFY(source);
    const QByteArray before = saved(*source);
    // `clone` returns a base pointer, cast back here. The edits below reach nested members of the
    // copy's ED103 and must leave the source's text unchanged.
    QScopedPointer<CED213> copy(dynamic_cast<CED213 *>(source->clone()));
    QVERIFY(copy);
    copy->ED103.Payer.Name = QStringLiteral("ИП Иванов");
    copy->ED103.AccDoc.AccDocNo = QStringLiteral("1");
    QCOMPARE(saved(*source), before);
    QCOMPARE(copy->ED103.nodeName, QStringLiteral("ED103"));
}

// A copy replaces the destination's items with copies of its own, which
// outlive the source.
void TestService1::listCopyReplacesItems_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("dest");
    // Rows run both ways, more items onto fewer and fewer onto more, with an empty list on either
    // side.
    QTest::newRow("ED207 one item onto three") << "ED207.single.xml" << "ED207.xml";
    QTest::newRow("ED207 three items onto none") << "ED207.xml" << "ED207.empty.xml";
    QTest::newRow("ED215 no copies onto four") << "ED215.empty.xml" << "ED215.xml";
    QTest::newRow("ED215 four copies onto none") << "ED215.xml" << "ED215.empty.xml";
}

void TestService1::listCopyReplacesItems()
{
    QFETCH(QString, source);
    QFETCH(QString, dest);
    QScopedPointer<CED> from(readFixture(QStringLiteral("harness/") + source));
    QScopedPointer<CED> to(readFixture(QStringLiteral("harness/") + dest));
    QVERIFY(from && to);
    // The expected text is taken before copying. The source is destroyed before the check, so the
    // destination cannot be using its items.
    const QByteArray expected = saved(*from);
    QVERIFY(from->copyTo(to.data()));
    from.reset();
    QCOMPARE(saved(*to), expected);
}

// The content prints one line per line of text, cut every 200 characters.
void TestService1::contentRows_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("rows");
    const QString a200(200, QLatin1Char('a'));
    const QString b200(200, QLatin1Char('b'));
    // An empty line between two lines keeps its own row.
    QTest::newRow("blank line kept") << "A\n\nB" << QStringList{"A", "", "B"};
    // A final line feed gives a last empty row.
    QTest::newRow("final line feed") << "A\n" << QStringList{"A", ""};
    QTest::newRow("empty") << "" << QStringList{""};
    QTest::newRow("CR LF") << "A\r\nB" << QStringList{"A", "B"};
    // Exactly 200 characters fit one row without a second.
    QTest::newRow("exactly 200") << a200 << QStringList{a200};
    QTest::newRow("450 characters") << a200 + b200 + QString(50, QLatin1Char('c'))
                                    << QStringList{a200, b200, QString(50, QLatin1Char('c'))};
    // The space right after a cut at 200 is dropped, so the next row starts with "next".
    QTest::newRow("blank after a cut dropped") << a200 + " next" << QStringList{a200, "next"};
}

void TestService1::contentRows()
{
    QFETCH(QString, content);
    QFETCH(QStringList, rows);
    CED219 message;
    message.ReportContent = content;
    QStringList lines = printLines(message);
    // The form ends with a line holding one space, removed before comparing.
    QCOMPARE(lines.takeLast(), QStringLiteral(" "));
    // `indexOf` gives -1 for a missing caption, which makes `first` 0 and fails the next check.
    const int first = lines.indexOf(QStringLiteral("Содержание формы:")) + 1;
    QVERIFY(first > 0);
    QStringList expected;
    for (const QString &row : rows)
        expected << row.leftJustified(200);
    QCOMPARE(lines.mid(first), expected);
}

QTEST_GUILESS_MAIN(TestService1)
#include "tst_service1.moc"
