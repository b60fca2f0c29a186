/*
 * Qt Test suite for the reading side of transport documents. Each test builds input bytes, either
 * from fixture files or from the small builders in the anonymous namespace. It then reads them
 * through CUfebsReader (readFile, readData, read, encoding, rootName), through a node's
 * loadFromFile or loadFromBuffer, or through CXmlDriver driving a CUfebsHandler directly. The
 * result is checked against a saved text, an exact error string, the warnings list or the reader's
 * rawData. Several tests reuse one reader across reads to show that errors, warnings and namespace
 * declarations do not carry over. Some tests switch process-wide state (the locale codec, a Qt
 * translator, AllocFailure counters) and restore it before they end.
 */
#include "tests/support/allocfailure.h"
#include "tests/support/elementsweep.h"
#include "tests/support/fixtures.h"
#include "tests/support/pipewatchdog.h"

#include "messages/payment/ed101.h"
#include "model/ced.h"
#include "model/qttranslation.h"
#include "transport/envelope.h"
#include "transport/packetesid.h"
#include "transport/ufebshandler.h"
#include "transport/xmldriver.h"

#include <QBuffer>
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTranslator>
#include <QtEndian>
#include <QtTest>

#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n";
const QByteArray kUtf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const QByteArray kEdNamespace = "xmlns:ed=\"urn:cbr-ru:ed:v2.0\"";
// These parser and reader messages are compared whole against errorString(), so any change to the
// reader's wording must be made here too.
const QString kPrematureEnd = QStringLiteral("Premature end of document.");
const QString kBadBytesUtf8 = QStringLiteral("байты, недопустимые в кодировке UTF-8");
const QString kInternalSubset = QStringLiteral("внутреннее подмножество объявления типа документа не читается");

// absentElementStaysAbsent only checks that the error ends with this text, because the reader puts
// the position in front of it.
const QString kNoObject = QStringLiteral("конверт SigEnvelope не содержит ЭС: элемент Object отсутствует или пуст");

// A UTF-8 document of one root element, read without unwrapping.
CNode *readUtf8(CUfebsReader &reader, const QByteArray &root)
{
    QByteArray document = kUtf8Declaration + root + "\n";
    return reader.readData(&document, false);
}

// A signature envelope holding the content given, on its second line.
QByteArray sigEnvelopeWith(const QByteArray &content)
{
    return kDeclaration + "<sen:SigEnvelope xmlns:sen=\"urn:cbr-ru:dsig:env:v1.1\">" + content + "</sen:SigEnvelope>\n";
}

QByteArray sigEnvelopeDocument(const QByteArray &objectBytes)
{
    // The Object holds the Base64 of the bytes given. An empty argument gives an empty Object
    // element, which the "object empty" row relies on.
    return sigEnvelopeWith("<sen:Object>" + objectBytes.toBase64() + "</sen:Object>");
}

QByteArray sigContainer(const QByteArray &macValues)
{
    // Every MACValue declares its own dsig namespace. Two of them in one container therefore stay
    // well-formed, and only the reader's one-signature rule refuses them.
    return "<sen:SigContainer>" + macValues + "</sen:SigContainer>";
}

QByteArray macValue(const QByteArray &value)
{
    return "<dsig:MACValue xmlns:dsig=\"urn:cbr-ru:dsig:v1.1\">" + value + "</dsig:MACValue>";
}

// Why a signature envelope with the element twice is refused.
QString ambiguousSignature(const QString &element)
{
    // %1 takes the element's local name; the rows use Object, MACValue and SigContainer.
    return QStringLiteral("элемент %1 повторяется в конверте SigEnvelope — неясно, какую ЭС заверяет подпись").arg(element);
}

// The compressed object form: a 4-byte little-endian length, then zlib.
QByteArray packed(quint32 declared, const QByteArray &stream)
{
    // The four zero bytes are overwritten in place with the length in little-endian order. The
    // declared length need not match the stream, which lets rows test lengths that are too small,
    // too large or above the cap.
    QByteArray bytes(4, '\0');
    qToLittleEndian(declared, bytes.data());
    return bytes + stream;
}

QByteArray zlibStream(const QByteArray &data)
{
    // qCompress puts a four-byte big-endian length in front of its zlib stream. mid(4) drops it,
    // leaving the bare stream so packed can give its own little-endian header.
    return qCompress(data).mid(4);
}

QByteArray wrapped(int levels)
{
    // Each pass wraps the previous result. wrapped(0) is the plain packet, and wrapped(2) is an
    // envelope whose Object decodes to another envelope that holds the packet.
    QByteArray content = fixture("packetesid.xml");
    for (int i = 0; i < levels; ++i)
        content = sigEnvelopeDocument(content);
    return content;
}

QString unwrapError(const QString &name, const QString &reason = QString())
{
    // The reason, when given, goes on a third line. The Envelope-without-object row passes none
    // and expects only the two lines.
    QString text = "Ошибка извлечения ЭС из конверта " + name
                   + ":\noшибка декодирования base64 или распаковки содержания конверта";
    return reason.isEmpty() ? text : text + "\n" + reason;
}

QString syntaxError(int line, int column, const QString &message)
{
    return QString("Ошибка синтаксического анализа XML в строке %1, символ %2:\n%3")
        .arg(line)
        .arg(column)
        .arg(message);
}

// An ED101 whose Purpose holds the given text (already escaped).
QByteArray payment(const QByteArray &declaration, const QByteArray &purpose)
{
    return declaration + "<ed:ED101 " + kEdNamespace + " EDNo=\"1\">\n    <ed:Purpose>" + purpose
           + "</ed:Purpose>\n</ed:ED101>\n";
}

QByteArray encoded(const QByteArray &codec, const QString &text)
{
    // fromUnicode writes the text in the bytes of the named codec. Rows use it to give a document
    // bytes of an encoding other than the one it declares.
    return QTextCodec::codecForName(codec)->fromUnicode(text);
}

// The packet with extra attributes on its root, which has seven.
QByteArray packetAttributes(const QByteArray &packet, int count)
{
    // The root already has seven attributes, so count is the total wanted. For example, count 9
    // adds a7 and a8, and any count of 7 or less adds nothing.
    QByteArray extra;
    for (int i = 7; i < count; ++i)
        extra += " a" + QByteArray::number(i) + "=\"\"";
    // The extra attributes go just before the root's closing '>'. The replace finds that spot by
    // the root's last attribute, SessionID="3".
    return QByteArray(packet).replace("SessionID=\"3\">", "SessionID=\"3\"" + extra + ">");
}

// The column of the last '=' on the line.
int lastEqualsColumn(const QByteArray &text, int line)
{
    // lastIndexOf gives a 0-based index and the +1 makes it a 1-based column. The result is the
    // '=' of the last attribute on the line, where the parser reports the attribute past the
    // limit.
    return text.split('\n').at(line - 1).lastIndexOf('=') + 1;
}

// Declarations of the given number of prefixes, each made of the stem and
// a number.
QByteArray prefixes(const QByteArray &stem, int count)
{
    // For example, prefixes("r", 2) gives ` xmlns:r0="urn:r0" xmlns:r1="urn:r1"`, with a leading
    // blank so it can follow a tag name or an attribute.
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += " xmlns:" + stem + QByteArray::number(i) + "=\"urn:" + stem + QByteArray::number(i) + '"';
    return text;
}

// The packet with prefixes declared on its root, which declares "ed"
// besides, and on each of two sibling elements that no node takes.
QByteArray packetNamespaces(const QByteArray &packet, int onRoot, int onChild)
{
    // Inside each child, the declarations in scope are the root's "ed", onRoot and onChild. The
    // second identical sibling shows that the first one's declarations left scope when it closed:
    // at the limit both pass, which they could not if they added up.
    const QByteArray child = "<x" + prefixes("c", onChild) + "/>";
    return QByteArray(packet).replace("SessionID=\"3\">", "SessionID=\"3\"" + prefixes("r", onRoot) + ">" + child + child);
}

// The column just after the first occurrence of the text on the line.
int columnAfter(const QByteArray &text, int line, const QByteArray &end)
{
    // indexOf gives the 0-based start of the text, and adding its size gives the 1-based column of
    // its last character. For "/>" that column is the '>'.
    return text.split('\n').at(line - 1).indexOf(end) + end.size();
}

// A message of the kind given holding empty items of the kind given, all
// on its third line.
QByteArray itemList(const QByteArray &kind, const QByteArray &item, int count)
{
    return kDeclaration + "<ed:" + kind + " " + kEdNamespace + " EDNo=\"1\" EDDate=\"2024-01-09\" EDAuthor=\"4525000000\">\n"
           + ("<ed:" + item + "/>").repeated(count) + "\n</ed:" + kind + ">\n";
}

// The packet with a line of empty elements inside an element no node
// takes, after its root: the root and that element count too.
QByteArray packetElements(const QByteArray &packet, int count)
{
    return QByteArray(packet).replace("\n    <ed:Init",
                                      "\n<x>" + QByteArray("<a/>").repeated(count - 2) + "</x>\n    <ed:Init");
}

// The packet with a document type declaration, comments, processing
// instructions, a CDATA section and an attribute value that are full of
// what would look like attributes in a start tag.
QByteArray packetWithMarkup(const QByteArray &packet)
{
    // "many" holds one attribute more than the limit. A start tag with it would be refused, so
    // finding it anywhere else must not count.
    const QByteArray many = QByteArray("a=\"b\" ").repeated(kMaxAttributes + 1);
    const QByteArray quoted = QByteArray(many).replace('"', '\'');
    QByteArray text = packet;
    // The single-quoted copy sits inside a double-quoted system literal that also holds '>', so
    // the literal must not end the document type declaration early. The comment holds both quote
    // kinds.
    text.replace("?>\n", "?>\n<!DOCTYPE PacketESID SYSTEM \"x>" + quoted + "\"><!-- ' \" " + many + " --><?p " + many
                            + "?>\n");
    // Here the same text goes into the root's single-quoted attribute value and into a comment, a
    // processing instruction and a CDATA section in the root's content. The read is expected to
    // pass and to save the plain packet.
    text.replace("SessionID=\"3\">", "SessionID=\"3\" a='" + many + "'><!-- " + many + " --><?p " + many
                                         + "?><![CDATA[<a " + many + ">]]>");
    return text;
}

