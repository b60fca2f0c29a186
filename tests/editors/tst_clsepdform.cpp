/*
 * Tests of the CLS bank order editor opened on an ED107 held in a payment table, driven as a user
 * drives it. Each test builds an Editor, types into or clicks on the form's widgets by object
 * name, then checks the message's fields, its saved bytes, the view window's print text and the
 * messages recorded by answers. A Save that is taken writes the form into the same message object
 * in place, emits edChanged with its row and hides the form. A refused Save or Print leaves the
 * form shown, records a message and leaves saved(*ed) as it was.
 */
#include "editors/clsepdform.h"
#include "editors/formbinding.h"
#include "messages/payment/ed107.h"
#include "model/fields.h"
#include "tests/editors/editortest.h"
#include "tests/support/documents.h"

#include <QSignalSpy>

namespace {

// The CLS bank order editor opened on an ED107 of the payment table.
struct Editor : CFormUser
{
    // In the packet given, when one is.
    explicit Editor(const QString &fixture = paymentFixture(QStringLiteral("ed107.xml")), CED *packet = nullptr)
        : CFormUser(nullptr)
        , form(&viewForm, nullptr)
    {
        // The base was handed nullptr and is pointed at the editor here; Editor's own form member
        // hides CFormUser::form, so the qualified name is needed.
        CFormUser::form = &form;
        ed = readFixture(fixture);
        // On an unreadable fixture ed stays null and row stays -1, and the form is never given a
        // message; untouchedSaveAndPrint checks ed before using it.
        if (!ed)
            return;
        // In a packet, the table takes the packet, and row is the one the model gives the ED107
        // inside it rather than the packet's own row.
        if (packet) {
            packet->appendItem(ed);
            table.add(packet);
            row = table.model.indexOf(ed).row();
        } else {
            row = table.add(ed);
        }
        // The table's own view is passed because CPaymentTable::replace verifies that a message
        // handed back comes from that view.
        form.setEd(&table.view, ed, row);
    }
    // The view window's print text: its first QPlainTextEdit, filled by Print.
    QString printed() const { return viewForm.findChild<QPlainTextEdit *>()->toPlainText(); }

    // Members are built in declaration order and destroyed in reverse, so answers, the table and
    // viewForm exist before the form is built and outlive it.
    CScriptedDialogs answers;
    CPaymentTable table;
    ViewForm viewForm;
    // Built after viewForm, whose address it takes.
    ClsEpdForm form;
    CED *ed = nullptr;
    int row = -1;
};

} // namespace

class TestClsEpdForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installRussianTexts(); }
    void untouchedSaveAndPrint_data();
    void untouchedSaveAndPrint();
    void showsMessage();
    void paymentKind_data();
    void paymentKind();
    void savesTypedFieldsInPlace();
    void amountFollowsFocus();
    void printLeavesMessage();
    void partlyTypedDateRefused();
    void impossibleDateRefused_data();
    void impossibleDateRefused();
    void amountEntered_data();
    void amountEntered();
    void typedAmountStoredOrRefused_data();
    void typedAmountStoredOrRefused();
    void packetTotalPast18DigitsRefused_data();
    void packetTotalPast18DigitsRefused();
    void removedMessageIsNeverWritten();
    void fixedSize();
    void screenshot();
};

void TestClsEpdForm::untouchedSaveAndPrint_data()
{
    QTest::addColumn<QString>("fixture");
    for (const char *name : {"ed107.xml", "ed107_fields.xml", "ed107_new.xml", "empty_values/ed107_new.xml"})
        QTest::newRow(name) << paymentFixture(QLatin1String(name));
}

// An untouched Save must give back exactly the bytes the message had, emit edChanged once with the
// editor's row and close the form; Print must show what the message itself prints.
void TestClsEpdForm::untouchedSaveAndPrint()
{
    QFETCH(QString, fixture);
    Editor editor(fixture);
    QVERIFY(editor.ed);
    const QByteArray before = saved(*editor.ed);
    editor.click("pushButtonPrint");
    QCOMPARE(editor.printed(), shownPrint(editor.ed));
    QSignalSpy changed(&editor.form, &ClsEpdForm::edChanged);
    editor.click("pushButtonSave");
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toInt(), editor.row);
    QCOMPARE(saved(*editor.ed), before);
    QVERIFY(!editor.form.isVisible());
}

