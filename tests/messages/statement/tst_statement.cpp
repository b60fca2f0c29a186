/*
 * Exercises the statement messages end to end. Each test builds a message in code or parses one
 * from XML text through readDocument, then checks its fixed-width printed form, its saved XML or
 * its copies. The helpers in the anonymous namespace do four jobs: add an XML declaration to a
 * root element, cast the parsed message to the expected class, split the printed form into
 * CRLF-separated lines, and cut a bar-delimited row into cells. Every check therefore reads a
 * value by label, by cell index or by a fixed column offset. The kNotice and kReport fixtures are
 * shared by several tests and by the packet round trip at the end.
 */
#include "tests/support/amounts.h"
#include "tests/support/fixtures.h"

#include "messages/payment/ed107.h"
#include "messages/statement/ed209.h"
#include "messages/statement/ed210.h"
#include "messages/statement/ed211.h"
#include "messages/statement/ed217.h"
#include "messages/statement/ed221.h"
#include "model/formatting.h"

#include <QtTest>

namespace {

// Prepends the XML declaration and a newline, so the fixtures need to hold only the root element.
QByteArray document(const QByteArray &root)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + root;
}

// Returns the parsed message as T, or null when parsing fails or the message is of another class.
// On a class mismatch the message is deleted here; otherwise the caller owns it, and the tests
// hold it in a QScopedPointer.
template <class T>
T *read(const QByteArray &root)
{
    CED *message = readDocument(document(root));
    T *typed = dynamic_cast<T *>(message);
    if (!typed)
        delete message;
    return typed;
}

// Splitting on CRLF leaves each line's padding intact, so fixed column offsets read the same
// positions the printer wrote.
QStringList printed(CNode &message)
{
    return message.printForm().split(QStringLiteral("\r\n"));
}

// The first printed line that holds the text, or an empty string.
QString lineWith(const QStringList &lines, const QString &text)
{
    for (const QString &line : lines)
        if (line.contains(text))
            return line;
    return QString();
}

// The cells of a table row printed between bars.
QStringList cells(const QString &row)
{
    // Dropping the first and last parts removes the text outside the outer bars: "|a|b|" splits
    // into "", "a", "b", "" and yields "a", "b". A line with no bar yields an empty list, so the
    // size checks reject it.
    QStringList parts = row.split(QLatin1Char('|'));
    return parts.mid(1, parts.size() - 2);
}

// Builds a heap entry with the given document number, side and amount for the caller to append to
// a TransInfo list. TurnoverKind "1" prints as a blank mark, as the turnoverMark data shows.
CTransInfo *entry(const QString &accDocNo, const QString &dc, const QString &sum)
{
    auto *e = new CTransInfo;
    e->AccDocNo = accDocNo;
    e->DC = dc;
    e->Sum = sum;
    e->TurnoverKind = QStringLiteral("1");
    return e;
}

// Four credit entries. The first goes 100 to 250 and its first document has PaytKind 5; the second
// goes 250 to 245 and its first document has PaytKind 1; the third has operation "01" and goes 0
// to 700; the fourth has operation "1", goes 0 to 900 and has no documents.
const QByteArray kNotice =
    "<ed:ED217 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"5\" EDDate=\"2015-03-12\" EDAuthor=\"4525000000\" "
    "InfoDate=\"2015-03-12\" BIC=\"044525101\" CorrespAcc=\"30101810100000000101\">"
    "<ed:AccDocInfo AccDocNo=\"1\" AccDocDate=\"2015-03-12\" Sum=\"1\"/>"
    "<ed:CreditInfo CreditOperation=\"1\" CreditLimit=\"900\" DebtBefore=\"100\" DebtAfter=\"250\">"
    "<ed:AccDocInfo AccDocNo=\"11\" AccDocDate=\"2015-03-12\" Sum=\"100\" PaytKind=\"5\"/>"
    "<ed:AccDocInfo AccDocNo=\"12\" AccDocDate=\"2015-03-12\" Sum=\"50\" PaytKind=\"1\"/>"
    "<ed:AccDocInfo AccDocNo=\"13\" AccDocDate=\"2015-03-12\" Sum=\"50\" PaytKind=\"4\"/>"
    "</ed:CreditInfo>"
    "<ed:CreditInfo CreditOperation=\"1\" CreditLimit=\"900\" DebtBefore=\"250\" DebtAfter=\"245\">"
    "<ed:AccDocInfo AccDocNo=\"14\" AccDocDate=\"2015-03-12\" Sum=\"5\" PaytKind=\"1\"/>"
    "<ed:AccDocInfo AccDocNo=\"15\" AccDocDate=\"2015-03-12\" Sum=\"5\" PaytKind=\"5\"/>"
    "</ed:CreditInfo>"
    "<ed:CreditInfo CreditOperation=\"01\" CreditLimit=\"900\" DebtBefore=\"0\" DebtAfter=\"700\">"
    "<ed:AccDocInfo AccDocNo=\"16\" AccDocDate=\"2015-03-12\" Sum=\"700\" PaytKind=\"5\"/>"
    "</ed:CreditInfo>"
    "<ed:CreditInfo CreditOperation=\"1\" CreditLimit=\"900\" DebtBefore=\"0\" DebtAfter=\"900\"/>"
    "</ed:ED217>";

