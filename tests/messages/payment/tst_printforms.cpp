/*
 * Tests the payment print forms. Each message is read from a fixture, often after one value is
 * changed, and its printForm text is compared with a golden text or searched for an expected
 * piece. printForm joins lines with CR LF, so each test turns them into LF or splits on CR LF
 * before comparing. The data functions feed QtTest one row per case, and each paired test reads
 * that row with QFETCH. The cases cover values that must fill their boxes whole, 18-digit amounts,
 * Sums that are not amounts, a reference that wraps, an empty bank order, angle brackets in
 * values, and a register whose Sum its transfers do not give.
 */
#include "messages/payment/ed108.h"
#include "tests/support/fixtures.h"

#include "messages/payment/ed107.h"
#include "messages/payment/ed111.h"

#include <QtTest>

// Each payment print form, filled from a fixture, against its golden text
// (kept with LF line ends; the form joins its lines with CR LF).
class TestPrintForms : public QObject
{
    Q_OBJECT

private slots:
    void printForm_data();
    void printForm();
    void valuesPrintedWhole_data();
    void valuesPrintedWhole();
    void amountsOf18Digits_data();
    void amountsOf18Digits();
    void amountsThatAreNone_data();
    void amountsThatAreNone();
    void memorialReferenceGrowsTheForm();
    void bankOrderWithoutValues();
    void angleBracketsInValuesSurvive_data();
    void angleBracketsInValuesSurvive();
    void registerSumNamedBesideTotal_data();
    void registerSumNamedBesideTotal();
};

void TestPrintForms::printForm_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("golden");
    QTest::newRow("ED101") << "ed101.xml" << "ed101_print.txt";
    QTest::newRow("ED105") << "ed105.xml" << "ed105_print.txt";
    QTest::newRow("ED108") << "ed108.xml" << "ed108_print.txt";
    QTest::newRow("ED108 without transfers") << "ed108_no_transfers.xml"
                                             << "ed108_no_transfers_print.txt";
    QTest::newRow("ED103") << "ed103.xml" << "ed103_print.txt";
    QTest::newRow("ED113") << "ed113.xml" << "ed113_print.txt";
    QTest::newRow("ED104") << "ed104.xml" << "ed104_print.txt";
    QTest::newRow("ED114") << "ed114.xml" << "ed114_print.txt";
    QTest::newRow("ED110") << "ed110.xml" << "ed110_print.txt";
    QTest::newRow("ED111") << "ed111.xml" << "ed111_print.txt";
    QTest::newRow("ED107") << "ed107.xml" << "ed107_print.txt";
    QTest::newRow("ED107 new") << "ed107_new.xml" << "ed107_new_print.txt";
}

void TestPrintForms::printForm()
{
    QFETCH(QString, message);
    QFETCH(QString, golden);
    QScopedPointer<CED> ed(readFixture(message));
    QVERIFY(ed);
    const QString text = ed->printForm();
    // Checked before the golden comparison, so any '<' in the printed form fails the row.
    QVERIFY(!text.contains(QLatin1Char('<')));
    // Splitting on CR LF and joining with LF makes the form comparable with the LF golden text.
    QCOMPARE(text.split(QStringLiteral("\r\n")).join(QLatin1Char('\n')),
             QString::fromUtf8(fixture(golden)));
}

void TestPrintForms::valuesPrintedWhole_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("printed");
    // The expected texts end in a space or "|", so a number or code cut short would not match.
    const QString number = "123456";
    const QString cbc = "18210102010011000110";
    QTest::newRow("ED103 number") << "ed103.xml" << int(Field::AccDocNo) << number
                                  << "ТРЕБОВАНИЕ № " + number + " ";
    QTest::newRow("ED113 number") << "ed113.xml" << int(Field::AccDocNo) << number
                                  << "ТРЕБОВАНИЕ № " + number + " ";
    QTest::newRow("ED104 number") << "ed104.xml" << int(Field::AccDocNo) << number
                                  << "ПОРУЧЕНИЕ № " + number + " ";
    QTest::newRow("ED110 number") << "ed110.xml" << int(Field::AccDocNo) << number
                                  << "ФОРМАТА № " + number + " ";
    QTest::newRow("ED111 number") << "ed111.xml" << int(Field::AccDocNo) << number
                                  << "ОРДЕР №" + number + " ";
    // The code is expected to start a line and to be closed by the box's "|".
    QTest::newRow("ED104 CBC") << "ed104.xml" << int(Field::CBC) << cbc << "\n" + cbc + "|";
}

// A document number of six characters and a budget classification code of
// twenty fit their boxes whole.
void TestPrintForms::valuesPrintedWhole()
{
    QFETCH(QString, message);
    QFETCH(int, id);
    QFETCH(QString, value);
    QFETCH(QString, printed);
    QScopedPointer<CED> ed(readFixture(message));
    QVERIFY(ed);
    // field returns something assignable, so the value is written into the message before
    // printing.
    ed->field(id) = value;
    QVERIFY(ed->printForm().replace("\r\n", "\n").contains(printed));
}

