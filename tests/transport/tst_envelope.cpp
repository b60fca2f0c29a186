/*
 * Tests of the transport envelope classes: how a CEnvelope and its header and body parts are
 * written as XML, read back, cloned and copied, how the signature envelope's Object is encoded and
 * decoded, and how the envelope's text print form is laid out. Most checks save a node with
 * saved() and compare the bytes with literal XML that begins with kDeclaration. Data-driven tests
 * pass lambdas as row values: a Builder makes the node to write, and a Change edits an envelope
 * that was read or loaded from a fixture before it is written or printed.
 */
#include "tests/support/fixtures.h"

#include "transport/envelope.h"

#include <QtTest>

#include <functional>

namespace {

// Every saved buffer begins with this declaration, so expected XML is always written as
// kDeclaration plus the element text.
const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n";
// The namespace attribute that each props: element carries when it is written on its own or inside
// the envelope header.
const QByteArray kProps = "xmlns:props=\"urn:cbr-ru:msg:props:v1.3\"";

using Builder = std::function<CNode *()>;
using Change = std::function<void(CEnvelope &)>;

// Print forms are compared as QString, so the text fixture's bytes are decoded as UTF-8.
QString textFixture(const QString &name)
{
    return QString::fromUtf8(fixture(name));
}

// Null when the fixture cannot be read or its root is not a CEnvelope, so callers QVERIFY the
// result before using it.
CEnvelope *envelopeFixture()
{
    return dynamic_cast<CEnvelope *>(readFixture<CNode>("envelope.xml"));
}

// The printed line that begins with the label, blanks at its end removed.
QString printedLine(const QString &text, const QString &label)
{
    // The print form ends its lines with "\r\n". When no line begins with the label, the returned
    // "no line …" text makes the QCOMPARE fail and show the label, not an empty string.
    for (QString line : text.split("\r\n")) {
        if (line.startsWith(label)) {
            while (line.endsWith(' '))
                line.chop(1);
            return line;
        }
    }
    return "no line " + label;
}

// Null when the reader gives no node, or a node that is not a CEnvelope. The text is taken by
// value because readData is handed a pointer to it.
CEnvelope *readEnvelope(QByteArray text)
{
    CUfebsReader reader(true);
    return dynamic_cast<CEnvelope *>(reader.readData(&text, false));
}

} // namespace

// Registering these std::function types lets QTest::addColumn<Builder> and addColumn<Change> hold
// lambdas as row data.
Q_DECLARE_METATYPE(Builder)
Q_DECLARE_METATYPE(Change)

class TestEnvelope : public QObject
{
    Q_OBJECT

private slots:
    void newEnvelope();
    void headerElement_data();
    void headerElement();
    void nestedEnvelopeIsRoot();
    void copyIsIndependent();
    void memberSetAfterReadWritten_data();
    void memberSetAfterReadWritten();
    void sigEnvelopeObject_data();
    void sigEnvelopeObject();
    void sigEnvelopeWriting();
    void printDictionariesFilledOnce();
    void printForms_data();
    void printForms();
    void printDetails_data();
    void printDetails();
    void resultTextWraps();
};

// A default envelope still writes its Header with a MessageInfo holding four empty elements, and
// writes Body as an empty element: the SigEnvelope inside Body writes nothing while it has no
// value.
void TestEnvelope::newEnvelope()
{
    CEnvelope envelope;
    QCOMPARE(saved(envelope),
             kDeclaration + "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">\n"
                            "    <env:Header>\n"
                            "        <props:MessageInfo " + kProps + ">\n"
                            "            <props:From></props:From>\n"
                            "            <props:MessageID></props:MessageID>\n"
                            "            <props:MessageType></props:MessageType>\n"
                            "            <props:Priority></props:Priority>\n"
                            "        </props:MessageInfo>\n"
                            "    </env:Header>\n"
                            "    <env:Body/>\n"
                            "</env:Envelope>\n");
    // Only the envelope itself and the signature envelope report docType 0. Header, Body and
    // MessageInfo report -1.
    QCOMPARE(envelope.docType(), 0);
    QCOMPARE(envelope.Header.docType(), -1);
    QCOMPARE(envelope.Body.docType(), -1);
    QCOMPARE(envelope.Body.SigEnvelope.docType(), 0);
    QCOMPARE(envelope.Header.MessageInfo.docType(), -1);
}

