/*
 * Tests reading, writing, copying and totals of the payment messages, mostly ED101, ED105 and
 * ED108 and the transfers held in ED108. Expected documents are built from kEdOpen and kParties
 * and wrapped by document(), while roundTrip runs over every fixture file in the directory. The
 * totals tests append transfers made by transfer() to a CED108 whose Sum starts at "1", so a
 * refused total shows up as Sum left at "1". Other slots check child lookup by element name,
 * copying between messages and between elements, and the SystemCode and TransKind values.
 */
#include "tests/support/amounts.h"
#include "tests/support/fixtures.h"

#include "messages/payment/ed101.h"
#include "messages/payment/ed105.h"
#include "messages/payment/ed108.h"
#include "model/limits.h"
#include "transport/factory.h"

#include <QDir>
#include <QtTest>

#include <functional>

namespace {

QByteArray document(const QByteArray &body)
{
    // Adds the declaration with its encoding and a trailing newline, so a built body can be
    // compared with saved bytes.
    return "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n" + body + "\n";
}

CCreditTransferTransactionInfo *transfer(const QString &id, const QString &sum)
{
    // Heap-allocated; every caller here hands it straight to appendTransaction.
    auto *t = new CCreditTransferTransactionInfo;
    t->TransactionID = id;
    t->TransactionSum = sum;
    return t;
}

// %1 is swapped for the element name with QByteArray::replace. The header attributes are empty
// because a new message holds no header values.
const QByteArray kEdOpen = "<ed:%1 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"\" EDDate=\"\" EDAuthor=\"\" ";
// The children a new ED101, ED105 or ED108 writes with writeEmptyValues off, each at a four-space
// indent.
const QByteArray kParties = "    <ed:AccDoc AccDocNo=\"\" AccDocDate=\"\"/>\n"
                            "    <ed:Payer>\n        <ed:Name></ed:Name>\n        <ed:Bank BIC=\"\"/>\n"
                            "    </ed:Payer>\n"
                            "    <ed:Payee>\n        <ed:Name></ed:Name>\n        <ed:Bank BIC=\"\"/>\n"
                            "    </ed:Payee>\n"
                            "    <ed:Purpose></ed:Purpose>\n";

// Each payment message with the transaction kind it is created with.
void addKindRows()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("transKind");
    const struct
    {
        const char *name, *transKind;
    } kinds[] = {
        {"ED101", "01"}, {"ED103", "02"}, {"ED104", "06"}, {"ED105", "16"}, {"ED107", "01"},
        {"ED108", "01"}, {"ED110", ""},   {"ED111", "09"}, {"ED113", "02"}, {"ED114", "06"},
    };
    for (const auto &k : kinds)
        QTest::newRow(k.name) << k.name << k.transKind;
}

} // namespace

class TestPayment : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void newMessage_data();
    void newMessage();
    void newMessageAllValues();
    void readValuesWrittenBack_data();
    void readValuesWrittenBack();
    void missingAttributesBecomeEmpty();
    void childLookup();
    void totals_data();
    void totals();
    void itemAmounts_data();
    void itemAmounts();
    void totalsKeepReadSumWithoutTransfers();
    void clearItemsDeletesTransfers();
    void copyReplacesTransfers();
    void copyToOtherNameFails();
    void elementCopiesKeepTargetName();
    void systemCode_data();
    void systemCode();
    void attributesReadAsAWhole_data();
    void attributesReadAsAWhole();
};

void TestPayment::roundTrip_data()
{
    QTest::addColumn<QString>("file");
    // An empty name gives the fixture directory itself.
    const QDir dir(fixturePath(QString()));
    const QStringList files = dir.entryList({"*.xml"}, QDir::Files, QDir::Name);
    // Stops a wrong or empty directory from quietly producing no rows at all.
    QVERIFY(files.size() >= 7);
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << file;
}

// Read, write, clone and copy each give the file back byte for byte.
void TestPayment::roundTrip()
{
    QFETCH(QString, file);
    const QByteArray expected = fixture(file);
    QScopedPointer<CED> message(readFixture(file));
    QVERIFY(message);
    verifyCopies(*message, expected);
}

