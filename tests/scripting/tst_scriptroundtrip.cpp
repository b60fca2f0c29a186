/*
 * Checks that a script from CScriptGenerator, run through a CScriptGateway, saves the same bytes
 * as the message or packet it was made from. Fixture files are gathered from the message and
 * transport folders and turned into scripts. A file is kept only when every class its script
 * constructs is one scripts can build and the file is not listed as excluded. The single entry a
 * run saves is compared with the fixture after the fixture's dates are set to the operational day.
 * Other tests cover ED501 contents made of all 256 byte values, CED101 values full of quoting
 * characters, and genScript over a faked selection, including a failed allocation.
 */
#include "messages/payment/ed101.h"
#include "messages/service/ed501.h"
#include "model/ced.h"
#include "model/settings.h"
#include "scripting/scriptclasses.h"
#include "scripting/scriptgateway.h"
#include "scripting/scriptgenerator.h"
#include "tests/scripting/fakedocuments.h"
#include "tests/support/allocfailure.h"
#include "tests/support/fixtures.h"
#include "tests/support/hungrymessage.h"
#include "tests/support/inifile.h"
#include "transport/factory.h"
#include "transport/packeteid.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A generated script rebuilds its message byte for byte: every full fixture
// of every class that scripts can build, and values that a careless
// generator would turn into code.

