/*
 * Checks the directory of coded-attribute dictionaries reached through CED::dictionary. The
 * directory is empty until the first CED object is built, which fills it. After that, each name in
 * kDictionaries maps to its own dictionary with the listed number of entries, and every value
 * starts with its code. The tests also cover how CNode::lookup turns a code into text, the key
 * order, misses on unknown names, and that building more CED objects does not refill the
 * directory.
 */
#include "model/ced.h"
#include "model/dictionaries.h"

#include <QSet>
#include <QtTest>

namespace {

// One row of the directory table: an attribute name and how many codes its dictionary holds.
struct Expected
{
    const char *name;
    int entries;
};

// Every coded attribute with its number of entries, in directory order.
const Expected kDictionaries[] = {
    {"TransKind", 6}, {"SystemCode", 3}, {"EDInquiryCode", 3}, {"GroupInquiryCode", 2},
    {"Code", 2}, {"DC", 2}, {"AbstractRequest", 6}, {"AbstractKind", 4},
    {"StatusCode", 15}, {"StatusStateCode", 16}, {"OperatingModeCode", 24}, {"TurnoverKind", 3},
    {"AcptCode", 3}, {"CreditOperation", 2}, {"MakingStatusCode", 2}, {"InquiryPeriodCode", 2},
    {"EDTypeCode", 3}, {"CashDC", 2}, {"LiquidityTransKind", 4}, {"MemberType", 6},
    {"RegistrationMode", 2}, {"StoppageMode", 3}, {"UrgentPayments", 2}, {"SuspendedMode", 2},
    {"SWIFTMode", 3}, {"LimitedMode", 4}, {"LimitTransKind", 4}, {"LimitDirection", 1},
    {"PaymentPriority", 2}, {"LiquidityInquiryCode", 2}, {"DictionRequest", 3}, {"DictionMode", 5},
    {"Participation", 2}, {"StoppageReason", 8}, {"ExchangeTypeCode", 2}, {"EDTypeNo", 3},
    {"RepeatReceptInqCode", 4}, {"RTGSRedistLiquidCode", 7}, {"ResultCode", 3},
    {"EDDefineRequestCode", 16}, {"EDDefineAnswerCode", 18}, {"ProcessCode", 1},
    {"ChannelMode", 2}, {"LiquidityBfOD", 2}, {"LiquidityInOD", 2}, {"InfoCode", 8},
    {"PaytCondition", 2}, {"SystemRs", 1}, {"UnlimitedFundsMode", 2}, {"ExecPayeePayts", 2},
    {"DispatchPayeePayts", 2}, {"ForeignPaytsSystemMode", 4},
};

// The keys of a dictionary in iteration order; empty when there is none.
QStringList codes(const char *name)
{
    const CDictionary *found = CED::dictionary(QLatin1String(name));
    return found ? found->keys() : QStringList();
}

} // namespace

class TestDictionaries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void directory();
    void entryCounts_data();
    void entryCounts();
    void everyEntryStartsWithItsCode();
    void lookup_data();
    void lookup();
    void iterationOrder();
    void unknownNames_data();
    void unknownNames();
    void fillOnlyOnce();
};

void TestDictionaries::initTestCase()
{
    // Before any CED exists the lookup finds nothing; constructing one fills the directory. Qt
    // Test runs initTestCase before the other slots, so they all see it filled.
    QVERIFY(!CED::dictionary(QStringLiteral("TransKind")));
    CED first;
    QVERIFY(CED::dictionary(QStringLiteral("TransKind")));
}

void TestDictionaries::directory()
{
    // The count is checked against both the table and a literal 52, so a row missing from the
    // table alone still fails.
    QCOMPARE(dictionaryCount(), int(std::size(kDictionaries)));
    QCOMPARE(dictionaryCount(), 52);
    // A set of pointers, so two names that resolve to one dictionary would leave fewer than 52.
    QSet<const CDictionary *> distinct;
    int entries = 0;
    for (const Expected &expected : kDictionaries) {
        const CDictionary *found = CED::dictionary(QLatin1String(expected.name));
        QVERIFY2(found, expected.name);
        distinct.insert(found);
        entries += found->size();
    }
    QCOMPARE(distinct.size(), 52);
    // 234 is the sum of the entry counts in kDictionaries.
    QCOMPARE(entries, 234);
}