void TestPayment::newMessage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("ED101") << "ED101"
                           << QByteArray(kEdOpen).replace("%1", "ED101")
                                  + "TransKind=\"01\" Priority=\"\" Sum=\"\">\n" + kParties
                                  + "</ed:ED101>";
    QTest::newRow("ED108") << "ED108"
                           << QByteArray(kEdOpen).replace("%1", "ED108")
                                  + "TransKind=\"01\" Priority=\"\" Sum=\"\">\n" + kParties
                                  + "</ed:ED108>";
    QTest::newRow("ED105") << "ED105"
                           << QByteArray(kEdOpen).replace("%1", "ED105")
                                  + "TransKind=\"16\" Priority=\"\" Sum=\"\">\n" + kParties
                                  + "    <ed:PartialPayt TransKind=\"\">\n"
                                    "        <ed:AccDoc AccDocNo=\"\" AccDocDate=\"\"/>\n"
                                    "    </ed:PartialPayt>\n</ed:ED105>";
}

void TestPayment::newMessage()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, expected);
    QScopedPointer<CED> message(dynamic_cast<CED *>(createED(name)));
    QVERIFY(message);
    QCOMPARE(message->nodeName, name);
    QCOMPARE(message->docType(), 4);
    // A new message writes the empty header and party elements but no optional values.
    QCOMPARE(saved(*message), document(expected));
}

void TestPayment::newMessageAllValues()
{
    CED101 message;
    // writeEmptyValues stays on for the rest of the slot, so attributes and elements without
    // values are written too, in the order checked below.
    EmptyValues scope(true);
    const QByteArray text = saved(message);
    QVERIFY(text.contains("TransKind=\"01\" Priority=\"\" ReceiptDate=\"\" FileDate=\"\" "
                          "ChargeOffDate=\"\" SystemCode=\"\" SessionID=\"\" PaymentID=\"\" "
                          "EDReceiver=\"\" PaytKind=\"\" Sum=\"\">"));
    QVERIFY(text.contains("<ed:DepartmentalInfo DrawerStatus=\"\" CBC=\"\""));
    QVERIFY(text.contains("<ed:InitialED EDNo=\"\" EDDate=\"\" EDAuthor=\"\"/>\n</ed:ED101>"));

    CED108 withTransfer;
    // An all-empty transfer, so that its attributes and child elements are written with empty
    // values.
    withTransfer.appendTransaction(new CCreditTransferTransactionInfo);
    const QByteArray transferText = saved(withTransfer);
    QVERIFY(transferText.contains(
        "<ed:CreditTransferTransactionInfo TransactionID=\"\" PayerDocNo=\"\" PayerDocDate=\"\" "
        "OperationID=\"\" TransactionDate=\"\" TransactionSum=\"\" PaymentID=\"\">\n"
        "        <ed:TransactionPayerInfo PersonalID=\"\" Acc=\"\" INN=\"\">\n"
        "            <ed:PersonName></ed:PersonName>\n"));
    QVERIFY(transferText.contains("<ed:RemittanceInfo></ed:RemittanceInfo>\n"
                                  "        <ed:CTTDepartmentalInfo F101R=\"\""));
}