void TestClsEpdForm::showsMessage()
{
    Editor editor;
    QCOMPARE(editor.text("lineEdit_AccDocDate"), QStringLiteral("24.01.2013"));
    QCOMPARE(editor.text("lineEdit_Sum"), QStringLiteral("75000.75"));
    QCOMPARE(editor.plain("plainTextEdit_SumPropis"), QStringLiteral("Семьдесят пять тысяч рублей 75 копеек"));
    QCOMPARE(editor.text("lineEdit_InstructingAgent_CorrespAcc"), QStringLiteral("30101.810.0.0000.000.0013"));
    QCOMPARE(editor.text("lineEdit_OrderingBank_BankAccount"), QStringLiteral("30109810000000000011"));
    QCOMPARE(editor.plain("plainTextEdit_AcctWithInst_Name"), QStringLiteral("Agent Bank & Trust"));
    QCOMPARE(editor.text("lineEdit_TransKind"), QStringLiteral("01"));
    // The transaction kind and the amount in words are shown but not editable.
    QVERIFY(!editor.find("lineEdit_TransKind")->isEnabled());
    QVERIFY(!editor.find<QPlainTextEdit>("plainTextEdit_SumPropis")->isEnabled());
    QCOMPARE(editor.text("lineEdit_RelatedDoc_RelatedDocDate"), QStringLiteral("17.01.2013"));
}

// Codes 5 and 4 are shown by their names; an empty or unknown code is shown as it is and saved
// unchanged unless a kind is chosen from the list.
void TestClsEpdForm::paymentKind_data()
{
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    QTest::newRow("urgent") << "5" << "экстренный" << QString() << "5";
    QTest::newRow("quick") << "4" << "срочно" << QString() << "4";
    QTest::newRow("empty kept") << "" << "" << QString() << "";
    QTest::newRow("unknown kept") << "2" << "2" << QString() << "2";
    QTest::newRow("empty, quick chosen") << "" << "" << "срочно" << "4";
    QTest::newRow("unknown, urgent chosen") << "1" << "1" << "экстренный" << "5";
}

void TestClsEpdForm::paymentKind()
{
    QFETCH(QString, loaded);
    QFETCH(QString, shown);
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    Editor editor;
    editor.ed->field(Field::PaytKind) = loaded;
    // Reloads the form so that it shows the code just written into the message.
    editor.form.setEd(&editor.table.view, editor.ed, editor.row);
    QCOMPARE(editor.combo("comboBox_PaytKind"), shown);
    if (!chosen.isEmpty())
        editor.choose("comboBox_PaytKind", chosen);
    editor.click("pushButtonSave");
    QCOMPARE(editor.ed->field(Field::PaytKind), saved);
}

void TestClsEpdForm::savesTypedFieldsInPlace()
{
    Editor editor;
    editor.type("lineEdit_AccDocNo", QStringLiteral("1234567"));
    editor.type("lineEdit_AccDocDate", QStringLiteral("12032015"));
    editor.type("lineEdit_InstructedAgent_CorrespAcc", QStringLiteral("30101810400000000225"));
    editor.type("lineEdit_Beneficiary_BankAccount", QStringLiteral("CLS-USD 0001.77"));
    editor.type("lineEdit_InstructingAgent_SWBIC", QStringLiteral("sabrru2p"));
    editor.type("lineEdit_RelatedDoc_RelatedDocDate", QString());
    editor.typePlain("plainTextEdit_Sndr2RecvrInfo", QStringLiteral("/ACC/Расчёты за 12.03.2015"));
    editor.type("lineEdit_Sum", QStringLiteral("100050"));
    editor.click("pushButtonSave");
    // The table still holds the same object at the row, so Save changed the message in place and
    // did not replace it.
    QCOMPARE(editor.table.at(editor.row), editor.ed);
    // Seven digits were typed and six are kept, the length the field takes.
    QCOMPARE(editor.ed->field(Field::AccDocNo), QStringLiteral("123456"));
    // The date typed as digits, 12032015, is stored in ISO form as 2015-03-12.
    QCOMPARE(editor.ed->field(Field::AccDocDate), QStringLiteral("2015-03-12"));
    QCOMPARE(editor.ed->field(Field::InstructedAgentCorrespAcc), QStringLiteral("30101810400000000225"));
    QCOMPARE(editor.ed->field(Field::BeneficiaryAccount), QStringLiteral("CLS-USD 0001.77"));
    // The BIC typed in lower case is stored in upper case.
    QCOMPARE(editor.ed->field(Field::InstructingAgentSWBIC), QStringLiteral("SABRRU2P"));
    QCOMPARE(editor.ed->field(Field::RelatedDocDate), QString());
    QCOMPARE(editor.ed->field(Field::Sndr2RecvrInfo), QStringLiteral("/ACC/Расчёты за 12.03.2015"));
    QCOMPARE(editor.ed->field(Field::Sum), QStringLiteral("100050"));
    // Fields the form does not show stay as they were.
    QCOMPARE(editor.ed->field(Field::PaymentID), QStringLiteral("CLS20130212000001"));
    QCOMPARE(static_cast<CED107 *>(editor.ed)->EDReceiver, QStringLiteral("4583001999"));
    QCOMPARE(static_cast<CED107 *>(editor.ed)->InitialED.EDNo, QStringLiteral("1070"));
}

