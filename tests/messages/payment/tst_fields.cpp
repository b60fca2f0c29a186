/*
 * Tests field(id) on the payment message classes: what each id reads in each class, that writes
 * through the returned reference reach the message, and that ids a class does not hold read empty
 * and drop writes. initTestCase reads three fixtures once into members that fieldIds only reads,
 * and cleanupTestCase deletes them. everyId reads a fresh message for each row, so its writes stay
 * out of the shared members. fieldWritesInPlace and unknownTransferFieldIsAlwaysEmpty build their
 * objects in code instead of reading fixtures.
 */
#include "tests/support/fixtures.h"

#include "messages/payment/ed101.h"
#include "messages/payment/ed105.h"
#include "messages/payment/ed108.h"

#include <QTextCodec>
#include <QtTest>

#include <functional>

namespace {

// Field id -> the path of the value it answers in the "_fields" fixtures,
// where every value is its own path.
using Paths = QMap<int, QString>;

// Ids common to every full payment layout. The everyId rows extend it with the class tables below,
// and ED113 and ED114 also drop id 12.
const Paths kFullPayment = {
    {10, "AccDoc/AccDocNo"},      {11, "AccDoc/AccDocDate"},      {12, "PaytKind"},
    {13, "Sum"},                  {14, "Payer/INN"},              {15, "Payer/Name"},
    {16, "Payer/PersonalAcc"},    {17, "Payer/Bank/BIC"},         {18, "Payer/Bank/CorrespAcc"},
    {19, "Payee/Bank/BIC"},       {20, "Payee/Bank/CorrespAcc"},  {21, "Payee/INN"},
    {22, "Payee/Name"},           {23, "Payee/PersonalAcc"},      {49, "Payer/KPP"},
    {50, "Payee/KPP"},
};

// Returns a copy of paths with every entry of more added. On a shared id the value from more wins,
// because QMap::insert replaces it. Example: kFullPayment (16 ids) with kOrder (9 ids) and then
// kDepartmental (8 ids) gives 33 entries, as none overlap.
Paths with(Paths paths, const Paths &more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        paths.insert(it.key(), it.value());
    return paths;
}

// Returns a copy of paths without the given ids; an id not present is left out without effect.
Paths without(Paths paths, std::initializer_list<int> ids)
{
    for (int id : ids)
        paths.remove(id);
    return paths;
}

// Ids 27, 28, 29, 42 and 44 appear only in this table; the request rows ED103 and ED113 use it.
const Paths kRequest = {
    {24, "TransKind"},        {25, "Priority"},       {26, "Purpose"},
    {27, "PaytCondition"},    {28, "AcptTerm"},       {29, "DocDispatchDate"},
    {39, "FileDate"},         {42, "MaturityDate"},   {43, "ReceiptDateCollectBank"},
    {44, "AcptSum"},          {45, "SystemCode"},     {47, "PaymentID"},
};

// Like kRequest but without the condition, acceptance and maturity ids 27, 28, 29, 42 and 44.
const Paths kCollection = {
    {24, "TransKind"}, {25, "Priority"},   {26, "Purpose"},   {39, "FileDate"},
    {43, "ReceiptDateCollectBank"},        {45, "SystemCode"}, {47, "PaymentID"},
};

// Added for ED103 and ED104 only; the order and warrant layouts map 38, 41 and 46 through their
// own tables.
const Paths kProcessing = {{38, "ReceiptDate"}, {41, "ChargeOffDate"}, {46, "SessionID"}};

const Paths kDepartmental = {
    {48, "DepartmentalInfo/DrawerStatus"}, {51, "DepartmentalInfo/CBC"},
    {52, "DepartmentalInfo/OKATO"},        {53, "DepartmentalInfo/PaytReason"},
    {54, "DepartmentalInfo/TaxPeriod"},    {55, "DepartmentalInfo/DocNo"},
    {56, "DepartmentalInfo/DocDate"},      {57, "DepartmentalInfo/TaxPaytKind"},
};

// Shared by ED101 and ED108, which have to answer identically. It maps 38, 41 and 46 itself rather
// than adding kProcessing.
const Paths kOrder = {
    {24, "TransKind"}, {25, "Priority"},   {26, "Purpose"},    {38, "ReceiptDate"},
    {39, "FileDate"},  {41, "ChargeOffDate"}, {45, "SystemCode"}, {46, "SessionID"},
    {47, "PaymentID"},
};

// Ids 30 to 34 read inside PartialPayt and 40 reads TransContent; no other table maps them.
const Paths kWarrant = {
    {24, "TransKind"},
    {25, "Priority"},
    {26, "Purpose"},
    {30, "PartialPayt/PaytNo"},
    {31, "PartialPayt/TransKind"},
    {32, "PartialPayt/AccDoc/AccDocNo"},
    {33, "PartialPayt/AccDoc/AccDocDate"},
    {34, "PartialPayt/SumResidualPayt"},
    {40, "TransContent"},
    {45, "SystemCode"},
    {46, "SessionID"},
    {47, "PaymentID"},
};

// The payer and payee values sit under PayerBrf and PayeeBrf, and there are no name ids 15 and 22.
const Paths kShort = {
    {10, "AccDoc/AccDocNo"},         {11, "AccDoc/AccDocDate"},          {12, "PaytKind"},
    {13, "Sum"},                     {14, "PayerBrf/INN"},               {16, "PayerBrf/PersonalAcc"},
    {17, "PayerBrf/Bank/BIC"},       {18, "PayerBrf/Bank/CorrespAcc"},   {19, "PayeeBrf/Bank/BIC"},
    {20, "PayeeBrf/Bank/CorrespAcc"}, {21, "PayeeBrf/INN"},              {23, "PayeeBrf/PersonalAcc"},
    {24, "TransKind"},               {25, "Priority"},                   {45, "SystemCode"},
};

// Ids 10 and 11 read InitialAccDoc, and 26 reads RefDocInfo rather than Purpose.
const Paths kMemorial = {
    {10, "InitialAccDoc/AccDocNo"}, {11, "InitialAccDoc/AccDocDate"}, {12, "PaytKind"},
    {13, "Sum"},                    {15, "MemoOrderPayer/AccName"},   {16, "MemoOrderPayer/Acc"},
    {17, "MemoOrderPayer/BIC"},     {19, "MemoOrderPayee/BIC"},       {22, "MemoOrderPayee/AccName"},
    {23, "MemoOrderPayee/Acc"},     {24, "TransKind"},                {26, "RefDocInfo"},
    {45, "SystemCode"},             {46, "SessionID"},
};

// The only table that maps the header ids 1 to 3 and the bank chain ids 58 to 82.
const Paths kBankOrder = {
    {1, "EDNo"},
    {2, "EDDate"},
    {3, "EDAuthor"},
    {10, "AccDoc/AccDocNo"},
    {11, "AccDoc/AccDocDate"},
    {12, "PaytKind"},
    {13, "Sum"},
    {24, "TransKind"},
    {25, "Priority"},
    {45, "SystemCode"},
    {46, "SessionID"},
    {47, "PaymentID"},
    {58, "RelatedDoc/RelatedDocNo"},
    {59, "RelatedDoc/RelatedDocDate"},
    {60, "OrderingBank/BIC"},
    {61, "OrderingBank/SWBIC"},
    {62, "OrderingBank/BankAccount"},
    {63, "OrderingBank/Name"},
    {64, "PrevInstrAgent/BIC"},
    {65, "PrevInstrAgent/SWBIC"},
    {66, "PrevInstrAgent/BankAccount"},
    {67, "PrevInstrAgent/Name"},
    {68, "InstructingAgent/BIC"},
    {69, "InstructingAgent/SWBIC"},
    {70, "InstructingAgent/CorrespAcc"},
    {71, "InstructedAgent/BIC"},
    {72, "InstructedAgent/SWBIC"},
    {73, "InstructedAgent/CorrespAcc"},
    {74, "AcctWithInst/BIC"},
    {75, "AcctWithInst/SWBIC"},
    {76, "AcctWithInst/BankAccount"},
    {77, "AcctWithInst/Name"},
    {78, "Beneficiary/BIC"},
    {79, "Beneficiary/SWBIC"},
    {80, "Beneficiary/BankAccount"},
    {81, "Beneficiary/Name"},
    {82, "Sndr2RecvrInfo"},
};

} // namespace

