/*
 * Checks how message and element nodes are written to XML, read back and copied, and how saving
 * behaves when something goes wrong. Golden tests compare the saved bytes of CSampleMessage and of
 * single elements with fixtures or literal XML. Read tests drive getChild, startReading and
 * readAttributes the way the reader does. Save tests run the four ways into a file or memory
 * through CTarget, under CFullFileSystem, injected allocation failures, characters XML or the
 * codec cannot hold, and an element-count limit. The remaining tests cover field ids, item access,
 * cloning, the UTF-8 text writer, the Base64 helpers and the shared dictionaries.
 */
#include "model/ced.h"
#include "model/dictionaries.h"
#include "model/limits.h"
#include "tests/support/allocfailure.h"
#include "tests/support/fixtures.h"
#include "tests/support/fullfilesystem.h"
#include "transport/factory.h"

#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <functional>

namespace {

// A small message holding one of every shared element class.
class CSampleMessage : public CESIDWithPartInfo
{
public:
    // Each node writes its nodeName as its element name, so the message and the members whose
    // names depend on where they are used get named here. The golden fixtures rely on these names.
    CSampleMessage()
    {
        nodeName = QStringLiteral("ED999");
        PartInfo.nodeName = QStringLiteral("PartInfo");
        AccDoc.nodeName = QStringLiteral("AccDoc");
        Payer.nodeName = QStringLiteral("Payer");
    }
    // Writes the header attributes through CESID, then the part information through
    // CESIDWithPartInfo, then each child in children() order, all inside one ED999 element.
    // Changing this order changes the bytes compared with every sample fixture.
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override
    {
        writer->writeStartElement(ns, nodeName);
        CESID::writeXml(writer, ns);
        CESIDWithPartInfo::writeXml(writer, ns);
        for (CNode *child : children())
            child->writeXml(writer, ns);
        writer->writeEndElement();
        return true;
    }
    // The order of this list is the order of elements in the sample fixtures.
    QList<CNode *> children()
    {
        return {&AccDoc, &Payer, &DepartmentalInfo, &BICInfo, &LimitInfo, &ListAcc, &ListAccBrf,
                &ShortPayeeInfo, &PayeeAccInfo, &PayeeInfo, &CustomerInfo};
    }
    CAccDocRefID AccDoc;
    CCustomerRU Payer;
    CDepartmentalInfo DepartmentalInfo;
    CBICInfo BICInfo;
    CLimitInfo LimitInfo;
    CListAcc ListAcc;
    CListAccBrf ListAccBrf;
    CShortPayeeInfo ShortPayeeInfo;
    CPayeeAccInfo PayeeAccInfo;
    CPayeeInfo PayeeInfo;
    CRTGSCustomerInfo CustomerInfo;
};

// Gives every attribute and list in the sample a value, so the filled fixtures show each one
// written. The payer name holds a quote and an ampersand to exercise escaping. PayeeInfo gets two
// PayeeAccInfo items and each CustomerInfo list gets one; copyIsDeep relies on these counts.
void fill(CSampleMessage &m)
{
    m.EDNo = "101";
    m.EDDate = "2013-01-02";
    m.EDAuthor = "4525000000";
    m.EDReceiver = "4583001999";
    m.PartInfo.PartNo = "1";
    m.PartInfo.PartQuantity = "2";
    m.PartInfo.PartAggregateID = "AGG1";
    m.InitialED.EDNo = "7";
    m.InitialED.EDDate = "2013-01-01";
    m.InitialED.EDAuthor = "4525000000";
    m.AccDoc.AccDocNo = "123456";
    m.AccDoc.AccDocDate = "2013-01-02";
    m.Payer.PersonalAcc = "40702810900000000001";
    m.Payer.INN = "7707083893";
    m.Payer.KPP = "773601001";
    m.Payer.Name = "ООО \"Ромашка\" & Co";
    m.Payer.Bank.BIC = "044525225";
    m.Payer.Bank.CorrespAcc = "30101810400000000225";
    CDepartmentalInfo &d = m.DepartmentalInfo;
    d.DrawerStatus = "01";
    d.CBC = "18210102010011000110";
    d.OKATO = "45286575000";
    d.PaytReason = "ТП";
    d.TaxPeriod = "МС.01.2013";
    d.DocNo = "0";
    d.DocDate = "0";
    d.TaxPaytKind = "НС";
    m.BICInfo.BIC = "044525000";
    m.LimitInfo.PURBIC = "044525001";
    m.LimitInfo.LimitSum = "100000";
    m.ListAcc.Acc = "30101810400000000225";
    m.ListAccBrf.AccBrf = "30101";
    m.ShortPayeeInfo.PayeeBIC = "044525002";
    m.ShortPayeeInfo.MaxPaytSum.Sum = "500";
    m.ShortPayeeInfo.MaxPaytSum.UnlimitedFundsMode = "2";
    m.ShortPayeeInfo.TotalPaytsSum.UnlimitedFundsMode = "1";
    m.PayeeAccInfo.PayeeAcc = "40702810900000000002";
    m.PayeeInfo.PayeeBIC = "044525003";
    m.PayeeInfo.MaxPaytSum.Sum = "700";
    m.PayeeInfo.PayeeAccInfo.appendNew()->PayeeAcc = "40702810900000000003";
    m.PayeeInfo.PayeeAccInfo.appendNew()->PayeeAcc = "40702810900000000004";
    CRTGSCustomerInfo &c = m.CustomerInfo;
    c.OURBIC = "044525004";
    c.OCBIC = "044525005";
    c.BIC = "044525006";
    c.UIS = "4525000000";
    c.ParentBIC = "044525007";
    c.MemberType = "2";
    c.RegistrationMode = "1";
    c.RegistrationDate = "2013-01-01";
    c.ExceptionDate = "2013-02-01";
    c.StoppageMode = "1";
    c.StoppageDate = "2013-03-01";
    c.StoppageEndDate = "2013-04-01";
    c.StoppageReason = "09";
    c.ReasonAddText = "Текст";
    c.ExecPayeePayts = "1";
    c.DispatchPayeePayts = "2";
    c.ForeignPaytsSystemMode = "0";
    c.Name = "Банк";
    c.AdditionalConditions.UrgentPayments = "1";
    c.AdditionalConditions.SWIFTMode = "2";
    c.PayeeInfo.appendNew()->PayeeBIC = "044525008";
    c.ListAcc.appendNew()->Acc = "30101810400000000001";
    c.ListAccBrf.appendNew()->AccBrf = "30102";
    c.PURBICInfo.appendNew()->BIC = "044525009";
}

// A payment order the reader can read back.
CED *payment()
{
    // createED builds a node from its element name. The caller owns the result, and the tests
    // below hold it in a QScopedPointer.
    auto *message = static_cast<CED *>(createED(QStringLiteral("ED101")));
    message->EDNo = "1";
    message->field(Field::Sum) = "100";
    return message;
}

// The ways into a file or memory that a save takes.
enum SaveKind { IntoFile, OntoFile, IntoBuffer, OntoBuffer };

// Where a save goes, made before the save so that it takes no memory of
// the save's.
struct CTarget
{
    // device is declared after bytes, so bytes is already constructed when the buffer is pointed
    // at it. file is only named here; it is not opened.
    explicit CTarget(const QString &path) : path(path), file(path), device(&bytes) {}