// Rows of TestReader::badInput: input that is no well-formed XML 1.0 in its
// declared encoding.
void addMalformedRows()
{
    // Each row is the input, false for unwrapping, the expected error and an empty output, because
    // none of these reads may succeed.
    QTest::newRow("duplicate attribute")
        << kDeclaration + "<ed:ED101 " + kEdNamespace + " EDNo=\"1\" EDNo=\"2\"/>\n" << false
        << syntaxError(2, 59, "Attribute 'EDNo' redefined.") << QByteArray();
    // The windows-1251 bytes of the Purpose are not valid UTF-8. The error falls at column 17, the
    // first byte of the text.
    QTest::newRow("windows-1251 declared as UTF-8")
        << payment(kUtf8Declaration, encoded("windows-1251", "Оплата")) << false
        << syntaxError(3, 17, kBadBytesUtf8) << QByteArray();
    // The 200000 letters fill columns 17 to 200016, so the bad byte falls at column 200017, well
    // past the first chunks read. Position counting must therefore carry across chunk borders.
    QTest::newRow("bad byte beyond the first chunks")
        << payment(kUtf8Declaration, QByteArray(200000, 'a') + "\xff") << false
        << syntaxError(3, 200017, kBadBytesUtf8) << QByteArray();
    // The 'a' is at column 17, so the three-byte encoding of a surrogate begins at 18 and is
    // refused as bytes that are not UTF-8.
    QTest::newRow("UTF-8 encoded surrogate") << payment(kUtf8Declaration, "a\xed\xa0\x80") << false
                                             << syntaxError(3, 18, kBadBytesUtf8) << QByteArray();
    QTest::newRow("UTF-8 overlong form") << payment(kUtf8Declaration, "\xc0\xbc") << false
                                         << syntaxError(3, 17, kBadBytesUtf8) << QByteArray();
    // U+FFFE is well-formed UTF-8 but not an XML character. It gets its own message, at column 19,
    // after "ab".
    QTest::newRow("U+FFFE in UTF-8") << payment(kUtf8Declaration, "ab\xef\xbf\xbe") << false
                                     << syntaxError(3, 19, "символ U+FFFE не допускается в XML")
                                     << QByteArray();
    // Byte 0xA5 is one that ISO-8859-3 leaves unassigned. The message names the declared encoding
    // instead of UTF-8.
    QTest::newRow("byte undefined in ISO-8859-3")
        << payment("<?xml version=\"1.0\" encoding=\"ISO-8859-3\"?>\n", "\xa5") << false
        << syntaxError(3, 17, "байты, недопустимые в кодировке ISO-8859-3") << QByteArray();
    QTest::newRow("character cut off at the end") << payment(kUtf8Declaration, "a") + "\xd0" << false
                                                   << syntaxError(5, 1, kBadBytesUtf8) << QByteArray();
    // `<?xml version="1.0" encoding="` is 30 characters, so column 31 is the first character of
    // the unknown encoding's name.
    QTest::newRow("unknown encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"x-no-such\"?>\n<ed:PacketEID "
                      "xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\" EDDate=\"\" EDAuthor=\"\"/>\n")
        << false << syntaxError(1, 31, "кодировка x-no-such не поддерживается") << QByteArray();
    // The literal is split so that the hex escape stops at 01; "\x01b" would be read as the one
    // byte 0x1B.
    QTest::newRow("control character in text")
        << payment(kDeclaration, "a\x01" "b") << false
        << syntaxError(3, 18, "символ U+0001 не допускается в XML") << QByteArray();
    // The tag name and namespace take 39 characters and ` EDNo="1` brings that to 47, so U+0002 is
    // at column 48.
    QTest::newRow("control character in an attribute")
        << kDeclaration + "<ed:ED101 " + kEdNamespace + " EDNo=\"1\x02\"/>\n" << false
        << syntaxError(2, 48, "символ U+0002 не допускается в XML") << QByteArray();
    // 'a' is at 17 and the reference &#1; spans 18 to 21. The error is reported at its closing
    // ';'.
    QTest::newRow("forbidden character reference") << payment(kDeclaration, "a&#1;b") << false
        << syntaxError(3, 21, "Invalid character reference.") << QByteArray();
    // The text is built as a QString and the 'b' is then replaced by a lone high surrogate before
    // encoding to UTF-16. Only that code unit is invalid; it stands at column 18, after 'a'.
    QString lone = QString::fromUtf8(payment("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n", "ab"));
    lone[lone.indexOf("ab") + 1] = QChar(0xd800);
    QTest::newRow("unpaired surrogate in UTF-16") << encoded("UTF-16", lone) << false
        << syntaxError(3, 18, "байты, недопустимые в кодировке UTF-16") << QByteArray();
    // The '&' is at column 17 and the ';' of &nbsp; at 22, where the undeclared entity is
    // reported.
    QTest::newRow("undeclared entity") << payment(kDeclaration, "&nbsp;") << false
        << syntaxError(3, 22, "Entity 'nbsp' not declared.") << QByteArray();
    QByteArray external = payment(kDeclaration, "&x;");
    // `<!DOCTYPE ED101 ` is 16 characters, so column 17 is the '[' that opens the internal subset.
    // The document is refused there, before the entity or its system identifier is reached.
    external.replace("?>\n", "?>\n<!DOCTYPE ED101 [<!ENTITY x SYSTEM \"/etc/hostname\">]>\n");
    QTest::newRow("external entity") << external << false << syntaxError(2, 17, kInternalSubset) << QByteArray();
}

// A well-formed message of a kind the program does not read.
QByteArray unreadKind()
{
    // ED710 is well-formed and its namespace is declared, so the only refusal left is the kind of
    // message.
    return kDeclaration + "<ed:ED710 " + kEdNamespace + " EDNo=\"1\" EDDate=\"2018-06-04\" EDAuthor=\"4525000000\"/>\n";
}

// The words of a text that hold Latin letters, outside what the text
// quotes in «».
QStringList latinWords(QString text)
{
    // Quoted names are removed first, so words inside «» are never checked. For example, "документ
    // «ED710», XML:" leaves "документ" and "XML:", and the trim makes the second "XML".
    text.remove(QRegularExpression(QStringLiteral("«[^»]*»")));
    QStringList words;
    // SkipEmptyParts drops the empty pieces that leading or repeated whitespace would give.
    for (QString word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        word.remove(QRegularExpression(QStringLiteral("^[.,:;()]+|[.,:;()]+$")));
        if (word.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
            words << word;
    }
    return words;
}

// A node that takes a text element as its own but keeps nothing of it.
class CForgetfulNode : public CNode
{
public:
    // The node calls itself Root, which is the root element's name in the hand-written documents
    // given to CXmlDriver.
    CForgetfulNode() { nodeName = QStringLiteral("Root"); }
    // getChild hands back this node for its own name and for Note. A Note element is therefore
    // taken, but the node has no field to keep its text. Any other name gets nullptr, so that
    // element is not taken at all.
    CNode *getChild(const QString &name) override { return name == nodeName || name == "Note" ? this : nullptr; }
};

// Restores the locale codec when the scope ends.
struct LocaleCodec
{
    // The codec in effect before is saved first, so the destructor can put it back even when a
    // check fails and returns early.
    explicit LocaleCodec(const char *name) : saved(QTextCodec::codecForLocale())
    {
        QTextCodec::setCodecForLocale(QTextCodec::codecForName(name));
    }
    ~LocaleCodec() { QTextCodec::setCodecForLocale(saved); }
    QTextCodec *saved;
};

} // namespace

// Each slot ending in _data fills rows for the slot of the same name, which Qt Test then runs once
// per row.
class TestReader : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void badInput_data();
    void badInput();
    void notRegularFile_data();
    void notRegularFile();
    void errorsInRussian_data();
    void errorsInRussian();
    void passedOverNamed_data();
    void passedOverNamed();
    void unreadTextNamed();
    void passedOverContentNamed_data();
    void passedOverContentNamed();
    void refusedFileWarnsNothing();
    void warningsCapped();
    void amountsThatAreNoneNamed();
    void registerSumNotItsTotalNamed();
    void packetTotalsNotItsItemsNamed_data();
    void packetTotalsNotItsItemsNamed();
    void readInventsNothing_data();
    void readInventsNothing();
    void absentElementStaysAbsent_data();
    void absentElementStaysAbsent();
    void repeatedElementKeepsLast_data();
    void repeatedElementKeepsLast();
    void probe_data();
    void probe();
    void textDelivery();
    void lineEndsAlikeInEveryEncoding_data();
    void lineEndsAlikeInEveryEncoding();
    void longTextAcrossChunks_data();
    void longTextAcrossChunks();
    void inputAboveSizeLimit();
    void limitsOfOneParse_data();
    void limitsOfOneParse();
    void rawDataIsDecodedInput();
    void unwrappedContentOwned();
    void asciiTextsIgnoreLocale();
    void loadIntoNode();
    void stoppedReadLeavesNoDeclarations();
    void messagesPerDocument_data();
    void messagesPerDocument();
    void loadStopsAtMessageLimit();
    void outOfMemory_data();
    void outOfMemory();
    void textInDeclaredEncoding_data();
    void textInDeclaredEncoding();
    void textOutsideDeclaredEncoding_data();
    void textOutsideDeclaredEncoding();
};

// The input and output fixtures differ only where a read is expected to change the text: CR LF
// becomes LF, a shuffled envelope is saved in its usual order, and unwrapping gives the message
// inside.
void TestReader::roundTrip_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("unwrap");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("docType");

    // docType is the value CNode::docType() must return for the node that is read. The unwrapped
    // rows give the packet's value, and the kept envelopes give the envelope's.
    QTest::newRow("PacketESID") << "packetesid.xml" << true << "packetesid.xml" << 2;
    QTest::newRow("PacketEID") << "packeteid.xml" << true << "packeteid.xml" << 3;
    QTest::newRow("ED101") << "ed101.xml" << true << "ed101.xml" << 4;
    QTest::newRow("PacketEPD") << "packetepd.xml" << true << "packetepd.xml" << 1;
    QTest::newRow("PacketEPD empty") << "packetepd_empty.xml" << true << "packetepd_empty.xml" << 1;
    QTest::newRow("CRLF input") << "packetesid_crlf.xml" << false << "packetesid.xml" << 2;
    QTest::newRow("Envelope kept") << "envelope.xml" << false << "envelope.xml" << 0;
    QTest::newRow("Envelope unwrapped") << "envelope.xml" << true << "packetesid.xml" << 2;
    QTest::newRow("Envelope reordered") << "envelope_shuffled.xml" << false << "envelope.xml" << 0;
    QTest::newRow("SigEnvelope plain kept")
        << "sigenvelope_plain.xml" << false << "sigenvelope_plain.xml" << 0;
    QTest::newRow("SigEnvelope plain unwrapped")
        << "sigenvelope_plain.xml" << true << "packetesid.xml" << 2;
    QTest::newRow("SigEnvelope compressed kept")
        << "sigenvelope_compressed.xml" << false << "sigenvelope_compressed.xml" << 0;
    QTest::newRow("SigEnvelope compressed unwrapped")
        << "sigenvelope_compressed.xml" << true << "packetesid.xml" << 2;
    QTest::newRow("SigEnvelope twice") << "sigenvelope_nested.xml" << true << "packetesid.xml" << 2;
}

void TestReader::roundTrip()
{
    QFETCH(QString, input);
    QFETCH(bool, unwrap);
    QFETCH(QString, output);
    QFETCH(int, docType);
    // unwrap decides whether the reader returns the envelope itself or the message extracted from
    // it.
    QScopedPointer<CNode> node(readFixture<CNode>(input, unwrap));
    QVERIFY(node);
    QCOMPARE(node->docType(), docType);
    // Comparing bytes with the fixture checks content, order, indentation and line ends all at
    // once.
    QCOMPARE(saved(*node), fixture(output));
}

