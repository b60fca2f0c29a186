/*
 * Tests, with Qt Test, how the three packet kinds keep their item lists and their EDQuantity and
 * Sum totals. Totals follow each append, insert, removal, swap or in-place amount change, are
 * counted in 64 bits, and are never counted, shown or written past 18 digits. Totals read from a
 * file or assigned by hand stand until the items change. Other tests cover which message kinds
 * each packet takes, what the reader skips with a warning, deep copies, field ids, empty-packet
 * output and print forms. CTestPayment and CCountedPayment give messages whose amount, system code
 * and deletion the tests can set and watch; readPacket builds a payment packet from text through
 * the reader.
 */
#include "tests/support/amounts.h"
#include "tests/support/fixtures.h"

#include "messages/besp/makers.h"
#include "messages/payment/ed101.h"
#include "messages/payment/ed108.h"
#include "messages/payment/makers.h"
#include "messages/service/makers.h"
#include "messages/statement/makers.h"
#include "model/formatting.h"
#include "model/limits.h"
#include "transport/factory.h"
#include "transport/packeteid.h"
#include "transport/packetepd.h"
#include "transport/packetesid.h"
#include "transport/ufebsreader.h"

#include <QTemporaryDir>

#include <QtTest>

#include <memory>

namespace {

// Every built document starts with this line, and every expected save output is compared byte for
// byte against it, so it must match exactly what saving writes.
const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n";

// A payment-like message the factory does not know: its clone is null.
class CTestPayment : public CED
{
public:
    // deleted, when given, is set by the destructor, so a test can tell whether the packet deleted
    // the item or left it to the caller. SystemCode starts as "01" so a test can see whether
    // updateTotals emptied it.
    explicit CTestPayment(const QString &sum, bool *deleted = nullptr) : Sum(sum), deleted(deleted)
    {
        nodeName = QStringLiteral("ED1TEST");
        SystemCode = QStringLiteral("01");
    }
    ~CTestPayment() override
    {
        if (deleted)
            *deleted = true;
    }
    // Only Field::Sum reaches the local Sum; every other id goes to CED::field. A packet that
    // reads amounts through field sees both direct assignments to Sum and writes through
    // field(Field::Sum).
    QString &field(int id) override { return id == Field::Sum ? Sum : CED::field(id); }
    // A payment packet's updateTotals empties the codes through this (totalsFollowItems). An info
    // packet's updateTotals leaves them (serviceItemsWithoutTotals).
    void clearSystemCode() override { SystemCode.clear(); }
    int docType() override { return 4; }

    QString Sum;
    QString SystemCode;
    // Not owned; null means nobody is told of the deletion.
    bool *deleted;
};

// A payment that counts how often a packet asks what a save writes for it.
class CCountedPayment : public CTestPayment
{
public:
    using CTestPayment::CTestPayment;
    // Each call a packet makes to learn the amount is counted. Tests zero asked and then check it
    // stayed 0 to prove a packet reused its last count instead of asking this message again.
    CWrittenSum writtenSum() override
    {
        ++asked;
        return CTestPayment::writtenSum();
    }

    int asked = 0;
};

// A payment packet read from a file whose Sum is sum, of ED101 with the
// amounts given.
CPacketEPD *readPacket(const QByteArray &sum, const QByteArrayList &amounts)
{
    // EDQuantity is the number of amounts, while Sum is written exactly as given, so the header
    // may disagree with its items. Each ED101 is numbered from 1; for example, amounts
    // {"999999999999999999", "60", "40"} give EDQuantity="3" and EDNo 1 to 3.
    QByteArray text = kDeclaration + "<ed:PacketEPD xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"9\" EDDate=\"2014-03-07\" "
                                     "EDAuthor=\"4525000000\" EDQuantity=\""
        + QByteArray::number(amounts.size()) + "\" Sum=\"" + sum + "\" SystemCode=\"01\">";
    for (int i = 0; i < amounts.size(); ++i)
        text += "<ed:ED101 EDNo=\"" + QByteArray::number(i + 1)
            + "\" EDDate=\"2014-03-07\" EDAuthor=\"4525000000\" Sum=\"" + amounts.at(i) + "\"/>";
    text += "</ed:PacketEPD>";
    CUfebsReader reader(true);
    // The caller owns the result, which is null if the text does not read as a CPacketEPD; callers
    // wrap it in a QScopedPointer.
    return dynamic_cast<CPacketEPD *>(reader.readData(&text, false));
}

} // namespace

// How the messages of a packet read past 18 digits change.
enum class HeldRoad { Lowered, Replaced, Removed, TakenOut, Swapped, Raised, LoweredToFit };
// Needed so addColumn<HeldRoad> and QFETCH can carry this enum in a data-driven test.
Q_DECLARE_METATYPE(HeldRoad)

class TestPacket : public QObject
{
    Q_OBJECT

private slots:
    void totalsFollowItems();
    void totalsAreSixtyFourBit();
    void totalsPast18Digits();
    // Each _data slot fills the rows for the slot of the same name, which Qt Test then runs once
    // per row.
    void itemAmounts_data();
    void itemAmounts();
    void writeRefusesWhatReadRefuses();
    void totalsFollowAmountsChangedInPlace();
    void heldSumPast18DigitsKept_data();
    void heldSumPast18DigitsKept();
    void replaceCheckCountsNoOtherMessage();
    void notedTotalsCountedOncePerChange();
    void readTotalsKeptUntilChange();
    void assignedTotalsStandUntilItemsChange();
    void wrongTotalsKeptFromFile_data();
    void wrongTotalsKeptFromFile();
    void foreignItemsSkipped_data();
    void foreignItemsSkipped();
    void packetTakesWhatItsReaderTakes_data();
    void packetTakesWhatItsReaderTakes();
    void itemInterface();
    void serviceItemsWithoutTotals();
    void copyIsDeepAndSkipsUncloneable();
    void fieldIds_data();
    void fieldIds();
    void emptyPacketsWritten();
    void printForms_data();
    void printForms();
    void printNamesTotalsItsItemsDoNotGive_data();
    void printNamesTotalsItsItemsDoNotGive();
    void emptyPacketKeepsHeadText();
    void printCountsItemsAtPrintTime();
};

