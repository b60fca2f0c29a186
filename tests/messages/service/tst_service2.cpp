/*
 * Tests the remaining service messages. It checks that every kind is filed as a service message
 * and what reading keeps. It covers how the request and answer detail elements write, copy and own
 * their field and register items, and how ED273 holds collection documents. It checks how identity
 * numbers are stamped from the settings file, and how ED501 stores, decodes, cuts and prints its
 * proprietary content. `initTestCase` points `Settings` at a temporary directory before any test
 * runs, so the values `identityStamping` writes go there. Helpers build field items, register
 * records and filled detail elements with known counts for the copy tests. `shownDocument` cuts
 * the printed document block out of an ED501 form.
 */
#include "tests/support/fixtures.h"
#include "tests/support/inifile.h"

#include "messages/service/ed241.h"
#include "messages/service/ed242.h"
#include "messages/service/ed243.h"
#include "messages/service/ed244.h"
#include "messages/service/ed273.h"
#include "messages/service/ed501.h"
#include "model/formatting.h"
#include "model/settings.h"
#include "transport/factory.h"

#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

namespace {

const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n";

QByteArray document(const QByteArray &body)
{
    return kDeclaration + body + "\n";
}

// The message of a document, written back.
QByteArray rewritten(const QByteArray &body)
{
    QScopedPointer<CED> message(readDocument(document(body)));
    // A failed read returns the marker "unreadable" instead of empty text, so a failing comparison
    // shows the cause.
    return message ? saved(*message) : QByteArray("unreadable");
}

CFieldInfo *fieldItem(const QString &name, const QString &no, const QString &value)
{
    // Returns a new heap item; each test passes it straight to an append call.
    auto *item = new CFieldInfo(name);
    item->FieldNo = no;
    item->FieldValue = value;
    return item;
}

CEDReestrInfo *reestrRecord(const QString &id, int fields)
{
    auto *record = new CEDReestrInfo;
    record->TransactionID = id;
    // Field numbers count from 1, and each value is the record id, '/', and the number, so record
    // 2's second field holds "2/2".
    for (int i = 0; i < fields; ++i)
        record->appendFieldInfo(fieldItem(QStringLiteral("EDReestrFieldList"), QString::number(i + 1),
                                          id + QLatin1Char('/') + QString::number(i + 1)));
    return record;
}

// A request element with the given number of field items and of register
// records, each record with two fields.
void fill(CDefineInfo &info, int fields, int records)
{
    // Request field numbers start at 60, so `fill(info, 2, 0)` adds fields 60 and 61.
    for (int i = 0; i < fields; ++i)
        info.appendFieldInfo(fieldItem(QStringLiteral("EDFieldList"), QString::number(60 + i),
                                       QStringLiteral("значение %1").arg(i)));
    // Record ids count from 1, and each record carries two fields.
    for (int i = 0; i < records; ++i)
        info.appendReestrInfo(reestrRecord(QString::number(i + 1), 2));
}

CED *payment(const char *name, const QString &no)
{
    // `createED` returns a node pointer; the cast reaches `EDNo`, which the callers compare later.
    auto *message = dynamic_cast<CED *>(createED(QLatin1String(name)));
    message->EDNo = no;
    return message;
}

// Every item pointer of an element's lists, nested field items included.
QList<const CNode *> itemsOf(const CDefineInfo &info)
{
    QList<const CNode *> items;
    for (const CFieldInfo *item : info.EDFieldList)
        items << item;
    // Each record is listed before its own field items, so both levels count: `fill(info, 2, 3)`
    // gives 2 + 3 × (1 + 2) = 11 pointers.
    for (const CEDReestrInfo *record : info.EDReestrInfo) {
        items << record;
        for (const CFieldInfo *item : record->EDReestrFieldList)
            items << item;
    }
    return items;
}

QString shownDocument(CED501 &message)
{
    const QStringList lines = message.printForm().split(QStringLiteral("\r\n"));
    // `first` is the line after the document caption.
    const int first = lines.indexOf(QStringLiteral("Документ собственного формата:")) + 1;
    // The loop stops below `last`, so the line just above the attachment caption is left out along
    // with the caption.
    const int last = lines.indexOf(QStringLiteral("Приложение к  документу собственного формата:")) - 1;
    QStringList shown;
    for (int i = first; i < last; ++i)
        shown << lines.at(i).trimmed();
    return shown.join(QLatin1Char('\n'));
}

} // namespace