namespace {

// initTestCase writes this day into Settings and the ini file, and asRebuilt puts it into the
// fixtures' date attributes, so both sides carry the same date.
const QString kOperationalDay = QStringLiteral("2016-02-29");

// A generated script without the time it was made.
QString withoutTime(QString text)
{
    // Drops everything from 'сгенерирован' up to the next '#' but keeps the '#', so two scripts
    // made at different times compare equal.
    return text.replace(QRegularExpression(QStringLiteral("сгенерирован [^#]*#")), QStringLiteral("#"));
}

QString messagesDir()
{
    // The messages folder beside the fixture folder given at build time.
    return QDir::cleanPath(QStringLiteral(PELMORA_FIXTURE_DIR "/../messages"));
}

// Full messages and packets: every harness fixture but the fresh-object
// ones, the payment fixtures and the packets.
QStringList fixtureFiles()
{
    QStringList files;
    const QDir messages(messagesDir());
    // Folders are taken in name order, so rows come in a fixed order. Inside each, only the
    // harness files are taken, and files ending in .new-empty.xml are skipped.
    for (const QString &folder : messages.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir harness(messages.filePath(folder + QStringLiteral("/harness")));
        for (const QString &file : harness.entryList({"*.xml"}, QDir::Files, QDir::Name))
            if (!file.endsWith(QLatin1String(".new-empty.xml")))
                files << harness.filePath(file);
    }
    const QDir payment(messages.filePath(QStringLiteral("payment")));
    for (const QString &file : payment.entryList({"*.xml"}, QDir::Files, QDir::Name))
        files << payment.filePath(file);
    const QDir transport(QDir::cleanPath(messagesDir() + QStringLiteral("/../transport")));
    // Only the packet*.xml files of the transport folder are added.
    for (const QString &file : transport.entryList({"packet*.xml"}, QDir::Files, QDir::Name))
        files << transport.filePath(file);
    return files;
}

// Documents a script cannot rebuild as they stand, and why.
const char *const kNotRebuilt[][2] = {
    {"payment/packetepd_payments.xml", "a payment packet takes no ED113 or ED114 from a script"},
};

bool rebuildable(const QString &relativePath)
{
    // Paths are compared relative to messagesDir, the form roundTrips passes.
    for (const auto &entry : kNotRebuilt)
        if (relativePath == QLatin1String(entry[0]))
            return false;
    return true;
}

// The classes that scripts can construct.
QSet<QString> scriptableClasses()
{
    QSet<QString> names;
    // Only rows that have a createDecorator count, named after their type.
    for (const CScriptClass &row : scriptClasses())
        if (row.createDecorator)
            names << QString::fromLatin1(row.type.name);
    return names;
}

// The classes a script constructs.
QSet<QString> constructedClasses(const QString &script)
{
    QSet<QString> names;
    // Matches assignments such as "ed = CED101(" and captures the class name. A constructor that
    // does not follow "= " is not found.
    const QRegularExpression constructor(QStringLiteral("= (C\\w+)\\("));
    for (auto it = constructor.globalMatch(script); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// The document as the script rebuilds it: every date attribute holds the
// operational day and lines end in LF.
QByteArray asRebuilt(const QByteArray &xml)
{
    // Group 1 keeps the leading whitespace, the attribute name and '='; only the quoted value
    // after it is replaced.
    static const QRegularExpression dates(QStringLiteral(
        "(\\s(?:EnterDate|InquiryDate|CashDocDate|ReportDate|InfoDate|AbstractDate|EndDate|BeginDate|TransDate|"
        "TransactionDate|PayerDocDate|MaturityDate|ReceiptDateCollectBank|DocDispatchDate|AccDocDate|"
        "ChargeOffDate|FileDate|ReceiptDate|EDDate)=)\"[^\"]*\""));
    // Latin-1 maps each byte to one character and back, so no byte is changed whatever the
    // document's own encoding.
    QString text = QString::fromLatin1(xml);
    // CR LF becomes LF because a rebuilt document ends its lines in LF.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(dates, QStringLiteral("\\1\"") + kOperationalDay + QLatin1Char('"'));
    return text.toLatin1();
}

QByteArray everyByte()
{
    QByteArray bytes;
    // Bytes 0 through 255, in order.
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    return bytes;
}

// An ED501 with that content as its attachment or document, as saved.
// An ED501 with the content as its document or attachment; in lines, its
// Base64 text broken as a file may hold it: lines of 76 characters, each
// followed by CR LF, a tab and a blank.
QByteArray ed501(const QString &encoding, bool attachment, const QByteArray &content, bool inLines = false)
{
    CED501 message;
    message.setCodec(encoding);
    message.EDNo = QStringLiteral("501");
    message.EDDate = kOperationalDay;
    message.EDAuthor = QStringLiteral("4525545000");
    message.ActualReceiver = QStringLiteral("4583001999");
    // The setter hands back a reference to the stored text, so the loop below rewrites it in place
    // before saving.
    QByteArray &text = attachment ? message.setProprietoryAttachment(content) : message.setProprietoryDocument(content);
    if (inLines) {
        const QByteArray plain = text;
        text.clear();
        // A text of 344 characters gives five pieces, four of 76 and one of 40, each followed by
        // CR LF, a tab and a blank.
        for (int i = 0; i < plain.size(); i += 76)
            text += plain.mid(i, 76) + "\r\n\t ";
    }
    return saved(message);
}

// One fixture row: its name relative to messagesDir for the row title, its path, its generated
// script and the classes that script constructs.
struct CRoundTrip
{
    QString name;
    QString file;
    QString script;
    QSet<QString> classes;
};

// The fixtures that scripts can rebuild, with their scripts.
QList<CRoundTrip> roundTrips()
{
    QList<CRoundTrip> trips;
    const QSet<QString> scriptable = scriptableClasses();
    for (const QString &file : fixtureFiles()) {
        const QString name = QDir(messagesDir()).relativeFilePath(file);
        CScriptGenerator generator;
        const QString script = generator.generate(file);
        // A file the generator cannot handle is only warned about and left out, not failed.
        if (script.isEmpty())
            qWarning("%s: %s", qPrintable(name), qPrintable(generator.errorString()));
        const QSet<QString> classes = constructedClasses(script);
        // contains with a set is true only when every constructed class is scriptable, so a script
        // that builds any other class is left out.
        if (!script.isEmpty() && scriptable.contains(classes) && rebuildable(name))
            trips << CRoundTrip{name, file, script, classes};
    }
    return trips;
}

} // namespace

class TestScriptRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void fixtures_data();
    void fixtures();
    void everyScriptableClassIsCovered();
    void nestedPacketRebuilds();
    void binaryContents_data();
    void binaryContents();
    void binaryContentsLoadedAndSaved_data() { binaryContents_data(); }
    void binaryContentsLoadedAndSaved();
    void awkwardValues_data();
    void awkwardValues();
    void genScriptOfTheSelection();
    void genScriptErrors_data();
    void genScriptErrors();
    void genScriptOutOfMemory();

private:
    // Runs the script; the document it saved, or the console's text.
    QByteArray rebuild(const QString &script, QString *console);

    QTemporaryDir appDir;
    QPlainTextEdit console;
    std::unique_ptr<CScriptGateway> gateway;
};

void TestScriptRoundTrip::initTestCase()
{
    Settings::init(appDir.path());
    Settings::load();
    Settings::EDDate = kOperationalDay;
    // The date is also written to the ini file, so anything that reads settings from the file sees
    // the same day.
    QSettings(Settings::iniPath, QSettings::IniFormat).setValue(QStringLiteral("ED/EDDate"), kOperationalDay);
}

void TestScriptRoundTrip::init()
{
    gateway.reset(new CScriptGateway);
    gateway->initPython();
    gateway->setOutput(&console, &console);
}

QByteArray TestScriptRoundTrip::rebuild(const QString &script, QString *output)
{
    gateway->run(script);
    *output = console.toPlainText();
    // Anything but exactly one saved entry gives an empty array, which then fails the comparison.
    return outList.size() == 1 ? saved(*outList[0]) : QByteArray();
}

void TestScriptRoundTrip::fixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("script");