void TestPacket::totalsFollowItems()
{
    CPacketEPD packet;
    // Appending the first item recounts at once, so the assigned 1000 becomes 100.
    packet.Sum = "1000"; // out of date: the first change corrects it
    auto *first = new CTestPayment("100");
    auto *second = new CTestPayment("250");
    auto *third = new CTestPayment(""); // counts 0
    packet.appendItem(first);
    QCOMPARE(packet.Sum, QString("100"));
    packet.appendItem(third);
    // Inserted between first and third, so the order is 100, 250, 0, giving a total of 350 and a
    // count of 3.
    packet.insertItem(1, second);
    QCOMPARE(packet.Sum, QString("350"));
    QCOMPARE(packet.EDQuantity, QString("3"));
    QCOMPARE(packet.item(1), second);

    // removeItem also deletes the item (see serviceItemsWithoutTotals), which is why first is
    // never deleted here.
    packet.removeItem(first);
    QCOMPARE(packet.Sum, QString("250"));
    QCOMPARE(packet.EDQuantity, QString("2"));

    // An amount changed inside a message is taken up by updateTotals, which
    // also empties the messages' own system codes.
    second->Sum = "300";
    packet.updateTotals();
    QCOMPARE(packet.Sum, QString("300"));
    QVERIFY(second->SystemCode.isEmpty());
    QVERIFY(third->SystemCode.isEmpty());

    bool deleted = false;
    auto *kept = new CTestPayment("5", &deleted);
    packet.appendItem(kept);
    // With false, the list is emptied without deleting anything. The totals drop to "0", not to
    // empty, and the three held messages stay the test's to delete.
    packet.clearItems(false);
    QCOMPARE(packet.Sum, QString("0"));
    QCOMPARE(packet.EDQuantity, QString("0"));
    QVERIFY(!deleted);
    delete second;
    delete third;
    delete kept;
    QVERIFY(deleted);
}

void TestPacket::totalsAreSixtyFourBit()
{
    CPacketEPD packet;
    for (int i = 0; i < 3; ++i)
        packet.appendItem(new CTestPayment("4000000000000000"));
    // 3 × 4,000,000,000,000,000 = 12,000,000,000,000,000, far past the 32-bit range, so a narrower
    // count would wrap.
    QCOMPARE(packet.Sum, QString("12000000000000000"));
}

// A total past 18 digits, the most an amount may have, is never counted,
// shown or written; a packet within them takes no payment that would pass
// them. Ten payments at the maximum, as read from a file, are not counted.
void TestPacket::totalsPast18Digits()
{
    const QString maximum = QStringLiteral("999999999999999999");
    CPacketEPD packet;
    packet.appendItem(new CTestPayment("999999999999999998"));
    CTestPayment one("1");
    CTestPayment two("2");
    QString error;
    // 999999999999999998 + 1 is exactly eighteen nines, the limit; adding 2 would need 19 digits,
    // so canTake refuses it with the limit text.
    QVERIFY(packet.canTake(&one, &error));
    QVERIFY(!packet.canTake(&two, &error));
    QCOMPARE(error, QString("Сумма ЭС пакета PacketEPD больше 18 цифр: итог в поле Sum не помещается "
                            "(не больше 999999999999999999 коп.)."));

    // appendItem skips canTake, so the second "1" here pushes the total to 19 digits. The count
    // still reads 3, but the Sum field reads empty.
    packet.appendItem(new CTestPayment("1"));
    QCOMPARE(packet.Sum, maximum);
    packet.appendItem(new CTestPayment("1"));
    QCOMPARE(packet.field(Field::EDQuantity), QString("3"));
    QCOMPARE(packet.field(Field::Sum), QString());
    error.clear();
    QVERIFY(!packet.updateTotals(&error));
    QVERIFY(error.contains("больше 18 цифр"));
    // The buffer is filled first to prove that a refused save leaves it untouched.
    QByteArray bytes("kept");
    error.clear();
    QVERIFY(!packet.saveToBuffer(&bytes, &error));
    QCOMPARE(bytes, QByteArray("kept"));
    QVERIFY(error.contains("больше 18 цифр"));

    // Removing the third item brings the total back to the limit, so counting and saving work
    // again.
    packet.removeItem(packet.item(2));
    QCOMPARE(packet.Sum, maximum);
    QVERIFY(packet.updateTotals());
    QVERIFY(saved(packet).contains("Sum=\"" + maximum.toLatin1() + "\""));

    // Totals read from a file stand as written, but are not counted again.
    CPacketEPD read;
    // Ten payments of eighteen nines total 9999999999999999990, which is 19 digits. The file's Sum
    // stays as written, but updateTotals refuses to count it.
    QVERIFY(read.loadFromFile(fixturePath("../shell/packetepd_ten_at_maximum.xml")));
    QVERIFY(!read.updateTotals(&error));
    QCOMPARE(read.Sum, QString("9999999999999999990"));
}

void TestPacket::itemAmounts_data()
{
    // The rows come from the support headers: an amount, the expected total beside "100" (empty
    // when past the limit), and whether the amount itself is refused.
    addItemAmountRows();
}

// A packet of "100" and the amount: it takes the message, counts its Sum,
// recounts it and lets it be saved only when the amount is one and the
// total has 18 digits at most; the reason names the message.
void TestPacket::itemAmounts()
{
    QFETCH(QString, amount);
    QFETCH(QString, total);
    QFETCH(bool, named);
    const QString pastLimit = QStringLiteral("Сумма ЭС пакета PacketEPD больше 18 цифр: итог в поле Sum не "
                                             "помещается (не больше 999999999999999999 коп.).");
    CPacketEPD packet;
    packet.appendItem(new CTestPayment("100"));
    CTestPayment message(amount);
    QString error;
    // Three outcomes are possible. An amount that is no amount is refused with a text naming
    // ED1TEST and Sum; a valid amount that overflows is refused with the limit text; otherwise no
    // error is given.
    QCOMPARE(packet.canTake(&message, &error), !total.isEmpty());
    QCOMPARE(error, named ? notAmountText("ED1TEST", "Sum", amount) : total.isEmpty() ? pastLimit : QString());

    // Appended past canTake on purpose, so the same message is seen after it is counted. Once
    // inside, the reason names it by its position as the second message of the packet.
    packet.appendItem(new CTestPayment(amount));
    QCOMPARE(packet.Sum, total);
    const QString reason =
        named ? notAmountText("PacketEPD, ЭС № 2 (ED1TEST)", "Sum", amount) : total.isEmpty() ? pastLimit : QString();
    error.clear();
    QCOMPARE(packet.updateTotals(&error), !total.isEmpty());
    QCOMPARE(error, reason);
    // amountRefusal reports only a bad amount, never the 18-digit overflow.
    QCOMPARE(packet.amountRefusal(), named ? reason : QString());

    packet.removeItem(packet.item(1));
    QCOMPARE(packet.Sum, QString("100"));
    QVERIFY(packet.updateTotals());
}

