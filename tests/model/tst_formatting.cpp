/*
 * Checks the model's text formatting and message-stamping helpers against fixed expectations: date
 * layout conversion, sums in kopecks, payment kind texts, account key digits, sums in words, and
 * the drawing of message numbers and file names from the settings file. Data-driven slots pair a
 * _data table with a QFETCH/QTEST body, so each row is one case. The stamping tests share one
 * settings file, set up from a temporary directory in initTestCase. Each of them writes the
 * counter and ED keys it relies on before it calls assignEdIdentity or nextEdFilePath.
 * RecordingPacket lets them see which virtual calls stamping makes, and on which object.
 */
#include "model/ced.h"
#include "model/formatting.h"
#include "model/settings.h"
#include "tests/support/inifile.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A packet stand-in that records what is done to it.
class RecordingPacket : public CED
{
public:
    // Logs the code instead of storing it, so a test can check both that the system code reached
    // the message and where it came relative to updateTotals.
    void setSystemCode(const QString &code) override { calls << QStringLiteral("setSystemCode ") + code; }
    // Always succeeds and leaves the error text alone, so any stamping failure a test sees comes
    // from the settings and not from the totals step.
    bool updateTotals(QString *) override
    {
        calls << QStringLiteral("updateTotals");
        return true;
    }
    // itemCount and item expose the items list, so a test can build a packet whose items are other
    // RecordingPackets; an empty list makes the object a single message.
    int itemCount() override { return items.size(); }
    CED *&item(int index) override { return items[index]; }

    // Not owned: tests point these at objects on their own stack.
    QList<CED *> items;
    // One entry per call, in call order, such as "setSystemCode 05".
    QStringList calls;
};

// What calcAccountKey returns for any input it refuses, in place of an account.
const QString kInvalid = QStringLiteral("Недопустимый код");
// The bank code passed to calcAccountKey by most account rows and by the one-digit sweep.
const QString kBic = QStringLiteral("044525225");

// A short-lived QSettings writes the counter out in its destructor, before the code under test
// reads the file.
void setEdNo(int number)
{
    QSettings(Settings::iniPath, QSettings::IniFormat).setValue(QStringLiteral("ED/EDNo"), number);
}

} // namespace

class TestFormatting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void convertDate_data();
    void convertDate();
    void xmlDates();
    void formatSum_data();
    void formatSum();
    void formatSumNumber();
    void paytKindText_data();
    void paytKindText();
    void calcAccountKey_data();
    void calcAccountKey();
    void everyOneDigitChangeIsCaught();
    void sumInWords();
    void assignEdIdentityOnMessage();
    void assignEdIdentityOnItems();
    void drawFailureReachesCaller();
    void dayOrAuthorWrongStampsNothing_data();
    void dayOrAuthorWrongStampsNothing();

private:
    // Lives as long as the test object, so the settings file and the file names built from its
    // path stay valid for every slot.
    QTemporaryDir m_dir;
};

// Runs before every other slot; if the temporary directory is invalid the run stops here, before
// any test writes settings.
void TestFormatting::initTestCase()
{
    QVERIFY(m_dir.isValid());
    Settings::init(m_dir.path());
}

// Each row rewrites value from layout from into layout to. A letter run in to takes characters
// from the place where the same letter stands in from, with case ignored, and other characters of
// to are copied. With from "YYYY-MM-DD", the layout "DD/MM/YY" gives 02/01/20, because YY takes
// the first two characters of the year.
void TestFormatting::convertDate_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("result");
    QTest::newRow("xml to display") << "2013-01-02" << "YYYY-MM-DD" << "DD.MM.YYYY" << "02.01.2013";
    QTest::newRow("display to xml") << "02.01.2013" << "DD.MM.YYYY" << "YYYY-MM-DD" << "2013-01-02";
    QTest::newRow("hyphens dropped") << "2013-01-02" << "YYYY-MM-DD" << "YYYYMMDD" << "20130102";
    QTest::newRow("lower-case patterns") << "2013-01-02" << "yyyy-mm-dd" << "dd.mm.yyyy" << "02.01.2013";
    QTest::newRow("mixed case run") << "2013-01-02" << "YYYY-MM-DD" << "DdmMYyyY" << "02012013";
    QTest::newRow("short run reads from the start") << "2013-01-02" << "YYYY-MM-DD" << "DD/MM/YY" << "02/01/20";
    // A run longer than its letter's characters in from stops when they run out: DDD over "05"
    // gives 05, and then ! is copied.
    QTest::newRow("run longer than its pool") << "05" << "DD" << "DDD!" << "05!";
    QTest::newRow("time") << "12:34:56" << "HH:MM:SS" << "HHMMSS" << "123456";
    // When value and from differ in length, the value comes back unchanged rather than scrambled.
    QTest::newRow("length differs") << "2013-1-02" << "YYYY-MM-DD" << "DD.MM.YYYY" << "2013-1-02";
    QTest::newRow("empty") << "" << "YYYY-MM-DD" << "DD.MM.YYYY" << "";
    QTest::newRow("letters above Latin-1 are literals") << "2013-01-02" << "YYYY-MM-DD" << "DD.ДД" << "02.ДД";
}

