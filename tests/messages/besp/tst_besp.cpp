/*
 * Checks, with Qt Test, how a set of message types are read, written, copied and printed. Each
 * test builds a message in one of three ways: from an inline XML body wrapped by document(), from
 * a harness fixture file, or by hand. It then compares the text that saved() or printForm() gives.
 * Data-driven tests pass the field to change as a FieldOf function pointer, which uses as<T>() to
 * reach the concrete message class, so one test body covers many fields. listItems() records item
 * pointers so that the copy tests can tell whether a list kept its own objects.
 */
#include "tests/support/fixtures.h"

#include "messages/besp/ed301.h"
#include "messages/besp/ed318.h"
#include "messages/besp/ed330.h"
#include "messages/besp/ed331.h"
#include "messages/besp/ed332.h"
#include "messages/besp/ed333.h"
#include "messages/besp/ed374.h"
#include "messages/besp/ed375.h"
#include "messages/besp/ed379.h"
#include "messages/besp/ed381.h"
#include "transport/factory.h"

#include <QtTest>

namespace {

// Every inline body gets this declaration in front, so both the input and the expected text are
// whole documents, header included.
const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n";
// A line of 84 dashes: the template line that follows the description field on the ED330 and ED333
// forms.
const QString kRule = QString(84, QLatin1Char('-'));

QByteArray document(const QByteArray &body)
{
    // The trailing newline counts, because expected output is built here too and compared byte for
    // byte with saved().
    return kHead + body + "\n";
}

template <class T>
T *readHarness(const QString &name)
{
    // Fixtures for these tests sit under harness/, and each caller wraps the result in a
    // QScopedPointer.
    return readFixture<T>(QStringLiteral("harness/") + name);
}

QStringList printedLines(CNode &node)
{
    // Printed forms end lines with CR LF, so this gives one entry per line; a trailing separator
    // leaves an empty last entry.
    return node.printForm().split(QStringLiteral("\r\n"));
}

// The words of a text, in order, without the blanks between them.
QString squeezed(QString text)
{
    // With spaces and line breaks gone, a value wrapped over several lines compares equal to its
    // unwrapped text.
    return text.remove(QLatin1Char(' ')).remove(QStringLiteral("\r\n"));
}

// Adds a participant to the given institution with its name and a fixed OURBIC, and returns it so
// the caller can set more fields.
CRTGSCustomerInfo *participant(CTUInfo *tu, const QString &name)
{
    CRTGSCustomerInfo *c = tu->CustomerInfo.appendNew();
    c->Name = name;
    c->OURBIC = QStringLiteral("044525000");
    return c;
}

// The field of a message that a row of a table sets.
using FieldOf = QString *(*)(CNode &);

template <class T>
T &as(CNode &node)
{
    // A dynamic_cast to a reference throws std::bad_cast when the node is not a T, so a FieldOf
    // used on the wrong message type does not write through a bad pointer.
    return dynamic_cast<T &>(node);
}

CRTGSCustomerInfo &firstParticipant(CNode &node)
{
    // Precondition: the message already holds an institution with a participant, since first() is
    // taken on both lists without a check.
    return *as<CED374>(node).TUInfo.first()->CustomerInfo.first();
}

// The first item of each list; for the participants directory every
// participant, payee and payee account.
QList<const void *> listItems(CED *message)
{
    QList<const void *> items;
    // value(0) gives null on an empty list, and copyOntoItselfKeepsItems rejects null, so each
    // fixture needs at least one item in the list checked here.
    if (auto *m = dynamic_cast<CED331 *>(message))
        items << m->PURBICInfo.value(0);
    if (auto *m = dynamic_cast<CED332 *>(message))
        items << m->PURLiquidity.value(0);
    if (auto *m = dynamic_cast<CED375 *>(message))
        items << m->CancelledLimitInfo.value(0);
    if (auto *m = dynamic_cast<CED378 *>(message))
        items << m->LimitInfo.value(0);
    if (auto *m = dynamic_cast<CED379 *>(message))
        items << m->LimitInfo.value(0);
    if (auto *m = dynamic_cast<CED381 *>(message))
        items << m->LimitInfoExt.value(0);
    // For ED374 every item on all three levels is recorded, so a copy onto itself must keep the
    // nested objects as well as the top lists.
    if (auto *m = dynamic_cast<CED374 *>(message))
        for (const CTUInfo *tu : qAsConst(m->TUInfo))
            for (const CRTGSCustomerInfo *c : qAsConst(tu->CustomerInfo)) {
                items << c;
                for (const CPayeeInfo *payee : qAsConst(c->PayeeInfo)) {
                    items << payee;
                    for (const CPayeeAccInfo *account : qAsConst(payee->PayeeAccInfo))
                        items << account;
                }
            }
    // Only pointers are kept, so two equal results mean the very same objects are still in place,
    // not just equal contents.
    return items;
}

} // namespace

