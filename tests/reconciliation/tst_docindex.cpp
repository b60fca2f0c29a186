/*
 * Tests for CDocIndex, which files parsed electronic documents into maps keyed by number, date and
 * author. Each test builds XML with the helpers in the anonymous namespace and parses it through
 * read. It passes the message to index.add, then checks the maps, the duplicates list and the
 * unreferenced list. The one index is shared, and init empties it before each run, so runs are
 * independent. Data-driven tests pair a _data method that declares columns and rows with a test
 * method that reads them through QFETCH.
 */
#include "tests/support/fixtures.h"

#include "messages/statement/ed222.h"
#include "reconciliation/docindex.h"

#include <QtTest>

#include <memory>

class TestDocIndex : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function, and before each row of a data-driven one, so
    // no row sees entries left by another.
    void init() { index.clear(); }
    void keyOrder_data();
    void keyOrder();
    void filesEachKindInItsMap_data();
    void filesEachKindInItsMap();
    void laterDocumentUnderTakenKeyIsDuplicate_data();
    void laterDocumentUnderTakenKeyIsDuplicate();
    void bespFlag_data();
    void bespFlag();
    void onlyStatementsAndNoticesKeepCopies();
    void referenceLessConfirmationsAreLeftOut_data();
    void referenceLessConfirmationsAreLeftOut();
    void droppedFileGivesWayToItsDuplicate();
    void clearForgetsDuplicates();

private:
    CDocIndex index;
};

namespace {

// Every identifier in these tests carries this date, so keys built here differ only by number and
// author.
const QString kDate = QStringLiteral("2024-04-15");

// Prepends the XML declaration and encodes as UTF-8. It wraps readDocument's pointer so the
// message is freed when it goes out of scope; callers treat null as a parse failure.
std::unique_ptr<CED> read(const QString &xml)
{
    return std::unique_ptr<CED>(readDocument(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + xml.toUtf8()));
}

QString idAttrs(const QString &edNo, const QString &author)
{
    // The three-argument arg fills %1 to %3 in one pass, so a value holding a percent sign is not
    // substituted again.
    return QStringLiteral("EDNo=\"%1\" EDDate=\"%2\" EDAuthor=\"%3\"").arg(edNo, kDate, author);
}

// Builds a payment-kind element authored by 4525101000. With ns false the namespace declaration is
// left out, for items nested in a packet that declares it. extra is inserted raw after the
// identifiers, so it must start with a space, as the bespFlag rows do.
QString payment(const QString &kind, const QString &edNo, const QString &extra = QString(), bool ns = true)
{
    return QStringLiteral("<ed:%1 %2%3 Sum=\"100\"%4><ed:AccDoc AccDocNo=\"1\"/></ed:%1>")
        .arg(kind, ns ? QStringLiteral("xmlns:ed=\"urn:cbr-ru:ed:v2.0\" ") : QString(),
             idAttrs(edNo, QStringLiteral("4525101000")), extra);
}

// An ED206 or ED222 of its own number referring to the payment refNo;
// no reference at all when refNo is null.
QString referring(const QString &kind, const QString &edNo, const QString &refNo, bool ns = true)
{
    // The reference uses the payment author 4525101000, so key(refNo) with its default author
    // finds it. The referring document's own identifiers use 4525000000.
    const QString ref = refNo.isNull() ? QString()
                                       : QStringLiteral("<ed:EDRefID %1/>").arg(idAttrs(refNo, QStringLiteral("4525101000")));
    return QStringLiteral("<ed:%1 %2%3 CashDocNo=\"17\" Sum=\"100\">%4</ed:%1>")
        .arg(kind, ns ? QStringLiteral("xmlns:ed=\"urn:cbr-ru:ed:v2.0\" ") : QString(),
             idAttrs(edNo, QStringLiteral("4525000000")), ref);
}

QString packet(const QString &kind, const QString &edNo, const QStringList &items)
{
    // Items are joined with no separator, and every packet carries SystemCode "05" and its own
    // namespace declaration.
    return QStringLiteral("<ed:%1 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" %2 SystemCode=\"05\">%3</ed:%1>")
        .arg(kind, idAttrs(edNo, QStringLiteral("4525000000")), items.join(QString()));
}

// The default author matches payment and the references written by referring.
CDocKey key(const QString &edNo, const QString &author = QStringLiteral("4525101000"))
{
    return CDocKey(edNo, kDate, author);
}

} // namespace