// A packet of more messages than a document may hold, as CNode::load builds
// it, is not written: the reader would refuse the file.
void TestPacket::writeRefusesWhatReadRefuses()
{
    QByteArray document = kDeclaration + "<ed:PacketESID xmlns:ed=\"urn:cbr-ru:ed:v2.0\">";
    // The loop runs kMaxItems + 1 times. The error text below shows a limit of 200000, so the
    // document holds 200001 messages.
    for (int i = 0; i <= kMaxItems; ++i)
        document += "<ed:ED201/>";
    document += "</ed:PacketESID>";
    CPacketESID packet;
    // Loading accepts the oversized list, so the limit is enforced only when writing.
    QVERIFY(packet.loadFromBuffer(document));
    QCOMPARE(packet.itemCount(), kMaxItems + 1);
    QByteArray bytes;
    QString error;
    QVERIFY(!packet.saveToBuffer(&bytes, &error));
    QCOMPARE(error, QString("В документе PacketESID 200001 ЭС. "
                            "Предел программы: не больше 200000 ЭС в одном документе."));
    QTemporaryDir dir;
    // A refused save to a file must not leave a file behind, not even an empty or partial one.
    QVERIFY(!packet.saveToFile(dir.filePath("packet.xml")));
    QVERIFY(!QFileInfo::exists(dir.filePath("packet.xml")));

    // One message fewer is within the limit, so it saves and reads back with kMaxItems items.
    packet.removeItem(packet.item(0));
    QVERIFY(packet.saveToBuffer(&bytes));
    CPacketESID back;
    QVERIFY(back.loadFromBuffer(bytes));
    QCOMPARE(back.itemCount(), kMaxItems);
}

void TestPacket::totalsFollowAmountsChangedInPlace()
{
    CPacketEPD packet;
    auto *a = new CTestPayment("100");
    auto *b = new CTestPayment("1");
    packet.appendItem(a);
    a->Sum = "500";
    // a's amount was changed in place before this append, so the recount sees 500 and the total is
    // 501, not 101.
    packet.appendItem(b);
    QCOMPARE(packet.field(Field::Sum), QString("501"));
    packet.removeItem(a);
    QCOMPARE(packet.field(Field::Sum), QString("1"));
    QCOMPARE(packet.field(Field::EDQuantity), QString("1"));

    // Asked for, written or printed without a change of the item list.
    b->Sum = "7";
    QCOMPARE(packet.field(Field::Sum), QString("7"));
    b->Sum = "8";
    QVERIFY(saved(packet).contains("EDQuantity=\"1\" Sum=\"8\""));
    b->Sum = "900";
    // 900 prints with its last two digits after a dash, so finding "9-00" shows the print read the
    // amount changed in place.
    QVERIFY(packet.printForm().contains("9-00"));
}

void TestPacket::heldSumPast18DigitsKept_data()
{
    QTest::addColumn<QByteArray>("held");
    QTest::addColumn<HeldRoad>("road");
    QTest::addColumn<QString>("sum"); // after the change
    // 999999999999999999 + 60 + 40 = 1000000000000000099, so each row but one holds the true
    // 19-digit total as the file's Sum.
    const QByteArray past("1000000000000000099");
    QTest::newRow("a payment lowered") << past << HeldRoad::Lowered << QString(past);
    QTest::newRow("a payment replaced by a lower one") << past << HeldRoad::Replaced << QString(past);
    QTest::newRow("a payment removed") << past << HeldRoad::Removed << QString(past);
    QTest::newRow("a payment taken out") << past << HeldRoad::TakenOut << QString(past);
    QTest::newRow("two payments swapped") << past << HeldRoad::Swapped << QString(past);
    // A held Sum that is not the items' total stays as read after a lowering.
    QTest::newRow("a Sum other than the total") << QByteArray("5") << HeldRoad::Lowered << "5";
    // Raising 60 to 70 makes the items' total larger than the held Sum, so Sum reads empty.
    QTest::newRow("a payment raised") << past << HeldRoad::Raised << "";
    // The first item lowered to 999999999999999800, plus 60 and 40, gives 999999999999999900. This
    // fits in 18 digits, so it is counted.
    QTest::newRow("lowered within 18 digits") << past << HeldRoad::LoweredToFit << "999999999999999900";
}

// A packet read past 18 digits, whose messages are lowered, taken out or
// moved, keeps its Sum as held, beside the reason its messages are not
// counted, in its row and its print; one raised further leaves it empty,
// one lowered within 18 digits takes their total. Past them, a count for a
// save is refused, and changes nothing.
void TestPacket::heldSumPast18DigitsKept()
{
    QFETCH(QByteArray, held);
    QFETCH(HeldRoad, road);
    QFETCH(QString, sum);
    QScopedPointer<CPacketEPD> packet(readPacket(held, {"999999999999999999", "60", "40"}));
    QVERIFY(packet);
    // Before any change, the noted Sum is the held one from the file.
    QCOMPARE(packet->notedTotals().sum, QString::fromLatin1(held));
    // An amount is changed through field and then announced with noteChange, as an edit would be,
    // so the packet knows to look at its items again.
    const auto change = [&packet](int item, const char *amount) {
        CED *ed = packet->item(item);
        ed->field(Field::Sum) = QLatin1String(amount);
        ed->noteChange();
    };
    switch (road) {
    case HeldRoad::Lowered:
        change(1, "50");
        break;
    // The list slot is overwritten through the reference item() returns, so the packet sees no
    // change until noteChange. The old message is deleted by the test, since it is no longer in
    // the list.
    case HeldRoad::Replaced: {
        CED *old = packet->item(1);
        auto *lower = static_cast<CED *>(old->clone());
        lower->field(Field::Sum) = QStringLiteral("50");
        packet->item(1) = lower;
        delete old;
        packet->noteChange();
        break;
    }
    case HeldRoad::Removed:
        packet->removeItem(packet->item(2));
        break;
    case HeldRoad::TakenOut:
        // takeItems hands back the removed messages without deleting them, so the test deletes the
        // one it took.
        delete packet->takeItems({packet->item(1)}).value(0);
        break;
    case HeldRoad::Swapped:
        // The swap goes through item() references, outside the packet's own calls, so noteChange
        // must follow.
        std::swap(packet->item(1), packet->item(2));
        packet->noteChange();
        break;
    case HeldRoad::Raised:
        change(1, "70");
        break;
    case HeldRoad::LoweredToFit:
        change(0, "999999999999999800");
        break;
    }
    QCOMPARE(packet->field(Field::Sum), sum);
    const CTotalsCheck check = packet->notedTotals();
    // The print form's lines are separated by CRLF. Index 7 is the total line; for a packet that
    // was not counted, index 8 compares the header with the items.
    const QStringList lines = packet->printForm().split("\r\n");
    QCOMPARE(lines.at(7).trimmed(),
             QStringLiteral("Общая сумма ЭПС в пакете:   %1").arg(printedAmount(sum, QStringLiteral("-"))).trimmed());
    // A counted packet, raised to empty or lowered within 18 digits, shows no disagreement line or
    // flag, so the rest applies only to uncounted ones.
    if (check.counted) {
        QVERIFY(!check.flagged());
        return;
    }
    QCOMPARE(check.disagreement(),
             sum.isEmpty() ? QString()
                           : QStringLiteral("Sum %1 не сверена: итог ЭС больше 18 цифр").arg(namedAmount(sum)));
    QCOMPARE(lines.at(8), QStringLiteral("В заголовке: количество %1, сумма %2; по ЭПС пакета: количество %1, "
                                         "сумма не подсчитана (итог ЭС больше 18 цифр).")
                              .arg(packet->itemCount())
                              .arg(namedAmount(sum, QStringLiteral("-"))));
    QString error;
    // updateTotals still refuses while the items pass 18 digits, and it leaves Sum as it was.
    QVERIFY(!packet->updateTotals(&error));
    QCOMPARE(error, totalLimitText(QStringLiteral("ЭС пакета PacketEPD")));
    QCOMPARE(packet->field(Field::Sum), sum);
}