// Lets FieldOf function pointers travel through a QTest data column.
Q_DECLARE_METATYPE(FieldOf)

class TestBesp : public QObject
{
    Q_OBJECT

private slots:
    // Each test with a _data slot runs once for each row that slot adds, and reads the row with
    // QFETCH.
    void readingSkipsAndReorders_data();
    void readingSkipsAndReorders();
    void payeeSumKeptWithoutMode_data();
    void payeeSumKeptWithoutMode();
    void totalLiquidityWrittenWhenAnyPartIsSet_data();
    void totalLiquidityWrittenWhenAnyPartIsSet();
    void longTextsGrowTheForm_data();
    void longTextsGrowTheForm();
    void everyLiquidityRecordPrinted();
    void participantsCopyIsDeep();
    void copyReplacesDestinationItems();
    void copyOntoItselfKeepsItems_data();
    void copyOntoItselfKeepsItems();
    void emptySectionsKeepLaterValuesOut();
    void participantCodesWrapWholeWords_data();
    void participantCodesWrapWholeWords();
};

// Each row pairs an input body with the text expected after reading and saving it. Elements the
// message does not keep are dropped. Kept children come back in a fixed order with four-space
// indentation, whatever order the input used.
void TestBesp::readingSkipsAndReorders_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("written");
    const QByteArray ns = "xmlns:ed=\"urn:cbr-ru:ed:v2.0\"";
    // A set of reference attributes used in several rows; when a row keeps the element, the
    // attributes come back unchanged.
    const QByteArray ref = "EDNo=\"1\" EDDate=\"2015-01-01\" EDAuthor=\"4525000000\"";
    // ED301 loses its only child, so the expected output is a self-closing element.
    QTest::newRow("ED301 skips InitialED")
        << "<ed:ED301 " + ns + " EDNo=\"2\" EDDate=\"2015-01-01\" EDAuthor=\"4525000000\" BIC=\"044525593\">"
               "<ed:InitialED " + ref + "/></ed:ED301>"
        << "<ed:ED301 " + ns + " EDNo=\"2\" EDDate=\"2015-01-01\" EDAuthor=\"4525000000\" BIC=\"044525593\"/>";
    QTest::newRow("ED318 skips EDRefID")
        << "<ed:ED318 " + ns + " EDNo=\"2\" EDDate=\"\" EDAuthor=\"\" PayerBIC=\"1\"><ed:EDRefID " + ref
               + "/><ed:ShortPayeeInfo PayeeBIC=\"2\"/></ed:ED318>"
        << "<ed:ED318 " + ns + " EDNo=\"2\" EDDate=\"\" EDAuthor=\"\" PayerBIC=\"1\">\n"
               "    <ed:ShortPayeeInfo PayeeBIC=\"2\"/>\n</ed:ED318>";
    // EDRefID is read before LimitInfo but written after it.
    QTest::newRow("ED378 writes EDRefID after its limits")
        << "<ed:ED378 " + ns + " EDNo=\"2\" EDDate=\"\" EDAuthor=\"\" LimitTransKind=\"1\" PURBIC=\"1\">"
               "<ed:EDRefID " + ref + "/><ed:LimitInfo LimitSum=\"5\"/></ed:ED378>"
        << "<ed:ED378 " + ns + " EDNo=\"2\" EDDate=\"\" EDAuthor=\"\" LimitTransKind=\"1\" PURBIC=\"1\">\n"
               "    <ed:LimitInfo LimitSum=\"5\"/>\n    <ed:EDRefID " + ref + "/>\n</ed:ED378>";
    // InitialED moves ahead of CancelledLimitInfo, and LimitInfoExt is read but not written back.
    QTest::newRow("ED375 writes InitialED before its limits")
        << "<ed:ED375 " + ns + " EDNo=\"2\" EDDate=\"\" EDAuthor=\"\"><ed:CancelledLimitInfo "
               "LimitTransKind=\"2\" LimitSum=\"5\"/><ed:InitialED " + ref + "/><ed:LimitInfoExt LimitSum=\"1\"/>"
               "</ed:ED375>"
        << "<ed:ED375 " + ns + " EDNo=\"2\" EDDate=\"\" EDAuthor=\"\">\n    <ed:InitialED " + ref
               + "/>\n    <ed:CancelledLimitInfo LimitTransKind=\"2\" LimitSum=\"5\"/>\n</ed:ED375>";
    // PaymentPriority drops out of the root element, while EDRefID stays.
    QTest::newRow("ED383 keeps the header attributes only")
        << "<ed:ED383 " + ns + " EDNo=\"2\" EDDate=\"\" EDAuthor=\"\" PaymentPriority=\"1\"><ed:EDRefID "
               + ref + "/></ed:ED383>"
        << "<ed:ED383 " + ns + " EDNo=\"2\" EDDate=\"\" EDAuthor=\"\">\n    <ed:EDRefID " + ref
               + "/>\n</ed:ED383>";
    // The two Name elements sit at different depths: the TU Name, read after CustomerInfo, is
    // written first and kept apart from the participant's Name.
    QTest::newRow("ED374 names its institution and participant apart")
        << "<ed:ED374 " + ns + " EDNo=\"2\" EDDate=\"\" EDAuthor=\"\" DictionMode=\"4\"><ed:TUInfo TUCode=\"45\" "
               "Participation=\"1\"><ed:CustomerInfo OURBIC=\"1\" MemberType=\"2\" RegistrationMode=\"1\" "
               "RegistrationDate=\"\"><ed:Name>Bank</ed:Name></ed:CustomerInfo><ed:Name>TU</ed:Name>"
               "</ed:TUInfo></ed:ED374>"
        << "<ed:ED374 " + ns + " EDNo=\"2\" EDDate=\"\" EDAuthor=\"\" DictionMode=\"4\">\n"
               "    <ed:TUInfo TUCode=\"45\" Participation=\"1\">\n        <ed:Name>TU</ed:Name>\n"
               "        <ed:CustomerInfo OURBIC=\"1\" MemberType=\"2\" RegistrationMode=\"1\" "
               "RegistrationDate=\"\">\n            <ed:Name>Bank</ed:Name>\n        </ed:CustomerInfo>\n"
               "    </ed:TUInfo>\n</ed:ED374>";
}

