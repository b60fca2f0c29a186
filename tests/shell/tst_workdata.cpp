/*
 * Tests the store of work documents, which holds packets of messages and single messages, plus one
 * row for every message that records the packet it sits in. Each test fills a CWorkData through
 * add, then calls bind, unbind, move, remove or replace. It then checks the rows, the order of
 * items in a packet, the packet's EDQuantity and Sum totals, and the dataChanged, replaced and
 * untold signals. The helpers below find rows and packets by EDNo, and rowsOf names each row as
 * "packet:number", or ":number" for a single. On success bind and unbind return the packet's index
 * in packets, and -1 when they refuse.
 */
#include "tests/support/documents.h"
#include "tests/support/nodeservices.h"

#include "messages/payment/ed101.h"
#include "model/limits.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// A payment order that counts how often it is written.
class CCountedED101 : public CED101
{
public:
    // Counts before delegating, so the count grows on every call whatever the base write returns;
    // onlyAlikeAreWritten reads it to see which messages a replacement compared by content.
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override
    {
        ++written;
        return CED101::writeXml(writer, ns);
    }

    // Shared by every counted order, so a test must zero it before the part it measures, as
    // onlyAlikeAreWritten does.
    static int written;
};

int CCountedED101::written = 0;

// Builds a counted order whose number and Sum vary by call while date and author stay fixed, so
// two such orders differ only in those two fields.
CED *countedPayment(const QString &edNo, qint64 kopecks)
{
    auto *ed = new CCountedED101;
    ed->EDNo = edNo;
    ed->EDDate = QStringLiteral("2014-03-07");
    ed->EDAuthor = QStringLiteral("4525000000");
    // Sum holds a whole count of kopecks written in decimal, so 100 becomes "100".
    ed->field(Field::Sum) = QString::number(kopecks);
    return ed;
}

// Linear search that returns the first document with this number, or nullptr, so a duplicate
// number resolves to the earliest one.
CED *byNumber(const QList<CED *> &list, const QString &edNo)
{
    for (CED *ed : list) {
        if (ed->EDNo == edNo)
            return ed;
    }
    return nullptr;
}

// Index of the first row whose document has this number, or -1. Rows list messages, not packets,
// so a packet's own number is never found here.
int rowOf(const CWorkData &store, const QString &edNo)
{
    for (int i = 0; i < store.rows.size(); ++i) {
        if (store.rows.at(i).document->EDNo == edNo)
            return i;
    }
    return -1;
}

// Index in packets, which is what bind and unbind return on success; a number no packet has gives
// indexOf of nullptr, which is -1 while packets holds no null.
int packetRowOf(const CWorkData &store, const QString &edNo)
{
    return store.packets.indexOf(byNumber(store.packets, edNo));
}

// Rows a, P:p1, x, s, y, y2, p2, with the packet P and the empty packet E.
void fillLayout(CWorkData &store)
{
    // Rows come out as a, p1, x, s, y, y2, p2 at indexes 0 to 6, so p1 sits at row 1 and p2 at row
    // 6 once it is bound, with four singles between them for testing where bind inserts.
    store.add(payment(QStringLiteral("a")), false);
    store.add(packetOf(QStringLiteral("P"), {payment(QStringLiteral("p1"))}), false);
    // The empty packet E adds to packets but gives no row, so the packet indexes are P 0 and E 1.
    store.add(packetOf(QStringLiteral("E"), {}), false);
    for (const char *edNo : {"x", "s", "y", "y2", "p2"})
        store.add(payment(QLatin1String(edNo)), false);
}

// "P:p2" binds p2 into the packet P.
void bindAll(CWorkData &store, const QStringList &binds)
{
    for (const QString &bind : binds) {
        const QStringList parts = bind.split(QLatin1Char(':'));
        // Each bind must return the index of the packet named before the colon.
        QCOMPARE(store.bind(packetRowOf(store, parts.at(0)), rowOf(store, parts.at(1))),
                 packetRowOf(store, parts.at(0)));
    }
}

} // namespace

// Each private slot is one QtTest case, and each _data slot feeds rows to the case of the same
// name.
class TestWorkData : public QObject
{
    Q_OBJECT

private slots:
    void addFilesRowsAndSignals();
    void addRefusesOtherKinds();
    void bind_data();
    void bind();
    void bindMovesBetweenPacketsAndTotals();
    void bindCountsRegisterByItsTotal();
    void bindRefused_data();
    void bindRefused();
    void bindMany();
    void unbind();
    void move_data();
    void move();
    void remove();
    void replacePacket_data();
    void replacePacket();
    void replaceMessage();
    void replaceRefusesWithoutTaking();
    void replaceAnnounced();
    void replaceFollowsIdentity_data();
    void replaceFollowsIdentity();
    void onlyAlikeAreWritten();
    void changedSinceFiled();
};