    // Only saveToBuffer receives error; the other three ways report through their return value
    // alone.
    bool save(SaveKind kind, CNode &node, QString *error = nullptr)
    {
        switch (kind) {
        case IntoFile:
            return node.saveToFile(path);
        case OntoFile:
            return node.save(&file);
        case IntoBuffer:
            return node.saveToBuffer(&bytes, error);
        case OntoBuffer:
            return node.save(&device);
        }
        return false;
    }

    QString path;
    QFile file;
    QByteArray bytes;
    QBuffer device;
};

// Wraps expected element XML in the declaration and trailing newline that a default save writes,
// so the rows can give just the element.
QByteArray document(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n" + body + "\n";
}

using Builder = std::function<CNode *()>;

// A node written as an element that holds count - 1 empty ones.
class CManyElements : public CNode
{
public:
    // The outer element counts too, so count is the element count of the whole document:
    // CManyElements(11) writes Many and ten <a/>, eleven elements in all.
    explicit CManyElements(int count) : count(count) { nodeName = QStringLiteral("Many"); }
    bool writeXml(QXmlStreamWriter *writer, const QString &) override
    {
        writer->writeStartElement(nodeName);
        for (int i = 1; i < count; ++i) {
            writer->writeEmptyElement(QStringLiteral("a"));
            // Flushes on every thousandth child; the kMaxElements rows reach this about two
            // thousand times.
            if (i % 1000 == 0)
                flushDocument(writer);
        }
        writer->writeEndElement();
        return true;
    }

    int count;
};

// A document of one text element, written from UTF-8 bytes or from the
// text they make.
class CTextElement : public CNode
{
public:
    // fromBytes picks the path under test. The same text goes either through writeUtf8TextElement
    // as UTF-8 bytes, or through the writer's own writeTextElement after decoding, and the tests
    // compare the two outputs.
    CTextElement(const QByteArray &utf8, bool fromBytes) : utf8(utf8), fromBytes(fromBytes)
    {
        nodeName = QStringLiteral("Text");
    }
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override
    {
        if (fromBytes)
            writeUtf8TextElement(writer, ns, nodeName, utf8);
        else
            writer->writeTextElement(ns, nodeName, QString::fromUtf8(utf8));
        return true;
    }

    QByteArray utf8;
    bool fromBytes;
};

} // namespace

// QFETCH can carry these types in data columns only once they are registered as meta-types.
Q_DECLARE_METATYPE(Builder)
Q_DECLARE_METATYPE(SaveKind)

class TestNode : public QObject
{
    Q_OBJECT

private slots:
    void messageGolden_data();
    void messageGolden();
    void elementAlone_data();
    void elementAlone();
    void customerInfoReadOrder();
    void customerNameKeepsAttributes();
    void elementAssignmentKeepsName();
    void copyIsDeep();
    void copyToOtherNameFails();
    void fieldIds_data();
    void fieldIds();
    void unknownFieldIsAlwaysEmpty();
    void itemOutOfRangeIsNull();
    void cloneOfUnknownNameIsNull();
    void printFormDefault();
    void saveToFileFailures();
    void saveToFileReplacesAtomically();
    void saveTwiceKeepsSecondDocument();
    void fullDiskFailsSave_data();
    void fullDiskFailsSave();
    void outOfMemoryFailsSave_data();
    void outOfMemoryFailsSave();
    void unencodableAsCharacterReference_data();
    void unencodableAsCharacterReference();
    void carriageReturnSurvives();
    void failedSaveLeavesBuffer_data();
    void failedSaveLeavesBuffer();
    void elementsPerDocument_data();
    void elementsPerDocument();
    void renderPastElementLimit();
    void utf8TextElement_data();
    void utf8TextElement();
    void base64_data();
    void base64();
    void base64DecodeSkipsNoise();
    void base64Fault_data();
    void base64Fault();
    void dictionariesFilledOnce();
};

// Each row saves the sample either filled or untouched, with the empty-values mode on or off, and
// names the fixture that holds the expected bytes.
void TestNode::messageGolden_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<bool>("emptyValues");
    QTest::addColumn<QString>("file");
    QTest::newRow("filled") << true << false << "sample_filled.xml";
    QTest::newRow("filled, empty values on") << true << true << "sample_filled_all.xml";
    QTest::newRow("empty") << false << false << "sample_empty.xml";
    QTest::newRow("empty, empty values on") << false << true << "sample_empty_all.xml";
}

void TestNode::messageGolden()
{
    QFETCH(bool, filled);
    QFETCH(bool, emptyValues);
    QFETCH(QString, file);
    CSampleMessage message;
    if (filled)
        fill(message);
    // Sets the empty-values mode for this save. As the elementAlone rows show, with it on, empty
    // optional attributes are written as ="" instead of being left out.
    EmptyValues scope(emptyValues);
    QCOMPARE(saved(message), fixture(file));
}

