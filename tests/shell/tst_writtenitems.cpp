#include "tests/support/documents.h"
#include "tests/support/fixtures.h"

#include "messages/payment/ed101.h"
#include "shell/workdata.h"
#include "shell/writtenitems.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTextCodec>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// The digests of packet's messages as saver's save writes them, each
// written anew.
QVector<CItemDigest> writtenAnew(CED *packet, CED *saver)
{
    QVector<CItemDigest> digests;
    for (int i = 0; i < packet->itemCount(); ++i)
        digests << itemDigest(packet->item(i), saver);
    return digests;
}

QVector<CItemDigest> oldDigests(const CWrittenItems &items, int count)
{
    QVector<CItemDigest> digests;
    for (int i = 0; i < count; ++i)
        digests << items.oldDigest(i);
    return digests;
}

QVector<CItemDigest> newDigests(const CWrittenItems &items, int count)
{
    QVector<CItemDigest> digests;
    for (int i = 0; i < count; ++i)
        digests << items.newDigest(i);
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

// A payment that counts how often it is written.
class CCountedPayment : public CED101
{
public:
    CCountedPayment(const CED101 &payment, int *writes)
        : CED101(payment), writes(writes)
    {
    }
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override
    {
        ++*writes;
        return CED101::writeXml(writer, ns);
    }

private:
    int *writes;
};

// Each payment of packet counted in its own place of writes.
void countWrites(CED *packet, QVector<int> *writes)
{
    writes->fill(0, packet->itemCount());
    for (int i = 0; i < packet->itemCount(); ++i) {
        CED *&item = packet->item(i);
        CED *counted = new CCountedPayment(*static_cast<CED101 *>(item), &(*writes)[i]);
        delete item;
        item = counted;
    }
}

} // namespace

class TestWrittenItems : public QObject
{
    Q_OBJECT

private slots:
    void textsGiveWrittenDigests_data();
    void textsGiveWrittenDigests();
    void everyPacketWritesAsAnew_data();
    void everyPacketWritesAsAnew();
    void editedTextKeepsShownDigests();
    void eachWrittenOnceASave_data();
    void eachWrittenOnceASave();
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

    const int count = old->itemCount();
    const CWrittenItems edited = editedItems(old.get(), old->lastChange(), shown, now.get(), shown);
    QVERIFY(edited.holds(old.get(), now.get()));
    QCOMPARE(oldDigests(edited, count), writtenAnew(old.get(), old.get()));
    QCOMPARE(newDigests(edited, count), oldDigests(edited, count));
    QCOMPARE(writtenAnew(now.get(), now.get()), oldDigests(edited, count));

    const CWrittenItems written =
        writtenItems(old.get(), old->lastChange(), old->rendering(), now.get(), now->rendering());
    QVERIFY(written.holds(old.get(), now.get()));
    QCOMPARE(newDigests(written, count), oldDigests(written, count));
}

