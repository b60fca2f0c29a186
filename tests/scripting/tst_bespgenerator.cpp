/*
 * Checks how urgent payments are made from a template payment for the participants of an ED374. It
 * covers makeBespPayments called directly, the readKsnp parser of correspondent accounts, and the
 * gateway's genBesp as scripts reach it. initTestCase points Settings at a temporary application
 * directory and reads the participant fixture once; the tests share that fixture and only read it,
 * and tests that change participants read their own copy. init builds a fresh gateway per test,
 * sends both of its streams to one console and installs two empty fake table sets; cleanup
 * uninstalls them before the gateway goes and deletes the ksnp.txt at ksnpPath(). Direct calls are
 * judged by the list returned and the error and skipped texts, gateway calls by outList and the
 * console.
 */
#include "messages/besp/ed374.h"
#include "messages/payment/ed101.h"
#include "messages/payment/ed103.h"
#include "messages/payment/ed104.h"
#include "model/fields.h"
#include "model/settings.h"
#include "scripting/bespgenerator.h"
#include "scripting/scriptgateway.h"
#include "tests/scripting/fakedocuments.h"
#include "tests/support/fixtures.h"
#include "tests/support/pipewatchdog.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

// Urgent payments to the participants of an ED374.

namespace {

// AccDocNo, Sum, payee BIC, payee correspondent account, payee account.
QString payeeLine(CED *payment)
{
    // Fields are joined with single blanks, so an empty field shows as two blanks in a row: a
    // payee paid through OCBIC has no correspondent account and reads as 044525000, two blanks,
    // then its account.
    QStringList fields;
    for (int id : {Field::AccDocNo, Field::Sum, Field::PayeeBIC, Field::PayeeCorrespAcc, Field::PayeePersonalAcc})
        fields << payment->field(id);
    return fields.join(QLatin1Char(' '));
}

// One line per payment, in the order the generator returned them.
QStringList payeeLines(const QList<CED *> &payments)
{
    QStringList lines;
    for (CED *payment : payments)
        lines << payeeLine(payment);
    return lines;
}

// Missing parent directories are created first. A failed QVERIFY here returns only from writeFile:
// the failure is recorded, but the calling test goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Takes ownership of ed and gives it the values the expected lines count from: AccDocNo 10 and Sum
// 500 become 11 and 501 for the first payment and go up by one for each payment made, as
// kAllPayments shows.
std::unique_ptr<CED> paymentTemplate(CED *ed)
{
    ed->EDNo = QStringLiteral("44");
    ed->field(Field::AccDocNo) = QStringLiteral("10");
    ed->field(Field::Sum) = QStringLiteral("500");
    ed->field(Field::PayerName) = QStringLiteral("ООО \"Ромашка\"");
    ed->field(Field::Purpose) = QStringLiteral("Проверка срочных платежей");
    return std::unique_ptr<CED>(ed);
}

// Why the participant of bic (in TU 45, the first listed) gets no payment.
QString noBicText(const QString &name, const QString &tu, const QString &bic)
{
    // All three values are placed by one multi-argument arg call, so a %1 inside a participant's
    // name is not substituted a second time.
    return QStringLiteral("Ошибка: участник ED374 «%1» (ТУ %2, БИК \"%3\"): БИК должен состоять из 9 цифр. "
                          "Срочный платёж ему не создан.")
        .arg(name, tu, bic);
}

// The five payments the fixture yields with no filter, in fixture order: the first four from
// participants of TU 45, the last from TU 65. Entries two to four are the three accounts of one
// participant without a BIC, paid through its OCBIC 044525000 with an empty correspondent account.
const QStringList kAllPayments = {
    "11 501 044525974 30101810900000000974 40504810000000000000",
    "12 502 044525000  40101810045250010041",
    "13 503 044525000  40302810045250000001",
    "14 504 044525000  40105810045250010042",
    "15 505 046577001 30101810500000000001 40504810300000000000",
};

} // namespace

class TestBespGenerator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void payments_data();
    void payments();
    void templateClassAndFields_data();
    void templateClassAndFields();
    void unnumberedTemplateStartsAtOne();
    void amountsWithin18Digits_data();
    void amountsWithin18Digits();
    void participantWithoutValidBic_data();
    void participantWithoutValidBic();
    void participantWithoutBic_data();
    void participantWithoutBic();
    void readKsnp_data();
    void readKsnp();
    void gatewayNeedsCurrentED374_data();
    void gatewayNeedsCurrentED374();
    void gatewayListsPayments();
    void gatewayNamesWhatItPassesOver();
    void gatewayRefusesKsnp_data();
    void gatewayRefusesKsnp();
    void scriptMakesPayments();