class TestService2 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyKindIsAServiceMessage_data();
    void everyKindIsAServiceMessage();
    void readingKeepsOnlyWhatTheKindCarries_data();
    void readingKeepsOnlyWhatTheKindCarries();
    void detailElementsWithEmptyValues_data();
    void detailElementsWithEmptyValues();
    void appendedItemTakesTheListName_data();
    void appendedItemTakesTheListName();
    void detailElementsCopyDeeply();
    void copyReplacesTheDestinationItems_data();
    void copyReplacesTheDestinationItems();
    void documentsOfCollectionOrdersMessage();
    void identityStamping();
    void proprietaryContentAccessors_data();
    void proprietaryContentAccessors();
    void proprietaryContentPrint_data();
    void proprietaryContentPrint();
    void largeProprietaryContentIsCut();
    void wrappedContentCounted_data();
    void wrappedContentCounted();
    void shownContentOfText_data();
    void shownContentOfText();
    void shownDocumentAsEditorReadsIt_data();
    void shownDocumentAsEditorReadsIt();
    void unknownEncodingKeepsTheCodec();

private:
    QTemporaryDir m_dir;
};

void TestService2::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // `Settings` reads and writes under the temporary directory, which lives as long as the test
    // object.
    Settings::init(m_dir.path());
}

void TestService2::everyKindIsAServiceMessage_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"ED240", "ED241", "ED242", "ED243", "ED244", "ED273", "ED274", "ED276",
                             "ED499", "ED501", "ED999"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Filed with the service messages; SystemCode and SessionID are attributes
// of some kinds, never fields; only ED273 has items.
void TestService2::everyKindIsAServiceMessage()
{
    QFETCH(QString, name);
    QScopedPointer<CED> message(dynamic_cast<CED *>(createED(name)));
    QVERIFY(message);
    // Every kind in the list reports document type 5.
    QCOMPARE(message->docType(), 5);
    for (int id : {45, 46}) {
        // The reference returned for these ids takes the assignment but still reads empty
        // afterwards.
        message->field(id) = QStringLiteral("x");
        QVERIFY(message->field(id).isEmpty());
    }
    // A new message has no items, so even ED273 counts zero and `item(0)` is null.
    QCOMPARE(message->itemCount(), 0);
    QCOMPARE(message->item(0), nullptr);
}

