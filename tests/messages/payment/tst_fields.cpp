#include "fixtures.h"

#include "messages/payment/ed101.h"
#include "messages/payment/ed105.h"
#include "messages/payment/ed108.h"

#include <QTextCodec>
#include <QtTest>

// Each *_fields.xml fixture holds every value set to its own path; the
// table gives what each field id answers in each class.
class TestFields : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void fieldIds_data();
    void fieldIds();
    void fieldWritesInPlace();
    void unknownTransferFieldIsAlwaysEmpty();

private:
    CED101 *order = nullptr;
    CED108 *reg = nullptr;
    CED105 *warrant = nullptr;
};

void TestFields::initTestCase()
{
    order = readFixture<CED101>("ed101_fields.xml");
    reg = readFixture<CED108>("ed108_fields.xml");
    warrant = readFixture<CED105>("ed105_fields.xml");
    QVERIFY(order && reg && warrant);
    QCOMPARE(reg->transactions.size(), 1);
}

void TestFields::cleanupTestCase()
{
    delete order;
    delete reg;
    delete warrant;
}

void TestFields::fieldIds_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("ed101");
    QTest::addColumn<QString>("ed105");
    QTest::addColumn<QString>("transfer");

    const struct
    {
        int id;
        const char *ed101, *ed105, *transfer;
    } rows[] = {
        {-1, "", "", ""},
        {0, "", "", ""},
        {Field::EDNo, "", "", ""},
        {Field::EDDate, "", "", ""},
        {Field::EDAuthor, "", "", ""},
        {Field::EDReceiver, "", "", ""},
        {Field::AccDocNo, "AccDoc/AccDocNo", "AccDoc/AccDocNo", ""},
        {Field::AccDocDate, "AccDoc/AccDocDate", "AccDoc/AccDocDate", ""},
        {Field::PaytKind, "PaytKind", "PaytKind", ""},
        {Field::Sum, "Sum", "Sum", ""},
        {Field::PayerINN, "Payer/INN", "Payer/INN", ""},
        {Field::PayerName, "Payer/Name", "Payer/Name", ""},
        {Field::PayerPersonalAcc, "Payer/PersonalAcc", "Payer/PersonalAcc", ""},
        {Field::PayerBIC, "Payer/Bank/BIC", "Payer/Bank/BIC", ""},
        {Field::PayerCorrespAcc, "Payer/Bank/CorrespAcc", "Payer/Bank/CorrespAcc", ""},
        {Field::PayeeBIC, "Payee/Bank/BIC", "Payee/Bank/BIC", ""},
        {Field::PayeeCorrespAcc, "Payee/Bank/CorrespAcc", "Payee/Bank/CorrespAcc", ""},
        {Field::PayeeINN, "Payee/INN", "Payee/INN", ""},
        {Field::PayeeName, "Payee/Name", "Payee/Name", ""},
        {Field::PayeePersonalAcc, "Payee/PersonalAcc", "Payee/PersonalAcc", ""},
        {Field::TransKind, "TransKind", "TransKind", ""},
        {Field::Priority, "Priority", "Priority", ""},
        {Field::Purpose, "Purpose", "Purpose", ""},
        {Field::PaytCondition, "", "", ""},
        {Field::PartialPaytNo, "", "PartialPayt/PaytNo", ""},
        {Field::PartialTransKind, "", "PartialPayt/TransKind", ""},
        {Field::PartialAccDocNo, "", "PartialPayt/AccDoc/AccDocNo", ""},
        {Field::PartialAccDocDate, "", "PartialPayt/AccDoc/AccDocDate", ""},
        {Field::SumResidualPayt, "", "PartialPayt/SumResidualPayt", ""},
        {Field::ReceiptDate, "ReceiptDate", "", ""},
        {Field::FileDate, "FileDate", "", ""},
        {Field::TransContent, "", "TransContent", ""},
        {Field::ChargeOffDate, "ChargeOffDate", "", ""},
        {Field::MaturityDate, "", "", ""},
        {Field::SystemCode, "SystemCode", "SystemCode", ""},
        {Field::SessionID, "SessionID", "SessionID", ""},
        {Field::PaymentID, "PaymentID", "PaymentID", "PaymentID"},
        {Field::DrawerStatus, "DepartmentalInfo/DrawerStatus", "DepartmentalInfo/DrawerStatus", ""},
        {Field::PayerKPP, "Payer/KPP", "Payer/KPP", ""},
        {Field::PayeeKPP, "Payee/KPP", "Payee/KPP", ""},
        {Field::CBC, "DepartmentalInfo/CBC", "DepartmentalInfo/CBC", ""},
        {Field::OKATO, "DepartmentalInfo/OKATO", "DepartmentalInfo/OKATO", ""},
        {Field::PaytReason, "DepartmentalInfo/PaytReason", "DepartmentalInfo/PaytReason", ""},
        {Field::TaxPeriod, "DepartmentalInfo/TaxPeriod", "DepartmentalInfo/TaxPeriod", ""},
        {Field::DocNo, "DepartmentalInfo/DocNo", "DepartmentalInfo/DocNo", ""},
        {Field::DocDate, "DepartmentalInfo/DocDate", "DepartmentalInfo/DocDate", ""},
        {Field::TaxPaytKind, "DepartmentalInfo/TaxPaytKind", "DepartmentalInfo/TaxPaytKind", ""},
        {Field::RelatedDocNo, "", "", ""},
        {Field::TransactionID, "", "", "TransactionID"},
        {Field::PayerDocNo, "", "", "PayerDocNo"},
        {Field::PayerDocDate, "", "", "PayerDocDate"},
        {Field::OperationID, "", "", "OperationID"},
        {Field::TransactionDate, "", "", "TransactionDate"},
        {Field::TransactionSum, "", "", "TransactionSum"},
        {Field::TransactionPayerPersonalID, "", "", "TransactionPayerInfo/PersonalID"},
        {Field::TransactionPayerAcc, "", "", "TransactionPayerInfo/Acc"},
        {Field::TransactionPayerINN, "", "", "TransactionPayerInfo/INN"},
        {Field::TransactionPayerPersonName, "", "", "TransactionPayerInfo/PersonName"},
        {Field::TransactionPayerPersonAddress, "", "", "TransactionPayerInfo/PersonAddress"},
        {Field::TransactionPayerTradeName, "", "", "TransactionPayerInfo/TradeName"},
        {Field::TransactionPayeePersonalID, "", "", "TransactionPayeeInfo/PersonalID"},
        {Field::TransactionPayeeAcc, "", "", "TransactionPayeeInfo/Acc"},
        {Field::TransactionPayeeINN, "", "", "TransactionPayeeInfo/INN"},
        {Field::TransactionPayeePersonName, "", "", "TransactionPayeeInfo/PersonName"},
        {Field::TransactionPayeePersonAddress, "", "", "TransactionPayeeInfo/PersonAddress"},
        {Field::TransactionPayeeTradeName, "", "", "TransactionPayeeInfo/TradeName"},
        {Field::TransactionPurpose, "", "", "TransactionPurpose"},
        {Field::RemittanceInfo, "", "", "RemittanceInfo"},
        {Field::F101R, "", "", "CTTDepartmentalInfo/F101R"},
        {Field::F106R, "", "", "CTTDepartmentalInfo/F106R"},
        {Field::F107R, "", "", "CTTDepartmentalInfo/F107R"},
        {Field::F108R, "", "", "CTTDepartmentalInfo/F108R"},
        {Field::F109R, "", "", "CTTDepartmentalInfo/F109R"},
        {Field::F110R, "", "", "CTTDepartmentalInfo/F110R"},
        {Field::F111R, "", "", "CTTDepartmentalInfo/F111R"},
        {Field::F112R, "", "", "CTTDepartmentalInfo/F112R"},
        {1028, "", "", ""},
    };
    for (const auto &r : rows)
        QTest::addRow("%d", r.id) << r.id << r.ed101 << r.ed105 << r.transfer;
}