// Each row builds a fresh element through a Builder, because nodes cannot travel in a data column.
// An empty expected value means the element writes nothing. Required attributes appear even when
// empty (AccDoc), while optional empty ones appear only with empty values on (Payer).
void TestNode::elementAlone_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<bool>("emptyValues");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("AccDoc empty") << Builder([] {
        auto *e = new CAccDocRefID;
        e->nodeName = "AccDoc";
        return e;
    }) << false << QByteArray("<AccDoc AccDocNo=\"\" AccDocDate=\"\"/>");
    QTest::newRow("Payer empty") << Builder([] {
        auto *e = new CCustomerRU;
        e->nodeName = "Payer";
        return e;
    }) << false << QByteArray("<Payer>\n    <Name></Name>\n    <Bank BIC=\"\"/>\n</Payer>");
    QTest::newRow("Payer empty, empty values on") << Builder([] {
        auto *e = new CCustomerRU;
        e->nodeName = "Payer";
        return e;
    }) << true
       << QByteArray("<Payer PersonalAcc=\"\" INN=\"\" KPP=\"\">\n    <Name></Name>\n"
                     "    <Bank BIC=\"\" CorrespAcc=\"\"/>\n</Payer>");
    QTest::newRow("DepartmentalInfo empty") << Builder([] { return new CDepartmentalInfo; })
                                            << false << QByteArray();
    // One value is enough to write DepartmentalInfo, and then only the attribute that is set
    // appears.
    QTest::newRow("DepartmentalInfo CBC only") << Builder([] {
        auto *e = new CDepartmentalInfo;
        e->CBC = "18210102010011000110";
        return e;
    }) << false << QByteArray("<DepartmentalInfo CBC=\"18210102010011000110\"/>");
    QTest::newRow("DepartmentalInfo empty, empty values on")
        << Builder([] { return new CDepartmentalInfo; }) << true
        << QByteArray("<DepartmentalInfo DrawerStatus=\"\" CBC=\"\" OKATO=\"\" PaytReason=\"\" "
                      "TaxPeriod=\"\" DocNo=\"\" DocDate=\"\" TaxPaytKind=\"\"/>");
    // mandatory forces the element out even when empty, with none of its optional attributes.
    QTest::newRow("DepartmentalInfo empty, mandatory") << Builder([] {
        auto *e = new CDepartmentalInfo;
        e->mandatory = true;
        return e;
    }) << false << QByteArray("<DepartmentalInfo/>");
    // Unlike DepartmentalInfo, PartInfo and InitialED write all three attributes once any one of
    // them has a value.
    QTest::newRow("PartInfo PartNo only") << Builder([] {
        auto *e = new CPartInfo;
        e->PartNo = "1";
        return e;
    }) << false << QByteArray("<PartInfo PartNo=\"1\" PartQuantity=\"\" PartAggregateID=\"\"/>");
    QTest::newRow("PartInfo empty") << Builder([] { return new CPartInfo; }) << false
                                    << QByteArray();
    QTest::newRow("InitialED EDNo only") << Builder([] {
        auto *e = new CEDRefID;
        e->nodeName = "InitialED";
        e->EDNo = "5";
        return e;
    }) << false << QByteArray("<InitialED EDNo=\"5\" EDDate=\"\" EDAuthor=\"\"/>");
    QTest::newRow("InitialED empty") << Builder([] {
        auto *e = new CEDRefID;
        e->nodeName = "InitialED";
        return e;
    }) << false << QByteArray();
    QTest::newRow("InitialED empty, mandatory") << Builder([] {
        auto *e = new CEDRefID;
        e->nodeName = "InitialED";
        e->mandatory = true;
        return e;
    }) << false << QByteArray("<InitialED EDNo=\"\" EDDate=\"\" EDAuthor=\"\"/>");
    QTest::newRow("LimitInfo empty") << Builder([] { return new CLimitInfo; }) << false
                                     << QByteArray("<LimitInfo LimitSum=\"\"/>");
    // An amount read without its mode is kept; neither sum is written empty.
    QTest::newRow("ShortPayeeInfo sum without mode") << Builder([] {
        auto *e = new CShortPayeeInfo;
        e->MaxPaytSum.Sum = "100";
        return e;
    }) << true << QByteArray("<ShortPayeeInfo PayeeBIC=\"\">\n    <MaxPaytSum Sum=\"100\" UnlimitedFundsMode=\"\"/>\n"
                             "</ShortPayeeInfo>");
    QTest::newRow("PayeeInfo sum without mode") << Builder([] {
        auto *e = new CPayeeInfo;
        e->MaxPaytSum.Sum = "100";
        return e;
    }) << false
       << QByteArray("<PayeeInfo PayeeBIC=\"\">\n    <MaxPaytSum Sum=\"100\" UnlimitedFundsMode=\"\"/>\n"
                     "    <TotalPaytsSum UnlimitedFundsMode=\"\"/>\n</PayeeInfo>");
    QTest::newRow("AdditionalConditions empty")
        << Builder([] { return new CAdditionalConditions; }) << false << QByteArray();
    // CustomerInfo writes its required attributes and Name even when empty, and leaves out its
    // empty lists and AdditionalConditions.
    QTest::newRow("CustomerInfo empty") << Builder([] { return new CRTGSCustomerInfo; }) << false
        << QByteArray("<CustomerInfo OURBIC=\"\" MemberType=\"\" RegistrationMode=\"\" "
                      "RegistrationDate=\"\">\n    <Name></Name>\n</CustomerInfo>");
}

void TestNode::elementAlone()
{
    QFETCH(Builder, build);
    QFETCH(bool, emptyValues);
    QFETCH(QByteArray, expected);
    // The built node is freed when the row ends.
    QScopedPointer<CNode> element(build());
    EmptyValues scope(emptyValues);
    const QByteArray header = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n";
    // An element that writes nothing leaves only the declaration in the saved bytes.
    QCOMPARE(saved(*element), expected.isEmpty() ? header : document(expected));
}