void TestService2::readingKeepsOnlyWhatTheKindCarries_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");

    const QByteArray ns = "xmlns:ed=\"urn:cbr-ru:ed:v2.0\"";
    // ED240 drops `EDReceiver`, `Extra` and its child, and writes `ARMNo` after
    // `ExchangeTypeCode`.
    QTest::newRow("ED240 without receiver and children")
        << "<ed:ED240 " + ns + " ARMNo=\"02\" EDReceiver=\"4583001999\" EDNo=\"5\" EDDate=\"2013-02-05\" "
           "EDAuthor=\"4525545000\" ExchangeTypeCode=\"1\" Extra=\"1\"><ed:EDRefID EDNo=\"1\"/></ed:ED240>"
        << "<ed:ED240 " + ns + " EDNo=\"5\" EDDate=\"2013-02-05\" EDAuthor=\"4525545000\" "
           "ExchangeTypeCode=\"1\" ARMNo=\"02\"/>";
    QTest::newRow("ED999 drops a receiver")
        << "<ed:ED999 " + ns + " EDNo=\"7\" EDDate=\"2013-02-05\" EDAuthor=\"4525545000\" "
           "EDReceiver=\"4583001999\"/>"
        << "<ed:ED999 " + ns + " EDNo=\"7\" EDDate=\"2013-02-05\" EDAuthor=\"4525545000\"/>";
    QTest::newRow("ED499 drops its children")
        << "<ed:ED499 " + ns + " EDNo=\"8\" EDDate=\"2013-02-05\" EDAuthor=\"4525545000\">"
           "<ed:Annotation>x</ed:Annotation></ed:ED499>"
        << "<ed:ED499 " + ns + " EDNo=\"8\" EDDate=\"2013-02-05\" EDAuthor=\"4525545000\"/>";
    // The second request element replaces the first whole: nothing of the
    // first, neither its texts nor its items, survives.
    QTest::newRow("ED243 with two request elements")
        << "<ed:ED243 " + ns + " EDNo=\"9\" EDDate=\"2013-02-05\" EDAuthor=\"4525545000\" "
           "EDDefineRequestCode=\"04\">"
           "<ed:EDDefineRequestInfo AccDocNo=\"17\" Sum=\"100\"><ed:PayerName>ООО Ромашка</ed:PayerName>"
           "<ed:EDFieldList Extra=\"1\"><ed:FieldNo>8</ed:FieldNo></ed:EDFieldList></ed:EDDefineRequestInfo>"
           "<ed:OriginalEPD EDNo=\"1\" EDDate=\"2013-02-04\" EDAuthor=\"4525545000\"/>"
           "<ed:EDDefineRequestInfo PayerAcc=\"40702810900000000003\"><ed:PayeeName>ИП Петров</ed:PayeeName>"
           "<ed:EDReestrInfo TransactionID=\"3\"/><ed:EDFieldList><ed:FieldNo>9</ed:FieldNo>"
           "<ed:FieldValue>x</ed:FieldValue></ed:EDFieldList></ed:EDDefineRequestInfo></ed:ED243>"
        << "<ed:ED243 " + ns + " EDNo=\"9\" EDDate=\"2013-02-05\" EDAuthor=\"4525545000\" "
           "EDDefineRequestCode=\"04\">\n"
           "    <ed:OriginalEPD EDNo=\"1\" EDDate=\"2013-02-04\" EDAuthor=\"4525545000\"/>\n"
           "    <ed:EDDefineRequestInfo PayerAcc=\"40702810900000000003\">\n"
           "        <ed:PayeeName>ИП Петров</ed:PayeeName>\n"
           "        <ed:EDFieldList>\n            <ed:FieldNo>9</ed:FieldNo>\n"
           "            <ed:FieldValue>x</ed:FieldValue>\n        </ed:EDFieldList>\n"
           "        <ed:EDReestrInfo TransactionID=\"3\"/>\n"
           "    </ed:EDDefineRequestInfo>\n"
           "</ed:ED243>";
    QTest::newRow("ED244 answer element of texts only")
        << "<ed:ED244 " + ns + " EDNo=\"10\" EDDate=\"2013-02-05\" EDAuthor=\"4525545000\">"
           "<ed:InitialED EDNo=\"9\" EDDate=\"2013-02-05\" EDAuthor=\"4525545000\"/>"
           "<ed:EDDefineAnswerInfo><ed:Purpose>Оплата</ed:Purpose><ed:Unknown>1</ed:Unknown>"
           "</ed:EDDefineAnswerInfo></ed:ED244>"
        << "<ed:ED244 " + ns + " EDNo=\"10\" EDDate=\"2013-02-05\" EDAuthor=\"4525545000\">\n"
           "    <ed:EDDefineAnswerInfo>\n        <ed:Purpose>Оплата</ed:Purpose>\n    </ed:EDDefineAnswerInfo>\n"
           "    <ed:InitialED EDNo=\"9\" EDDate=\"2013-02-05\" EDAuthor=\"4525545000\"/>\n"
           "</ed:ED244>";
    // ED101 is not a kind ED273 takes, so only the ED113 is written back.
    QTest::newRow("ED273 takes payment requests and collection orders only")
        << "<ed:ED273 " + ns + " EDNo=\"11\" EDDate=\"2013-02-05\" EDAuthor=\"4525545000\">"
           "<ed:ED101 EDNo=\"1\"/><ed:ED113 EDNo=\"2\"/></ed:ED273>"
        << "<ed:ED273 " + ns + " EDNo=\"11\" EDDate=\"2013-02-05\" EDAuthor=\"4525545000\">\n"
           "    <ed:ED113 EDNo=\"2\"/>\n"
           "</ed:ED273>";
}

void TestService2::readingKeepsOnlyWhatTheKindCarries()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    QTextCodec *cp1251 = QTextCodec::codecForName("windows-1251");
    // Both sides are turned from UTF-8 literals into windows-1251 bytes, the encoding `document()`
    // declares, before reading and comparing.
    const QByteArray in = cp1251->fromUnicode(QString::fromUtf8(input));
    const QByteArray expected = document(cp1251->fromUnicode(QString::fromUtf8(output)));
    QCOMPARE(rewritten(in), expected);
}