void TestReader::badInput_data()
{
    QTest::addColumn<QByteArray>("input"); // null: the file does not exist
    QTest::addColumn<bool>("unwrap");
    QTest::addColumn<QString>("error");    // empty: the read succeeds
    QTest::addColumn<QByteArray>("output"); // what a successful read writes back

    // One zlib stream of the real packet serves every compressed row, so only the declared length
    // or a cut stream differs between them.
    const QByteArray packet = fixture("packetesid.xml");
    const QByteArray big(5000, 'x');
    const QByteArray stream = zlibStream(packet);

    // A null input makes badInput write nothing, so the path does not exist. %1 in the expected
    // text is replaced with that path.
    QTest::newRow("missing file") << QByteArray() << false << "Не удалось открыть файл %1:\nфайл не найден"
                                  << QByteArray();
    QTest::newRow("empty file") << QByteArray("") << false
                                << syntaxError(1, 1, kPrematureEnd) << QByteArray();
    QTest::newRow("declaration only") << kDeclaration << false
                                      << syntaxError(2, 1, kPrematureEnd) << QByteArray();
    QTest::newRow("truncated") << packet.left(150) << false
                               << syntaxError(2, 105, kPrematureEnd) << QByteArray();
    // In `  <a></b>`, column 9 is the '>' of the end tag that does not match.
    QTest::newRow("mismatched tag")
        << kDeclaration + "<ed:PacketEID xmlns:ed=\"urn:cbr-ru:ed:v2.0\">\n  <a></b>\n</ed:PacketEID>\n"
        << false << syntaxError(3, 9, "Opening and ending tag mismatch.") << QByteArray();
    // This is not a syntax error, so no position is given. badInput still expects rawData to be
    // kept, because the text starts with the marker for an unread kind.
    QTest::newRow("unknown root") << kDeclaration + "<ed:ED000 xmlns:ed=\"urn:cbr-ru:ed:v2.0\"/>\n"
                                  << false << "ЭС вида ED000 программа не читает" << QByteArray();
    // When unwrapping, the message inside the envelope is judged by its own kind. The text names
    // that kind and the envelope it came from.
    QTest::newRow("unknown kind in an envelope") << sigEnvelopeDocument(unreadKind()) << true
                                                 << "ЭС вида ED710 в конверте SigEnvelope программа не читает"
                                                 << QByteArray();
    addMalformedRows();
    QByteArray mixed = packet;
    // Text goes just after the root's start tag and just before its end tag. The read must drop
    // both and save the packet unchanged.
    mixed.replace("\">\n    <ed:Init", "\">stray text\n    <ed:Init");
    mixed.replace("/>\n</ed:", "/>more text\n</ed:");
    QTest::newRow("mixed content") << mixed << false << QString() << packet;
    QByteArray selfNamed = packet;
    // An inner element with the node's own name holds text. The read passes over it and the save
    // equals the plain packet.
    selfNamed.replace("\">\n    <ed:Init", "\"><ed:PacketESID>text</ed:PacketESID>\n    <ed:Init");
    QTest::newRow("text in an element named as its node") << selfNamed << false << QString() << packet;

    // The root's start tag ends at column 44 and each `<a>` adds 3. The 256th `<a>`, the 257th
    // element deep, ends at column 812, where depth first goes past 256.
    const QByteArray deep = QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000);
    QTest::newRow("elements nested too deep")
        << kDeclaration + "<ed:PacketEID xmlns:ed=\"urn:cbr-ru:ed:v2.0\">" + deep + "</ed:PacketEID>\n"
        << false << syntaxError(2, 812, "вложенность элементов больше 256") << QByteArray();
    // At exactly the limit the extra attributes are read and passed over, so the save is the plain
    // packet.
    QTest::newRow("attributes at the limit") << packetAttributes(packet, kMaxAttributes) << false
                                             << QString() << packet;
    const QByteArray manyAttributes = packetAttributes(packet, kMaxAttributes + 1);
    const QString tooManyAttributes = "число атрибутов элемента больше 64";
    QTest::newRow("attributes above the limit")
        << manyAttributes << false
        << syntaxError(2, lastEqualsColumn(manyAttributes, 2), tooManyAttributes)
        << QByteArray();
    const QByteArray acrossChunks =
        QByteArray(manyAttributes).replace("?>\n", "?>\n<!--" + QByteArray(63000, '-').replace("--", "- ") + "-->\n");
    QTest::newRow("attributes above the limit across chunks")
        << acrossChunks << false
        << syntaxError(3, lastEqualsColumn(acrossChunks, 3), tooManyAttributes) << QByteArray();
    // packetWithMarkup shows the attribute count looks only at start tags. The text that looks
    // like attributes elsewhere is dropped, and the save equals the packet.
    QTest::newRow("markup passed over by the attribute count") << packetWithMarkup(packet) << false
                                                               << QString() << packet;
    // `<!DOCTYPE PacketESID ` is 21 characters, so the refusal is at the '[' in column 22.
    QTest::newRow("attribute-list declaration")
        << QByteArray(packet).replace("?>\n", "?>\n<!DOCTYPE PacketESID [<!ATTLIST PacketESID a CDATA 'b'>]>\n")
        << false << syntaxError(2, 22, kInternalSubset) << QByteArray();
    // Even an attribute-list declaration hidden in a parameter entity is refused at the subset's
    // '[', column 13, before the entity is expanded.
    QTest::newRow("attribute-list declaration in a parameter entity")
        << payment(kDeclaration, "x").replace(
               "?>\n", "?>\n<!DOCTYPE x [<!ENTITY % a \"<!ATTLIST ed:ED101 Sum CDATA '999'>\"> %a;]>\n")
        << false << syntaxError(2, 13, kInternalSubset) << QByteArray();
    // The '[' inside the quoted system literal at columns 20–24 does not open a subset. The real
    // one at column 26 does and is refused.
    QTest::newRow("internal subset after an external identifier")
        << QByteArray(packet).replace("?>\n", "?>\n<!DOCTYPE x SYSTEM \"[y]\" [ ]>\n") << false
        << syntaxError(2, 26, kInternalSubset) << QByteArray();
    // Here '[y]' is only the quoted system literal after a public identifier, so there is no
    // internal subset and the read succeeds.
    QTest::newRow("document type without an internal subset")
        << QByteArray(packet).replace("?>\n", "?>\n<!DOCTYPE x PUBLIC \"-//p\" '[y]'>\n") << false << QString()
        << packet;
    // packetElements counts the root and its wrapper, so this document stays within the element
    // limit and reads like the plain packet.
    QTest::newRow("elements at the limit") << packetElements(packet, kMaxElements - 1) << false << QString()
                                           << packet;
    QTest::newRow("elements above the limit")
        << packetElements(packet, kMaxElements + 1) << false
        << syntaxError(3, 3 + 4 * (kMaxElements - 1), "число элементов документа больше 2000000") << QByteArray();
    // In each child, "ed", 7 root prefixes and kMaxNamespaces - 8 child prefixes make exactly
    // kMaxNamespaces declarations in scope.
    QTest::newRow("namespace declarations at the limit")
        << packetNamespaces(packet, 7, kMaxNamespaces - 8) << false << QString() << packet;
    const QString tooManyNamespaces = "число объявлений пространств имён в области действия элемента больше 16";
    // One more child prefix puts kMaxNamespaces + 1 in scope. The error comes at the end of the
    // first child's empty-element tag, before the second sibling is reached.
    const QByteArray namespacesInScope = packetNamespaces(packet, 7, kMaxNamespaces - 7);
    QTest::newRow("namespace declarations in scope above the limit")
        << namespacesInScope << false << syntaxError(2, columnAfter(namespacesInScope, 2, "/>"), tooManyNamespaces)
        << QByteArray();
    const QByteArray namespacesOnRoot = packetNamespaces(packet, kMaxNamespaces, 0);
    QTest::newRow("namespace declarations on the root above the limit")
        << namespacesOnRoot << false << syntaxError(2, columnAfter(namespacesOnRoot, 2, ">"), tooManyNamespaces)
        << QByteArray();
    // A signature envelope covers one message with one signature value.
    const QByteArray object = "<sen:Object>" + packet.toBase64() + "</sen:Object>";
    // A single container with a single MACValue. It is the valid signature part that rows with
    // other faults are built around.
    const QByteArray signature = sigContainer(macValue("TUFD"));
    const QByteArray emptyObject = sigEnvelopeDocument(QByteArray());
    const QByteArray end = "</sen:SigEnvelope>";
    // Unwrapping an empty Object is refused at the end of the SigEnvelope end tag, where the
    // reader knows no message came.
    QTest::newRow("object empty") << emptyObject << true << syntaxError(2, columnAfter(emptyObject, 2, end), kNoObject)
                                  << QByteArray();
    const QByteArray noObject = sigEnvelopeWith(signature);
    // The missing-message refusal also holds when the envelope is kept and not unwrapped.
    QTest::newRow("object missing, kept") << noObject << false
                                          << syntaxError(2, columnAfter(noObject, 2, end), kNoObject) << QByteArray();
    // The same check applies to a SigEnvelope nested inside a SOAP envelope's body, which is kept
    // as well.
    const QByteArray noObjectInside =
        kDeclaration + "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>"
                       "<sen:SigEnvelope xmlns:sen=\"urn:cbr-ru:dsig:env:v1.1\">" + signature
        + end + "</env:Body></env:Envelope>\n";
    QTest::newRow("object missing in an envelope, kept")
        << noObjectInside << false << syntaxError(2, columnAfter(noObjectInside, 2, end), kNoObject) << QByteArray();
    // The second Object is reported where its end tag ends, whether the read unwraps or not.
    const QByteArray twoObjects = sigEnvelopeWith(signature + object + object);
    QTest::newRow("two objects") << twoObjects << true
                                 << syntaxError(2, columnAfter(twoObjects, 2, object + object), ambiguousSignature("Object"))
                                 << QByteArray();
    QTest::newRow("two objects, kept") << twoObjects << false
                                       << syntaxError(2, columnAfter(twoObjects, 2, object + object),
                                                      ambiguousSignature("Object"))
                                       << QByteArray();
    // Two values in one container are refused at the end of the second MACValue.
    const QByteArray twoValues = sigEnvelopeWith(sigContainer(macValue("TUFD") + macValue("QUJD")) + object);
    QTest::newRow("two signature values")
        << twoValues << false
        << syntaxError(2, columnAfter(twoValues, 2, macValue("QUJD")), ambiguousSignature("MACValue")) << QByteArray();
    // The error comes at the '>' of the second SigContainer's start tag, before its content is
    // read.
    const QByteArray twoContainers = sigEnvelopeWith(signature + sigContainer(macValue("QUJD")) + object);
    QTest::newRow("two signature containers")
        << twoContainers << false
        << syntaxError(2, columnAfter(twoContainers, 2, signature + "<sen:SigContainer>"),
                       ambiguousSignature("SigContainer"))
        << QByteArray();
    // '@' is outside the Base64 alphabet, so decoding fails before any XML is parsed.
    QByteArray badBase64 = sigEnvelopeDocument(packet);
    badBase64.replace("<sen:Object>", "<sen:Object>@");
    QTest::newRow("invalid Base64") << badBase64 << true
                                    << unwrapError("SigEnvelope", "недопустимый текст base64")
                                    << QByteArray();
    // The Object decodes to text that is not whole XML. The position counts lines in that
    // extracted text, where "<oops" ends at column 5, not lines in the envelope.
    QTest::newRow("plain content not XML")
        << sigEnvelopeDocument("<?xml version=\"1.0\"?>\n<oops") << true
        << syntaxError(2, 6, kPrematureEnd) << QByteArray();
    QTest::newRow("compressed too short") << sigEnvelopeDocument("\x01\x02\x03\x04") << true
        << unwrapError("SigEnvelope", "сжатое содержание короче заголовка длины") << QByteArray();
    // A declared length of 100 comes before bytes that are no zlib stream at all.
    QTest::newRow("corrupt zlib") << sigEnvelopeDocument(packed(100, "not a zlib stream")) << true
        << unwrapError("SigEnvelope", "поток zlib повреждён или обрезан") << QByteArray();
    // The right length with only half the stream: inflation runs out before the declared size.
    QTest::newRow("truncated zlib")
        << sigEnvelopeDocument(packed(quint32(packet.size()), stream.left(stream.size() / 2)))
        << true << unwrapError("SigEnvelope", "поток zlib повреждён или обрезан") << QByteArray();
    // Off by one in either direction is refused, and the message gives the declared length.
    QTest::newRow("declared length too small")
        << sigEnvelopeDocument(packed(quint32(packet.size() - 1), stream)) << true
        << unwrapError("SigEnvelope",
                       QString("заявленная длина содержания %1 байт не совпадает с распакованной")
                           .arg(packet.size() - 1))
        << QByteArray();
    QTest::newRow("declared length too large")
        << sigEnvelopeDocument(packed(quint32(packet.size() + 1), stream)) << true
        << unwrapError("SigEnvelope",
                       QString("заявленная длина содержания %1 байт не совпадает с распакованной")
                           .arg(packet.size() + 1))
        << QByteArray();
    // 0xffffffff is printed as 4294967295, against the same 536870912-byte cap that
    // inputAboveSizeLimit names.
    QTest::newRow("declared length above the cap")
        << sigEnvelopeDocument(packed(0xffffffffu, zlibStream(big))) << true
        << unwrapError("SigEnvelope", "заявленная длина содержания 4294967295 байт больше "
                                      "допустимой 536870912 байт")
        << QByteArray();
    // Asked to unwrap, a SOAP envelope with an empty body gives the bare two-line unwrap error
    // with no reason.
    QTest::newRow("envelope without object")
        << kDeclaration + "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">"
                          "<env:Body/></env:Envelope>\n"
        << true << unwrapError("Envelope") << QByteArray();
    // Four envelopes deep is still read down to the packet. One more level is refused with the
    // nesting limit in the reason.
    QTest::newRow("nesting at the limit") << wrapped(4) << true << QString() << packet;
    QTest::newRow("nesting too deep") << wrapped(5) << true
                                      << unwrapError("SigEnvelope", "вложенность конвертов больше 4")
                                      << QByteArray();
}

