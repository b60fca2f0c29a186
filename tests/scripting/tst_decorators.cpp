/*
 * Runs Python scripts through ScriptRunner and compares every line each run produces with an
 * expected list, covering how message, element and packet decorators read, copy, encode, save and
 * load data. Each script is run after a prelude that initTestCase builds once. The prelude defines
 * xml(o), which saves an object to out.xml in a temporary directory and returns the file's text,
 * so a script can inspect the written XML. Data-driven slots feed script and output pairs. The
 * other slots also check written files, the list save() fills, and the view pairs handed to
 * CScriptGateway before their scripts run.
 */
#include "messages/payment/ed101.h"
#include "messages/payment/ed103.h"
#include "scriptrunner.h"
#include "shell/scriptdocuments.h"
#include "tests/support/nodeservices.h"
#include "transport/packeteid.h"
#include "transport/packetepd.h"
#include "transport/packetesid.h"

#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

// What scripts do with messages, elements and packets through the
// decorators, run as the script panel runs them.

namespace {

// One table pair with a fixed document per kind.
class CFixedDocuments : public CScriptDocuments
{
public:
    // Returns the document stored for the kind, or a null pointer when the map has none, since
    // QMap::value default-constructs a missing value.
    CED *current(int kind) override { return documents.value(kind); }
    // Reports no selection and no focus, so these tests hand documents to scripts through
    // current() alone.
    int selectedCount(int) override { return 0; }
    CED *selected(int, int) override { return nullptr; }
    CED *focused() override { return nullptr; }
    // There is nothing to clear: the documents are owned by the test that fills the map.
    void clearStore() override {}

    // Maps a kind number to a document the test owns; each pointer must stay valid while the pair
    // is set on the gateway.
    QMap<int, CED *> documents;
};

// Builds contents whose non-ASCII letters a UTF-8 message cannot read as text.
QByteArray encoded1251(const QString &text)
{
    return QTextCodec::codecForName("windows-1251")->fromUnicode(text);
}

} // namespace

class TestDecorators : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scripts_data();
    void scripts();
    void base64Texts_data();
    void base64Texts();
    void plainTextKeepsBytes_data();
    void plainTextKeepsBytes();
    void saveListsCopies();
    void loadFromTheCurrentRow();
    void loadFromFile();
    void attachmentFiles();

private:
    // The prelude comes first, so every script can call xml(); the result holds printed values and
    // console messages alike, in the order they appeared.
    QStringList run(const QString &script) { return runner.run(prelude + script); }

    // The directory lives for the whole test; its path is put into scripts and expected lines.
    QTemporaryDir dir;
    // Filled by initTestCase, which Qt Test runs before any other slot.
    QString prelude;
    ScriptRunner runner;
};

// Each xml() call overwrites the same out.xml, which is why the ED108 row's expected message names
// that path.
void TestDecorators::initTestCase()
{
    // xml(o): the document o.save(file) writes, as text.
    prelude = QStringLiteral("def xml(o):\n"
                             "    path = '%1/out.xml'\n"
                             "    o.save(path)\n"
                             "    with open(path, 'rb') as f:\n"
                             "        return o.toUnicode(f.read())\n")
                  .arg(dir.path());
}