// The check of a Save that raises a message's amount takes old's amount out
// of the total counted last and now's in: it counts no other message, nor
// after that Save, a change noted of the message it checked. A change
// noted of any other message has them counted again.
void TestPacket::replaceCheckCountsNoOtherMessage()
{
    const QString pastLimit = QStringLiteral("Сумма ЭС пакета PacketEPD больше 18 цифр: итог в поле Sum не "
                                             "помещается (не больше 999999999999999999 коп.).");
    CPacketEPD packet;
    auto *edited = new CCountedPayment("100");
    auto *other = new CCountedPayment("999999999999998500");
    packet.appendItem(edited);
    packet.appendItem(other);
    // 100 + 999999999999998500. That is 1399 below the limit, so edited may rise to at most 1499.
    QCOMPARE(packet.field(Field::Sum), QString("999999999999998600"));
    // Counting during the appends is set aside; only the checks below must not ask other.
    other->asked = 0;

    // Checks a candidate message against edited without changing the packet. The temporary message
    // is never put in the list.
    const auto check = [&](const char *amount) {
        CTestPayment now{QLatin1String(amount)};
        return packet.replaceRefusal(edited, &now);
    };
    const auto save = [&](CCountedPayment *ed, const char *amount) {
        ed->Sum = QLatin1String(amount);
        ed->noteChange();
    };
    // After edited is saved at 500, the check works from the last total less 500. So 1500 gives
    // 999999999999998500 + 1500, which is 19 digits, while 1499 exactly reaches the limit.
    QCOMPARE(check("500"), QString());
    save(edited, "500");
    QCOMPARE(check("1500"), pastLimit);
    QCOMPARE(check("1499"), QString());
    save(edited, "1499");
    QCOMPARE(check("1500"), pastLimit);
    QCOMPARE(check("7"), QString());
    save(edited, "7");
    QCOMPARE(check("1500"), pastLimit);
    QCOMPARE(check("1499"), QString());
    // Across three saves and six checks, other's amount was never asked again; only edited's old
    // and new amounts moved the total.
    QCOMPARE(other->asked, 0);

    // A change noted of other forces a full recount. 999999999999999400 + 600 is 19 digits, so the
    // check refuses, and the total becomes 999999999999999400 + 7.
    save(other, "999999999999999400");
    QCOMPARE(check("600"), pastLimit);
    QVERIFY(other->asked > 0);
    QCOMPARE(packet.field(Field::Sum), QString("999999999999999407"));
}

// The totals the tables show are counted once per change of the packet or
// of its messages, however often they are read, and follow each change.
void TestPacket::notedTotalsCountedOncePerChange()
{
    CPacketEPD packet;
    auto *a = new CCountedPayment("100");
    packet.appendItem(a);
    packet.appendItem(new CTestPayment("250"));
    QCOMPARE(packet.notedTotals().sum, QString("350"));
    // Zeroed after the first count, so the three reads below must reuse it.
    a->asked = 0;
    for (int i = 0; i < 3; ++i)
        QCOMPARE(packet.notedTotals().sum, QString("350"));
    QCOMPARE(a->asked, 0);

    a->Sum = "500";
    // Only after noteChange does the next read recount, asking a again and giving 500 + 250 = 750.
    a->noteChange();
    QCOMPARE(packet.notedTotals().sum, QString("750"));
    QVERIFY(a->asked > 0);
    a->asked = 0;
    QCOMPARE(packet.notedTotals().sum, QString("750"));
    QCOMPARE(a->asked, 0);

    packet.appendItem(new CTestPayment("1"));
    QCOMPARE(packet.notedTotals().quantity, QString("3"));
    QCOMPARE(packet.notedTotals().sum, QString("751"));
    // An assigned Sum is what the tables show, while total keeps the counted 751.
    packet.Sum = "7";
    QCOMPARE(packet.notedTotals().sum, QString("7"));
    QCOMPARE(packet.notedTotals().total, qint64(751));
    // Removing a recounts the items: 250 + 1 = 251, replacing the assigned 7.
    packet.removeItem(a);
    QCOMPARE(packet.notedTotals().sum, QString("251"));

    // A CED108 takes its amount from its transactions: 40 brings the packet to 291. A noteChange
    // on reg passes up to the packet, so 60 makes it 311.
    auto *reg = new CED108;
    reg->appendTransaction(new CCreditTransferTransactionInfo);
    reg->transactions.first()->TransactionSum = "40";
    packet.appendItem(reg);
    QCOMPARE(packet.notedTotals().sum, QString("291"));
    QCOMPARE(reg->notedTotals().total, qint64(40));
    reg->transactions.first()->TransactionSum = "60";
    reg->noteChange();
    QCOMPARE(reg->notedTotals().total, qint64(60));
    QCOMPARE(packet.notedTotals().sum, QString("311"));
}