void TestService2::detailElementsWithEmptyValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("emptyValues");
    QTest::addColumn<QByteArray>("element");

    QTest::newRow("request with its amount") << "ED243" << "Sum" << false
        << QByteArray("<ed:EDDefineRequestInfo Sum=\"5\"/>");
    // With empty values on, every other attribute and text of the request writes empty in the
    // element's own order.
    QTest::newRow("request with its amount, empty values") << "ED243" << "Sum" << true
        << QByteArray("<ed:EDDefineRequestInfo AccDocDate=\"\" AccDocNo=\"\" PayerAcc=\"\" PayeeAcc=\"\" Sum=\"5\">\n"
                      "        <ed:PayerName></ed:PayerName>\n        <ed:PayeeName></ed:PayeeName>\n"
                      "        <ed:EDDefineRequestText></ed:EDDefineRequestText>\n"
                      "    </ed:EDDefineRequestInfo>");
    QTest::newRow("answer with an address") << "ED244" << "Address" << false
        << QByteArray("<ed:EDDefineAnswerInfo>\n        <ed:Address>5</ed:Address>\n    </ed:EDDefineAnswerInfo>");
    QTest::newRow("answer with an address, empty values") << "ED244" << "Address" << true
        << QByteArray("<ed:EDDefineAnswerInfo AccDocDate=\"\" AccDocNo=\"\" PayerAcc=\"\" PayeeAcc=\"\" "
                      "PayerINN=\"\" PayeeINN=\"\" Sum=\"\" EnterDate=\"\" PayeeCorrAcc=\"\" PayeeBIC=\"\">\n"
                      "        <ed:PayerLongName></ed:PayerLongName>\n"
                      "        <ed:PayeeLongName></ed:PayeeLongName>\n        <ed:Purpose></ed:Purpose>\n"
                      "        <ed:Address>5</ed:Address>\n"
                      "        <ed:EDDefineAnswerText></ed:EDDefineAnswerText>\n"
                      "    </ed:EDDefineAnswerInfo>");
}

// One value set in a detail element: written alone, or with every other
// attribute and text empty while writeEmptyValues is on.
void TestService2::detailElementsWithEmptyValues()
{
    QFETCH(QString, name);
    QFETCH(QString, field);
    QFETCH(bool, emptyValues);
    QFETCH(QByteArray, element);
    QScopedPointer<CNode> message(createED(name));
    // `getChild` returns the message's detail element by its name.
    CNode *info = message->getChild(name == QLatin1String("ED243") ? "EDDefineRequestInfo"
                                                                   : "EDDefineAnswerInfo");
    CXmlAttributes attributes;
    attributes.append(field, QStringLiteral("5"));
    // For `Sum` the element's own name is passed, for `Address` the field's name; the expected
    // text shows `Address` written as a text child.
    info->readAttributes(field == QLatin1String("Sum") ? info->nodeName : field, attributes);
    // The scope is made after reading, so only the writing depends on `emptyValues`.
    EmptyValues scope(emptyValues);
    QVERIFY2(saved(*message).contains(element), saved(*message).constData());
}

void TestService2::appendedItemTakesTheListName_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("request fields") << "EDFieldList";
    // The label has a space so the answer's list, also named `EDFieldList`, gets its own row;
    // `section` keeps the part before the space.
    QTest::newRow("answer fields") << "EDFieldList of the answer";
    QTest::newRow("register record fields") << "EDReestrFieldList";
}

// Whatever name a script's item carries, the list writes its own, so that
// what is written reads back; a null item is refused.
void TestService2::appendedItemTakesTheListName()
{
    QFETCH(QString, list);
    CED243 request;
    CED244 answer;
    // The record is appended first, so its field list is reached through the request like the
    // other lists.
    CEDReestrInfo *record = new CEDReestrInfo;
    request.EDDefineRequestInfo.appendReestrInfo(record);
    CFieldInfo *item = fieldItem(QStringLiteral("Something"), QStringLiteral("24"), QStringLiteral("Оплата"));
    CED *message = &request;
    const CNodeList<CFieldInfo> *items = nullptr;
    if (list == QLatin1String("EDFieldList")) {
        request.EDDefineRequestInfo.appendFieldInfo(item);
        // The null appended after a good item must add nothing, leaving one item in each list.
        request.EDDefineRequestInfo.appendFieldInfo(nullptr);
        items = &request.EDDefineRequestInfo.EDFieldList;
    } else if (list == QLatin1String("EDReestrFieldList")) {
        record->appendFieldInfo(item);
        record->appendFieldInfo(nullptr);
        items = &record->EDReestrFieldList;
    } else {
        answer.EDDefineAnswerInfo.appendFieldInfo(item);
        answer.EDDefineAnswerInfo.appendFieldInfo(nullptr);
        items = &answer.EDDefineAnswerInfo.EDFieldList;
        message = &answer;
    }
    QCOMPARE(items->size(), 1);
    // The item now carries its list's name instead of "Something".
    QCOMPARE(item->nodeName, list.section(QLatin1Char(' '), 0, 0));

    const QByteArray text = saved(*message);
    QScopedPointer<CED> back(readDocument(text));
    QVERIFY(back);
    // Reading the written text back and writing it again must give the same text, which needs the
    // item written under its list's name.
    QCOMPARE(saved(*back), text);
    QVERIFY(text.contains("<ed:FieldNo>24</ed:FieldNo>"));
}