// Each row gives a node, whether empty values are written, and the element's expected XML without
// the declaration. An empty expected value means nothing but the declaration is written.
void TestEnvelope::headerElement_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<bool>("emptyValues");
    QTest::addColumn<QByteArray>("expected");

    // Even with empty values off, AcknowledgementType and ResultCode are written empty once
    // ResultText has a value. The five-letter UTF-8 literal is expected as five bytes, so the
    // writer re-encodes text rather than copying it.
    QTest::newRow("AcknowledgementInfo, ResultText only") << Builder([] {
        auto *e = new CAcknowledgementInfo;
        e->ResultText = "Текст";
        return e;
    }) << false << "<props:AcknowledgementInfo " + kProps + ">\n"
                   "    <props:AcknowledgementType></props:AcknowledgementType>\n"
                   "    <props:ResultCode></props:ResultCode>\n"
                   "    <props:ResultText>\xd2\xe5\xea\xf1\xf2</props:ResultText>\n"
                   "</props:AcknowledgementInfo>";
    // Turning empty values on does not make an element that has no value at all appear; compare
    // the row above.
    QTest::newRow("AcknowledgementInfo empty, empty values on")
        << Builder([] { return new CAcknowledgementInfo; }) << true << QByteArray();
    QTest::newRow("SequenceInfo empty") << Builder([] { return new CSequenceInfo; }) << false
                                        << QByteArray();
    QTest::newRow("SequenceInfo, number only, empty values on") << Builder([] {
        auto *e = new CSequenceInfo;
        e->SequenceNumber = "1";
        return e;
    }) << true << "<props:SequenceInfo " + kProps + ">\n"
                  "    <props:SequenceNumber>1</props:SequenceNumber>\n"
                  "    <props:SequenceDate></props:SequenceDate>\n"
                  "    <props:SequenceUIC></props:SequenceUIC>\n"
                  "</props:SequenceInfo>";
    QTest::newRow("DocInfo empty, empty values on") << Builder([] { return new CDocInfo; }) << true
                                                    << QByteArray();
    // EDRefID is written as one empty element whose three attributes are always present, even when
    // only EDNo is set.
    QTest::newRow("DocInfo, reference only") << Builder([] {
        auto *e = new CDocInfo;
        e->EDRefID.EDNo = "12";
        return e;
    }) << false << "<props:DocInfo " + kProps + ">\n"
                   "    <props:DocFormat></props:DocFormat>\n"
                   "    <props:EDRefID EDNo=\"12\" EDDate=\"\" EDAuthor=\"\"/>\n"
                   "</props:DocInfo>";
    QTest::newRow("DocInfo, format only") << Builder([] {
        auto *e = new CDocInfo;
        e->DocFormat = "1";
        return e;
    }) << false << "<props:DocInfo " + kProps + ">\n"
                   "    <props:DocFormat>1</props:DocFormat>\n"
                   "</props:DocInfo>";
    // Turning empty values on adds DocType, EDRefID and DocID, which the same element without it
    // leaves out.
    QTest::newRow("DocInfo, format only, empty values on") << Builder([] {
        auto *e = new CDocInfo;
        e->DocFormat = "1";
        return e;
    }) << true << "<props:DocInfo " + kProps + ">\n"
                  "    <props:DocFormat>1</props:DocFormat>\n"
                  "    <props:DocType></props:DocType>\n"
                  "    <props:EDRefID EDNo=\"\" EDDate=\"\" EDAuthor=\"\"/>\n"
                  "    <props:DocID></props:DocID>\n"
                  "</props:DocInfo>";
    // An empty To is kept as its own element and in its place in the list: two entries give two To
    // elements.
    QTest::newRow("MessageInfo, empty To, empty values on") << Builder([] {
        auto *e = new CMessageInfo;
        e->To << "" << "uic:1";
        return e;
    }) << true << "<props:MessageInfo " + kProps + ">\n"
                  "    <props:To></props:To>\n"
                  "    <props:To>uic:1</props:To>\n"
                  "    <props:From></props:From>\n"
                  "    <props:AppMessageID></props:AppMessageID>\n"
                  "    <props:MessageID></props:MessageID>\n"
                  "    <props:CorrelationMessageID></props:CorrelationMessageID>\n"
                  "    <props:MessageType></props:MessageType>\n"
                  "    <props:Priority></props:Priority>\n"
                  "    <props:LegacyTransportFileName></props:LegacyTransportFileName>\n"
                  "    <props:CreateTime></props:CreateTime>\n"
                  "    <props:SendTime></props:SendTime>\n"
                  "    <props:ReceiveTime></props:ReceiveTime>\n"
                  "    <props:AcceptTime></props:AcceptTime>\n"
                  "    <props:AckRequest></props:AckRequest>\n"
                  "    <props:ReceivedOnExternalMedium></props:ReceivedOnExternalMedium>\n"
                  "</props:MessageInfo>";
    // A MACValue without an Object writes nothing, even with empty values on.
    QTest::newRow("SigEnvelope without object") << Builder([] {
        auto *e = new CSigEnvelope;
        e->SigContainer.MACValue = "TUFD";
        return e;
    }) << true << QByteArray();
    // Here the reverse holds: an Object alone brings SigContainer with an empty MACValue, which
    // carries its own dsig namespace.
    QTest::newRow("SigEnvelope, empty MACValue") << Builder([] {
        auto *e = new CSigEnvelope;
        e->Object = "QQ==";
        return e;
    }) << false << QByteArray("<sen:SigEnvelope xmlns:sen=\"urn:cbr-ru:dsig:env:v1.1\">\n"
                              "    <sen:SigContainer>\n"
                              "        <dsig:MACValue xmlns:dsig=\"urn:cbr-ru:dsig:v1.1\"></dsig:MACValue>\n"
                              "    </sen:SigContainer>\n"
                              "    <sen:Object>QQ==</sen:Object>\n"
                              "</sen:SigEnvelope>");
}