// Walks CustomerInfo the way the reader does. getChild returns the node that reads the named
// element, and adds a list item when the name belongs to a list. Interleaved ListAcc and PayeeInfo
// elements still end up in their own lists.
void TestNode::customerInfoReadOrder()
{
    CRTGSCustomerInfo info;
    CXmlAttributes none;
    // Each child takes an element to read, as the reader has it.
    for (const char *name : {"ListAcc", "PayeeInfo", "ListAcc", "PayeeInfo", "ListAcc"}) {
        CNode *child = info.getChild(QLatin1String(name));
        QVERIFY(child);
        child->startReading();
        if (qstrcmp(name, "PayeeInfo") == 0)
            child->getChild("PayeeAccInfo")->startReading();
    }
    // getChild alone, with no startReading, already adds a PURBICInfo item, and the write below
    // shows it.
    info.getChild("PURBICInfo");
    QCOMPARE(info.ListAcc.size(), 3);
    QCOMPARE(info.PayeeInfo.size(), 2);
    QCOMPARE(info.PayeeInfo.at(1)->PayeeAccInfo.size(), 1);
    // Name answers with CustomerInfo itself, since Name is a field of that node; an unknown name
    // answers null.
    QCOMPARE(info.getChild("Unknown"), nullptr);
    QCOMPARE(info.getChild("Name"), &info);
    QCOMPARE(info.getChild("AdditionalConditions"), &info.AdditionalConditions);

    // Items are written list by list, PURBICInfo first; read from elements
    // without attributes, they are written without them.
    const QByteArray text = saved(info);
    // purbic is above 0 also because the declaration comes first.
    const int purbic = text.indexOf("<PURBICInfo");
    const int listAcc = text.indexOf("<ListAcc/>");
    const int payee = text.indexOf("<PayeeInfo");
    QVERIFY(purbic > 0 && purbic < listAcc && listAcc < payee);
    QCOMPARE(text.count("<ListAcc/>"), 3);
    QCOMPARE(text.count("<PayeeAccInfo"), 2);
}

// readAttributes is told which element the attributes belong to: those of Payer set INN and KPP,
// and those given for Name set Name.
void TestNode::customerNameKeepsAttributes()
{
    CCustomerRU payer;
    payer.nodeName = "Payer";
    CXmlAttributes attributes;
    attributes.append("INN", "7707083893");
    attributes.append("KPP", "773601001");
    payer.readAttributes("Payer", attributes);
    CXmlAttributes name;
    name.append("Name", "ООО Ромашка");
    payer.readAttributes("Name", name);
    QCOMPARE(payer.INN, QString("7707083893"));
    QCOMPARE(payer.Name, QString("ООО Ромашка"));

    CXmlAttributes again;
    again.append("INN", "1");
    // Reading Payer again replaces its attributes, so KPP goes empty because it is absent this
    // time. Name belongs to another element and is kept.
    payer.readAttributes("Payer", again);
    QCOMPARE(payer.INN, QString("1"));
    QVERIFY(payer.KPP.isEmpty());
    QCOMPARE(payer.Name, QString("ООО Ромашка"));
}

// Assignment copies values but not names: payer keeps its element name and Bank keeps its own, so
// the copy is still written under its own tags.
void TestNode::elementAssignmentKeepsName()
{
    CCustomerRU payer;
    payer.nodeName = "Payer";
    CCustomerRU payee;
    payee.nodeName = "Payee";
    payee.Name = "Получатель";
    payee.Bank.BIC = "044525225";
    payer = payee;
    QCOMPARE(payer.nodeName, QString("Payer"));
    QCOMPARE(payer.Name, QString("Получатель"));
    QCOMPARE(payer.Bank.BIC, QString("044525225"));
    QCOMPARE(payer.Bank.nodeName, QString("Bank"));
}

// After the assignment, the source's list items are changed and deleted, and the copy must keep
// its own. This shows each item is copied rather than shared, and the copy still saves as the
// filled fixture.
void TestNode::copyIsDeep()
{
    CSampleMessage source;
    fill(source);
    CSampleMessage copy;
    copy = source;
    source.CustomerInfo.ListAcc.first()->Acc = "changed";
    source.PayeeInfo.PayeeAccInfo.deleteAll();
    QCOMPARE(copy.CustomerInfo.ListAcc.first()->Acc, QString("30101810400000000001"));
    QCOMPARE(copy.PayeeInfo.PayeeAccInfo.size(), 2);
    QCOMPARE(saved(copy), fixture("sample_filled.xml"));

    // Self-assignment leaves the message whole: it still saves as the filled fixture.
    copy = copy;
    QCOMPARE(saved(copy), fixture("sample_filled.xml"));
}

// copyTo refuses a target with a different element name and leaves it unchanged, nsUri included. A
// null target is refused too.
void TestNode::copyToOtherNameFails()
{
    CAccDocRefID a;
    a.nodeName = "AccDoc";
    a.AccDocNo = "1";
    CAccDocRefID b;
    b.nodeName = "Other";
    b.nsUri = "x";
    QVERIFY(!a.copyTo(&b));
    QCOMPARE(b.nsUri, QString("x"));
    QVERIFY(!a.copyTo(nullptr));
}

// Each id is asked of three classes. A column gives what that class answers, and an empty entry
// means the class gives nothing for that id.
void TestNode::fieldIds_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("ced");
    QTest::addColumn<QString>("esid");
    QTest::addColumn<QString>("epd");

    // A bare CED, CESID and CEPDComplete, each with every field set to its
    // own name; the columns give what each id answers.
    const struct
    {
        int id;
        const char *ced, *esid, *epd;
    } rows[] = {
        {Field::EDNo, "EDNo", "EDNo", ""},
        {Field::EDDate, "EDDate", "EDDate", ""},
        {Field::EDAuthor, "EDAuthor", "EDAuthor", ""},
        {Field::EDReceiver, "", "EDReceiver", ""},
        {Field::AccDocNo, "", "", "AccDocNo"},
        {Field::AccDocDate, "", "", "AccDocDate"},
        {Field::PaytKind, "", "", "PaytKind"},
        {Field::Sum, "", "", "Sum"},
        {Field::PayerINN, "", "", "PayerINN"},
        {Field::PayerName, "", "", "PayerName"},
        {Field::PayerPersonalAcc, "", "", "PayerPersonalAcc"},
        {Field::PayerBIC, "", "", "PayerBIC"},
        {Field::PayerCorrespAcc, "", "", "PayerCorrespAcc"},
        {Field::PayeeBIC, "", "", "PayeeBIC"},
        {Field::PayeeCorrespAcc, "", "", "PayeeCorrespAcc"},
        {Field::PayeeINN, "", "", "PayeeINN"},
        {Field::PayeeName, "", "", "PayeeName"},
        {Field::PayeePersonalAcc, "", "", "PayeePersonalAcc"},
        {Field::PayerKPP, "", "", "PayerKPP"},
        {Field::PayeeKPP, "", "", "PayeeKPP"},
        {Field::TransKind, "", "", ""},
        {0, "", "", ""},
        {-1, "", "", ""},
        {999, "", "", ""},
    };
    // addRow names each row by its id, so a failing row shows the number, such as 999.
    for (const auto &r : rows)
        QTest::addRow("%d", r.id) << r.id << r.ced << r.esid << r.epd;
}