private:
    // Application directory for Settings; it lives as long as the test object, so every test sees
    // the same one.
    QTemporaryDir appDir;
    // The fixture list read once in initTestCase; tests that change participants read their own
    // copy instead.
    std::unique_ptr<CED374> participants;
    // Recreated in init so no interpreter state carries from one test to the next.
    std::unique_ptr<CScriptGateway> gateway;
    QPlainTextEdit console;
    // The fake tables passed to setViewPairs; genBesp takes its ED374 from the service tables'
    // current document of kind 5.
    CFakeDocuments paymentTables;
    CFakeDocuments serviceTables;
};

void TestBespGenerator::initTestCase()
{
    Settings::init(appDir.path());
    Settings::load();
    participants.reset(readFixture<CED374>(QStringLiteral("ed374_participants.xml")));
    // A missing fixture fails initTestCase, which stops the run before any test dereferences
    // participants.
    QVERIFY(participants);
}

// Assigning fresh CFakeDocuments in place empties the current and selected maps and zeroes clears
// left by the previous test, while setViewPairs again gets the same member addresses.
void TestBespGenerator::init()
{
    gateway.reset(new CScriptGateway);
    gateway->initPython();
    gateway->setOutput(&console, &console);
    console.clear();
    paymentTables = CFakeDocuments();
    serviceTables = CFakeDocuments();
    CScriptGateway::setViewPairs(&paymentTables, &serviceTables);
}

// The view pairs are cleared before the gateway is destroyed, and any ksnp.txt a gateway test
// wrote is removed so the next test starts without one.
void TestBespGenerator::cleanup()
{
    CScriptGateway::setViewPairs(nullptr, nullptr);
    gateway.reset();
    QFile::remove(ksnpPath());
}

void TestBespGenerator::payments_data()
{
    QTest::addColumn<QStringList>("tuList");
    QTest::addColumn<QStringList>("typeList");
    QTest::addColumn<QByteArray>("ksnp");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("every participant") << QStringList() << QStringList() << QByteArray() << kAllPayments;
    QTest::newRow("one territorial institution") << QStringList{"45"} << QStringList() << QByteArray()
                                                 << QStringList(kAllPayments.mid(0, 4));
    // Type 2 leaves out the first participant, and the numbers still start at 11 and 501: they
    // count payments made, not participants read.
    QTest::newRow("member type 2 only")
        << QStringList() << QStringList{"2"} << QByteArray()
        << QStringList{"11 501 044525000  40101810045250010041", "12 502 044525000  40302810045250000001",
                       "13 503 044525000  40105810045250010042",
                       "14 504 046577001 30101810500000000001 40504810300000000000"};
    // No fixture participant has member type 3.
    QTest::newRow("member type 3 takes nobody") << QStringList() << QStringList{"3"} << QByteArray()
                                                << QStringList();
    // TU 40 has no participants in the fixture.
    QTest::newRow("a non-participating institution") << QStringList{"40"} << QStringList() << QByteArray()
                                                     << QStringList();
    // A leading zero, a leading blank and a trailing blank all miss: codes are neither trimmed nor
    // compared as numbers.
    QTest::newRow("codes compare exactly") << QStringList{"045", " 45"} << QStringList{"1 "} << QByteArray()
                                           << QStringList();
    // TU 45 and type 1 leave only the first participant; the file's account for its BIC replaces
    // the fixture's 30101810900000000974.
    QTest::newRow("correspondent account from ksnp.txt")
        << QStringList{"45"} << QStringList{"1"} << QByteArray("044525974 30101810445250000974\n")
        << QStringList{"11 501 044525974 30101810445250000974 40504810000000000000"};
}