void TestWorkData::addFilesRowsAndSignals()
{
    CWorkData store;
    QSignalSpy changed(&store, &CWorkData::dataChanged);
    // Clearing an already empty store still emits dataChanged once.
    store.clear();
    QCOMPARE(changed.count(), 1);

    // Adding with false appends: P's messages 1 and 2 become rows 0 and 1, and the single 3
    // becomes row 2.
    QVERIFY(store.add(packetOf(QStringLiteral("P"), {payment(QStringLiteral("1")), payment(QStringLiteral("2"))}),
                      false));
    QVERIFY(store.add(payment(QStringLiteral("3")), false));
    // The empty packet E counts in packets and documents but adds no row, so there are three rows
    // while documents holds P, 3 and E.
    QVERIFY(store.add(packetOf(QStringLiteral("E"), {}), false));
    QCOMPARE(rowsOf(store), (QStringList{QStringLiteral("P:1"), QStringLiteral("P:2"), QStringLiteral(":3")}));
    QCOMPARE(store.packets.size(), 2);
    QCOMPARE(store.documents.size(), 3);
    QVERIFY(store.isBound(0));
    QVERIFY(!store.isBound(2));
    QVERIFY(!store.isBound(3));
    // isBound is false for a single, for row 3 past the end, and for -1.
    QVERIFY(!store.isBound(-1));

    changed.clear();
    // Adding with true discards everything held before: two dataChanged follow and the earlier
    // packets and rows are gone.
    store.add(payment(QStringLiteral("4")), true);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(rowsOf(store), QStringList{QStringLiteral(":4")});
    QVERIFY(store.packets.isEmpty());
}

void TestWorkData::addRefusesOtherKinds()
{
    CWorkData store;
    QSignalSpy changed(&store, &CWorkData::dataChanged);
    // A plain CED is neither packet nor message, so add refuses it. Clearing does not happen
    // first: no signal is emitted and documents stays empty.
    CED bare; // a CED of no kind
    QVERIFY(!store.add(&bare, true));
    QVERIFY(!store.add(nullptr, false));
    QCOMPARE(changed.count(), 0);
    QVERIFY(store.documents.isEmpty());
}

// Each row binds in order into fillLayout's rows and lists the packet's items afterwards. Once p2
// joins P, P spans rows 1 and 6. The single s at row 3 is 2 from p1 and 3 from p2, so it goes
// after p1. y2 at row 5 is 1 from p2, so it goes before p2. y at row 4 is 2 from each, and a tie
// goes before the next.
void TestWorkData::bind_data()
{
    QTest::addColumn<QStringList>("binds");
    QTest::addColumn<QString>("packet");
    QTest::addColumn<QStringList>("items");
    const QString p = QStringLiteral("P");
    QTest::newRow("after last") << QStringList{"P:p2"} << p << QStringList{"p1", "p2"};
    // a at row 0 comes before p1 at row 1, so it becomes the first item.
    QTest::newRow("before first") << QStringList{"P:a"} << p << QStringList{"a", "p1"};
    QTest::newRow("nearer first: after previous") << QStringList{"P:p2", "P:s"} << p
                                                  << QStringList{"p1", "s", "p2"};
    QTest::newRow("nearest first row") << QStringList{"P:p2", "P:x"} << p << QStringList{"p1", "x", "p2"};
    QTest::newRow("nearer last: before next") << QStringList{"P:p2", "P:y2"} << p
                                              << QStringList{"p1", "y2", "p2"};
    QTest::newRow("as near to both: before next") << QStringList{"P:p2", "P:x", "P:y"} << p
                                                  << QStringList{"p1", "x", "y", "p2"};
    // Binding out of row order still leaves the items in row order: y, x, y2 and s end as x, s, y,
    // y2 between p1 and p2.
    QTest::newRow("rows keep packet order") << QStringList{"P:p2", "P:y", "P:x", "P:y2", "P:s"} << p
                                            << QStringList{"p1", "x", "s", "y", "y2", "p2"};
    QTest::newRow("empty packet") << QStringList{"E:s"} << QStringLiteral("E") << QStringList{"s"};
    // Binding s again into the packet that already holds it keeps a single copy and the same
    // order.
    QTest::newRow("rebind to the same packet") << QStringList{"P:p2", "P:s", "P:s"} << p
                                               << QStringList{"p1", "s", "p2"};
}

// Checks that each bound message's row now points at the packet and that the message has left
// documents. No dataChanged may be emitted, and every row must keep its index and its document.
void TestWorkData::bind()
{
    QFETCH(QStringList, binds);
    QFETCH(QString, packet);
    QFETCH(QStringList, items);
    CWorkData store;
    fillLayout(store);
    const QStringList rowsBefore = rowsOf(store);
    QSignalSpy changed(&store, &CWorkData::dataChanged);

    bindAll(store, binds);
    CED *target = byNumber(store.packets, packet);
    QCOMPARE(numbersOf(target), items);
    QCOMPARE(changed.count(), 0);
    for (const QString &edNo : items) {
        QCOMPARE(store.rows.at(rowOf(store, edNo)).packet, target);
        QVERIFY(!byNumber(store.documents, edNo));
    }
    // Rows stay where they were.
    QCOMPARE(store.rows.size(), rowsBefore.size());
    for (int i = 0; i < rowsBefore.size(); ++i)
        QCOMPARE(store.rows.at(i).document->EDNo, rowsBefore.at(i).section(QLatin1Char(':'), 1));
}