void TestNode::fieldIds()
{
    QFETCH(int, id);
    QFETCH(QString, ced);
    QFETCH(QString, esid);
    QFETCH(QString, epd);

    CED bare;
    bare.EDNo = "EDNo";
    bare.EDDate = "EDDate";
    bare.EDAuthor = "EDAuthor";
    CESID service;
    service.EDNo = "EDNo";
    service.EDDate = "EDDate";
    service.EDAuthor = "EDAuthor";
    service.EDReceiver = "EDReceiver";
    // EDNo and EDReceiver are set here too, yet the table expects the payment to answer neither
    // id.
    CEPDComplete payment;
    payment.EDNo = "EDNo";
    payment.EDReceiver = "EDReceiver";
    payment.AccDoc.AccDocNo = "AccDocNo";
    payment.AccDoc.AccDocDate = "AccDocDate";
    payment.PaytKind = "PaytKind";
    payment.Sum = "Sum";
    // Sets every payer and payee field to its prefix and field name, such as PayerINN, to match
    // the epd column.
    for (auto [customer, prefix] : {std::pair{&payment.Payer, "Payer"}, {&payment.Payee, "Payee"}}) {
        customer->INN = prefix + QString("INN");
        customer->KPP = prefix + QString("KPP");
        customer->Name = prefix + QString("Name");
        customer->PersonalAcc = prefix + QString("PersonalAcc");
        customer->Bank.BIC = prefix + QString("BIC");
        customer->Bank.CorrespAcc = prefix + QString("CorrespAcc");
    }
    QCOMPARE(bare.field(id), ced);
    QCOMPARE(service.field(id), esid);
    QCOMPARE(payment.field(id), epd);
}

// field returns a writable reference. For an unknown id, a write through it is lost and the value
// reads as null afterwards; for a known id, the write reaches the member.
void TestNode::unknownFieldIsAlwaysEmpty()
{
    CESID message;
    message.field(999) = "lost";
    QVERIFY(message.field(999).isEmpty());
    QVERIFY(message.field(999).isNull());
    message.field(Field::EDReceiver) = "4525000000";
    QCOMPARE(message.EDReceiver, QString("4525000000"));
}

// A message without items gives null for any index, and writing through item(0) adds nothing.
// insertItem at an index past the end adds nothing either.
void TestNode::itemOutOfRangeIsNull()
{
    CESID message;
    CESID other;
    message.item(0) = &other;
    QCOMPARE(message.item(0), nullptr);
    QCOMPARE(message.item(-1), nullptr);
    message.insertItem(5, &other);
    QCOMPARE(message.itemCount(), 0);
}

// clone and createED answer null for names they do not build: a bare CED, an element, an unknown
// code, an empty name, and a name with a namespace prefix.
void TestNode::cloneOfUnknownNameIsNull()
{
    CED bare;
    QCOMPARE(bare.clone(), nullptr);
    CAccDocRefID element;
    element.nodeName = "AccDoc";
    QCOMPARE(element.clone(), nullptr);
    QCOMPARE(createED("ED100"), nullptr);
    QCOMPARE(createED(""), nullptr);
    QCOMPARE(createED("ed:ED101"), nullptr);
}

// The default print form names the element it has no form for. docType gives 5 for CESID, 4 for
// CEPDComplete, and -1 for the other two shown.
void TestNode::printFormDefault()
{
    CESID message;
    message.nodeName = "ED999";
    QCOMPARE(message.printForm(), QString("Для ЭС ED999 не реализовано."));
    QCOMPARE(message.docType(), 5);
    QCOMPARE(CEPDComplete().docType(), 4);
    QCOMPARE(CED().docType(), -1);
    QCOMPARE(CPartInfo().docType(), -1);
}

void TestNode::saveToFileFailures()
{
    QTemporaryDir dir;
    CSampleMessage message;
    fill(message);
    // Saving into a directory that does not exist fails.
    QVERIFY(!message.saveToFile(dir.filePath("missing/dir/file.xml")));

    // A character XML cannot hold is a failure, not a silent drop.
    message.Payer.Name = QStringLiteral("a") + QChar(1);
    QVERIFY(!message.saveToFile(dir.filePath("forbidden.xml")));
    QVERIFY(!QFile::exists(dir.filePath("forbidden.xml")));

    // The file names the codec it is written in.
    message.Payer.Name = QString::fromUtf8("中文");
    // setCodec changes both the encoded bytes and the encoding name in the declaration.
    message.setCodec("UTF-8");
    QVERIFY(message.saveToFile(dir.filePath("utf8.xml")));
    QFile file(dir.filePath("utf8.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("encoding=\"UTF-8\""));

    // A name Qt does not know keeps the codec the message had.
    message.setCodec("no-such-codec");
    // An unknown codec name is ignored, so the UTF-8 codec set above stays.
    QCOMPARE(message.codec()->name(), QByteArray("UTF-8"));
}

// A successful save writes exactly the filled fixture. The next save is refused for a forbidden
// character and must leave that file as it was.
void TestNode::saveToFileReplacesAtomically()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("message.xml");
    CSampleMessage message;
    fill(message);
    QVERIFY(message.saveToFile(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), fixture("sample_filled.xml"));
    file.close();

    // A failed save leaves the previous file as it was.
    message.Payer.Name = QStringLiteral("a") + QChar(1);
    QVERIFY(!message.saveToFile(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), fixture("sample_filled.xml"));
}

// saveToBuffer replaces what the array holds, so only the second document remains.
void TestNode::saveTwiceKeepsSecondDocument()
{
    CSampleMessage message;
    QByteArray buffer;
    fill(message);
    QVERIFY(message.saveToBuffer(&buffer));
    CSampleMessage empty;
    QVERIFY(empty.saveToBuffer(&buffer));
    QCOMPARE(buffer, fixture("sample_empty.xml"));
}