void TestFormatting::convertDate()
{
    QFETCH(QString, value);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QTEST(::convertDate(value, from, to), "result");
}

// A fixed pair of directions between YYYY-MM-DD and DD.MM.YYYY; empty input gives empty output.
void TestFormatting::xmlDates()
{
    QCOMPARE(fromXmlDate(QStringLiteral("2013-01-02")), QStringLiteral("02.01.2013"));
    QCOMPARE(toXmlDate(QStringLiteral("02.01.2013")), QStringLiteral("2013-01-02"));
    QCOMPARE(fromXmlDate(QString()), QString());
}

// The amount is kopecks as digits, with an optional leading minus. The last two digits follow the
// separator, leading zeros drop, and at least one rouble digit stays: "000120" gives 1-20 and "5"
// gives 0-05.
void TestFormatting::formatSum_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("result");
    QTest::newRow("plain") << "12345" << "-" << "123-45";
    QTest::newRow("one digit") << "5" << "-" << "0-05";
    QTest::newRow("leading zeros") << "000120" << "-" << "1-20";
    QTest::newRow("zero") << "0" << "-" << "0-00";
    QTest::newRow("zeros only") << "000" << "-" << "0-00";
    QTest::newRow("zero with point") << "0" << "." << "0.00";
    QTest::newRow("one rouble") << "100" << "-" << "1-00";
    QTest::newRow("empty") << "" << "-" << "";
    QTest::newRow("negative") << "-5" << "." << "-0.05";
    QTest::newRow("negative with leading zeros") << "-00150" << "-" << "-1-50";
    // The minus is dropped on a zero amount, so no negative zero is shown.
    QTest::newRow("negative zero") << "-0" << "." << "0.00";
    // Anything other than digits after an optional leading minus is returned as given, a lone sign
    // or a leading blank included.
    QTest::newRow("not a number stays whole") << "12a" << "." << "12a";
    QTest::newRow("sign alone stays whole") << "-" << "." << "-";
    QTest::newRow("inner sign stays whole") << "5-0" << "." << "5-0";
    QTest::newRow("blank stays whole") << " 5" << "." << " 5";
}

void TestFormatting::formatSum()
{
    QFETCH(QString, amount);
    QFETCH(QString, separator);
    QTEST(::formatSum(amount, separator), "result");
}

// The numeric form takes kopecks as qint64. Even the minimum, whose magnitude no positive qint64
// can hold, prints all its digits: -9223372036854775808 kopecks gives -92233720368547758.08.
void TestFormatting::formatSumNumber()
{
    QCOMPARE(::formatSumNumber(-5, "."), QStringLiteral("-0.05"));
    QCOMPARE(::formatSumNumber(-150, "."), QStringLiteral("-1.50"));
    QCOMPARE(::formatSumNumber(0, "."), QStringLiteral("0.00"));
    QCOMPARE(::formatSumNumber(std::numeric_limits<qint64>::min(), "."),
             QStringLiteral("-92233720368547758.08"));
}

// Translates payment kind codes to words and back. The flag only picks which word 5 becomes, and
// both words map back: экстренный gives 5 whatever the flag, while срочно gives 4. Values without
// a match come back unchanged, including 0, 1, empty text and a word in other letter case.
void TestFormatting::paytKindText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("urgentIsSrochno");
    QTest::addColumn<QString>("result");
    QTest::newRow("5 on payment forms") << "5" << true << "срочно";
    QTest::newRow("5 elsewhere") << "5" << false << "экстренный";
    QTest::newRow("экстренный, flag set") << "экстренный" << true << "5";
    QTest::newRow("экстренный, flag clear") << "экстренный" << false << "5";
    QTest::newRow("срочно") << "срочно" << true << "4";
    QTest::newRow("почтой") << "почтой" << false << "2";
    QTest::newRow("телеграфом") << "телеграфом" << false << "3";
    QTest::newRow("2") << "2" << false << "почтой";
    QTest::newRow("3") << "3" << false << "телеграфом";
    QTest::newRow("4") << "4" << false << "срочно";
    QTest::newRow("1") << "1" << true << "1";
    QTest::newRow("0") << "0" << true << "0";
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("case matters") << "Срочно" << true << "Срочно";
}

