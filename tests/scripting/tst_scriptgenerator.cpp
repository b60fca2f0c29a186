/*
 * Drives CScriptGenerator over small XML documents built in memory and checks the script text it
 * returns, line by line. The helpers wrap a body in an XML declaration, run a generator on a copy
 * of the bytes and split the result on newlines, and bodyLines also strips the fixed header and
 * closing frame. The slots cover a full worked document, reuse of variables for repeated list
 * entries, the variable names CGeneratorHandler::varName picks, how values become literals, nested
 * packets, the inputs that yield no script together with their error text, and one generator
 * reused across documents.
 */
#include "scripting/scriptgenerator.h"

#include <QRegularExpression>
#include <QtTest>

// The text of generated scripts.

namespace {

// The encoding named here is copied into a setEncoding line on the root variable, as workedExample
// checks with WINDOWS-1251.
QByteArray document(const char *body, const char *encoding = "UTF-8")
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\n" + body;
}

// generate takes a pointer to the bytes, so a local copy is passed to leave the caller's array as
// it was. An empty script maps to an empty list rather than a list holding one empty string, which
// is what refused compares against.
QStringList generatedLines(const QByteArray &xml, QString *error = nullptr)
{
    QByteArray data = xml;
    CScriptGenerator generator;
    const QString script = generator.generate(&data);
    if (error)
        *error = generator.errorString();
    return script.isEmpty() ? QStringList() : script.split(QLatin1Char('\n'));
}

// The lines between the header and the closing frame.
QStringList bodyLines(const QByteArray &xml)
{
    const QStringList lines = generatedLines(xml);
    // Drops the three header lines (frame, timestamp, frame) and the last two (blank line, closing
    // frame), so a 23-line script gives 18 lines starting with the blank line before the first
    // variable. Fewer than five lines are returned whole so that the comparison shows them.
    return lines.size() < 5 ? lines : QStringList(lines.mid(3, lines.size() - 5));
}

} // namespace

class TestScriptGenerator : public QObject
{
    Q_OBJECT

private slots:
    void workedExample();
    void listEntriesReuseTheirVariable();
    void varNames_data();
    void varNames();
    void values_data();
    void values();
    void nestedPacketsGetTheirOwnVariables();
    void refused_data();
    void refused();
    void inputs();
};

void TestScriptGenerator::workedExample()
{
    const QByteArray xml = document(
        "<ed:PacketEPD xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"7\" EDDate=\"2014-05-20\" EDQuantity=\"1\">\n"
        "  <ed:ED101 EDNo=\"8\" EDDate=\"2014-05-20\">\n"
        "    <ed:AccDoc AccDocNo=\"15\" AccDocDate=\"2014-05-19\"/>\n"
        "    <ed:Payer INN=\"77\">\n"
        "      <ed:Name>Payer's shop</ed:Name>\n"
        "      <ed:Bank BIC=\"44\"/>\n"
        "    </ed:Payer>\n"
        "    <ed:Purpose>Invoice</ed:Purpose>\n"
        "  </ed:ED101>\n"
        "</ed:PacketEPD>\n",
        "WINDOWS-1251");
    const QStringList lines = generatedLines(xml);
    const QString frame = QStringLiteral("#-------------------------------------------------#");
    // Three header lines, eighteen body lines, then a blank line and the closing frame.
    QCOMPARE(lines.size(), 23);
    QCOMPARE(lines[0], frame);
    // The second header line carries the generation time as dd.MM.yyyy hh:mm:ss, so it is matched
    // by pattern rather than compared.
    QVERIFY2(QRegularExpression(QStringLiteral("^# Текст сценария сгенерирован \\d\\d\\.\\d\\d\\.\\d{4} "
                                               "\\d\\d:\\d\\d:\\d\\d #$"))
                 .match(lines[1])
                 .hasMatch(),
             qPrintable(lines[1]));
    QCOMPARE(lines[1].size(), 51);
    // Date attributes become gate.edDate, elements without a variable become dotted paths on the
    // nearest variable, the ED101 is appended to the packet, only the root calls save, and the
    // apostrophe in the name is escaped.
    QCOMPARE(lines.mid(2), QStringList({frame,
                                        "",
                                        "packet = CPacketEPD()",
                                        "packet.setEncoding('WINDOWS-1251')",
                                        "packet.EDNo = '7'",
                                        "packet.EDDate = gate.edDate",
                                        "packet.EDQuantity = '1'",
                                        "",
                                        "ed = CED101()",
                                        "ed.EDNo = '8'",
                                        "ed.EDDate = gate.edDate",
                                        "ed.AccDoc.AccDocNo = '15'",
                                        "ed.AccDoc.AccDocDate = gate.edDate",
                                        "ed.Payer.INN = '77'",
                                        "ed.Payer.Name = 'Payer\\'s shop'",
                                        "ed.Payer.Bank.BIC = '44'",
                                        "ed.Purpose = 'Invoice'",
                                        "packet.append(ed)",
                                        "packet.save()",
                                        "",
                                        frame}));
}