// The EmptyValues object has effect only while it lives, so it is made before saved() is called.
// The expected value gets a closing newline only when an element is written.
void TestEnvelope::headerElement()
{
    QFETCH(Builder, build);
    QFETCH(bool, emptyValues);
    QFETCH(QByteArray, expected);
    QScopedPointer<CNode> element(build());
    EmptyValues scope(emptyValues);
    QCOMPARE(saved(*element), expected.isEmpty() ? kDeclaration : kDeclaration + expected + "\n");
}

// The Envelope nested in the outer one supplies the header that is read. Its MessageInfo is found
// without a prefix, and both To values come out in document order.
void TestEnvelope::nestedEnvelopeIsRoot()
{
    QScopedPointer<CEnvelope> envelope(readEnvelope(
        kDeclaration + "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\">"
                       "<e:Envelope><e:Header><MessageInfo><To>a</To><To>b</To></MessageInfo>"
                       "</e:Header></e:Envelope></e:Envelope>"));
    QVERIFY(envelope);
    QCOMPARE(envelope->Header.MessageInfo.To, QStringList({"a", "b"}));
}

// The clone is taken before the source is edited. Edits to a list item, to an attribute of
// EDRefID, and to members two levels deep must leave the copy writing the fixture's exact bytes.
void TestEnvelope::copyIsIndependent()
{
    QScopedPointer<CNode> source(readFixture<CNode>("envelope.xml"));
    QVERIFY(source);
    QScopedPointer<CNode> copy(source->clone());
    QVERIFY(copy);
    auto *envelope = static_cast<CEnvelope *>(source.data());
    envelope->Header.MessageInfo.To[0] = "changed";
    envelope->Header.DocInfo.EDRefID.EDNo = "changed";
    envelope->Header.SequenceInfo.SequenceNumber = "changed";
    envelope->Body.SigEnvelope.Object = "changed";
    envelope->Body.SigEnvelope.SigContainer.MACValue = "changed";
    QCOMPARE(saved(*copy), fixture("envelope.xml"));

    // copyTo between different types fails in both directions and changes neither node.
    CSigEnvelope other;
    QVERIFY(!copy->copyTo(&other));
    QVERIFY(other.Object.isEmpty());
    QVERIFY(!other.copyTo(copy.data()));
    QCOMPARE(saved(*copy), fixture("envelope.xml"));

    // A clone of a nested SigEnvelope takes its current (edited) values. clear() on the original
    // then empties the original's MACValue and leaves the clone untouched.
    QScopedPointer<CNode> sigCopy(envelope->Body.SigEnvelope.clone());
    auto *sig = dynamic_cast<CSigEnvelope *>(sigCopy.data());
    QVERIFY(sig);
    QCOMPARE(sig->Object, QByteArray("changed"));
    QCOMPARE(sig->SigContainer.MACValue, QByteArray("changed"));
    envelope->Body.SigEnvelope.clear();
    QCOMPARE(sig->Object, QByteArray("changed"));
    QVERIFY(envelope->Body.SigEnvelope.SigContainer.MACValue.isEmpty());
}