void TestWorkData::bindMovesBetweenPacketsAndTotals()
{
    CWorkData store;
    store.add(packetOf(QStringLiteral("A"), {payment(QStringLiteral("1"), 1000), payment(QStringLiteral("2"), 250)}),
              false);
    store.add(packetOf(QStringLiteral("B"), {}), false);
    CED *a = store.packets.at(0);
    CED *b = store.packets.at(1);

    // Packet index 1 is B and row 0 is message 1 of 1000 kopecks. A keeps only 2 at 250, B holds 1
    // at 1000, and the return is B's index.
    QCOMPARE(store.bind(1, 0), 1);
    QCOMPARE(a->field(Field::EDQuantity), QStringLiteral("1"));
    QCOMPARE(a->field(Field::Sum), QStringLiteral("250"));
    QCOMPARE(b->field(Field::EDQuantity), QStringLiteral("1"));
    QCOMPARE(b->field(Field::Sum), QStringLiteral("1000"));
    // Moving a message between packets leaves documents as the two packets only; the row keeps its
    // place but now reads B.
    QCOMPARE(store.documents, (QList<CED *>{a, b}));
    QCOMPARE(rowsOf(store), (QStringList{QStringLiteral("B:1"), QStringLiteral("A:2")}));
    // A packet index past packets (5) or a row past rows (7) is refused with -1.
    QCOMPARE(store.bind(5, 0), -1);
    QCOMPARE(store.bind(0, 7), -1);
}

// A register joins and leaves a packet as a save writes it: with its
// transfers' total, not with a Sum that differs, which it keeps.
void TestWorkData::bindCountsRegisterByItsTotal()
{
    CWorkData store;
    store.add(packetOf(QStringLiteral("P"), {payment(QStringLiteral("1"), 1000)}), false);
    // The register states Sum 999, but its transfers total 100 + 200 + 300 = 600.
    store.add(registerOrder(QStringLiteral("r"), QStringLiteral("999"), {"100", "200", "300"}), false);
    CED *p = store.packets.at(0);
    CED *reg = store.rows.at(1).document;

    // P goes from 1000 to 1000 + 600 = 1600, while the register's own Sum stays 999.
    QCOMPARE(store.bind(0, 1), 0);
    QCOMPARE(p->field(Field::Sum), QStringLiteral("1600"));
    QCOMPARE(reg->field(Field::Sum), QStringLiteral("999"));
    // Unbinding row 0 takes out message 1 and returns P's index 0. P keeps only the register, so
    // its Sum falls to 600 and its EDQuantity to 1.
    QCOMPARE(store.unbind(0), 0);
    QCOMPARE(p->field(Field::Sum), QStringLiteral("600"));
    QCOMPARE(p->field(Field::EDQuantity), QStringLiteral("1"));
}

// Each kind sets up a bind that must fail, paired with text the error must contain. These strings
// therefore have to follow the wording of the store and of the message checks.
void TestWorkData::bindRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("total past 18 digits") << "total" << "больше 18 цифр";
    // The moved and register cases fail on the same overflow as total: one through a message
    // sitting in another packet, the other through a register's transfer total.
    QTest::newRow("moved from another packet") << "moved" << "больше 18 цифр";
    QTest::newRow("full packet") << "full" << "Предел программы: не больше 200000 ЭС в одном документе.";
    QTest::newRow("an amount that is none") << "none" << "ED101: Sum \"12.50\" — не сумма в копейках";
    QTest::newRow("a register whose Sum is less than its total") << "register" << "больше 18 цифр";
}

// A packet that cannot take a message refuses it with the reason, and the
// store stays as it was: the message keeps its row and its packet.
void TestWorkData::bindRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // The largest 18-digit number. P starts one below it, so adding 2 reaches 19 digits.
    const qint64 maximum = 999999999999999999;
    CWorkData store;
    CED *target = nullptr;
    if (kind == QLatin1String("full")) {
        target = newDocument("PacketESID", QStringLiteral("P"));
        // kMaxItems messages fill P to the limit, so one more ED201 is refused whatever it holds.
        for (int i = 0; i < kMaxItems; ++i)
            target->appendItem(newDocument("ED201", QString::number(i)));
        store.add(target, false);
        store.add(newDocument("ED201", QStringLiteral("m")), false);
    } else {
        target = packetOf(QStringLiteral("P"), {payment(QStringLiteral("1"), maximum - 1)});
        store.add(target, false);
        // The register's Sum of 1 would fit, but its transfer total of 2 overflows like a plain
        // payment of 2.
        CED *message = kind == QLatin1String("register")
                           ? registerOrder(QStringLiteral("m"), QStringLiteral("1"), {"2"})
                           : payment(QStringLiteral("m"), 2);
        if (kind == QLatin1String("none"))
            message->field(Field::Sum) = QStringLiteral("12.50");
        // For moved the message arrives inside Q, so after the refusal it must still be in Q.
        store.add(kind == QLatin1String("moved") ? packetOf(QStringLiteral("Q"), {message}) : message, false);
    }
    const QStringList rowsBefore = rowsOf(store);
    const QString sumBefore = target->field(Field::Sum);

    QString error;
    // In every kind, packet 0 is the target and the last row is the message under test.
    QCOMPARE(store.bind(0, store.rows.size() - 1, &error), -1);
    QVERIFY2(error.contains(reason), qPrintable(error));
    // A refusal changes neither the rows nor the target's Sum.
    QCOMPARE(rowsOf(store), rowsBefore);
    QCOMPARE(target->field(Field::Sum), sumBefore);
}

