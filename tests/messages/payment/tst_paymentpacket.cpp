#include "tests/support/fixtures.h"

#include "messages/payment/ed108.h"
#include "transport/packetepd.h"

#include <QtTest>

// A payment packet holding one message of every payment kind.
class TestPaymentPacket : public QObject
{
    Q_OBJECT

private slots:
    void everyKindInOnePacket();
    void totalsCountedNoteOnlyChanges();
    void registerSumNamedBelowItsRow();
};

void TestPaymentPacket::everyKindInOnePacket()
{
    const QString file = "packetepd_payments.xml";
    QScopedPointer<CPacketEPD> packet(readFixture<CPacketEPD>(file));
    QVERIFY(packet);
    QStringList kinds;
    for (int i = 0; i < packet->itemCount(); ++i) {
        QCOMPARE(packet->item(i)->docType(), 4);
        kinds << packet->item(i)->nodeName;
    }
    QCOMPARE(kinds, QStringList({"ED101", "ED103", "ED104", "ED105", "ED107", "ED108", "ED110",
                                 "ED111", "ED113", "ED114"}));
    QCOMPARE(saved(*packet), fixture(file));

    // The count and total read from the file are those of the items.
    packet->updateTotals();
    QCOMPARE(packet->field(Field::EDQuantity), QString("10"));
    QCOMPARE(packet->field(Field::Sum), QString("34475092"));
    QCOMPARE(saved(*packet), fixture(file));

    // Each item's system code is emptied when the totals are recomputed.
    packet->item(4)->setSystemCode("05");
    packet->updateTotals();
    QCOMPARE(saved(*packet), fixture(file));
}

// Counting the totals again is a change of the packet only when a total, a
// register's sum or a system code changes with it.
void TestPaymentPacket::totalsCountedNoteOnlyChanges()
{
    QScopedPointer<CPacketEPD> packet(readFixture<CPacketEPD>("packetepd_payments.xml"));
    QVERIFY(packet);
    const quint64 read = packet->lastChange();
    QVERIFY(packet->updateTotals());
    QCOMPARE(packet->lastChange(), read);

    packet->item(4)->setSystemCode("05");
    QVERIFY(packet->updateTotals());
    const quint64 cleared = packet->lastChange();
    QVERIFY(cleared > read);

    auto *ed108 = dynamic_cast<CED108 *>(packet->item(5));
    QVERIFY(ed108);
    QVERIFY(ed108->updateTotals());
    QCOMPARE(packet->lastChange(), cleared);
    CCreditTransferTransactionInfo *transfer = ed108->transactions.first();
    transfer->TransactionSum = QString::number(transfer->TransactionSum.toLongLong() + 1);
    QVERIFY(ed108->updateTotals());
    QVERIFY(packet->lastChange() > cleared);
    // The packet's totals follow its items as they are written.
    const quint64 counted = packet->lastChange();
    QVERIFY(packet->updateTotals());
    QCOMPARE(packet->lastChange(), counted);
    QCOMPARE(packet->field(Field::Sum), QString("34475093"));

    // A total assigned stands until it is counted again.
    packet->Sum = QStringLiteral("1");
    QVERIFY(saved(*packet).contains(" Sum=\"1\""));
    QVERIFY(packet->updateTotals());
    QVERIFY(packet->lastChange() > counted);
    QCOMPARE(packet->field(Field::Sum), QString("34475093"));
}

// A register whose Sum its transfers do not give: the packet's form names
// both on a line below its row, and every other line is as before but the
// amounts that show its Sum.
void TestPaymentPacket::registerSumNamedBelowItsRow()
{
    QScopedPointer<CPacketEPD> packet(readFixture<CPacketEPD>("packetepd_payments.xml"));
    QVERIFY(packet);
    const QStringList before = packet->printForm().split("\r\n");
    auto *ed108 = static_cast<CED108 *>(packet->item(5));
    ed108->Sum = QStringLiteral("999");
    QStringList lines = packet->printForm().split("\r\n");
    const int row = before.indexOf(QRegularExpression("^\\| ED108 .*"));
    QVERIFY(row > 0);
    QVERIFY(lines.at(row).endsWith(" 9-99 |"));
    QCOMPARE(lines.at(row + 1),
             QStringLiteral("В ЭС: сумма 9-99; по переводам реестра: количество 2, сумма 12400-00."));
    lines.removeAt(row + 1);
    QCOMPARE(lines.size(), before.size());
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).startsWith(QStringLiteral("Общая сумма ЭПС")) && i != row)
            QCOMPARE(lines.at(i), before.at(i));
    }
}

QTEST_GUILESS_MAIN(TestPaymentPacket)
#include "tst_paymentpacket.moc"