void TestBesp::readingSkipsAndReorders()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, written);
    QScopedPointer<CED> message(readDocument(document(input)));
    // Stops the row at once if nothing was read, since saved() needs a message.
    QVERIFY(message);
    QCOMPARE(saved(*message), document(written));
}

void TestBesp::payeeSumKeptWithoutMode_data()
{
    // The rows differ only in whether an empty UnlimitedFundsMode attribute follows Sum.
    QTest::addColumn<bool>("emptyValues");
    QTest::addColumn<QByteArray>("sum");
    QTest::newRow("empty values off") << false << QByteArray("<ed:TotalPaytsSum Sum=\"150000\"/>");
    QTest::newRow("empty values on") << true
                                     << QByteArray("<ed:TotalPaytsSum Sum=\"150000\" UnlimitedFundsMode=\"\"/>");
}

// An amount read without its mode is written back (the mode only while
// empty values are asked for); a sum with neither is left out whatever
// writeEmptyValues says.
void TestBesp::payeeSumKeptWithoutMode()
{
    QFETCH(bool, emptyValues);
    QFETCH(QByteArray, sum);
    QScopedPointer<CED> message(readDocument(document(
        "<ed:ED318 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\" EDDate=\"\" EDAuthor=\"\" PayerBIC=\"1\">"
        "<ed:ShortPayeeInfo PayeeBIC=\"2\"><ed:TotalPaytsSum Sum=\"150000\"/></ed:ShortPayeeInfo></ed:ED318>")));
    QVERIFY(message);
    // Made before saving, so that the row's emptyValues choice applies to the save below.
    EmptyValues scope(emptyValues);
    const QByteArray text = saved(*message);
    QVERIFY2(text.contains(sum), text.constData());
    // MaxPaytSum was not in the input, so it must not appear even as an empty attribute when empty
    // values are on.
    QVERIFY2(!text.contains("MaxPaytSum"), text.constData());
}