void TestReader::badInput()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, unwrap);
    QFETCH(QString, error);
    QFETCH(QByteArray, output);

    QTemporaryDir dir;
    const QString path = dir.filePath("input.xml");
    // Rows with a null input leave the path missing, which the "missing file" row needs.
    if (!input.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(input);
    }
    CUfebsReader reader(true);
    QScopedPointer<CNode> node(reader.readFile(path, unwrap));
    // An empty expected error means the read must succeed with no error text and save exactly the
    // row's output.
    if (error.isEmpty()) {
        QVERIFY2(node, qPrintable(reader.errorString()));
        QVERIFY(reader.errorString().isEmpty());
        QCOMPARE(saved(*node), output);
    } else {
        QVERIFY(!node);
        // Only texts with %1 take the path. Others are compared as they stand.
        QCOMPARE(reader.errorString(), error.contains("%1") ? error.arg(path) : error);
        // After a syntax error, or a document of a kind not read, the text
        // the parser read is kept.
        const bool parseFailed = error.startsWith("Ошибка синтаксического") || error.startsWith("ЭС вида");
        QCOMPARE(reader.rawData.isEmpty(), !parseFailed || input.isEmpty());
    }

    // The reader goes on with the next input, its error text cleared.
    QByteArray good = fixture("sigenvelope_plain.xml");
    node.reset(reader.readData(&good, true));
    QVERIFY2(node, qPrintable(reader.errorString()));
    QVERIFY(reader.errorString().isEmpty());
}

namespace {

// Makes a path of the kind; false when it cannot be made.
bool makeSpecial(const QString &kind, const QString &path, int *socketFd)
{
    // encodeName gives the path in the local 8-bit form that the POSIX calls below expect.
    const QByteArray name = QFile::encodeName(path);
    if (kind == "named pipe")
        return mkfifo(name.constData(), 0600) == 0;
    if (kind == "directory")
        return QDir().mkdir(path);
    if (kind == "socket") {
        // The address is zeroed first, so the path copied by qstrncpy, which truncates to fit and
        // ends with a nul, is always terminated.
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
        *socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
        // Binding a Unix stream socket creates the socket file at the path. The descriptor is
        // handed back so the caller's guard can close it.
        return *socketFd >= 0 && bind(*socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    // For "device" the caller passes /dev/null, which already exists, so nothing needs making.
    return true; // a device: the path names one already
}

} // namespace

void TestReader::notRegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("named pipe") << "named pipe" << "именованный канал — не обычный файл";
    QTest::newRow("directory") << "directory" << "это каталог, а не файл";
    QTest::newRow("socket") << "socket" << "не обычный файл";
    QTest::newRow("device") << "device" << "устройство — не обычный файл";
}

// Every way of reading a named file refuses what is not a regular file at
// once, with the reason; a named pipe must not block the read.
void TestReader::notRegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // The other kinds are made inside the temporary directory, and a device uses the existing
    // /dev/null.
    const QString path = kind == "device" ? QStringLiteral("/dev/null") : dir.filePath("special.xml");
    int socketFd = -1;
    // The guard closes the socket on every exit, including the early return of a failed QVERIFY.
    const auto closeSocket = qScopeGuard([&socketFd] {
        if (socketFd >= 0)
            close(socketFd);
    });
    QVERIFY(makeSpecial(kind, path, &socketFd));
    CPipeWatchdog watchdog(path);

    CUfebsReader reader(true);
    // Each entry point is tried on the same path: readFile, encoding, rootName and loadFromFile.
    // All must refuse it, and only readFile sets the error text checked.
    QScopedPointer<CNode> node(reader.readFile(path, true));
    QVERIFY(!node);
    QCOMPARE(reader.errorString(), QString("Не удалось открыть файл %1:\n%2").arg(path, reason));
    QCOMPARE(reader.encoding(path), QString());
    QCOMPARE(reader.rootName(path), QString());
    CPacketESID packet;
    QVERIFY(!packet.loadFromFile(path));
    QVERIFY(!watchdog.fired());
}

void TestReader::errorsInRussian_data()
{
    // "names" lists the Latin words the error may hold besides "XML". Most rows allow none.
    QTest::addColumn<QByteArray>("input"); // null: nothing is written
    QTest::addColumn<QString>("name");     // read in the scratch directory
    QTest::addColumn<bool>("unwrap");
    QTest::addColumn<QStringList>("names"); // Latin words the text may hold

    // The start tag is left open so that each row can end it in its own faulty way.
    const QByteArray ed101 = kDeclaration + "<ed:ED101 " + kEdNamespace + " EDNo=\"1\" Sum=\"5\"";
    const QByteArray doctype = kDeclaration + "<!DOCTYPE ED101>\n";
    const QString file = "input.xml";
    QTest::newRow("empty file") << QByteArray("") << file << false << QStringList();
    QTest::newRow("truncated") << fixture("packetesid.xml").left(150) << file << false << QStringList();
    QTest::newRow("no start tag") << kDeclaration + "text" << file << false << QStringList();
    QTest::newRow("attribute twice") << ed101 + " Sum=\"6\"/>" << file << false << QStringList();
    QTest::newRow("attribute without value") << ed101 + " Sum/>" << file << false << QStringList();
    QTest::newRow("unquoted value") << ed101 + " Priority=5/>" << file << false << QStringList();
    QTest::newRow("broken comment") << ed101 + "><!-- a -- b --></ed:ED101>" << file << false << QStringList();
    QTest::newRow("mismatched tag") << ed101 + "><ed:AccDoc></ed:ED101>" << file << false << QStringList();
    QTest::newRow("content after the root") << ed101 + "/><ed:ED101/>" << file << false << QStringList();
    QTest::newRow("undeclared prefix") << kDeclaration + "<ed:ED101 EDNo=\"1\"/>" << file << false << QStringList();
    QTest::newRow("undeclared entity") << payment(kDeclaration, "&nbsp;") << file << false << QStringList();
    QTest::newRow("bad character reference") << payment(kDeclaration, "&#1;") << file << false << QStringList();
    // Version 2.0 and a root without a namespace: the error must still be Russian text.
    QTest::newRow("XML version") << QByteArray("<?xml version=\"2.0\"?>\n<ED101/>") << file << false << QStringList();
    QTest::newRow("second DOCTYPE") << doctype + "<!DOCTYPE ED101>\n<ED101/>" << file << false << QStringList();
    QTest::newRow("DOCTYPE after the root") << kDeclaration + "<ED101/>\n<!DOCTYPE ED101>" << file << false
                                            << QStringList();
    QTest::newRow("external entity")
        << QByteArray(payment(kDeclaration, "&x;")).replace("?>\n", "?>\n<!DOCTYPE ED101 [<!ENTITY x SYSTEM \"y\">]>\n")
        << file << false << QStringList{"x"};
    QTest::newRow("attribute-list declaration")
        << doctype.left(doctype.size() - 2) + " [<!ATTLIST ED101 a CDATA 'b'>]>\n<ED101/>" << file << false
        << QStringList();
    QTest::newRow("control character") << payment(kDeclaration, "a\x01") << file << false << QStringList{"U+0001"};
    QTest::newRow("bytes of another encoding") << payment(kUtf8Declaration, encoded("windows-1251", "Оплата"))
                                               << file << false << QStringList{"UTF-8"};
    // The unknown encoding's name appears in the message, so it is allowed.
    QTest::newRow("unknown encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"x-none\"?>\n<ED101/>")
                                      << file << false << QStringList{"x-none"};
    QTest::newRow("too many attributes") << packetAttributes(fixture("packetesid.xml"), kMaxAttributes + 1)
                                         << file << false << QStringList();
    QTest::newRow("nested too deep") << ed101 + ">" + QByteArray("<a>").repeated(300) << file << false
                                     << QStringList();
    QTest::newRow("too many namespace declarations")
        << packetNamespaces(fixture("packetesid.xml"), kMaxNamespaces, 0) << file << false << QStringList();
    // kMaxItems + 1 messages go past the program's item limit, a refusal that is not a syntax
    // error.
    QTest::newRow("too many messages") << itemList("PacketEPD", "ED101", kMaxItems + 1) << file << false
                                       << QStringList();
    QTest::newRow("kind not read") << unreadKind() << file << false << QStringList{"ED710"};
    QTest::newRow("kind not read in an envelope") << sigEnvelopeDocument(unreadKind()) << file << true
                                                  << QStringList{"ED710", "SigEnvelope"};
    // The unwrapping error's second line has always begun with a Latin "o".
    QTest::newRow("envelope not unwrapped") << sigEnvelopeDocument(packed(100, "not a zlib stream")) << file << true
                                            << QStringList{"SigEnvelope", "oшибка", "base64", "zlib"};
    // A missing file and, in the next row, the scratch directory itself (name ".") fail while
    // opening, before any parsing.
    QTest::newRow("missing file") << QByteArray() << file << false << QStringList();
    QTest::newRow("a directory") << QByteArray() << "." << false << QStringList();
}

// With Qt's Russian texts every error the reader gives is Russian, but for
// the names of what it is about.
void TestReader::errorsInRussian()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, name);
    QFETCH(bool, unwrap);
    QFETCH(QStringList, names);
    // The translator gives Qt's own parser messages in Russian. Without it, Qt's English texts
    // would show up as Latin words.
    const std::unique_ptr<QTranslator> translator(installQtTranslator(QCoreApplication::instance()));
    QVERIFY(translator);

    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!input.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(input) == input.size());
    }
    CUfebsReader reader(true);
    QScopedPointer<CNode> node(reader.readFile(path, unwrap));
    QVERIFY(!node);
    // The temporary path may contain Latin letters, so it is removed before the words are checked.
    const QString text = QString(reader.errorString()).remove(path);
    // There must be at least one Cyrillic letter, so an all-English error cannot pass just by
    // having no unexpected words.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("[а-яА-Я]"))), qPrintable(text));
    for (const QString &word : latinWords(text))
        QVERIFY2(word == "XML" || names.contains(word), qPrintable(text));
}