// Each row pairs a script with all the lines its run must produce; a "%1" in an expected line is
// replaced by the temporary directory's path.
void TestDecorators::scripts_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("lines");

    // Messages
    QTest::newRow("element name cannot be assigned")
        << "ed = CED101()\ned.nodeName = 'ED103'\nprint(ed.nodeName)" << QStringList{"ED101"};
    // A text read gives the script its own string: setting EDNo to '6' afterwards leaves n at '5'.
    QTest::newRow("a text read is a copy")
        << "ed = CED101()\ned.EDNo = '5'\nn = ed.EDNo\ned.EDNo = '6'\nprint(n, ed.EDNo)" << QStringList{"5 6"};
    // New objects already carry these values; repr shows that CED110's TransKind is an empty
    // string.
    QTest::newRow("constructor defaults")
        << "print(CED104().TransKind, CED104().nodeName, repr(CED110().TransKind), CED107().TransKind,"
           " CED107().Priority, CED108().TransKind, CPacketEPD().nodeName)"
        << QStringList{"06 ED104 '' 01 5 01 PacketEPD"};
    // Setting an attribute that the message type lacks raises AttributeError.
    QTest::newRow("ED113 has no EDReceiver")
        << "try:\n    CED113().EDReceiver = '1'\nexcept AttributeError:\n    print('refused')"
        << QStringList{"refused"};
    // The leading BOM set as text is kept as a character: EDAuthor has three characters, and
    // fromUnicode writes the BOM's three UTF-8 bytes ahead of Я's two.
    QTest::newRow("a leading U+FEFF is a character")
        << "ed = CED101()\ned.setEncoding('UTF-8')\ned.EDAuthor = '\\ufeff45'\n"
           "print(len(ed.EDAuthor), ed.fromUnicode('\\ufeffЯ'))"
        << QStringList{"3 b'\\xef\\xbb\\xbf\\xd0\\xaf'"};
    // EDNo, Sum and Purpose all work on a CED108, served by the decorators of its base types.
    QTest::newRow("base decorators serve derived objects")
        << "ed = CED108()\ned.EDNo = '7'\ned.Sum = '100'\ned.Purpose = 'p'\nprint(ed.EDNo, ed.Sum, ed.Purpose)"
        << QStringList{"7 100 p"};

    // Encodings
    QTest::newRow("Base64 through the codec")
        << "ed = CED101()\nb = ed.toBase64('Платёж')\nprint(b, ed.fromBase64(b), ed.fromUnicode('Я'))"
        << QStringList{"b'z+vg8rjm' Платёж b'\\xdf'"};
    // A new message starts in windows-1251; after setEncoding, Base64 round-trips through UTF-8
    // and the saved XML names "UTF-8".
    QTest::newRow("another codec")
        << "ed = CED101()\nprint(ed.encoding())\ned.setEncoding('UTF-8')\n"
           "print(ed.encoding(), ed.fromBase64(ed.toBase64('Платёж')), '\"UTF-8\"' in xml(ed))"
        << QStringList{"windows-1251", "UTF-8 Платёж True"};
    // Under both UTF-8 and UTF-16, a leading U+FEFF survives the Base64 round trip and the byte
    // round trip as a character.
    QTest::newRow("a leading U+FEFF round-trips")
        << "ed = CED101()\ned.setEncoding('UTF-8')\nt = '\\ufeffПлатёж'\n"
           "print(ed.fromBase64(ed.toBase64(t)) == t, ed.toUnicode(ed.fromUnicode(t)) == t)\n"
           "ed.setEncoding('UTF-16')\nprint(ed.fromBase64(ed.toBase64(t)) == t, ed.toBase64('A'))"
        << QStringList{"True True", "True b'//5BAA=='"};
    // Qt's UTF-32 encoder leaves 4 bytes unwritten after such a character.
    QTest::newRow("UTF-32, a character beyond the BMP")
        << "ed = CED101()\ned.setEncoding('UTF-32BE')\n"
           "print(ed.fromUnicode('😀A'), ed.toBase64('😀A'), ed.fromBase64(ed.toBase64('😀A')) == '😀A')"
        << QStringList{"b'\\x00\\x00\\xfe\\xff\\x00\\x01\\xf6\\x00\\x00\\x00\\x00A' b'AAD+/wAB9gAAAABB' True"};
    // Saving in UTF-32BE writes the character beyond the BMP whole: the text read back holds it,
    // with no NUL and no U+FFFD.
    QTest::newRow("UTF-32, a message with a character beyond the BMP saved")
        << "ed = CED101()\ned.setEncoding('UTF-32BE')\ned.Purpose = 'Оплата 😀'\nt = xml(ed)\n"
           "print('>Оплата 😀</' in t, t.count('\\x00'), t.count('\\ufffd'))"
        << QStringList{"True 0 0"};
    // The input ends after two bytes of a three-byte UTF-8 sequence, and toUnicode reads those two
    // bytes as a single U+FFFD after "ab".
    QTest::newRow("an unfinished sequence reads as one stand-in")
        << "ed = CED101()\ned.setEncoding('UTF-8')\nprint(ascii(ed.toUnicode(b'ab\\xe2\\x82')))"
        << QStringList{"'ab\\ufffd'"};
    // The unknown name is reported on the console and KOI8-R stays in use, so Cyrillic text still
    // round-trips.
    QTest::newRow("an unknown codec keeps the old one")
        << "ed = CED101()\ned.setEncoding('KOI8-R')\ned.setEncoding('no-such-codec')\n"
           "print(ed.encoding(), ed.toUnicode(ed.fromUnicode('Сумма')))"
        << QStringList{"Кодировка \"no-such-codec\" неизвестна, оставлена KOI8-R.", "KOI8-R Сумма"};
    QTest::newRow("a character the codec lacks is named")
        << "ed = CED101()\nprint(ed.fromBase64(ed.toBase64('Платёж Ω')), ed.fromUnicode('\\n中'))"
        << QStringList{"toBase64: символ потерян. В кодировке windows-1251 нет символа «Ω» (U+03A9): строка 1, позиция 8.",
                       "fromUnicode: символ потерян. В кодировке windows-1251 нет символа «中» (U+4E2D): строка 2, позиция 1.",
                       "Платёж ? b'\\n?'"};
    // A text with any character windows-1251 lacks is refused whole: ProprietoryDocument keeps
    // 'Счет' from its first assignment and the attachment stays empty.
    QTest::newRow("an ED501 text the codec lacks a character of is not set")
        << "ed = CED501()\ned.ProprietoryDocument = 'Счет'\ned.ProprietoryDocument = 'Счет\\nMüller'\n"
           "ed.ProprietoryAttachment = 'Ω'\nprint(ed.ProprietoryDocument, repr(ed.ProprietoryAttachment))"
        << QStringList{"ProprietoryDocument не изменён. В кодировке windows-1251 нет символа «ü» (U+00FC): строка 2, позиция 2.",
                       "ProprietoryAttachment не изменён. В кодировке windows-1251 нет символа «Ω» (U+03A9): строка 1, позиция 1.",
                       "Счет ''"};

    // Elements
    QTest::newRow("an element read is the member itself")
        << "ed = CED101()\np = ed.Payer\np.INN = '7707083893'\nb = ed.Payer.Bank\nb.BIC = '044525225'\n"
           "print(ed.Payer.INN, ed.Payer.Bank.BIC)"
        << QStringList{"7707083893 044525225"};
    // Assigning Payer to Payee copies the contents, nested Bank included, but writes them under
    // <ed:Payee>: one element of each name, with INN and BIC each written twice.
    QTest::newRow("assigned payer to payee keeps the payee's name")
        << "ed = CED101()\ned.Payer.INN = '7707083893'\ned.Payer.Bank.BIC = '044525225'\ned.Payee = ed.Payer\n"
           "t = xml(ed)\nprint(t.count('INN=\"7707083893\"'), t.count('<ed:Payer '), t.count('<ed:Payee '),"
           " t.count('<ed:Bank BIC=\"044525225\"'))"
        << QStringList{"2 1 1 2"};
    // Objects a script builds are written under the member names they are assigned to, while
    // nested members such as p.AccDoc keep their own names; both AccDoc values, 17 and 44, appear.
    QTest::newRow("a script's element keeps the member's name")
        << "ed = CED105()\np = CPartialPayt()\np.PaytNo = '2'\np.AccDoc.AccDocNo = '17'\n"
           "a = CAccDocRefID()\na.AccDocNo = '44'\ned.PartialPayt = p\ned.AccDoc = a\nt = xml(ed)\n"
           "print('<ed:PartialPayt PaytNo=\"2\"' in t, '<ed:AccDoc AccDocNo=\"17\"' in t,"
           " '<ed:AccDoc AccDocNo=\"44\"' in t)"
        << QStringList{"True True True"};
    // Assigning an empty CEDRefID replaces EDNo '5', and the element is still written with its
    // attributes empty.
    QTest::newRow("a mandatory member stays mandatory")
        << "ed = CED206()\ned.EDRefID.EDNo = '5'\ned.EDRefID = CEDRefID()\n"
           "print('<ed:EDRefID EDNo=\"\" EDDate=\"\" EDAuthor=\"\"/>' in xml(ed))"
        << QStringList{"True"};
    // Assignment stores a copy: setting m.Acc to '2' afterwards leaves MemoOrderPayer at '1', and
    // the Payee copied from it also reads '1'.
    QTest::newRow("an assigned value stays the script's")
        << "ed = CED111()\nm = CCustomerMemoOrder()\nm.Acc = '1'\ned.MemoOrderPayer = m\nm.Acc = '2'\n"
           "ed.MemoOrderPayee = ed.MemoOrderPayer\nprint(ed.MemoOrderPayer.Acc, ed.MemoOrderPayee.Acc, m.Acc)"
        << QStringList{"1 1 2"};
    // Element objects offer none of nodeName, save and load.
    QTest::newRow("elements have no message members")
        << "print([hasattr(CEDRefID(), n) for n in ('nodeName', 'save', 'load')])"
        << QStringList{"[False, False, False]"};

    // Register of transfers
    QTest::newRow("transactions are copies, in order")
        << "ed = CED108()\nt = CCreditTransferTransactionInfo()\nt.TransactionSum = '100'\n"
           "t.TransactionPayerInfo = CED108CustomerInfo()\nt.TransactionPayerInfo.Acc = '1'\ned.append(t)\n"
           "t.TransactionSum = '250'\ned.append(t)\nt.TransactionSum = '999'\ns = repr(ed.Sum)\nx = xml(ed)\n"
           "print(x.count('<ed:CreditTransferTransactionInfo'), x.index('\"100\"') < x.index('\"250\"'),"
           " '999' in x, x.count('<ed:TransactionPayerInfo Acc=\"1\"/>'), s, repr(ed.Sum))"
        << QStringList{"Файл \"%1/out.xml\": ED108: сумма (пусто) заменена на 3.50 — итог его реестра.",
                       "2 True False 2 '' '350'"};
    // Lists of the BESP messages
    QTest::newRow("limits are copies")
        << "ed = CED378()\nl = CLimitInfo()\nl.PURBIC = '044525225'\nl.LimitSum = '100'\ned.append(l)\ned.append(l)\n"
           "l.LimitSum = '999'\nx = xml(ed)\nprint(x.count('<ed:LimitInfo PURBIC=\"044525225\" LimitSum=\"100\"/>'), '999' in x)\n"
           "ed.clear()\nprint(xml(ed).count('<ed:LimitInfo'))\ned.append(l)\nprint(xml(ed).count('LimitSum=\"999\"'), l.PURBIC)"
        << QStringList{"2 False", "0", "1 044525225"};
    // clear() leaves the script's own object alone: after clear() is called twice, b can still be
    // changed, and no PURBICInfo is written.
    QTest::newRow("clear deletes only the message's copies")
        << "ed = CED331()\nb = CBICInfo()\nb.BIC = '044525593'\ned.append(b)\ned.clear()\ned.clear()\nb.BIC = '1'\n"
           "print(b.BIC, '<ed:PURBICInfo' in xml(ed))"
        << QStringList{"1 False"};
    // Both list kinds refuse None with the same ValueError text.
    QTest::newRow("None is no list entry")
        << "ed = CED331()\nfor call in (lambda: ed.append(None), lambda: CED378().append(None)):\n"
           "    try:\n        call()\n    except ValueError as e:\n        print(e)"
        << QStringList{"an object is needed, not None", "an object is needed, not None"};
    // Assignment copies the whole reference, so EDNo '5' becomes empty, and the later change to
    // r's EDDate is not seen.
    QTest::newRow("reference read and assigned")
        << "ed = CED382()\ned.EDRefID.EDNo = '5'\nr = CEDRefID()\nr.EDDate = '2015-04-02'\nprint(ed.EDRefID.EDNo)\n"
           "ed.EDRefID = r\nr.EDDate = '2015-04-03'\nprint(repr(ed.EDRefID.EDNo), ed.EDRefID.EDDate)"
        << QStringList{"5", "'' 2015-04-02"};
    // Copying TotalPaytsSum into MaxPaytSum copies Sum and UnlimitedFundsMode, while each element
    // keeps its own name and is written once.
    QTest::newRow("payee limits keep their names")
        << "ed = CED318()\ns = ed.ShortPayeeInfo\ns.TotalPaytsSum.Sum = '300'\ns.TotalPaytsSum.UnlimitedFundsMode = '2'\n"
           "s.MaxPaytSum = s.TotalPaytsSum\nx = xml(ed)\n"
           "print(s.MaxPaytSum.Sum, s.MaxPaytSum.UnlimitedFundsMode, x.count('<ed:MaxPaytSum'), x.count('<ed:TotalPaytsSum'))"
        << QStringList{"300 2 1 1"};
    // PartInfo is assigned from a script object and InitialED is filled in place; both appear in
    // the XML with their values.
    QTest::newRow("a multi-part message's part information")
        << "ed = CED219()\np = CPartInfo()\np.PartNo = '1'\np.PartQuantity = '2'\ned.PartInfo = p\n"
           "ed.InitialED.EDNo = '41'\nx = xml(ed)\nprint('<ed:PartInfo PartNo=\"1\" PartQuantity=\"2\"' in x, '<ed:InitialED EDNo=\"41\"' in x)"
        << QStringList{"True True"};

    // Lists of the request and answer details
    QTest::newRow("field entries are copies under the list's name")
        << "ed = CED243()\nf = CFieldInfo('EDReestrFieldList')\nf.FieldNo = '8'\ned.append(f)\ned.append(f)\n"
           "f.FieldNo = '9'\ned.EDDefineRequestInfo.append(CFieldInfo(''))\nx = xml(ed)\n"
           "print(x.count('<ed:FieldNo>8<'), x.count('<ed:EDFieldList'), 'EDReestrFieldList' in x,"
           " '<ed: ' in x or '<ed:>' in x, f.FieldNo)"
        << QStringList{"2 3 False False 9"};
    // Appending copies the record with its fields, so later changes to r and deleting r and f
    // leave one record with TransactionID 1. Its two fields, named 'Acc' and '', are both written
    // as EDReestrFieldList, giving the count 2.
    QTest::newRow("register records are deep copies")
        << "ed = CED244()\nr = CEDReestrInfo()\nr.TransactionID = '1'\nfor n in ('Acc', ''):\n"
           "    f = CFieldInfo(n)\n    f.FieldNo = n or 'INN'\n    r.append(f)\ned.append(r)\nr.TransactionID = '2'\n"
           "r.append(CFieldInfo('EDReestrFieldList'))\ndel r, f\nx = xml(ed)\n"
           "print(x.count('<ed:EDReestrInfo TransactionID=\"1\"'), x.count('<ed:EDReestrFieldList'), 'TransactionID=\"2\"' in x)"
        << QStringList{"1 2 False"};
    // Assigning the details copies them with their three fields; the fourth field appended, the
    // Sum of 5 and deleting i afterwards are all unseen.
    QTest::newRow("assigned details copy their lists")
        << "ed = CED243()\ni = CEDDefineRequestInfo()\ni.Sum = '100'\nfor n in '123':\n    f = CFieldInfo('EDFieldList')\n"
           "    f.FieldNo = n\n    i.append(f)\ned.EDDefineRequestInfo = i\ni.append(f)\ni.Sum = '5'\ndel i\nx = xml(ed)\n"
           "print(x.count('<ed:EDFieldList'), '<ed:EDDefineRequestInfo Sum=\"100\"' in x)"
        << QStringList{"3 True"};
    // Appended orders are copies: d's later Sum of 200 is not written, and after clear() empties
    // the message, d still has its Sum and its name.
    QTest::newRow("collection orders are copies")
        << "ed = CED273()\nd = CED113()\nd.Sum = '100'\ned.append(d)\ned.append(CED114())\nd.Sum = '200'\nx = xml(ed)\n"
           "print('Sum=\"100\"' in x, 'Sum=\"200\"' in x, x.count('<ed:ED114'))\ned.clear()\n"
           "print('<ed:ED113' in xml(ed), d.Sum, d.nodeName)"
        << QStringList{"True False 1", "False 200 ED113"};
    // CED499 carries EDReceiver, while CED999 has no such attribute.
    QTest::newRow("header-only messages")
        << "a, b = CED499(), CED999()\na.EDReceiver = '4583001999'\nprint(a.nodeName, b.nodeName, a.EDReceiver,"
           " hasattr(b, 'EDReceiver'))"
        << QStringList{"ED499 ED999 4583001999 False"};

    // Proprietary document and attachment
    QTest::newRow("document as text in the message's codec")
        << "ed = CED501()\ned.ProprietoryDocument = 'Схема проезда'\nprint(ed.ProprietoryDocument,"
           " 'ProprietoryDocument>' + ed.toBase64('Схема проезда').decode() + '<' in xml(ed))\n"
           "ed.setEncoding('UTF-8')\nprint(ed.ProprietoryDocument == 'Схема проезда')"
        << QStringList{"Схема проезда True", "False"};
    // Base64 attributes keep their text as it stands, line break included, under any encoding;
    // gate's toBase64 and fromBase64 carry all 256 byte values through unchanged.
    QTest::newRow("Base64 texts read and set as they stand")
        << "ed = CED501()\ned.setEncoding('UTF-8')\nb = bytes(range(256))\n"
           "ed.ProprietoryAttachmentBase64 = gate.toBase64(b).decode()\ned.ProprietoryDocumentBase64 = 'AAEC\\n/w=='\n"
           "print(gate.fromBase64(ed.ProprietoryAttachmentBase64) == b, repr(ed.ProprietoryDocumentBase64),"
           " 'ProprietoryDocument>AAEC\\n/w==<' in xml(ed))"
        << QStringList{"True 'AAEC\\n/w==' True"};
    // For both attributes, setting the decoded text back unchanged keeps the Base64 text with its
    // line break.
    QTest::newRow("a text set as it was keeps its Base64 text")
        << "ed = CED501()\nfor n in ('ProprietoryDocument', 'ProprietoryAttachment'):\n"
           "    setattr(ed, n + 'Base64', 'AAEC\\n/w==')\n    setattr(ed, n, getattr(ed, n))\n"
           "    print(repr(getattr(ed, n + 'Base64')))"
        << QStringList{"'AAEC\\n/w=='", "'AAEC\\n/w=='"};
    // fromBase64's output stores back as the same bytes, so the Base64 text stays as given.
    QTest::newRow("an earlier generated line sets the decoded content")
        << "ed = CED501()\ned.ProprietoryAttachment = ed.fromBase64('z+vg8rjm')\n"
           "print(ed.ProprietoryAttachmentBase64, ed.ProprietoryAttachment)"
        << QStringList{"z+vg8rjm Платёж"};

    // The register of transfers refuses None in the same way as the other lists.
    QTest::newRow("transaction None is refused")
        << "try:\n    CED108().append(None)\nexcept ValueError as e:\n    print(e)"
        << QStringList{"an object is needed, not None"};
}