// Lets a Paths map travel as QtTest row data through QVariant.
Q_DECLARE_METATYPE(Paths)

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
    void everyId_data();
    void everyId();
    void fieldWritesInPlace();
    void unknownTransferFieldIsAlwaysEmpty();

private:
    // Read in initTestCase and deleted in cleanupTestCase; the slots between them must not replace
    // or free these.
    CED101 *order = nullptr;
    // The register's fixture must hold exactly one transfer, because fieldIds reads
    // transactions.first().
    CED108 *reg = nullptr;
    CED105 *warrant = nullptr;
};

void TestFields::initTestCase()
{
    // readFixture<T> casts the read node to T, so a fixture that is not a T gives null and fails
    // the QVERIFY below.
    order = readFixture<CED101>("ed101_fields.xml");
    reg = readFixture<CED108>("ed108_fields.xml");
    warrant = readFixture<CED105>("ed105_fields.xml");
    QVERIFY(order && reg && warrant);
    // Guards the transactions.first() call in fieldIds, which needs a non-empty list.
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
    // The expected values per class: ed101 serves both CED101 and CED108, ed105 serves the
    // warrant, and transfer serves the register's first transaction. An empty string means the
    // class does not hold the id.
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("ed101");
    QTest::addColumn<QString>("ed105");
    QTest::addColumn<QString>("transfer");

    // -1, 0 and 1028 are ids no class holds. EDNo to EDReceiver read empty in all three classes,
    // and PaymentID is the only id answered by both a message and the transfer.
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
    // addRow names each row by the numeric id, so a failure report shows the number and not the
    // Field constant.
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
    // CED108 is checked against the ed101 column, so the two classes have to answer every id the
    // same way.
    QCOMPARE(reg->field(id), ed101);
    QCOMPARE(warrant->field(id), ed105);
    // The transfer is asked on its own: it answers only its own fields and PaymentID, never the
    // register's.
    QCOMPARE(reg->transactions.first()->field(id), transfer);
}