void TestBespGenerator::payments()
{
    QFETCH(QStringList, tuList);
    QFETCH(QStringList, typeList);
    QFETCH(QByteArray, ksnp);
    QFETCH(QStringList, expected);
    CKsnpMap map;
    // The map stays empty unless the row gives a file. readKsnp is qualified with :: because the
    // slot of the same name in this class would otherwise hide the free function.
    if (!ksnp.isEmpty()) {
        const QString path = appDir.filePath(QStringLiteral("ksnp.txt"));
        writeFile(path, ksnp);
        ::readKsnp(map, path);
    }
    // The template stays owned here; the returned payments are new objects that the test deletes.
    const std::unique_ptr<CED> epd = paymentTemplate(new CED101);
    QString error;
    const QList<CED *> payments = makeBespPayments(*participants, *epd, tuList, typeList, map, &error);
    QCOMPARE(error, QString());
    QCOMPARE(payeeLines(payments), expected);
    qDeleteAll(payments);
    // With AccDocNo 10, Sum 500 and three empty payee fields, the line ends in three blanks.
    QCOMPARE(payeeLine(epd.get()), QStringLiteral("10 500   ")); // the template is read, never changed
}

void TestBespGenerator::templateClassAndFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("ED101") << "ED101";
    QTest::newRow("ED103") << "ED103";
    QTest::newRow("ED104") << "ED104";
}

// Each payment is a copy of the template but for the five fields.
void TestBespGenerator::templateClassAndFields()
{
    QFETCH(QString, name);
    std::unique_ptr<CED> epd(readFixture(QStringLiteral("../messages/payment/%1.xml").arg(name.toLower())));
    QVERIFY(epd);
    QString error;
    // The empty braces stand for the TU codes, the member types and the ksnp map, so every
    // participant is taken.
    const QList<CED *> payments = makeBespPayments(*participants, *epd, {}, {}, {}, &error);
    QCOMPARE(payments.size(), kAllPayments.size());
    for (CED *payment : payments) {
        QCOMPARE(payment->nodeName, name);
        // typeid of the dereferenced pointers compares dynamic classes, so a payment built as any
        // other class than the template's fails here.
        QCOMPARE(typeid(*payment), typeid(*epd));
        // Copying the five payee fields back from the template must make the saved text identical,
        // which shows that nothing else was changed or lost.
        for (int id : {Field::AccDocNo, Field::Sum, Field::PayeeBIC, Field::PayeeCorrespAcc, Field::PayeePersonalAcc})
            payment->field(id) = epd->field(id);
        QCOMPARE(saved(*payment), saved(*epd));
    }
    qDeleteAll(payments);
}

void TestBespGenerator::unnumberedTemplateStartsAtOne()
{
    const std::unique_ptr<CED> epd = paymentTemplate(new CED104);
    // With AccDocNo б/н and an empty Sum, the only payment made, the one for TU 65, gets 1 as both
    // its number and its sum.
    epd->field(Field::AccDocNo) = QStringLiteral("б/н");
    epd->field(Field::Sum).clear();
    QString error;
    const QList<CED *> payments = makeBespPayments(*participants, *epd, {"65"}, {}, {}, &error);
    QCOMPARE(payeeLines(payments), QStringList{"1 1 046577001 30101810500000000001 40504810300000000000"});
    qDeleteAll(payments);
}

void TestBespGenerator::amountsWithin18Digits_data()
{
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QStringList>("sums"); // of the payments made
    QTest::addColumn<QString>("error");

    const QString pastLimit = QStringLiteral("Ошибка: сумма следующего срочного платежа больше 18 цифр (не больше "
                                             "999999999999999999 коп.). Создано платежей: %1, остальные не созданы.");
    const QString notAmount = QStringLiteral("Ошибка: образец платежа ED101: Sum \"%1\" — не сумма в копейках (нужно "
                                             "целое число от 1 до 18 цифр, без знака). Срочные платежи не созданы.");
    // A template of 999999999999999998 gives the first payment 999999999999999999, the last
    // 18-digit value; the second would need 19 digits, so one payment is made.
    QTest::newRow("one below the maximum") << "999999999999999998" << QStringList{"999999999999999999"}
                                           << pastLimit.arg(1);
    // The first payment would already pass 18 digits, so none is made and the count in the text
    // reads 0.
    QTest::newRow("the maximum") << "999999999999999999" << QStringList() << pastLimit.arg(0);
    // A 19-digit template is refused as an amount before any payment is made, even though it fits
    // a signed 64-bit integer.
    QTest::newRow("the 64-bit maximum") << "9223372036854775807" << QStringList()
                                        << notAmount.arg("9223372036854775807");
    // A signed amount is refused as well.
    QTest::newRow("negative") << "-5" << QStringList() << notAmount.arg("-5");
}

