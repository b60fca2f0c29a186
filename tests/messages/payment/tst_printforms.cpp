#include "fixtures.h"

#include <QtTest>

// Each payment print form, filled from a fixture, against its golden text
// (kept with LF line ends; the form joins its lines with CR LF).
class TestPrintForms : public QObject
{
    Q_OBJECT

private slots:
    void printForm_data();
    void printForm();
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
}

void TestPrintForms::printForm()
{
    QFETCH(QString, message);
    QFETCH(QString, golden);
    QScopedPointer<CED> ed(readFixture(message));
    QVERIFY(ed);
    const QString text = ed->printForm();
    QVERIFY(!text.contains(QLatin1Char('<')));
    QCOMPARE(text.split(QStringLiteral("\r\n")).join(QLatin1Char('\n')),
             QString::fromUtf8(fixture(golden)));
}

QTEST_GUILESS_MAIN(TestPrintForms)
#include "tst_printforms.moc"