// The rows fix the comparison order: author first, then date, then number, all as case-sensitive
// text. For example "10" sorts before "5", B before a, and author A before B whatever the dates.
void TestDocIndex::keyOrder_data()
{
    QTest::addColumn<QStringList>("less");
    QTest::addColumn<QStringList>("greater");
    QTest::newRow("number as text") << QStringList{"10", "2024-04-15", "A"} << QStringList{"5", "2024-04-15", "A"};
    QTest::newRow("author first") << QStringList{"9", "2024-12-31", "A"} << QStringList{"1", "2024-01-01", "B"};
    QTest::newRow("date before number") << QStringList{"9", "2024-01-01", "A"} << QStringList{"1", "2024-01-02", "A"};
    QTest::newRow("case-sensitive") << QStringList{"1", "2024-01-01", "B"} << QStringList{"1", "2024-01-01", "a"};
}

void TestDocIndex::keyOrder()
{
    QFETCH(QStringList, less);
    QFETCH(QStringList, greater);
    const CDocKey a(less[0], less[1], less[2]);
    const CDocKey b(greater[0], greater[1], greater[2]);
    // Strict ordering is checked in both directions, and equal fields must compare equal.
    QVERIFY(a < b);
    QVERIFY(!(b < a));
    QVERIFY(!(a == b));
    QVERIFY(a == CDocKey(less[0], less[1], less[2]));
}

// An empty map means no map receives an entry. ED206 and ED222 are filed under the number they
// refer to, not their own, and packet items record the packet's EDNo.
void TestDocIndex::filesEachKindInItsMap_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("edNo");
    QTest::addColumn<QString>("packetEdNo");
    QTest::newRow("ED101") << payment("ED101", "11") << "ED101" << "11" << "";
    QTest::newRow("ED108 shares the payments") << payment("ED108", "12") << "ED101" << "12" << "";
    QTest::newRow("ED206 by its reference") << referring("ED206", "700", "13") << "ED206" << "13" << "";
    QTest::newRow("ED222 by its reference") << referring("ED222", "701", "14") << "ED222" << "14" << "";
    QTest::newRow("packet item") << packet("PacketEPD", "90", {payment("ED101", "15", QString(), false)}) << "ED101"
                                 << "15" << "90";
    QTest::newRow("service packet item") << packet("PacketESID", "91", {referring("ED206", "702", "16", false)})
                                         << "ED206" << "16" << "91";
    QTest::newRow("ED113 is not indexed") << payment("ED113", "17") << "" << "" << "";
    QTest::newRow("ED114 is not indexed") << payment("ED114", "18") << "" << "" << "";
}

void TestDocIndex::filesEachKindInItsMap()
{
    QFETCH(QString, xml);
    QFETCH(QString, map);
    QFETCH(QString, edNo);
    QFETCH(QString, packetEdNo);
    auto message = read(xml);
    QVERIFY(message);
    index.add(message.get(), QString());
    // Freeing the message before the lookups shows the checked entry fields stay readable without
    // it.
    message.reset();

    int total = 0;
    // Counting across all four maps catches an entry filed under the wrong kind; exactly one
    // entry, or none, is allowed.
    for (const CDocMap *each : {&index.paymentMap, &index.confirmationMap, &index.statementMap, &index.noticeMap})
        total += each->size();
    QCOMPARE(total, map.isEmpty() ? 0 : 1);
    if (map.isEmpty())
        return;
    const CDocIndexEntry *entry = index.mapFor(map)->value(key(edNo));
    QVERIFY(entry);
    QCOMPARE(entry->packetEdNo, packetEdNo);
    QVERIFY(index.duplicates.isEmpty());
}