void TestReader::passedOverNamed_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("unwrap");
    QTest::addColumn<QStringList>("warnings");

    // Every passed-over warning ends with this tail. It is kept apart so that each row names only
    // the path and the kind of item.
    const QString tail = " — программа его не сохранит";
    const QString systemCode = "ED206: пропущен атрибут SystemCode" + tail;
    const QString processing = "Envelope/Header: пропущен элемент ProcessingDetails" + tail;
    QTest::newRow("ED206 with SystemCode") << "v2018_ed206.xml" << false << QStringList{systemCode};
    // Each place once; xsi attributes and namespaces are no content.
    QTest::newRow("ED211 with TransInfo/@AccDocDate")
        << "v2018_ed211.xml" << false << QStringList{"ED211/TransInfo: пропущен атрибут AccDocDate" + tail};
    QTest::newRow("packet with a session and signatures")
        << "v2018_packetepd.xml" << false
        << QStringList{"PacketEPD: пропущен элемент Session" + tail, "PacketEPD/ED101: пропущен элемент SigValue" + tail};
    QTest::newRow("envelope kept") << "v2018_envelope.xml" << false << QStringList{processing};
    // When unwrapping, the envelope's own passed-over element is named first, then the one in the
    // extracted message.
    QTest::newRow("envelope unwrapped") << "v2018_envelope.xml" << true << QStringList{processing, systemCode};
    QTest::newRow("packet read whole") << "packetesid.xml" << false << QStringList();
    QTest::newRow("envelope read whole") << "envelope.xml" << true << QStringList();
}

// What a read passes over, and so a save would not keep, is named.
void TestReader::passedOverNamed()
{
    QFETCH(QString, input);
    QFETCH(bool, unwrap);
    QFETCH(QStringList, warnings);
    CUfebsReader reader(true);
    QScopedPointer<CNode> node(reader.readFile(fixturePath(input), unwrap));
    QVERIFY(node);
    // The warnings are compared as a whole list, so both the order and the absence of duplicates
    // are checked.
    QCOMPARE(reader.warnings(), warnings);
}

void TestReader::unreadTextNamed()
{
    // Two Note elements and one Other: the expected list names each once, so a passed-over element
    // is named once per place, not once per occurrence.
    QByteArray input = "<Root><Note>kept nowhere</Note><Note>again</Note><Other a=\"1\">x</Other></Root>";
    QBuffer device(&input);
    QVERIFY(device.open(QIODevice::ReadOnly));
    CForgetfulNode node;
    CUfebsHandler handler(&node);
    // The driver and handler are used without a reader. The warnings are read straight from the
    // handler's list.
    QVERIFY(CXmlDriver().parse(&device, &handler));
    const QString tail = " — программа его не сохранит";
    QCOMPARE(handler.warnings, (QStringList{"Root: пропущен элемент Note" + tail, "Root: пропущен элемент Other" + tail}));
}

// An ED101 in UTF-8 whose content is the given text.
QByteArray paymentWith(const QByteArray &content)
{
    // Unlike payment, the content goes straight inside the root with no Purpose around it and no
    // line breaks.
    return kUtf8Declaration + "<ed:ED101 " + kEdNamespace + " EDNo=\"1\">" + content + "</ed:ED101>\n";
}

void TestReader::passedOverContentNamed_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("warnings");

    // Warnings about a repeated element end this way, since only the last occurrence is saved.
    const QString repeated = " повторяется — программа сохранит только последний";
    const QString tail = " — программа его не сохранит";
    QTest::newRow("two Purpose") << paymentWith("<ed:Purpose>a</ed:Purpose><ed:Purpose>b</ed:Purpose>")
                                 << QStringList{"ED101: элемент Purpose" + repeated};
    QTest::newRow("two AccDoc") << paymentWith("<ed:AccDoc AccDocNo=\"1\"/><ed:AccDoc AccDocNo=\"2\"/>")
                                << QStringList{"ED101: элемент AccDoc" + repeated};
    QTest::newRow("two Payer/Name")
        << paymentWith("<ed:Payer><ed:Name>a</ed:Name><ed:Name/></ed:Payer>")
        << QStringList{"ED101/Payer: элемент Name" + repeated};
    // Text on both sides of a child inside Purpose is named once as passed-over text. The unknown
    // child is named too.
    QTest::newRow("text around a child")
        << paymentWith("<ed:Purpose>оплата<ed:Sub/> хвост</ed:Purpose>")
        << QStringList{"ED101/Purpose: пропущен текст" + tail, "ED101/Purpose: пропущен элемент Sub" + tail};
    QTest::newRow("text in an element that takes none")
        << paymentWith("<ed:Payer><ed:Bank BIC=\"1\">текст</ed:Bank></ed:Payer>")
        << QStringList{"ED101/Payer/Bank: пропущен текст" + tail};
    QTest::newRow("text between children")
        << paymentWith("<ed:AccDoc/>между<ed:Purpose>a</ed:Purpose>")
        << QStringList{"ED101: пропущен текст" + tail};
    QTest::newRow("attributes of a text element")
        << paymentWith("<ed:Purpose a=\"1\">x</ed:Purpose>")
        << QStringList{"ED101/Purpose: пропущен атрибут a" + tail};
    // Whitespace-only text, even inside a text element, is neither kept nor named.
    QTest::newRow("blank text passes")
        << paymentWith("\n  <ed:Purpose>\n  </ed:Purpose>\n") << QStringList();
}

// Content the save will not keep, or keeps only once, is named.
void TestReader::passedOverContentNamed()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, warnings);
    CUfebsReader reader(true);
    QScopedPointer<CNode> node(reader.readData(&input, false));
    QVERIFY(node);
    QCOMPARE(reader.warnings(), warnings);
}

// A file that is refused is not read at all: nothing is passed over.
void TestReader::refusedFileWarnsNothing()
{
    // chopped(12) drops the 12 bytes of "</ed:ED101>\n", leaving Purpose unclosed. The read fails,
    // and the passed-over elements and text before the break are not named.
    QByteArray input = paymentWith("<ed:A/><ed:B x=\"1\"/>текст<ed:Purpose>").chopped(12);
    CUfebsReader reader(true);
    QScopedPointer<CNode> node(reader.readData(&input, false));
    QVERIFY(!node);
    QVERIFY(!reader.errorString().isEmpty());
    QCOMPARE(reader.warnings(), QStringList());
}

// The first hundred are named, then one line says how many more there are.
void TestReader::warningsCapped()
{
    QByteArray children;
    // 200000 distinct names make 200000 different passed-over places, so no two are merged into
    // one warning.
    for (int i = 0; i < 200000; ++i)
        children += "<ed:X" + QByteArray::number(i) + "/>";
    QByteArray input = paymentWith(children);
    CUfebsReader reader(true);
    QScopedPointer<CNode> node(reader.readData(&input, false));
    QVERIFY(node);
    // 100 named warnings plus one summary line give 101. The summary counts the other 200000 - 100
    // = 199900.
    QCOMPARE(reader.warnings().size(), 101);
    QCOMPARE(reader.warnings().first(), QString("ED101: пропущен элемент X0 — программа его не сохранит"));
    QCOMPARE(reader.warnings().last(), QString("… и ещё 199900"));
    QCOMPARE(reader.passedOver(), 200000);

    // The next read on the same reader counts only its own two passed-over elements, so passedOver
    // is reset for each read.
    QByteArray few = paymentWith("<ed:X/><ed:Y/>");
    node.reset(reader.readData(&few, false));
    QCOMPARE(reader.passedOver(), 2);
}

// Payments whose amounts are none are read, and named as a save will
// refuse them, each at its place.
void TestReader::amountsThatAreNoneNamed()
{
    // EDQuantity 4 matches the four payments, so no count warning appears. ED103's empty Sum and
    // ED104's 18 digits are not named as bad amounts.
    QByteArray input = kUtf8Declaration + "<ed:PacketEPD " + kEdNamespace + " EDQuantity=\"4\" Sum=\"12a\">"
                       "<ed:ED101 Sum=\"12.50\"/>"
                       "<ed:ED108 Sum=\"1\"><ed:CreditTransferTransactionInfo TransactionSum=\"7\"/>"
                       "<ed:CreditTransferTransactionInfo TransactionSum=\"+7\"/></ed:ED108>"
                       "<ed:ED103 Sum=\"\"/><ed:ED104 Sum=\"999999999999999999\"/></ed:PacketEPD>";
    CUfebsReader reader(true);
    QScopedPointer<CNode> node(reader.readData(&input, false));
    QVERIFY(node);
    const QString tail = " — не сумма в копейках (нужно целое число от 1 до 18 цифр, без знака).";
    // The packet's own Sum comes first, then each bad amount in document order, then why the
    // packet Sum was not checked. That last line names only the first payment that could not be
    // counted, although ED108 also holds one.
    QCOMPARE(reader.warnings(), (QStringList{"PacketEPD: Sum \"12a\"" + tail,
                                             "PacketEPD, ЭС № 1 (ED101): Sum \"12.50\"" + tail,
                                             "PacketEPD, ЭС № 2 (ED108), перевод № 2: TransactionSum \"+7\"" + tail,
                                             "PacketEPD: Sum \"12a\" не сверена: в ЭС № 1 (ED101) Sum \"12.50\" — не "
                                             "сумма"}));
}

// A register whose Sum is not its transfers' total is read as it stands
// and named, alone and in a packet, as a save will write the total; one
// that cannot be counted is named as its amounts are, and its packet's Sum
// as not checked against it.
void TestReader::registerSumNotItsTotalNamed()
{
    // The three transfers total 600 kopecks, shown as 6.00 in the warnings.
    const QByteArray transfers = "<ed:CreditTransferTransactionInfo TransactionSum=\"100\"/>"
                                 "<ed:CreditTransferTransactionInfo TransactionSum=\"200\"/>"
                                 "<ed:CreditTransferTransactionInfo TransactionSum=\"300\"/>";
    // The packet Sum 1805 is shown as 18.05. Register 1 says 999 against 600, register 2 matches,
    // register 3 is empty, and register 4's only transfer is no amount.
    QByteArray input = kUtf8Declaration + "<ed:PacketEPD " + kEdNamespace + " EDQuantity=\"4\" Sum=\"1805\">"
                       "<ed:ED108 Sum=\"999\">" + transfers + "</ed:ED108>"
                       "<ed:ED108 Sum=\"600\">" + transfers + "</ed:ED108>"
                       "<ed:ED108 Sum=\"\">" + transfers + "</ed:ED108>"
                       "<ed:ED108 Sum=\"5\"><ed:CreditTransferTransactionInfo TransactionSum=\"1,00\"/></ed:ED108>"
                       "</ed:PacketEPD>";
    CUfebsReader reader(true);
    QScopedPointer<CNode> node(reader.readData(&input, false));
    QVERIFY(node);
    const QString tail = " не равна итогу реестра 6.00 (переводов: 3); при сохранении ЭС в файл будет записан итог "
                         "реестра.";
    // The bad amount and the unchecked packet Sum come first. The registers whose Sum differs from
    // their total follow, in order.
    QCOMPARE(reader.warnings(),
             (QStringList{"PacketEPD, ЭС № 4 (ED108), перевод № 1: TransactionSum \"1,00\" — не сумма в копейках "
                          "(нужно целое число от 1 до 18 цифр, без знака).",
                          "PacketEPD: Sum 18.05 не сверена: в ЭС № 4 (ED108): в переводе № 1 TransactionSum "
                          "\"1,00\" — не сумма",
                          "PacketEPD, ЭС № 1 (ED108): Sum 9.99" + tail,
                          "PacketEPD, ЭС № 3 (ED108): Sum (пусто)" + tail}));
    // The node keeps the Sum as read ("999"); only a save would write the total.
    QCOMPARE(static_cast<CED *>(node.data())->item(0)->field(Field::Sum), QString("999"));

    // Read on its own, the register's warning has no packet or item number in front of it.
    QByteArray alone = kUtf8Declaration + "<ed:ED108 " + kEdNamespace + " Sum=\"999\">" + transfers + "</ed:ED108>";
    node.reset(reader.readData(&alone, false));
    QCOMPARE(reader.warnings(), QStringList{"ED108: Sum 9.99" + tail});
}