void TestScriptGenerator::listEntriesReuseTheirVariable()
{
    // Each repeated entry creates a fresh object in the same variable (bic, field) and is appended
    // to its enclosing object before the next one starts; both field lists share CFieldInfo, which
    // takes the element name as argument, and reestr is appended to ed only after its own
    // children.
    const QByteArray xml = document("<ED331 EDNo=\"3\"><PURBICInfo BIC=\"11\"/><PURBICInfo BIC=\"22\"/>"
                                    "<EDFieldList FieldNo=\"1\"/><EDReestrInfo TransactionID=\"5\">"
                                    "<EDReestrFieldList FieldNo=\"2\"/></EDReestrInfo></ED331>");
    QCOMPARE(bodyLines(xml), QStringList({"", "ed = CED331()", "ed.setEncoding('UTF-8')", "ed.EDNo = '3'",
                                          "", "bic = CBICInfo()", "bic.BIC = '11'", "ed.append(bic)",
                                          "", "bic = CBICInfo()", "bic.BIC = '22'", "ed.append(bic)",
                                          "", "field = CFieldInfo('EDFieldList')", "field.FieldNo = '1'",
                                          "ed.append(field)", "", "reestr = CEDReestrInfo()",
                                          "reestr.TransactionID = '5'", "",
                                          "field = CFieldInfo('EDReestrFieldList')", "field.FieldNo = '2'",
                                          "reestr.append(field)", "ed.append(reestr)", "ed.save()"}));
}

void TestScriptGenerator::varNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("var");

    // An empty var means the element gets no variable of its own and is written as a dotted path
    // instead, as Payer is in workedExample.
    QTest::newRow("ED101") << "ED101" << "ed";
    QTest::newRow("ED999") << "ED999" << "ed";
    QTest::newRow("ED1A0") << "ED1A0" << "ed";
    QTest::newRow("ED100") << "ED100" << "";
    QTest::newRow("ED9A0") << "ED9A0" << "";
    QTest::newRow("ED1000") << "ED1000" << "";
    // ED273 and PacketEID are both named packet, which is why nested packets need a numbered
    // variable.
    QTest::newRow("ED273") << "ED273" << "packet";
    QTest::newRow("PacketEID") << "PacketEID" << "packet";
    QTest::newRow("LimitInfo") << "LimitInfo" << "limit";
    QTest::newRow("transaction") << "CreditTransferTransactionInfo" << "transaction";
    // Names are matched case sensitively: packetepd gets nothing though PacketEPD does.
    QTest::newRow("case counts") << "packetepd" << "";
    QTest::newRow("Payer") << "Payer" << "";
}

void TestScriptGenerator::varNames()
{
    QFETCH(QString, name);
    QFETCH(QString, var);
    QCOMPARE(CGeneratorHandler::varName(name), var);
}