// Copies and assignments of the detail elements and of a register record
// own new items of equal content; assignment from itself changes nothing.
void TestService2::detailElementsCopyDeeply()
{
    CED244 message;
    fill(message.EDDefineAnswerInfo, 2, 3);
    message.EDDefineAnswerInfo.Purpose = QStringLiteral("Оплата");
    const QByteArray before = saved(message);

    QScopedPointer<CEDDefineAnswerInfo> script(new CEDDefineAnswerInfo(message.EDDefineAnswerInfo));
    // `fill(…, 2, 3)` gives 11 pointers; the copy must have as many, none of them shared with the
    // original.
    QCOMPARE(itemsOf(*script).size(), itemsOf(message.EDDefineAnswerInfo).size());
    for (const CNode *item : itemsOf(*script))
        QVERIFY(!itemsOf(message.EDDefineAnswerInfo).contains(item));

    CED244 other;
    // `other` starts with items of its own, 4 fields and 1 record, which the assignment has to
    // replace.
    fill(other.EDDefineAnswerInfo, 4, 1);
    other.EDDefineAnswerInfo = *script;
    // Deleting the copy before writing shows that `other` owns separate items.
    script.reset();
    QCOMPARE(saved(other).mid(saved(other).indexOf("<ed:EDDefineAnswerInfo")),
             before.mid(before.indexOf("<ed:EDDefineAnswerInfo")));

    CEDDefineAnswerInfo &info = message.EDDefineAnswerInfo;
    // Assigning the element to itself must keep its items and text as they were.
    info = info;
    QCOMPARE(saved(message), before);

    // A copied record gets new field items: two of them, none equal to the original's pointers.
    CEDReestrInfo record(*info.EDReestrInfo.first());
    QCOMPARE(record.EDReestrFieldList.size(), 2);
    QVERIFY(record.EDReestrFieldList.first() != info.EDReestrInfo.first()->EDReestrFieldList.first());
    *info.EDReestrInfo.first() = record;
    QCOMPARE(saved(message), before);
}

void TestService2::copyReplacesTheDestinationItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("request") << "ED243";
    QTest::newRow("answer") << "ED244";
    QTest::newRow("transfer information") << "ED241";
    QTest::newRow("collection orders") << "ED273";
}

// The destination's earlier items go, the copies stay when the source goes.
void TestService2::copyReplacesTheDestinationItems()
{
    QFETCH(QString, name);
    QScopedPointer<CED> source(readFixture(QStringLiteral("harness/%1.xml").arg(name)));
    QScopedPointer<CED> dest(readFixture(QStringLiteral("harness/%1.xml").arg(name)));
    QVERIFY(source && dest);
    // Source and destination come from the same fixture, so each kind's source is changed to
    // differ, mostly in its item counts.
    if (auto *request = dynamic_cast<CED243 *>(source.data())) {
        fill(static_cast<CED243 *>(dest.data())->EDDefineRequestInfo, 3, 2);
        request->EDDefineRequestInfo.EDFieldList.deleteAll();
        fill(request->EDDefineRequestInfo, 1, 0);
    } else if (auto *answer = dynamic_cast<CED244 *>(source.data())) {
        answer->EDDefineAnswerInfo.EDReestrInfo.deleteAll();
        fill(answer->EDDefineAnswerInfo, 0, 2);
    } else if (auto *info = dynamic_cast<CED241 *>(source.data())) {
        // ED241 keeps only its first requisite; each removed one is deleted here.
        while (info->EDRequisiteList.size() > 1)
            delete info->EDRequisiteList.takeLast();
    } else if (auto *orders = dynamic_cast<CED273 *>(source.data())) {
        orders->clear();
        // The scoped pointer deletes the document at the end of the statement, so the message must
        // have kept a copy.
        QVERIFY(orders->appendDocument(QScopedPointer<CED>(payment("ED114", "77")).data()));
    }
    const QByteArray expected = saved(*source);
    // The texts must differ first, or the final comparison would prove nothing.
    QVERIFY(saved(*dest) != expected);
    QVERIFY(source->copyTo(dest.data()));
    // Destroying the source before the check shows the destination's items are its own.
    source.reset();
    QCOMPARE(saved(*dest), expected);
}