void TestPrintForms::amountsOf18Digits_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("transfer"); // the first transfer's amount, else Sum
    QTest::addColumn<QString>("printed");
    // Eighteen nines print as sixteen ruble digits, "-", and two kopeck digits: 999999999999999999
    // becomes 9999999999999999-99.
    const QString nines = "9999999999999999-99";
    QTest::newRow("ED108 transfer") << "ed108.xml" << true << "|" + nines + "|";
    // Rows are named by file. ed108.xml appears twice, once for a transfer amount and once for
    // Sum.
    for (const char *message : {"ed108.xml", "ed101.xml", "ed105.xml", "ed103.xml", "ed104.xml", "ed110.xml"})
        QTest::addRow("%s", message) << message << false << "| Сумма  | " + nines;
    // For ED111 only the figures are sought, without the "| Сумма  |" frame.
    QTest::newRow("ed111.xml") << "ed111.xml" << false << nines;
}

// The largest amount, 18 nines, prints whole with its kopecks.
void TestPrintForms::amountsOf18Digits()
{
    QFETCH(QString, message);
    QFETCH(bool, transfer);
    QFETCH(QString, printed);
    QScopedPointer<CED> ed(readFixture(message));
    QVERIFY(ed);
    const QString nines = QStringLiteral("999999999999999999");
    // The static_cast holds only because the transfer column is true just for the ed108.xml row.
    if (transfer)
        static_cast<CED108 *>(ed.data())->transactions.first()->TransactionSum = nines;
    else
        ed->field(Field::Sum) = nines;
    const QString text = ed->printForm().replace("\r\n", "\n");
    QVERIFY2(text.contains(printed), qPrintable(text));
}

void TestPrintForms::amountsThatAreNone_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("sum");
    for (const char *message : {"ed101.xml", "ed110.xml", "ed111.xml"}) {
        // Two kinds of non-amount: one with a point, and one of 19 characters, a digit past the
        // 18-digit maximum even though its value is 1.
        QTest::addRow("%s, a point", message) << message << "12.50";
        QTest::addRow("%s, 19 characters", message) << message << "0000000000000000001";
    }
}

// A Sum that is no amount reads "не сумма" in figures and in words, never
// as some other amount.
void TestPrintForms::amountsThatAreNone()
{
    QFETCH(QString, message);
    QFETCH(QString, sum);
    QScopedPointer<CED> ed(readFixture(message));
    QVERIFY(ed);
    ed->field(Field::Sum) = sum;
    const QString text = ed->printForm();
    // Two occurrences: one in figures and one in words.
    QCOMPARE(text.count(QStringLiteral("не сумма")), 2);
    // No ruble wording, no 0-01 from reading the 19 characters as one kopeck, and no copy of the
    // raw value.
    QVERIFY2(!text.contains(QStringLiteral("рубл")) && !text.contains(QStringLiteral("0-01"))
                 && !text.contains(sum),
             qPrintable(text));
}

// A reference text longer than its line continues on copies of that line;
// the rest of the form follows unchanged.
void TestPrintForms::memorialReferenceGrowsTheForm()
{
    QScopedPointer<CED111> order(readFixture<CED111>("ed111.xml"));
    QVERIFY(order);
    const QStringList golden = QString::fromUtf8(fixture("ed111_print.txt")).split('\n');
    QString reference;
    // Forty words, "слово1" to "слово40", make the reference longer than its line.
    for (int i = 1; i <= 40; ++i)
        reference += QString("слово%1 ").arg(i);
    order->RefDocInfo = reference.trimmed();

    const QStringList lines = order->printForm().split("\r\n");
    // The golden form's reference starts at this line; since its tail is taken from first + 2, the
    // reference fills two lines there.
    const int first = golden.indexOf(QRegularExpression("^Зачисление средств.*"));
    QVERIFY(first > 0);
    QCOMPARE(lines.mid(0, first), golden.mid(0, first));
    QStringList printed;
    int next = first;
    // Collects the trimmed lines up to the first blank one. Joined with single spaces they must
    // give back the reference exactly, so wrapping breaks at spaces and loses no words.
    while (next < lines.size() && !lines.at(next).trimmed().isEmpty())
        printed << lines.at(next++).trimmed();
    QCOMPARE(printed.join(' '), order->RefDocInfo);
    // More lines than the fixture's two-line reference took.
    QVERIFY(printed.size() > 2);
    // Below the reference the golden form resumes, shifted by the added lines.
    QCOMPARE(lines.mid(next), golden.mid(first + 2));
}

// With no value to show, the table keeps one empty row and no placeholder.
void TestPrintForms::bankOrderWithoutValues()
{
    // TransKind and Priority are cleared so that the default order has no value left to show.
    CED107 order;
    order.TransKind.clear();
    order.Priority.clear();
    const QStringList lines = order.printForm().split("\r\n");
    QCOMPARE(lines.size(), 10);
    // The empty row keeps the column widths 8, 17 and 51.
    QCOMPARE(lines.at(7), QString("|        |                 |%1|").arg(QString(51, ' ')));
    QVERIFY(!lines.join(' ').contains('<'));
}