// Each input is written back unchanged after reading, so a member the file lacked is not added on
// save until a value is set in it.
void TestEnvelope::memberSetAfterReadWritten_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QByteArray>("output");

    const QByteArray start = "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">\n";
    const QByteArray body = "    <env:Body>\n"
                            "        <sen:SigEnvelope xmlns:sen=\"urn:cbr-ru:dsig:env:v1.1\">\n"
                            "            <sen:Object>QQ==</sen:Object>\n"
                            "        </sen:SigEnvelope>\n"
                            "    </env:Body>\n";
    const QByteArray end = "</env:Envelope>\n";
    QTest::newRow("MessageInfo of an envelope without Header")
        << start + body + end << Change([](CEnvelope &e) { e.Header.MessageInfo.From = "uic:1"; })
        << start + "    <env:Header>\n"
                   "        <props:MessageInfo " + kProps + ">\n"
                   "            <props:From>uic:1</props:From>\n"
                   "            <props:MessageID></props:MessageID>\n"
                   "            <props:MessageType></props:MessageType>\n"
                   "            <props:Priority></props:Priority>\n"
                   "        </props:MessageInfo>\n"
                   "    </env:Header>\n" + body + end;
    // The added SigContainer goes before Object in the written output, whatever order the members
    // are set in.
    QTest::newRow("MACValue of a signature envelope without SigContainer")
        << start + body + end << Change([](CEnvelope &e) { e.Body.SigEnvelope.SigContainer.MACValue = "TUFD"; })
        << start + QByteArray(body).replace("            <sen:Object>",
                                            "            <sen:SigContainer>\n"
                                            "                <dsig:MACValue xmlns:dsig=\"urn:cbr-ru:dsig:v1.1\">TUFD"
                                            "</dsig:MACValue>\n"
                                            "            </sen:SigContainer>\n"
                                            "            <sen:Object>") + end;
}

// A member the file lacked is written once a value is set in it.
void TestEnvelope::memberSetAfterReadWritten()
{
    QFETCH(QByteArray, input);
    QFETCH(Change, change);
    QFETCH(QByteArray, output);
    QScopedPointer<CEnvelope> envelope(readEnvelope(kDeclaration + input));
    QVERIFY(envelope);
    QCOMPARE(saved(*envelope), kDeclaration + input);
    change(*envelope);
    QCOMPARE(saved(*envelope), kDeclaration + output);
}

