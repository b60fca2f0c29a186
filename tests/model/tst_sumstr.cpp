/*
 * Checks CSumStr::convert, which turns a string of digits into a sum written out in words, with
 * the last two digits kept in figures as the minor unit (kopecks or cents). Each row of
 * convert_data gives the digits, a capitalise flag, a currency code and the expected text. convert
 * runs each row through a fresh CSumStr. resultIsReplaced reuses one object to show that a call's
 * result does not carry over into the next.
 */
#include "model/sumstr.h"

#include <QtTest>

namespace {

// Currency codes passed as the third argument of convert; resultIsReplaced passes the literal 0,
// which is the rouble code.
const int kRoubles = 0;
const int kDollars = 1;

// Adds a row with capitalisation on; only the hand-built 'not capitalised' row turns it off. The
// expected words are decoded from UTF-8 so the Cyrillic text compares as a QString.
void addRow(const char *name, int currency, const char *digits, const char *words)
{
    QTest::newRow(name) << QByteArray(digits) << true << currency << QString::fromUtf8(words);
}

} // namespace

class TestSumStr : public QObject
{
    Q_OBJECT

private slots:
    void convert_data();
    void convert();
    void resultIsReplaced();
};

void TestSumStr::convert_data()
{
    QTest::addColumn<QByteArray>("digits");
    QTest::addColumn<bool>("capitalise");
    QTest::addColumn<int>("currency");
    QTest::addColumn<QString>("words");

    // The last two digits stay as figures: 12345 splits into 123, which is spelled out, and 45,
    // which is printed as is. Each unit word takes the form the count calls for, so one, two to
    // four, five and up, and the teens each pick different endings.
    addRow("hundreds tens units", kRoubles, "12345", "Сто двадцать три рубля 45 копеек");
    addRow("one rouble one kopeck", kRoubles, "101", "Один рубль 01 копейка");
    addRow("one rouble zero kopecks", kRoubles, "100", "Один рубль 00 копеек");
    addRow("two roubles", kRoubles, "200", "Два рубля 00 копеек");
    addRow("four roubles", kRoubles, "400", "Четыре рубля 00 копеек");
    addRow("five roubles", kRoubles, "500", "Пять рублей 00 копеек");
    addRow("twenty roubles", kRoubles, "2000", "Двадцать рублей 00 копеек");
    addRow("twenty one roubles", kRoubles, "2100", "Двадцать один рубль 00 копеек");
    addRow("teen roubles", kRoubles, "1100", "Одиннадцать рублей 00 копеек");
    addRow("teen after hundreds", kRoubles, "11200", "Сто двенадцать рублей 00 копеек");
    addRow("ten roubles", kRoubles, "1000", "Десять рублей 00 копеек");
    addRow("two kopecks", kRoubles, "102", "Один рубль 02 копейки");
    addRow("teen kopecks", kRoubles, "111", "Один рубль 11 копеек");
    addRow("twenty one kopecks", kRoubles, "121", "Один рубль 21 копейка");
    addRow("twenty five kopecks", kRoubles, "125", "Один рубль 25 копеек");
    addRow("one thousand", kRoubles, "100000", "Одна тысяча рублей 00 копеек");
    addRow("two thousand", kRoubles, "200000", "Две тысячи рублей 00 копеек");
    addRow("five thousand", kRoubles, "500000", "Пять тысяч рублей 00 копеек");
    addRow("ten thousand", kRoubles, "1000000", "Десять тысяч рублей 00 копеек");
    addRow("teen thousand", kRoubles, "1100000", "Одиннадцать тысяч рублей 00 копеек");
    addRow("twenty one thousand", kRoubles, "2100000", "Двадцать одна тысяча рублей 00 копеек");
    addRow("thousand and one", kRoubles, "100100", "Одна тысяча один рубль 00 копеек");
    addRow("one million", kRoubles, "100000000", "Один миллион рублей 00 копеек");
    addRow("two million", kRoubles, "200000000", "Два миллиона рублей 00 копеек");
    addRow("five million", kRoubles, "500000000", "Пять миллионов рублей 00 копеек");
    addRow("teen million", kRoubles, "1300000000", "Тринадцать миллионов рублей 00 копеек");
    addRow("million ten thousand", kRoubles, "101000000", "Один миллион десять тысяч рублей 00 копеек");
    addRow("million and two", kRoubles, "100000202", "Один миллион два рубля 02 копейки");
    addRow("one billion", kRoubles, "100000000000", "Один миллиард рублей 00 копеек");
    // Seventeen digits is the largest input that gets spelled out: fifteen major digits reaching
    // the trillions group, plus two minor ones. The row with eighteen digits falls back to a label
    // followed by the raw digits.
    addRow("seventeen digits", kRoubles, "99999999999999999",
            "Девятьсот девяносто девять триллионов девятьсот девяносто девять миллиардов "
            "девятьсот девяносто девять миллионов девятьсот девяносто девять тысяч "
            "девятьсот девяносто девять рублей 99 копеек");
    addRow("one trillion", kRoubles, "100000000000000", "Один триллион рублей 00 копеек");
    addRow("over seventeen digits", kRoubles, "123456789012345678", "сумма прописью: 123456789012345678");
    // With no major digits, or only zeros before the last two, only the minor part is printed, and
    // a single digit is padded to two ('5' gives '05').
    addRow("one digit", kRoubles, "5", "05 копеек");
    addRow("zero roubles", kRoubles, "000005", "05 копеек");
    addRow("zero", kRoubles, "0", "00 копеек");
    // Empty input yields empty output rather than a zero minor part.
    addRow("empty", kRoubles, "", "");
    // The minor part is copied verbatim, so 'a5' passes through unchanged while the major '1' is
    // still spelled out.
    addRow("other characters count as zero", kRoubles, "1a5", "Один рубль a5 копеек");
    QTest::newRow("not capitalised") << QByteArray("12345") << false << kRoubles
                                     << QString::fromUtf8("сто двадцать три рубля 45 копеек");

    // Currency 1 swaps in dollar and cent words under the same number agreement, including the
    // padded cents-only case.
    addRow("dollars", kDollars, "12345", "Сто двадцать три доллара США 45 центов");
    addRow("one dollar one cent", kDollars, "101", "Один доллар США 01 цент");
    addRow("two dollars three cents", kDollars, "203", "Два доллара США 03 цента");
    addRow("five dollars teen cents", kDollars, "512", "Пять долларов США 12 центов");
    addRow("thousand dollars", kDollars, "100000", "Одна тысяча долларов США 00 центов");
    addRow("cents only", kDollars, "7", "07 центов");
}

void TestSumStr::convert()
{
    QFETCH(QByteArray, digits);
    QFETCH(bool, capitalise);
    QFETCH(int, currency);
    // A fresh converter per row, so no earlier row can affect this one.
    CSumStr words;
    // convert returns UTF-8 bytes; QTEST compares their decoded form with the row's 'words'
    // column.
    QTEST(QString::fromUtf8(words.convert(digits, capitalise, currency)), "words");
}

void TestSumStr::resultIsReplaced()
{
    CSumStr words;
    // The first result is discarded. The second call must give only its own words, and a later
    // empty input must give an empty result, not the earlier text.
    words.convert("12345", true, 0);
    QCOMPARE(QString::fromUtf8(words.convert("101", true, 0)), QString::fromUtf8("Один рубль 01 копейка"));
    QVERIFY(words.convert("", true, 0).isEmpty());
}

QTEST_GUILESS_MAIN(TestSumStr)
#include "tst_sumstr.moc"