void TestPrintForms::angleBracketsInValuesSurvive_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("ED108 without transfers") << "ed108_no_transfers.xml";
    QTest::newRow("ED108") << "ed108.xml";
}

// Text that looks like a placeholder is printed as it stands.
void TestPrintForms::angleBracketsInValuesSurvive()
{
    QFETCH(QString, message);
    QScopedPointer<CED108> ed(readFixture<CED108>(message));
    QVERIFY(ed);
    ed->Purpose = QStringLiteral("Оплата <по счету> 12");
    ed->Payer.Name = QStringLiteral("ООО <Ромашка>");
    // Every transfer gets the bracketed purpose, so each one must print it intact.
    for (CCreditTransferTransactionInfo *transfer : qAsConst(ed->transactions))
        transfer->TransactionPurpose = QStringLiteral("За <товар>");
    const QString text = ed->printForm();
    QVERIFY(text.contains(QStringLiteral("Оплата <по счету> 12")));
    QVERIFY(text.contains(QStringLiteral("ООО <Ромашка>")));
    // One copy per transfer; with no transfers, none.
    QCOMPARE(text.count(QStringLiteral("За <товар>")), ed->transactions.size());
}

void TestPrintForms::registerSumNamedBesideTotal_data()
{
    QTest::addColumn<QString>("sum"); // typed over the file's, unless null
    QTest::addColumn<QString>("transfer"); // the second transfer's amount, unless null
    QTest::addColumn<bool>("grown");      // a purpose that grows the head
    QTest::addColumn<QString>("line");    // below the register's caption
    const QString register2 = QStringLiteral("по переводам реестра: количество 2, сумма ");
    // An empty expected line means the form must gain no extra line.
    QTest::newRow("agreeing") << QString() << QString() << false << QString();
    QTest::newRow("agreeing, head grown") << QString() << QString() << true << QString();
    QTest::newRow("Sum off") << "999" << QString() << false << "В ЭС: сумма 9-99; " + register2 + "12400-00.";
    QTest::newRow("Sum off, head grown") << "999" << QString() << true
                                         << "В ЭС: сумма 9-99; " + register2 + "12400-00.";
    // An empty string is not null, so this row writes an empty Sum, which prints as "(пусто)".
    QTest::newRow("Sum empty") << "" << QString() << false << "В ЭС: сумма (пусто); " + register2 + "12400-00.";
    // "+7" in the second transfer is no amount, so the register total is not counted and the line
    // names that transfer and its raw value.
    QTest::newRow("a transfer no amount")
        << QString() << "+7" << false
        << "В ЭС: сумма 12400-00; " + register2 + "не подсчитана (в переводе № 2 TransactionSum \"+7\" — не сумма).";
    // The second transfer's 18 nines push the transfers' total past 18 digits.
    QTest::newRow("transfers past 18 digits")
        << QString() << "999999999999999999" << false
        << "В ЭС: сумма 12400-00; " + register2 + "не подсчитана (итог переводов больше 18 цифр).";
}

// A register whose Sum its transfers do not give prints its Sum where it
// stands and, under the register's caption, both figures; one that agrees
// prints as it did.
void TestPrintForms::registerSumNamedBesideTotal()
{
    QFETCH(QString, sum);
    QFETCH(QString, transfer);
    QFETCH(bool, grown);
    QFETCH(QString, line);
    QScopedPointer<CED108> ed(readFixture<CED108>("ed108.xml"));
    QVERIFY(ed);
    if (!sum.isNull())
        ed->Sum = sum;
    if (!transfer.isNull())
        ed->transactions.at(1)->TransactionSum = transfer;
    QString purpose;
    // Eighty words in Purpose lengthen the head above the register; when grown is false the loop
    // runs zero times.
    for (int i = 1; grown && i <= 80; ++i)
        purpose += QStringLiteral("слово%1 ").arg(i);
    if (grown)
        ed->Purpose = purpose.trimmed();
    const QStringList golden = QString::fromUtf8(fixture("ed108_print.txt")).split('\n');
    QStringList lines = ed->printForm().split("\r\n");
    const QString caption = QStringLiteral("Реестр принятых к исполнению распоряжений");
    const int at = lines.indexOf(caption);
    // The caption's shift against the golden text counts the lines the head grew by; it must be
    // positive exactly when the purpose grew.
    const int grownBy = at - golden.indexOf(caption);
    QCOMPARE(grownBy > 0, grown);
    if (line.isEmpty()) {
        QCOMPARE(lines.size(), golden.size() + grownBy);
        // Without growth the whole form must match the golden text line for line.
        if (!grown)
            QCOMPARE(lines, golden);
        return;
    }
    // The extra line stands right below the caption. Once it is removed, the caption and the five
    // lines after it match the golden text at the shifted place, and the line appears nowhere
    // else.
    QCOMPARE(lines.at(at + 1), line);
    lines.removeAt(at + 1);
    QCOMPARE(lines.size(), golden.size() + grownBy);
    QCOMPARE(lines.mid(at, 6), golden.mid(at - grownBy, 6));
    QCOMPARE(lines.count(line), 0);
}

QTEST_GUILESS_MAIN(TestPrintForms)
#include "tst_printforms.moc"