// Copies in mixed order: a brief copy first; a full copy holding ED101, then ED107, then ED201; an
// empty full copy with control code 3101; a second brief copy; and a full copy whose ED101 amount
// is not a number.
const QByteArray kReport =
    "<ed:ED221 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"7\" EDDate=\"2015-03-12\" EDAuthor=\"4525000000\" "
    "OutBal=\"0\" EnterBal=\"0\" Acc=\"30101810100000000101\" AbstractDate=\"2015-03-12\" "
    "EndTime=\"18:00:00\" TransDate=\"2015-03-12\">"
    "<ed:EDCopyBrf Sum=\"5\"><ed:EDRefID EDNo=\"1\" EDDate=\"2015-03-12\" EDAuthor=\"4525101000\"/></ed:EDCopyBrf>"
    "<ed:EDCopy CtrlCode=\"0000\">"
    "<ed:ED101 EDNo=\"2\" EDDate=\"2015-03-12\" EDAuthor=\"4525101000\" TransKind=\"01\" Sum=\"100\"/>"
    "<ed:ED107 EDNo=\"900000123\" EDDate=\"2015-03-12\" EDAuthor=\"4525101000\" TransKind=\"01\" Sum=\"-5\">"
    "<ed:AccDoc AccDocNo=\"654321\" AccDocDate=\"2015-03-11\"/></ed:ED107>"
    "<ed:ED201 EDNo=\"3\"/>"
    "</ed:EDCopy>"
    "<ed:EDCopy CtrlCode=\"3101\"/>"
    "<ed:EDCopyBrf CtrlCode=\"0000\" Sum=\"6\"/>"
    "<ed:EDCopy CtrlCode=\"0000\">"
    "<ed:ED101 EDNo=\"4\" EDDate=\"2015-03-12\" EDAuthor=\"4525101000\" TransKind=\"01\" Sum=\"abc\"/>"
    "</ed:EDCopy>"
    "</ed:ED221>";

} // namespace

// Each private slot is one test. A slot ending in _data supplies rows that QtTest feeds, one run
// per row, to the slot of the same name without the suffix.
class TestStatement : public QObject
{
    Q_OBJECT

private slots:
    void statementEntriesCopyDeeply();
    void copyChecksTheClass();
    void turnoverMark_data();
    void turnoverMark();
    void entryAmounts_data();
    void entryAmounts();
    void balances_data();
    void balances();
    void otherBalancesThatAreNone();
    void debtCountedOncePerEntry();
    void creditTotalsPast18Digits();
    void creditTotalsBackWithin18Digits();
    void debtAmounts_data();
    void debtAmounts();
    void absentDebtsAreNoDebt_data();
    void absentDebtsAreNoDebt();
    void noticeListsCopyDeeply();
    void reportReadsLatestPaymentOfACopy();
    void reportRowsTolerateMissingMessages();
    void wrappedValuesKeepTheirLines();
    void servicePacketHoldsStatementMessages();
};