// The first document under a key stays in the map. Each later one is recorded as a duplicate with
// its element name, its own EDNo and its packet, whichever of a single file or a packet came
// first.
void TestDocIndex::laterDocumentUnderTakenKeyIsDuplicate_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("keptElement");
    QTest::addColumn<QString>("keptPacket");
    QTest::addColumn<QStringList>("duplicate"); // element, own EDNo, packet

    QTest::newRow("ED101 then ED103") << QStringList{payment("ED101", "20"), payment("ED103", "20")} << "ED101"
                                      << "ED101" << "" << QStringList{"ED103", "20", ""};
    QTest::newRow("two confirmations") << QStringList{referring("ED206", "731", "21"), referring("ED206", "732", "21")}
                                       << "ED206" << "ED206" << "" << QStringList{"ED206", "732", ""};
    QTest::newRow("packet first") << QStringList{packet("PacketEPD", "95", {payment("ED101", "22", QString(), false)}),
                                                 payment("ED101", "22")}
                                  << "ED101" << "ED101" << "95" << QStringList{"ED101", "22", ""};
    QTest::newRow("single first") << QStringList{payment("ED101", "23"),
                                                 packet("PacketEPD", "96", {payment("ED101", "23", QString(), false)})}
                                  << "ED101" << "ED101" << "" << QStringList{"ED101", "23", "96"};
}

void TestDocIndex::laterDocumentUnderTakenKeyIsDuplicate()
{
    QFETCH(QStringList, files);
    QFETCH(QString, map);
    QFETCH(QString, keptElement);
    QFETCH(QString, keptPacket);
    QFETCH(QStringList, duplicate);
    for (const QString &xml : files) {
        auto message = read(xml);
        QVERIFY(message);
        index.add(message.get(), QString());
    }
    // Rows with ED103 still look in the ED101 map, so ED103 and ED101 collide there.
    const CDocMap *documents = index.mapFor(map);
    QCOMPARE(documents->size(), 1);
    QCOMPARE(documents->first()->elementName, keptElement);
    QCOMPARE(documents->first()->packetEdNo, keptPacket);
    QCOMPARE(index.duplicates.size(), 1);
    const CAnalysisRecord &record = index.duplicates.first();
    QCOMPARE((QStringList{record.elementName, record.EDNo, record.packetEdNo}), duplicate);
}

// besp is true only when the document itself carries SystemCode exactly "05". "5", a leading
// blank, a missing attribute and an item inside a packet with "05" all give false.
void TestDocIndex::bespFlag_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("besp");
    QTest::newRow("05") << payment("ED101", "30", " SystemCode=\"05\"") << true;
    QTest::newRow("5") << payment("ED101", "30", " SystemCode=\"5\"") << false;
    QTest::newRow("blank 05") << payment("ED101", "30", " SystemCode=\" 05\"") << false;
    QTest::newRow("none") << payment("ED101", "30") << false;
    QTest::newRow("item of a BESP packet") << packet("PacketEPD", "97", {payment("ED101", "30", QString(), false)})
                                           << false;
    QTest::newRow("confirmation") << referring("ED206", "733", "30") << false;
}

void TestDocIndex::bespFlag()
{
    QFETCH(QString, xml);
    QFETCH(bool, besp);
    auto message = read(xml);
    QVERIFY(message);
    index.add(message.get(), QString());
    // Looks in the payment map and falls back to the confirmation map, because the confirmation
    // row is filed under its reference 30.
    const CDocIndexEntry *entry = index.paymentMap.value(key("30"), index.confirmationMap.value(key("30")));
    QVERIFY(entry);
    QCOMPARE(entry->besp, besp);
}

// One service packet holds a confirmation, a notice and an ED211. The confirmation entry keeps no
// document, while the notice and the statement keep documents that are still readable after the
// message is freed.
void TestDocIndex::onlyStatementsAndNoticesKeepCopies()
{
    auto message = read(packet("PacketESID", "98",
                               {referring("ED206", "740", "40", false), referring("ED222", "741", "41", false),
                                QStringLiteral("<ed:ED211 %1 Acc=\"30101810400000000101\"/>")
                                    .arg(idAttrs("900", "4525000000"))}));
    QVERIFY(message);
    index.add(message.get(), QString());
    message.reset();

    QCOMPARE(index.confirmationMap.value(key("40"))->document, nullptr);
    const auto *notice = dynamic_cast<CED222 *>(index.noticeMap.value(key("41"))->document);
    QVERIFY(notice);
    QCOMPARE(notice->CashDocNo, QStringLiteral("17"));
    // The ED211 has no reference, so it is filed under its own number and author 4525000000.
    const CDocIndexEntry *statement = index.statementMap.value(key("900", "4525000000"));
    QVERIFY(statement && statement->document);
    QCOMPARE(statement->packetEdNo, QStringLiteral("98"));
}

