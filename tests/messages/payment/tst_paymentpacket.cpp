#include "tests/support/fixtures.h"

#include "transport/packetepd.h"

#include <QtTest>

// A payment packet holding one message of every payment kind.
class TestPaymentPacket : public QObject
{
    Q_OBJECT

private slots:
    void everyKindInOnePacket();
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

QTEST_GUILESS_MAIN(TestPaymentPacket)
#include "tst_paymentpacket.moc"