// Replaces each "%1" in the expected lines with the directory's path, then compares the full list
// of produced lines.
void TestDecorators::scripts()
{
    QFETCH(QString, script);
    QFETCH(QStringList, lines);
    // QFETCH gives a local copy, so the loop can edit the lines in place.
    for (QString &line : lines)
        line.replace(QLatin1String("%1"), dir.path());
    QCOMPARE(run(script), lines);
}

// Each literal is Python source assigned to a Base64 attribute. An empty fault means the text is
// accepted as written; otherwise the fault names the first rule the text breaks, with positions
// counted from 1.
void TestDecorators::base64Texts_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("fault"); // empty: taken as it stands
    // Carriage return, line break, space and tab are all kept as they stand.
    QTest::newRow("lines as a file holds them") << "'AAEC\\r\\n /w==\\t'" << "";
    QTest::newRow("empty") << "''" << "";
    // In 'not base64!' the '!' is the eleventh character.
    QTest::newRow("no Base64 at all") << "'not base64!'" << "знак «!» на позиции 11 не из алфавита Base64";
    QTest::newRow("pad inside") << "'AA==AAAA'" << "знак «=» на позиции 3 стоит не в конце";
    // Six characters cannot form whole four-character groups, so the text is refused rather than
    // padded.
    QTest::newRow("pads missing") << "'AAEC/w'" << "знаков Base64 6, а их число должно делиться на 4";
    // With "==", the second character may only carry bits of the single byte, so its low four bits
    // must be zero; B breaks that rule.
    QTest::newRow("bits over")
        << "'AB=='" << "знак «B» на позиции 2 не может стоять перед «==»: там допустимы только знаки AQgw";
}