// Each row gives a base64 Object and what object() must return for it.
void TestEnvelope::sigEnvelopeObject_data()
{
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<QByteArray>("content");

    const QByteArray xml = "<?xml version=\"1.0\"?><a/>";
    QByteArray lines = xml.toBase64();
    // The first break goes after the eighth base64 character. The second goes at index 20, which
    // counts the four characters just inserted. object() must ignore both.
    lines.insert(8, "\r\n  ").insert(20, "\n\t");
    QTest::newRow("over several lines") << lines << xml;
    // Bytes that begin as plain XML stay as they are.
    QByteArray plainFirst = xml;
    plainFirst.replace(5, 4, "\x01\x00\x00\x00");
    QTest::newRow("plain wins") << plainFirst.toBase64() << plainFirst;
    // A decoding of one or four bytes that is not XML gives an empty result, as an empty Object
    // does.
    QTest::newRow("one byte") << QByteArray("AQ==") << QByteArray();
    QTest::newRow("four bytes") << QByteArray("AQIDBA==") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestEnvelope::sigEnvelopeObject()
{
    QFETCH(QByteArray, object);
    QFETCH(QByteArray, content);
    CSigEnvelope envelope;
    envelope.Object = object;
    QCOMPARE(envelope.object(), content);
}

// setObject(file) stores plain base64. setObject(file, true) stores bytes that start with a fixed
// four-byte prefix. object() gives back the original file from either form.
void TestEnvelope::sigEnvelopeWriting()
{
    // Both forms of our own writer read back to the same bytes.
    const QByteArray file = fixture("packetesid.xml");
    CSigEnvelope envelope;
    envelope.setObject(file);
    QCOMPARE(envelope.Object, file.toBase64());
    QCOMPARE(envelope.object(), file);
    envelope.setObject(file, true);
    QCOMPARE(QByteArray::fromBase64(envelope.Object).left(4), QByteArray("\x2e\x01\x00\x00", 4));
    QCOMPARE(envelope.object(), file);
}

// The dictionaries are static and are filled when an envelope is built. After two envelopes their
// sizes are still 4, 2, 3 and 4, so a second fill adds nothing.
void TestEnvelope::printDictionariesFilledOnce()
{
    CEnvelope first;
    CEnvelope second;
    QVERIFY(CEnvelope::printDictionariesFilled);
    QCOMPARE(CEnvelope::messageTypeTexts.size(), 4);
    QCOMPARE(CEnvelope::booleanTexts.size(), 2);
    QCOMPARE(CEnvelope::acknowledgementTypeTexts.size(), 3);
    QCOMPARE(CEnvelope::docFormatTexts.size(), 4);
    // lookup returns the code, a dash and the text. The boolean texts use a hyphen; the other
    // dictionaries use an en dash.
    QCOMPARE(first.lookup(CEnvelope::messageTypeTexts, "5"), QString("5 – другие служебные сообщения"));
    QCOMPARE(first.lookup(CEnvelope::docFormatTexts, "3"), QString("3 – файлы ПУ, МЭР"));
    QCOMPARE(first.lookup(CEnvelope::booleanTexts, "true"), QString("true - да"));
}

// Acknowledgement type "2" selects the receipt form and an empty type selects the service-envelope
// form. Each form is checked whole against a text fixture.
void TestEnvelope::printForms_data()
{
    QTest::addColumn<QString>("acknowledgementType");
    QTest::addColumn<QString>("form");
    QTest::newRow("receipt") << "2" << "receipt_print.txt";
    QTest::newRow("service envelope") << "" << "envelope_print.txt";
}

void TestEnvelope::printForms()
{
    QFETCH(QString, acknowledgementType);
    QFETCH(QString, form);
    QScopedPointer<CEnvelope> envelope(envelopeFixture());
    QVERIFY(envelope);
    envelope->Header.AcknowledgementInfo.AcknowledgementType = acknowledgementType;
    QCOMPARE(envelope->printForm(), textFixture(form));
}

// Each row edits one member and names the label of the printed line to check and that line's
// expected text. Values start in a fixed column after padding, and a value longer than its space
// is printed whole.
void TestEnvelope::printDetails_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("receipt");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("line");

    // With no receiver the line is the bare label, because printedLine strips the trailing blanks
    // left by the padding.
    const QString receiver = "Адрес получателя:";
    // The first four checks run for both forms; the rows after the loop apply to one form only.
    for (bool receipt : {false, true}) {
        const char *form = receipt ? "receipt" : "envelope";
        QTest::addRow("%s, no receiver", form)
            << Change([](CEnvelope &e) { e.Header.MessageInfo.To.clear(); }) << receipt << receiver
            << receiver;
        QTest::addRow("%s, one receiver", form)
            << Change([](CEnvelope &e) { e.Header.MessageInfo.To = QStringList{"uic:1"}; })
            << receipt << receiver << receiver + "                  uic:1";
        QTest::addRow("%s, message type unknown", form)
            << Change([](CEnvelope &e) { e.Header.MessageInfo.MessageType = "4"; }) << receipt
            << "Тип электронного сообщения:" << "Тип электронного сообщения: 4";
        QTest::addRow("%s, long time printed whole", form)
            << Change([](CEnvelope &e) { e.Header.MessageInfo.CreateTime = "2013-06-20T10:15:00.123+03:00"; })
            << receipt << "Дата и время создания"
            << "Дата и время создания транспортного сообщения:    2013-06-20T10:15:00.123+03:00";
    }
    QTest::newRow("message type 5")
        << Change([](CEnvelope &e) { e.Header.MessageInfo.MessageType = "5"; }) << false
        << "Тип электронного сообщения:" << "Тип электронного сообщения: 5 – другие служебные сообщения";
    // AckRequest is matched regardless of case: "TRUE" prints as "true - да". A value that is not
    // true or false, such as "1", is printed as it stands.
    QTest::newRow("receipt request in capitals")
        << Change([](CEnvelope &e) { e.Header.MessageInfo.AckRequest = "TRUE"; }) << false
        << "Запрос квитанции:" << "Запрос квитанции:               true - да";
    QTest::newRow("receipt request false")
        << Change([](CEnvelope &e) { e.Header.MessageInfo.AckRequest = "false"; }) << false
        << "Запрос квитанции:" << "Запрос квитанции:               false - нет";
    QTest::newRow("receipt request not a word")
        << Change([](CEnvelope &e) { e.Header.MessageInfo.AckRequest = "1"; }) << false
        << "Запрос квитанции:" << "Запрос квитанции:               1";
    QTest::newRow("external medium printed whole")
        << Change([](CEnvelope &e) { e.Header.MessageInfo.ReceivedOnExternalMedium = "true"; })
        << false << "Получено на внешнем носителе:" << "Получено на внешнем носителе:   true";
    QTest::newRow("receipt type unknown")
        << Change([](CEnvelope &e) { e.Header.AcknowledgementInfo.AcknowledgementType = "7"; })
        << true << "Тип квитанции:" << "Тип квитанции:                   7";
    // The Change does nothing, because the fixture already holds receipt type 2, whose text runs
    // past the padded column.
    QTest::newRow("receipt type longer than its place")
        << Change([](CEnvelope &) {}) << true << "Тип квитанции:"
        << "Тип квитанции:                   2 – поступление в зону ответственности ПБР или участника";
}