void TestFields::everyId_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Paths>("paths");
    // kFullPayment without id 12, for ED113 and ED114.
    const Paths reduced = without(kFullPayment, {12});
    // This local shadows the member of the same name; only the map is meant here.
    const Paths order = with(with(kFullPayment, kOrder), kDepartmental);
    QTest::newRow("ED101") << "ed101_fields.xml" << order;
    QTest::newRow("ED108") << "ed108_fields.xml" << order;
    QTest::newRow("ED105") << "ed105_fields.xml"
                           << with(with(kFullPayment, kWarrant), kDepartmental);
    QTest::newRow("ED103") << "ed103_fields.xml"
                           << with(with(kFullPayment, kRequest), kProcessing);
    QTest::newRow("ED113") << "ed113_fields.xml" << with(reduced, kRequest);
    QTest::newRow("ED104") << "ed104_fields.xml"
                           << with(with(with(kFullPayment, kCollection), kProcessing),
                                   kDepartmental);
    QTest::newRow("ED114") << "ed114_fields.xml" << with(reduced, kCollection);
    QTest::newRow("ED110") << "ed110_fields.xml" << kShort;
    QTest::newRow("ED111") << "ed111_fields.xml" << kMemorial;
    QTest::newRow("ED107") << "ed107_fields.xml" << kBankOrder;
}