// A Base64 attribute takes Base64 text, white space included, as it
// stands; other text raises ValueError naming the attribute, and the
// contents stay as they were.
void TestDecorators::base64Texts()
{
    QFETCH(QString, literal);
    QFETCH(QString, fault);
    // Both Base64 attributes must behave alike.
    for (const QString &attribute : QStringList{"ProprietoryDocumentBase64", "ProprietoryAttachmentBase64"}) {
        // The script first stores 'AAEC', so a refused value can be seen leaving it in place.
        const QString script = QStringLiteral("ed = CED501()\ned.%1 = 'AAEC'\ntry:\n    ed.%1 = %2\n"
                                              "except ValueError as e:\n    print(e)\nprint(repr(ed.%1))")
                                   .arg(attribute, literal);
        // When the text is accepted, repr of the attribute equals the literal itself. When it is
        // refused, the run prints the error naming the attribute, then 'AAEC'.
        const QStringList lines = fault.isEmpty()
                                      ? QStringList{literal}
                                      : QStringList{QStringLiteral("%1: текст не Base64 (%2); значение не изменено.")
                                                        .arg(attribute, fault),
                                                    "'AAEC'"};
        QCOMPARE(run(script), lines);
    }
}

// Each row sets raw contents through the Base64 attribute under the given encoding, runs the
// statement, and expects the attribute to end holding the stored bytes.
void TestDecorators::plainTextKeepsBytes_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("contents");
    // The statement run on ed, with X for the attribute.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QByteArray>("stored");
    // What it prints or writes, with X for the attribute.
    QTest::addColumn<QString>("refusal");

    // "Счёт 170: " in UTF-8, then "Привет" in windows-1251 and fe ff c3:
    // 9 bytes that are not UTF-8, each read as U+FFFD.
    const QByteArray notice =
        QStringLiteral("Счёт 170: ").toUtf8() + QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2\xfe\xff\xc3");
    const QString utf8 = QStringLiteral("UTF-8");
    // Assigning the text back leaves all 23 bytes as they were, including the 9 that read as
    // U+FFFD.
    QTest::newRow("assigned to itself") << utf8 << notice << "ed.X = ed.X" << notice << "";
    // The original bytes stay, and only 'ок' is newly encoded.
    QTest::newRow("text appended") << utf8 << notice << "ed.X = ed.X + 'ок'" << notice + "ок" << "";
    QTest::newRow("text prepended") << utf8 << notice << "ed.X = 'Re: ' + ed.X" << "Re: " + notice << "";
    // "Счёт 170: " is 10 characters in 14 bytes, so ed.X[:12] keeps them plus two U+FFFD
    // characters. Those map back to the first two undecodable bytes, which gives 16 bytes followed
    // by 'x'.
    QTest::newRow("text typed over bytes that are not text")
        << utf8 << notice << "ed.X = ed.X[:12] + 'x'" << notice.left(16) + "x" << "";
    // Nothing of the old text remains, so the result is plain UTF-8.
    QTest::newRow("the whole replaced") << utf8 << notice << "ed.X = 'Итог'" << QStringLiteral("Итог").toUtf8() << "";
    const QByteArray stray = QStringLiteral("Счёт ").toUtf8() + "\xff" + QStringLiteral(" 170").toUtf8();
    // stray is the 9 bytes of "Счёт ", one ff byte, then " 170". Removing the single U+FFFD drops
    // just that byte, at index 9.
    QTest::newRow("a stand-in deleted alone")
        << utf8 << stray << "ed.X = ed.X.replace('\\ufffd', '')" << stray.left(9) + stray.mid(10) << "";
    // fromBase64 reads the undecodable bytes as U+FFFD, and that text stores back as the original
    // bytes.
    QTest::newRow("stored back as fromBase64 reads it")
        << utf8 << notice << "ed.X = ed.fromBase64(ed.XBase64)" << notice << "";
    const QByteArray marked = "\xef\xbb\xbf" + QStringLiteral("Отчёт").toUtf8();
    // The BOM stays the first character, and its three bytes stay in front.
    QTest::newRow("a byte order mark is a character")
        << utf8 << marked << "ed.X = ed.X + str(ed.X[0] == '\\ufeff')" << marked + "True" << "";
    QTest::newRow("a byte order mark stored back as fromBase64 reads it")
        << utf8 << marked << "ed.X = ed.fromBase64(ed.XBase64)" << marked << "";
    const QByteArray unfinished = QStringLiteral("Счёт").toUtf8() + "\xe2\x82";
    // toUnicode reads e2 82 as one U+FFFD, and storing that text back restores both bytes.
    QTest::newRow("an unfinished sequence stored back as toUnicode reads it")
        << utf8 << unfinished << "ed.X = ed.toUnicode(gate.fromBase64(ed.XBase64.encode()))" << unfinished << "";
    // Appending after the incomplete sequence is refused; the message names bytes 9–10, and the
    // attribute keeps contents.
    QTest::newRow("text that would read otherwise after an unfinished sequence")
        << utf8 << unfinished << "ed.X = ed.X + 'x'" << unfinished
        << "X не изменён. Изменение нельзя сохранить рядом с байтами, которые не являются текстом в кодировке "
           "UTF-8: 2 байт (e2 82) в байтах 9–10 документа; в тексте до изменения это строка 1, позиция 5. "
           "Документ читался бы иначе, чем показан; эти байты можно заменить, выделив их вместе с изменяемым "
           "текстом.";
    const QByteArray sjis = QByteArray("\x82\xa0\x82 ") + "\x82\xa2";
    // Removing the space would put the lone 82 right before the next pair's lead byte, so the
    // bytes would read differently, and the change is refused.
    QTest::newRow("Shift_JIS, a lead byte joined by a deletion")
        << "Shift_JIS" << sjis << "ed.X = ed.X.replace(' ', '')" << sjis
        << "X не изменён. Изменение нельзя сохранить рядом с байтами, которые не являются текстом в кодировке "
           "Shift_JIS: 1 байт (82) в байте 3 документа; в тексте до изменения это строка 1, позиция 2. Документ "
           "читался бы иначе, чем показан; эти байты можно заменить, выделив их вместе с изменяемым текстом.";
    const QByteArray bigEndian = QByteArray("\xfe\xff\x04\x1f\x04\x40\x04\x38\x04\x32\x04\x35\x04\x42", 14);
    // fe ff marks big-endian UTF-16, and the appended 'x' follows that order as 00 then 'x'. The
    // print puts the text on a line ahead of the Base64.
    QTest::newRow("UTF-16 read and stored in the order of its mark")
        << "UTF-16" << bigEndian << "print(ed.X); ed.X = ed.X + 'x'" << bigEndian + QByteArray("\x00x", 2)
        << "Привет";
    // Under UTF-8 the windows-1251 letters are undecodable, but the digits are ASCII, so both
    // edits land on readable text and store as windows-1251 bytes again.
    QTest::newRow("two edits with bytes that are not text between them")
        << utf8 << encoded1251(QStringLiteral("Счёт 15 на сумму 100")) << "ed.X = ed.X.replace('15', '16').replace('100', '200')"
        << encoded1251(QStringLiteral("Счёт 16 на сумму 200")) << "";
    // Index 13 of t is one of the characters shown alike as U+FFFD, so it cannot be told which
    // byte changed. Neither edit is stored, and the message names the three bytes.
    QTest::newRow("two edits, one among stray bytes that show alike")
        << utf8 << encoded1251(QStringLiteral("Счёт 15 на сумму 100"))
        << "t = ed.X.replace('15', '16'); ed.X = t[:13] + 'Y' + t[14:]"
        << encoded1251(QStringLiteral("Счёт 15 на сумму 100"))
        << "X не изменён. Изменения нельзя сохранить вместе: среди одинаково показанных байтов, которые не являются "
           "текстом в кодировке UTF-8, не различить, какие из них изменены: 3 байт (f1 f3 ec) в байтах 12–14 "
           "документа; в тексте до изменения это строка 1, позиции 12–14. Сохраните изменения по одному.";
    // "ab漢" and "字" on two lines, each back to ASCII at its end, which
    // stays.
    const QByteArray jis("ab\x1b$B4A\x1b(B\n\x1b$B;z\x1b(B");
    // Prepending ASCII before the first escape keeps every original byte after 'xy'.
    QTest::newRow("ISO-2022-JP, two letters put in the first line")
        << "ISO-2022-JP" << jis << "ed.X = 'xy' + ed.X" << "xy" + jis << "";
    const QByteArray undefined("\xd1\xf3\xec\xec\xe0 \x98");
    // Ω is missing from windows-1251, so the console names it and the stored bytes stay unchanged.
    QTest::newRow("windows-1251, a character it lacks typed")
        << "windows-1251" << undefined << "ed.X = ed.X + 'Ω'" << undefined
        << "X не изменён. В кодировке windows-1251 нет символа «Ω» (U+03A9): строка 1, позиция 8.";
}