// The change runs before the type is cleared, so an edit to the acknowledgement type takes effect
// only in receipt rows. The receipt flag alone decides which form is printed.
void TestEnvelope::printDetails()
{
    QFETCH(Change, change);
    QFETCH(bool, receipt);
    QFETCH(QString, label);
    QFETCH(QString, line);
    QScopedPointer<CEnvelope> envelope(envelopeFixture());
    QVERIFY(envelope);
    change(*envelope);
    if (!receipt)
        envelope->Header.AcknowledgementInfo.AcknowledgementType.clear();
    // Any '<' or '>' left in the text would mean a placeholder in the form was not replaced.
    const QString text = envelope->printForm();
    QCOMPARE(text.startsWith("ЭС Envelope - Квитанция"), receipt);
    QCOMPARE(printedLine(text, label), line);
    // No placeholder is left.
    QVERIFY(!text.contains('<') && !text.contains('>'));
}

// A ResultText longer than one line is wrapped under its label. Each line is indented four spaces
// and holds at most 80 characters of text, up to the next line that begins with "---".
void TestEnvelope::resultTextWraps()
{
    CEnvelope envelope;
    envelope.Header.AcknowledgementInfo.AcknowledgementType = "3";
    const QString text = "Сообщение прочитано приложением-получателем. Ошибок форматного контроля "
                         "не обнаружено; дальнейшая обработка выполняется в обычном порядке, "
                         "результат будет направлен отдельно.\nВторая строка.";
    envelope.Header.AcknowledgementInfo.ResultText = text;
    const QStringList lines = envelope.printForm().split("\r\n");
    const int first = lines.indexOf(QRegularExpression("^Описание результата операции:.*")) + 1;
    QStringList wrapped;
    for (int i = first; !lines.at(i).startsWith("---"); ++i) {
        QVERIFY(lines.at(i).startsWith("    "));
        QVERIFY2(lines.at(i).size() <= 84, qPrintable(lines.at(i)));
        wrapped << lines.at(i).mid(4);
    }
    // The long sentence alone must need at least two lines, plus one for the text after its
    // newline.
    QVERIFY(wrapped.size() >= 3);
    // Broken only between words: the words are those of the text.
    const QRegularExpression blanks("\\s+");
    // Joining the wrapped lines and splitting on blanks must give back the original words in
    // order, so no word is split or lost.
    QCOMPARE(wrapped.join(' ').split(blanks, Qt::SkipEmptyParts),
             text.split(blanks, Qt::SkipEmptyParts));
    // The explicit newline in the text starts its own printed line, so the last wrapped line is
    // the second line of the text alone.
    QCOMPARE(wrapped.last().trimmed(), QString("Вторая строка."));
}

// The tests need no display. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_GUILESS_MAIN(TestEnvelope)
#include "tst_envelope.moc"