// Every packet of the fixtures, its messages given one identity (each of
// them then pairs by what it writes), also with texts the program writes
// otherwise than a plain XML writer, in its own encoding or another.
void TestWrittenItems::everyPacketWritesAsAnew_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("odd");
    QTest::addColumn<QByteArray>("codec");
    QDirIterator files(fixturePath(QStringLiteral("..")), {QStringLiteral("*.xml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    QStringList packets;
    while (files.hasNext()) {
        const QString path = files.next();
        const std::unique_ptr<CNode> read(CUfebsReader(true).readFile(path, true));
        auto *packet = dynamic_cast<CED *>(read.get());
        if (packet && isPacketType(read->docType()) && packet->itemCount() > 0)
            packets << QDir(fixturePath(QString())).relativeFilePath(path);
    }
    std::sort(packets.begin(), packets.end());
    QVERIFY(packets.size() >= 10);
    for (const QString &file : qAsConst(packets)) {
        for (const bool odd : {false, true}) {
            for (const QByteArray &codec :
                 {QByteArray(), QByteArray("windows-1251"), QByteArray("UTF-8"), QByteArray("UTF-32")})
                QTest::addRow("%s%s%s%s", qPrintable(file), odd ? ", odd texts" : "",
                              codec.isEmpty() ? "" : ", in ", codec.constData())
                    << file << odd << codec;
        }
    }
}

// The digests a window takes from the texts it shows or writes are those
// of each message written anew by the new packet's save, whether the text
// is left as shown or typed into; and a save that changes nothing pairs
// every message with itself.
void TestWrittenItems::everyPacketWritesAsAnew()
{
    QFETCH(QString, file);
    QFETCH(bool, odd);
    QFETCH(QByteArray, codec);
    const std::unique_ptr<CED> read(readFixture(file, true));
    QVERIFY(read);
    auto *old = static_cast<CED *>(read->clone());
    CWorkData store;
    QVERIFY(store.add(old, false));
    if (!codec.isEmpty())
        old->setCodec(QString::fromLatin1(codec));
    for (int i = 0; i < old->itemCount(); ++i) {
        CED *item = old->item(i);
        item->EDNo = QStringLiteral("1");
        item->EDDate = QStringLiteral("2026-12-17");
        item->EDAuthor = QStringLiteral("4525225000");
        // A line break, characters windows-1251 lacks, and quotes.
        if (odd) {
            item->field(Field::Purpose) = QStringLiteral("Пример\r\nвторая \"Société\" ✓ Ω 𝄞");
            item->field(Field::PayeeName) = QStringLiteral("ИП \"Ромашка\" Ω");
        }
    }
    const int count = old->itemCount();
    const QString shown = shownText(old);
    QVERIFY(!shown.isEmpty());
    // A blank more in each message's opening: every message typed into,
    // none changed.
    QString typed = shown;
    typed.replace(QRegularExpression(QStringLiteral(R"(<((?:\w+:)?ED\d{3}) )")), QStringLiteral("<\\1  "));
    QVERIFY(typed != shown);
    std::unique_ptr<CED> now(readText(typed));
    QVERIFY(now);
    QCOMPARE(now->itemCount(), count);
    const QVector<CItemDigest> olds = writtenAnew(old, now.get());
    const QVector<CItemDigest> news = writtenAnew(now.get(), now.get());
    QCOMPARE(news, olds);

    for (const QString &edited : {shown, typed}) {
        const CWrittenItems told = editedItems(old, old->lastChange(), shown, now.get(), edited);
        QCOMPARE(oldDigests(told, count), olds);
        QCOMPARE(newDigests(told, count), news);
    }
    // The tree editor's: of the bytes written.
    const CWrittenItems written = writtenItems(old, old->lastChange(), old->rendering(), now.get(), now->rendering());
    const CWrittenItems bytesAnew = writtenItems(old, old->lastChange(), QByteArray(), now.get(), QByteArray());
    QCOMPARE(oldDigests(written, count), oldDigests(bytesAnew, count));
    QCOMPARE(newDigests(written, count), newDigests(bytesAnew, count));
    QCOMPARE(newDigests(written, count), oldDigests(written, count));

    std::map<CED *, CED *> followed;
    QVector<CED *> expected;
    for (int i = 0; i < count; ++i)
        expected << now->item(i);
    connect(&store, &CWorkData::replaced, this, [&](CED *before, CED *after, CED *packet) {
        if (packet)
            followed[before] = after;
    });
    int untold = 0;
    connect(&store, &CWorkData::untold, this, [&untold] { ++untold; });
    QVector<CED *> before;
    for (int i = 0; i < count; ++i)
        before << old->item(i);
    CED *put = now.release();
    const CToldItems told(&store, old, put, [&] { return editedItems(old, old->lastChange(), shown, put, typed); });
    QVERIFY(store.replace(0, put));
    QCOMPARE(untold, 0);
    for (int i = 0; i < count; ++i)
        QCOMPARE(followed[before.at(i)], expected.at(i));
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
    QCOMPARE(now->itemCount(), 4);
    for (int i : {0, 2, 3})
        QCOMPARE(told.newDigest(i), told.oldDigest(i));
    QVERIFY(told.newDigest(1) != told.oldDigest(1));
    QCOMPARE(told.newDigest(1), itemDigest(now->item(1), now.get()));
    // The twins alike, the others not.
    QCOMPARE(told.oldDigest(2), told.oldDigest(3));
    QVERIFY(told.oldDigest(0) != told.oldDigest(2));

    QVERIFY(told.holds(old.get(), now.get()));
    old->item(0)->noteChange();
    QVERIFY(!told.holds(old.get(), now.get()));
}

void TestWrittenItems::eachWrittenOnceASave_data()
{
    QTest::addColumn<QString>("told");
    QTest::newRow("the XML window's shown text") << "shown";
    QTest::newRow("the tree editor's, no text written") << "bytes";
    QTest::newRow("each written anew") << "anew";
}

// A packet of one identity, each Purpose holding references, its first
// payment changed and a blank typed into the last one's opening: the save
// asks which messages it drops, then puts the packet in place, and writes
// each message for its digest once, not once for each.
void TestWrittenItems::eachWrittenOnceASave()
{
    QFETCH(QString, told);
    const std::unique_ptr<CED> read(readFixture(QStringLiteral("packetepd_one_identity_01.xml")));
    QVERIFY(read);
    auto *old = static_cast<CED *>(read->clone());
    CWorkData store;
    QVERIFY(store.add(old, false));
    for (int i = 0; i < old->itemCount(); ++i) {
        CED *item = old->item(i);
        item->EDNo = QStringLiteral("311");
        item->field(Field::Purpose) = QStringLiteral("Оплата\r\nпо счёту ✓ %1").arg(i);
    }
    const QString shown = shownText(old);
    QVERIFY(shown.contains(QStringLiteral("&#13;")) && shown.contains(QStringLiteral("&#10003;")));
    QString edited = shown;
    edited.insert(edited.indexOf(QStringLiteral("AccDocNo=\"")) + 10, QLatin1Char('5'));
    edited.insert(edited.lastIndexOf(QStringLiteral("<ed:ED101 ")) + 10, QLatin1Char(' '));
    std::unique_ptr<CED> fresh(readText(edited));
    CED *now = fresh.get();
    QVERIFY(now);
    const int count = now->itemCount();
    QCOMPARE(count, old->itemCount());
    QVector<int> oldWrites;
    QVector<int> newWrites;
    countWrites(old, &oldWrites);
    countWrites(now, &newWrites);

    const quint64 change = old->lastChange();
    const CToldItems items(&store, old, now, [&]() -> CWrittenItems {
        if (told == QLatin1String("shown"))
            return editedItems(old, change, shown, now, edited);
        if (told == QLatin1String("bytes"))
            return writtenItems(old, change, QByteArray(), now, QByteArray());
        return CWrittenItems(old, change, now);
    });
    const CDroppedMessages dropped = store.messagesDroppedBy(0, now);
    QVERIFY(dropped.gone.isEmpty() && dropped.untold.isEmpty());
    QVector<CED *> before;
    for (int i = 0; i < count; ++i)
        before << old->item(i);
    QVector<CED *> followed(count);
    connect(&store, &CWorkData::replaced, this, [&](CED *was, CED *after, CED *packet) {
        if (packet)
            followed[before.indexOf(was)] = after;
    });
    QVERIFY(store.replace(0, fresh.release()));
    for (int i = 0; i < count; ++i) {
        QCOMPARE(followed.at(i), now->item(i));
        QCOMPARE(newWrites.at(i), 1);
        QCOMPARE(oldWrites.at(i), told == QLatin1String("shown") ? 0 : 1);
    }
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