void TestFields::fieldIds()
{
    QFETCH(int, id);
    QFETCH(QString, ed101);
    QFETCH(QString, ed105);
    QFETCH(QString, transfer);
    QCOMPARE(order->field(id), ed101);
    QCOMPARE(reg->field(id), ed101);
    QCOMPARE(warrant->field(id), ed105);
    QCOMPARE(reg->transactions.first()->field(id), transfer);
}

void TestFields::fieldWritesInPlace()
{
    CED101 message;
    QCOMPARE(message.field(Field::TransKind), QString("01"));
    message.field(Field::TransKind) = "02";
    message.field(Field::Purpose) = "Новое назначение";
    message.field(Field::TaxPaytKind) = "НС";
    message.field(Field::PaytCondition) = "lost";
    QVERIFY(message.field(Field::PaytCondition).isEmpty());
    const QString text = message.codec()->toUnicode(saved(message));
    QVERIFY(text.contains("TransKind=\"02\""));
    QVERIFY(text.contains("<ed:Purpose>Новое назначение</ed:Purpose>"));
    QVERIFY(text.contains("<ed:DepartmentalInfo TaxPaytKind=\"НС\"/>"));
    QCOMPARE(message.Purpose, QString("Новое назначение"));
    QCOMPARE(message.DepartmentalInfo.TaxPaytKind, QString("НС"));
}

void TestFields::unknownTransferFieldIsAlwaysEmpty()
{
    CCreditTransferTransactionInfo transfer;
    transfer.field(Field::DrawerStatus) = "lost";
    QVERIFY(transfer.field(Field::DrawerStatus).isNull());
    QVERIFY(transfer.field(1028).isNull());
    transfer.field(Field::TransactionSum) = "100";
    QCOMPARE(transfer.TransactionSum, QString("100"));
}

QTEST_GUILESS_MAIN(TestFields)
#include "tst_fields.moc"