// Elements holding only some of their values are written back whole.
void TestPayment::readValuesWrittenBack_data()
{
    QTest::addColumn<QByteArray>("text");
    // TransKind "02" differs from the "01" a new ED101 holds, so the round trip shows the read
    // value is kept.
    const QByteArray ed101 = QByteArray(kEdOpen).replace("%1", "ED101")
                             + "TransKind=\"02\" Priority=\"\" Sum=\"\">\n" + kParties;
    const QByteArray ed108 = QByteArray(kEdOpen).replace("%1", "ED108")
                             + "TransKind=\"01\" Priority=\"\" Sum=\"1\">\n" + kParties;
    const QByteArray ed105 = QByteArray(kEdOpen).replace("%1", "ED105")
                             + "TransKind=\"16\" Priority=\"\" Sum=\"\">\n" + kParties;
    // Wraps the transfer's inner elements in a full ED108 document whose transfer has ID "1" and
    // sum "1".
    auto withTransfer = [&](const QByteArray &inner) {
        return ed108 + "    <ed:CreditTransferTransactionInfo TransactionID=\"1\" "
                       "TransactionDate=\"\" TransactionSum=\"1\">\n"
               + inner + "    </ed:CreditTransferTransactionInfo>\n</ed:ED108>";
    };
    QTest::newRow("DepartmentalInfo TaxPaytKind only")
        << ed101 + "    <ed:DepartmentalInfo TaxPaytKind=\"НС\"/>\n</ed:ED101>";
    QTest::newRow("InitialED EDNo only")
        << ed101 + "    <ed:InitialED EDNo=\"5\" EDDate=\"\" EDAuthor=\"\"/>\n</ed:ED101>";
    QTest::newRow("CTTDepartmentalInfo F111R only")
        << withTransfer("        <ed:CTTDepartmentalInfo F111R=\"2014-01-01\"/>\n");
    QTest::newRow("CTTDepartmentalInfo F112R only")
        << withTransfer("        <ed:CTTDepartmentalInfo F112R=\"НС\"/>\n");
    QTest::newRow("payee TradeName only")
        << withTransfer("        <ed:TransactionPayeeInfo>\n"
                        "            <ed:TradeName>ИП</ed:TradeName>\n"
                        "        </ed:TransactionPayeeInfo>\n");
    QTest::newRow("payer INN only")
        << withTransfer("        <ed:TransactionPayerInfo INN=\"7707083893\"/>\n");
    QTest::newRow("RemittanceInfo only")
        << withTransfer("        <ed:RemittanceInfo>Счет 1</ed:RemittanceInfo>\n");
    QTest::newRow("PartialPayt TransKind only")
        << ed105 + "    <ed:PartialPayt TransKind=\"02\">\n"
                   "        <ed:AccDoc AccDocNo=\"\" AccDocDate=\"\"/>\n"
                   "    </ed:PartialPayt>\n</ed:ED105>";
}

void TestPayment::readValuesWrittenBack()
{
    QFETCH(QByteArray, text);
    const QByteArray file = document(text);
    QScopedPointer<CED> message(readDocument(file));
    QVERIFY(message);
    // The saved text must equal the input byte for byte, with each partly filled element written
    // with exactly the attributes and children the input gave it.
    QCOMPARE(saved(*message), file);
}

void TestPayment::missingAttributesBecomeEmpty()
{
    // The elements lack the ed prefix, and there is an unknown attribute and an unknown element
    // whose Purpose must not replace the real one.
    QScopedPointer<CED> message(readDocument(
        "<ED101 Sum=\"5\" Unknown=\"x\"><Purpose>Текст</Purpose>"
        "<Unknown><Purpose>lost</Purpose></Unknown><Payer INN=\"1\"/></ED101>"));
    auto *order = dynamic_cast<CED101 *>(message.data());
    QVERIFY(order);
    // TransKind is missing from the element, so it reads empty rather than the default "01".
    QVERIFY(order->TransKind.isEmpty());
    QCOMPARE(order->Sum, QString("5"));
    QCOMPARE(order->Purpose, QString("Текст"));
    QCOMPARE(order->Payer.INN, QString("1"));
    // Absent from the file, they stay out of it.
    const QByteArray text = saved(*order);
    QVERIFY2(text.contains(":ED101 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" Sum=\"5\">"), text.constData());

    // An element without attributes lacks them all: the default goes too.
    QScopedPointer<CED> bare(readDocument("<ED105><Purpose>x</Purpose></ED105>"));
    // The element has no attributes, so the "16" an ED105 is created with is dropped too.
    QCOMPARE(bare->field(Field::TransKind), QString());
}