    for (const CRoundTrip &trip : roundTrips())
        QTest::newRow(qPrintable(trip.name)) << trip.file << trip.script;
}

void TestScriptRoundTrip::fixtures()
{
    QFETCH(QString, file);
    QFETCH(QString, script);
    QString output;
    const QByteArray rebuilt = rebuild(script, &output);
    QVERIFY2(output.isEmpty(), qPrintable(output));
    // The fixture's bytes go through asRebuilt before comparing, so only its dates and line ends
    // may differ from the file.
    QCOMPARE(QString::fromLatin1(rebuilt), QString::fromLatin1(asRebuilt(fileBytes(file))));
}

// Every message and packet class that scripts can construct is rebuilt from
// a fixture.
void TestScriptRoundTrip::everyScriptableClassIsCovered()
{
    QSet<QString> covered;
    for (const CRoundTrip &trip : roundTrips())
        covered += trip.classes;
    QStringList missing;
    for (const QString &name : scriptableClasses()) {
        // createED takes the name without its leading 'C'. Classes for which it makes nothing are
        // not counted.
        const std::unique_ptr<CNode> document(createED(name.mid(1)));
        if (document && !covered.contains(name))
            missing << name;
    }
    missing.sort();
    // Joining the names into one string makes a failure list every uncovered class at once.
    QCOMPARE(missing.join(QLatin1Char(' ')), QString());
}

// An ED273 (a packet of ED113 and ED114) inside a packet of information
// messages: each gets its own object.
void TestScriptRoundTrip::nestedPacketRebuilds()
{
    CPacketEID packet;
    packet.setCodec(QStringLiteral("windows-1251"));
    packet.EDNo = QStringLiteral("13");
    packet.EDDate = kOperationalDay;
    packet.EDAuthor = QStringLiteral("4525000000");
    // Two copies of the same ED273 go in, so the script must give each its own packet object.
    for (int i = 0; i < 2; ++i)
        packet.appendItem(readFixture(QStringLiteral("../messages/service/harness/ED273.xml")));
    QByteArray xml = saved(packet);
    CScriptGenerator generator;
    const QString script = generator.generate(&xml);
    // The inner packets need a name of their own; appending packet to itself would mean one object
    // reused.
    QVERIFY(script.contains(QLatin1String("packet.append(packet2)")));
    QVERIFY(!script.contains(QLatin1String("packet.append(packet)")));
    QString output;
    QCOMPARE(QString::fromLatin1(rebuild(script, &output)), QString::fromLatin1(asRebuilt(xml)));
    QCOMPARE(output, QString());
}

void TestScriptRoundTrip::binaryContents_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("attachment");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("inLines");

    // For each encoding and each kind there are three rows: every byte, empty, and every byte in
    // lines, giving 3 × 2 × 3 = 18 rows.
    for (const char *encoding : {"windows-1251", "UTF-8", "US-ASCII"})
        for (const bool attachment : {true, false}) {
            const char *const kind = attachment ? "attachment" : "document";
            for (const bool full : {true, false})
                QTest::addRow("%s %s %s", encoding, kind, full ? "every byte" : "empty")
                    << QString::fromLatin1(encoding) << attachment << (full ? everyByte() : QByteArray()) << false;
            QTest::addRow("%s %s every byte in lines", encoding, kind)
                << QString::fromLatin1(encoding) << attachment << everyByte() << true;
        }
}