void TestScriptGenerator::values_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("lines");

    // Date attributes become gate.edDate whatever their value, "x" included, and at any depth,
    // while a bare Date attribute and a date given as element text keep their literal value.
    QTest::newRow("dates at any depth; a text date keeps its text")
        << QByteArray("<ed:ED222 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDDate=\"x\"><ed:A><ed:B EnterDate=\"1\" "
                      "Date=\"2\"/><ed:ReportDate>2014-01-01</ed:ReportDate></ed:A></ed:ED222>")
        << QStringList{"ed.EDDate = gate.edDate", "ed.A.B.EnterDate = gate.edDate", "ed.A.B.Date = '2'",
                       "ed.A.ReportDate = '2014-01-01'"};
    // Text keeps its surrounding spaces, whitespace-only text writes no line, and the line breaks
    // around INN are not taken as text of Payer.
    QTest::newRow("text untrimmed, blank text no line")
        << QByteArray("<ED101><Purpose>  a  </Purpose><Name>   </Name><Payer>\n  <INN>1</INN>\n</Payer></ED101>")
        << QStringList{"ed.Purpose = '  a  '", "ed.Payer.INN = '1'"};
    // The parser resolves entities first; each value is then written in single quotes with ' as
    // \', a backslash doubled, newline, carriage return and tab as \n, \r and \t, while double
    // quotes and Cyrillic letters pass through unchanged.
    QTest::newRow("values are literals")
        << QByteArray("<ED101 Sum=\"1&apos;2&quot;3\\4&#10;5\"><Purpose>'''\\'\"\"\"&#13;\n&#9;Счёт</Purpose>"
                      "</ED101>")
        << QStringList{"ed.Sum = '1\\'2\"3\\\\4\\n5'", "ed.Purpose = '\\'\\'\\'\\\\\\'\"\"\"\\r\\n\\tСчёт'"};
    // Only the direct ProprietoryDocument and ProprietoryAttachment children of the ED501 go to
    // Base64 attributes, with their text unchanged; the same name under A is an ordinary text
    // field.
    QTest::newRow("an ED501's Base64 contents as they stand, breaks included")
        << QByteArray("<ED501><ProprietoryDocument>AAEC\n/w==</ProprietoryDocument><InitialED EDNo=\"2\"/>"
                      "<ProprietoryAttachment> iVBO&#13;\n\tRw== </ProprietoryAttachment>"
                      "<A><ProprietoryDocument>x</ProprietoryDocument></A></ED501>")
        << QStringList{"ed.ProprietoryDocumentBase64 = 'AAEC\\n/w=='", "ed.InitialED.EDNo = '2'",
                       "ed.ProprietoryAttachmentBase64 = ' iVBO\\r\\n\\tRw== '", "ed.A.ProprietoryDocument = 'x'"};
}

void TestScriptGenerator::values()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, lines);
    const QStringList actual = bodyLines(document(body.constData()));
    // bodyLines starts with the blank line, so mid(3, size - 4) skips the blank, constructor and
    // setEncoding lines and drops the closing save, leaving only the value lines.
    QCOMPARE(QStringList(actual.mid(3, actual.size() - 4)), lines);
}

// A packet inside a packet is never appended to itself.
void TestScriptGenerator::nestedPacketsGetTheirOwnVariables()
{
    // The ED273 inside PacketEID cannot reuse packet, so it gets packet2; the second ED273 reuses
    // packet2 because the first one has been appended by then, and non-packet messages use ed.
    const QByteArray xml = document("<PacketEID EDNo=\"1\"><ED273 EDNo=\"2\"><ED113 EDNo=\"3\"/></ED273>"
                                    "<ED273 EDNo=\"4\"/><ED208 EDNo=\"5\"/></PacketEID>");
    QCOMPARE(bodyLines(xml), QStringList({"", "packet = CPacketEID()", "packet.setEncoding('UTF-8')",
                                          "packet.EDNo = '1'", "", "packet2 = CED273()", "packet2.EDNo = '2'",
                                          "", "ed = CED113()", "ed.EDNo = '3'", "packet2.append(ed)",
                                          "packet.append(packet2)", "", "packet2 = CED273()",
                                          "packet2.EDNo = '4'", "packet.append(packet2)", "", "ed = CED208()",
                                          "ed.EDNo = '5'", "packet.append(ed)", "packet.save()"}));
}