void TestService2::documentsOfCollectionOrdersMessage()
{
    CED273 message;
    QScopedPointer<CED> request(payment("ED113", "1"));
    QScopedPointer<CED> order(payment("ED114", "2"));
    QScopedPointer<CED> foreign(payment("ED101", "3"));
    QVERIFY(message.appendDocument(request.data()));
    QVERIFY(message.appendDocument(order.data()));
    // ED101 and a null are both refused, and neither changes the count of 2.
    QVERIFY(!message.appendDocument(foreign.data()));
    QVERIFY(!message.appendDocument(nullptr));
    QCOMPARE(message.itemCount(), 2);

    // The message holds copies: the script's objects stay its own.
    QVERIFY(message.item(0) != request.data());
    request->EDNo = QStringLiteral("99");
    QCOMPARE(message.item(0)->EDNo, QStringLiteral("1"));
    QCOMPARE(message.item(1)->nodeName, QStringLiteral("ED114"));

    // Out of range: a null that is not part of the list.
    for (int index : {-1, 2, 1000}) {
        QCOMPARE(message.item(index), nullptr);
        // Assigning through the reference returned for a bad index changes nothing in the list.
        message.item(index) = foreign.data();
        QCOMPARE(message.itemCount(), 2);
        QCOMPARE(message.item(index), nullptr);
    }

    // The clone keeps its two documents after the original is cleared.
    QScopedPointer<CED> copy(dynamic_cast<CED *>(message.clone()));
    message.clear();
    QCOMPARE(message.itemCount(), 0);
    QCOMPARE(copy->itemCount(), 2);
    QCOMPARE(copy->item(1)->EDNo, QStringLiteral("2"));
}

// The message and then its documents take consecutive numbers; a null
// document is passed over; a system code of the message's own is kept.
void TestService2::identityStamping()
{
    // `EDNo` goes straight into the ini file at `Settings::iniPath`; the date and author go
    // through `setIni`.
    QSettings(Settings::iniPath, QSettings::IniFormat).setValue(QStringLiteral("ED/EDNo"), 500);
    setIni({{"ED/EDDate", "2013-02-07"}, {"ED/EDAuthor", "4525545000"}});
    Settings::SystemCode = QStringLiteral("01");

    QScopedPointer<CED273> orders(readFixture<CED273>(QStringLiteral("harness/ED273.xml")));
    QVERIFY(orders);
    QCOMPARE(orders->itemCount(), 3);
    // Item 1 is taken out and its slot nulled, so stamping meets a null document; `taken` owns it
    // meanwhile.
    QScopedPointer<CED> taken(orders->item(1));
    orders->item(1) = nullptr;
    assignEdIdentity(orders.data());
    // The message takes 500 and the two remaining documents 501 and 502; the null slot uses no
    // number.
    QCOMPARE(orders->EDNo, QStringLiteral("500"));
    QCOMPARE(orders->item(0)->EDNo, QStringLiteral("501"));
    QCOMPARE(orders->item(2)->EDNo, QStringLiteral("502"));
    QCOMPARE(orders->item(2)->EDDate, QStringLiteral("2013-02-07"));
    QCOMPARE(orders->item(2)->EDAuthor, QStringLiteral("4525545000"));
    // The document's system code is 05, not the 01 set in `Settings`.
    QCOMPARE(orders->item(2)->field(Field::SystemCode), QStringLiteral("05"));
    orders->item(1) = taken.take();
    // The restored document kept its number from the fixture, so stamping passed it over.
    QVERIFY(saved(*orders).contains("EDNo=\"1141\""));

    QScopedPointer<CED242> repeat(readFixture<CED242>(QStringLiteral("harness/ED242.xml")));
    assignEdIdentity(repeat.data());
    // The counter goes on from the previous stamping, so ED242 gets 503.
    QCOMPARE(repeat->EDNo, QStringLiteral("503"));
    QCOMPARE(repeat->SystemCode, QStringLiteral("05"));
}

