/*
 * Runs each row's script in one ScriptRunner shared by every row and compares the lines it
 * printed.
 */
#include "scriptrunner.h"

#include <QtTest>

// Element objects borrowed from a message outlive the script's last
// reference to the message, and elements assigned or appended stay the
// script's: run under AddressSanitizer, any early free is a failure.

class TestDecoratorLifetime : public QObject
{
    Q_OBJECT

private slots:
    void scripts_data();
    void scripts();

private:
    // One interpreter for all rows: names one row leaves behind are still there for the next row.
    ScriptRunner runner;
};

void TestDecoratorLifetime::scripts_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("lines");

    // gc.collect runs after the del, so the message and its payer are collected before bank is
    // used.
    QTest::newRow("member of a dropped message")
        << "ed = CED101()\npayer = ed.Payer\nbank = payer.Bank\ndel ed, payer\nimport gc\ngc.collect()\n"
           "bank.BIC = '044525225'\nprint(bank.BIC)"
        << QStringList{"044525225"};
    QTest::newRow("member of a temporary message")
        << "ref = CED105().PartialPayt.AccDoc\nref.AccDocNo = '17'\nprint(ref.AccDocNo)" << QStringList{"17"};
    // Leaves keep defined for the next row, which uses it and then deletes it.
    QTest::newRow("member kept across runs") << "keep = CED107().InstructingAgent" << QStringList();
    QTest::newRow("and used in the next run")
        << "keep.BIC = '044525225'\nprint(keep.BIC)\ndel keep" << QStringList{"044525225"};
    // t is appended twice and c is assigned into t; after del ed and the packet's clear, all three
    // objects can still be written and read.
    QTest::newRow("assigned and appended objects stay the script's")
        << "ed = CED108()\nt = CCreditTransferTransactionInfo()\nc = CED108CustomerInfo()\n"
           "t.TransactionPayerInfo = c\ned.append(t)\ned.append(t)\ndel ed\nc.Acc = '1'\nt.TransactionSum = '2'\n"
           "p = CPacketEPD()\nm = CED101()\np.append(m)\np.clear()\nm.Sum = '3'\nprint(c.Acc, t.TransactionSum, m.Sum)"
        << QStringList{"1 2 3"};
    QTest::newRow("assigned details keep the script's entries")
        << "ed = CED243()\ni = CEDDefineRequestInfo()\nf = CFieldInfo('EDFieldList')\ni.append(f)\nr = CEDReestrInfo()\n"
           "r.append(f)\ni.append(r)\ned.EDDefineRequestInfo = i\ned.EDDefineRequestInfo = i\n"
           "ed.EDDefineRequestInfo = ed.EDDefineRequestInfo\ndetails = ed.EDDefineRequestInfo\ndel ed\n"
           "i.append(f)\ni.append(r)\nanswer = CED244()\nanswer.EDDefineAnswerInfo = CEDDefineAnswerInfo()\n"
           "details.append(r)\nanswer.append(r)\nf.FieldNo = '8'\nprint(f.FieldNo, details.Sum == '')"
        << QStringList{"8 True"};
}

void TestDecoratorLifetime::scripts()
{
    QFETCH(QString, script);
    QFETCH(QStringList, lines);
    QCOMPARE(runner.run(script), lines);
}

QTEST_MAIN(TestDecoratorLifetime)
#include "tst_decoratorlifetime.moc"