void TestClsEpdForm::amountFollowsFocus()
{
    Editor editor;
    QLineEdit *sum = editor.find("lineEdit_Sum");
    editor.focus(sum);
    // With the focus the field holds bare kopecks (7500075); without it, roubles with a point
    // (75000.75).
    QCOMPARE(sum->text(), QStringLiteral("7500075"));
    editor.focus(editor.find("lineEdit_Priority"));
    QCOMPARE(sum->text(), QStringLiteral("75000.75"));
    editor.type("lineEdit_Sum", QStringLiteral("5"));
    // Five kopecks typed give words with the kopecks in two digits.
    QCOMPARE(editor.plain("plainTextEdit_SumPropis"), QStringLiteral("05 копеек"));
    editor.click("pushButtonSave");
    QCOMPARE(editor.ed->field(Field::Sum), QStringLiteral("5"));
}

// Print shows the message as Save would leave it and changes nothing.
void TestClsEpdForm::printLeavesMessage()
{
    Editor editor;
    const QByteArray before = saved(*editor.ed);
    editor.type("lineEdit_Priority", QStringLiteral("3"));
    editor.click("pushButtonPrint");
    const QString printed = editor.printed();
    // Print has not yet written the typed priority into the message.
    QCOMPARE(saved(*editor.ed), before);
    QVERIFY(editor.form.isVisible());
    editor.click("pushButtonSave");
    QCOMPARE(editor.ed->field(Field::Priority), QStringLiteral("3"));
    // What Print showed equals what the message prints once Save has stored the same change.
    QCOMPARE(printed, shownPrint(editor.ed));
}

void TestClsEpdForm::partlyTypedDateRefused()
{
    Editor editor;
    const QByteArray before = saved(*editor.ed);
    // Only day and month are typed, so Save refuses with one message and stores nothing.
    editor.type("lineEdit_RelatedDoc_RelatedDocDate", QStringLiteral("1701"));
    editor.click("pushButtonSave");
    QVERIFY(editor.form.isVisible());
    QCOMPARE(editor.answers.messages.size(), 1);
    QCOMPARE(saved(*editor.ed), before);
}

void TestClsEpdForm::impossibleDateRefused_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("typed");
    QTest::newRow("month 13") << QByteArray("lineEdit_AccDocDate") << "31132026";
    QTest::newRow("30 February") << QByteArray("lineEdit_RelatedDoc_RelatedDocDate") << "30022026";
}

void TestClsEpdForm::impossibleDateRefused()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, typed);
    Editor editor;
    const QByteArray before = saved(*editor.ed);
    editor.type(field.constData(), typed);
    const QString shown = editor.text(field.constData());
    // Save and Print are both refused, hence two messages; the first quotes the date as the field
    // shows it, and the focus goes back to that field.
    editor.click("pushButtonSave");
    editor.click("pushButtonPrint");
    QVERIFY(editor.form.isVisible());
    QCOMPARE(editor.answers.messages.size(), 2);
    QVERIFY(editor.answers.messages.first().text.startsWith(QStringLiteral("Такой даты нет: «%1»").arg(shown)));
    QVERIFY(editor.find(field.constData())->hasFocus());
    QCOMPARE(saved(*editor.ed), before);
}

void TestClsEpdForm::amountEntered_data()
{
    addAmountColumns();
    addAmountRows("lineEdit_Sum", "Sum");
}

void TestClsEpdForm::amountEntered()
{
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, attribute);
    QFETCH(AmountInput, input);
    QFETCH(QString, kept);
    QFETCH(QString, text);
    QFETCH(QString, kopecks);
    Editor editor;
    QLineEdit *amount = editor.find(field.constData());
    enterAmount(amount, input, kept, text);
    // While the field has the focus it shows bare kopecks, so the text equals the expected
    // kopecks.
    QCOMPARE(amount->text(), kopecks);
    editor.click("pushButtonSave");
    // Leaving the field changed nothing of the amount.
    QCOMPARE(amountToKopecks(amount->text()), kopecks);
    // A screenshot is kept only for the rows whose amount fills all 18 digits.
    if (kopecks.size() == 18)
        QVERIFY(saveScreenshot(&editor.form, QStringLiteral("clsepdform_amount_18_digits")));
    QVERIFY(!editor.form.isVisible());
    QVERIFY(saved(*editor.ed).contains(savedAttribute(attribute, kopecks)));
}

