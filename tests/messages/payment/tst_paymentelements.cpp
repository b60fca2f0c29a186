/*
 * Tests the payment element classes: which empty children a saved ED107 leaves out, how getChild
 * maps an element name to the object that holds it, how assigning one element member to another
 * copies values but keeps the target's name, and how the CEPDFinOrg base behaves with no message
 * name. The body helper cuts the saved XML down to the root's content so the expected texts list
 * only child lines. kFixedParts holds the four empty elements that every saved ED107 body in these
 * tests keeps even when nothing in them is set.
 */
#include "tests/support/fixtures.h"

#include "messages/payment/ed107.h"
#include "messages/payment/ed111.h"

#include <QtTest>

namespace {

// The text between the root's start tag and its end tag.
QByteArray body(CED &message)
{
    const QByteArray text = saved(message);
    // Finds the root's start tag by its node name, then the first ">\n" after it, and skips those
    // two characters; for "<ed:ED107 ...>\n    <ed:AccDoc" the result points at the four spaces
    // before "<ed:AccDoc".
    const int from = text.indexOf(">\n", text.indexOf("<ed:" + message.nodeName.toLatin1())) + 2;
    // The root closes last, so the last "</ed:" in the text is its end tag.
    const int to = text.lastIndexOf("</ed:");
    return text.mid(from, to - from);
}

const QByteArray kFixedParts = "    <ed:AccDoc AccDocNo=\"\" AccDocDate=\"\"/>\n"
                               "    <ed:RelatedDoc RelatedDocNo=\"\" RelatedDocDate=\"\"/>\n"
                               "    <ed:InstructingAgent BIC=\"\" CorrespAcc=\"\"/>\n"
                               "    <ed:InstructedAgent BIC=\"\" CorrespAcc=\"\"/>\n";

} // namespace

class TestPaymentElements : public QObject
{
    Q_OBJECT

private slots:
    void institutionLeftOutWhenEmpty();
    void childLookup();
    void elementAssignmentKeepsName();
    void baseIsNotAMessage();
};

void TestPaymentElements::institutionLeftOutWhenEmpty()
{
    CED107 order;
    // Even with mandatory set, the empty OrderingBank is absent from the expected body below.
    order.OrderingBank.mandatory = true;
    // With only BIC set, PrevInstrAgent is written with that one attribute and no empty
    // CorrespAcc.
    order.PrevInstrAgent.BIC = "044525001";
    order.Beneficiary.Name = "CLS";
    QCOMPARE(body(order), QByteArray("    <ed:AccDoc AccDocNo=\"\" AccDocDate=\"\"/>\n"
                                     "    <ed:RelatedDoc RelatedDocNo=\"\" RelatedDocDate=\"\"/>\n"
                                     "    <ed:PrevInstrAgent BIC=\"044525001\"/>\n"
                                     "    <ed:InstructingAgent BIC=\"\" CorrespAcc=\"\"/>\n"
                                     "    <ed:InstructedAgent BIC=\"\" CorrespAcc=\"\"/>\n"
                                     "    <ed:Beneficiary>\n"
                                     "        <ed:Name>CLS</ed:Name>\n"
                                     "    </ed:Beneficiary>\n"));
    // Clearing their only values drops PrevInstrAgent and Beneficiary entirely, while the fixed
    // parts stay; Sndr2RecvrInfo then follows them.
    order.Beneficiary.Name.clear();
    order.PrevInstrAgent.BIC.clear();
    order.Sndr2RecvrInfo = "x";
    QCOMPARE(body(order), kFixedParts + "    <ed:Sndr2RecvrInfo>x</ed:Sndr2RecvrInfo>\n");
}