void TestFormatting::paytKindText()
{
    QFETCH(QString, value);
    QFETCH(bool, urgentIsSrochno);
    QTEST(::paytKindText(value, urgentIsSrochno), "result");
}

// Each row gives a bank code and a 20-character account. The result is the account with its ninth
// character replaced by the computed key, or kInvalid. For key 8, 40702810038000001207 comes back
// as 40702810838000001207. An account that is already valid comes back unchanged, so comparing
// input and output tests validity.
void TestFormatting::calcAccountKey_data()
{
    QTest::addColumn<QString>("bic");
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("isUbr");
    QTest::addColumn<QString>("result");
    const QString bic = kBic;
    QTest::newRow("key 8") << bic << "40702810038000001207" << false << "40702810838000001207";
    QTest::newRow("key 1") << bic << "40702810038000001208" << false << "40702810138000001208";
    QTest::newRow("key 7") << bic << "40702810938000001200" << false << "40702810738000001200";
    QTest::newRow("valid stays") << bic << "40702810838000001207" << false << "40702810838000001207";
    QTest::newRow("one digit changed") << bic << "40702810838000001217" << false << "40702810938000001217";
    QTest::newRow("Bank of Russia institution") << bic << "30101810000000000225" << true
                                                << "30101810400000000225";
    QTest::newRow("institution, key 8") << "044525000" << "40101810000000010041" << true
                                        << "40101810800000010041";
    // At the sixth place, a Latin letter from an allowed set is accepted: C is kept and lower-case
    // a comes back as A. Cyrillic С, D, or a letter at any other place is refused.
    QTest::newRow("currency letter") << bic << "30111C10000000000001" << false << "30111C10100000000001";
    QTest::newRow("lower-case letter") << bic << "30111a10000000000001" << false << "30111A10300000000001";
    QTest::newRow("Cyrillic letter") << bic << "30111С10000000000001" << false << kInvalid;
    QTest::newRow("letter outside the set") << bic << "30111D10000000000001" << false << kInvalid;
    // Accounts must be exactly 20 characters, and bank codes exactly nine digits, whether or not
    // isUbr is set.
    QTest::newRow("five characters") << bic << "40702" << false << kInvalid;
    QTest::newRow("empty account") << bic << "" << false << kInvalid;
    QTest::newRow("nineteen characters") << bic << "4070281003800000120" << false << kInvalid;
    QTest::newRow("twenty-one characters") << bic << "407028100380000012070" << false << kInvalid;
    QTest::newRow("letter elsewhere") << bic << "4070281003800000120A" << false << kInvalid;
    QTest::newRow("point") << bic << "4070281003800000.207" << false << kInvalid;
    QTest::newRow("short bank code") << "04452522" << "40702810038000001207" << false << kInvalid;
    QTest::newRow("long bank code") << "0445252250" << "40702810038000001207" << false << kInvalid;
    QTest::newRow("empty bank code") << "" << "40702810038000001207" << true << kInvalid;
    QTest::newRow("letter in bank code") << "04452522A" << "40702810038000001207" << false << kInvalid;
    QTest::newRow("letter in institution code") << "0445A5225" << "30101810000000000225" << true << kInvalid;
}

void TestFormatting::calcAccountKey()
{
    QFETCH(QString, bic);
    QFETCH(QString, account);
    QFETCH(bool, isUbr);
    QTEST(::calcAccountKey(bic, account, isUbr), "result");
}

// Tries all 171 single-digit changes of a valid account outside the key place and requires each to
// come out different from its input, so no one-digit slip passes as valid. Index 8 is skipped
// because it is the key digit that the function replaces.
void TestFormatting::everyOneDigitChangeIsCaught()
{
    const QString valid = QStringLiteral("40702810838000001207");
    QCOMPARE(::calcAccountKey(kBic, valid, false), valid);
    for (int i = 0; i < valid.size(); ++i) {
        if (i == 8)
            continue;
        for (char digit = '0'; digit <= '9'; ++digit) {
            if (valid.at(i) == QLatin1Char(digit))
                continue;
            QString changed = valid;
            changed[i] = QLatin1Char(digit);
            // Any result other than the input counts: either a corrected key or kInvalid.
            QVERIFY2(::calcAccountKey(kBic, changed, false) != changed, qPrintable(changed));
        }
    }
}