// room is the share of the document's size the file may grow to, and -1 means one byte short: for
// a 1000-byte document, 50 allows 500 bytes and -1 allows 999.
void TestNode::fullDiskFailsSave_data()
{
    QTest::addColumn<SaveKind>("kind");
    QTest::addColumn<int>("room"); // percent of the document a file may hold
    QTest::newRow("file, nothing can be written") << IntoFile << 0;
    QTest::newRow("file, cut short") << IntoFile << 50;
    QTest::newRow("file, short of its last byte") << IntoFile << -1;
    QTest::newRow("open file, cut short") << OntoFile << 50;
}

// A save that the disk takes only part of (here a small one, which Qt
// buffers whole) fails, and the file it was to replace stays as it was.
void TestNode::fullDiskFailsSave()
{
    QFETCH(SaveKind, kind);
    QFETCH(int, room);
    QTemporaryDir dir;
    const QString path = dir.filePath("message.xml");
    CSampleMessage message;
    // A first save of the empty sample creates the file to be replaced; its bytes are what a
    // failed save must leave behind.
    QVERIFY(message.saveToFile(path));
    const QByteArray before = fileBytes(path);
    fill(message);
    // The size comes from a save to memory, so the limit is measured against the exact bytes the
    // file would get.
    const int size = saved(message).size();
    CTarget target(path);
    bool written = true;
    {
        // The limit exists only inside this block, so the retry below runs without it.
        const CFullFileSystem full(rlim_t(room < 0 ? size - 1 : size * room / 100));
        QVERIFY(full.isSet());
        written = target.save(kind, message);
    }
    QVERIFY(!written);
    if (kind == IntoFile) {
        QCOMPARE(fileBytes(path), before);
        // Hidden files are listed too, so anything left over from the failed save would show up
        // here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"message.xml"});
    }
    // The same target must then succeed, so nothing the failure left behind blocks a later save.
    QVERIFY(target.save(kind, message));
    QCOMPARE(fileBytes(path), fixture("sample_filled.xml"));
}

void TestNode::outOfMemoryFailsSave_data()
{
    QTest::addColumn<SaveKind>("kind");
    QTest::newRow("into a file") << IntoFile;
    QTest::newRow("onto an open file") << OntoFile;
    QTest::newRow("into memory") << IntoBuffer;
    QTest::newRow("onto a buffer") << OntoBuffer;
}

// Whichever allocation of a save finds no memory, the save fails and the
// program goes on; a file or an array it was to replace stays as it was.
void TestNode::outOfMemoryFailsSave()
{
    // First counts the allocations one full save makes, using counted.xml so the real file stays
    // untouched. It then repeats the save, failing allocation 1, 2 and so on up to that count, and
    // each save must fail without ending the program.
    QFETCH(SaveKind, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("message.xml");
    CSampleMessage message;
    QVERIFY(message.saveToFile(path));
    const QByteArray before = fileBytes(path);
    fill(message);
    CTarget counted(dir.filePath("counted.xml"));
    const long count = AllocFailure::allocationsOf([&] { counted.save(kind, message); });
    QVERIFY(count > 0);
    for (long failing = 1; failing <= count; ++failing) {
        // Each attempt gets a fresh target, built before failures are armed, with "kept" in its
        // array to show that a failed save does not touch it.
        CTarget target(path);
        target.bytes = "kept";
        QString error;
        AllocFailure::failAfter(failing);
        const bool written = target.save(kind, message, &error);
        // Disarmed right after the save so that the checks below can allocate.
        AllocFailure::disarm();
        // The failing allocation's number is printed, so a failure shows which allocation the save
        // did not survive.
        QVERIFY2(!written, qPrintable(QString::number(failing)));
        if (kind == IntoFile)
            QCOMPARE(fileBytes(path), before);
        // Only saveToBuffer gets an error text, and it names the message's element.
        if (kind == IntoBuffer) {
            QCOMPARE(target.bytes, QByteArray("kept"));
            QCOMPARE(error, QStringLiteral("Недостаточно памяти для записи ЭС ED999"));
        }
    }
    // A last save with no failure armed must succeed.
    CTarget target(path);
    QVERIFY(target.save(kind, message));
}

// A character the codec cannot encode is written as a decimal character reference: ü, code point
// 252, becomes &#252;. A character beyond the BMP becomes one reference to its full code point,
// 128512, not two surrogate halves.
void TestNode::unencodableAsCharacterReference_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");

    QTest::newRow("Latin letter in windows-1251") << "windows-1251" << "Müller" << "M&#252;ller";
    QTest::newRow("beyond the BMP") << "windows-1251" << QString::fromUtf8("Ромашка 😀")
                                    << "Ромашка &#128512;";
    QTest::newRow("Chinese in KOI8-R") << "KOI8-R" << QString::fromUtf8("Банк 中文")
                                       << "Банк &#20013;&#25991;";
    // The reference stands between characters of another mode, which the
    // codec must switch back from and into again.
    QTest::newRow("mode-switching codec") << "ISO-2022-JP" << QString::fromUtf8("中😀文")
                                          << QString::fromUtf8("中&#128512;文");
    QTest::newRow("UTF-8 holds every character") << "UTF-8" << QString::fromUtf8("Müller 中文 😀")
                                                 << QString::fromUtf8("Müller 中文 😀");
}

void TestNode::unencodableAsCharacterReference()
{
    QFETCH(QString, codec);
    QFETCH(QString, name);
    QFETCH(QString, written);
    QScopedPointer<CED> message(payment());
    message->setCodec(codec);
    message->field(Field::PayerName) = name;
    QByteArray first;
    QVERIFY(message->saveToBuffer(&first));
    // The expected text is encoded with the message's codec before the search, because the saved
    // bytes are in that codec.
    QVERIFY(first.contains(message->codec()->fromUnicode("<ed:Name>" + written + "</ed:Name>")));

    // Reading the bytes back must give the original name, and saving the read message must give
    // the same bytes, so the references round-trip.
    QScopedPointer<CED> read(readDocument(first));
    QVERIFY(read);
    QCOMPARE(read->field(Field::PayerName), name);
    QCOMPARE(saved(*read), first);
}