// Three entries copied over five: the destination holds three copies that
// outlive the source; copying onto itself changes nothing.
void TestStatement::statementEntriesCopyDeeply()
{
    // The source lives on the heap so it can be deleted during the test, which proves the
    // destination's entries do not point into it.
    auto *source = new CED211;
    for (const char *no : {"1", "2", "3"})
        source->TransInfo.append(entry(no, "1", "100"));
    // A nested reference field, to check that copying reaches below the entry's own attributes.
    source->TransInfo.first()->EDRefID.EDNo = "77";
    CED211 dest;
    for (int i = 0; i < 5; ++i)
        dest.TransInfo.append(entry("9", "2", "1"));

    // copyTo replaces the five existing entries instead of appending, leaving exactly the source's
    // three.
    QVERIFY(source->copyTo(&dest));
    QCOMPARE(dest.TransInfo.size(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY(dest.TransInfo.at(i) != source->TransInfo.at(i));
    // The saved XML is taken before the delete, so the comparison after it would fail if dest
    // shared an entry with the source.
    const QByteArray expected = saved(*source);
    delete source;
    QCOMPARE(saved(dest), expected);
    QCOMPARE(dest.TransInfo.first()->EDRefID.EDNo, QStringLiteral("77"));

    QVERIFY(dest.copyTo(&dest));
    QCOMPARE(saved(dest), expected);

    // The copy constructor also copies entries into new objects rather than sharing pointers.
    CED211 constructed(dest);
    QVERIFY(constructed.TransInfo.first() != dest.TransInfo.first());
    QCOMPARE(saved(constructed), expected);
    // TransInfo entries do not add to itemCount, which the packet test at the end uses to count
    // messages.
    QCOMPARE(dest.itemCount(), 0);
}

// A destination of the same element name but another class is refused.
void TestStatement::copyChecksTheClass()
{
    CED211 statement;
    statement.Acc = "30101810100000000101";
    CED210 request;
    // Giving the request the statement's element name shows that copyTo refuses by class, not by
    // nodeName.
    request.nodeName = "ED211";
    QVERIFY(!statement.copyTo(&request));
    // A refused copy writes nothing into the destination.
    QVERIFY(request.Acc.isEmpty());
    QVERIFY(!statement.copyTo(nullptr));
}

void TestStatement::turnoverMark_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("mark");
    // Only kinds 2 and 3 print a mark. Kind 1 and an empty kind print two spaces, and an unknown
    // kind prints as given, padded to two characters.
    QTest::newRow("main") << "1" << "  ";
    QTest::newRow("final") << "2" << "ЗО";
    QTest::newRow("emission final") << "3" << "ЭЗ";
    QTest::newRow("empty") << "" << "  ";
    QTest::newRow("unknown") << "7" << "7 ";
}

void TestStatement::turnoverMark()
{
    QFETCH(QString, kind);
    CED211 statement;
    statement.TransInfo.append(entry("1", "1", "100"));
    statement.TransInfo.first()->TurnoverKind = kind;
    // The row is found by its document number in a five-wide cell; cell 6 of the ten holds the
    // mark.
    const QStringList row = cells(lineWith(printed(statement), "|    1|"));
    QCOMPARE(row.size(), 10);
    QTEST(row.at(6), "mark");
}

void TestStatement::entryAmounts_data()
{
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("shown");
    // Amounts are whole kopecks, so 1250 prints as 12.50. A 19-digit value, a sign or a decimal
    // point is not accepted as an amount.
    QTest::newRow("an amount") << "1250" << "12.50";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("19 digits") << "9999999999999999999" << "не сумма";
    QTest::newRow("negative") << "-500" << "не сумма";
    QTest::newRow("roubles with a point") << "12.50" << "не сумма";
}

// An entry's amount shows in the column of its side, as a figure it holds
// or as "не сумма".
void TestStatement::entryAmounts()
{
    QFETCH(QString, sum);
    QFETCH(QString, shown);
    CED211 statement;
    statement.TransInfo.append(entry("1", "1", sum));
    statement.TransInfo.append(entry("2", "2", sum));
    const QStringList lines = printed(statement);
    const QStringList debit = cells(lineWith(lines, "|    1|"));
    const QStringList credit = cells(lineWith(lines, "|    2|"));
    QCOMPARE(debit.size(), 10);
    QCOMPARE(credit.size(), 10);
    // A debit entry fills cell 7 and leaves cell 8 empty, and a credit entry does the reverse, in
    // every data row including the failing ones.
    QCOMPARE(QStringList({debit.at(7).trimmed(), debit.at(8).trimmed()}), QStringList({shown, QString()}));
    QCOMPARE(QStringList({credit.at(7).trimmed(), credit.at(8).trimmed()}), QStringList({QString(), shown}));
}

void TestStatement::balances_data()
{
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("debit");
    QTest::addColumn<QString>("credit");
    // The sign chooses the side: 150 prints as a passive 1.50 under credit, -150 as an active 1.50
    // under debit, and -5 as 0.05. Zero has no side and prints 0.00 under credit; an empty balance
    // prints nothing.
    QTest::newRow("passive") << "150" << "Пассив" << "" << "1.50";
    QTest::newRow("active") << "-150" << "Актив" << "1.50" << "";
    QTest::newRow("active kopecks") << "-5" << "Актив" << "0.05" << "";
    QTest::newRow("zero") << "0" << "" << "" << "0.00";
    QTest::newRow("empty") << "" << "" << "" << "";
    // Anything but bare digits with an optional leading minus prints "не сумма" under credit with
    // no side. That covers a plus sign, a lone minus, and 19 or more digits, even when they are
    // leading zeros after a minus.
    QTest::newRow("not a number") << "12a" << "" << "" << "не сумма";
    QTest::newRow("roubles with a point") << "12.5" << "" << "" << "не сумма";
    QTest::newRow("plus sign") << "+150" << "" << "" << "не сумма";
    QTest::newRow("minus alone") << "-" << "" << "" << "не сумма";
    QTest::newRow("negative of 19 digits") << "-0000000000000000150" << "" << "" << "не сумма";
    QTest::newRow("20 digits") << "99999999999999999999" << "" << "" << "не сумма";
}

void TestStatement::balances()
{
    QFETCH(QString, balance);
    CED211 statement;
    statement.EnterBal = balance;
    statement.OutBal = balance;
    const QStringList lines = printed(statement);
    // Both balances get the same value, so one data row checks both lines.
    for (const char *label : {"Входящий остаток", "Исходящий остаток"}) {
        const QString line = lineWith(lines, label);
        // The side, debit and credit fields sit at columns 65, 75 and 97, with widths 9, 21 and
        // 21.
        QTEST(line.mid(65, 9).trimmed(), "side");
        QTEST(line.mid(75, 21).trimmed(), "debit");
        QTEST(line.mid(97, 21).trimmed(), "credit");
    }
}

// Each entry's debt difference counts once, whatever number of documents
// it has; its first document decides whether it is a BESP credit. Every
// document shows; entries without documents or not granting credit count
// nothing; a negative total keeps its sign.
void TestStatement::debtCountedOncePerEntry()
{
    QScopedPointer<CED217> notice(read<CED217>(kNotice));
    QVERIFY(notice);
    QCOMPARE(notice->CreditInfo.size(), 4);
    const QStringList lines = printed(*notice);
    // The "Банком России:" total: the first entry adds 250-100 = 150 kopecks and the second adds
    // 245-250 = -5, giving 145, printed 1.45. The "01" operation and the entry without documents
    // add nothing.
    QCOMPARE(lineWith(lines, "Банком России:").mid(62).trimmed(), QStringLiteral("1.45"));
    // The BESP total takes only the first entry, whose first document has PaytKind 5: 150 kopecks,
    // printed 1.50. The second entry's first document has PaytKind 1, so its later PaytKind 5
    // document does not make it count.
    QCOMPARE(lineWith(lines, "через систему БЭСП:").mid(62).trimmed(), QStringLiteral("1.50"));

    QStringList documents;
    for (const QString &line : lines) {
        const QStringList row = cells(line);
        // Nested document rows have nine cells, and numbers above 10 select them. Cell 8 holds the
        // mark: PaytKind 5 and 4 print "+", PaytKind 1 prints "-".
        if (row.size() == 9 && row.at(2).trimmed().toInt() > 10)
            documents << row.at(2).trimmed() + row.at(8);
    }
    QCOMPARE(documents, (QStringList{"11+", "12-", "13+", "14-", "15+", "16+"}));

    // Removing the last and first entries leaves the -5 entry and the "01" entry, so the total
    // becomes -0.05 and BESP 0.00.
    delete notice->CreditInfo.takeLast();
    delete notice->CreditInfo.takeAt(0);
    const QStringList negative = printed(*notice);
    QCOMPARE(lineWith(negative, "Банком России:").mid(62).trimmed(), QStringLiteral("-0.05"));
    QCOMPARE(lineWith(negative, "через систему БЭСП:").mid(62).trimmed(), QStringLiteral("0.00"));
}

// Credit totals past 18 digits are not shown, rather than shown wrapped or
// with a nineteenth digit.
void TestStatement::creditTotalsPast18Digits()
{
    CED217 notice;
    // Each entry raises the debt by 999999999999999999 kopecks, the largest 18-digit amount, and
    // two of them sum to 19 digits.
    for (int i = 0; i < 2; ++i) {
        CCreditInfo *entry = notice.CreditInfo.appendNew();
        entry->CreditOperation = "1";
        entry->DebtBefore = "0";
        entry->DebtAfter = "999999999999999999";
        entry->AccDocInfo.appendNew()->PaytKind = "5";
    }
    const QStringList lines = printed(notice);
    QCOMPARE(lineWith(lines, "Банком России:").mid(62).trimmed(), QStringLiteral("больше 18 цифр"));
    QCOMPARE(lineWith(lines, "через систему БЭСП:").mid(62).trimmed(), QStringLiteral("больше 18 цифр"));

    delete notice.CreditInfo.takeLast();
    // A single entry fits: its 18 digits print as 9999999999999999.99.
    QCOMPARE(lineWith(printed(notice), "Банком России:").mid(62).trimmed(),
             QStringLiteral("9999999999999999.99"));
}

namespace {

// An urgent credit entry of the notice, its debt going from before to after.
void addCredit(CED217 &notice, const QString &before, const QString &after)
{
    CCreditInfo *entry = notice.CreditInfo.appendNew();
    entry->CreditOperation = "1";
    entry->DebtBefore = before;
    entry->DebtAfter = after;
    // One document of PaytKind 5 makes the entry count in the BESP total as well.
    entry->AccDocInfo.appendNew()->PaytKind = "5";
}

QString creditTotal(CED217 &notice)
{
    // The total after the label is read from column 62 onward.
    return lineWith(printed(notice), "Банком России:").mid(62).trimmed();
}

} // namespace

// Debts that rise twice by the maximum and fall back: only the final total
// is held to 18 digits. A debt may be negative.
void TestStatement::creditTotalsBackWithin18Digits()
{
    const QString maximum = QStringLiteral("999999999999999999");
    CED217 notice;
    addCredit(notice, "0", maximum);
    addCredit(notice, "0", maximum);
    // The running sum reaches 19 digits after the second entry and falls back to 0, and only the
    // final value is checked against the limit.
    addCredit(notice, maximum, "0");
    addCredit(notice, maximum, "0");
    QCOMPARE(creditTotal(notice), QStringLiteral("0.00"));
    // A debt going from -150 to -999999999999999999 adds -999999999999999849, printed
    // -9999999999999998.49.
    addCredit(notice, "-150", "-" + maximum);
    QCOMPARE(creditTotal(notice), QStringLiteral("-9999999999999998.49"));
    // A further -151 gives -1000000000000000000, which has 19 digits, so the total is not shown.
    addCredit(notice, "0", "-151");
    QCOMPARE(creditTotal(notice), QStringLiteral("больше 18 цифр"));
}

// The balances of the other statement forms: one that is no amount reads
// "не сумма", never as a figure.
void TestStatement::otherBalancesThatAreNone()
{
    CED221 report;
    report.EnterBal = QStringLiteral("12.5");
    report.OutBal = QStringLiteral("-150");
    const QStringList lines = printed(report);
    // The decimal point makes the entering balance no amount. The outgoing -150 keeps its sign as
    // -1.50 at column 42, whereas the ED211 form moves the sign into a side field.
    QCOMPARE(lineWith(lines, "Входящий остаток").mid(42).trimmed(), QStringLiteral("не сумма"));
    QCOMPARE(lineWith(lines, "Исходящий остаток").mid(42).trimmed(), QStringLiteral("-1.50"));

    CED217 notice;
    addCredit(notice, "12.5", "-150");
    // The document row is found by its "+" mark; cells 6 and 7 hold the debt before and after.
    const QStringList row = cells(lineWith(printed(notice), "|+|"));
    QCOMPARE(row.size(), 9);
    QCOMPARE(row.at(6).trimmed(), QStringLiteral("не сумма"));
    QCOMPARE(row.at(7).trimmed(), QStringLiteral("-1.50"));
}

void TestStatement::debtAmounts_data()
{
    // Rows come from the shared fixture addItemAmountRows, which supplies the amount, named and
    // debtTotal columns read below.
    addItemAmountRows();
}

// Both totals of the debts going from 0 to 100 and from 0 to the amount.
void TestStatement::debtAmounts()
{
    QFETCH(QString, amount);
    QFETCH(bool, named);
    QFETCH(QString, debtTotal);
    CED217 notice;
    addCredit(notice, "0", "100");
    addCredit(notice, "0", amount);
    // A non-empty debtTotal, formatted with a point, is the expected total. Otherwise named
    // chooses between the text naming CreditInfo 2 as no amount and the 18-digit overflow text.
    const QString expected = !debtTotal.isEmpty() ? formatSum(debtTotal, ".")
                             : named              ? QStringLiteral("не сумма в CreditInfo 2")
                                                  : QStringLiteral("больше 18 цифр");
    const QStringList lines = printed(notice);
    QCOMPARE(lineWith(lines, "Банком России:").mid(62).trimmed(), expected);
    QCOMPARE(lineWith(lines, "через систему БЭСП:").mid(62).trimmed(), expected);
}

void TestStatement::absentDebtsAreNoDebt_data()
{
    QTest::addColumn<QByteArray>("debt");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("total");
    // Sums and debts are in kopecks, so 40000000 prints as 400000.00. The repayment has operation
    // "2" and adds nothing, so the total stays at the credit's 400000.00.
    QTest::newRow("absent") << QByteArray() << "0.00" << "400000.00";
    QTest::newRow("empty") << QByteArray(" DebtBefore=\"\"") << "0.00" << "400000.00";
    QTest::newRow("zero") << QByteArray(" DebtBefore=\"0\"") << "0.00" << "400000.00";
    // An unreadable debt prints "не сумма", and the total names the entry holding it, CreditInfo
    // 1.
    QTest::newRow("not an amount") << QByteArray(" DebtBefore=\"abc\"") << "не сумма" << "не сумма в CreditInfo 1";
}

// A day's first credit through BESP, from the debt given (none when the
// attribute is absent or empty), then its full repayment, after which the
// notice states no debt: an absent or empty debt prints and counts as 0.
void TestStatement::absentDebtsAreNoDebt()
{
    QFETCH(QByteArray, debt);
    QFETCH(QString, shown);
    QFETCH(QString, total);
    // Renaming the same attribute text makes the repayment's debt after match the credit's debt
    // before, including the absent and empty cases.
    QByteArray repaid = debt;
    repaid.replace("DebtBefore", "DebtAfter");
    const QByteArray document = "<ed:AccDocInfo AccDocNo=\"1\" AccDocDate=\"2015-03-12\" Sum=\"40000000\" PaytKind=\"5\"/>";
    QScopedPointer<CED217> notice(read<CED217>(
        "<ed:ED217 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"5\" EDDate=\"2015-03-12\" EDAuthor=\"4525000000\" "
        "InfoDate=\"2015-03-12\" BIC=\"044525101\" CorrespAcc=\"30101810100000000101\">"
        "<ed:CreditInfo CreditOperation=\"1\" CreditLimit=\"90000000\""
        + debt + " DebtAfter=\"40000000\">" + document
        + "</ed:CreditInfo><ed:CreditInfo CreditOperation=\"2\" CreditLimit=\"90000000\" DebtBefore=\"40000000\""
        + repaid + ">" + document + "</ed:CreditInfo></ed:ED217>"));
    QVERIFY(notice);
    const QStringList lines = printed(*notice);
    // Both entries' documents have PaytKind 5, so each prints one row marked "+".
    const QStringList rows = lines.filter(QStringLiteral("|+|"));
    QCOMPARE(rows.size(), 2);
    const QStringList credit = cells(rows.at(0));
    const QStringList repayment = cells(rows.at(1));
    QCOMPARE(credit.size(), 9);
    QCOMPARE(repayment.size(), 9);
    // Cell 6 is the credit's debt before and cell 7 the repayment's debt after.
    QCOMPARE(credit.at(6).trimmed(), shown);
    QCOMPARE(repayment.at(7).trimmed(), shown);
    QCOMPARE(lineWith(lines, "Банком России:").mid(62).trimmed(), total);
    QCOMPARE(lineWith(lines, "через систему БЭСП:").mid(62).trimmed(), total);
}

void TestStatement::noticeListsCopyDeeply()
{
    QScopedPointer<CED217> source(read<CED217>(kNotice));
    QVERIFY(source);
    // clone returns a CNode; the cast checks that it keeps the concrete class.
    QScopedPointer<CNode> clone(source->clone());
    auto *copy = dynamic_cast<CED217 *>(clone.data());
    QVERIFY(copy);
    QCOMPARE(copy->CreditInfo.size(), 4);
    QCOMPARE(copy->CreditInfo.first()->AccDocInfo.size(), 3);
    // Nested documents are new objects, not shared with the source.
    QVERIFY(copy->CreditInfo.first()->AccDocInfo.first() != source->CreditInfo.first()->AccDocInfo.first());
    const QByteArray expected = saved(*source);
    // The source is freed before comparing, so any shared pointer would show up in the saved text.
    source.reset();
    QCOMPARE(saved(*copy), expected);

    CED217 single;
    single.CreditInfo.appendNew()->AccDocInfo.appendNew()->AccDocNo = "1";
    // Copying onto the fuller notice shrinks CreditInfo from four entries to one and replaces its
    // documents.
    QVERIFY(single.copyTo(copy));
    QCOMPARE(copy->CreditInfo.size(), 1);
    QCOMPARE(copy->CreditInfo.first()->AccDocInfo.first()->AccDocNo, QStringLiteral("1"));
}

// A later payment element of a copy replaces the earlier one; brief copies
// are written after the full ones; a copy clones its messages.
void TestStatement::reportReadsLatestPaymentOfACopy()
{
    QScopedPointer<CED221> report(read<CED221>(kReport));
    QVERIFY(report);
    // Three full and two brief copies, whatever their order in the text.
    QCOMPARE(report->EDCopy.size(), 3);
    QCOMPARE(report->EDCopyBrf.size(), 2);
    // The ED107 that follows ED101 in the first copy replaces it, and the ED201 after it does not;
    // the copy with no message holds null.
    QVERIFY(dynamic_cast<CED107 *>(report->EDCopy.first()->ed));
    QCOMPARE(report->EDCopy.at(1)->ed, nullptr);

    const QByteArray text = saved(*report);
    // One ED107 and one ED101 remain: the first copy's ED101 was dropped, and the third copy's
    // ED101 survives.
    QCOMPARE(text.count("<ed:ED107 "), 1);
    QCOMPARE(text.count("<ed:ED101 "), 1);
    // Every brief copy is written after the last full copy, even though the source text begins
    // with one.
    QVERIFY(text.indexOf("<ed:EDCopyBrf") > text.lastIndexOf("<ed:EDCopy "));

    CED221 dest;
    // The destination starts with a copy holding its own child, which copyTo has to replace.
    dest.EDCopy.appendNew()->getChild("ED103");
    QVERIFY(report->copyTo(&dest));
    // The destination holds its own message object, so it survives resetting the report.
    QVERIFY(dest.EDCopy.first()->ed != report->EDCopy.first()->ed);
    report.reset();
    QCOMPARE(saved(dest), text);
    QCOMPARE(dest.itemCount(), 0);
}

void TestStatement::reportRowsTolerateMissingMessages()
{
    QScopedPointer<CED221> report(read<CED221>(kReport));
    QVERIFY(report);
    QStringList rows;
    for (const QString &line : printed(*report)) {
        const QStringList row = cells(line);
        // Data rows have eight cells; separator lines with "--" and header lines holding "Код" or
        // "рез." are excluded.
        if (row.size() == 8 && !line.contains(QStringLiteral("--")) && !line.contains(QStringLiteral("Код"))
            && !line.contains(QStringLiteral("рез.")))
            rows << row.join(QLatin1Char('|'));
    }
    // The ED107 copy shows its own number and its document's number and date. The empty copy shows
    // only its control code, and the last copy shows its ED101 number and kind. Both amounts, -5
    // and "abc", print "не сумма".
    QCOMPARE(rows, (QStringList{
                       "0000  |900000123|2015-03-12|4525101000|  |654321|2015-03-11|           не сумма",
                       "3101  |         |          |          |  |      |          |                   ",
                       "0000  |4        |2015-03-12|4525101000|01|      |          |           не сумма",
                   }));
}

// Long texts take lines of their own instead of running over the labels
// below them.
void TestStatement::wrappedValuesKeepTheirLines()
{
    CED209 notice;
    notice.StoppageReason = "06";
    // 200 characters wrap into lines of 80, 80 and 40.
    notice.Annotation = QString(200, QLatin1Char('x'));
    const QStringList lines = printed(notice);
    const int reason = lines.indexOf(lineWith(lines, "Причина ограничения:"));
    // The reason text starts at column 28 and runs over three lines. Joining and simplifying them
    // compares it with the lookup text wherever the wrap fell.
    const QString text = lines.at(reason).mid(28) + lines.at(reason + 1).mid(28) + lines.at(reason + 2).mid(28);
    QCOMPARE(text.simplified(), notice.lookup(QStringLiteral("StoppageReason"), "06").simplified());
    // The next label appears only after the wrapped reason lines end.
    QCOMPARE(lines.at(reason + 3).trimmed(), QStringLiteral("Текст пояснения:"));
    QCOMPARE(lines.at(reason + 4).trimmed(), QString(80, QLatin1Char('x')));
    QCOMPARE(lines.at(reason + 5).trimmed(), QString(80, QLatin1Char('x')));
    QCOMPARE(lines.at(reason + 6).trimmed(), QString(40, QLatin1Char('x')));
    // The section heading follows the last annotation line directly, flush left.
    QCOMPARE(lines.at(reason + 7), QStringLiteral("Идентификаторы исходного ЭСИС"));
}

void TestStatement::servicePacketHoldsStatementMessages()
{
    QScopedPointer<CED> packet(readDocument(document(
        "<ed:PacketESID xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"12\" EDDate=\"2015-03-12\" "
        "EDAuthor=\"4525000000\" EDReceiver=\"4525101000\" EDCreationTime=\"19:00:00\">"
        "<ed:ED210 EDNo=\"1\" EDDate=\"2015-03-12\" EDAuthor=\"4525000000\" AbstractRequest=\"1\" "
        "AbstractDate=\"2015-03-12\"/>"
        + kNotice + kReport + "</ed:PacketESID>")));
    QVERIFY(packet);
    // The packet holds three messages in document order: the request, the notice and the report.
    QCOMPARE(packet->itemCount(), 3);
    QVERIFY(dynamic_cast<CED210 *>(packet->item(0)));
    QCOMPARE(dynamic_cast<CED217 *>(packet->item(1))->CreditInfo.size(), 4);
    QCOMPARE(dynamic_cast<CED221 *>(packet->item(2))->EDCopy.size(), 3);
    // Saving, reading back and saving again must give identical bytes, so a round trip loses and
    // reorders nothing in the three messages.
    const QByteArray text = saved(*packet);
    QScopedPointer<CED> again(readDocument(text));
    QVERIFY(again);
    QCOMPARE(saved(*again), text);
}

QTEST_GUILESS_MAIN(TestStatement)
#include "tst_statement.moc"