void TestPayment::childLookup()
{
    CED101 order;
    // getChild returns the message itself for its own name and for text children such as Purpose,
    // the member for element children, and null for unknown names; names are matched
    // case-sensitively.
    QCOMPARE(order.getChild("ED101"), &order);
    QCOMPARE(order.getChild("Purpose"), &order);
    QCOMPARE(order.getChild("purpose"), nullptr);
    QCOMPARE(order.getChild("InitialED"), &order.InitialED);
    QCOMPARE(order.getChild("CreditTransferTransactionInfo"), nullptr);

    CED108 reg;
    QCOMPARE(reg.getChild("ED108"), &reg);
    QCOMPARE(reg.getChild("ED101"), nullptr);
    // On CED108 each lookup of CreditTransferTransactionInfo appends a new transfer and returns
    // it, even with an unrelated lookup in between.
    CNode *first = reg.getChild("CreditTransferTransactionInfo");
    QCOMPARE(reg.getChild("DepartmentalInfo"), &reg.DepartmentalInfo);
    CNode *second = reg.getChild("CreditTransferTransactionInfo");
    QCOMPARE(reg.transactions.size(), 2);
    QCOMPARE(reg.transactions.at(0), first);
    QCOMPARE(reg.transactions.at(1), second);
    // Transfers are not counted as items: itemCount stays 0 and item(0) is null after two were
    // added.
    QCOMPARE(reg.itemCount(), 0);
    QCOMPARE(reg.item(0), nullptr);

    CED105 warrant;
    QCOMPARE(warrant.getChild("AccDoc"), &warrant.AccDoc);
    // A nested element resolves its own children and not the message's, so Payer is null here.
    QCOMPARE(warrant.PartialPayt.getChild("AccDoc"), &warrant.PartialPayt.AccDoc);
    QCOMPARE(warrant.PartialPayt.getChild("Payer"), nullptr);
}

void TestPayment::totals_data()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("sum"); // "1", as before: the total is refused
    QTest::addColumn<QString>("error");
    QTest::newRow("three") << QStringList{"100", "250", ""} << "350" << "";
    // The reason is matched with contains, so a row may give only the start of it, as the negative
    // row does.
    QTest::newRow("a transfer amount that is none")
        << QStringList{"7", "12a", "x"} << "1"
        << "ED108, перевод № 2: TransactionSum \"12a\" — не сумма в копейках (нужно целое число от 1 до 18 "
           "цифр, без знака).";
    QTest::newRow("negative") << QStringList{"-500", "100"} << "1" << "ED108, перевод № 1: TransactionSum \"-500\"";
    // 999999999999999998 + 1 = 999999999999999999, the largest 18-digit total, and it is accepted.
    QTest::newRow("18 digits") << QStringList{"999999999999999998", "1"} << "999999999999999999" << "";
    // 999999999999999999 + 1 = 10^18, which has 19 digits, so the total is refused and Sum stays
    // "1".
    QTest::newRow("19 digits") << QStringList{"999999999999999999", "1"} << "1" << "больше 18 цифр";
    // Ten maximal amounts add up to about 10^19, past the signed 64-bit range, so this row catches
    // a total that wraps instead of being refused.
    QTest::newRow("ten at the maximum") << QStringList(QVector<QString>(10, "999999999999999999").toList()) << "1"
                                        << "больше 18 цифр";
}

// A total past 18 digits, or of an amount that is none, is refused with the
// reason, never wrapped, cut or counted as 0.
void TestPayment::totals()
{
    QFETCH(QStringList, amounts);
    QFETCH(QString, sum);
    QFETCH(QString, error);
    CED108 reg;
    // "1" matches no accepted total in these rows, so a refusal shows as Sum left unchanged.
    reg.Sum = "1";
    for (const QString &amount : amounts)
        reg.appendTransaction(transfer("1", amount));
    // Appending alone must not touch Sum; only updateTotals sets it.
    QCOMPARE(reg.Sum, QString("1"));
    QString reason;
    // updateTotals returns true exactly when the row expects no error.
    QCOMPARE(reg.updateTotals(&reason), error.isEmpty());
    QCOMPARE(reg.Sum, sum);
    QVERIFY2(error.isEmpty() ? reason.isEmpty() : reason.contains(error), qPrintable(reason));
}

void TestPayment::itemAmounts_data()
{
    // Rows come from the shared amounts support with columns amount, total and named.
    addItemAmountRows();
}