// A plain-text attribute is stored as bytes that read back as the text set,
// as the tree editor stores it: the text left as it was keeps its bytes,
// also those that are no text of the message's encoding, and what fromBase64
// and toUnicode read stores back unchanged. A text that would read otherwise
// beside such bytes raises ValueError naming them; a character the encoding
// lacks is named on the console. Either leaves the contents as they were.
void TestDecorators::plainTextKeepsBytes()
{
    QFETCH(QString, encoding);
    QFETCH(QByteArray, contents);
    QFETCH(QString, statement);
    QFETCH(QByteArray, stored);
    QFETCH(QString, refusal);
    // Both plain-text attributes must behave alike.
    for (const QString &attribute : QStringList{"ProprietoryDocument", "ProprietoryAttachment"}) {
        // The contents go in through Base64, so bytes that are not text of the encoding can be set
        // at all.
        const QString script = QStringLiteral("ed = CED501()\ned.setEncoding('%1')\ned.%2Base64 = '%3'\ntry:\n    %4\n"
                                              "except ValueError as e:\n    print(e)\nprint(ed.%2Base64)")
                                   .arg(encoding, attribute, QLatin1String(contents.toBase64()),
                                        QString(statement).replace(QLatin1Char('X'), attribute));
        // The script ends by printing the Base64 text, so the last expected line is stored in
        // Base64.
        QStringList lines{QString::fromLatin1(stored.toBase64())};
        // A refusal, or for the UTF-16 row the printed text, comes before the Base64 line.
        if (!refusal.isEmpty())
            lines.prepend(QString(refusal).replace(QLatin1Char('X'), attribute));
        QCOMPARE(run(script), lines);
    }
}