// Rows bound in one call join the packet in turn, each counted against the
// total of those before it; one refused is named with its reason and stays
// as it was, and the rest go on.
void TestWorkData::bindMany()
{
    CWorkData store;
    store.add(packetOf(QStringLiteral("P"), {payment(QStringLiteral("1"), 1000)}), false);
    store.add(packetOf(QStringLiteral("Q"), {payment(QStringLiteral("q"), 300)}), false);
    store.add(payment(QStringLiteral("a"), 100), false);
    CED *bad = payment(QStringLiteral("b"), 5);
    bad->field(Field::Sum) = QStringLiteral("12.50");
    store.add(bad, false);
    store.add(payment(QStringLiteral("c"), 7), false);
    CED *p = store.packets.at(0);
    CED *q = store.packets.at(1);

    QStringList refusals;
    // Rows 2, 1, 3 and 4 are a, q, b and c, and the call returns 3 bound. q leaves Q and b is
    // refused for its Sum. P ends with 1000 + 300 + 100 + 7 = 1407 over four messages.
    QCOMPARE(store.bind(0, QList<int>{2, 1, 3, 4}, &refusals), 3);
    QCOMPARE(refusals.size(), 1);
    // A refusal reads "kind № number: " followed by the check's own reason.
    QVERIFY2(refusals.first().startsWith(QStringLiteral("ED101 № b: ED101: Sum \"12.50\"")),
             qPrintable(refusals.first()));
    QCOMPARE(rowsOf(store), (QStringList{"P:1", "P:q", "P:a", ":b", "P:c"}));
    QCOMPARE(p->field(Field::EDQuantity), QStringLiteral("4"));
    QCOMPARE(p->field(Field::Sum), QStringLiteral("1407"));
    QCOMPARE(q->field(Field::EDQuantity), QStringLiteral("0"));
    QCOMPARE(q->field(Field::Sum), QStringLiteral("0"));
    // The emptied Q keeps its place in documents with zero totals, and the refused b stays a
    // single document.
    QCOMPARE(store.documents, (QList<CED *>{p, q, bad}));

    // A refused message first: those after it are bound all the same.
    refusals.clear();
    // b at row 3 is refused first, then c and 1 join Q. That makes 7 + 1000 = 1007 in Q and leaves
    // P with 300 + 100 = 400.
    QCOMPARE(store.bind(1, QList<int>{3, 4, 0}, &refusals), 2);
    QCOMPARE(refusals.size(), 1);
    QVERIFY2(refusals.first().startsWith(QStringLiteral("ED101 № b: ")), qPrintable(refusals.first()));
    QCOMPARE(rowsOf(store), (QStringList{"Q:1", "P:q", "P:a", ":b", "Q:c"}));
    QCOMPARE(q->field(Field::Sum), QStringLiteral("1007"));
    QCOMPARE(p->field(Field::Sum), QStringLiteral("400"));
}

void TestWorkData::unbind()
{
    CWorkData store;
    store.add(packetOf(QStringLiteral("A"), {payment(QStringLiteral("1"), 1000), payment(QStringLiteral("2"), 250)}),
              false);
    store.add(payment(QStringLiteral("3")), false);
    CED *a = store.packets.at(0);
    CED *first = store.rows.at(0).document;

    // Unbinding returns the index of the packet the message left. The message keeps row 0 and
    // becomes a single document, and A's Sum drops to 250.
    QCOMPARE(store.unbind(0), 0);
    QCOMPARE(rowsOf(store), (QStringList{QStringLiteral(":1"), QStringLiteral("A:2"), QStringLiteral(":3")}));
    QCOMPARE(numbersOf(a), QStringList{QStringLiteral("2")});
    QCOMPARE(a->field(Field::Sum), QStringLiteral("250"));
    QVERIFY(store.documents.contains(first));
    // Row 0 is now a single and row 2 always was, so both give -1.
    QCOMPARE(store.unbind(0), -1);
    QCOMPARE(store.unbind(2), -1);
}

// Every row starts from P:p1, :s, P:p2. moved is how far the row's index changed, and it is 0 when
// nothing moves.
void TestWorkData::move_data()
{
    QTest::addColumn<QString>("edNo");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("moved");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("items");
    const QStringList unchanged{"P:p1", ":s", "P:p2"};
    const QStringList items{"p1", "p2"};
    QTest::newRow("first up") << "p1" << -1 << 0 << unchanged << items;
    QTest::newRow("last down") << "p2" << 1 << 0 << unchanged << items;
    // A single asked to step down stays where it is, with moved 0.
    QTest::newRow("single") << "s" << 1 << 0 << unchanged << items;
    // One step down takes p1 past its fellow p2 and the single between them, to row 2. So moved is
    // 2 and P's items swap.
    QTest::newRow("down past a single") << "p1" << 1 << 2 << QStringList{":s", "P:p2", "P:p1"}
                                        << QStringList{"p2", "p1"};
    QTest::newRow("up past a single") << "p2" << -1 << -2 << QStringList{"P:p2", "P:p1", ":s"}
                                      << QStringList{"p2", "p1"};
    // A step of 2 from the first of two items would pass the end, so nothing moves at all.
    QTest::newRow("beyond the end") << "p1" << 2 << 0 << unchanged << items;
}