// 12345 kopecks is spelled in roubles, with the kopecks as digits. A one-digit amount has no
// rouble part and pads its kopecks to two digits. The 18-digit amount is not spelled and falls
// back to a labelled digit string.
void TestFormatting::sumInWords()
{
    QCOMPARE(::sumInWords(QStringLiteral("12345")), QStringLiteral("Сто двадцать три рубля 45 копеек"));
    QCOMPARE(::sumInWords(QStringLiteral("123456789012345678")),
             QStringLiteral("Сумма прописью: 123456789012345678"));
    QCOMPARE(::sumInWords(QStringLiteral("5")), QStringLiteral("05 копеек"));
    QCOMPARE(::sumInWords(QString()), QString());
}

// A message with no items takes the current counter value as its number and the date and author
// from the settings. It then gets setSystemCode with Settings::SystemCode, followed by
// updateTotals; the counter then reads one higher.
void TestFormatting::assignEdIdentityOnMessage()
{
    setEdNo(41);
    setIni({{"ED/EDDate", "2013-01-15"}, {"ED/EDAuthor", "4525000000"}});
    // SystemCode is a static, so each stamping test sets its own value rather than inherit one
    // from an earlier slot.
    Settings::SystemCode = QStringLiteral("05");
    RecordingPacket message;
    assignEdIdentity(&message);
    QCOMPARE(message.EDNo, QStringLiteral("41"));
    QCOMPARE(message.EDDate, QStringLiteral("2013-01-15"));
    QCOMPARE(message.EDAuthor, QStringLiteral("4525000000"));
    QCOMPARE(message.calls, (QStringList{QStringLiteral("setSystemCode 05"), QStringLiteral("updateTotals")}));
    QCOMPARE(Settings::nextEdNo(), QStringLiteral("42"));
}

// The packet takes the first number and its items the following ones in list order (7, 8, 9), so
// the counter ends at 10. Every item gets the settings' date and author, which overwrites the 1999
// date set on second. The items themselves receive no calls.
void TestFormatting::assignEdIdentityOnItems()
{
    setEdNo(7);
    setIni({{"ED/EDDate", "2020-02-29"}, {"ED/EDAuthor", "1234567890"}});
    Settings::SystemCode = QStringLiteral("01");
    RecordingPacket packet;
    RecordingPacket first;
    RecordingPacket second;
    second.EDDate = QStringLiteral("1999-01-01");
    packet.items = {&first, &second};
    assignEdIdentity(&packet);
    QCOMPARE(packet.EDNo, QStringLiteral("7"));
    QCOMPARE(first.EDNo, QStringLiteral("8"));
    QCOMPARE(second.EDNo, QStringLiteral("9"));
    for (const CED *item : packet.items) {
        QCOMPARE(item->EDDate, QStringLiteral("2020-02-29"));
        QCOMPARE(item->EDAuthor, QStringLiteral("1234567890"));
    }
    QVERIFY(first.calls.isEmpty());
    QVERIFY(second.calls.isEmpty());
    QCOMPARE(Settings::nextEdNo(), QStringLiteral("10"));
}

void TestFormatting::drawFailureReachesCaller()
{
    // A counter that is no number stamps nothing and names no file.
    QSettings settings(Settings::iniPath, QSettings::IniFormat);
    settings.setValue(QStringLiteral("ED/EDNo"), QStringLiteral("x"));
    settings.setValue(QStringLiteral("File/fileNum"), QStringLiteral("-5"));
    // sync writes both bad values out before the code under test opens the file through its own
    // QSettings.
    settings.sync();
    RecordingPacket message;
    message.EDNo = QStringLiteral("old");
    QString error;
    QVERIFY(!assignEdIdentity(&message, &error));
    // A failed draw keeps the message's earlier number, makes no calls, and quotes the bad value
    // in the error.
    QCOMPARE(message.EDNo, QStringLiteral("old"));
    QVERIFY(message.calls.isEmpty());
    QVERIFY(error.contains(QStringLiteral("\"x\"")));
    // The file counter is refused the same way: a negative count gives an empty path and an error
    // quoting -5.
    QVERIFY(nextEdFilePath(m_dir.path(), QStringLiteral("xml"), &error).isEmpty());
    QVERIFY(error.contains(QStringLiteral("\"-5\"")));
    // Leaves a numeric counter behind for the slots that run after this one.
    setEdNo(1);
}