void TestService2::proprietaryContentAccessors_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::newRow("empty") << QByteArray();
    // The explicit length 6 keeps the zero bytes; without it the literal would end at the first
    // one.
    QTest::newRow("zero bytes inside") << QByteArray("A\0B\0\0C", 6);
    QTest::newRow("windows-1251 text") << QTextCodec::codecForName("windows-1251")->fromUnicode(
        QStringLiteral("Реестр инкассовых поручений"));
    QByteArray binary;
    // 600 bytes make 800 Base64 digits, more than ten lines if the text were wrapped at 76.
    for (int i = 0; i < 600; ++i)
        binary.append(char(i * 7));
    QTest::newRow("binary, many lines of Base64") << binary;
}

// The stored text is standard Base64 without line breaks; it is written
// and read back as it is, and decodes to the bytes set.
void TestService2::proprietaryContentAccessors()
{
    QFETCH(QByteArray, raw);
    CED501 message;
    // Each setter returns the stored text, equal to `toBase64` of the bytes given.
    QCOMPARE(message.setProprietoryDocument(raw), raw.toBase64());
    QCOMPARE(message.setProprietoryAttachment(raw), raw.toBase64());
    QVERIFY(!message.ProprietoryDocument.contains('\n'));
    QCOMPARE(message.proprietoryDocument(), raw);
    QCOMPARE(message.proprietoryAttachment(), raw);

    // The written text is read back through `readDocument` and cast to ED501.
    QScopedPointer<CED501> back(dynamic_cast<CED501 *>(readDocument(saved(message))));
    QVERIFY(back);
    QCOMPARE(back->ProprietoryDocument, raw.toBase64());
    QCOMPARE(back->proprietoryAttachment(), raw);
}

void TestService2::proprietaryContentPrint_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("shown");

    const QString text = QStringLiteral("Реестр N 17 принят");
    QTest::newRow("windows-1251") << QByteArray("windows-1251")
        << QTextCodec::codecForName("windows-1251")->fromUnicode(text) << text;
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << text.toUtf8() << text;
    QTest::newRow("control characters")
        << QByteArray("windows-1251") << QByteArray("A\0B\x1b[2J\tC\r\nD\x7f", 13)
        << QStringLiteral("A.B.[2J C\nD.");
}

// The content decodes through the message's codec, over the whole array;
// control characters other than line ends do not reach the form.
void TestService2::proprietaryContentPrint()
{
    QFETCH(QByteArray, codec);
    QFETCH(QByteArray, raw);
    QFETCH(QString, shown);
    CED501 message;
    // The codec is set before the content, and the form decodes with it.
    message.setCodec(QString::fromLatin1(codec));
    message.setProprietoryDocument(raw);
    QCOMPARE(shownDocument(message), shown);
}

void TestService2::wrappedContentCounted_data()
{
    QTest::addColumn<int>("size");
    // The sizes differ in their remainder modulo 3, which decides how many '=' end the Base64
    // text.
    QTest::newRow("no padding") << 200001;
    QTest::newRow("one '='") << 200002;
    QTest::newRow("two '='") << 200003;
}

// Base64 as files carry it, in lines of 76 digits with padding at the end:
// the size left out counts bytes, not digits or line ends.
void TestService2::wrappedContentCounted()
{
    QFETCH(int, size);
    const QByteArray raw(size, 'y');
    QByteArray wrapped = raw.toBase64();
    // Inserts CR LF after every 76 digits; the step is 78 because each insertion adds two
    // characters.
    for (int at = 76; at < wrapped.size(); at += 78)
        wrapped.insert(at, "\r\n");
    CED501 message;
    message.ProprietoryAttachment = wrapped;
    QCOMPARE(message.proprietoryAttachment(), raw);
    const QString form = message.printForm();
    // The notice counts bytes: 200001 less the 65536 shown gives 134465 not shown.
    QCOMPARE(form.count(QStringLiteral("[Не показано байт: %1 из %2]").arg(size - 64 * 1024).arg(size)), 1);
    // Exactly 64 KiB of 'y' reach the form.
    QCOMPARE(form.count(QLatin1Char('y')), 64 * 1024);
}

