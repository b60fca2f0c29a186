#include "tests/support/documents.h"
#include "tests/support/fixtures.h"

#include "shell/writtenitems.h"

#include <QtTest>

#include <memory>

namespace {

// The digests of packet's messages, each written anew.
QVector<CItemDigest> writtenAnew(CED *packet)
{
    QVector<CItemDigest> digests;
    for (int i = 0; i < packet->itemCount(); ++i)
        digests << itemDigest(packet->item(i), packet);
    return digests;
}

// The text the XML window shows of a document.
QString shownText(CED *document)
{
    return decodeText(saved(*document));
}

// A document read from a text, as the XML window reads it.
CED *readText(const QString &text)
{
    QString uncarried;
    return readDocument(encodeText(text, &uncarried));
}

} // namespace

class TestWrittenItems : public QObject
{
    Q_OBJECT

private slots:
    void textsGiveWrittenDigests_data();
    void textsGiveWrittenDigests();
    void editedTextKeepsShownDigests();
    void savesOwnSettingsLeftOut();
};

void TestWrittenItems::textsGiveWrittenDigests_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("payment packet") << "../transport/packetepd.xml";
    QTest::newRow("its payments carrying SystemCode") << "packetepd_one_identity_01.xml";
    QTest::newRow("service packet") << "packetesid.xml";
    QTest::newRow("service packet of one identity") << "packetesid_one_identity.xml";
    QTest::newRow("payment packet of the 2018 album") << "../transport/v2018_packetepd.xml";
}

// A message's digest taken from its packet's whole text, characters as the
// XML window shows them or bytes as the tree editor writes them, is the
// one it has written anew; a packet read back from its text has the same.
void TestWrittenItems::textsGiveWrittenDigests()
{
    QFETCH(QString, file);
    const std::unique_ptr<CED> old(readFixture(file));
    QVERIFY(old && old->itemCount() > 0);
    const QString shown = shownText(old.get());
    QVERIFY(!shown.isEmpty());
    const std::unique_ptr<CED> now(readText(shown));
    QVERIFY(now);

    const CWrittenItems edited = editedItems(old.get(), old->lastChange(), shown, now.get(), shown);
    QVERIFY(edited.holds(old.get(), now.get()));
    QCOMPARE(edited.olds, writtenAnew(old.get()));
    QCOMPARE(edited.news, edited.olds);
    QCOMPARE(writtenAnew(now.get()), edited.olds);

    const CWrittenItems written =
        writtenItems(old.get(), old->lastChange(), old->rendering(), now.get(), now->rendering());
    QVERIFY(written.holds(old.get(), now.get()));
    QCOMPARE(written.news, written.olds);
}

// Text left as shown at the start and end of the edited one gives its
// messages the digests shown; a message typed into is written anew, as a
// packet's save writes it, and differs. A change to the packet afterwards
// voids what was told.
void TestWrittenItems::editedTextKeepsShownDigests()
{
    const std::unique_ptr<CED> old(readFixture(QStringLiteral("packetepd_one_identity_01.xml")));
    const QString shown = shownText(old.get());
    QString edited = shown;
    const int at = edited.indexOf(QStringLiteral("Sum=\"222200\""));
    QVERIFY(at > 0);
    edited.insert(at + 5, QLatin1Char('7'));
    std::unique_ptr<CED> now(readText(edited));
    QVERIFY(now);

    const CWrittenItems told = editedItems(old.get(), old->lastChange(), shown, now.get(), edited);
    QCOMPARE(told.news.size(), 4);
    for (int i : {0, 2, 3})
        QCOMPARE(told.news.at(i), told.olds.at(i));
    QVERIFY(told.news.at(1) != told.olds.at(1));
    QCOMPARE(told.news.at(1), itemDigest(now->item(1), now.get()));
    // The twins alike, the others not.
    QCOMPARE(told.olds.at(2), told.olds.at(3));
    QVERIFY(told.olds.at(0) != told.olds.at(2));

    QVERIFY(told.holds(old.get(), now.get()));
    old->item(0)->noteChange();
    QVERIFY(!told.holds(old.get(), now.get()));
}

// A payment packet's save empties its payments' SystemCode: a payment that
// carries one writes there as one that does not. On its own it differs.
void TestWrittenItems::savesOwnSettingsLeftOut()
{
    const std::unique_ptr<CED> packet(readFixture(QStringLiteral("packetepd_one_identity_01.xml")));
    CED *carrying = packet->item(0);
    QCOMPARE(carrying->field(Field::SystemCode), QStringLiteral("01"));
    const std::unique_ptr<CED> cleared(static_cast<CED *>(carrying->clone()));
    cleared->clearSystemCode();
    QVERIFY(writtenAlike(carrying, cleared.get(), packet.get()));
    QCOMPARE(itemDigest(carrying, packet.get()), itemDigest(cleared.get(), packet.get()));
    QVERIFY(!writtenAlike(carrying, cleared.get(), nullptr));
    cleared->field(Field::Sum) = QStringLiteral("5");
    QVERIFY(!writtenAlike(carrying, cleared.get(), packet.get()));

    const std::unique_ptr<CED> service(readFixture(QStringLiteral("packetesid_one_identity.xml")));
    QVERIFY(writtenAlike(service->item(2), service->item(3), service.get()));
    QVERIFY(!writtenAlike(service->item(0), service->item(1), service.get()));
}

QTEST_GUILESS_MAIN(TestWrittenItems)
#include "tst_writtenitems.moc"