// A confirmation with no EDRefID, or with one that lacks date and author, goes into neither map.
void TestDocIndex::referenceLessConfirmationsAreLeftOut_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("edNo");
    QTest::newRow("ED206 without EDRefID") << referring("ED206", "750", QString()) << "750";
    QTest::newRow("ED222 without EDRefID") << referring("ED222", "751", QString()) << "751";
    QTest::newRow("ED206 with a partial EDRefID")
        << QStringLiteral("<ed:ED206 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" %1><ed:EDRefID EDNo=\"5\"/></ed:ED206>")
               .arg(idAttrs("752", "4525000000"))
        << "752";
}

void TestDocIndex::referenceLessConfirmationsAreLeftOut()
{
    QFETCH(QString, xml);
    QFETCH(QString, edNo);
    // Adding the same document twice under file id 7 shows such records are kept twice in
    // unreferenced and never counted as duplicates.
    for (int i = 0; i < 2; ++i) {
        auto message = read(xml);
        QVERIFY(message);
        index.add(message.get(), QString(), 7);
    }
    QVERIFY(index.confirmationMap.isEmpty());
    QVERIFY(index.noticeMap.isEmpty());
    QVERIFY(index.duplicates.isEmpty());
    QCOMPARE(index.unreferenced.size(), 2);
    QCOMPARE(index.unreferenced.first().EDNo, edNo);

    // Dropping file 7 removes both records that came from it.
    index.dropFiles({7});
    QVERIFY(index.unreferenced.isEmpty());
}

void TestDocIndex::droppedFileGivesWayToItsDuplicate()
{
    // Files 1 to 3 each hold the same payment, file 3 inside a packet.
    const QStringList files{payment("ED101", "60"), payment("ED103", "60"),
                            packet("PacketEPD", "99", {payment("ED104", "60", QString(), false)})};
    // File ids start at 1, so file i + 1 holds the ED101, ED103 and ED104 versions of payment 60
    // in turn.
    for (int i = 0; i < files.size(); ++i) {
        auto message = read(files[i]);
        QVERIFY(message);
        index.add(message.get(), QString(), i + 1);
    }
    QCOMPARE(index.duplicates.size(), 2);

    // Dropping file 1 promotes the ED103 from file 2 into the map. Only the packet item from file
    // 3 remains a duplicate.
    index.dropFiles({1});
    QCOMPARE(index.paymentMap.value(key("60"))->elementName, QStringLiteral("ED103"));
    QCOMPARE(index.duplicates.size(), 1);
    QCOMPARE(index.duplicates.first().packetEdNo, QStringLiteral("99"));

    // Dropping the file of a duplicate removes only that record; the entry from file 2 stays.
    index.dropFiles({3});
    QCOMPARE(index.paymentMap.value(key("60"))->fileId, 2);
    QVERIFY(index.duplicates.isEmpty());

    index.dropFiles({2});
    QVERIFY(index.paymentMap.isEmpty());
}

void TestDocIndex::clearForgetsDuplicates()
{
    // Two rounds check that clear also empties duplicates; otherwise the second round would find
    // two.
    for (int round = 0; round < 2; ++round) {
        index.clear();
        for (int i = 0; i < 2; ++i) {
            auto message = read(payment("ED101", "70"));
            index.add(message.get(), QString());
        }
        QCOMPARE(index.paymentMap.size(), 1);
        QCOMPARE(index.duplicates.size(), 1);
    }
    index.clear();
    QVERIFY(index.paymentMap.isEmpty());
    QVERIFY(index.duplicates.isEmpty());
    // After clear, mapByName still holds its 11 entries.
    QCOMPARE(index.mapByName.size(), 11);
}

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is defined in
// this source file.
QTEST_MAIN(TestDocIndex)
#include "tst_docindex.moc"