void TestBesp::totalLiquidityWrittenWhenAnyPartIsSet_data()
{
    // One row per part of TotalLiquidity; each row sets a single field in a different sub-block,
    // or BIC on the total itself.
    QTest::addColumn<FieldOf>("field");
    QTest::newRow("BIC") << FieldOf([](CNode &n) { return &as<CED332>(n).TotalLiquidity.BIC; });
    QTest::newRow("Liquidity") << FieldOf(
        [](CNode &n) { return &as<CED332>(n).TotalLiquidity.Liquidity.LiquiditySum; });
    QTest::newRow("CorrespAccBal") << FieldOf(
        [](CNode &n) { return &as<CED332>(n).TotalLiquidity.CorrespAccBal.ReservedSum; });
    QTest::newRow("RTGSLiquidity") << FieldOf(
        [](CNode &n) { return &as<CED332>(n).TotalLiquidity.RTGSLiquidity.RTGSOutBal; });
    QTest::newRow("PaytTurnState") << FieldOf(
        [](CNode &n) { return &as<CED332>(n).TotalLiquidity.PaytTurnState.RTGSTurnPayment; });
    QTest::newRow("EstimatedIncome") << FieldOf(
        [](CNode &n) { return &as<CED332>(n).TotalLiquidity.EstimatedIncome.EstimatedIncomeSum; });
}

// The total is left out only when nothing in it is set; what is written
// reads back the same.
void TestBesp::totalLiquidityWrittenWhenAnyPartIsSet()
{
    QFETCH(FieldOf, field);
    CED332 message;
    // A fresh message leaves the total out entirely, so each row starts with nothing set.
    QVERIFY(!saved(message).contains("TotalLiquidity"));
    *field(message) = QStringLiteral("1000");
    const QByteArray text = saved(message);
    QVERIFY(text.contains("<ed:TotalLiquidity"));
    // Reading the saved text back and saving it again must give the same bytes, so a total with
    // just one part set comes back whole.
    QScopedPointer<CED> back(readDocument(text));
    QVERIFY(back);
    QCOMPARE(saved(*back), text);
}

void TestBesp::longTextsGrowTheForm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<FieldOf>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lineAfter"); // the template line that follows the text
    // One unbroken 200-letter word, which cannot be wrapped at a space.
    const QString letters = QStringLiteral("Щ").repeated(200);
    // The same sentence six times, which can wrap only between words.
    const QString words = QStringLiteral("Перенос окончания приема документов на 17:00 ").repeated(6);
    const FieldOf description = [](CNode &n) { return &as<CED330>(n).CorrectionDescription; };
    QTest::newRow("ED330 letters") << "ED330" << description << letters << kRule;
    QTest::newRow("ED330 words") << "ED330" << description << words << kRule;
    QTest::newRow("ED333 letters") << "ED333"
                                   << FieldOf([](CNode &n) { return &as<CED333>(n).ProcessDescription; })
                                   << letters << kRule;
    // This row uses 400 letters, and a different template line follows the field.
    QTest::newRow("ED301 unknown kind") << "ED301"
                                        << FieldOf([](CNode &n) { return &as<CED301>(n).LiquidityTransKind; })
                                        << letters + letters << QStringLiteral("Идентификаторы исходного ЭС");
}

// A long value goes on over lines of its own: nothing of it is lost and the
// line that follows it in the template is kept as it was.
void TestBesp::longTextsGrowTheForm()
{
    QFETCH(QString, name);
    QFETCH(FieldOf, field);
    QFETCH(QString, text);
    QFETCH(QString, lineAfter);
    // createED makes a message by type name; it is kept as a CNode so that field() does the cast.
    QScopedPointer<CNode> message(createED(name));
    *field(*message) = text;
    const QStringList lines = printedLines(*message);
    // The following template line must match a whole printed line exactly, so a value that spilled
    // into it fails this lookup; after > 0 also leaves room for the value above it.
    const int after = lines.indexOf(lineAfter);
    QVERIFY(after > 0);
    // Everything above that line, with spaces and breaks removed, must hold the whole value, so
    // wrapping may split it anywhere but lose nothing.
    QVERIFY(squeezed(lines.mid(0, after).join(QString())).contains(squeezed(text)));
    // No letter of either test text may appear from the following line on: nothing of the value
    // was pushed below it.
    QCOMPARE(lines.mid(after).join(QString()).count(QStringLiteral("Щ")), 0);
    QCOMPARE(lines.mid(after).join(QString()).count(QStringLiteral("Перенос")), 0);
}