void TestNode::carriageReturnSurvives()
{
    // A raw CR would come back as a line feed: it is written as a reference.
    QScopedPointer<CED> message(payment());
    message->field(Field::PayerName) = "a\rb\r\nc\n";
    message->field(Field::PayerINN) = "1\r2\n3\t4";
    const QByteArray first = saved(*message);
    // In element text only CR needs a reference; LF stays raw.
    QVERIFY(first.contains("<ed:Name>a&#13;b&#13;\nc\n</ed:Name>"));
    // In an attribute, LF and tab need references too, because XML turns raw white space in
    // attribute values into spaces when it reads them.
    QVERIFY(first.contains("INN=\"1&#13;2&#10;3&#9;4\""));

    QScopedPointer<CED> read(readDocument(first));
    QVERIFY(read);
    QCOMPARE(read->field(Field::PayerName), message->field(Field::PayerName));
    QCOMPARE(read->field(Field::PayerINN), message->field(Field::PayerINN));
    QCOMPARE(saved(*read), first);
}

// Characters no XML document may hold, whatever the codec: a C0 control, U+FFFE, and surrogates
// without their pair.
void TestNode::failedSaveLeavesBuffer_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QString>("name");
    QTest::newRow("control character") << "windows-1251" << QStringLiteral("a\x01");
    QTest::newRow("U+FFFE") << "UTF-8" << QString(QChar(0xfffe));
    QTest::newRow("unpaired surrogate") << "windows-1251" << QString(QChar(0xd800));
    QTest::newRow("unpaired surrogate in UTF-8") << "UTF-8" << QStringLiteral("a") + QChar(0xdc00);
    QTest::newRow("unpaired surrogate in UTF-16") << "UTF-16LE" << QString(QChar(0xd800));
}

void TestNode::failedSaveLeavesBuffer()
{
    QFETCH(QString, codec);
    QFETCH(QString, name);
    CSampleMessage message;
    fill(message);
    message.setCodec(codec);
    message.Payer.Name = name;
    QByteArray buffer("kept");
    QString error;
    // The save fails with the buffer untouched and reports one fixed message naming the element.
    QVERIFY(!message.saveToBuffer(&buffer, &error));
    QCOMPARE(buffer, QByteArray("kept"));
    QCOMPARE(error, QStringLiteral("ЭС ED999 содержит символ, недопустимый в XML"));
}

// A document at the element limit is written; one element over is refused with a message naming
// the limit. The lowered-limit row keeps the failing case small.
void TestNode::elementsPerDocument_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("error"); // empty: written
    QTest::newRow("at the limit") << kMaxElements << kMaxElements << QString();
    QTest::newRow("one more") << kMaxElements << kMaxElements + 1
                              << "Документ не записан: в нём больше 2000000 элементов. "
                                 "Предел программы: не больше 2000000 элементов в одном документе.";
    QTest::newRow("one more than a lowered limit")
        << 10 << 11 << "Документ не записан: в нём больше 10 элементов. Предел программы: не больше 10 элементов "
                       "в одном документе.";
}

// No document is written that the reader would refuse for its elements.
void TestNode::elementsPerDocument()
{
    QFETCH(int, limit);
    QFETCH(int, count);
    QFETCH(QString, error);
    // Holds the row's limit for the save below.
    const CElementLimit lowered(limit);
    CManyElements node(count);
    QByteArray buffer("kept");
    QString reason;
    QCOMPARE(node.saveToBuffer(&buffer, &reason), error.isEmpty());
    QCOMPARE(reason, error);
    // A written document has count - 1 <a/>, with the outer Many making count elements; a refused
    // one leaves the buffer as it was.
    if (error.isEmpty())
        QCOMPARE(buffer.count("<a/>"), count - 1);
    else
        QCOMPARE(buffer, QByteArray("kept"));
}

// A rendering for a view in the program is not read back as a document:
// the limit on a document's elements does not refuse it.
void TestNode::renderPastElementLimit()
{
    const CElementLimit lowered(10);
    CManyElements node(11);
    QByteArray buffer;
    QString reason;
    QVERIFY(node.renderToBuffer(&buffer, &reason));
    QCOMPARE(reason, QString());
    // Ten <a/> plus Many make eleven elements, one past the limit of 10, and all of them are
    // rendered.
    QCOMPARE(buffer.count("<a/>"), 10);
}

// Rows cover Base64 text, the same text in UTF-16, empty text, markup characters that need
// escaping, white space including CR, Cyrillic, and characters the codec lacks, which become
// references.
void TestNode::utf8TextElement_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QByteArray>("utf8");

    QTest::newRow("Base64") << "windows-1251" << QByteArray("QUJD+/9aeg==");
    QTest::newRow("Base64 in UTF-16") << "UTF-16LE" << QByteArray("QUJD+/9aeg==");
    QTest::newRow("empty") << "windows-1251" << QByteArray();
    QTest::newRow("markup characters") << "windows-1251" << QByteArray("1 < 2 & \"3\" > 'a'");
    QTest::newRow("Base64 in lines") << "windows-1251" << QByteArray("QUJD\r\nREVG\n\tR0g=");
    QTest::newRow("Cyrillic") << "windows-1251" << QStringLiteral("Реестр №5").toUtf8();
    QTest::newRow("not in the codec") << "KOI8-R" << QString::fromUtf8("Банк 中文").toUtf8();
}

// Text held as UTF-8 bytes is written as the writer writes its text, in a
// saved document and with a writer of no document.
void TestNode::utf8TextElement()
{
    QFETCH(QString, codec);
    QFETCH(QByteArray, utf8);
    CTextElement fromBytes(utf8, true);
    CTextElement fromText(utf8, false);
    fromBytes.setCodec(codec);
    fromText.setCodec(codec);
    // The writer's own output is the reference, and it must hold a <Text> element, so an empty or
    // failed save cannot match by accident.
    const QByteArray expected = saved(fromText);
    QVERIFY(fromText.codec()->toUnicode(expected).contains(QStringLiteral("<Text>")));
    QCOMPARE(saved(fromBytes), expected);

    QString bytesWritten;
    QString textWritten;
    // Writers on a QString have no codec, which checks the UTF-8 path apart from any encoding
    // step.
    QXmlStreamWriter bytesWriter(&bytesWritten);
    QXmlStreamWriter textWriter(&textWritten);
    fromBytes.writeXml(&bytesWriter, QString());
    fromText.writeXml(&textWriter, QString());
    QCOMPARE(bytesWritten, textWritten);
}