void TestReader::packetTotalsNotItsItemsNamed_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("enveloped");
    QTest::addColumn<QStringList>("warnings");

    const QString notAmount = QStringLiteral(" — не сумма в копейках (нужно целое число от 1 до 18 цифр, без знака).");
    const QByteArray max = "999999999999999999";
    const struct
    {
        const char *name;
        // This text is pasted into the PacketEPD start tag as it stands, so an empty string leaves
        // both attributes out.
        QByteArray totals; // the packet's EDQuantity and Sum
        QList<QByteArray> sums; // those of its payments
        QStringList warnings;
    } rows[] = {
        {"Sum off", "EDQuantity=\"1\" Sum=\"2\"", {"1"}, {"PacketEPD: Sum 0.02 не равна итогу ЭС 0.01"}},
        {"EDQuantity off", "EDQuantity=\"2\" Sum=\"1\"", {"1"}, {"PacketEPD: EDQuantity 2, ЭС в пакете: 1"}},
        {"both", "EDQuantity=\"2\" Sum=\"2\"", {"1"},
         {"PacketEPD: Sum 0.02 не равна итогу ЭС 0.01; EDQuantity 2, ЭС в пакете: 1"}},
        {"neither", "EDQuantity=\"2\" Sum=\"0301\"", {"1", "300"}, {}},
        {"neither, no payments", "EDQuantity=\"0\" Sum=\"0\"", {}, {}},
        {"absent", "", {"1"},
         {"PacketEPD: Sum (пусто) не равна итогу ЭС 0.01; EDQuantity (пусто), ЭС в пакете: 1"}},
        {"no numbers", "EDQuantity=\"one\" Sum=\"1 000\"", {"1"},
         {"PacketEPD: Sum \"1 000\"" + notAmount,
          "PacketEPD: Sum \"1 000\" не равна итогу ЭС 0.01; EDQuantity \"one\", ЭС в пакете: 1"}},
        {"a payment's Sum is none", "EDQuantity=\"1\" Sum=\"2\"", {"0.01"},
         {"PacketEPD, ЭС № 1 (ED101): Sum \"0.01\"" + notAmount,
          "PacketEPD: Sum 0.02 не сверена: в ЭС № 1 (ED101) Sum \"0.01\" — не сумма"}},
        {"the payments' total passes 18 digits", "EDQuantity=\"3\" Sum=\"1\"", {max, max},
         {"PacketEPD: Sum 0.01 не сверена: итог ЭС больше 18 цифр; EDQuantity 3, ЭС в пакете: 2"}},
    };
    for (const auto &row : rows) {
        QByteArray packet = kUtf8Declaration + "<ed:PacketEPD " + kEdNamespace + " " + row.totals + ">";
        for (const QByteArray &sum : row.sums)
            packet += "<ed:ED101 Sum=\"" + sum + "\"/>";
        packet += "</ed:PacketEPD>";
        // Each row is added twice: once as the bare packet and once inside a SigEnvelope read with
        // unwrapping.
        for (const bool enveloped : {false, true})
            QTest::addRow("%s, %s", row.name, enveloped ? "in an envelope" : "alone")
                << (enveloped ? sigEnvelopeDocument(packet) : packet) << enveloped << row.warnings;
    }
}

// A payment packet whose EDQuantity or Sum its payments do not give is
// read as it stands and named, alone and inside an envelope; one whose
// payments cannot be counted says why its Sum is not checked.
void TestReader::packetTotalsNotItsItemsNamed()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, enveloped);
    QFETCH(QStringList, warnings);
    CUfebsReader reader(true);
    // The enveloped flag doubles as the unwrap argument, so the warnings come from the extracted
    // packet and must match the bare packet's.
    QScopedPointer<CNode> node(reader.readData(&document, enveloped));
    QVERIFY2(node, qPrintable(reader.errorString()));
    QCOMPARE(node->nodeName, QStringLiteral("PacketEPD"));
    QCOMPARE(reader.warnings(), warnings);
}

void TestReader::readInventsNothing_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");

    const QByteArray ns = kEdNamespace;
    // An unknown attribute is dropped, and nothing is added for the attributes the file lacks.
    QTest::newRow("root without attributes") << "<ed:ED375 " + ns + "/>" << "<ed:ED375 " + ns + "/>";
    QTest::newRow("root with an unknown attribute only")
        << "<ed:ED375 " + ns + " X=\"\"/>" << "<ed:ED375 " + ns + "/>";
    QTest::newRow("payment without attributes") << "<ed:ED105 " + ns + "/>" << "<ed:ED105 " + ns + "/>";
    const QByteArray packet = "<ed:PacketEPD " + ns + " EDNo=\"1\" EDDate=\"2026-12-14\" EDAuthor=\"4525000000\" "
                              "EDQuantity=\"2\" Sum=\"0\">\n";
    // Items inside a packet lose the unknown attribute too, and only their element names remain in
    // the save.
    QTest::newRow("packet items without known attributes")
        << packet + "<ed:ED101 X=\"\"/><ed:ED101/></ed:PacketEPD>"
        << packet + "    <ed:ED101/>\n    <ed:ED101/>\n</ed:PacketEPD>";
    const QByteArray head = "<ed:ED274 " + ns + " EDNo=\"1\" EDDate=\"2026-12-14\" EDAuthor=\"4525000000\" "
                            "EDReceiver=\"4525545000\" InfoCode=\"1\">\n";
    const QByteArray ref = "    <ed:EDRefID EDNo=\"2\" EDDate=\"2026-12-14\" EDAuthor=\"4525545000\"/>\n";
    // ED274 without its optional elements or text saves with only the EDRefID it had.
    QTest::newRow("optional element and text absent") << head + ref + "</ed:ED274>"
                                                      << head + ref + "</ed:ED274>";
}

// What a file lacks stays out of the save, and the save reads back to
// the same save.
void TestReader::readInventsNothing()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    CUfebsReader reader(true);
    QScopedPointer<CNode> node(readUtf8(reader, input));
    QVERIFY(node);
    // The first save must equal the input laid out by the writer: the UTF-8 declaration, the
    // expected text and a final newline.
    QByteArray first = saved(*node);
    QCOMPARE(first, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + output + "\n");
    // Reading the save back and saving again must give the same bytes, so nothing is added on a
    // second pass.
    node.reset(reader.readData(&first, false));
    QVERIFY(node);
    QCOMPARE(saved(*node), first);
}

void TestReader::absentElementStaysAbsent_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("refused");
    for (const char *file : {"envelope.xml", "sigenvelope_plain.xml", "sigenvelope_compressed.xml",
                             "sigenvelope_nested.xml", "packetesid.xml", "packeteid.xml", "packetepd.xml",
                             "ed101.xml"}) {
        // A signature envelope without its message is refused.
        for (const CSweepRow &row : elementSweep(file))
            QTest::newRow(row.name.constData()) << row.input << (row.element == "Object");
    }
}

// A transport file read with one of its elements left out is written back
// as it was read, by the node and by its copies.
void TestReader::absentElementStaysAbsent()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, refused);
    CUfebsReader reader(true);
    // readData takes a non-const pointer, so it is given a copy and the row's bytes stay as they
    // were for verifyWrittenAsRead.
    QByteArray data = input;
    QScopedPointer<CNode> node(reader.readData(&data, false));
    if (refused) {
        QVERIFY(!node);
        // endsWith, because the reader puts the syntax-error position in front of this reason.
        QVERIFY2(reader.errorString().endsWith(kNoObject), qPrintable(reader.errorString()));
        return;
    }
    QVERIFY2(node, qPrintable(reader.errorString()));
    verifyWrittenAsRead(*node, input);
}

void TestReader::repeatedElementKeepsLast_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");

    const QByteArray payment = "<ed:ED101 " + kEdNamespace + " EDNo=\"1\">\n";
    // The second Payer keeps only its own PersonalAcc. Nothing of the first one's INN, Name or
    // Bank may survive.
    QTest::newRow("Payer")
        << payment + "<ed:Payer PersonalAcc=\"40702810900000000001\" INN=\"2901234567\"><ed:Name>FIRST</ed:Name>"
                     "<ed:Bank BIC=\"041117601\" CorrespAcc=\"30101810100000000601\"/></ed:Payer>"
                     "<ed:Payer PersonalAcc=\"40702810900000000002\"/></ed:ED101>"
        << payment + "    <ed:Payer PersonalAcc=\"40702810900000000002\"/>\n</ed:ED101>";
    QTest::newRow("text") << payment + "<ed:Purpose>first</ed:Purpose><ed:Purpose>second</ed:Purpose></ed:ED101>"
                          << payment + "    <ed:Purpose>second</ed:Purpose>\n</ed:ED101>";
    const QByteArray envelope = "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">\n";
    const QByteArray props = "xmlns:props=\"urn:cbr-ru:msg:props:v1.3\"";
    // The second MessageInfo has only From. The first one's To, From and MessageID must all be
    // gone, even the To that was given twice inside it.
    QTest::newRow("MessageInfo")
        << envelope + "<env:Header><props:MessageInfo " + props + "><props:To>uic:1</props:To><props:To>uic:2</props:To>"
                      "<props:From>uic:3</props:From><props:MessageID>m1</props:MessageID></props:MessageInfo>"
                      "<props:MessageInfo " + props + "><props:From>uic:4</props:From></props:MessageInfo>"
                      "</env:Header></env:Envelope>"
        << envelope + "    <env:Header>\n        <props:MessageInfo " + props + ">\n"
                      "            <props:From>uic:4</props:From>\n        </props:MessageInfo>\n    </env:Header>\n"
                      "</env:Envelope>";
    const QByteArray answer = "<ed:ED244 " + kEdNamespace + " EDNo=\"1\">\n";
    const QByteArray field = "<ed:EDFieldList><ed:FieldNo>7</ed:FieldNo><ed:FieldValue>1-00</ed:FieldValue></ed:EDFieldList>";
    // The first EDDefineAnswerInfo carries an attribute and an EDReestrInfo, and the second does
    // not. Only the second's EDFieldList is saved.
    QTest::newRow("EDDefineAnswerInfo")
        << answer + "<ed:EDDefineAnswerInfo AccDocNo=\"1\">" + field + "<ed:EDReestrInfo TransactionID=\"1\"/>"
                    "</ed:EDDefineAnswerInfo><ed:EDDefineAnswerInfo>" + field + "</ed:EDDefineAnswerInfo></ed:ED244>"
        << answer + "    <ed:EDDefineAnswerInfo>\n        <ed:EDFieldList>\n            <ed:FieldNo>7</ed:FieldNo>\n"
                    "            <ed:FieldValue>1-00</ed:FieldValue>\n        </ed:EDFieldList>\n"
                    "    </ed:EDDefineAnswerInfo>\n</ed:ED244>";
}