void TestClsEpdForm::typedAmountStoredOrRefused_data()
{
    addTypedAmountColumns();
    addTypedAmountRows("Sum", true);
}

// A typed amount is stored as typed; a zero or an emptied field, which the
// bank order takes not, is refused with the field named and nothing
// stored.
void TestClsEpdForm::typedAmountStoredOrRefused()
{
    QFETCH(QByteArray, attribute);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Editor editor;
    const QByteArray before = saved(*editor.ed);
    editor.type("lineEdit_Sum", typed);
    editor.click("pushButtonSave");
    // An empty stored value marks a refused row: the form stays open with one message that names
    // the Sum field.
    if (stored.isEmpty()) {
        QVERIFY(editor.form.isVisible());
        QCOMPARE(editor.answers.messages.size(), 1);
        QVERIFY(editor.answers.messages.first().text.startsWith(
            typed.isEmpty() ? QStringLiteral("Поле «Сумма»: сумма не указана") : QStringLiteral("Поле «Сумма»: сумма 0.00")));
        QVERIFY(editor.find("lineEdit_Sum")->hasFocus());
        QCOMPARE(saved(*editor.ed), before);
        return;
    }
    QVERIFY(!editor.form.isVisible());
    QVERIFY(editor.answers.messages.isEmpty());
    QVERIFY(saved(*editor.ed).contains(savedAttribute(attribute, stored)));
}

void TestClsEpdForm::packetTotalPast18DigitsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("past the maximum") << "9999999999999999.99" << true;
    QTest::newRow("at the maximum") << "9999999999999999.98" << false;
}

// An ED107 in a packet whose other payment holds 0.01: a Save whose amount
// takes the packet's total past 18 digits is refused, naming it, and
// nothing is stored; one that brings it to the maximum is stored.
void TestClsEpdForm::packetTotalPast18DigitsRefused()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    // Worked numbers: .98 gives 999999999999999998 kopecks, plus the 1 kopeck already in the
    // packet makes 999999999999999999, the maximum; .99 would make 10^18, nineteen digits.
    CED *packet = packetOf(QStringLiteral("9"), {payment(QStringLiteral("1"), 1)});
    Editor editor(paymentFixture(QStringLiteral("ed107.xml")), packet);
    const QByteArray before = saved(*editor.ed);
    editor.type("lineEdit_Sum", typed);
    editor.click("pushButtonSave");
    QCOMPARE(editor.form.isVisible(), refused);
    if (!refused) {
        QVERIFY(editor.answers.messages.isEmpty());
        QCOMPARE(packet->field(Field::Sum), QStringLiteral("999999999999999999"));
        return;
    }
    QCOMPARE(editor.answers.messages.size(), 1);
    QCOMPARE(editor.answers.messages.first().text,
             QStringLiteral("ЭС ED107 не сохранён: Сумма ЭС пакета PacketEPD больше 18 цифр: итог в поле Sum не "
                            "помещается (не больше 999999999999999999 коп.)."));
    QCOMPARE(saved(*editor.ed), before);
    // After the refusal the packet total is still the fixture's sum plus that 1 kopeck.
    QCOMPARE(packet->field(Field::Sum), QString::number(editor.ed->field(Field::Sum).toLongLong() + 1));
}

void TestClsEpdForm::removedMessageIsNeverWritten()
{
    Editor editor;
    editor.type("lineEdit_Priority", QStringLiteral("3"));
    // The store is emptied while the form stays open on a message it held.
    editor.table.model.clearStore();
    editor.click("pushButtonSave");
    editor.click("pushButtonPrint");
    QVERIFY(editor.form.isVisible());
    // Save and Print each refuse with one message, and the store stays empty: nothing is written
    // back.
    QCOMPARE(editor.answers.messages.size(), 2);
    QVERIFY(editor.answers.messages.first().text.startsWith(QStringLiteral("Редактируемый ЭС удален")));
    QVERIFY(editor.table.store.rows.isEmpty());
}

void TestClsEpdForm::fixedSize()
{
    Editor editor;
    QCOMPARE(editor.form.size(), QSize(624, 643));
    // Equal minimum and maximum sizes mean the user cannot resize the form.
    QCOMPARE(editor.form.minimumSize(), editor.form.maximumSize());
}

void TestClsEpdForm::screenshot()
{
    Editor editor;
    // Saves an image of the form opened on the default fixture.
    QVERIFY(saveScreenshot(&editor.form, QStringLiteral("clsepdform")));
}

QTEST_MAIN(TestClsEpdForm)
#include "tst_clsepdform.moc"