void TestPaymentElements::childLookup()
{
    CED107 order;
    // The message answers for its own name and for its simple-text children such as
    // Sndr2RecvrInfo, and compound children answer with their members; a grandchild's name or a
    // wrong letter case gives nullptr.
    QCOMPARE(order.getChild("ED107"), &order);
    QCOMPARE(order.getChild("Sndr2RecvrInfo"), &order);
    QCOMPARE(order.getChild("InitialED"), &order.InitialED);
    QCOMPARE(order.getChild("RelatedDoc"), &order.RelatedDoc);
    QCOMPARE(order.getChild("Beneficiary"), &order.Beneficiary);
    QCOMPARE(order.getChild("Name"), nullptr);
    QCOMPARE(order.getChild("beneficiary"), nullptr);
    // A member resolves its own text children to itself and its own name too, but not names that
    // belong to other element kinds.
    QCOMPARE(order.Beneficiary.getChild("Name"), &order.Beneficiary);
    QCOMPARE(order.Beneficiary.getChild("BIC"), nullptr);
    QCOMPARE(order.InstructingAgent.getChild("InstructingAgent"), &order.InstructingAgent);
    QCOMPARE(order.InstructingAgent.getChild("Name"), nullptr);

    CED111 memo;
    QCOMPARE(memo.getChild("RefDocInfo"), &memo);
    QCOMPARE(memo.getChild("InitialAccDoc"), &memo.InitialAccDoc);
    QCOMPARE(memo.MemoOrderPayee.getChild("AccName"), &memo.MemoOrderPayee);
    QCOMPARE(memo.MemoOrderPayee.getChild("Name"), nullptr);
}

// An element value assigned to a member takes every value but keeps the
// member's element name, so the message stays well formed.
void TestPaymentElements::elementAssignmentKeepsName()
{
    QScopedPointer<CED107> order(readFixture<CED107>("ed107.xml"));
    QVERIFY(order);
    // A copy made by the constructor keeps the source's node name.
    CFinOrg value(order->Beneficiary);
    QCOMPARE(value.nodeName, QString("Beneficiary"));
    order->OrderingBank = value;
    // Changing the copy after assignment must not reach OrderingBank, which the comparisons below
    // check against Beneficiary.
    value.BIC = "changed";
    QCOMPARE(order->OrderingBank.nodeName, QString("OrderingBank"));
    QCOMPARE(order->OrderingBank.BIC, order->Beneficiary.BIC);
    QCOMPARE(order->OrderingBank.SWBIC, order->Beneficiary.SWBIC);
    QCOMPARE(order->OrderingBank.BankAccount, order->Beneficiary.BankAccount);
    QCOMPARE(order->OrderingBank.Name, order->Beneficiary.Name);
    const QByteArray text = saved(*order);
    // Exactly one of each tag, so the assigned OrderingBank is not saved under Beneficiary's name.
    QCOMPARE(text.count("<ed:OrderingBank "), 1);
    QCOMPARE(text.count("<ed:Beneficiary "), 1);

    order->InstructedAgent = order->InstructingAgent;
    QCOMPARE(order->InstructedAgent.nodeName, QString("InstructedAgent"));
    QCOMPARE(order->InstructedAgent.SWBIC, order->InstructingAgent.SWBIC);

    // Self-assignment and assignment from a temporary copy must leave the saved text unchanged.
    const QByteArray before = saved(*order);
    CFinOrg &self = order->AcctWithInst;
    self = order->AcctWithInst;
    order->RelatedDoc = CRelatedDocRefID(order->RelatedDoc);
    QCOMPARE(saved(*order), before);
}

void TestPaymentElements::baseIsNotAMessage()
{
    CEPDFinOrg base;
    QVERIFY(base.nodeName.isEmpty());
    QCOMPARE(base.docType(), -1);
    QCOMPARE(base.clone(), nullptr);
    QCOMPARE(base.printForm(), QString("Для ЭС  не реализовано."));
    base.Sum = "1";
    base.EDNo = "2";
    // SystemCode set on the base does not read back through field, unlike Sum and EDNo.
    base.setSystemCode("05");
    QCOMPARE(base.field(Field::Sum), QString("1"));
    QCOMPARE(base.field(Field::EDNo), QString("2"));
    QVERIFY(base.field(Field::SystemCode).isEmpty());
    QVERIFY(base.field(Field::TransKind).isEmpty());
}

QTEST_GUILESS_MAIN(TestPaymentElements)
#include "tst_paymentelements.moc"