// A single-valued element given twice keeps exactly the last: nothing of
// the first survives in the save.
void TestReader::repeatedElementKeepsLast()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    CUfebsReader reader(true);
    QScopedPointer<CNode> node(readUtf8(reader, input));
    QVERIFY(node);
    // Exactly one warning, the one about the repeated element. Replacing the first occurrence must
    // not also be named as content passed over.
    QCOMPARE(reader.warnings().size(), 1);
    QCOMPARE(saved(*node), kUtf8Declaration + output + "\n");
}

void TestReader::probe_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("root");

    QTest::newRow("declared") << fixture("envelope.xml") << "windows-1251" << "Envelope";
    // The declared name is returned as written, without changing its case.
    QTest::newRow("upper case kept") << QByteArray("<?xml version='1.0' encoding='WINDOWS-1251'?><ED101/>")
                                     << "WINDOWS-1251" << "ED101";
    // Without a declaration, the encoding is reported as UTF-8, and the root is named without its
    // prefix.
    QTest::newRow("no declaration") << QByteArray("<sen:SigEnvelope xmlns:sen='urn:x'/>") << "UTF-8"
                                    << "SigEnvelope";
    QTest::newRow("no encoding") << QByteArray("<?xml version='1.0'?><PacketEPD/>") << "UTF-8"
                                 << "PacketEPD";
    // The byte order mark is skipped, and the declared name is returned in lower case as written.
    QTest::newRow("UTF-8 byte order mark")
        << QByteArray("\xef\xbb\xbf<?xml version='1.0' encoding='utf-8'?><ED101/>") << "utf-8" << "ED101";
    // An unknown encoding is still named, but the root is not read.
    QTest::newRow("unknown encoding named") << QByteArray("<?xml version='1.0' encoding='x-none'?><ED101/>")
                                            << "x-none" << "";
    QTest::newRow("no element") << QByteArray("<?xml version='1.0' encoding='KOI8-R'?>") << "KOI8-R"
                                << "";
    QTest::newRow("empty") << QByteArray("") << "UTF-8" << "";
}

void TestReader::probe()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, encoding);
    QFETCH(QString, root);
    CUfebsReader reader(true);
    QCOMPARE(reader.encoding(&input), encoding);
    QCOMPARE(reader.rootName(&input), root);
    // Probing does not set the error text, even when it finds no root.
    QVERIFY(reader.errorString().isEmpty());
}

void TestReader::textDelivery()
{
    // Text with line breaks (CR LF read as LF) keeps them; blank text is not
    // delivered; a skipped element's text reaches no node, even as the last child.
    QByteArray input = kDeclaration
                       + "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">\r\n"
                         "<env:Header><p:AcknowledgementInfo xmlns:p=\"urn:cbr-ru:msg:props:v1.3\">\r\n"
                         "<p:ResultCode>  \r\n  </p:ResultCode>\r\n"
                         "<p:ResultText>\r\n  first line\r\n  second line\r\n</p:ResultText>\r\n"
                         "<p:AcknowledgementType>1</p:AcknowledgementType>\r\n"
                         "<p:Skipped><p:ResultCode>lost</p:ResultCode>lost</p:Skipped>\r\n"
                         "<p:Other>lost</p:Other>\r\n"
                         "</p:AcknowledgementInfo></env:Header></env:Envelope>";
    CUfebsReader reader(true);
    QScopedPointer<CNode> node(reader.readData(&input, false));
    // The cast gives null if the read failed or returned another node type, and QVERIFY then stops
    // the test.
    auto *envelope = dynamic_cast<CEnvelope *>(node.data());
    QVERIFY(envelope);
    const CAcknowledgementInfo &info = envelope->Header.AcknowledgementInfo;
    QCOMPARE(info.ResultText, QString("\n  first line\n  second line\n"));
    // ResultCode held only blanks and line breaks, so nothing reached it. The "lost" ResultCode
    // inside Skipped did not reach it either.
    QCOMPARE(info.ResultCode, QString());
    QCOMPARE(info.AcknowledgementType, QString("1"));
}

void TestReader::lineEndsAlikeInEveryEncoding_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QString>("lineEnd");
    QTest::newRow("windows-1251, LF") << QByteArray("windows-1251") << "\n";
    QTest::newRow("windows-1251, CR LF") << QByteArray("windows-1251") << "\r\n";
    QTest::newRow("windows-1251, CR") << QByteArray("windows-1251") << "\r";
    QTest::newRow("UTF-8, CR LF") << QByteArray("UTF-8") << "\r\n";
    QTest::newRow("UTF-16 with BOM, CR LF") << QByteArray("UTF-16") << "\r\n";
    QTest::newRow("UTF-16BE, CR LF") << QByteArray("UTF-16BE") << "\r\n";
    QTest::newRow("UTF-32LE, CR") << QByteArray("UTF-32LE") << "\r";
}

void TestReader::lineEndsAlikeInEveryEncoding()
{
    QFETCH(QByteArray, codec);
    QFETCH(QString, lineEnd);
    // The text is built as a QString first, so the same characters can then be written in each
    // codec.
    QString text = QString::fromUtf8(payment("<?xml version=\"1.0\" encoding=\"" + codec + "\"?>\n",
                                              "Оплата\n  по счёту\n17"));
    // The attribute with a line break is added before line ends are replaced, so its break takes
    // the row's form too.
    text.replace("EDNo=\"1\"", "EDNo=\"1\" EDAuthor=\"a\nb\"");
    // This also rewrites the newline after the declaration, so every line end in the document has
    // the row's form.
    text.replace("\n", lineEnd);
    QScopedPointer<CED> message(readDocument(encoded(codec, text)));
    QVERIFY(message);
    QCOMPARE(message->field(Field::Purpose), QString("Оплата\n  по счёту\n17"));
    // A line end inside an attribute is a blank, as XML has it.
    QCOMPARE(message->EDAuthor, QString("a b"));
}

void TestReader::longTextAcrossChunks_data()
{
    // The input is read in chunks of 64 KiB: characters of several bytes
    // fall across their borders.
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QString>("purpose");
    // 70000 Cyrillic letters take 140000 bytes in UTF-8 and 70000 in windows-1251. Both are more
    // than one 64 KiB chunk.
    const QString cyrillic = QString("Ж").repeated(70000);
    // 40000 characters outside the BMP take 80000 UTF-16 code units (160000 bytes), so surrogate
    // pairs fall across chunk borders.
    const QString emoji = QString::fromUtf8("😀").repeated(40000);
    QTest::newRow("windows-1251") << QByteArray("windows-1251") << cyrillic;
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << cyrillic;
    // A leading "a" moves every later character by one byte in UTF-8, or by one code unit in
    // UTF-16. The borders then fall at other points within the characters.
    QTest::newRow("UTF-8, shifted by one byte") << QByteArray("UTF-8") << "a" + cyrillic;
    QTest::newRow("UTF-16 pairs") << QByteArray("UTF-16") << emoji;
    QTest::newRow("UTF-16 pairs, shifted") << QByteArray("UTF-16") << "a" + emoji;
}

void TestReader::longTextAcrossChunks()
{
    QFETCH(QByteArray, codec);
    QFETCH(QString, purpose);
    // The placeholder is filled after the template is built, so the long text is encoded once, in
    // the row's codec.
    const QString text = QString::fromUtf8(payment("<?xml version=\"1.0\" encoding=\"" + codec + "\"?>\n", "%1"));
    QScopedPointer<CED> message(readDocument(encoded(codec, text.arg(purpose))));
    QVERIFY(message);
    QCOMPARE(message->field(Field::Purpose), purpose);
}

void TestReader::inputAboveSizeLimit()
{
    // Refused by its size, before a byte is read: no input ends the process.
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.xml");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is only resized, never written. Its size alone must make the read fail, one byte
    // over kMaxInputSize.
    QVERIFY(file.resize(kMaxInputSize + 1));
    file.close();
    CUfebsReader reader(true);
    QVERIFY(!reader.readFile(path, false));
    QCOMPARE(reader.errorString(), QString("Входные данные больше допустимого размера 536870912 байт"));
    // rawData stays empty because nothing of the file was read. rootName on the same path gives
    // nothing too.
    QVERIFY(reader.rawData.isEmpty());
    QCOMPARE(reader.rootName(path), QString());
}

void TestReader::limitsOfOneParse_data()
{
    QTest::addColumn<qint64>("inputSize");
    QTest::addColumn<int>("elements");
    QTest::addColumn<QString>("error"); // empty: read

    // The input is 22 bytes of 3 elements.
    QTest::newRow("within both") << qint64(22) << 3 << QString();
    QTest::newRow("past its size") << qint64(21) << 3 << "Входные данные больше допустимого размера 21 байт";
    // With a limit of two elements, the third, `<b/>`, ending at column 14, is the one refused.
    QTest::newRow("past its elements") << qint64(22) << 2
                                       << "Ошибка синтаксического анализа XML в строке 1, символ 14:\n"
                                          "число элементов документа больше 2";
}

// A parse may be given limits of its own in place of a document's.
void TestReader::limitsOfOneParse()
{
    QFETCH(qint64, inputSize);
    QFETCH(int, elements);
    QFETCH(QString, error);
    QByteArray input = "<Root><a/><b/></Root>\n";
    QBuffer device(&input);
    QVERIFY(device.open(QIODevice::ReadOnly));
    CForgetfulNode node;
    CUfebsHandler handler(&node);
    // The limits given here take the place of the document limits for this one driver.
    CXmlDriver driver(CXmlLimits{inputSize, elements});
    // parse succeeds exactly when no error is expected. The error text, empty or not, is compared
    // whole.
    QCOMPARE(driver.parse(&device, &handler), error.isEmpty());
    QCOMPARE(driver.errorString(), error);
}

void TestReader::rawDataIsDecodedInput()
{
    // After a failed parse the whole input is kept as text, decoded in the
    // declared encoding, for the user to see.
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                                        "<ED101 Purpose=\"Оплата\"><unclosed></ED101>");
    QByteArray input = QTextCodec::codecForName("windows-1251")->fromUnicode(text);
    CUfebsReader reader(true);
    QVERIFY(!reader.readData(&input, false));
    // rawData holds the decoded QString, so it equals the original text and not its windows-1251
    // bytes.
    QCOMPARE(reader.rawData, text);
}

void TestReader::unwrappedContentOwned()
{
    CUfebsReader reader(true);
    {
        // Both the input and the node go out of scope here, before the reader is asked again.
        QByteArray input = fixture("sigenvelope_nested.xml");
        QScopedPointer<CNode> node(reader.readData(&input, true));
        QVERIFY(node);
    }
    // The reader still reads the content it extracted last.
    QCOMPARE(reader.rootName(), QString("PacketESID"));
    // read(false) parses the content the reader extracted last, without unwrapping again.
    QScopedPointer<CNode> again(reader.read(false));
    QVERIFY(again);
    QCOMPARE(saved(*again), fixture("packetesid.xml"));
}