void TestScriptGenerator::refused_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("error");

    QTest::newRow("not well-formed") << document("<ED101 EDNo=\"1\"><Payer INN=\"7\"></ED101>")
                                     << "Ошибка синтаксического анализа XML в строке 2";
    QTest::newRow("truncated") << document("<ED101 EDNo=\"1\"><Purpose>Оплата") << "Ошибка синтаксического";
    // An empty body leaves a declaration with no element, which the parser rejects.
    QTest::newRow("no element") << document("") << "Ошибка синтаксического";
    // A root that varName gives no variable is refused instead of producing a script with nothing
    // to build.
    QTest::newRow("root without a variable")
        << document("<Envelope><Body/></Envelope>") << "документ Envelope не является ЭС или пакетом ЭС";
    // Attribute and element names become attribute names in the script, so dunder names and
    // keywords are refused, and so is the name with a non-ASCII letter below.
    QTest::newRow("dunder attribute") << document("<ED101 __class__=\"x\"/>")
                                      << "имя атрибута \"__class__\" недопустимо в сценарии";
    QTest::newRow("keyword element") << document("<ED101><import>os</import></ED101>")
                                     << "имя элемента \"import\" недопустимо в сценарии";
    QTest::newRow("message name that is no identifier") << document("<ED1\xc3\xa9" "0/>")
                                                        << "имя элемента \"ED1é0\" недопустимо в сценарии";
    // Three hundred open elements exceed the 256-level limit, and that error is reported rather
    // than a parse error for the unclosed document.
    QTest::newRow("nesting too deep") << document(QByteArray("<ED101>").repeated(300).constData())
                                      << "вложенность элементов больше 256";
    // Text directly inside an element that becomes an object has no attribute to hold it, so it is
    // refused rather than dropped.
    QTest::newRow("text in an element with an object") << document("<ED101>os.system('id')</ED101>")
                                                        << "элемент ED101 содержит текст";
    // The script's Base64 attributes would refuse them.
    QTest::newRow("ED501 contents that are not Base64")
        << document("<ED501><ProprietoryDocument>AAEC</ProprietoryDocument>"
                    "<ProprietoryAttachment> iVBO* </ProprietoryAttachment></ED501>")
        << "элемент ProprietoryAttachment содержит текст не в Base64 (знак «*» на позиции 6 не из алфавита Base64): "
           "сценарий не создаётся";
    // Three Base64 characters with no padding are incomplete, and the check also applies to an
    // ED501 nested in a packet.
    QTest::newRow("ED501 contents short of a pad")
        << document("<PacketESID><ED501><ProprietoryDocument>AAE</ProprietoryDocument></ED501></PacketESID>")
        << "элемент ProprietoryDocument содержит текст не в Base64 (знаков Base64 3";
}

// No script at all, and the reason.
void TestScriptGenerator::refused()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, error);
    QString reason;
    // A refusal yields no script at all, and the reason only has to contain the expected text.
    QCOMPARE(generatedLines(xml, &reason), QStringList());
    QVERIFY2(reason.contains(error), qPrintable(reason));
}

void TestScriptGenerator::inputs()
{
    CScriptGenerator generator;
    // With no document given there is no script, but there is an error.
    QCOMPARE(generator.generate(), QString());
    QVERIFY(!generator.errorString().isEmpty());
    // A file that cannot be read yields no script and an error that names the path.
    QCOMPARE(generator.generate(QStringLiteral("/nonexistent/ed101.xml")), QString());
    QVERIFY(generator.errorString().contains(QLatin1String("/nonexistent/ed101.xml")));
    // One generator, several documents; the same input twice gives the same script.
    QByteArray first = document("<ED206 EDNo=\"1\"/>");
    QByteArray second = document("<PacketESID EDNo=\"2\"/>");
    const QString script = generator.generate(&first);
    // The script ends with save, a blank line and the closing frame, with no newline after it.
    QVERIFY(script.endsWith(QLatin1String("ed.save()\n\n#-------------------------------------------------#")));
    QVERIFY(generator.generate(&second).contains(QLatin1String("packet = CPacketESID()")));
    // Section 3 onward skips the frame, timestamp and frame lines, so a clock that moved between
    // the two calls does not matter.
    QCOMPARE(generator.generate(&first).section(QLatin1Char('\n'), 3), script.section(QLatin1Char('\n'), 3));
    // A successful run clears the error left by the failed calls above.
    QCOMPARE(generator.errorString(), QString());
}

QTEST_GUILESS_MAIN(TestScriptGenerator)
#include "tst_scriptgenerator.moc"