// save() lists copies; save(file) lists nothing; a nameless object is
// neither listed nor written.
void TestDecorators::saveListsCopies()
{
    const QString file = dir.filePath(QStringLiteral("saved.xml"));
    // n1 is 1 after the first save(), and save(file) leaves the count at 1. The next save() makes
    // it 2, and the nameless CED is not listed, so n4 stays 2. The nameless CEPDFinOrg's
    // save(file) gives -1. Each refused save prints its line first.
    QCOMPARE(run(QStringLiteral("ed = CED101()\ned.Sum = '1'\nn1 = ed.save()\ned.Sum = '2'\n"
                                "n2 = ed.save('%1')\nn3 = ed.save()\nn4 = CED().save()\nn5 = CEPDFinOrg().save('%2')\n"
                                "print(n1, n2, n3, n4, n5)")
                     .arg(file, dir.filePath(QStringLiteral("nameless.xml")))),
             QStringList({QStringLiteral("Объект без имени элемента не сохранён."),
                          QStringLiteral("Объект без имени элемента не записан в файл \"%1\".")
                              .arg(dir.filePath(QStringLiteral("nameless.xml"))),
                          "1 1 2 2 -1"}));
    // The entries hold Sum '1' and '2', so each save() kept the message as it was at that call.
    QCOMPARE(outList.size(), 2);
    QCOMPARE(static_cast<CED101 *>(outList[0])->Sum, QStringLiteral("1"));
    QCOMPARE(static_cast<CED101 *>(outList[1])->Sum, QStringLiteral("2"));
    QVERIFY(QFile::exists(file));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("nameless.xml"))));
    // When the directory does not exist, save(file) prints the reason and returns -1.
    QCOMPARE(run(QStringLiteral("print(CED101().save('%1/no/such/dir/x.xml'))").arg(dir.path())),
             QStringList({QStringLiteral("Файл \"%1/no/such/dir/x.xml\" не записан. каталога «%1/no/such/dir» нет")
                              .arg(dir.path()),
                          "-1"}));
}