// No payment gets an amount past 18 digits, wrapped or below its template's:
// the generator stops with the reason on the console, and the payments made
// until then keep theirs.
void TestBespGenerator::amountsWithin18Digits()
{
    QFETCH(QString, sum);
    QFETCH(QStringList, sums);
    QFETCH(QString, error);
    // genBesp takes the participants from the service tables' current document of kind 5.
    serviceTables.currentByKind[5] = participants.get();
    const std::unique_ptr<CED> epd = paymentTemplate(new CED101);
    epd->field(Field::Sum) = sum;
    // The static_cast gives genBesp the template's concrete class; the empty braces select every
    // participant.
    gateway->genBesp(static_cast<CED101 *>(epd.get()), {}, {});
    QStringList made;
    // outList holds what genBesp made, and each payment's Sum is read back in order.
    for (CED *payment : qAsConst(outList))
        made << payment->field(Field::Sum);
    QCOMPARE(made, sums);
    QCOMPARE(console.toPlainText(), error);
}

void TestBespGenerator::participantWithoutValidBic_data()
{
    QTest::addColumn<QString>("bic");
    QTest::newRow("8 digits") << "04452597";
    QTest::newRow("10 digits") << "0445259740";
    QTest::newRow("letters") << "ABCDEFGHI";
    QTest::newRow("one digit") << "7";
    QTest::newRow("a blank inside") << "0445 5974";
    // Digits outside ASCII are refused too.
    QTest::newRow("other digits") << "０４４５２５９７４";
}

// A BIC the account key cannot be computed for puts no text of its own in
// a payment's accounts: the participant gets none, is named, and the rest
// are made as before.
void TestBespGenerator::participantWithoutValidBic()
{
    QFETCH(QString, bic);
    // A private copy, because the shared fixture must stay as it was read.
    std::unique_ptr<CED374> list(readFixture<CED374>(QStringLiteral("ed374_participants.xml")));
    QVERIFY(list);
    // Only the first participant of the first TU gets the bad BIC.
    list->TUInfo.first()->CustomerInfo.first()->BIC = bic;
    const std::unique_ptr<CED> epd = paymentTemplate(new CED101);
    QString error;
    QStringList skipped;
    // A skipped participant is reported through the last argument and leaves error empty; the
    // other four are numbered from 11 as if it were not in the list.
    const QList<CED *> payments = makeBespPayments(*list, *epd, {}, {}, {}, &error, &skipped);
    QCOMPARE(error, QString());
    QCOMPARE(payeeLines(payments), (QStringList{"11 501 044525000  40101810045250010041",
                                                "12 502 044525000  40302810045250000001",
                                                "13 503 044525000  40105810045250010042",
                                                "14 504 046577001 30101810500000000001 40504810300000000000"}));
    QCOMPARE(skipped, QStringList{noBicText(QStringLiteral("АО \"Тинькофф Банк\""), "45", bic)});
    qDeleteAll(payments);
}

void TestBespGenerator::participantWithoutBic_data()
{
    QTest::addColumn<QString>("ocbic");
    QTest::addColumn<QString>("account"); // in place of the second of the three
    QTest::addColumn<QStringList>("made");
    QTest::addColumn<QStringList>("skipped");

    const QString payee = QStringLiteral("Ошибка: участник ED374 «Федеральное казначейство» (ТУ 45, БИК \"\"): %1. "
                                         "Срочный платёж ему не создан.");
    const QStringList others{"11 501 044525974 30101810900000000974 40504810000000000000",
                             "12 502 046577001 30101810500000000001 40504810300000000000"};
    // The fixture's own values, set back, give all five payments and name nothing.
    QTest::newRow("9-digit OCBIC, 20-digit account")
        << "044525000" << "40302810045250000001" << kAllPayments << QStringList();
    // An OCBIC that is not nine digits skips the whole participant: only the first and last
    // participants remain, numbered 11 and 12.
    QTest::newRow("no OCBIC") << "" << "40302810045250000001" << others
                              << QStringList{payee.arg("OCBIC \"\" должен состоять из 9 цифр")};
    QTest::newRow("10-digit OCBIC") << "0445250001" << "40302810045250000001" << others
                                    << QStringList{payee.arg("OCBIC \"0445250001\" должен состоять из 9 цифр")};
    const QStringList twoOfThree{"11 501 044525974 30101810900000000974 40504810000000000000",
                                 "12 502 044525000  40101810045250010041",
                                 "13 503 044525000  40105810045250010042",
                                 "14 504 046577001 30101810500000000001 40504810300000000000"};
    // A bad account drops only that account: the participant's other two still get payments, now
    // numbered 12 and 13.
    QTest::newRow("19-digit account") << "044525000" << "4030281004525000000" << twoOfThree
                                      << QStringList{payee.arg("счёт \"4030281004525000000\" не из 20 цифр")};
    QTest::newRow("no account") << "044525000" << "" << twoOfThree
                                << QStringList{payee.arg("счёт \"\" не из 20 цифр")};
}

