/*
 * Checks, for each message fixture read from a "_fields" file, which value every field id reads
 * and that writes through field() land in the message. The Paths tables hold each layout's
 * expected id-to-path map, and with and without combine them into one map per row in fields_data.
 * fields reads the fixture, compares field() for every id from -1 to 1030 against that map, writes
 * each id's own number through the returned reference, and checks that the ids outside the map
 * still read empty and that the saved text carries the written Sum.
 */
#include "fixtures.h"

#include <QtTest>

#include <functional>

namespace {

// Field id -> the path of the value it answers in the "_fields" fixtures,
// where every value is its own path.
using Paths = QMap<int, QString>;

// Ids common to the full payment layouts; the rows add kRequest, kCollection, kProcessing or
// kDepartmental, and drop id 12 for the reduced layouts.
const Paths kFullPayment = {
    {10, "AccDoc/AccDocNo"},      {11, "AccDoc/AccDocDate"},      {12, "PaytKind"},
    {13, "Sum"},                  {14, "Payer/INN"},              {15, "Payer/Name"},
    {16, "Payer/PersonalAcc"},    {17, "Payer/Bank/BIC"},         {18, "Payer/Bank/CorrespAcc"},
    {19, "Payee/Bank/BIC"},       {20, "Payee/Bank/CorrespAcc"},  {21, "Payee/INN"},
    {22, "Payee/Name"},           {23, "Payee/PersonalAcc"},      {49, "Payer/KPP"},
    {50, "Payee/KPP"},
};

// Returns a copy of paths with every entry of more added. On a shared id the entry from more wins,
// since QMap::insert replaces the value. Example: kFullPayment (16 ids) with kRequest (12 ids)
// gives 28 entries, as no id is shared.
Paths with(Paths paths, const Paths &more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        paths.insert(it.key(), it.value());
    return paths;
}

// Returns a copy of paths without the listed ids; an id that is not present is simply left out by
// QMap::remove.
Paths without(Paths paths, std::initializer_list<int> ids)
{
    for (int id : ids)
        paths.remove(id);
    return paths;
}

const Paths kRequest = {
    {24, "TransKind"},        {25, "Priority"},       {26, "Purpose"},
    {27, "PaytCondition"},    {28, "AcptTerm"},       {29, "DocDispatchDate"},
    {39, "FileDate"},         {42, "MaturityDate"},   {43, "ReceiptDateCollectBank"},
    {44, "AcptSum"},          {45, "SystemCode"},     {47, "PaymentID"},
};

const Paths kCollection = {
    {24, "TransKind"}, {25, "Priority"},   {26, "Purpose"},   {39, "FileDate"},
    {43, "ReceiptDateCollectBank"},        {45, "SystemCode"}, {47, "PaymentID"},
};

const Paths kProcessing = {{38, "ReceiptDate"}, {41, "ChargeOffDate"}, {46, "SessionID"}};

const Paths kDepartmental = {
    {48, "DepartmentalInfo/DrawerStatus"}, {51, "DepartmentalInfo/CBC"},
    {52, "DepartmentalInfo/OKATO"},        {53, "DepartmentalInfo/PaytReason"},
    {54, "DepartmentalInfo/TaxPeriod"},    {55, "DepartmentalInfo/DocNo"},
    {56, "DepartmentalInfo/DocDate"},      {57, "DepartmentalInfo/TaxPaytKind"},
};

// Payer and payee values sit under PayerBrf and PayeeBrf here, and ids 15 and 22 are not mapped.
const Paths kShort = {
    {10, "AccDoc/AccDocNo"},         {11, "AccDoc/AccDocDate"},          {12, "PaytKind"},
    {13, "Sum"},                     {14, "PayerBrf/INN"},               {16, "PayerBrf/PersonalAcc"},
    {17, "PayerBrf/Bank/BIC"},       {18, "PayerBrf/Bank/CorrespAcc"},   {19, "PayeeBrf/Bank/BIC"},
    {20, "PayeeBrf/Bank/CorrespAcc"}, {21, "PayeeBrf/INN"},              {23, "PayeeBrf/PersonalAcc"},
    {24, "TransKind"},               {25, "Priority"},                   {45, "SystemCode"},
};

// Ids 10 and 11 read InitialAccDoc rather than AccDoc, and ids 14, 18, 20, 21 and 25 are not
// mapped.
const Paths kMemorial = {
    {10, "InitialAccDoc/AccDocNo"}, {11, "InitialAccDoc/AccDocDate"}, {12, "PaytKind"},
    {13, "Sum"},                    {15, "MemoOrderPayer/AccName"},   {16, "MemoOrderPayer/Acc"},
    {17, "MemoOrderPayer/BIC"},     {19, "MemoOrderPayee/BIC"},       {22, "MemoOrderPayee/AccName"},
    {23, "MemoOrderPayee/Acc"},     {24, "TransKind"},                {26, "RefDocInfo"},
    {45, "SystemCode"},             {46, "SessionID"},
};

// The only table that maps ids 1 to 3 and 58 to 82; the payer and payee ids 14 to 23 are absent.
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

// Lets QTest::addColumn and QFETCH carry a Paths map as row data through QVariant.
Q_DECLARE_METATYPE(Paths)

class TestFieldIds : public QObject
{
    Q_OBJECT

private slots:
    void fields_data();
    void fields();
};

void TestFieldIds::fields_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Paths>("paths");
    // kFullPayment without id 12, for the ED113 and ED114 rows, which must read empty for that id.
    const Paths reduced = without(kFullPayment, {12});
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
void TestFieldIds::fields()
{
    QFETCH(QString, file);
    QFETCH(Paths, paths);
    // readFixture gives null when the file cannot be read or is not a CED, so the QVERIFY ends the
    // row before any dereference; QScopedPointer deletes the message on every exit.
    QScopedPointer<CED> message(readFixture(file));
    QVERIFY(message);
    // The ids whose answer differs from the expected one.
    auto mismatches = [&](const std::function<QString(int)> &expected) {
        QStringList ids;
        // The range runs past the mapped ids on both sides, so unknown ids are checked as well.
        // Each mismatch is listed with its actual value, so one comparison reports all of them.
        for (int id = -1; id <= 1030; ++id)
            if (message->field(id) != expected(id))
                ids << QString("%1: \"%2\"").arg(id).arg(message->field(id));
        return ids.join(", ");
    };
    // paths.value gives an empty QString for an id missing from the map, so every unmapped id must
    // read empty.
    QCOMPARE(mismatches([&](int id) { return paths.value(id); }), QString());

    // field(id) returns a writable reference; each id gets its own number written through it,
    // unknown ids included.
    for (int id = -1; id <= 1030; ++id)
        message->field(id) = QString::number(id);
    // Mapped ids must now read back their own number (id 13 reads "13"), and unmapped ones must
    // still be empty.
    QCOMPARE(mismatches([&](int id) {
                 return paths.contains(id) ? QString::number(id) : QString();
             }),
             QString());
    // Id 13 maps to Sum in every table, so the written "13" must reach the saved attribute. This
    // shows the write changed the message and not a copy.
    QVERIFY(saved(*message).contains(" Sum=\"13\""));
}

QTEST_GUILESS_MAIN(TestFieldIds)
#include "tst_fieldids.moc"