// The total first, then one copy of the record block per branch record.
void TestBesp::everyLiquidityRecordPrinted()
{
    QScopedPointer<CED332> message(readHarness<CED332>(QStringLiteral("ED332.branches.xml")));
    QVERIFY(message);
    // The count of 3 below needs the fixture's branch records plus the one appended here to make
    // three, in this BIC order.
    const QStringList bics = {"044030786", "046577795", "044525974"};
    message->PURLiquidity.appendNew()->BIC = bics.last();
    message->TotalLiquidity.BIC = QStringLiteral("044525593");
    const QString form = message->printForm();
    QCOMPARE(form.count(QStringLiteral("Информация о состоянии общей ликвидности ПУР")), 1);
    QCOMPARE(form.count(QStringLiteral("Информация о состоянии ликвидности КО - филиалов")), 3);
    // Each BIC is searched from where the last one was found, so the total comes first and the
    // branches follow in list order.
    int at = form.indexOf(QStringLiteral("044525593"));
    for (const QString &bic : bics) {
        const int next = form.indexOf(bic, at);
        QVERIFY2(next > at, qPrintable(bic));
        at = next;
    }
}

// Changing or deleting anything in a clone, down to the payee accounts,
// leaves the source as it was, and the other way round.
void TestBesp::participantsCopyIsDeep()
{
    QScopedPointer<CED374> source(readHarness<CED374>(QStringLiteral("ED374.xml")));
    QVERIFY(source);
    // Taken before any change, so the later comparisons show that edits to the copy never reach
    // the source.
    const QByteArray original = saved(*source);
    QScopedPointer<CED374> copy(dynamic_cast<CED374 *>(source->clone()));
    QVERIFY(copy);
    QCOMPARE(saved(*copy), original);

    CRTGSCustomerInfo *c = copy->TUInfo.first()->CustomerInfo.first();
    // Distinct pointers at the participant and payee levels show that clone() made new objects
    // instead of sharing them.
    QVERIFY(c != source->TUInfo.first()->CustomerInfo.first());
    QVERIFY(c->PayeeInfo.first() != source->TUInfo.first()->CustomerInfo.first()->PayeeInfo.first());
    // Edits at every depth: an account field, a cleared list, and items taken out of a nested list
    // and a top list, then deleted.
    c->PayeeInfo.first()->PayeeAccInfo.first()->PayeeAcc = QStringLiteral("40702810000000000000");
    c->PURBICInfo.deleteAll();
    delete copy->UFCOInfo.first()->CFCOInfo.takeFirst();
    delete copy->TUInfo.takeLast();
    QCOMPARE(saved(*source), original);

    const QByteArray changed = saved(*copy);
    // Destroying the source must leave the copy unchanged, which fails if the copy points into the
    // source's items.
    source.reset();
    QCOMPARE(saved(*copy), changed);
}

void TestBesp::copyReplacesDestinationItems()
{
    QScopedPointer<CED374> source(readHarness<CED374>(QStringLiteral("ED374.empty-lists.xml")));
    QScopedPointer<CED374> dest(readHarness<CED374>(QStringLiteral("ED374.xml")));
    QVERIFY(source && dest);
    // A source with empty lists is copied onto a full destination; the sizes below show that items
    // are replaced, not appended.
    QVERIFY(source->copyTo(dest.data()));
    QCOMPARE(dest->TUInfo.size(), source->TUInfo.size());
    QCOMPARE(dest->UFCOInfo.size(), source->UFCOInfo.size());
    const QByteArray expected = saved(*source);
    // Freeing the source first shows that dest keeps no pointers into it.
    source.reset();
    QCOMPARE(saved(*dest), expected);
}

void TestBesp::copyOntoItselfKeepsItems_data()
{
    QTest::addColumn<QString>("file");
    // One row per fixture whose message type listItems() knows.
    for (const char *file : {"ED331.xml", "ED332.xml", "ED374.xml", "ED375.xml", "ED378.xml", "ED379.xml",
                             "ED381.xml"})
        QTest::newRow(file) << file;
}

// A message copied onto itself keeps its very items.
void TestBesp::copyOntoItselfKeepsItems()
{
    QFETCH(QString, file);
    QScopedPointer<CED> message(readHarness<CED>(file));
    QVERIFY(message);
    const QByteArray before = saved(*message);
    const QList<const void *> items = listItems(message.data());
    // A null item means a checked list was empty, which would leave the pointer comparison below
    // with nothing to compare.
    QVERIFY(!items.isEmpty() && !items.contains(nullptr));
    // A copy onto itself must report success and change nothing: the same text and the same item
    // objects, so items are not destroyed and rebuilt.
    QVERIFY(message->copyTo(message.data()));
    QCOMPARE(saved(*message), before);
    QCOMPARE(listItems(message.data()), items);
}