// A participant without a BIC pays through its OCBIC to each of its
// accounts; a bank or an account that is not of its length takes none.
void TestBespGenerator::participantWithoutBic()
{
    QFETCH(QString, ocbic);
    QFETCH(QString, account);
    QFETCH(QStringList, made);
    QFETCH(QStringList, skipped);
    std::unique_ptr<CED374> list(readFixture<CED374>(QStringLiteral("ed374_participants.xml")));
    QVERIFY(list);
    // The second participant of TU 45 is the one without a BIC; its second account is the one each
    // row replaces.
    CRTGSCustomerInfo *customer = list->TUInfo.first()->CustomerInfo.at(1);
    customer->OCBIC = ocbic;
    customer->ListAcc.at(1)->Acc = account;
    const std::unique_ptr<CED> epd = paymentTemplate(new CED101);
    QString error;
    QStringList named;
    const QList<CED *> payments = makeBespPayments(*list, *epd, {}, {}, {}, &error, &named);
    QCOMPARE(error, QString());
    QCOMPARE(payeeLines(payments), made);
    QCOMPARE(named, skipped);
    qDeleteAll(payments);
}

void TestBespGenerator::readKsnp_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("skipped"); // the words named

    // The pairs are listed in the map's key order, which for these two is also their order in the
    // file.
    const QByteArray first("044525974 30101810400000000974");
    const QByteArray second("046577001 30101810100000000001");
    const QStringList both{"044525974=30101810400000000974", "046577001=30101810100000000001"};
    const QString at = QStringLiteral("ksnp.txt, строка %1: ");
    const auto bicAlone = [&at](int line, const char *bic) {
        return at.arg(line) + QStringLiteral("БИК %1 без счёта после него").arg(QLatin1String(bic));
    };
    const auto accountAlone = [&at](int line, const char *account) {
        return at.arg(line) + QStringLiteral("счёт %1 без БИК перед ним").arg(QLatin1String(account));
    };
    const auto otherWord = [&at](int line, const QString &word) {
        return at.arg(line) + QStringLiteral("«%1» — не БИК из 9 цифр и не счёт из 20 цифр").arg(word);
    };
    QTest::newRow("LF") << first + '\n' + second + '\n' << both << QStringList();
    QTest::newRow("CR LF") << first + "\r\n" + second << both << QStringList();
    QTest::newRow("CR") << first + '\r' + second + '\r' << both << QStringList();
    // A UTF-8 byte order mark before the first BIC does not become part of it.
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + first + "\r\n" + second + "\r\n" << both << QStringList();
    const QString text = QString::fromLatin1(first + "\r\n" + second + "\r\n");
    // The UTF-16 bytes are QString's code units as they lie in memory, placed behind the FF FE
    // mark.
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QTest::newRow("UTF-16") << "\xFF\xFE" + utf16 << both << QStringList();
    // Tabs and blanks, leading or trailing, separate words the same way a single blank does.
    QTest::newRow("tabs and blanks")
        << QByteArray("044525974\t30101810400000000974\n \t046577001 \t 30101810100000000001\t\n") << both
        << QStringList();
    // A no-break space and a form feed also separate words.
    QTest::newRow("no-break space and form feed")
        << QByteArray("044525974\xC2\xA0" "30101810400000000974\f046577001 30101810100000000001") << both
        << QStringList();
    QTest::newRow("header line") << "BIC\tCorrespAcc\n" + first + '\n' + second << both
                                 << QStringList{otherWord(1, "BIC"), otherWord(1, "CorrespAcc")};
    // A later pair for the same BIC overwrites the earlier value.
    QTest::newRow("a later pair replaces") << first + "\n044525974 30101810000000000001\n"
                                           << QStringList{"044525974=30101810000000000001"} << QStringList();
    // A line that starts with # or ;, after any blanks, is skipped whole, so the second pair
    // behind the # is never read.
    QTest::newRow("comments and empty lines")
        << "# correspondent accounts\n\n; by BIC\n  \n" + first + "\n  # " + second << QStringList{both.first()}
        << QStringList();
    // Text after # or ; on a line is dropped, even when it holds a BIC and an account.
    QTest::newRow("a comment after a pair")
        << first + " # Тинькофф\n" + second + "; Уральский банк 046577002 30101810100000000002" << both
        << QStringList();
    QTest::newRow("two pairs on a line") << first + ' ' + second << both << QStringList();
    // A BIC waits for the next account across line ends, empty lines and comment lines.
    QTest::newRow("a pair over two lines") << QByteArray("044525974\n30101810400000000974 046577001\n\n"
                                                         "# its account:\n30101810100000000001\n")
                                           << both << QStringList();
    // Today's pairs of words would shift every account after these.
    QTest::newRow("a BIC followed by a BIC")
        << "040000001\n040000002 30101810000000000002\n" + first
        << QStringList{"040000002=30101810000000000002", both.first()} << QStringList{bicAlone(1, "040000001")};
    QTest::newRow("a lone account") << first + "\n30101810000000000002\n" + second << both
                                    << QStringList{accountAlone(2, "30101810000000000002")};
    QTest::newRow("a BIC at the end") << first + "\n040000001\n\n" << QStringList{both.first()}
                                      << QStringList{bicAlone(2, "040000001")};
    // Any word between them breaks the pair: the BIC, the word and the account are each named.
    QTest::newRow("a word between a BIC and an account")
        << "044525974 № 30101810400000000974\n" + second << QStringList{both.last()}
        << QStringList{bicAlone(1, "044525974"), otherWord(1, "№"), accountAlone(1, "30101810400000000974")};
    // The semicolon starts a comment, so the account after it is never seen and only the BIC is
    // named.
    QTest::newRow("semicolon between") << "044525974;30101810400000000974\r\n" + second << QStringList{both.last()}
                                       << QStringList{bicAlone(1, "044525974")};
    // A 19-digit word is no account, so the BIC before it is also named as standing alone.
    QTest::newRow("an account of 19 digits")
        << QByteArray("044525974 3010181040000000097\n") << QStringList()
        << QStringList{bicAlone(1, "044525974"), otherWord(1, "3010181040000000097")};
    QTest::newRow("a BIC of 8 digits") << QByteArray("04452597 30101810400000000974") << QStringList()
                                       << QStringList{otherWord(1, "04452597"),
                                                      accountAlone(1, "30101810400000000974")};
    // Words holding %1 or %2 appear in the messages as written and are not replaced by the line
    // number or by another word.
    QTest::newRow("a word with %2") << QByteArray("%2 %1") << QStringList()
                                    << QStringList{otherWord(1, "%2"), otherWord(1, "%1")};
}