// load() copies the current document of its own kind and element name.
void TestDecorators::loadFromTheCurrentRow()
{
    CFixedDocuments epd, esid;
    CED101 payment;
    payment.Sum = QStringLiteral("500");
    CPacketEPD packet;
    packet.EDNo = QStringLiteral("77");
    CPacketESID service;
    service.EDNo = QStringLiteral("12");
    CPacketEID information;
    information.EDNo = QStringLiteral("13");
    // Kinds 4 and 1 are served by the first pair and kinds 2 and 3 by the second; the gateway
    // receives both.
    epd.documents = {{4, &payment}, {1, &packet}};
    esid.documents = {{2, &service}, {3, &information}};
    CScriptGateway::setViewPairs(&epd, &esid);
    // a, p and s take 500, 77 and 12 from the current documents, while b, e and m keep the values
    // the script set.
    QCOMPARE(run(QStringLiteral("a = CED101()\na.load()\nb = CED103()\nb.Sum = '3'\nb.load()\n"
                                "p = CPacketEPD()\np.load()\ns = CPacketESID()\ns.load()\n"
                                "e = CPacketEID()\ne.EDNo = '1'\ne.load()\nm = CED201()\nm.EDNo = '2'\nm.load()\n"
                                "print(a.Sum, b.Sum, p.EDNo, s.EDNo, e.EDNo, m.EDNo)")),
             QStringList{"500 3 77 12 1 2"});
    // epd and esid are locals, so the pairs are cleared while they still exist; with no pairs,
    // load() leaves a's Sum empty.
    CScriptGateway::setViewPairs(nullptr, nullptr);
    QCOMPARE(run(QStringLiteral("a = CED101()\na.load()\nprint(repr(a.Sum))")), QStringList{"''"});
}