void TestWorkData::move()
{
    QFETCH(QString, edNo);
    QFETCH(int, step);
    QFETCH(int, moved);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, items);
    CWorkData store;
    store.add(packetOf(QStringLiteral("P"), {payment(QStringLiteral("p1"), 7)}), false);
    store.add(payment(QStringLiteral("s")), false);
    store.add(payment(QStringLiteral("p2"), 5), false);
    bindAll(store, {QStringLiteral("P:p2")});

    QCOMPARE(store.move(rowOf(store, edNo), step), moved);
    QCOMPARE(rowsOf(store), rows);
    QCOMPARE(numbersOf(store.packets.at(0)), items);
    // Every case keeps P's Sum at 7 + 5 = 12, since moving only reorders.
    QCOMPARE(store.packets.at(0)->field(Field::Sum), QStringLiteral("12"));
}

void TestWorkData::remove()
{
    CWorkData store;
    store.add(packetOf(QStringLiteral("A"), {payment(QStringLiteral("1"), 1000), payment(QStringLiteral("2"), 250)}),
              false);
    store.add(payment(QStringLiteral("3")), false);
    store.add(packetOf(QStringLiteral("B"), {payment(QStringLiteral("4")), payment(QStringLiteral("5"))}), false);
    QSignalSpy changed(&store, &CWorkData::dataChanged);

    // Removing message 1 leaves A with EDQuantity 1 and Sum 250.
    store.remove(rowOf(store, QStringLiteral("1")), 4);
    QCOMPARE(store.packets.at(0)->field(Field::EDQuantity), QStringLiteral("1"));
    QCOMPARE(store.packets.at(0)->field(Field::Sum), QStringLiteral("250"));
    // After this call B and its two rows are gone, leaving A and the single 3 as the documents.
    store.remove(1, 1);
    QCOMPARE(rowsOf(store), (QStringList{QStringLiteral("A:2"), QStringLiteral(":3")}));
    QCOMPARE(store.documents.size(), 2);
    // After these two calls only A:2 is left, so documents holds A alone, the same as packets.
    store.remove(1, 5);
    store.remove(0, 7);
    QCOMPARE(rowsOf(store), QStringList{QStringLiteral("A:2")});
    QCOMPARE(store.documents, store.packets);
    // None of the remove calls emits dataChanged.
    QCOMPARE(changed.count(), 0);
}

// The old packet P spans rows 0, 1 and 3, around the single s at row 2. The new packet's messages
// take those rows in order. With two, the last row is dropped. With four, n2 takes P's last row
// and n3 follows it. With none, only s is left.
void TestWorkData::replacePacket_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("fewer") << 2 << QStringList{"N:n0", "N:n1", ":s"};
    QTest::newRow("more") << 4 << QStringList{"N:n0", "N:n1", ":s", "N:n2", "N:n3"};
    QTest::newRow("empty") << 0 << QStringList{":s"};
}

void TestWorkData::replacePacket()
{
    QFETCH(int, count);
    QFETCH(QStringList, rows);
    CWorkData store;
    store.add(packetOf(QStringLiteral("P"), {payment(QStringLiteral("1")), payment(QStringLiteral("2"))}), false);
    store.add(payment(QStringLiteral("s")), false);
    store.add(payment(QStringLiteral("3")), false);
    bindAll(store, {QStringLiteral("P:3")});
    CED *replacement = packetOf(QStringLiteral("N"), {});
    for (int i = 0; i < count; ++i)
        replacement->appendItem(payment(QStringLiteral("n%1").arg(i), 10));
    // Sum is cleared so the check below proves that replace recounts it: four messages of 10 give
    // "40", and none gives "0".
    replacement->field(Field::Sum).clear();
    QSignalSpy changed(&store, &CWorkData::dataChanged);

    // Passing a packet for index 0 swaps the whole of P, and one dataChanged follows.
    QVERIFY(store.replace(0, replacement));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(rowsOf(store), rows);
    QCOMPARE(store.packets, QList<CED *>{replacement});
    QVERIFY(store.documents.contains(replacement));
    QCOMPARE(replacement->field(Field::Sum), QString::number(10 * count));
}