// Words told by their shape: a BIC takes the account that is the next
// word; any word that makes no pair is named and changes no other pair.
void TestBespGenerator::readKsnp()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, skipped);
    const QString path = appDir.filePath(QStringLiteral("ksnp.txt"));
    writeFile(path, content);
    CKsnpMap map;
    QStringList named;
    // The call succeeds on a readable file even when it names words; named lists those words in
    // file order.
    QVERIFY(::readKsnp(map, path, nullptr, &named));
    QStringList actual;
    // QMap iterates by key, so entries come out sorted by BIC: 040000002 before 044525974.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        actual << it.key() + QLatin1Char('=') + it.value();
    QCOMPARE(actual, entries);
    QCOMPARE(named, skipped);

    // A file that does not exist leaves a filled map as it was; the return value is not checked
    // here.
    CKsnpMap kept{{"A", "1"}};
    ::readKsnp(kept, appDir.filePath(QStringLiteral("нет/ksnp.txt")));
    QCOMPARE(kept, (CKsnpMap{{"A", "1"}}));
}

void TestBespGenerator::gatewayNeedsCurrentED374_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("error");

    const QString ending = QStringLiteral(".\nДля генерации срочных платежей выберите в таблице \"ЭСИД\" ED374 "
                                          "и повторите исполнение сценария.");
    // With no current document the text says none is there; a wrong class is named in the text.
    QTest::newRow("none") << QString() << "Ошибка: текущее ЭС отсутствует" + ending;
    QTest::newRow("an ED101") << "ED101"
                              << "Ошибка: текущее ЭС ED101 не является ED374 (\"Информация об участниках БЭСП\")"
                                     + ending;
}