// Each 57 input bytes make a 76-character line ending in CRLF, so the line count is size / 57: 56
// bytes give none, 57 and 58 give one, and 115 gives two.
void TestNode::base64_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("lines");
    for (int size : {0, 1, 2, 3, 56, 57, 58, 114, 115, 1000})
        QTest::addRow("%d bytes", size) << size << (size / 57);
}

void TestNode::base64()
{
    QFETCH(int, size);
    QFETCH(int, lines);
    QByteArray data;
    // (i * 37 + 11) & 0xff gives varied bytes, 11, 48, 85 and on, rather than a run of one value.
    for (int i = 0; i < size; ++i)
        data.append(char((i * 37 + 11) & 0xff));
    const QByteArray encoded =
        base64Encode(reinterpret_cast<const unsigned char *>(data.constData()), unsigned(size));
    QCOMPARE(encoded.count("\r\n"), lines);
    QByteArray plain = encoded;
    plain.replace("\r\n", "");
    // With the line breaks removed, the text must equal Qt's own encoding, so line layout is the
    // only difference.
    QCOMPARE(plain, data.toBase64());
    QCOMPARE(base64Decode(encoded), data);
    // A full last group still gets its CRLF: 57 bytes give 76 characters plus two, 78.
    if (size == 57)
        QVERIFY(encoded.endsWith("\r\n") && encoded.size() == 78);
}

void TestNode::base64DecodeSkipsNoise()
{
    QCOMPARE(base64Decode("SGVs\r\nbG8g d29y bGQ="), QByteArray("Hello world"));
    // Decoding stops after the first padded group, so the second word is ignored. An unpadded tail
    // is still decoded, and one leftover character, too few for a byte, gives nothing.
    QCOMPARE(base64Decode("SGk=SGVsbG8="), QByteArray("Hi"));
    QCOMPARE(base64Decode("SGVsbA"), QByteArray("Hell"));
    QCOMPARE(base64Decode("S"), QByteArray());
}

// fault is empty for accepted text and otherwise names the first fault. Positions are counted from
// 1 over code points, white space included: in the outside-the-alphabet row the star is eighth.
// Only space, tab, CR and LF count as white space, and invisible characters are named by U+ code.
void TestNode::base64Fault_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fault");
    const QString outside = QStringLiteral("знак %1 на позиции %2 не из алфавита Base64");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("white space only") << " \r\n\t" << "";
    QTest::newRow("whole alphabet") << QString::fromLatin1(kBase64Chars) << "";
    QTest::newRow("one pad") << "AAE=" << "";
    QTest::newRow("two pads") << "AA==" << "";
    QTest::newRow("lines of a file") << " SGVs\r\nbG8g d29y\tbGQ=\r\n" << "";
    QTest::newRow("pads apart") << "AA =\r\n=" << "";
    QTest::newRow("outside the alphabet") << "AAEC\n/w*" << outside.arg("«*»").arg(8);
    QTest::newRow("URL-safe alphabet") << "ab-_" << outside.arg("«-»").arg(3);
    QTest::newRow("Cyrillic") << "Платёж" << outside.arg("«П»").arg(1);
    // The emoji is two UTF-16 units but one position, so it stands at 3.
    QTest::newRow("outside the BMP") << "AA\U0001F600" << outside.arg("«\U0001F600»").arg(3);
    QTest::newRow("form feed") << "AA\fAA" << outside.arg("U+000C").arg(3);
    QTest::newRow("NUL") << QString(QChar(0)) + "AAA" << outside.arg("U+0000").arg(1);
    // A pad followed by more Base64 is named at its own place, the first =.
    QTest::newRow("pad inside") << "AA==AAAA" << "знак «=» на позиции 3 стоит не в конце";
    QTest::newRow("three pads") << "A===" << "в конце больше двух знаков «=»";
    QTest::newRow("pads alone") << "====" << "в конце больше двух знаков «=»";
    // Without pads, the count of Base64 characters must still be a multiple of 4; white space is
    // not counted.
    QTest::newRow("no pads") << "AAEC/w" << "знаков Base64 6, а их число должно делиться на 4";
    QTest::newRow("a pad short") << "AAE" << "знаков Base64 3, а их число должно делиться на 4";
    // The character before one pad may carry no bits past the last byte, so its value must be a
    // multiple of 4; before two pads, a multiple of 16. B has the value 1.
    QTest::newRow("bits over before one pad")
        << "AAB=" << "знак «B» на позиции 3 не может стоять перед «=»: там допустимы только знаки AEIMQUYcgkosw048";
    QTest::newRow("bits over before two pads")
        << "A B==" << "знак «B» на позиции 3 не может стоять перед «==»: там допустимы только знаки AQgw";
}

// Base64 as base64Binary has it (the rows xmllint takes and refuses), the
// first fault named where it stands.
void TestNode::base64Fault()
{
    QFETCH(QString, text);
    QFETCH(QString, fault);
    QCOMPARE(::base64Fault(text), fault);
}

// Dictionaries are built once and shared. Two messages exist before the first lookup, yet the
// total stays 52, and asking for names that have no dictionary adds none. lookup joins code and
// text with " - ", or gives back the code alone when it finds no text for it.
void TestNode::dictionariesFilledOnce()
{
    CESID first;
    CESID second;
    QVERIFY(CED::dictionary("TransKind"));
    QCOMPARE(CED::dictionary("TransKind")->size(), 6);
    QCOMPARE(dictionaryCount(), 52);
    QCOMPARE(CED::dictionary("acptcode"), nullptr);
    QCOMPARE(CED::dictionary("Purpose"), nullptr);
    QCOMPARE(CED::dictionary("Purpose"), nullptr);
    QCOMPARE(dictionaryCount(), 52);
    QCOMPARE(first.lookup(*CED::dictionary("PaytCondition"), "2"),
             QString("2 - требуется получение акцепта плательщика"));
    QCOMPARE(first.lookup(*CED::dictionary("ChannelMode"), "2"), QString("2"));
    QCOMPARE(first.lookup(*CED::dictionary("StoppageReason"), "09"), QString("09 - Прочие"));
}

// Runs the slots under a QCoreApplication, in declaration order.
QTEST_GUILESS_MAIN(TestNode)
#include "tst_node.moc"