void TestWorkData::replaceMessage()
{
    CWorkData store;
    store.add(packetOf(QStringLiteral("P"), {payment(QStringLiteral("1"), 100), payment(QStringLiteral("2"), 200)}),
              false);
    store.add(payment(QStringLiteral("3")), false);

    // Row 1 is message 2 inside P. The new message takes its place there, and P's Sum becomes 100
    // + 500 = 600.
    QVERIFY(store.replace(1, payment(QStringLiteral("2e"), 500)));
    QCOMPARE(numbersOf(store.packets.at(0)), (QStringList{QStringLiteral("1"), QStringLiteral("2e")}));
    QCOMPARE(store.packets.at(0)->field(Field::Sum), QStringLiteral("600"));
    CED *single = payment(QStringLiteral("3e"));
    // Replacing the single at row 2 puts the new message both into documents and into that row.
    QVERIFY(store.replace(2, single));
    QVERIFY(store.documents.contains(single));
    QCOMPARE(rowsOf(store),
             (QStringList{QStringLiteral("P:1"), QStringLiteral("P:2e"), QStringLiteral(":3e")}));
}

// The caller keeps what the store does not take; deleting it here would
// fail loudly if the store had taken it after all.
void TestWorkData::replaceRefusesWithoutTaking()
{
    CWorkData store;
    store.add(packetOf(QStringLiteral("P"), {payment(QStringLiteral("1"))}), false);
    QSignalSpy changed(&store, &CWorkData::dataChanged);
    CED bare;
    std::unique_ptr<CED> message(payment(QStringLiteral("x")));
    std::unique_ptr<CED> packet(packetOf(QStringLiteral("Q"), {}));

    // Refused in turn: a CED of no kind, a row past the only row, a negative index, a packet for
    // index 1, and null.
    QVERIFY(!store.replace(0, &bare));
    QVERIFY(!store.replace(1, message.get()));
    QVERIFY(!store.replace(-1, message.get()));
    QVERIFY(!store.replace(1, packet.get()));
    QVERIFY(!store.replace(0, nullptr));
    // No refusal emits dataChanged or touches the rows.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(rowsOf(store), QStringList{QStringLiteral("P:1")});
}

// Each replacement is announced, so that a window on the old document can
// follow: the message, or the packet and each message the new packet holds
// at its place with its kind and identity. The messages it does not take
// over are named before.
void TestWorkData::replaceAnnounced()
{
    CWorkData store;
    store.add(packetOf(QStringLiteral("P"), {payment(QStringLiteral("1")), payment(QStringLiteral("2")),
                                              payment(QStringLiteral("3")), payment(QStringLiteral("4"))}),
              false);
    store.add(payment(QStringLiteral("s")), false);
    QList<QPair<CED *, CED *>> announced;
    connect(&store, &CWorkData::replaced, this,
            [&announced](CED *old, CED *now) { announced << qMakePair(old, now); });
    CED *single = store.documents.at(1);
    CED *message = payment(QStringLiteral("s"));
    // Replacing a single drops no messages, so gone is empty.
    QVERIFY(store.messagesDroppedBy(4, message).gone.isEmpty());
    QVERIFY(store.replace(4, message));
    // A single's replacement is announced as one pair, old to new.
    QCOMPARE(announced, (QList<QPair<CED *, CED *>>{{single, message}}));

    CED *old = store.packets.at(0);
    const QList<CED *> items = {old->item(0), old->item(1), old->item(2), old->item(3)};
    CED *renumbered = payment(QStringLiteral("2e"));
    // Number 3 comes back as an ED103, another kind, so old message 3 finds no successor.
    CED *other = newDocument("ED103", QStringLiteral("3"));
    CED *packet = packetOf(QStringLiteral("P"), {payment(QStringLiteral("1")), renumbered, other});
    announced.clear();
    // Old 2 was renumbered to 2e, old 3 changed kind and old 4 is absent, so those three are gone.
    // Only old 1 finds a successor.
    QCOMPARE(store.messagesDroppedBy(0, packet).gone, (QList<CED *>{items.at(1), items.at(2), items.at(3)}));
    QVERIFY(store.replace(0, packet));
    // The packet's pair comes first, then each followed message paired with the new message in its
    // place.
    QCOMPARE(announced, (QList<QPair<CED *, CED *>>{{old, packet}, {items.at(0), packet->item(0)}}));
}