void TestPacket::readTotalsKeptUntilChange()
{
    // The file's totals stay as read; the first change counts the items.
    QByteArray text = fixture("packetepd.xml");
    // The header totals are replaced with ones the two messages do not give, to show they are kept
    // as read.
    text.replace("EDQuantity=\"2\" Sum=\"1334567\"", "EDQuantity=\"5\" Sum=\"999\"");
    CUfebsReader reader(true);
    QScopedPointer<CNode> node(reader.readData(&text, false));
    auto *packet = dynamic_cast<CPacketEPD *>(node.data());
    QVERIFY(packet);
    QCOMPARE(packet->EDQuantity, QString("5"));
    QCOMPARE(packet->Sum, QString("999"));
    QVERIFY(saved(*packet).contains("EDQuantity=\"5\" Sum=\"999\""));
    // A copy keeps them too, until an amount changes in place.
    QScopedPointer<CNode> copyNode(packet->clone());
    auto *copy = static_cast<CPacketEPD *>(copyNode.data());
    QCOMPARE(copy->field(Field::Sum), QString("999"));
    // The copy recounts on its first in-place change. 100005 shows the second message holds
    // 100000; the original's header gave 1334567, so the first holds 1234567.
    copy->item(0)->field(Field::Sum) = "5";
    QCOMPARE(copy->field(Field::Sum), QString("100005"));
    QCOMPARE(copy->EDQuantity, QString("2"));
    // The original still shows the file's 999, so the copy shares nothing with it.
    QCOMPARE(packet->field(Field::Sum), QString("999"));

    packet->removeItem(packet->item(1));
    QCOMPARE(packet->EDQuantity, QString("1"));
    // Removing the second message leaves 1234567 and a count of 1; appending 3 makes 1234570.
    QCOMPARE(packet->Sum, QString("1234567"));
    packet->appendItem(new CTestPayment("3"));
    QCOMPARE(packet->Sum, QString("1234570"));
}

// Totals assigned to a packet stand, in the packet, its copies and what
// they write, until the items change or updateTotals counts them again.
void TestPacket::assignedTotalsStandUntilItemsChange()
{
    CPacketEPD packet;
    for (const char *sum : {"100", "250"}) {
        auto *payment = new CED101;
        payment->Sum = QLatin1String(sum);
        packet.appendItem(payment);
    }
    packet.EDQuantity = "5";
    packet.Sum = "999";
    QVERIFY(saved(packet).contains("EDQuantity=\"5\" Sum=\"999\""));
    QCOMPARE(packet.EDQuantity, QString("5"));
    QCOMPARE(packet.field(Field::Sum), QString("999"));
    QVERIFY(packet.printForm().contains("9-99"));
    QScopedPointer<CNode> copy(packet.clone());
    QVERIFY(saved(*copy).contains("EDQuantity=\"5\" Sum=\"999\""));

    // An amount changed in place counts the items again.
    packet.item(0)->field(Field::Sum) = "1";
    // The counted total replaces the assigned 999: 1 + 250 = 251, and the count of 5 becomes 2.
    QCOMPARE(packet.field(Field::Sum), QString("251"));
    QCOMPARE(packet.EDQuantity, QString("2"));

    packet.Sum = "7";
    // An explicit recount also overrides an assigned Sum.
    packet.updateTotals();
    QCOMPARE(packet.Sum, QString("251"));
    packet.Sum = "7";
    // A CED101 with no amount counts 0, so the append recounts to 251 and 3 items.
    packet.appendItem(new CED101);
    QCOMPARE(packet.Sum, QString("251"));
    QCOMPARE(packet.EDQuantity, QString("3"));
    packet.Sum = "7";
    packet.removeItem(packet.item(2));
    QCOMPARE(packet.field(Field::Sum), QString("251"));
}

// Packets whose totals disagree with their items are written as read.
void TestPacket::wrongTotalsKeptFromFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("sum");
    QTest::newRow("count") << "packetepd_quantity_off.xml" << "3" << "2734642";
    QTest::newRow("sum") << "packetepd_sum_off.xml" << "3" << "5234742";
    QTest::newRow("both") << "packetepd_totals_off.xml" << "1" << "0";
}

void TestPacket::wrongTotalsKeptFromFile()
{
    QFETCH(QString, file);
    QFETCH(QString, quantity);
    QFETCH(QString, sum);
    // readFixture reads the named fixture as the given type. Each row's file has header totals
    // that differ from its items.
    QScopedPointer<CPacketEPD> packet(readFixture<CPacketEPD>(file));
    QVERIFY(packet);
    QCOMPARE(packet->field(Field::EDQuantity), quantity);
    QCOMPARE(packet->field(Field::Sum), sum);
    // Both the packet and its copies must reproduce the file's own totals, not recounted ones.
    verifyCopies(*packet, fixture(file));
}