// Every id answers exactly its field, by reference; any other id gives an
// empty string that keeps nothing written into it.
void TestFields::everyId()
{
    QFETCH(QString, file);
    QFETCH(Paths, paths);
    // A fresh read for each row keeps the writes below away from the members shared with fieldIds.
    QScopedPointer<CED> message(readFixture(file));
    QVERIFY(message);
    // The ids whose answer differs from the expected one.
    auto mismatches = [&](const std::function<QString(int)> &expected) {
        QStringList ids;
        // The range goes beyond the mapped ids on both sides, so unknown ids are checked too. Each
        // mismatch is listed with its value, so one comparison reports them all.
        for (int id = -1; id <= 1030; ++id)
            if (message->field(id) != expected(id))
                ids << QString("%1: \"%2\"").arg(id).arg(message->field(id));
        return ids.join(", ");
    };
    // paths.value gives an empty QString for any id not in the map.
    QCOMPARE(mismatches([&](int id) { return paths.value(id); }), QString());

    // Each id has its own number written through the reference field() returns, unknown ids
    // included.
    for (int id = -1; id <= 1030; ++id)
        message->field(id) = QString::number(id);
    // Mapped ids must read back their own number (id 13 reads "13"), and the rest must still be
    // empty.
    QCOMPARE(mismatches([&](int id) {
                 return paths.contains(id) ? QString::number(id) : QString();
             }),
             QString());
    // Id 13 is Sum in every table, so "13" must show in the saved text, proving the write reached
    // the message itself.
    QVERIFY(saved(*message).contains(" Sum=\"13\""));
}

void TestFields::fieldWritesInPlace()
{
    CED101 message;
    // A default-constructed CED101 already holds TransKind "01", and field() must report it.
    QCOMPARE(message.field(Field::TransKind), QString("01"));
    message.field(Field::TransKind) = "02";
    message.field(Field::Purpose) = "Новое назначение";
    message.field(Field::TaxPaytKind) = "НС";
    // PaytCondition is not held by CED101 (its ed101 entry is empty), so the write goes nowhere
    // and a new read must still be empty.
    message.field(Field::PaytCondition) = "lost";
    QVERIFY(message.field(Field::PaytCondition).isEmpty());
    // Saving gives bytes in the message's codec, so they are decoded with codec() before the
    // Cyrillic values can be searched.
    const QString text = message.codec()->toUnicode(saved(message));
    QVERIFY(text.contains("TransKind=\"02\""));
    QVERIFY(text.contains("<ed:Purpose>Новое назначение</ed:Purpose>"));
    // With only TaxPaytKind set, DepartmentalInfo is written self-closed with that single
    // attribute.
    QVERIFY(text.contains("<ed:DepartmentalInfo TaxPaytKind=\"НС\"/>"));
    // The public members hold the written values, so field() returned references into them.
    QCOMPARE(message.Purpose, QString("Новое назначение"));
    QCOMPARE(message.DepartmentalInfo.TaxPaytKind, QString("НС"));
}

void TestFields::unknownTransferFieldIsAlwaysEmpty()
{
    // A transfer built on its own, with no register around it.
    CCreditTransferTransactionInfo transfer;
    transfer.field(Field::DrawerStatus) = "lost";
    // isNull is stricter than isEmpty: a field the transfer does not hold must answer a null
    // string even after a write to it.
    QVERIFY(transfer.field(Field::DrawerStatus).isNull());
    QVERIFY(transfer.field(1028).isNull());
    // A field the transfer does hold still writes through to its member.
    transfer.field(Field::TransactionSum) = "100";
    QCOMPARE(transfer.TransactionSum, QString("100"));
}

QTEST_GUILESS_MAIN(TestFields)
#include "tst_fields.moc"