void TestWorkData::replaceFollowsIdentity_data()
{
    // Each message as its number, with "=kopecks" its Sum when not 100; of
    // another kind as "ED103 n"; for each old message, the position of the
    // new one that stands for it, -1 for none, -2 for untold.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QList<int>>("successors");
    QTest::newRow("as they stood") << QStringList{"1", "2", "3"} << QStringList{"1", "2", "3"} << QList<int>{0, 1, 2};
    QTest::newRow("an earlier one removed") << QStringList{"1", "2", "3"} << QStringList{"2", "3"}
                                            << QList<int>{-1, 0, 1};
    QTest::newRow("swapped") << QStringList{"1", "2"} << QStringList{"2", "1"} << QList<int>{1, 0};
    QTest::newRow("the last one removed") << QStringList{"1", "2", "3"} << QStringList{"1", "2"}
                                          << QList<int>{0, 1, -1};
    QTest::newRow("one added, the first moved to the end")
        << QStringList{"1", "2", "3"} << QStringList{"2", "4", "3", "1"} << QList<int>{3, 0, 2};
    QTest::newRow("another kind under the same number")
        << QStringList{"1", "2"} << QStringList{"ED103 1", "2"} << QList<int>{-1, 1};
    // One old and one new message of number 1 pair even though the Sum changed.
    QTest::newRow("alone of its identity, changed") << QStringList{"1", "2"} << QStringList{"1=5", "2"}
                                                    << QList<int>{0, 1};
    // Messages of one identity told apart by what they hold.
    QTest::newRow("one identity, the first removed")
        << QStringList{"1=100", "1=200", "2"} << QStringList{"1=200", "2"} << QList<int>{-1, 0, 1};
    QTest::newRow("one identity, the second removed")
        << QStringList{"1=100", "1=200"} << QStringList{"1=100"} << QList<int>{0, -1};
    QTest::newRow("one identity, swapped") << QStringList{"1=100", "1=200"} << QStringList{"1=200", "1=100"}
                                           << QList<int>{1, 0};
    QTest::newRow("one identity, a changed copy put first")
        << QStringList{"1=100", "1=200"} << QStringList{"1=5", "1=100", "1=200"} << QList<int>{1, 2};
    QTest::newRow("alone of its identity, a changed copy put first")
        << QStringList{"1", "2"} << QStringList{"1=5", "1", "2"} << QList<int>{1, 2};
    // Contents settle 100 and 300. The one old message left (200) and the one new message left
    // (250) then pair as the only unmatched pair of that identity.
    QTest::newRow("one identity, the one left changed")
        << QStringList{"1=100", "1=200", "1=300"} << QStringList{"1=300", "1=100", "1=250"}
        << QList<int>{1, 2, 0};
    // Two old and two new messages of one identity are left unmatched and cannot be told apart, so
    // both old ones are untold.
    QTest::newRow("one identity, two changed") << QStringList{"1=100", "1=200"} << QStringList{"1=150", "1=250"}
                                               << QList<int>{-2, -2};
    QTest::newRow("one identity, one changed, one removed")
        << QStringList{"1=100", "1=200", "2"} << QStringList{"1=150", "2"} << QList<int>{-2, -2, 1};
    QTest::newRow("alone of its identity, changed, a new one beside it")
        << QStringList{"1"} << QStringList{"1=5", "1=6"} << QList<int>{-2};
    QTest::newRow("one identity, both removed") << QStringList{"1=100", "1=200", "2"} << QStringList{"2"}
                                                << QList<int>{-1, -1, 0};
    // Both old messages, alike in full, follow the single alike message at new position 1.
    QTest::newRow("alike, one removed") << QStringList{"1", "1", "2"} << QStringList{"2", "1"}
                                        << QList<int>{1, 1, 0};
    // Alike messages pair in order: the first old 1 with new 0, and the other with new 1.
    QTest::newRow("alike, in place") << QStringList{"1", "2", "1"} << QStringList{"1", "1"} << QList<int>{0, -1, 1};
    // The one left as it was keeps its place; the other, changed, is the
    // one left.
    QTest::newRow("alike, the first changed") << QStringList{"1", "1"} << QStringList{"1=5", "1"}
                                              << QList<int>{0, 1};
    QTest::newRow("alike, the second changed") << QStringList{"1", "1"} << QStringList{"1", "1=5"}
                                               << QList<int>{0, 1};
    QTest::newRow("alike, both changed") << QStringList{"1", "1"} << QStringList{"1=5", "1=6"}
                                         << QList<int>{-2, -2};
    QTest::newRow("alike, a changed copy put between them")
        << QStringList{"1", "1"} << QStringList{"1", "1=5", "1"} << QList<int>{0, 2};
    QTest::newRow("one identity, the changed twin beside its kept one")
        << QStringList{"1=300", "1", "1"} << QStringList{"1=300", "1=5", "1"} << QList<int>{0, 1, 2};
    QTest::newRow("alike, one removed and one changed")
        << QStringList{"1", "1", "1"} << QStringList{"1", "1=5"} << QList<int>{0, -2, -2};
    // Only the one left as it was is told, at its own place.
    QTest::newRow("alike, the first and the third changed")
        << QStringList{"1", "1", "1"} << QStringList{"1=5", "1", "1=6"} << QList<int>{-2, 1, -2};
    // Messages given no number are told apart by content alone, so the swap is still followed.
    QTest::newRow("no identity, swapped") << QStringList{"=1", "=2", "=3"} << QStringList{"=2", "=1", "=3"}
                                          << QList<int>{1, 0, 2};
}

