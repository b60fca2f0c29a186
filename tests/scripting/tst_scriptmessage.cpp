/*
 * Runs a Python script against a real CED101 payment order and checks what it prints and the XML
 * it produces. Decorator objects expose the C++ message to the interpreter in the PythonQt manner:
 * new_ and delete_ slots construct and destroy, py_get_ and py_set_ slots act as properties, and
 * other slots such as xml become methods. initTestCase must run first, because it registers the
 * classes and routes interpreter output into out and err, which paymentOrder then reads.
 */
#include "messages/payment/ed101.h"
#include "scripting/scriptinterpreter.h"

#include <QtTest>

// The decorator pattern on a real message class: a payment order with its
// payer and the payer's bank, decorated here as the scripting classes are.

namespace {

class TestEDDecorator : public QObject
{
    Q_OBJECT
public slots:
    QString py_get_EDNo(CED *o) { return o->EDNo; }
    void py_set_EDNo(CED *o, const QString &value) { o->EDNo = value; }
    QString py_get_nodeName(CED *o) { return o->nodeName; }
    // Serialises the message through saveToBuffer and decodes the bytes with the message's own
    // codec, so the script receives text rather than raw bytes.
    QString xml(CED *o)
    {
        QByteArray buffer;
        o->saveToBuffer(&buffer);
        return o->codec()->toUnicode(buffer);
    }
};

class TestED101Decorator : public TestEDDecorator
{
    Q_OBJECT
public slots:
    CED101 *new_CED101() { return new CED101; }
    void delete_CED101(CED101 *o) { delete o; }
    QString py_get_Purpose(CED101 *o) { return o->Purpose; }
    void py_set_Purpose(CED101 *o, const QString &value) { o->Purpose = value; }
    // These take a CEPDComplete pointer yet serve ed.Sum, ed.Payer and ed.Payee on a CED101,
    // through the SCRIPT_BASE registration of CEPDComplete.
    QString py_get_Sum(CEPDComplete *o) { return o->Sum; }
    void py_set_Sum(CEPDComplete *o, const QString &value) { o->Sum = value; }
    // The getter returns the member's address, so ed.Payer.Name writes into the order itself. The
    // setter takes a copy, so after ed.Payee = ed.Payer the two stay separate and the payer's INN
    // remains empty.
    CCustomerRU *py_get_Payer(CEPDComplete *o) { return &o->Payer; }
    void py_set_Payer(CEPDComplete *o, CCustomerRU value) { o->Payer = value; }
    CCustomerRU *py_get_Payee(CEPDComplete *o) { return &o->Payee; }
    void py_set_Payee(CEPDComplete *o, CCustomerRU value) { o->Payee = value; }
};

class TestCustomerDecorator : public QObject
{
    Q_OBJECT
public slots:
    CCustomerRU *new_CCustomerRU() { return new CCustomerRU; }
    void delete_CCustomerRU(CCustomerRU *o) { delete o; }
    QString py_get_Name(CCustomerRU *o) { return o->Name; }
    void py_set_Name(CCustomerRU *o, const QString &value) { o->Name = value; }
    QString py_get_INN(CCustomerRU *o) { return o->INN; }
    void py_set_INN(CCustomerRU *o, const QString &value) { o->INN = value; }
    CBankRU *py_get_Bank(CCustomerRU *o) { return &o->Bank; }
};

class TestBankDecorator : public QObject
{
    Q_OBJECT
public slots:
    QString py_get_BIC(CBankRU *o) { return o->BIC; }
    void py_set_BIC(CBankRU *o, const QString &value) { o->BIC = value; }
};

} // namespace

class TestScriptMessage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void paymentOrder();

private:
    QString out;
    QString err;
};

void TestScriptMessage::initTestCase()
{
    CScriptInterpreter *python = CScriptInterpreter::instance();
    QVERIFY(python->init());
    // Each entry pairs a script type name with the factory for its decorator, and the base classes
    // are registered alongside.
    python->registerClasses({
        SCRIPT_BASE(CED),
        SCRIPT_BASE(CEPDComplete),
        {scriptType<CED101>("CED101"), &createDecorator<TestED101Decorator>},
        {scriptType<CCustomerRU>("CCustomerRU"), &createDecorator<TestCustomerDecorator>},
        {scriptType<CBankRU>("CBankRU"), &createDecorator<TestBankDecorator>},
    });
    // Output accumulates across every evalScript call, so paymentOrder compares the running total.
    connect(python, &CScriptInterpreter::pythonStdOut, this, [this](const QString &text) { out += text; });
    connect(python, &CScriptInterpreter::pythonStdErr, this, [this](const QString &text) { err += text; });
    python->evalScript(QStringLiteral("from PythonQt.QtCore import *"));
}

void TestScriptMessage::paymentOrder()
{
    // bank is taken from ed.Payer before ed is deleted, and the script reads bank.BIC again
    // afterward.
    CScriptInterpreter::instance()->evalScript(QStringLiteral(
        "ed = CED101()\n"
        "ed.EDNo = '105'\n"
        "ed.Sum = '150000'\n"
        "ed.Purpose = 'Оплата по счёту 17'\n"
        "ed.Payer.Name = 'ООО \"Ромашка\"'\n"
        "bank = ed.Payer.Bank\n"
        "bank.BIC = '044525225'\n"
        "ed.Payee = ed.Payer\n"
        "ed.Payee.INN = '7707083893'\n"
        "print(ed.nodeName, ed.Payee.Bank.BIC, ed.Payer.INN == '')\n"
        "text = ed.xml()\n"
        "del ed\n"
        "print(bank.BIC)\n"));
    QCOMPARE(err, QString());
    // The payee's bank BIC was copied from the payer, and True shows that setting the payee's INN
    // left the payer's INN empty.
    QCOMPARE(out, QStringLiteral("ED101 044525225 True\n044525225\n"));
    // Printing the saved XML appends it to out after the two lines already checked.
    CScriptInterpreter::instance()->evalScript(QStringLiteral("print(text)"));
    // The payee took the payer's values and kept its own element name.
    QVERIFY2(out.contains(QStringLiteral("<ed:Payee INN=\"7707083893\">")), qPrintable(out));
    QVERIFY(out.contains(QStringLiteral("<ed:Name>ООО &quot;Ромашка&quot;</ed:Name>")));
    QVERIFY(out.contains(QStringLiteral("<ed:Purpose>Оплата по счёту 17</ed:Purpose>")));
    QVERIFY(out.contains(QStringLiteral("Sum=\"150000\"")));
}

QTEST_GUILESS_MAIN(TestScriptMessage)
#include "tst_scriptmessage.moc"