void TestReader::asciiTextsIgnoreLocale()
{
    // Base64 and codec names are ASCII: a locale codec that maps ASCII to
    // other bytes changes nothing.
    // File names go through the locale codec too, so everything is read
    // before and compared after the switch.
    QByteArray input = fixture("sigenvelope_compressed.xml");
    QByteArray keptText, contentText;
    QByteArray codecName;
    {
        // UTF-16LE writes every ASCII character as two bytes, so any ASCII text decoded through
        // the locale codec would come out changed.
        LocaleCodec scope("UTF-16LE");
        CUfebsReader reader(true);
        // The same input is read twice: kept as an envelope, then unwrapped to the compressed
        // content.
        QScopedPointer<CNode> kept(reader.readData(&input, false));
        if (kept)
            keptText = saved(*kept);
        QScopedPointer<CNode> content(reader.readData(&input, true));
        if (content) {
            contentText = saved(*content);
            // The name is given in upper case. The codec found has the lower-case name
            // "windows-1251", checked below.
            content->setCodec(QStringLiteral("WINDOWS-1251"));
            codecName = content->codec() ? content->codec()->name() : "null";
        }
    }
    // All checks come after the scope, once the locale codec is back, because file names and QTest
    // messages go through it.
    QCOMPARE(keptText, input);
    QCOMPARE(contentText, fixture("packetesid.xml"));
    QCOMPARE(codecName, QByteArray("windows-1251"));
}

// A document the parser stopped in midway leaves none of its namespace
// declarations to the next one.
void TestReader::stoppedReadLeavesNoDeclarations()
{
    // A fresh reader gives the error for the undeclared "ed" prefix as the reference.
    QByteArray undeclared = kDeclaration + "<ed:ED101 EDNo=\"1\"/>\n";
    CUfebsReader fresh(true);
    QVERIFY(!fresh.readData(&undeclared, false));

    CUfebsReader reader(true);
    // The truncated packet declares "ed" on its root before the parser stops. If that declaration
    // were kept, the next read would take the undeclared prefix as known and not fail the same
    // way.
    QByteArray truncated = fixture("packetesid.xml").left(150);
    QVERIFY(!reader.readData(&truncated, false));
    QScopedPointer<CNode> node(reader.readData(&undeclared, false));
    QVERIFY(!node);
    QCOMPARE(reader.errorString(), fresh.errorString());
}

void TestReader::messagesPerDocument_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("unwrap");
    QTest::addColumn<QString>("error"); // empty: the read succeeds

    const QByteArray above = itemList("PacketEPD", "ED101", kMaxItems + 1);
    // A limit of the program, not a fault of the well-formed text.
    const QString tooMany = QString("Документ не прочитан (строка 3, символ %1): в нём больше 200000 ЭС. "
                                    "Предел программы: не больше 200000 ЭС в одном документе.")
                                .arg(11 * (kMaxItems + 1));
    QTest::newRow("packet at the limit") << itemList("PacketEPD", "ED101", kMaxItems) << false << QString();
    QTest::newRow("packet above the limit") << above << false << tooMany;
    // The limit holds on the extracted content too: the same over-long packet, compressed inside
    // an envelope, gives the same text and position.
    QTest::newRow("compressed packet above the limit")
        << sigEnvelopeDocument(packed(quint32(above.size()), zlibStream(above))) << true << tooMany;
    // ED113 also makes 11-character items, so the same message and column apply to a list message.
    QTest::newRow("list message above the limit") << itemList("ED273", "ED113", kMaxItems + 1) << false << tooMany;
}

// Each message is a node of its own, dear however small its element: a
// document stops at the one too many, compressed or not.
void TestReader::messagesPerDocument()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, unwrap);
    QFETCH(QString, error);

    CUfebsReader reader(true);
    QScopedPointer<CNode> node(reader.readData(&input, unwrap));
    QCOMPARE(reader.errorString(), error);
    auto *message = dynamic_cast<CED *>(node.data());
    // A successful read holds exactly kMaxItems messages. A refused read gives a null node,
    // counted as 0.
    QCOMPARE(message ? message->itemCount() : 0, error.isEmpty() ? kMaxItems : 0);
}

void TestReader::loadStopsAtMessageLimit()
{
    CPacketESID packet;
    // Loading into a node does not fail at the limit. The node keeps what was read up to and
    // including the message that passed it, kMaxItems + 1.
    QVERIFY(packet.loadFromBuffer(itemList("PacketESID", "ED206", 2 * kMaxItems)));
    QCOMPARE(packet.itemCount(), kMaxItems + 1);
}

void TestReader::loadIntoNode()
{
    QTemporaryDir dir;
    CPacketESID packet;
    // The CR LF fixture loads and saves with LF, like the plain fixture. A missing file makes
    // loadFromFile return false.
    QVERIFY(packet.loadFromFile(fixturePath("packetesid_crlf.xml")));
    QCOMPARE(saved(packet), fixture("packetesid.xml"));
    QVERIFY(!packet.loadFromFile(dir.filePath("missing.xml")));

    // Another root leaves the node as it was; a broken document fills what
    // came before the break.
    QVERIFY(packet.loadFromBuffer(fixture("packeteid.xml")));
    QCOMPARE(saved(packet), fixture("packetesid.xml"));
    CPacketESID partial;
    // The fixture is cut just after the first "/>". The root's EDNo and the first child's EDNo are
    // already filled.
    QVERIFY(partial.loadFromBuffer(fixture("packetesid.xml").left(fixture("packetesid.xml").indexOf("/>") + 2)));
    QCOMPARE(partial.EDNo, QString("12"));
    QCOMPARE(partial.InitialPacketED.EDNo, QString("7"));

    // The node keeps its codec.
    QCOMPARE(partial.codec()->name(), QByteArray("windows-1251"));
    CPacketESID utf8;
    // A codec set before loading stays in place after the load.
    utf8.setCodec(QStringLiteral("UTF-8"));
    QVERIFY(utf8.loadFromBuffer(fixture("packetesid.xml")));
    QCOMPARE(utf8.codec()->name(), QByteArray("UTF-8"));
}

void TestReader::outOfMemory_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("unwrap");
    QTest::addColumn<bool>("inFile"); // or in memory
    QTest::addColumn<int>("failing"); // which allocation fails
    QTest::addColumn<int>("size");    // of those of this size; 0: of all

    const QByteArray packet = fixture("packetepd.xml");
    // The size of a CED101 picks out the allocations of payment messages, so failAfter can hit the
    // first or second of them.
    const int message = int(sizeof(CED101));
    // Size 0 counts every allocation, so the first one made while reading the file fails.
    QTest::newRow("opening the file") << packet << false << true << 1 << 0;
    QTest::newRow("first message") << packet << false << true << 1 << message;
    QTest::newRow("second message") << packet << false << true << 2 << message;
    // In an envelope, the second message-sized allocation is the one that fails.
    QTest::newRow("message in an envelope") << sigEnvelopeDocument(packet) << true << true << 2 << message;
    QTest::newRow("message read from memory") << packet << false << false << 2 << message;
}

// A read that runs out of memory gives nothing, leaves nothing of what it
// built and says so; the reader reads on.
void TestReader::outOfMemory()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, unwrap);
    QFETCH(bool, inFile);
    QFETCH(int, failing);
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString path = dir.filePath("input.xml");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(input) == input.size());
    file.close();
    CUfebsReader reader(true);
    // The lambda makes every read go the same way: from the file, or from the in-memory bytes.
    const auto read = [&] { return inFile ? reader.readFile(path, unwrap) : reader.readData(&input, unwrap); };
    // The first read fills caches that stay; after each the reader keeps
    // the input it read last.
    delete read();
    delete read();

    // live counts the allocations still held before the failing read. The same count afterwards
    // means the failed read freed everything it made.
    const long live = AllocFailure::live;
    // failAfter(failing, size) makes the failing-th allocation of that size fail. disarm() comes
    // right after the read, so the checks that follow allocate normally.
    AllocFailure::failAfter(failing, size_t(size));
    CNode *node = read();
    AllocFailure::disarm();
    QVERIFY(!node);
    // The message depends on the source: a file's message includes its path, and in-memory data
    // has its own text.
    QCOMPARE(reader.errorString(), inFile ? QString("Недостаточно памяти для чтения файла %1").arg(path)
                                          : QString("Недостаточно памяти для чтения документа"));
    QCOMPARE(AllocFailure::live.load(), live);

    // The next read on the same reader succeeds and clears the error, so the failure left no state
    // behind.
    QScopedPointer<CNode> again(read());
    QVERIFY(again);
    QVERIFY(reader.errorString().isEmpty());
}

void TestReader::textInDeclaredEncoding_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("codec");
    QTest::newRow("windows-1251") << QByteArray(" encoding=\"WINDOWS-1251\"") << QByteArray("windows-1251");
    QTest::newRow("UTF-8") << QByteArray(" encoding=\"UTF-8\"") << QByteArray("UTF-8");
    // With no encoding, or one not known, text is decoded and encoded as UTF-8.
    QTest::newRow("no encoding") << QByteArray() << QByteArray("UTF-8");
    QTest::newRow("unknown encoding") << QByteArray(" encoding=\"x-none\"") << QByteArray("UTF-8");
}

void TestReader::textInDeclaredEncoding()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, codec);
    const QString text = QString::fromLatin1("<?xml version=\"1.0\"%1?>\n").arg(QLatin1String(encoding))
                         + QStringLiteral("<ED101><Purpose>Оплата</Purpose></ED101>");
    const QByteArray bytes = QTextCodec::codecForName(codec)->fromUnicode(text);
    // decodeText must choose its codec from the declaration inside the bytes it is given.
    QCOMPARE(decodeText(bytes), text);
    QString error;
    // The leading newline and blanks and the final newline are not in the expected bytes, so
    // encodeText drops them before encoding.
    QCOMPARE(encodeText(QStringLiteral("\n  ") + text + QStringLiteral("\n"), &error), bytes);
    QCOMPARE(error, QString());
}

void TestReader::textOutsideDeclaredEncoding_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("purpose");
    QTest::addColumn<QString>("error");
    QTest::newRow("windows-1251") << "windows-1251" << QString::fromUtf8("Оплата Ω中😀")
                                  << "В кодировке windows-1251 нет символа «Ω» (U+03A9): строка 4, позиция 17";
    QTest::newRow("ISO-8859-1") << "ISO-8859-1" << QStringLiteral("Оплата")
                                << "В кодировке ISO-8859-1 нет символа «О» (U+041E): строка 4, позиция 10";
    QTest::newRow("US-ASCII") << "US-ASCII" << QStringLiteral("Payment €5")
                              << "В кодировке US-ASCII нет символа «€» (U+20AC): строка 4, позиция 18";
}

// Lines count in the text as given, blank lines before the declaration
// included.
void TestReader::textOutsideDeclaredEncoding()
{
    QFETCH(QString, encoding);
    QFETCH(QString, purpose);
    QFETCH(QString, error);
    const QString text = QStringLiteral("\n  <?xml version=\"1.0\" encoding=\"%1\"?>\n<ED101>\n<Purpose>%2</Purpose>\n</ED101>")
                             .arg(encoding, purpose);
    QString why;
    // A text that cannot be written in its declared encoding gives empty bytes, and the reason
    // goes in the string passed.
    QCOMPARE(encodeText(text, &why), QByteArray());
    QCOMPARE(why, error);
}

// The GUI-less main builds a QCoreApplication, which errorsInRussian needs from
// QCoreApplication::instance() to install its translator.
QTEST_GUILESS_MAIN(TestReader)
#include "tst_reader.moc"