// The new packet's messages are matched to the old one's by kind and
// identity wherever they stand, and those of one identity by what they
// hold, in the question and in the replacement.
void TestWorkData::replaceFollowsIdentity()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QList<int>, successors);
    // Builds a packet P from this notation. A space splits kind from number, an equals sign splits
    // number from Sum in kopecks, and anything else is a payment with its default Sum.
    const auto packet = [](const QStringList &messages) {
        CED *made = packetOf(QStringLiteral("P"), {});
        for (const QString &message : messages) {
            const QStringList parts = message.split(QLatin1Char(' '));
            const QStringList sum = message.split(QLatin1Char('='));
            made->appendItem(parts.size() > 1 ? newDocument(qPrintable(parts.first()), parts.last())
                             : sum.size() > 1 ? payment(sum.first(), sum.last().toLongLong())
                                              : payment(message));
        }
        return made;
    };
    CWorkData store;
    store.add(packet(before), false);
    CED *old = store.packets.at(0);
    QList<CED *> olds;
    for (int i = 0; i < old->itemCount(); ++i)
        olds << old->item(i);
    CED *now = packet(after);
    // The announcement starts with the packet pair, then takes old messages in their order. -1
    // adds the message to gone and -2 adds it to untold.
    QList<QPair<CED *, CED *>> expected{{old, now}};
    CDroppedMessages dropped;
    for (int i = 0; i < successors.size(); ++i) {
        if (successors.at(i) >= 0)
            expected << qMakePair(olds.at(i), now->item(successors.at(i)));
        else
            (successors.at(i) == -1 ? dropped.gone : dropped.untold) << olds.at(i);
    }
    QList<QPair<CED *, CED *>> announced;
    connect(&store, &CWorkData::replaced, this,
            [&announced](CED *from, CED *to) { announced << qMakePair(from, to); });
    QList<CED *> untold;
    connect(&store, &CWorkData::untold, this, [&untold](CED *message) { untold << message; });

    // messagesDroppedBy must predict exactly what replace then does.
    const CDroppedMessages asked = store.messagesDroppedBy(0, now);
    QCOMPARE(asked.gone, dropped.gone);
    QCOMPARE(asked.untold, dropped.untold);
    QVERIFY(store.replace(0, now));
    QCOMPARE(announced, expected);
    // Untold messages are also sent one by one through untold, in the order the prediction gives.
    QCOMPARE(untold, dropped.untold);
}

// Messages are compared by what they hold only where several share an
// identity, and then only those.
void TestWorkData::onlyAlikeAreWritten()
{
    CWorkData store;
    CED *old = packetOf(QStringLiteral("P"), {});
    CED *now = packetOf(QStringLiteral("P"), {});
    // 1000 distinct numbers, reversed in the new packet, so each identity belongs to one message
    // on each side.
    for (int i = 0; i < 1000; ++i) {
        old->appendItem(countedPayment(QString::number(i), 100));
        now->appendItem(countedPayment(QString::number(999 - i), 100));
    }
    store.add(old, false);
    // Reset after add, so only the writes made by the replacement count.
    CCountedED101::written = 0;
    QVERIFY(store.messagesDroppedBy(0, now).gone.isEmpty());
    QVERIFY(store.replace(0, now));
    // No order was written: messages with unique identities pair without any comparison of
    // content.
    QCOMPARE(CCountedED101::written, 0);

    now = packetOf(QStringLiteral("P"), {});
    for (int i = 0; i < 1000; ++i)
        now->appendItem(countedPayment(QString::number(i), 100));
    // A second 7 with Sum 5 makes number 7 shared within the new packet.
    now->appendItem(countedPayment(QStringLiteral("7"), 5));
    QVERIFY(store.replace(0, now));
    // Only identity 7 is compared. The old 7 and both new 7s are written once each, 3 in all.
    QCOMPARE(CCountedED101::written, 3);
}

// A packet counts once, for its own change or its messages'; writing one
// clears its messages' marks too. A copy, and a document given another's
// content, hold what no file holds.
void TestWorkData::changedSinceFiled()
{
    CWorkData store;
    fillLayout(store);
    // Freshly added, every document counts: a, P, E, x, s, y, y2 and p2 make 8.
    QCOMPARE(store.countChangedSinceFiled(), store.documents.size());
    for (CED *document : qAsConst(store.documents))
        document->noteFiled();
    QCOMPARE(store.countChangedSinceFiled(), 0);

    CED *packet = byNumber(store.packets, QStringLiteral("P"));
    CED *p1 = packet->item(0);
    p1->noteChange();
    // A changed message counts through its packet, once.
    QCOMPARE(store.countChangedSinceFiled(), 1);
    bindAll(store, {QStringLiteral("P:x")});
    // Binding x into P changes P as well, but P still counts once.
    QCOMPARE(store.countChangedSinceFiled(), 1);
    // Filing the packet also clears p1's own mark.
    packet->noteFiled();
    QVERIFY(!p1->changedSinceFiled());
    QCOMPARE(store.countChangedSinceFiled(), 0);

    // Taken out, p1 holds what the packet's file holds; the packet changed.
    QCOMPARE(store.unbind(rowOf(store, QStringLiteral("p1"))), packetRowOf(store, QStringLiteral("P")));
    QVERIFY(!p1->changedSinceFiled());
    QCOMPARE(store.countChangedSinceFiled(), 1);
    packet->noteFiled();

    CED *single = byNumber(store.documents, QStringLiteral("s"));
    const std::unique_ptr<CED> copy(static_cast<CED *>(single->clone()));
    // A clone starts out changed, since no file holds it.
    QVERIFY(copy->changedSinceFiled());
    QVERIFY(!single->changedSinceFiled());
    // copyTo marks the single as changed, so exactly one document counts.
    QVERIFY(copy->copyTo(single));
    QCOMPARE(store.countChangedSinceFiled(), 1);
}

// Runs the tests with no GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestWorkData)
#include "tst_workdata.moc"