void TestPacket::foreignItemsSkipped_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QStringList>("warnings");

    const QString tail = " — ЭС такого вида в этом пакете программа не читает";
    // What is no message is named as any element a node does not take.
    const QString other = " — программа его не сохранит";
    const QByteArray ns = "xmlns:ed=\"urn:cbr-ru:ed:v2.0\"";
    // The child elements give a skipped message content; none of it may leak into the packet or
    // its output.
    const QByteArray content = "<ed:AccDoc AccDocNo=\"9\"/><ed:Name>lost</ed:Name>";
    // Each packet gets a kind it does not take, a kind no maker builds, and an element that is no
    // message. The warnings give the EDNo when one is present, and the EDQuantity and Sum read as
    // "0" are written back unchanged.
    QTest::newRow("PacketEPD") << "<ed:PacketEPD " + ns + " EDNo=\"1\" EDDate=\"\" EDAuthor=\"\" "
                                  "EDQuantity=\"0\" Sum=\"0\" SystemCode=\"\"><ed:ED201 EDNo=\"2\">"
                                  + content + "</ed:ED201><ed:ED199>" + content + "</ed:ED199>"
                                  "<ed:InitialPacketED EDNo=\"3\"/></ed:PacketEPD>"
                               << "<ed:PacketEPD " + ns + " EDNo=\"1\" EDDate=\"\" EDAuthor=\"\" "
                                  "EDQuantity=\"0\" Sum=\"0\" SystemCode=\"\"/>"
                               << QStringList{"Пакет PacketEPD: пропущен элемент ED201 (EDNo 2)" + tail,
                                              "Пакет PacketEPD: пропущен элемент ED199" + tail,
                                              "PacketEPD: пропущен элемент InitialPacketED" + other};
    QTest::newRow("PacketESID") << "<ed:PacketESID " + ns + " EDNo=\"1\" EDDate=\"\" EDAuthor=\"\">"
                                   "<ed:ED101>" + content + "</ed:ED101><ed:ED999>" + content
                                   + "</ed:ED999><ed:ED399/></ed:PacketESID>"
                                << "<ed:PacketESID " + ns + " EDNo=\"1\" EDDate=\"\" EDAuthor=\"\"/>"
                                << QStringList{"Пакет PacketESID: пропущен элемент ED101" + tail,
                                               "Пакет PacketESID: пропущен элемент ED999" + tail,
                                               "Пакет PacketESID: пропущен элемент ED399" + tail};
    QTest::newRow("PacketEID") << "<ed:PacketEID " + ns + " EDNo=\"1\" EDDate=\"\" EDAuthor=\"\">"
                                  "<ed:InitialPacketED EDNo=\"3\"/><ed:ED101/><ed:ED299/></ed:PacketEID>"
                               << "<ed:PacketEID " + ns + " EDNo=\"1\" EDDate=\"\" EDAuthor=\"\"/>"
                               << QStringList{"PacketEID: пропущен элемент InitialPacketED" + other,
                                              "Пакет PacketEID: пропущен элемент ED101" + tail,
                                              "Пакет PacketEID: пропущен элемент ED299" + tail};
}

void TestPacket::foreignItemsSkipped()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    QFETCH(QStringList, warnings);
    CUfebsReader reader(true);
    QByteArray text = kDeclaration + input;
    QScopedPointer<CNode> node(reader.readData(&text, false));
    QVERIFY(node);
    // Every child was skipped, so the packet holds no messages.
    QCOMPARE(static_cast<CED *>(node.data())->itemCount(), 0);
    QCOMPARE(saved(*node), kDeclaration + output + "\n");
    // Nothing is dropped without a word; the next read starts a new list.
    QCOMPARE(reader.warnings(), warnings);
    // A clean fixture read through the same reader leaves an empty warning list.
    text = fixture("packetepd.xml");
    node.reset(reader.readData(&text, false));
    QVERIFY(node);
    QVERIFY(reader.warnings().isEmpty());
}

void TestPacket::packetTakesWhatItsReaderTakes_data()
{
    QTest::addColumn<QString>("packet");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("refused");

    const QStringList payments{"ED101", "ED103", "ED104", "ED105", "ED107",
                               "ED108", "ED110", "ED111", "ED113", "ED114"};
    // These three are refused by every packet. removeOne keeps them from appearing twice once they
    // are appended after the sorted service kinds.
    const QStringList others{"ED499", "ED501", "ED999"};
    QStringList services;
    for (const CMakerList *list : {&serviceMakers(), &statementMakers(), &bespMakers()})
        for (const CMaker &maker : *list)
            services << QLatin1String(maker.name);
    services.sort();
    for (const QString &other : others)
        services.removeOne(other);
    QTest::newRow("PacketEPD") << "PacketEPD" << "пакет ЭПС" << services + others;
    QTest::newRow("PacketESID") << "PacketESID" << "пакет ЭСИС" << payments + others;
    QTest::newRow("PacketEID") << "PacketEID" << "пакет информационных ЭС" << payments + others;
}

// Every kind the program makes: a packet takes it exactly when its reader
// takes it back, and refuses the others by name, in binding and in
// writing. A packet of one of each kind it takes reads back whole.
void TestPacket::packetTakesWhatItsReaderTakes()
{
    QFETCH(QString, packet);
    QFETCH(QString, title);
    QFETCH(QStringList, refused);
    QStringList names;
    // Every kind the makers build, sorted, so the taken and refused lists come out in a fixed
    // order.
    for (const CMakerList *list : {&paymentMakers(), &serviceMakers(), &statementMakers(), &bespMakers()})
        for (const CMaker &maker : *list)
            names << QLatin1String(maker.name);
    names.sort();
    const auto make = [](const QString &name) { return static_cast<CED *>(createED(name)); };
    std::unique_ptr<CED> whole(make(packet));
    QStringList taken;
    QStringList notTaken;
    for (const QString &name : qAsConst(names)) {
        CED *ed = make(name);
        QVERIFY2(ed, qPrintable(name));
        // Each message's EDNo is its place in the sorted list, so the round trip below can match
        // messages by name and number.
        ed->EDNo = QString::number(names.indexOf(name) + 1);
        QString error;
        if (whole->canTake(ed, &error)) {
            QVERIFY(error.isEmpty());
            taken << name;
            // A taken message now belongs to the packet; a refused one is deleted by the test.
            whole->appendItem(ed);
            continue;
        }
        QCOMPARE(error, QStringLiteral("ЭС %1 не может входить в %2").arg(name, title));
        notTaken << name;
        delete ed;
    }
    QCOMPARE(notTaken, refused);

    QByteArray bytes;
    QVERIFY(whole->saveToBuffer(&bytes));
    CUfebsReader reader(true);
    // Reading back what was written must give the same kinds and numbers in the same order, with
    // no warnings.
    std::unique_ptr<CNode> node(reader.readData(&bytes, false));
    auto *back = dynamic_cast<CED *>(node.get());
    QVERIFY(back);
    QStringList read;
    for (int i = 0; i < back->itemCount(); ++i)
        read << back->item(i)->nodeName + QLatin1Char(' ') + back->item(i)->EDNo;
    QStringList written;
    for (int i = 0; i < whole->itemCount(); ++i)
        written << whole->item(i)->nodeName + QLatin1Char(' ') + whole->item(i)->EDNo;
    QCOMPARE(read, written);
    QCOMPARE(reader.warnings(), QStringList());

    // A kind it refuses, put among the items past the check: nothing is
    // written, and the reason names it.
    whole->insertItem(1, make(refused.last()));
    QByteArray kept("kept");
    QString error;
    QVERIFY(!whole->saveToBuffer(&kept, &error));
    QCOMPARE(kept, QByteArray("kept"));
    QCOMPARE(error, QStringLiteral("ЭС %1 не может входить в %2").arg(refused.last(), title));
}