void TestDictionaries::entryCounts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("entries");
    for (const Expected &expected : kDictionaries)
        QTest::newRow(expected.name) << QString::fromLatin1(expected.name) << expected.entries;
}

void TestDictionaries::entryCounts()
{
    QFETCH(QString, name);
    QVERIFY(CED::dictionary(name));
    QTEST(CED::dictionary(name)->size(), "entries");
}

void TestDictionaries::everyEntryStartsWithItsCode()
{
    for (const Expected &expected : kDictionaries) {
        const CDictionary *entries = CED::dictionary(QLatin1String(expected.name));
        QVERIFY2(entries, expected.name);
        // Every value must begin with its key and " - ", e.g. key "09" with "09 - Прочие".
        for (auto it = entries->cbegin(); it != entries->cend(); ++it)
            QVERIFY2(it.value().startsWith(it.key() + QStringLiteral(" - ")), qPrintable(it.value()));
    }
}

void TestDictionaries::lookup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("hit") << "PaytCondition" << "2" << "2 - требуется получение акцепта плательщика";
    // A code with no entry comes back unchanged, e.g. "7" gives "7"; the rows below show that keys
    // must match exactly, so "1" does not find "01" and blanks around "01" also miss.
    QTest::newRow("miss") << "PaytCondition" << "7" << "7";
    QTest::newRow("empty code") << "PaytCondition" << "" << "";
    QTest::newRow("gap in codes") << "ChannelMode" << "2" << "2";
    QTest::newRow("other prefix") << "SystemCode" << "1" << "1";
    QTest::newRow("blank before") << "SystemCode" << " 01" << " 01";
    QTest::newRow("blank after") << "SystemCode" << "01 " << "01 ";
    QTest::newRow("stoppage other") << "StoppageReason" << "09" << "09 - Прочие";
    QTest::newRow("stoppage 08 unused") << "StoppageReason" << "08" << "08";
    QTest::newRow("two blanks kept") << "StatusStateCode" << "19" << "19 - ЭПД  прошел контроль";
    QTest::newRow("en dash kept") << "MemberType" << "6" << "6 - АУР – ФК";
    QTest::newRow("four digits") << "EDTypeNo" << "1003" << "1003 - PacketEID";
}

void TestDictionaries::lookup()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    const CDictionary *entries = CED::dictionary(name);
    QVERIFY(entries);
    // A default CNode suffices; each row expects text that depends only on the dictionary and the
    // code.
    const CNode node;
    QTEST(node.lookup(*entries, code), "text");
}

void TestDictionaries::iterationOrder()
{
    // Keys come out in ascending order, e.g. "3", "4", "8" for AcptCode.
    QCOMPARE(codes("AcptCode"),
             (QStringList{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("8")}));
    QCOMPARE(codes("EDTypeNo"),
             (QStringList{QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")}));
}

void TestDictionaries::unknownNames_data()
{
    QTest::addColumn<QString>("name");
    // Names match case-sensitively, and "Purpose" is an attribute with no dictionary.
    QTest::newRow("lower case") << "acptcode";
    QTest::newRow("attribute without codes") << "Purpose";
    QTest::newRow("empty") << "";
}

void TestDictionaries::unknownNames()
{
    QFETCH(QString, name);
    // Looking the miss up twice and then recounting shows that a miss adds no empty dictionary.
    QVERIFY(!CED::dictionary(name));
    QVERIFY(!CED::dictionary(name));
    QCOMPARE(dictionaryCount(), 52);
}

void TestDictionaries::fillOnlyOnce()
{
    // Two more CED objects after the one in initTestCase leave TransKind at 6 entries and the
    // directory at 52, so filling is not repeated.
    CED one;
    CED two;
    QCOMPARE(codes("TransKind").size(), 6);
    QCOMPARE(dictionaryCount(), 52);
}

// Runs under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestDictionaries)
#include "tst_dictionaries.moc"