// Each row pairs an ini date and author with the expected file name. Only a real YYYY-MM-DD date
// and a ten-digit author pass. 30 February, other layouts, and text made of path separators or
// parent-directory steps are refused, so no date can place a file outside the directory.
void TestFormatting::dayOrAuthorWrongStampsNothing_data()
{
    QTest::addColumn<QString>("edDate");
    QTest::addColumn<QString>("edAuthor");
    QTest::addColumn<QString>("fileName"); // empty: refused
    QTest::addColumn<bool>("stamped");
    const QString author = QStringLiteral("4525000000");
    // With fileNum 1, the name is ED_, then the date without hyphens, then the number padded to
    // six digits.
    QTest::newRow("date") << "2013-01-15" << author << "ED_20130115_000001.xml" << true;
    QTest::newRow("empty") << "" << author << "" << false;
    QTest::newRow("30 February") << "2026-02-30" << author << "" << false;
    QTest::newRow("day first") << "15.12.2026" << author << "" << false;
    QTest::newRow("slashes in date layout") << "2013/01/15" << author << "" << false;
    QTest::newRow("parent directories") << "../../../etc" << author << "" << false;
    QTest::newRow("backslashes") << "..\\..\\x" << author << "" << false;
    QTest::newRow("slashes at date positions") << "a/b/c/d/ef" << author << "" << false;
    // The file of a message takes its author too.
    QTest::newRow("author of 3 digits") << "2013-01-15" << "452" << "" << false;
    QTest::newRow("no author") << "2013-01-15" << "" << "" << false;
    QTest::newRow("author of 11 digits") << "2013-01-15" << "45250000001" << "" << false;
}

// The settings file's EDDate goes into a message and the name of its file
// only when it is a date, its EDAuthor only when it is ten digits: else no
// number is drawn for them, and the caller learns why.
void TestFormatting::dayOrAuthorWrongStampsNothing()
{
    QFETCH(QString, edDate);
    QFETCH(QString, edAuthor);
    QFETCH(QString, fileName);
    QFETCH(bool, stamped);
    setEdNo(5);
    // fileNum is reset for each row, so the expected name and the check on the counter do not
    // depend on earlier rows.
    QSettings(Settings::iniPath, QSettings::IniFormat).setValue(QStringLiteral("File/fileNum"), 1);
    setIni({{"ED/EDDate", qPrintable(edDate)}, {"ED/EDAuthor", qPrintable(edAuthor)}});
    RecordingPacket message;
    message.EDNo = QStringLiteral("old");
    QString stampError, pathError;
    QCOMPARE(assignEdIdentity(&message, &stampError), stamped);
    const QString dir = m_dir.path();
    const QString path = nextEdFilePath(dir, QStringLiteral("xml"), &pathError);
    // A refused path is empty; an accepted one joins the directory and the name with a slash.
    QCOMPARE(path, fileName.isEmpty() ? QString() : dir + QLatin1Char('/') + fileName);
    // When both the date and the author are wrong, the date error is the one reported.
    const QString refusal = Settings::edDateError().isEmpty() ? Settings::edAuthorError() : Settings::edDateError();
    QCOMPARE(pathError, fileName.isEmpty() ? refusal : QString());
    // Drawing a name advances fileNum to 2; a refusal must not use up a number.
    QCOMPARE(QSettings(Settings::iniPath, QSettings::IniFormat).value(QStringLiteral("File/fileNum")).toString(),
             QString::number(fileName.isEmpty() ? 1 : 2));
    if (stamped) {
        QCOMPARE(message.EDDate, edDate);
        QCOMPARE(message.EDAuthor, edAuthor);
        return;
    }
    QCOMPARE(message.EDNo, QStringLiteral("old"));
    QVERIFY(message.calls.isEmpty());
    QVERIFY(!refusal.isEmpty());
    QCOMPARE(stampError, refusal);
    // The message counter set to 5 above still reads 5, so a refused stamp drew no number.
    QCOMPARE(Settings::nextEdNo(), QStringLiteral("5"));
}

// Runs every private slot in declaration order under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestFormatting)
#include "tst_formatting.moc"