void TestPacket::itemInterface()
{
    CPacketESID packet;
    auto *a = new CTestPayment("1");
    auto *b = new CTestPayment("2");
    // Null is ignored by both append and insert.
    packet.appendItem(nullptr);
    packet.insertItem(0, nullptr);
    QCOMPARE(packet.itemCount(), 0);
    packet.insertItem(7, a); // out of range: appended
    // A negative index puts b first, ahead of a.
    packet.insertItem(-3, b);
    QCOMPARE(packet.itemCount(), 2);
    QCOMPARE(packet.item(0), b);
    QCOMPARE(packet.indexOfItem(a), 1);
    QCOMPARE(packet.indexOfItem(nullptr), -1);
    QCOMPARE(packet.item(2), nullptr);
    packet.item(-1) = a; // writes to a scratch pointer, not the list
    QCOMPARE(packet.item(-1), nullptr);

    CTestPayment stranger("3");
    // A message not in the list is left alone: the count stays 2 and the stack object is not
    // deleted.
    packet.removeItem(&stranger);
    QCOMPARE(packet.itemCount(), 2);
}

void TestPacket::serviceItemsWithoutTotals()
{
    CPacketEID packet;
    packet.EDNo = "5";
    packet.EDCreationTime = "10:00:00";
    bool deleted = false;
    auto *item = new CTestPayment("1", &deleted);
    packet.appendItem(item);
    // An info packet's updateTotals keeps its messages' system codes.
    packet.updateTotals();
    QCOMPARE(item->SystemCode, QString("01"));
    // removeItem deletes what it removes.
    packet.removeItem(item);
    QVERIFY(deleted);
    packet.appendItem(new CTestPayment("2"));
    // With true the messages are deleted, and the header fields are kept.
    packet.clearItems(true);
    QCOMPARE(packet.itemCount(), 0);
    QCOMPARE(packet.EDNo, QString("5"));
    QCOMPARE(packet.EDCreationTime, QString("10:00:00"));
}

void TestPacket::copyIsDeepAndSkipsUncloneable()
{
    QScopedPointer<CPacketESID> source(new CPacketESID);
    auto *inner = new CPacketEID;
    inner->EDNo = "77";
    source->EDNo = "12";
    source->InitialPacketED.EDNo = "7";
    source->appendItem(new CTestPayment("1"));
    source->appendItem(inner);
    QScopedPointer<CNode> copy(source->clone());
    auto *packet = dynamic_cast<CPacketESID *>(copy.data());
    QVERIFY(packet);
    // The test payment has no clone and is dropped; the inner packet is copied.
    QCOMPARE(packet->itemCount(), 1);
    QVERIFY(packet->item(0) != inner);
    // Deleting the source proves the copy's fields and items are its own.
    source.reset();
    QCOMPARE(packet->InitialPacketED.EDNo, QString("7"));
    QCOMPARE(packet->item(0)->nodeName, QString("PacketEID"));
    QCOMPARE(packet->item(0)->EDNo, QString("77"));
    // A packet among the items is no kind the reader takes.
    QByteArray bytes;
    QString error;
    QVERIFY(!packet->saveToBuffer(&bytes, &error));
    QCOMPARE(error, QString("ЭС PacketEID не может входить в пакет ЭСИС"));

    // The payment packet's copy counts what it holds.
    CPacketEPD payments;
    payments.appendItem(new CTestPayment("100"));
    // The packet appended as an item counts for quantity but gives no amount, so the totals are 2
    // items and 100.
    payments.appendItem(new CPacketEPD);
    QCOMPARE(payments.EDQuantity, QString("2"));
    QScopedPointer<CNode> paymentsCopy(payments.clone());
    auto *copied = static_cast<CPacketEPD *>(paymentsCopy.data());
    // Only the inner packet is copied, so the copy recounts to 1 item and Sum "0".
    QCOMPARE(copied->itemCount(), 1);
    QCOMPARE(copied->EDQuantity, QString("1"));
    QCOMPARE(copied->Sum, QString("0"));
    // A payment packet will not copy onto a packet of another kind.
    QVERIFY(!payments.copyTo(packet));
}

void TestPacket::fieldIds_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("epd");
    QTest::addColumn<QString>("esid");
    QTest::addColumn<QString>("eid");

    const struct
    {
        // Each row gives a field id and what each packet's field returns for it; an empty string
        // means that packet has no such field.
        int id;
        const char *epd, *esid, *eid;
    } rows[] = {
        {Field::EDNo, "EDNo", "EDNo", "EDNo"},
        {Field::EDDate, "EDDate", "EDDate", "EDDate"},
        {Field::EDAuthor, "EDAuthor", "EDAuthor", "EDAuthor"},
        {Field::EDReceiver, "EDReceiver", "EDReceiver", "EDReceiver"},
        {Field::EDCreationTime, "", "EDCreationTime", "EDCreationTime"},
        {Field::EDQuantity, "EDQuantity", "", ""},
        {Field::Sum, "Sum", "", ""},
        {Field::SystemCode, "SystemCode", "", ""},
        {Field::SessionID, "SessionID", "SessionID", ""},
        {Field::AccDocNo, "", "", ""},
    };
    for (const auto &r : rows)
        QTest::addRow("%d", r.id) << r.id << r.epd << r.esid << r.eid;
}

void TestPacket::fieldIds()
{
    QFETCH(int, id);
    QFETCH(QString, epd);
    QFETCH(QString, esid);
    QFETCH(QString, eid);

    CPacketEPD payments;
    CPacketESID services;
    CPacketEID infos;
    for (CED *packet : std::initializer_list<CED *>{&payments, &services, &infos}) {
        packet->EDNo = "EDNo";
        packet->EDDate = "EDDate";
        packet->EDAuthor = "EDAuthor";
        // EDReceiver is set only through field, the same way for all three packets.
        packet->field(Field::EDReceiver) = "EDReceiver";
    }
    // The totals as a file gives them (they are kept while the items are as read).
    CXmlAttributes totals;
    totals.append("EDQuantity", "EDQuantity");
    totals.append("Sum", "Sum");
    // Read as attributes, these totals are held as read, so field returns the names set here
    // rather than a count of the empty list.
    payments.readAttributes(payments.nodeName, totals);
    payments.EDNo = "EDNo";
    payments.EDDate = "EDDate";
    payments.EDAuthor = "EDAuthor";
    payments.field(Field::EDReceiver) = "EDReceiver";
    payments.setSystemCode("SystemCode");
    payments.SessionID = "SessionID";
    services.EDCreationTime = "EDCreationTime";
    services.SessionID = "SessionID";
    infos.EDCreationTime = "EDCreationTime";
    QCOMPARE(payments.field(id), epd);
    QCOMPARE(services.field(id), esid);
    QCOMPARE(infos.field(id), eid);
}