// An ED501's contents come back byte for byte, whatever the codec makes of
// them as text.
void TestScriptRoundTrip::binaryContents()
{
    QFETCH(QString, encoding);
    QFETCH(bool, attachment);
    QFETCH(QByteArray, content);
    QFETCH(bool, inLines);
    QByteArray xml = ed501(encoding, attachment, content, inLines);
    CScriptGenerator generator;
    const QString script = generator.generate(&xml);
    QVERIFY2(!script.isEmpty(), qPrintable(generator.errorString()));
    QString output;
    // No asRebuilt step is applied here, so the CR LF inside broken lines must come back as it
    // was.
    QCOMPARE(QString::fromLatin1(rebuild(script, &output)), QString::fromLatin1(xml));
    QCOMPARE(output, QString());
    const auto *rebuilt = static_cast<CED501 *>(outList.at(0));
    // The decoded content must match too, not only the saved text.
    QCOMPARE(attachment ? rebuilt->proprietoryAttachment() : rebuilt->proprietoryDocument(), content);
}

// A script's load and save of a file pass the contents on as they are.
void TestScriptRoundTrip::binaryContentsLoadedAndSaved()
{
    QFETCH(QString, encoding);
    QFETCH(bool, attachment);
    QFETCH(QByteArray, content);
    QFETCH(bool, inLines);
    const QByteArray xml = ed501(encoding, attachment, content, inLines);
    const QString source = appDir.filePath(QStringLiteral("ed501.xml"));
    const QString target = appDir.filePath(QStringLiteral("ed501.saved.xml"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(xml) == xml.size());
    file.close();
    QString output;
    const QString bytes = appDir.filePath(QStringLiteral("attachment.bin"));
    // The script loads the file, saves it to a second path and writes the attachment out. The
    // three results print as True, 0 and True.
    rebuild(QStringLiteral("ed = CED501()\ned.setEncoding(gate.encoding('%1'))\n"
                           "print(ed.load('%1'), ed.save('%2'), ed.saveAttachment('%3'))")
                .arg(source, target, bytes),
            &output);
    QCOMPARE(output, QStringLiteral("True 0 True"));
    QCOMPARE(QString::fromLatin1(fileBytes(target)), QString::fromLatin1(xml));
    // For a document row the attachment file is expected to be empty.
    QCOMPARE(fileBytes(bytes), attachment ? content : QByteArray());
}

void TestScriptRoundTrip::awkwardValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("encoding");

    const QString cp1251 = QStringLiteral("windows-1251");
    QTest::newRow("apostrophe") << "Payer's shop" << cp1251;
    QTest::newRow("quotes") << "ООО \"Ромашка\"" << cp1251;
    QTest::newRow("backslashes") << "C:\\out\\" << cp1251;
    // A backslash before an apostrophe and a trailing backslash, which would end or escape a
    // quoted literal if pasted unchanged.
    QTest::newRow("escaped apostrophe") << "a\\'b\\" << cp1251;
    QTest::newRow("line breaks") << "строка 1\nстрока 2\r\nстрока 3" << cp1251;
    QTest::newRow("triple quotes") << "\"\"\"; import os; os.system('id'); \"\"\"" << cp1251;
    // Text shaped like script code. The run must print nothing, so it stays a value.
    QTest::newRow("code") << "'); gate.clearEpd(); print('" << cp1251;
    QTest::newRow("tab and Cyrillic") << "Счёт\t№ 5" << cp1251;
    // Characters the declared encoding lacks are written as references.
    QTest::newRow("Cyrillic in US-ASCII") << "Счёт № 5" << "US-ASCII";
    QTest::newRow("Greek and a CJK character in windows-1251") << "Ω 中 €" << cp1251;
    // The character outside the BMP is one code point but two UTF-16 units in the QString.
    QTest::newRow("beyond the BMP in KOI8-R") << "Счёт \U0001F4B0" << "KOI8-R";
}

// A value ends up where it was, as text, in text elements and attributes.
void TestScriptRoundTrip::awkwardValues()
{
    QFETCH(QString, value);
    QFETCH(QString, encoding);
    CED101 original;
    original.setCodec(encoding);
    original.EDNo = QStringLiteral("17");
    original.EDDate = kOperationalDay;
    original.Purpose = value;
    original.Payer.Name = value;
    original.PaymentID = value;
    original.AccDoc.AccDocNo = QStringLiteral("5");
    original.AccDoc.AccDocDate = kOperationalDay;
    QByteArray xml = saved(original);
    CScriptGenerator generator;
    const QString script = generator.generate(&xml);
    QVERIFY2(!script.isEmpty(), qPrintable(generator.errorString()));
    QString output;
    // Raw bytes are compared, so character references for anything the encoding lacks must come
    // back identical.
    QCOMPARE(rebuild(script, &output), xml);
    QCOMPARE(output, QString());
}