void TestDecorators::loadFromFile()
{
    // The file from PELMORA_FIXTURE_DIR fills a. The missing file prints that it was not found and
    // leaves b as new.
    QCOMPARE(run(QStringLiteral("a = CED101()\na.load('%1')\nb = CED101()\nb.load('%2')\nprint(a.EDNo, a.Payer.INN)")
                     .arg(QStringLiteral(PELMORA_FIXTURE_DIR "/../messages/payment/ed101.xml"),
                          dir.filePath(QStringLiteral("missing.xml")))),
             QStringList({QStringLiteral("Файл \"%1\" не открыт: файл не найден.").arg(dir.filePath(QStringLiteral("missing.xml"))),
                          "1001 7707083893"}));
}

// The attachment's bytes go to and from files unchanged, whatever the
// codec makes of them as text.
void TestDecorators::attachmentFiles()
{
    // The explicit length keeps the NUL byte and the bytes after it; without a length the array
    // would end at \x00.
    const QByteArray bytes("\x98\x00\xff\xcf\xeb\r\n", 7);
    QFile source(dir.filePath(QStringLiteral("source.bin")));
    QVERIFY(source.open(QIODevice::WriteOnly) && source.write(bytes) == bytes.size());
    source.close();
    // empty.bin holds 'old' first, so saving the still-empty attachment can be seen to overwrite
    // it.
    QFile stale(dir.filePath(QStringLiteral("empty.bin")));
    QVERIFY(stale.open(QIODevice::WriteOnly) && stale.write("old") == 3);
    stale.close();
    // The failed load of missing.bin prints its message and keeps the bytes loaded from
    // source.bin, so copy.bin must match them; [2:5] shows three of those bytes as windows-1251
    // text.
    QCOMPARE(run(QStringLiteral("ed = CED501()\ned.saveAttachment('%1/empty.bin')\ned.loadAttachment('%1/source.bin')\n"
                                "ed.loadAttachment('%1/missing.bin')\nprint(ed.ProprietoryAttachment[2:5])\n"
                                "ed.saveAttachment('%1/copy.bin')")
                     .arg(dir.path())),
             QStringList({QStringLiteral("Файл \"%1/missing.bin\" не прочитан: файл не найден. Вложение не изменено.")
                              .arg(dir.path()),
                          "яПл"}));
    QFile empty(stale.fileName());
    QVERIFY(empty.open(QIODevice::ReadOnly));
    // Saving an empty attachment leaves an empty file, not the old contents.
    QCOMPARE(empty.readAll(), QByteArray());
    QFile copy(dir.filePath(QStringLiteral("copy.bin")));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), bytes);
}

QTEST_MAIN(TestDecorators)
#include "tst_decorators.moc"