void TestPacket::emptyPacketsWritten()
{
    CPacketEPD payments;
    CPacketESID services;
    CPacketEID infos;
    // The three packet kinds report types 1, 2 and 3.
    QCOMPARE(payments.docType(), 1);
    QCOMPARE(services.docType(), 2);
    QCOMPARE(infos.docType(), 3);
    const QByteArray ns = "xmlns:ed=\"urn:cbr-ru:ed:v2.0\"";
    // The totals of a packet without messages are zero, never empty.
    QCOMPARE(saved(payments), kDeclaration + "<ed:PacketEPD " + ns + " EDNo=\"\" EDDate=\"\" EDAuthor=\"\" "
                                             "EDQuantity=\"0\" Sum=\"0\" SystemCode=\"\"/>\n");
    QCOMPARE(saved(services), kDeclaration + "<ed:PacketESID " + ns + " EDNo=\"\" EDDate=\"\" EDAuthor=\"\"/>\n");
    QCOMPARE(saved(infos), kDeclaration + "<ed:PacketEID " + ns + " EDNo=\"\" EDDate=\"\" EDAuthor=\"\"/>\n");
}

void TestPacket::printForms_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("form");
    QTest::newRow("PacketEPD") << "packetepd.xml" << "packetepd_print.txt";
    QTest::newRow("PacketEPD empty") << "packetepd_empty.xml" << "packetepd_empty_print.txt";
    QTest::newRow("PacketESID") << "packetesid.xml" << "packetesid_print.txt";
    QTest::newRow("PacketEID") << "packeteid.xml" << "packeteid_print.txt";
}

void TestPacket::printForms()
{
    QFETCH(QString, input);
    QFETCH(QString, form);
    QScopedPointer<CNode> packet(readFixture<CNode>(input));
    QVERIFY(packet);
    const QString text = packet->printForm();
    // The whole print must equal the stored form, and it carries no XML markup.
    QCOMPARE(text, QString::fromUtf8(fixture(form)));
    QVERIFY(!text.contains('<') && !text.contains('>'));
}

void TestPacket::printNamesTotalsItsItemsDoNotGive_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("line");
    QTest::newRow("EDQuantity off")
        << "packetepd_quantity_off.xml" << "3" << "27346-42"
        << "В заголовке: количество 3, сумма 27346-42; по ЭПС пакета: количество 2, сумма 27346-42.";
    QTest::newRow("Sum off")
        << "packetepd_sum_off.xml" << "3" << "52347-42"
        << "В заголовке: количество 3, сумма 52347-42; по ЭПС пакета: количество 3, сумма 52346-42.";
    QTest::newRow("both")
        << "packetepd_totals_off.xml" << "1" << "0-00"
        << "В заголовке: количество 1, сумма 0-00; по ЭПС пакета: количество 2, сумма 130001-50.";
    QTest::newRow("payments not counted")
        << "../shell/packetepd_ten_at_maximum.xml" << "10" << "не сумма"
        << "В заголовке: количество 10, сумма \"9999999999999999990\"; по ЭПС пакета: количество 10, сумма не "
           "подсчитана (итог ЭС больше 18 цифр).";
}

// A packet whose EDQuantity or Sum its messages do not give prints them
// where they stand and, on a line below, both figures; counted again, it
// prints the same form without that line and with the messages' figures.
void TestPacket::printNamesTotalsItsItemsDoNotGive()
{
    QFETCH(QString, input);
    QFETCH(QString, quantity);
    QFETCH(QString, sum);
    QFETCH(QString, line);
    QScopedPointer<CPacketEPD> packet(readFixture<CPacketEPD>(input));
    QVERIFY(packet);
    QStringList lines = packet->printForm().split("\r\n");
    // Index 6 is the count line and index 7 the total line, each shown as the header gives it.
    // Index 8 sets header and items side by side.
    QVERIFY(lines.at(6).startsWith("Количество ЭПС в пакете:    " + quantity + ' '));
    QVERIFY(lines.at(7).startsWith("Общая сумма ЭПС в пакете:   " + sum + ' '));
    QCOMPARE(lines.at(8), line);
    // A packet past 18 digits cannot be counted, so its row ends here.
    if (!packet->updateTotals())
        return;
    const QStringList counted = packet->printForm().split("\r\n");
    lines.removeAt(8);
    QCOMPARE(lines.size(), counted.size());
    for (int i = 0; i < lines.size(); ++i) {
        if (i != 6 && i != 7)
            QCOMPARE(lines.at(i), counted.at(i));
    }
    // section(..., 2) takes the text after the second "сумма ", which is the items' sum, and
    // chopped drops the final period. In the "Sum off" row this gives 52346-42, which the counted
    // total line must now show.
    QVERIFY(counted.at(7).contains(line.section(QStringLiteral("сумма "), 2).chopped(1)));
}

void TestPacket::emptyPacketKeepsHeadText()
{
    // The blank row of an empty packet leaves printed values as they are.
    CPacketEPD packet;
    // The angle brackets prove the header's own text is printed unchanged, not stripped like
    // markup.
    packet.SessionID = "<1>";
    QVERIFY(packet.printForm().contains("<1>"));
}

void TestPacket::printCountsItemsAtPrintTime()
{
    CPacketEID packet;
    packet.EDCreationTime = "10:00:00";
    for (const char *number : {"1", "1234567890", "3"}) {
        // Amounts of 0 keep the print on the items' columns; the EDNo values differ in width.
        auto *item = new CTestPayment("0");
        item->EDNo = number;
        item->EDDate = "2013-06-20";
        item->EDAuthor = "4525000000";
        packet.appendItem(item);
    }
    const QStringList lines = packet.printForm().split("\r\n");
    // The count is taken from the three messages when printing.
    QCOMPARE(lines.at(7), QString("Количество ЭСИС в пакете:    3                 "));
    QCOMPARE(lines.at(11), QString("| ED1TEST |         1 | 20.06.2013 | 4525000000 |"));
    // A value wider than its column widens the row instead of being cut.
    QCOMPARE(lines.at(12), QString("| ED1TEST | 1234567890 | 20.06.2013 | 4525000000 |"));
    // The rule line after the table ends the print.
    QCOMPARE(lines.at(14), QString("-----------------------------------------------"));
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestPacket)
#include "tst_packet.moc"