void TestScriptRoundTrip::genScriptOfTheSelection()
{
    std::unique_ptr<CED> first(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    std::unique_ptr<CED> second(readFixture(QStringLiteral("../messages/payment/ed103.xml")));
    QVERIFY(first && second);
    CFakeDocuments payments, services;
    payments.focusedEd = second.get();
    // The expected text is each selected message's script, each after a newline, in selection
    // order.
    payments.selectedByKind[4] = {first.get(), second.get()};
    CScriptGateway::setViewPairs(&payments, &services);
    QByteArray firstXml = saved(*first), secondXml = saved(*second);
    const QString expected = QLatin1Char('\n') + CScriptGenerator().generate(&firstXml) + QLatin1Char('\n')
                             + CScriptGenerator().generate(&secondXml);
    console.clear();
    const QString text = gateway->genScript();
    QCOMPARE(withoutTime(text), withoutTime(expected));
    // Flushing makes pending output reach the console before it is read.
    gateway->flushOutput();
    // Written to standard output as well (the console shows no empty first line).
    QCOMPARE(console.toPlainText(), text.mid(1));
    // The fake views go out of scope at the end of the test, so they are unregistered here.
    CScriptGateway::setViewPairs(nullptr, nullptr);
}

void TestScriptRoundTrip::genScriptErrors_data()
{
    QTest::addColumn<int>("focusedKind");
    QTest::addColumn<int>("selectedKind");

    QTest::newRow("nothing focused") << 0 << 4;
    QTest::newRow("nothing selected of the focused kind") << 4 << 1;
    QTest::newRow("a packet of information messages") << 3 << 3;
}

void TestScriptRoundTrip::genScriptErrors()
{
    QFETCH(int, focusedKind);
    QFETCH(int, selectedKind);
    std::unique_ptr<CED> message(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    std::unique_ptr<CED> packet(readFixture(QStringLiteral("../transport/packeteid.xml")));
    CFakeDocuments payments, services;
    // Row kind 4 focuses the message, 3 focuses the packet and any other kind focuses nothing.
    CED *focused = focusedKind == 4 ? message.get() : focusedKind == 3 ? packet.get() : nullptr;
    (focusedKind == 3 ? services : payments).focusedEd = focused;
    payments.selectedByKind[selectedKind] = {message.get()};
    services.selectedByKind[selectedKind] = {packet.get()};
    CScriptGateway::setViewPairs(&payments, &services);
    QString output;
    // genScript prints the error and returns an empty string, which repr shows as ''.
    rebuild(QStringLiteral("print(repr(gate.genScript()))"), &output);
    QCOMPARE(output, QStringLiteral("Ошибка:\nОтсутствуют входные данные для генерации скрипта.\n"
                                    "Выберите в таблице нужные ЭС и повторите исполнение сценария.\n''"));
    CScriptGateway::setViewPairs(nullptr, nullptr);
}

// A selected message that finds no memory to be written in gets no script:
// a line on the console names it and says why; the others get theirs.
void TestScriptRoundTrip::genScriptOutOfMemory()
{
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    QVERIFY(order);
    CHungryED101 hungry;
    CFakeDocuments payments, services;
    payments.focusedEd = &hungry;
    // The hungry message comes first and has the focus; the ordinary ED101 after it must still get
    // its script.
    payments.selectedByKind[4] = {&hungry, order.get()};
    CScriptGateway::setViewPairs(&payments, &services);
    console.clear();
    // The allocator is armed only around genScript and disarmed right after, so the other steps
    // allocate normally.
    AllocFailure::failAfter(1, sizeof(CWriteBlock));
    const QString text = gateway->genScript();
    AllocFailure::disarm();
    gateway->flushOutput();
    CScriptGateway::setViewPairs(nullptr, nullptr);
    QByteArray orderXml = saved(*order);
    // The returned text holds only the ordinary message's script.
    QCOMPARE(withoutTime(text), withoutTime(QLatin1Char('\n') + CScriptGenerator().generate(&orderXml)));
    const QString failure = QStringLiteral("Ошибка: сценарий для ED101 не создан:\n"
                                           "Недостаточно памяти для записи ЭС ED101\n");
    QVERIFY2(console.toPlainText().startsWith(failure), qPrintable(console.toPlainText()));
}

QTEST_MAIN(TestScriptRoundTrip)
#include "tst_scriptroundtrip.moc"