// At most 64 KiB of a content is shown, then one line with what was left out.
void TestService2::largeProprietaryContentIsCut()
{
    const int size = 200000;
    QByteArray raw(size, 'x');
    // Every 101st byte from index 100 becomes a line feed or a space in turn, so the shown part
    // breaks into lines.
    for (int i = 100; i < size; i += 101)
        raw[i] = (i / 101) % 2 ? ' ' : '\n';
    CED501 message;
    message.setProprietoryAttachment(raw);
    // A document of exactly 64 KiB of line feeds holds no 'x' and fits whole.
    message.setProprietoryDocument(QByteArray(64 * 1024, '\n'));
    const QString form = message.printForm();
    // Content of exactly 64 KiB is shown whole, with no notice of zero bytes left out.
    QVERIFY(!form.contains(QStringLiteral("Не показано байт: 0")));
    const QString notice = QStringLiteral("[Не показано байт: %1 из %2]").arg(size - 64 * 1024).arg(size);
    QCOMPARE(form.count(notice), 1);
    // The notice comes after the last 'x' shown.
    QVERIFY(form.indexOf(notice) > form.lastIndexOf(QLatin1Char('x')));
    QVERIFY(form.count(QLatin1Char('x')) <= 64 * 1024);
    // About one in 101 of the 65536 bytes shown is a separator, so the count of 'x' lies just
    // under 64 KiB.
    QVERIFY(form.count(QLatin1Char('x')) > 64 * 1024 - 1000);
}

void TestService2::shownContentOfText_data()
{
    QTest::addColumn<QByteArray>("base64");
    QTest::addColumn<QString>("shown");

    // The cut here is 12 bytes, and these six decoded bytes fit whole.
    QTest::newRow("whole") << QByteArray("UmVlc3Ry") << QStringLiteral("Reestr");
    QByteArray wrapped = QByteArray(100, 'y').toBase64();
    for (int at = 76; at < wrapped.size(); at += 78)
        wrapped.insert(at, "\r\n");
    // 100 bytes cut at 12 leave 88 unshown, reported on a line of its own.
    QTest::newRow("wrapped, cut") << wrapped << QString(12, QLatin1Char('y')) + "\n[Не показано байт: 88 из 100]";
    QTest::newRow("other characters between digits")
        << QString::fromUtf8("Um中Vlc\t3").toUtf8() + '\0' + QString::fromUtf8("Ry=Ω").toUtf8()
        << QStringLiteral("Reestr");
}

// The tree shows an attachment from its text as a form shows it from its
// bytes; only the digits count, whatever else the text holds.
void TestService2::shownContentOfText()
{
    QFETCH(QByteArray, base64);
    QFETCH(QString, shown);
    QTextCodec *codec = QTextCodec::codecForName("windows-1251");
    QCOMPARE(shownContent(base64, codec, 12), shown);
    // The same digits passed as a string must show the same text as the bytes.
    QCOMPARE(shownContent(QString::fromUtf8(base64.constData(), base64.size()), codec, 12), shown);
}

void TestService2::shownDocumentAsEditorReadsIt_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    // A big-endian mark sets the byte order and is not shown.
    QTest::newRow("UTF-16, big-endian mark") << "UTF-16" << QByteArray::fromHex("feff041f04400438")
                                             << QStringLiteral("При");
    // A UTF-8 mark stays in the text as U+FEFF.
    QTest::newRow("UTF-8, its mark") << "UTF-8" << QByteArray::fromHex("efbbbf6162")
                                     << QStringLiteral("\uFEFFab");
    // An unfinished sequence at the end becomes one replacement character instead of being
    // dropped.
    QTest::newRow("UTF-8, unfinished end") << "UTF-8" << QByteArray::fromHex("61e282")
                                           << QStringLiteral("a\uFFFD");
    // A lone lead byte at the end also becomes a replacement character.
    QTest::newRow("Shift_JIS, lead byte at the end") << "Shift_JIS" << QByteArray::fromHex("616281")
                                                     << QStringLiteral("ab\uFFFD");
}

// The form shows a document as the tree editor reads it: nothing of it
// hidden or dropped.
void TestService2::shownDocumentAsEditorReadsIt()
{
    QFETCH(QString, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    CED501 message;
    message.setCodec(encoding);
    message.setProprietoryDocument(bytes);
    QCOMPARE(shownDocument(message), shown);
}

void TestService2::unknownEncodingKeepsTheCodec()
{
    CED501 message;
    message.setCodec(QStringLiteral("UTF-8"));
    // An unknown name leaves the earlier codec in place, so the UTF-8 content below still decodes.
    message.setCodec(QStringLiteral("no-such-encoding"));
    QCOMPARE(message.codec()->name(), QByteArray("UTF-8"));
    message.setProprietoryDocument(QStringLiteral("Приложение").toUtf8());
    QCOMPARE(shownDocument(message), QStringLiteral("Приложение"));
}

QTEST_GUILESS_MAIN(TestService2)
#include "tst_service2.moc"