// The register's total of "100" and the amount: the one table every total
// counted from items follows.
void TestPayment::itemAmounts()
{
    QFETCH(QString, amount);
    QFETCH(QString, total);
    QFETCH(bool, named);
    CED108 reg;
    reg.Sum = "1";
    // The first transfer gives 100, so an accepted total is 100 plus the row's amount, and an
    // empty total means refused.
    reg.appendTransaction(transfer("1", "100"));
    reg.appendTransaction(transfer("2", amount));
    QString error;
    QCOMPARE(reg.updateTotals(&error), !total.isEmpty());
    QCOMPARE(reg.Sum, total.isEmpty() ? QString("1") : total);
    // Named rows expect the exact text for an amount that is not an amount; other refusals are
    // totals over 18 digits.
    if (named)
        QCOMPARE(error, notAmountText("ED108, перевод № 2", "TransactionSum", amount));
    else if (total.isEmpty())
        QVERIFY2(error.contains("больше 18 цифр"), qPrintable(error));
}

// Saving stamps totals first: a register without transfers must not lose its sum.
void TestPayment::totalsKeepReadSumWithoutTransfers()
{
    // The first file has no transfers, so updateTotals must leave its read Sum; the second checks
    // that a register with transfers also saves unchanged.
    for (const char *file : {"ed108_no_transfers.xml", "ed108.xml"}) {
        QScopedPointer<CED> reg(readFixture(file));
        QVERIFY(reg);
        reg->updateTotals();
        QCOMPARE(saved(*reg), fixture(file));
    }
}

void TestPayment::clearItemsDeletesTransfers()
{
    QScopedPointer<CED108> reg(readFixture<CED108>("ed108.xml"));
    QVERIFY(reg);
    QCOMPARE(reg->transactions.size(), 2);
    reg->clearItems(false);
    QVERIFY(reg->transactions.isEmpty());
    // Unlike updateTotals on a register without transfers, clearing resets Sum to "0".
    QCOMPARE(reg->Sum, QString("0"));
    QVERIFY(!saved(*reg).contains("CreditTransferTransactionInfo"));
}

void TestPayment::copyReplacesTransfers()
{
    QScopedPointer<CED108> source(readFixture<CED108>("ed108.xml"));
    CED108 dest;
    // These three transfers must be replaced, not merged: afterwards dest holds only the source's
    // two.
    dest.appendTransaction(transfer("9", "9"));
    dest.appendTransaction(transfer("8", "8"));
    dest.appendTransaction(transfer("7", "7"));
    QVERIFY(source->copyTo(&dest));
    QCOMPARE(dest.transactions.size(), 2);
    // copyTo gives dest its own transfer objects instead of sharing the source's pointers.
    for (int i = 0; i < 2; ++i)
        QVERIFY(dest.transactions.at(i) != source->transactions.at(i));
    // Changing and then deleting the source's transfers must leave dest saving exactly like the
    // fixture.
    source->transactions.first()->TransactionPayerInfo.PersonName = "changed";
    source->transactions.deleteAll();
    QCOMPARE(saved(dest), fixture("ed108.xml"));
}

void TestPayment::copyToOtherNameFails()
{
    QScopedPointer<CED> order(readFixture("ed101.xml"));
    for (const char *name : {"ED105", "ED108"}) {
        QScopedPointer<CED> other(dynamic_cast<CED *>(createED(name)));
        const QByteArray before = saved(*other);
        // Copying is refused in both directions, and the failed copies change neither message.
        QVERIFY(!order->copyTo(other.data()));
        QVERIFY(!other->copyTo(order.data()));
        QCOMPARE(saved(*other), before);
    }
    QCOMPARE(saved(*order), fixture("ed101.xml"));
    QVERIFY(!order->copyTo(nullptr));
}