// An institution without participants and a branch without branches are
// blanked: the values of the following sections stay in their own lines.
void TestBesp::emptySectionsKeepLaterValuesOut()
{
    CED374 message;
    // The first institution has no participants and the first branch has no CFCOInfo rows; the
    // second of each has one entry, which must print under its own heading.
    CTUInfo *empty = message.TUInfo.appendNew();
    empty->TUCode = QStringLiteral("45");
    CTUInfo *second = message.TUInfo.appendNew();
    second->TUCode = QStringLiteral("40");
    participant(second, QStringLiteral("Банк Северный"));
    message.UFCOInfo.appendNew()->UFBIC = QStringLiteral("040349602");
    CUFCOInfo *branch = message.UFCOInfo.appendNew();
    branch->UFBIC = QStringLiteral("044525593");
    branch->CFCOInfo.appendNew()->CFBIC = QStringLiteral("044030786");

    const QStringList lines = printedLines(message);
    QVERIFY(!lines.join(QString()).contains(QLatin1Char('<')));
    // Headings are found as lines that begin with their code, so the checks below compare line
    // positions.
    const int secondTU = lines.indexOf(QRegularExpression(QStringLiteral("^Код ТУ: 40,.*")));
    const int name = lines.indexOf(QRegularExpression(QStringLiteral(".*Банк Северный.*")));
    QVERIFY(secondTU > 0);
    QVERIFY2(name > secondTU, "the participant stands under its own institution");
    const int secondBranch = lines.indexOf(QRegularExpression(QStringLiteral("^БИК УФ: 044525593.*")));
    const int row = lines.indexOf(QRegularExpression(QStringLiteral(".*БИК ЦФ: 044030786.*")));
    QVERIFY(secondBranch > 0);
    QVERIFY2(row > secondBranch, "the row stands under its own branch");
}

void TestBesp::participantCodesWrapWholeWords_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<FieldOf>("field");
    QTest::addColumn<QString>("code");
    const QList<QPair<QString, FieldOf>> fields = {
        {"DictionMode", [](CNode &n) { return &as<CED374>(n).DictionMode; }},
        {"MemberType", [](CNode &n) { return &firstParticipant(n).MemberType; }},
        {"StoppageReason", [](CNode &n) { return &firstParticipant(n).StoppageReason; }},
        {"SuspendedMode", [](CNode &n) { return &firstParticipant(n).AdditionalConditions.SuspendedMode; }},
        {"SWIFTMode", [](CNode &n) { return &firstParticipant(n).AdditionalConditions.SWIFTMode; }},
        {"LimitedMode", [](CNode &n) { return &firstParticipant(n).AdditionalConditions.LimitedMode; }},
    };
    for (const auto &field : fields) {
        // A null dictionary fails the data function, and that attribute then gets no rows.
        const CDictionary *dictionary = CED::dictionary(field.first);
        QVERIFY(dictionary);
        // One row per code, so every dictionary text is printed once.
        for (const QString &code : dictionary->keys())
            QTest::newRow(qPrintable(field.first + " " + code)) << field.first << field.second << code;
    }
}

// Every word of a dictionary text stands whole on the participants form.
void TestBesp::participantCodesWrapWholeWords()
{
    QFETCH(QString, attribute);
    QFETCH(FieldOf, field);
    QFETCH(QString, code);
    CED374 message;
    // The participant has to exist before a field is set, because firstParticipant() reads it.
    participant(message.TUInfo.appendNew(), QStringLiteral("Банк"));
    *field(message) = code;
    QStringList printed;
    // All printed lines are flattened into one list of words, so a text wrapped across lines still
    // reads as consecutive words, but a word cut in two does not match.
    for (const QString &line : printedLines(message))
        printed += line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList words = message.lookup(attribute, code).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Only the first place where the first word appears is checked; the whole text must follow
    // from there word for word.
    const int first = printed.indexOf(words.first());
    QVERIFY(first >= 0);
    QCOMPARE(printed.mid(first, words.size()), words);
}

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestBesp)
#include "tst_besp.moc"