void TestBespGenerator::gatewayNeedsCurrentED374()
{
    QFETCH(QString, current);
    QFETCH(QString, error);
    CED101 other;
    // The ED101 is placed in the service tables under kind 5 only when the row names one.
    if (!current.isEmpty())
        serviceTables.currentByKind[5] = &other;
    serviceTables.currentByKind[2] = participants.get(); // another table's row does not count
    const std::unique_ptr<CED> epd = paymentTemplate(new CED101);
    gateway->genBesp(static_cast<CED101 *>(epd.get()), {}, {});
    QCOMPARE(console.toPlainText(), error);
    // When the check fails, nothing is added to outList.
    QVERIFY(outList.isEmpty());
}

void TestBespGenerator::gatewayListsPayments()
{
    // A pair for the TU 65 participant's BIC, so its payment takes this correspondent account in
    // place of the fixture's.
    writeFile(ksnpPath(), "046577001 30101810200000000777\n");
    serviceTables.currentByKind[5] = participants.get();
    paymentTables.focusedEd = participants.get(); // the focus is elsewhere: only the service row counts
    // The entry already in outList stays in front and the payment is appended after it, hence a
    // size of 2 and index 1.
    outList << new CED101;
    const std::unique_ptr<CED> epd = paymentTemplate(new CED103);
    // TU 65 alone gives one payment, of the template's class ED103.
    gateway->genBesp(static_cast<CED103 *>(epd.get()), {"65"}, {});
    QCOMPARE(outList.size(), 2);
    QCOMPARE(outList[1]->nodeName, QStringLiteral("ED103"));
    QCOMPARE(payeeLine(outList[1]), QStringLiteral("11 501 046577001 30101810200000000777 40504810300000000000"));
    QCOMPARE(console.toPlainText(), QString());
}

// What genBesp passes over, a line of ksnp.txt or a participant, it names
// on standard error, and goes on with the rest.
void TestBespGenerator::gatewayNamesWhatItPassesOver()
{
    writeFile(ksnpPath(), "046577001\n044525974 30101810200000000777\n");
    std::unique_ptr<CED374> list(readFixture<CED374>(QStringLiteral("ed374_participants.xml")));
    QVERIFY(list);
    // Three participants are spoiled: a BIC of letters in the last TU, an 8-digit BIC in the
    // first, and a 19-digit second account for the participant without a BIC.
    list->TUInfo.last()->CustomerInfo.first()->BIC = QStringLiteral("ABCDEFGHI");
    list->TUInfo.first()->CustomerInfo.first()->Name = QStringLiteral("Банк с БИК из 8 цифр");
    list->TUInfo.first()->CustomerInfo.first()->BIC = QStringLiteral("04452597");
    list->TUInfo.first()->CustomerInfo.at(1)->ListAcc.at(1)->Acc = QStringLiteral("4030281004525000000");
    serviceTables.currentByKind[5] = list.get();
    const std::unique_ptr<CED> epd = paymentTemplate(new CED101);
    gateway->genBesp(static_cast<CED101 *>(epd.get()), {}, {});
    // Only the first and third accounts of the participant without a BIC remain, numbered 11 and
    // 12.
    QCOMPARE(payeeLines(outList), (QStringList{"11 501 044525000  40101810045250010041",
                                               "12 502 044525000  40105810045250010042"}));
    // The ksnp.txt line comes first, then the participants in list order, TU 45 before TU 65.
    QCOMPARE(console.toPlainText().split(QLatin1Char('\n')),
             (QStringList{QStringLiteral("ksnp.txt, строка 1: БИК 046577001 без счёта после него"),
                          noBicText(QStringLiteral("Банк с БИК из 8 цифр"), "45", "04452597"),
                          QStringLiteral("Ошибка: участник ED374 «Федеральное казначейство» (ТУ 45, БИК \"\"): "
                                         "счёт \"4030281004525000000\" не из 20 цифр. Срочный платёж ему не создан."),
                          noBicText(QStringLiteral("ПАО \"Уральский банк\""), "65", "ABCDEFGHI")}));
}