void TestPayment::elementCopiesKeepTargetName()
{
    CED108CustomerInfo other;
    other.nodeName = "Other";
    other.INN = "1";
    other.TradeName = "ИП";
    CCreditTransferTransactionInfo t;
    // Element assignment copies the values but keeps the target's nodeName, so the values are
    // written under the target's tag.
    t.TransactionPayerInfo = other;
    QCOMPARE(t.TransactionPayerInfo.nodeName, QString("TransactionPayerInfo"));
    QCOMPARE(t.TransactionPayerInfo.TradeName, QString("ИП"));
    t.TransactionPayeeInfo = t.TransactionPayerInfo;
    QCOMPARE(t.TransactionPayeeInfo.nodeName, QString("TransactionPayeeInfo"));
    // Self-assignment must keep the values.
    t.TransactionPayeeInfo = t.TransactionPayeeInfo;
    QCOMPARE(t.TransactionPayeeInfo.INN, QString("1"));

    CCTTDepartmentalInfo tax;
    tax.F111R = "111";
    tax.F112R = "112";
    t.CTTDepartmentalInfo = tax;
    QCOMPARE(t.CTTDepartmentalInfo.nodeName, QString("CTTDepartmentalInfo"));
    // Copy construction also carries the values; isEmpty is false because two values are set.
    const CCTTDepartmentalInfo copy(t.CTTDepartmentalInfo);
    QCOMPARE(copy.F111R, QString("111"));
    QCOMPARE(copy.F112R, QString("112"));
    QVERIFY(!copy.isEmpty());

    CED105 warrant;
    CEDRefID ref;
    ref.nodeName = "EDRefID";
    ref.EDNo = "5";
    // InitialED takes the values of a CEDRefID named "EDRefID" but still saves as InitialED.
    warrant.InitialED = ref;
    warrant.PartialPayt.AccDoc = warrant.AccDoc;
    // Assigning a temporary copy of itself must keep PartialPayt and its nested AccDoc.
    warrant.PartialPayt = CPartialPayt(warrant.PartialPayt);
    const QByteArray text = saved(warrant);
    QVERIFY(text.contains("<ed:InitialED EDNo=\"5\" EDDate=\"\" EDAuthor=\"\"/>"));
    QVERIFY(text.contains("<ed:PartialPayt TransKind=\"\">\n        <ed:AccDoc "));
}

void TestPayment::systemCode_data()
{
    addKindRows();
}

void TestPayment::systemCode()
{
    QFETCH(QString, name);
    QFETCH(QString, transKind);
    QScopedPointer<CED> message(dynamic_cast<CED *>(createED(name)));
    // setSystemCode replaces any earlier value. clearSystemCode then makes field() return a null
    // string and drops the attribute from the saved text.
    message->setSystemCode("05");
    QCOMPARE(message->field(Field::SystemCode), QString("05"));
    QVERIFY(saved(*message).contains("SystemCode=\"05\""));
    message->setSystemCode("01");
    QCOMPARE(message->field(Field::SystemCode), QString("01"));
    message->clearSystemCode();
    QVERIFY(message->field(Field::SystemCode).isNull());
    QVERIFY(!saved(*message).contains("SystemCode"));
    // Setting and clearing SystemCode must leave the TransKind each class is created with.
    QCOMPARE(message->field(Field::TransKind), transKind);
}

void TestPayment::attributesReadAsAWhole_data()
{
    addKindRows();
}

// Every attribute is taken on each read of the element, with or without
// attributes: one that is absent replaces the default and stays out of the
// file.
void TestPayment::attributesReadAsAWhole()
{
    QFETCH(QString, name);
    const QString open = "<" + name;
    // The bare element has no namespace and no attributes, so even TransKind's default must be
    // gone.
    QScopedPointer<CED> bare(readDocument((open + "/>").toUtf8()));
    QVERIFY(bare);
    QVERIFY(bare->field(Field::TransKind).isEmpty());

    QScopedPointer<CED> message(readDocument((open + " Sum=\"5\" Unknown=\"x\"/>").toUtf8()));
    QVERIFY(message);
    QVERIFY(message->field(Field::TransKind).isEmpty());
    QCOMPARE(message->field(Field::Sum), QString("5"));
    // Entry 0 of the split is the XML declaration, so value(1) is the root element's opening line.
    // value gives an empty array if the save has fewer lines.
    const QByteArray head = saved(*message).split('\n').value(1);
    QVERIFY2(head.contains(" Sum=\"5\"") && !head.contains(" TransKind="), head.constData());
}

QTEST_GUILESS_MAIN(TestPayment)
#include "tst_payment.moc"