void TestBespGenerator::gatewayRefusesKsnp_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("reason");

    // 3 GiB is 3221225472 bytes; the text gives the limit as 1048576, so kMaxKsnpSize + 1 reads
    // 1048577.
    QTest::newRow("3 GiB") << "file" << 3 * 1024 * 1024 * 1024LL
                           << "размер файла (3221225472 байт) больше допустимого (1048576 байт)";
    QTest::newRow("one byte past the limit") << "file" << kMaxKsnpSize + 1
                                             << "размер файла (1048577 байт) больше допустимого (1048576 байт)";
    // The size column is not used for a pipe or a directory.
    QTest::newRow("named pipe") << "pipe" << qint64(0) << "именованный канал — не обычный файл";
    QTest::newRow("directory") << "directory" << qint64(0) << "это каталог, а не файл";
}

// A "ksnp.txt" that is not a regular file or is too large is refused at
// once: no payment is made with accounts it might have changed.
void TestBespGenerator::gatewayRefusesKsnp()
{
    QFETCH(QString, kind);
    QFETCH(qint64, size);
    QFETCH(QString, reason);
    const QString path = ksnpPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (kind == QLatin1String("file")) {
        QFile file(path);
        // The file gets a valid pair first, so a refusal cannot come from its content.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("046577001 30101810200000000777\n") > 0);
        QVERIFY(file.resize(size)); // the rest holds no data and takes no room
    } else if (kind == QLatin1String("pipe")) {
        // A named pipe readable and writable by its owner; opening a FIFO for reading blocks until
        // a writer opens it.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QVERIFY(QDir().mkdir(path));
    }
    // QFile::remove fails on a directory, and only then is rmdir tried; the guard runs on every
    // exit from the test, failed checks included.
    const auto removeKsnp = qScopeGuard([path] { QFile::remove(path) || QDir().rmdir(path); });
    serviceTables.currentByKind[5] = participants.get();
    const std::unique_ptr<CED> epd = paymentTemplate(new CED101);
    {
        // genBesp runs inside the watchdog's scope, and the test requires that the watchdog did
        // not fire.
        CPipeWatchdog watchdog(path);
        gateway->genBesp(static_cast<CED101 *>(epd.get()), {}, {});
        QVERIFY(!watchdog.fired());
    }
    // The path appears with native separators, followed by the row's reason.
    QCOMPARE(console.toPlainText(), QStringLiteral("Ошибка: файл \"%1\" не прочитан: %2.\nСрочные платежи не сформированы.")
                                        .arg(QDir::toNativeSeparators(path), reason));
    QVERIFY(outList.isEmpty());
}

// A script passes its own payment object; the payments join what it saves.
void TestBespGenerator::scriptMakesPayments()
{
    serviceTables.currentByKind[5] = participants.get();
    // The template is a CED104 built by the script; member type 2 gives four payments.
    gateway->run(QStringLiteral("ed = CED104()\ned.AccDoc.AccDocNo = '10'\ned.Sum = '500'\ned.save()\n"
                               "gate.genBesp(ed, [], ['2'])\nprint(ed.save(), ed.AccDoc.AccDocNo)"));
    // ed keeps AccDocNo 10, and the 6 matches outList holding the first saved copy, the four
    // payments and the second copy.
    QCOMPARE(console.toPlainText(), QStringLiteral("6 10"));
    // mid(1, 4) skips the first saved copy at index 0.
    QCOMPARE(payeeLines(outList.mid(1, 4)),
             QStringList({"11 501 044525000  40101810045250010041", "12 502 044525000  40302810045250000001",
                          "13 503 044525000  40105810045250010042",
                          "14 504 046577001 30101810500000000001 40504810300000000000"}));
    // Every entry, the saved copies included, is of class ED104.
    for (CED *payment : qAsConst(outList))
        QCOMPARE(payment->nodeName, QStringLiteral("ED104"));
}

QTEST_MAIN(TestBespGenerator)
#include "tst_bespgenerator.moc"
