/*
 * Drives EpdForm, the payment order editor, through its widgets as a user would: each test opens
 * messages from the fixtures in a CPaymentTable, types, chooses and clicks through CFormUser
 * helpers, then checks what Save stored, what Print showed in ViewForm and which boxes
 * CScriptedDialogs recorded. Boxes take their answers from the buttons queued in answers, so a
 * test queues an answer before the click that asks. A message of another kind reaches the table
 * through edChanged, which the fixture routes to table.replace. The tests cover kinds and their
 * panels, registers of transfers with their totals, amounts in kopecks, dates, messages replaced
 * or removed elsewhere, and the transfer dialog.
 */
#include "editors/epdform.h"
#include "editors/formbinding.h"
#include "messages/payment/ed108.h"
#include "model/fields.h"
#include "tests/editors/editortest.h"
#include "tests/support/allocfailure.h"
#include "tests/support/amounts.h"
#include "tests/support/documents.h"
#include "tests/support/hungrymessage.h"

#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QSignalSpy>
#include <QTableWidget>

namespace {

// The box Save shows when the kind combo holds no listed kind; tests compare whole box texts with
// it.
const QString kNoKind = QStringLiteral("Не выбран вид операции. Выберите вид операции.");

// The payment order editor opened on a message of the payment table.
struct Editor : CFormUser
{
    // Base classes are built before members, so CFormUser starts with no form and is pointed at
    // the member form once that exists; viewForm is declared before form because form is built
    // with it. An empty fixture name opens nothing, leaving the test to add messages itself.
    explicit Editor(const QString &fixture = paymentFixture(QStringLiteral("ed101.xml")))
        : CFormUser(nullptr)
        , form(&viewForm, nullptr)
    {
        CFormUser::form = &form;
        // edChanged carries the view, the new message and its row, and table.replace puts the
        // message in that row. viewForm is the context object, so the connection ends with it.
        QObject::connect(&form, &EpdForm::edChanged, &viewForm,
                         [this](QTableView *view, CNode *ed, int row) { table.replace(view, ed, row); });
        if (!fixture.isEmpty())
            open(readFixture(fixture));
    }
    void open(CED *ed)
    {
        QVERIFY(ed);
        // add puts the message in the table and returns its row, which is then opened in the form.
        openRow(table.add(ed));
    }
    void openRow(int at)
    {
        // row is the table row the form edits; ed() and field() read the message at that row,
        // which is another object once the table replaces it.
        row = at;
        form.setEd(&table.view, table.at(row), row);
    }
    CED *ed() const { return table.at(row); }
    QString field(int id) const { return ed()->field(id); }
    // The register of transfers; column 0 shows each transfer's payer document number and column 2
    // its amount in roubles, as the tests below read them.
    QTableWidget *transfers() const { return find<QTableWidget>("tableWidget"); }
    TransactionForm *transfer() const { return form.transferEditor(); }
    // A new CFormUser over the transfer dialog on each call, so it always drives the dialog the
    // editor holds.
    CFormUser transferUser() const { return CFormUser(transfer()); }
    // The text ViewForm shows; it stays empty until a Print reaches it.
    QString printed() const { return viewForm.findChild<QPlainTextEdit *>()->toPlainText(); }
    // isHidden, not isVisible, is asked, so a widget counts as shown even while the form itself is
    // closed, unless it was hidden on its own.
    bool shown(const char *name) const { return !find<QWidget>(name)->isHidden(); }
    QStringList column(int column) const
    {
        QStringList cells;
        for (int r = 0; r < transfers()->rowCount(); ++r)
            cells << transfers()->item(r, column)->text();
        return cells;
    }
    // Clicks register rows, each with Ctrl held.
    void selectRows(const QList<int> &rows) const
    {
        // Clicks go to column 1 of each row with Ctrl held, so the rows add to the selection in
        // the order given, as a user would pick them.
        transfers()->clearSelection();
        for (int r : rows) {
            const QRect cell = transfers()->visualRect(transfers()->model()->index(r, 1));
            QTest::mouseClick(transfers()->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
        }
    }
    // Opens the transfer editor on a row.
    void openTransfer(int r) const
    {
        transfers()->setCurrentCell(r, 0);
        click("pushButtonEditTransaction");
    }
    // Opens the transfer editor on a row, lets edit change it, saves.
    template <class Edit>
    void editTransfer(int r, const Edit &edit) const
    {
        transfers()->setCurrentCell(r, 0);
        click("pushButtonEditTransaction");
        // The dialog must be open before edit runs and closed after its Save, so a Save the dialog
        // refuses fails here.
        QVERIFY(transfer()->isVisible());
        edit(transferUser());
        transferUser().click("pushButtonSave");
        QVERIFY(!transfer()->isVisible());
    }

    // Members are destroyed in reverse order: form goes first, then viewForm, the table and the
    // scripted answers.
    CScriptedDialogs answers;
    CPaymentTable table;
    ViewForm viewForm;
    EpdForm form;
    int row = -1;
};

QString ed108Register()
{
    // An ED108 of five transfers whose TransactionIDs run 1, 2, 7, 4, 5 by row, as the deletion
    // rows bear out.
    return QStringLiteral("ed108_register.xml");
}

QStringList editedFixtures()
{
    // Every XML file in the payment folder and under the fixture root, named relative to the
    // fixture directory and sorted, so the data rows come in a stable order.
    QStringList names;
    for (const QString &folder : {paymentFixture(QString()), QString()}) {
        QDirIterator it(fixturePath(folder), {QStringLiteral("*.xml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            names << QDir(QStringLiteral(PELMORA_FIXTURE_DIR)).relativeFilePath(it.next());
    }
    names.sort();
    return names;
}

// How the payment editor is closed.
enum class CloseRoad { CancelButton, Escape, WindowClose };

} // namespace

// The enums travel through QTest data columns and QVariant, which need them declared as metatypes.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)
Q_DECLARE_METATYPE(CloseRoad)

class TestEpdForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once before the first test, so every test sees the same registrations and Russian
        // texts.
        registerEdChangedTypes();
        installRussianTexts();
    }
    void untouchedSaveAndPrint_data();
    void untouchedSaveAndPrint();
    void panelsByKind_data();
    void panelsByKind();
    void kindChangeCarriesCommonFields();
    void printShowsOtherKindOnly();
    void partialPaymentOfLoadedKindKept_data();
    void partialPaymentOfLoadedKindKept();
    void kindChangeOutOfMemory_data();
    void kindChangeOutOfMemory();
    void registerMakesRegisterOrder();
    void emptiedRegisterMakesOrder();
    void registerTotalSavedAndPrinted();
    void registerTotalPast18Digits();
    void registerTotalPast18DigitsRefused();
    void packetTotalPast18DigitsRefused_data();
    void packetTotalPast18DigitsRefused();
    void heldPacketSumKeptWhenLowered();
    void registerTotalOfItemAmounts_data();
    void registerTotalOfItemAmounts();
    void deleteSelectedTransfers_data();
    void deleteSelectedTransfers();
    void newTransferTakesHighestIdPlusOne();
    void transferEditorFollowsRegister();
    void transferEditorStoresEntry();
    void noKindKeepsDialogOpen();
    void unlistedCodeShowsItself_data();
    void unlistedCodeShowsItself();
    void partlyTypedDateRefused();
    void impossibleDateRefused_data();
    void impossibleDateRefused();
    void amountEntered_data();
    void amountEntered();
    void typedAmountStoredOrRefused_data();
    void typedAmountStoredOrRefused();
    void heldEmptyAmountStored_data();
    void heldEmptyAmountStored();
    void registerOfNoAmountRefused();
    void documentNumberKeepsSixDigits();
    void datesOfKindPanels_data();
    void datesOfKindPanels();
    void removedMessageIsNeverWritten_data();
    void removedMessageIsNeverWritten();
    void replacedMessageTakesTypedValues_data();
    void replacedMessageTakesTypedValues();
    void replacedRegisterAskedWhenChanged_data();
    void replacedRegisterAskedWhenChanged();
    void replacingRegisterAsksBeforeDropping_data();
    void replacingRegisterAsksBeforeDropping();
    void rowFollowsMovedMessage();
    void undoneWordKeepsBreaks();
    void pastedPurposeKeepsBreaks();
    void typedPaymentIdStored_data();
    void typedPaymentIdStored();
    void viewingTransferChangesNothing_data();
    void viewingTransferChangesNothing();
    void cancelledTransferDateLeavesSave();
    void transferDialogClosesWithEditor_data();
    void transferDialogClosesWithEditor();
    void editorSaveTakesTypedTransfer();
    void transferOpenedAgainAsks_data();
    void transferOpenedAgainAsks();
    void anotherTransferShowsAmount_data();
    void anotherTransferShowsAmount();
    void anotherPaymentShowsAmount_data() { anotherTransferShowsAmount_data(); }
    void anotherPaymentShowsAmount();
    void typedTransferInTotal();
    void deletingTypedTransferAsks_data();
    void deletingTypedTransferAsks();
    void registerTotalInPlaceOfOtherSum();
    void registerNoteFollowsRegister_data();
    void registerNoteFollowsRegister();
    void openedRegisterOrderHoldsNoChange_data();
    void openedRegisterOrderHoldsNoChange();
    void amountsThatAreNoneShownAsSuch();
    void droppedValuesAskedFirst_data();
    void droppedValuesAskedFirst();
    void keys();
    void screenshots();
};

// Opening and saving or printing without a change leaves every message as
// it was; one whose kind no item names keeps the dialog open instead.
void TestEpdForm::untouchedSaveAndPrint_data()
{
    // A packet, docType 1, gives one row per item, any other document one row with item -1; only
    // messages of docType 4 other than ED107 become rows.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("item");
    for (const QString &name : editedFixtures()) {
        std::unique_ptr<CED> ed(readFixture(name));
        const bool packet = ed && ed->docType() == 1;
        for (int item = packet ? 0 : -1; item < (packet ? ed->itemCount() : 0); ++item) {
            CED *message = item < 0 ? ed.get() : ed->item(item);
            if (message->docType() == 4 && message->nodeName != QLatin1String("ED107"))
                QTest::addRow("%s %s", qPrintable(name), qPrintable(message->nodeName)) << name << item;
        }
    }
}

void TestEpdForm::untouchedSaveAndPrint()
{
    QFETCH(QString, fixture);
    QFETCH(int, item);
    Editor editor{QString()};
    CED *document = readFixture(fixture);
    editor.table.add(document);
    // qMax maps -1 to row 0, the document's own row; item i of a packet is opened at row i.
    editor.openRow(qMax(item, 0));
    CED *ed = editor.ed();
    // The whole document's XML is kept, so a Save that rewrote any item of a packet would show.
    const QByteArray before = saved(*document);
    // Whether the kind combo shows a listed item decides the outcome: a known kind prints as
    // shownPrint does and closes on Save; an unlisted one keeps the form open, and two boxes come
    // from Print and Save together.
    const bool kindKnown = showsListedItem(editor.find<QComboBox>("comboBox_TransKind"));
    editor.click("pushButtonPrint");
    if (kindKnown)
        QCOMPARE(editor.printed(), shownPrint(ed));
    editor.click("pushButtonSave");
    QCOMPARE(editor.ed(), ed);
    QCOMPARE(saved(*document), before);
    // replaced stays empty: an untouched Save puts no new message into the table.
    QVERIFY(editor.table.replaced.isEmpty());
    QCOMPARE(editor.form.isVisible(), !kindKnown);
    QCOMPARE(editor.answers.messages.size(), kindKnown ? 0 : 2);
}

void TestEpdForm::panelsByKind_data()
{
    // Each row gives the kind chosen, whether a register is added first, the widgets that must be
    // shown and hidden, and the payer caption. details holds the tax, bank and priority fields
    // every kind here shows except 09.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("withRegister");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QString>("payerCaption");
    const QStringList details = {"lineEdit_Payer_INN", "lineEdit_Payee_KPP", "lineEdit_Payer_Bank_CorrespAcc",
                                 "lineEdit_Priority", "label_Priority"};
    const QString payer = QStringLiteral("Плательщик");
    QTest::newRow("01") << "01" << false
                        << QStringList{"lineEdit_ReceiptDate", "lineEdit_ChargeOffDate", "label_DrawerStatus",
                                       "frame_DepartmentalInfo", "pushButtonAddRegister"} + details
                        << QStringList{"lineEdit_MaturityDate", "frame_PaytCondition", "frame_PartialPayt",
                                       "frame_ReceiptDateCollectBank", "frame_FileDate",
                                       "frame_CreditTransferTransactionInfo", "pushButtonAddTransaction"}
                        << payer;
    QTest::newRow("01 with register")
        << "01" << true
        << QStringList{"frame_CreditTransferTransactionInfo", "pushButtonEditTransaction",
                       "pushButtonAddTransaction", "pushButtonDelTransaction", "frame_DepartmentalInfo"}
        << QStringList{"pushButtonAddRegister", "frame_PaytCondition"} << payer;
    QTest::newRow("02") << "02" << true
                        << QStringList{"lineEdit_MaturityDate", "frame_PaytCondition",
                                       "frame_ReceiptDateCollectBank", "frame_FileDate", "lineEdit_ReceiptDate"}
                               + details
                        << QStringList{"label_DrawerStatus", "frame_DepartmentalInfo", "frame_PartialPayt",
                                       "frame_CreditTransferTransactionInfo", "pushButtonAddRegister",
                                       "pushButtonDelTransaction"}
                        << payer;
    QTest::newRow("06") << "06" << false
                        << QStringList{"lineEdit_ReceiptDate", "lineEdit_DepartmentalInfo_DrawerStatus",
                                       "frame_DepartmentalInfo", "frame_FileDate"}
                        << QStringList{"lineEdit_MaturityDate", "frame_PaytCondition", "frame_PartialPayt",
                                       "frame_ReceiptDateCollectBank", "pushButtonAddRegister"}
                        << payer;
    QTest::newRow("09") << "09" << false << QStringList{"frame_ReceiptDate", "lineEdit_Sum", "lineEdit_PaymentID"}
                        << QStringList{"lineEdit_ReceiptDate", "lineEdit_ChargeOffDate", "label_DrawerStatus",
                                       "frame_DepartmentalInfo", "frame_PaytCondition", "frame_PartialPayt",
                                       "frame_FileDate", "pushButtonAddRegister"}
                               + details
                        << QStringLiteral("Наим. счета");
    QTest::newRow("16") << "16" << false
                        << QStringList{"frame_PartialPayt", "frame_DepartmentalInfo", "label_DrawerStatus"}
                               + details
                        << QStringList{"lineEdit_ReceiptDate", "lineEdit_MaturityDate", "frame_FileDate",
                                       "frame_PaytCondition", "pushButtonAddRegister"}
                        << payer;
}

void TestEpdForm::panelsByKind()
{
    QFETCH(QString, kind);
    QFETCH(bool, withRegister);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    QFETCH(QString, payerCaption);
    Editor editor;
    // The register is added before the kind is chosen, so the kind's layout is checked with
    // transfers present.
    if (withRegister)
        editor.click("pushButtonAddRegister");
    // The height is taken before the kind changes, to see that kind 09 shrinks the form.
    const int heightBefore = editor.form.height();
    editor.choose("comboBox_TransKind", kind);
    for (const QString &name : shown)
        QVERIFY2(editor.shown(qPrintable(name)), qPrintable(name));
    for (const QString &name : hidden)
        QVERIFY2(!editor.shown(qPrintable(name)), qPrintable(name));
    QCOMPARE(editor.find<QLabel>("label_Payer_Name")->text(), payerCaption);
    // Kind 09 is the memorial order: the payer, payee bank and purpose captions all change with
    // it.
    const bool memorial = kind == QLatin1String("09");
    QCOMPARE(editor.find<QLabel>("label_Payee_Bank")->text(),
             memorial ? QStringLiteral("Реквизиты по кредиту") : QStringLiteral("Банк получателя"));
    QCOMPARE(editor.find<QLabel>("label_Purpose")->text().startsWith(QStringLiteral("Содержание операции")),
             memorial);
    // The width stays fixed while the height follows the size hint of the panels now shown.
    QCOMPARE(editor.form.width(), 629);
    QCOMPARE(editor.form.height(), editor.form.sizeHint().height());
    if (kind == QLatin1String("09"))
        QVERIFY(editor.form.height() < heightBefore);
    // Back to a payment order: the standard captions return.
    editor.choose("comboBox_TransKind", QStringLiteral("01"));
    QCOMPARE(editor.find<QLabel>("label_Payer_Name")->text(), QStringLiteral("Плательщик"));
    QCOMPARE(editor.find<QLabel>("label_Purpose")->text(), QStringLiteral("Назначение платежа"));
}

// A new message carries the identity and every other field both classes
// have, the ones the form does not show included.
void TestEpdForm::kindChangeCarriesCommonFields()
{
    Editor editor;
    CED *old = editor.ed();
    // Identity and routing fields of the ED101 are taken before the kind changes, to compare with
    // the ED103 that Save creates.
    const QStringList kept = {old->EDNo, old->EDDate, old->EDAuthor, old->field(Field::EDReceiver),
                              old->field(Field::SystemCode), old->field(Field::SessionID)};
    // An INN typed before the kind change must survive into the new message.
    editor.type("lineEdit_Payee_INN", QStringLiteral("7701234567"));
    editor.choose("comboBox_TransKind", QStringLiteral("02"));
    editor.choose("comboBox_PaytCondition", QStringLiteral("2"));
    QSignalSpy changed(&editor.form, &EpdForm::edChanged);
    // Save asks whether to drop the DepartmentalInfo fields ED103 lacks; Yes is queued before the
    // click.
    editor.answers.buttons << QMessageBox::Yes;
    editor.click("pushButtonSave");
    QCOMPARE(editor.answers.messages.size(), 1);
    QCOMPARE(editor.answers.messages.first().text,
             QStringLiteral("Поля DepartmentalInfo/DrawerStatus, DepartmentalInfo/CBC, DepartmentalInfo/OKATO, "
                            "DepartmentalInfo/PaytReason, DepartmentalInfo/TaxPeriod, DepartmentalInfo/DocNo, "
                            "DepartmentalInfo/DocDate, DepartmentalInfo/TaxPaytKind не войдут в ЭС ED103. "
                            "Продолжить?"));
    // One edChanged carries the table's view and the edited row, so the ED103 takes the ED101's
    // place there.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).value<QTableView *>(), &editor.table.view);
    QCOMPARE(changed.first().at(2).toInt(), editor.row);
    CED *created = editor.ed();
    QCOMPARE(created->nodeName, QStringLiteral("ED103"));
    QCOMPARE((QStringList{created->EDNo, created->EDDate, created->EDAuthor, created->field(Field::EDReceiver),
                          created->field(Field::SystemCode), created->field(Field::SessionID)}),
             kept);
    QCOMPARE(created->field(Field::TransKind), QStringLiteral("02"));
    QCOMPARE(created->field(Field::PaytCondition), QStringLiteral("2"));
    QCOMPARE(created->field(Field::PayeeINN), QStringLiteral("7701234567"));
    // AccDocNo and Sum are not typed: they come over from the ED101 fixture.
    QCOMPARE(created->field(Field::AccDocNo), QStringLiteral("12345"));
    QCOMPARE(created->field(Field::Sum), QStringLiteral("1234567"));
    QVERIFY(!editor.form.isVisible());
}

void TestEpdForm::partialPaymentOfLoadedKindKept_data()
{
    // Each row types one field of the partial payment and expects that attribute in the saved
    // file.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("attribute"); // of the partial payment in the saved file
    QTest::newRow("residue") << "lineEdit_PartialPayt_SumResidualPayt" << "150000"
                             << QByteArray(" SumResidualPayt=\"150000\"");
    QTest::newRow("number") << "lineEdit_PartialPayt_PaytNo" << "3" << QByteArray(" PaytNo=\"3\"");
}

// An ED101 loaded with the payment warrant's kind shows the partial payment;
// what is typed there is saved in a payment warrant, as after choosing the
// kind.
void TestEpdForm::partialPaymentOfLoadedKindKept()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QByteArray, attribute);
    // The fixture is an ED101 whose TransKind is 16, so the combo shows 16 and the partial payment
    // frame is open.
    Editor editor(QStringLiteral("ed101_kind16.xml"));
    QCOMPARE(editor.combo("comboBox_TransKind").left(2), QStringLiteral("16"));
    QVERIFY(editor.shown("frame_PartialPayt"));
    editor.type(qPrintable(field), typed);
    // The order's dates are none of the warrant's.
    editor.answers.buttons << QMessageBox::Yes;
    editor.click("pushButtonSave");
    QCOMPARE(editor.answers.messages.size(), 1);
    QCOMPARE(editor.answers.messages.first().text,
             QStringLiteral("Поля ReceiptDate, FileDate, ChargeOffDate не войдут в ЭС ED105. Продолжить?"));
    // replaced holds the edited row: Save put an ED105 in the ED101's place.
    QCOMPARE(editor.table.replaced, QList<int>{editor.row});
    const QByteArray file = saved(*editor.ed());
    QVERIFY(file.contains("<ed:ED105 ") && file.contains(" TransKind=\"16\""));
    QVERIFY(file.contains(" PaymentID=\"1234567890123456789012345\""));
    // The attribute is searched in the PartialPayt start tag only, from its opening to the first
    // '>'.
    const QByteArray partial = file.mid(file.indexOf("<ed:PartialPayt "));
    QVERIFY2(partial.left(partial.indexOf('>')).contains(attribute), partial.constData());
}

void TestEpdForm::printShowsOtherKindOnly()
{
    Editor editor(paymentFixture(QStringLiteral("ed103.xml")));
    const QByteArray before = saved(*editor.ed());
    // On an ED103, choosing 16 and printing prints the ED105 that createEdForTransKind builds,
    // with the payment warrant's form number, while the stored ED103 keeps its own print.
    editor.choose("comboBox_TransKind", QStringLiteral("16"));
    editor.click("pushButtonPrint");
    std::unique_ptr<CED> expected(editor.form.createEdForTransKind());
    QCOMPARE(expected->nodeName, QStringLiteral("ED105"));
    // The payment warrant's form, with what the request's form holds.
    QVERIFY(editor.printed().contains(QStringLiteral("| 0401066 |")));
    QVERIFY(editor.printed().contains(QStringLiteral("ЗАО \"Лютик\"")));
    QVERIFY(shownPrint(editor.ed()).contains(QStringLiteral("| 0401061 |")));
    // The stored bytes are the same and the form stays open: Print changed nothing.
    QCOMPARE(saved(*editor.ed()), before);
    QVERIFY(editor.form.isVisible());
}

void TestEpdForm::kindChangeOutOfMemory_data()
{
    // Each row names the button that makes the conversion and the title of the box it shows.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::newRow("save") << "pushButtonSave" << "Сохранение ЭС";
    QTest::newRow("print") << "pushButtonPrint" << "Печать ЭС";
}

// A message of another kind is made from the edited one written into
// memory: when memory runs out, a box says so and nothing is saved or
// printed; the form stays open.
void TestEpdForm::kindChangeOutOfMemory()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    Editor editor{QString()};
    editor.open(new CHungryED101);
    editor.choose("comboBox_TransKind", QStringLiteral("02"));
    QSignalSpy changed(&editor.form, &EpdForm::edChanged);
    // The allocation hook is armed only around the click and disarmed right after it, so the rest
    // of the test allocates as usual.
    AllocFailure::failAfter(1, sizeof(CWriteBlock));
    editor.click(qPrintable(button));
    AllocFailure::disarm();
    // One critical box with the button's own title; no edChanged, no print, and the table still
    // holds the ED101.
    QCOMPARE(editor.answers.messages.size(), 1);
    const CMessage &box = editor.answers.messages.first();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, title);
    QCOMPARE(box.text, QStringLiteral("Недостаточно памяти для записи ЭС ED103"));
    QCOMPARE(changed.size(), 0);
    QVERIFY(editor.printed().isEmpty());
    QCOMPARE(editor.ed()->nodeName, QStringLiteral("ED101"));
    QVERIFY(editor.form.isVisible());
}

void TestEpdForm::registerMakesRegisterOrder()
{
    Editor editor;
    CED *old = editor.ed();
    // The ED101 fixture carries an InitialED with EDNo 77, which must move into the ED108.
    const QString initialED = QStringLiteral("<ed:InitialED EDNo=\"77\"");
    QVERIFY(saved(*old).contains(initialED.toLatin1()));
    // Adding a register shows the transfer panel with one empty row and hides its own button.
    editor.click("pushButtonAddRegister");
    QVERIFY(editor.shown("frame_CreditTransferTransactionInfo"));
    QVERIFY(!editor.shown("pushButtonAddRegister"));
    QCOMPARE(editor.column(0), QStringList{QString()});
    // The new transfer is numbered 1; 125 typed in kopecks makes the read-only Sum 1.25.
    editor.editTransfer(0, [](const CFormUser &transfer) {
        QCOMPARE(transfer.text("lineEdit_TransactionID"), QStringLiteral("1"));
        transfer.type("lineEdit_TransactionSum", QStringLiteral("125"));
        transfer.type("lineEdit_PayerDocNo", QStringLiteral("41"));
    });
    QCOMPARE(editor.text("lineEdit_Sum"), QStringLiteral("1.25"));
    QCOMPARE(editor.column(2), QStringList{QStringLiteral("1.25")});
    editor.click("pushButtonSave");
    auto *created = dynamic_cast<CED108 *>(editor.ed());
    QVERIFY(created);
    // The ED108 keeps TransKind 01 and stores its Sum in kopecks, 125, the amount of its only
    // transfer.
    QCOMPARE(created->EDNo, QStringLiteral("1001"));
    QCOMPARE(created->Sum, QStringLiteral("125"));
    QCOMPARE(created->InitialED.EDNo, QStringLiteral("77"));
    QCOMPARE(created->TransKind, QStringLiteral("01"));
    QCOMPARE(created->transactions.size(), 1);
    QCOMPARE(created->transactions.first()->TransactionID, QStringLiteral("1"));
    QCOMPARE(created->transactions.first()->PayerDocNo, QStringLiteral("41"));
}

void TestEpdForm::emptiedRegisterMakesOrder()
{
    Editor editor(ed108Register());
    // Selecting all five rows and deleting them empties the register; with no transfer left the
    // form is a plain order again, its Sum 0.00.
    editor.selectRows({0, 1, 2, 3, 4});
    editor.click("pushButtonDelTransaction");
    QCOMPARE(editor.transfers()->rowCount(), 0);
    QVERIFY(editor.shown("pushButtonAddRegister"));
    QVERIFY(!editor.shown("frame_CreditTransferTransactionInfo"));
    QCOMPARE(editor.text("lineEdit_Sum"), QStringLiteral("0.00"));
    // The total of no transfer is no amount of a payment order.
    editor.click("pushButtonSave");
    QCOMPARE(editor.answers.messages.size(), 1);
    QVERIFY(editor.form.isVisible());
    QCOMPARE(editor.ed()->nodeName, QStringLiteral("ED108"));
    // A typed Sum lets Save turn the ED108 into an ED101, which keeps the register's EDNo and
    // SystemCode.
    editor.type("lineEdit_Sum", QStringLiteral("125"));
    editor.click("pushButtonSave");
    QCOMPARE(editor.ed()->nodeName, QStringLiteral("ED101"));
    QCOMPARE(editor.field(Field::Sum), QStringLiteral("125"));
    QCOMPARE(editor.ed()->EDNo, QStringLiteral("2205"));
    QCOMPARE(editor.field(Field::SystemCode), QStringLiteral("01"));
}

// The amount of a register is its total, in what Save stores and Print
// shows alike.
void TestEpdForm::registerTotalSavedAndPrinted()
{
    Editor editor(ed108Register());
    CED *ed = editor.ed();
    // A register's Sum cannot be typed: the field shows the transfers' total.
    QVERIFY(editor.find("lineEdit_Sum")->isReadOnly());
    // Transfer 2 goes from 5123.50 to 1000.00 (100000 kopecks) and the Sum rises to 15152.00, so
    // the other four transfers hold 14152.00 together.
    editor.editTransfer(1, [](const CFormUser &transfer) {
        QCOMPARE(transfer.text("lineEdit_TransactionSum"), QStringLiteral("5123.50"));
        transfer.type("lineEdit_TransactionSum", QStringLiteral("100000"));
    });
    QCOMPARE(editor.text("lineEdit_Sum"), QStringLiteral("15152.00"));
    editor.click("pushButtonPrint");
    const QString printed = editor.printed();
    editor.click("pushButtonSave");
    QCOMPARE(editor.ed(), ed);
    QCOMPARE(ed->field(Field::Sum), QStringLiteral("1515200"));
    // updateTotals recomputes from the stored transfers and gives the same 1515200, so the stored
    // Sum is the register's total.
    ed->updateTotals();
    QCOMPARE(ed->field(Field::Sum), QStringLiteral("1515200"));
    QCOMPARE(printed, shownPrint(ed));
}

// A register whose total would pass 18 digits shows no amount, rather than
// one with a nineteenth digit or a wrapped one.
void TestEpdForm::registerTotalPast18Digits()
{
    Editor editor(ed108Register());
    // Two transfers of 9999999999999999.99 each already pass 999999999999999999 kopecks together,
    // so the Sum shows nothing.
    for (int row : {0, 1})
        editor.editTransfer(row, [](const CFormUser &transfer) {
            transfer.type("lineEdit_TransactionSum", QStringLiteral("9999999999999999.99"));
        });
    QCOMPARE(editor.text("lineEdit_Sum"), QString());
    // 0.01 in one of them still leaves 999999999999999999 plus the other three transfers, past 18
    // digits; only with both lowered does a total show again.
    editor.editTransfer(1, [](const CFormUser &transfer) {
        transfer.type("lineEdit_TransactionSum", QStringLiteral("0.01"));
    });
    QCOMPARE(editor.text("lineEdit_Sum"), QString());
    editor.editTransfer(0, [](const CFormUser &transfer) {
        transfer.type("lineEdit_TransactionSum", QStringLiteral("0.01"));
    });
    QVERIFY(!editor.text("lineEdit_Sum").isEmpty());
}

// A Save that would store a register whose total passes 18 digits is
// refused, naming the transfer, as binding refuses it; the note said so.
void TestEpdForm::registerTotalPast18DigitsRefused()
{
    Editor editor(ed108Register());
    const QByteArray before = saved(*editor.ed());
    for (int row : {0, 1})
        editor.editTransfer(row, [](const CFormUser &transfer) {
            transfer.type("lineEdit_TransactionSum", QStringLiteral("9999999999999999.99"));
        });
    // The note warns before Save is tried; the refusal then names transfer 2, the second of the
    // two set to the maximum, and the message keeps its bytes.
    QCOMPARE(editor.find<QLabel>("label_RegisterSum")->text(),
             QStringLiteral("Итог реестра не подсчитан (больше 18 цифр): сохранение ЭС будет отклонено."));
    editor.click("pushButtonSave");
    QCOMPARE(editor.answers.messages.size(), 1);
    QCOMPARE(editor.answers.messages.first().title, QStringLiteral("Сохранение ЭС"));
    QCOMPARE(editor.answers.messages.first().text,
             QStringLiteral("ЭС ED108 не сохранён: ED108, перевод № 2: Сумма переводов реестра ED108 больше 18 цифр: "
                            "итог в поле Sum не помещается (не больше 999999999999999999 коп.)."));
    QVERIFY(editor.form.isVisible());
    QCOMPARE(saved(*editor.ed()), before);
}

void TestEpdForm::packetTotalPast18DigitsRefused_data()
{
    // Each row says whether the amount goes into a register's only transfer, a kind to choose
    // first, the amount typed and whether Save refuses. The other payment holds 0.01, so
    // 9999999999999999.99 makes 999999999999999999 + 1 kopecks, 19 digits, while .98 reaches
    // exactly 999999999999999999.
    QTest::addColumn<bool>("transfer"); // typed as a register's only transfer
    QTest::addColumn<QString>("kind");  // chosen; empty: kept
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    const QString maximum = QStringLiteral("9999999999999999.99");
    QTest::newRow("Sum") << false << "" << maximum << true;
    QTest::newRow("Sum, another kind") << false << "02" << maximum << true;
    QTest::newRow("a transfer") << true << "" << maximum << true;
    QTest::newRow("Sum, total at the maximum") << false << "" << "9999999999999999.98" << false;
    QTest::newRow("a transfer, total at the maximum") << true << "" << "9999999999999999.98" << false;
}

// A payment in a packet whose other payment holds 0.01: a Save whose amount
// takes the packet's total past 18 digits is refused, naming it, as
// binding the same payment is, and nothing is stored; one that brings it
// to the maximum is stored.
void TestEpdForm::packetTotalPast18DigitsRefused()
{
    QFETCH(bool, transfer);
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    Editor editor{QString()};
    // registerOrder takes the Sum held and the transfer amounts as its last two arguments;
    // otherwise the ED101 fixture is used.
    CED *ed = transfer ? registerOrder(QStringLiteral("5"), QStringLiteral("100"), {"100"})
                       : readFixture(paymentFixture(QStringLiteral("ed101.xml")));
    // packetOf wraps a payment of 1 kopeck and ed into one packet, which takes the table row.
    CED *packet = packetOf(QStringLiteral("9"), {payment(QStringLiteral("1"), 1), ed});
    editor.table.add(packet);
    // CPacketEPDModel shows the packets of the same store; column 4 of row 0 is the packet's
    // amount, read before and after Save.
    CPacketEPDModel packets(&editor.table.store, nullptr);
    const QString shown = packets.index(0, 4).data().toString();
    // The payment is opened at the table row the model gives it inside the packet.
    editor.openRow(editor.table.model.indexOf(ed).row());
    const QByteArray before = saved(*ed);
    if (transfer)
        editor.editTransfer(0, [&](const CFormUser &user) { user.type("lineEdit_TransactionSum", typed); });
    else
        editor.type("lineEdit_Sum", typed);
    if (!kind.isEmpty())
        editor.choose("comboBox_TransKind", kind);
    editor.click("pushButtonSave");
    if (!refused) {
        QVERIFY(editor.answers.messages.isEmpty());
        // At the maximum the packet shows its amount with a dash before the kopecks and holds 18
        // nines as its Sum.
        QCOMPARE(packets.index(0, 4).data().toString(), QStringLiteral("9999999999999999-99"));
        QCOMPARE(packet->field(Field::Sum), QStringLiteral("999999999999999999"));
        return;
    }
    QCOMPARE(editor.answers.messages.size(), 1);
    QCOMPARE(editor.answers.messages.first().text,
             QStringLiteral("ЭС %1 не сохранён: Сумма ЭС пакета PacketEPD больше 18 цифр: итог в поле Sum не "
                            "помещается (не больше 999999999999999999 коп.).")
                 .arg(ed->nodeName));
    QVERIFY(editor.form.isVisible());
    QVERIFY(editor.table.replaced.isEmpty());
    QCOMPARE(editor.ed(), ed);
    QCOMPARE(saved(*ed), before);
    QCOMPARE(packets.index(0, 4).data().toString(), shown);
    // Refused, the packet still holds its old Sum: the payment's stored amount plus the other
    // payment's 1 kopeck.
    QCOMPARE(packet->field(Field::Sum), QString::number(ed->field(Field::Sum).toLongLong() + 1));
}

// A payment lowered in a packet read past 18 digits is stored, and the
// packet keeps the Sum it held: its row shows it beside "?", and its print
// form's total line keeps it.
void TestEpdForm::heldPacketSumKeptWhenLowered()
{
    Editor editor{QString()};
    CED *lowered = payment(QStringLiteral("2"), 100);
    // The first payment holds 999999999999999999 kopecks and the second 100, so the true total,
    // 1000000000000000099, has 19 digits; the packet's Sum is set to it as a file could carry it.
    CED *packet = packetOf(QStringLiteral("9"), {payment(QStringLiteral("1"), 999999999999999999), lowered});
    packet->field(Field::Sum) = QStringLiteral("1000000000000000099");
    editor.table.add(packet);
    CPacketEPDModel packets(&editor.table.store, nullptr);
    const QString shown = packets.index(0, 4).data().toString();
    // The packet's row shows the Sum held followed by a mark that the total is not counted.
    QVERIFY(shown.endsWith(QStringLiteral("≠ ?")));
    editor.openRow(editor.table.model.indexOf(lowered).row());
    // 0.50 leaves a total of 999999999999999999 + 50, still past 18 digits, so the packet keeps
    // the Sum it held and shows the same row.
    editor.type("lineEdit_Sum", QStringLiteral("0.50"));
    editor.click("pushButtonSave");

    QVERIFY(editor.answers.messages.isEmpty());
    QVERIFY(!editor.form.isVisible());
    QCOMPARE(lowered->field(Field::Sum), QStringLiteral("50"));
    QCOMPARE(packet->field(Field::Sum), QStringLiteral("1000000000000000099"));
    QCOMPARE(packets.index(0, 4).data().toString(), shown);
    // The eighth line of the packet's print form, split at CR LF, is its total line, which still
    // calls the amount none.
    QCOMPARE(packet->printForm().split(QStringLiteral("\r\n")).at(7).trimmed(),
             QStringLiteral("Общая сумма ЭПС в пакете:   не сумма"));
}

void TestEpdForm::registerTotalOfItemAmounts_data()
{
    // The amount and total rows come from the shared support helper.
    addItemAmountRows();
}

// A register of "100" and the amount, as read from a file: once the other
// transfers are deleted, the amount shows their total, or says why none.
void TestEpdForm::registerTotalOfItemAmounts()
{
    QFETCH(QString, amount);
    QFETCH(QString, total);
    QFETCH(bool, named);
    auto *ed = readFixture<CED108>(ed108Register());
    QVERIFY(ed);
    // Transfer 1 gets 100 and transfer 2 the amount under test; rows 2 to 4 are then deleted, so
    // only these two count.
    ed->transactions[0]->TransactionSum = QStringLiteral("100");
    ed->transactions[1]->TransactionSum = amount;
    Editor editor{QString()};
    editor.open(ed);
    editor.selectRows({2, 3, 4});
    editor.click("pushButtonDelTransaction");
    QCOMPARE(editor.transfers()->rowCount(), 2);
    const auto *sum = editor.find<QLineEdit>("lineEdit_Sum");
    // With a total the Sum shows it in roubles and has no placeholder; without one, the
    // placeholder names transfer 2 when its amount is none, else it names the 18-digit limit.
    QCOMPARE(sum->text(), total.isEmpty() ? QString() : kopecksToAmount(total));
    QCOMPARE(sum->placeholderText(), !total.isEmpty() ? QString()
                                     : named          ? QStringLiteral("перевод № 2: не сумма")
                                                      : QStringLiteral("больше 18 цифр"));
}

void TestEpdForm::deleteSelectedTransfers_data()
{
    // Rows of the register hold TransactionIDs 1, 2, 7, 4, 5. selected is the row selected after
    // the deletion: the lowest deleted row, or the last row left when that lies past the end, as
    // deleting row 4 alone selects row 3.
    QTest::addColumn<QList<int>>("clicked");
    QTest::addColumn<QStringList>("remainingIds");
    QTest::addColumn<int>("selected");
    QTest::newRow("one block") << QList<int>{2, 3} << QStringList{"1", "2", "5"} << 2;
    QTest::newRow("block clicked backwards") << QList<int>{3, 2} << QStringList{"1", "2", "5"} << 2;
    QTest::newRow("two apart") << QList<int>{1, 4} << QStringList{"1", "7", "4"} << 1;
    QTest::newRow("scattered, out of order") << QList<int>{3, 0, 2} << QStringList{"2", "5"} << 0;
    QTest::newRow("last") << QList<int>{4} << QStringList{"1", "2", "7", "4"} << 3;
}

void TestEpdForm::deleteSelectedTransfers()
{
    QFETCH(QList<int>, clicked);
    QFETCH(QStringList, remainingIds);
    QFETCH(int, selected);
    Editor editor(ed108Register());
    editor.selectRows(clicked);
    editor.click("pushButtonDelTransaction");
    // Save follows, so the kept transfers are read from the stored ED108 and not only from the
    // widget.
    editor.click("pushButtonSave");
    auto *ed = dynamic_cast<CED108 *>(editor.ed());
    QStringList ids;
    qint64 total = 0;
    for (const CCreditTransferTransactionInfo *transaction : ed->transactions) {
        ids << transaction->TransactionID;
        total += transaction->TransactionSum.toLongLong();
    }
    QCOMPARE(ids, remainingIds);
    QCOMPARE(editor.transfers()->rowCount(), remainingIds.size());
    QCOMPARE(editor.transfers()->selectionModel()->selectedRows().value(0).row(), selected);
    // The stored Sum is the sum of the kept transfers' amounts.
    QCOMPARE(ed->field(Field::Sum), QString::number(total));
}

void TestEpdForm::newTransferTakesHighestIdPlusOne()
{
    Editor editor(ed108Register());
    // The new row takes the highest TransactionID plus one, 8 for IDs 1, 2, 7, 4, 5, and becomes
    // the selected last row, 5.
    editor.click("pushButtonAddTransaction");
    QCOMPARE(editor.transfers()->rowCount(), 6);
    QCOMPARE(editor.transfers()->selectionModel()->selectedRows().value(0).row(), 5);
    // Deleting ID 7 leaves 8 as the highest, so the next transfer added is 9, not 7 again.
    editor.selectRows({2});
    editor.click("pushButtonDelTransaction");
    editor.click("pushButtonAddTransaction");
    editor.click("pushButtonSave");
    auto *ed = dynamic_cast<CED108 *>(editor.ed());
    QStringList ids;
    for (const CCreditTransferTransactionInfo *transaction : ed->transactions)
        ids << transaction->TransactionID;
    QCOMPARE(ids, (QStringList{"1", "2", "4", "5", "8", "9"}));
    // A transfer added and never edited carries its number alone.
    QVERIFY(ed->transactions.last()->TransactionSum.isEmpty());
    QVERIFY(ed->transactions.last()->PayerDocNo.isEmpty());
}

// The transfer editor never writes into an entry that left the register,
// and reports the row its entry stands at now.
void TestEpdForm::transferEditorFollowsRegister()
{
    Editor editor(ed108Register());
    // Row 3 is opened, then row 0 deleted: the dialog stays open, and its Save lands on the same
    // entry, now at row 2.
    editor.transfers()->setCurrentCell(3, 0);
    editor.click("pushButtonEditTransaction");
    QVERIFY(editor.transfer()->isVisible());
    editor.selectRows({0});
    editor.click("pushButtonDelTransaction");
    QVERIFY(editor.transfer()->isVisible());
    editor.transferUser().type("lineEdit_PayerDocNo", QStringLiteral("777"));
    editor.transferUser().click("pushButtonSave");
    QCOMPARE(editor.column(0), (QStringList{"102", "103", "777", "105"}));

    // Deleting the very transfer the dialog shows closes it and leaves it with no entry.
    editor.transfers()->setCurrentCell(1, 0);
    editor.click("pushButtonEditTransaction");
    editor.selectRows({1});
    editor.click("pushButtonDelTransaction");
    QVERIFY(!editor.transfer()->isVisible());
    QVERIFY(!editor.transfer()->transaction());

    // Opening another message in the editor also closes an open transfer dialog.
    editor.transfers()->setCurrentCell(0, 0);
    editor.click("pushButtonEditTransaction");
    editor.open(readFixture(paymentFixture(QStringLiteral("ed101.xml"))));
    QVERIFY(!editor.transfer()->isVisible());
}

void TestEpdForm::transferEditorStoresEntry()
{
    Editor editor(ed108Register());
    // transChanged carries the row of the entry stored, here 0.
    QSignalSpy changed(editor.transfer(), &TransactionForm::transChanged);
    editor.transfers()->setCurrentCell(0, 0);
    editor.click("pushButtonEditTransaction");
    const CFormUser transfer = editor.transferUser();
    // Stored values show formatted: the date as DD.MM.YYYY, the account with dots, the amount in
    // roubles; TransactionID cannot be edited.
    QCOMPARE(transfer.text("lineEdit_PayerDocDate"), QStringLiteral("14.04.2014"));
    QCOMPARE(transfer.text("lineEdit_Payer_Acc"), QStringLiteral("40817.810.0.0000.000.0101"));
    QCOMPARE(transfer.text("lineEdit_TransactionSum"), QStringLiteral("3450.00"));
    QCOMPARE(transfer.text("lineEdit_OperationID"), QString());
    QCOMPARE(transfer.find("lineEdit_TransactionID")->isEnabled(), false);
    // Cancel keeps the entry.
    transfer.type("lineEdit_F101R", QStringLiteral("13"));
    transfer.click("pushButtonCancel");
    QVERIFY(changed.isEmpty());

    editor.transfers()->setCurrentCell(0, 0);
    editor.click("pushButtonEditTransaction");
    // Reopened, the dialog shows the stored entry, not the cancelled 13.
    QCOMPARE(transfer.text("lineEdit_F101R"), QString());
    transfer.type("lineEdit_Payee_INN", QStringLiteral("7736520081"));
    // Dates are typed as eight digits, 16042014, and stored as 2014-04-16; the account is stored
    // without separators.
    transfer.type("lineEdit_TransactionDate", QStringLiteral("16042014"));
    transfer.type("lineEdit_Payer_Acc", QStringLiteral("40817810000000000999"));
    transfer.typePlain("plainTextEdit_RemittanceInfo", QStringLiteral("Пени за март"));
    transfer.find("lineEdit_TransactionSum")->setFocus();
    transfer.click("pushButtonSave");
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toInt(), 0);
    editor.click("pushButtonSave");
    CCreditTransferTransactionInfo *first = dynamic_cast<CED108 *>(editor.ed())->transactions.first();
    QCOMPARE(first->TransactionPayeeInfo.INN, QStringLiteral("7736520081"));
    QCOMPARE(first->TransactionDate, QStringLiteral("2014-04-16"));
    QCOMPARE(first->TransactionPayerInfo.Acc, QStringLiteral("40817810000000000999"));
    QCOMPARE(first->RemittanceInfo, QStringLiteral("Пени за март"));
    // The amount was not retyped and stays 345000 kopecks, and the payer's name, never touched, is
    // kept.
    QCOMPARE(first->TransactionSum, QStringLiteral("345000"));
    QCOMPARE(first->TransactionPayerInfo.PersonName, QStringLiteral("Смирнова Анна Петровна"));
}

void TestEpdForm::noKindKeepsDialogOpen()
{
    CED *ed = readFixture(paymentFixture(QStringLiteral("ed101.xml")));
    // Kind 03 is none of the combo's items, so the combo shows the code itself.
    ed->field(Field::TransKind) = QStringLiteral("03");
    Editor editor{QString()};
    editor.open(ed);
    const QByteArray before = saved(*ed);
    QCOMPARE(editor.combo("comboBox_TransKind"), QStringLiteral("03"));
    // Save refuses with kNoKind and stores nothing until a listed kind is chosen.
    editor.click("pushButtonSave");
    QVERIFY(editor.form.isVisible());
    QCOMPARE(editor.answers.messages.size(), 1);
    QCOMPARE(editor.answers.messages.first().text, kNoKind);
    QCOMPARE(saved(*editor.ed()), before);
    // Choosing a kind lets Save go on.
    editor.choose("comboBox_TransKind", QStringLiteral("01"));
    editor.click("pushButtonSave");
    QVERIFY(!editor.form.isVisible());
    QCOMPARE(editor.field(Field::TransKind), QStringLiteral("01"));
}

void TestEpdForm::unlistedCodeShowsItself_data()
{
    // Each row sets a code no combo item stands for: 1 and 0 begin the listed 16 and 01, and the
    // empty condition and 3 are unlisted too.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("combo");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("kind 1, start of 16") << "ed101.xml" << QByteArray("comboBox_TransKind") << int(Field::TransKind)
                                         << "1";
    QTest::newRow("kind 0, start of 01") << "ed101.xml" << QByteArray("comboBox_TransKind") << int(Field::TransKind)
                                         << "0";
    QTest::newRow("payment kind 1") << "ed101.xml" << QByteArray("comboBox_PaytKind") << int(Field::PaytKind) << "1";
    QTest::newRow("no condition") << "ed103.xml" << QByteArray("comboBox_PaytCondition")
                                  << int(Field::PaytCondition) << "";
    QTest::newRow("condition 3") << "ed103.xml" << QByteArray("comboBox_PaytCondition")
                                 << int(Field::PaytCondition) << "3";
}

// A code that no item stands for shows as itself, never as an item whose
// code starts with it. An unlisted kind lays the form out for no kind and
// asks for one on Save; any other unlisted code is saved as it was.
void TestEpdForm::unlistedCodeShowsItself()
{
    QFETCH(QString, fixture);
    QFETCH(QByteArray, combo);
    QFETCH(int, field);
    QFETCH(QString, value);
    CED *ed = readFixture(paymentFixture(fixture));
    ed->field(field) = value;
    Editor editor{QString()};
    editor.open(ed);
    // combo() gives what the combo shows, which must equal the code exactly, never a longer item.
    QCOMPARE(editor.combo(combo.constData()), value);
    const bool kind = field == Field::TransKind;
    // An unlisted kind lays the form out for no kind: kind panels and the register button are
    // hidden, and the payer caption is the standard one.
    if (kind) {
        for (const char *name : {"frame_DepartmentalInfo", "lineEdit_ReceiptDate", "pushButtonAddRegister"})
            QVERIFY2(!editor.shown(name), name);
        QCOMPARE(editor.find<QLabel>("label_Payer_Name")->text(), QStringLiteral("Плательщик"));
        QVERIFY(saveScreenshot(&editor.form, QStringLiteral("epdform_unlisted_kind")));
    }
    // Only an unlisted kind refuses Save, with one box; any other code is stored unchanged in the
    // same message.
    editor.click("pushButtonSave");
    QCOMPARE(editor.form.isVisible(), kind);
    QCOMPARE(editor.answers.messages.size(), kind ? 1 : 0);
    QCOMPARE(editor.ed(), ed);
    QCOMPARE(editor.field(field), value);
    // The next message loaded shows its own code among the items alone.
    editor.open(readFixture(paymentFixture(fixture)));
    QVERIFY(showsListedItem(editor.find<QComboBox>(combo.constData())));
    // findText gives -1: the item shown for the earlier message's unlisted code is gone.
    QCOMPARE(editor.find<QComboBox>(combo.constData())->findText(value, Qt::MatchExactly), -1);
}

void TestEpdForm::partlyTypedDateRefused()
{
    Editor editor;
    const QByteArray before = saved(*editor.ed());
    // Four of the eight date digits, 1203, are refused on Save; the full 12032014 stores
    // 2014-03-12.
    editor.type("lineEdit_AccDocDate", QStringLiteral("1203"));
    editor.click("pushButtonSave");
    QVERIFY(editor.form.isVisible());
    QCOMPARE(editor.answers.messages.size(), 1);
    QVERIFY(editor.answers.messages.first().text.startsWith(QStringLiteral("Дата введена не полностью")));
    QCOMPARE(saved(*editor.ed()), before);
    editor.type("lineEdit_AccDocDate", QStringLiteral("12032014"));
    editor.click("pushButtonSave");
    QCOMPARE(editor.field(Field::AccDocDate), QStringLiteral("2014-03-12"));
}

void TestEpdForm::impossibleDateRefused_data()
{
    // Each row types a full eight-digit date no calendar has: month 13, 30 February, day 32, and
    // 29 February of 2026, which is not a leap year. transfer says whether the field lies in the
    // register's transfer dialog.
    QTest::addColumn<bool>("transfer");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("typed");
    QTest::newRow("month 13") << false << QByteArray("lineEdit_AccDocDate") << "31132026";
    QTest::newRow("30 February") << false << QByteArray("lineEdit_ReceiptDate") << "30022026";
    QTest::newRow("transfer: day 32") << true << QByteArray("lineEdit_PayerDocDate") << "32012026";
    QTest::newRow("transfer: 29 February") << true << QByteArray("lineEdit_TransactionDate") << "29022026";
}

// A whole date that no calendar has is refused as a partly typed one is:
// a message, the focus on the field, nothing saved.
void TestEpdForm::impossibleDateRefused()
{
    QFETCH(bool, transfer);
    QFETCH(QByteArray, field);
    QFETCH(QString, typed);
    Editor editor(transfer ? ed108Register() : paymentFixture(QStringLiteral("ed101.xml")));
    const QByteArray before = saved(*editor.ed());
    if (transfer) {
        editor.transfers()->setCurrentCell(0, 0);
        editor.click("pushButtonEditTransaction");
    }
    // user drives the window that holds the field, so the refusal is checked where Save was
    // clicked.
    const CFormUser user = transfer ? editor.transferUser() : CFormUser(&editor.form);
    user.type(field.constData(), typed);
    // The box quotes the date as the field shows it, read back after typing.
    const QString shown = user.text(field.constData());
    user.click("pushButtonSave");
    QVERIFY(user.form->isVisible());
    QCOMPARE(editor.answers.messages.size(), 1);
    QVERIFY2(editor.answers.messages.first().text.startsWith(QStringLiteral("Такой даты нет: «%1»").arg(shown)),
             qPrintable(editor.answers.messages.first().text));
    QVERIFY(user.find(field.constData())->hasFocus());
    // A refused transfer dialog is cancelled and the editor saved, to show the date never reached
    // the message.
    if (transfer) {
        user.click("pushButtonCancel");
        editor.click("pushButtonSave");
    }
    QCOMPARE(saved(*editor.ed()), before);
}

void TestEpdForm::amountEntered_data()
{
    // Rows come from the support helpers once for each amount field: the editor's Sum, the partial
    // payment's residue and a transfer's amount.
    addAmountColumns();
    addAmountRows("lineEdit_Sum", "Sum");
    addAmountRows("lineEdit_PartialPayt_SumResidualPayt", "SumResidualPayt");
    addAmountRows("lineEdit_TransactionSum", "TransactionSum");
}

// While an amount field has the focus it shows kopecks and takes digits
// only; an amount pasted with a point goes in as its kopecks, whole, or
// not at all.
void TestEpdForm::amountEntered()
{
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, attribute);
    QFETCH(AmountInput, input);
    QFETCH(QString, kept);
    QFETCH(QString, text);
    QFETCH(QString, kopecks);
    // A transfer amount is edited in the register's dialog, Sum in an ED101, and the residue in an
    // ED105, which has a partial payment.
    const bool transfer = attribute == "TransactionSum";
    Editor editor(transfer ? ed108Register()
                           : paymentFixture(QLatin1String(attribute == "Sum" ? "ed101.xml" : "ed105.xml")));
    if (transfer) {
        editor.transfers()->setCurrentCell(0, 0);
        editor.click("pushButtonEditTransaction");
    }
    const CFormUser user = transfer ? editor.transferUser() : CFormUser(&editor.form);
    QLineEdit *amount = user.find(field.constData());
    // enterAmount types or pastes the input with the focus in the field, where the amount shows in
    // kopecks.
    enterAmount(amount, input, kept, text);
    QCOMPARE(amount->text(), kopecks);
    user.click("pushButtonSave");
    // Leaving the field changed nothing of the amount.
    QCOMPARE(amountToKopecks(amount->text()), kopecks);
    // The dialog's Save stores a transfer into the register only; the editor's Save writes the
    // message.
    if (transfer)
        editor.click("pushButtonSave");
    QVERIFY(!editor.form.isVisible());
    const QByteArray xml = saved(*editor.ed());
    // The saved XML must carry the attribute with the kopecks entered.
    QVERIFY2(xml.contains(savedAttribute(attribute, kopecks)), xml.constData());
}

void TestEpdForm::typedAmountStoredOrRefused_data()
{
    addTypedAmountColumns();
    addTypedAmountRows("Sum", true);
    addTypedAmountRows("SumResidualPayt", false);
    addTypedAmountRows("TransactionSum", true);
}

// A typed amount is stored as typed, a zero as "0"; where the message takes
// no zero amount, a zero or an emptied field, Save says so, naming the
// field, and stores nothing.
void TestEpdForm::typedAmountStoredOrRefused()
{
    QFETCH(QByteArray, attribute);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    const bool transfer = attribute == "TransactionSum";
    Editor editor(transfer ? ed108Register()
                           : paymentFixture(QLatin1String(attribute == "Sum" ? "ed101.xml" : "ed105.xml")));
    const QByteArray before = saved(*editor.ed());
    if (transfer) {
        // Row 1 is the transfer holding 5123.50.
        editor.transfers()->setCurrentCell(1, 0);
        editor.click("pushButtonEditTransaction");
    }
    const CFormUser user = transfer ? editor.transferUser() : CFormUser(&editor.form);
    const char *field = transfer                ? "lineEdit_TransactionSum"
                        : attribute == "Sum" ? "lineEdit_Sum"
                                             : "lineEdit_PartialPayt_SumResidualPayt";
    user.type(field, typed);
    user.click("pushButtonSave");
    // An empty stored value marks a refusal: one box naming the field, the focus back in it, the
    // register row still at 5123.50 and the message unchanged.
    if (stored.isEmpty()) {
        QCOMPARE(editor.answers.messages.size(), 1);
        QCOMPARE(editor.answers.messages.first().text,
                 QStringLiteral("Поле «%1»: сумма %2, наименьшая сумма — 0.01.\nВведите сумму.")
                     .arg(transfer ? QStringLiteral("Сумма перевода") : QStringLiteral("Сумма"),
                          typed.isEmpty() ? QStringLiteral("не указана") : QStringLiteral("0.00 недопустима")));
        QVERIFY(user.form->isVisible());
        QVERIFY(user.find(field)->hasFocus());
        QCOMPARE(editor.column(2).value(1), transfer ? QStringLiteral("5123.50") : QString());
        QCOMPARE(saved(*editor.ed()), before);
        return;
    }
    if (transfer)
        editor.click("pushButtonSave");
    // With the other transfers, the largest amount takes the register's
    // total past 18 digits, which Save refuses.
    if (transfer && typed == QLatin1String("999999999999999999")) {
        QCOMPARE(editor.answers.messages.size(), 1);
        QCOMPARE(saved(*editor.ed()), before);
        return;
    }
    QVERIFY(editor.answers.messages.isEmpty());
    QVERIFY(!editor.form.isVisible());
    const QByteArray xml = saved(*editor.ed());
    QVERIFY2(xml.contains(savedAttribute(attribute, stored)), xml.constData());
}

void TestEpdForm::heldEmptyAmountStored_data()
{
    QTest::addColumn<bool>("transfer");
    QTest::newRow("Sum") << false;
    QTest::newRow("TransactionSum of a transfer added") << true;
}

// An amount empty when its window opened and left so is the message's own:
// Save stores the other values typed and keeps it empty.
void TestEpdForm::heldEmptyAmountStored()
{
    QFETCH(bool, transfer);
    Editor editor{QString()};
    CED *ed = readFixture(transfer ? ed108Register() : paymentFixture(QStringLiteral("ed101.xml")));
    // Sum is cleared in the ED101 before it opens, so it is empty from the start.
    if (!transfer)
        ed->field(Field::Sum).clear();
    editor.open(ed);
    if (transfer) {
        // For the register a transfer is added and saved with only its document number, so its
        // amount stays empty.
        editor.click("pushButtonAddTransaction");
        editor.editTransfer(editor.transfers()->rowCount() - 1,
                            [](const CFormUser &user) { user.type("lineEdit_PayerDocNo", QStringLiteral("77")); });
        QVERIFY(!editor.transfer()->isVisible());
    }
    editor.type("lineEdit_AccDocNo", QStringLiteral("4242"));
    editor.click("pushButtonSave");
    // No box: an amount empty when its window opened and left so is not refused, unlike one
    // emptied by typing.
    QCOMPARE(editor.answers.messages.size(), 0);
    QVERIFY(!editor.form.isVisible());
    QCOMPARE(editor.field(Field::AccDocNo), QStringLiteral("4242"));
    if (transfer) {
        const CCreditTransferTransactionInfo *added = dynamic_cast<CED108 *>(editor.ed())->transactions.last();
        QCOMPARE(added->PayerDocNo, QStringLiteral("77"));
        QVERIFY(added->TransactionSum.isEmpty());
    } else {
        QVERIFY(editor.field(Field::Sum).isEmpty());
    }
}

// A register added with a transfer of no amount gives the read-only Sum a
// zero: the refusal asks for the transfers' amounts, not for a Sum that
// cannot be typed.
void TestEpdForm::registerOfNoAmountRefused()
{
    Editor editor;
    const QByteArray before = saved(*editor.ed());
    // An ED101 given a register gets one transfer with no amount, so the read-only Sum shows 0.00
    // and the refusal asks for the transfers' amounts instead.
    editor.click("pushButtonAddRegister");
    QVERIFY(editor.find<QLineEdit>("lineEdit_Sum")->isReadOnly());
    editor.click("pushButtonSave");
    QCOMPARE(editor.answers.messages.size(), 1);
    QCOMPARE(editor.answers.messages.first().text,
             QStringLiteral("Поле «Сумма»: сумма 0.00 недопустима, наименьшая сумма — 0.01.\n"
                            "Введите суммы переводов реестра."));
    QVERIFY(editor.form.isVisible());
    QCOMPARE(saved(*editor.ed()), before);
}

void TestEpdForm::documentNumberKeepsSixDigits()
{
    Editor editor(paymentFixture(QStringLiteral("ed103.xml")));
    QCOMPARE(editor.text("lineEdit_AccDocNo"), QStringLiteral("123456"));
    // Seven digits typed into the number field keep the first six, 987654.
    editor.type("lineEdit_AccDocNo", QStringLiteral("9876543"));
    QCOMPARE(editor.text("lineEdit_AccDocNo"), QStringLiteral("987654"));
    editor.click("pushButtonSave");
    QCOMPARE(editor.field(Field::AccDocNo), QStringLiteral("987654"));
}

void TestEpdForm::datesOfKindPanels_data()
{
    // Each row gives a fixture, a date field of a kind's own panel, its field id and the date
    // shown on opening.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("widget");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("shown");
    QTest::newRow("dispatch date of a request") << "ed103.xml" << QByteArray("lineEdit_DocDispatchDate")
                                                << int(Field::DocDispatchDate) << "21.01.2013";
    QTest::newRow("partial payment's document date")
        << "ed105.xml" << QByteArray("lineEdit_PartialPayt_AccDoc_AccDocDate") << int(Field::PartialAccDocDate)
        << "20.02.2014";
}

void TestEpdForm::datesOfKindPanels()
{
    QFETCH(QString, fixture);
    QFETCH(QByteArray, widget);
    QFETCH(int, field);
    QFETCH(QString, shown);
    Editor editor(paymentFixture(fixture));
    QCOMPARE(editor.text(widget.constData()), shown);
    // 01022013 is stored as 2013-02-01.
    editor.type(widget.constData(), QStringLiteral("01022013"));
    editor.click("pushButtonSave");
    QCOMPARE(editor.field(field), QStringLiteral("2013-02-01"));
}

// Removed by the user or cleared by a script: Save and Print refuse, and
// the store's other messages stay as they are.
void TestEpdForm::removedMessageIsNeverWritten_data()
{
    QTest::addColumn<int>("how");
    // how 0 removes the edited row from the model, 1 clears the whole store.
    QTest::newRow("row removed") << 0;
    QTest::newRow("store cleared") << 1;
}

void TestEpdForm::removedMessageIsNeverWritten()
{
    QFETCH(int, how);
    Editor editor;
    // A second message is added, so after a removal by row the store still holds one whose bytes
    // are compared.
    const int other = editor.table.add(readFixture(paymentFixture(QStringLiteral("ed103.xml"))));
    editor.type("lineEdit_Payee_INN", QStringLiteral("7701234567"));
    switch (how) {
    case 0:
        QVERIFY(editor.table.model.removeRows(editor.row, 1));
        break;
    default:
        editor.table.model.clearStore();
        break;
    }
    // The bytes of every message left in the store are taken after the removal and must be the
    // same after Print and Save.
    const QList<QByteArray> before = [&editor] {
        QList<QByteArray> all;
        for (const WorkItem &item : editor.table.store.rows)
            all << saved(*item.document);
        return all;
    }();
    // The window title marks the edited message as gone from the table.
    QVERIFY(editor.form.windowTitle().endsWith(QStringLiteral("(ЭС удален из таблицы)")));
    editor.click("pushButtonPrint");
    editor.click("pushButtonSave");
    QVERIFY(editor.form.isVisible());
    // Print and Save each end in a box, the last saying the edited message was removed; the table
    // gets no replacement.
    QCOMPARE(editor.answers.messages.size(), 2);
    QVERIFY(editor.answers.messages.last().text.startsWith(QStringLiteral("Редактируемый ЭС удален")));
    QVERIFY(editor.table.replaced.isEmpty());
    QList<QByteArray> after;
    for (const WorkItem &item : editor.table.store.rows)
        after << saved(*item.document);
    QCOMPARE(after, before);
    Q_UNUSED(other);
}

void TestEpdForm::replacedMessageTakesTypedValues_data()
{
    QTest::addColumn<QString>("replacement");
    // Besides EDNo, the replacement has another AccDocNo, which the form
    // stores.
    QTest::addColumn<bool>("storedChanged");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    // Empty: none asked.
    QTest::addColumn<QString>("question");
    // %1 names the replacing document when it is of another kind and is empty for an ED101; %2
    // describes what the table holds now.
    const QString question = QStringLiteral("ЭС ED101 заменён в таблице%1 после того, как был открыт в этом окне "
                                            "(в другом окне).\nСейчас в таблице %2.\nСохранить в него значения "
                                            "этого окна? Изменённое в другом окне будет потеряно.\n«Нет» оставит "
                                            "окно открытым.");
    const struct
    {
        const char *row;
        QMessageBox::StandardButton button;
    } answers[] = {{"Да", QMessageBox::Yes}, {"Нет", QMessageBox::No}};
    for (const auto &answer : answers) {
        // The question names the replacement: its AccDocNo, set to 4242 for
        // an ED101.
        QTest::addRow("by an ED101, %s", answer.row)
            << "ed101.xml" << true << answer.button
            << question.arg(QString(), QStringLiteral("ЭС ED101 № 4242 на сумму 12345.67, получатель УФК по г. "
                                                      "Москве (ИФНС России № 27 по г. Москве)"));
        QTest::addRow("by an ED104, %s", answer.row)
            << "ed104.xml" << false << answer.button
            << question.arg(QStringLiteral(" документом ED104"),
                            QStringLiteral("ЭС ED104 № 204 на сумму 35000.75, получатель УФК по г. Москве (ИФНС "
                                           "России № 27)"));
    }
    // An ED101 that differs only in EDNo asks nothing and takes the typed values.
    QTest::newRow("by an ED101 of another EDNo only") << "ed101.xml" << false << QMessageBox::NoButton << "";
}

// Another window puts a new message in the edited one's place (the XML
// window's save): Save asks when the new one is of another kind or holds
// another value of a field the form stores, and stores the typed values
// into the new one on "Да"; on "Нет" the editor stays open with them and
// the new message stays as it came. Another EDNo alone asks nothing.
void TestEpdForm::replacedMessageTakesTypedValues()
{
    QFETCH(QString, replacement);
    QFETCH(bool, storedChanged);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, question);
    Editor editor;
    editor.type("lineEdit_Payee_INN", QStringLiteral("7701234567"));
    // The replacement gets EDNo 4242 and, when storedChanged, AccDocNo 4242 as well, a field the
    // form stores.
    CED *now = readFixture(paymentFixture(replacement));
    now->EDNo = QStringLiteral("4242");
    if (storedChanged)
        now->field(Field::AccDocNo) = QStringLiteral("4242");
    // came holds its bytes, to show that No leaves it as it came.
    const QByteArray came = saved(*now);
    // replace puts it in the edited row as another window's save would; the title must not claim
    // removal.
    QVERIFY(editor.table.model.replace(editor.row, now));
    QVERIFY(!editor.form.windowTitle().endsWith(QStringLiteral("(ЭС удален из таблицы)")));

    editor.answers.buttons << answer;
    editor.click("pushButtonSave");
    QCOMPARE(editor.answers.messages.size(), question.isEmpty() ? 0 : 1);
    if (!question.isEmpty()) {
        QCOMPARE(editor.answers.messages.first().text, question);
        // The question defaults to No, the answer that keeps the editor open.
        QCOMPARE(editor.answers.messages.first().defaultButton, QMessageBox::No);
    }
    if (answer == QMessageBox::No) {
        QVERIFY(editor.form.isVisible());
        QCOMPARE(editor.text("lineEdit_Payee_INN"), QStringLiteral("7701234567"));
        QCOMPARE(editor.ed(), now);
        QCOMPARE(saved(*now), came);
        return;
    }
    QVERIFY(!editor.form.isVisible());
    QCOMPARE(editor.ed()->nodeName, QStringLiteral("ED101"));
    QCOMPARE(editor.field(Field::PayeeINN), QStringLiteral("7701234567"));
    QCOMPARE(editor.ed()->EDNo, QStringLiteral("4242"));
    QCOMPARE(editor.table.store.rows.size(), 1);
    // An ED101 is filled in place; an ED104 gives way to a new ED101 in the same row, the store
    // still holding one message.
    if (replacement == QLatin1String("ed101.xml"))
        QCOMPARE(editor.ed(), now);
}

void TestEpdForm::replacedRegisterAskedWhenChanged_data()
{
    QTest::addColumn<bool>("transferChanged");
    QTest::newRow("a transfer changed") << true;
    QTest::newRow("another EDNo only") << false;
}

// The register is stored too: an ED108 put in place with a transfer of
// its own changed is asked about; one that differs in EDNo alone is not,
// and takes the typed value.
void TestEpdForm::replacedRegisterAskedWhenChanged()
{
    QFETCH(bool, transferChanged);
    Editor editor(ed108Register());
    // AccDocNo is typed in the editor, then the table gets a fresh copy of the register with EDNo
    // 4242 and, for the first row, the first transfer's PayerDocNo changed.
    editor.type("lineEdit_AccDocNo", QStringLiteral("4242"));
    auto *now = readFixture<CED108>(ed108Register());
    now->EDNo = QStringLiteral("4242");
    if (transferChanged)
        now->transactions.first()->PayerDocNo = QStringLiteral("999");
    QVERIFY(editor.table.model.replace(editor.row, now));

    editor.answers.buttons << QMessageBox::No;
    editor.click("pushButtonSave");
    QCOMPARE(editor.answers.messages.size(), transferChanged ? 1 : 0);
    if (transferChanged) {
        QVERIFY(editor.answers.messages.first().text.startsWith(QStringLiteral("ЭС ED108 заменён в таблице")));
        QVERIFY(editor.form.isVisible());
        // No leaves the replacement's transfer as it came.
        QCOMPARE(now->transactions.first()->PayerDocNo, QStringLiteral("999"));
        return;
    }
    QVERIFY(!editor.form.isVisible());
    QCOMPARE(editor.ed(), now);
    // With only EDNo changed, Save writes the typed AccDocNo into the replacement itself.
    QCOMPARE(now->field(Field::AccDocNo), QStringLiteral("4242"));
}

void TestEpdForm::replacingRegisterAsksBeforeDropping_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Нет") << QMessageBox::No;
    QTest::newRow("Да") << QMessageBox::Yes;
}

// An ED108 put in place of the order the window shows without a register:
// its transfers go only after Save asks; "Нет" leaves the ED108 as it came.
void TestEpdForm::replacingRegisterAsksBeforeDropping()
{
    QFETCH(QMessageBox::StandardButton, answer);
    Editor editor;
    editor.type("lineEdit_Payee_INN", QStringLiteral("7701234567"));
    // The ED108 fixture has two transfers, which an ED101 cannot hold.
    CED *now = readFixture(paymentFixture(QStringLiteral("ed108.xml")));
    const QByteArray came = saved(*now);
    QVERIFY(editor.table.model.replace(editor.row, now));

    // Yes answers the question about the replacement, the second answer the one about dropping the
    // register.
    editor.answers.buttons << QMessageBox::Yes << answer;
    editor.click("pushButtonSave");
    QCOMPARE(editor.answers.messages.size(), 2);
    QCOMPARE(editor.answers.messages.last().text,
             QStringLiteral("Реестр из 2 переводов не войдёт в ЭС ED101. Продолжить?"));
    if (answer == QMessageBox::No) {
        QVERIFY(editor.form.isVisible());
        QCOMPARE(editor.ed(), now);
        QCOMPARE(saved(*now), came);
        return;
    }
    QVERIFY(!editor.form.isVisible());
    QCOMPARE(editor.ed()->nodeName, QStringLiteral("ED101"));
    QCOMPARE(editor.field(Field::PayeeINN), QStringLiteral("7701234567"));
}

// Rows move as messages are bound into packets; the new message goes to
// the row the edited one stands at now.
void TestEpdForm::rowFollowsMovedMessage()
{
    Editor editor{QString()};
    // The ED103 takes row 0, so the ED101 opens at row 1; removing row 0 moves it up to row 0
    // before Save.
    editor.table.add(readFixture(paymentFixture(QStringLiteral("ed103.xml"))));
    editor.open(readFixture(paymentFixture(QStringLiteral("ed101.xml"))));
    QCOMPARE(editor.row, 1);
    QVERIFY(editor.table.model.removeRows(0, 1));
    editor.choose("comboBox_TransKind", QStringLiteral("06"));
    editor.click("pushButtonSave");
    // Kind 06 makes an ED104, placed at the row the edited message stands at now, not the row it
    // was opened at.
    QCOMPARE(editor.table.replaced, QList<int>{0});
    QCOMPARE(editor.table.at(0)->nodeName, QStringLiteral("ED104"));
    QCOMPARE(editor.table.at(0)->EDNo, QStringLiteral("1001"));
}

void TestEpdForm::typedPaymentIdStored_data()
{
    QTest::addColumn<QString>("fixture"); // empty: a new ED101
    // Every payment fixture, plus a new ED101 from createED.
    for (const char *name : {"ed101.xml", "ed103.xml", "ed104.xml", "ed105.xml", "ed108.xml"})
        QTest::newRow(name) << paymentFixture(QLatin1String(name));
    QTest::newRow("new ED101") << QString();
}

// The payment's "Код" is its own PaymentID: typed, it is what Save stores
// and what Print shows, whatever the transfers of a register carry.
void TestEpdForm::typedPaymentIdStored()
{
    QFETCH(QString, fixture);
    Editor editor{QString()};
    editor.open(fixture.isEmpty() ? static_cast<CED *>(createED(QStringLiteral("ED101"))) : readFixture(fixture));
    CED *ed = editor.ed();
    const QString typed = QStringLiteral("18210102010011000110");
    editor.type("lineEdit_PaymentID", typed);
    // Print comes before Save, so both the print and the stored message must carry the typed code.
    editor.click("pushButtonPrint");
    const QString printed = editor.printed();
    editor.click("pushButtonSave");
    QVERIFY(!editor.form.isVisible());
    QCOMPARE(editor.ed(), ed);
    QCOMPARE(editor.field(Field::PaymentID), typed);
    QVERIFY(saved(*ed).contains(savedAttribute("PaymentID", typed)));
    QCOMPARE(printed, shownPrint(ed));
    QVERIFY(editor.answers.messages.isEmpty());
}

void TestEpdForm::viewingTransferChangesNothing_data()
{
    QTest::addColumn<int>("transfer");
    QTest::addColumn<QString>("transferId");
    // Transfer 1 has its own PaymentID, PID-1, transfer 2 none; the payment's own is P108.
    QTest::newRow("transfer with its own PaymentID") << 0 << "PID-1";
    QTest::newRow("transfer without one") << 1 << "";
}

// A transfer viewed and left with "Отмена" changes nothing: the payment
// keeps its own PaymentID in the form, the print and the message, and the
// editor holds no change to ask about at the program's close.
void TestEpdForm::viewingTransferChangesNothing()
{
    QFETCH(int, transfer);
    QFETCH(QString, transferId);
    Editor editor(paymentFixture(QStringLiteral("ed108.xml")));
    const QByteArray before = saved(*editor.ed());
    editor.transfers()->setCurrentCell(transfer, 0);
    editor.click("pushButtonEditTransaction");
    QVERIFY(editor.transfer()->isVisible());
    QCOMPARE(editor.transferUser().text("lineEdit_PaymentID"), transferId);
    editor.transferUser().click("pushButtonCancel");
    QVERIFY(!editor.transfer()->isVisible());
    // holdsChanges is false: viewing a transfer and cancelling leaves nothing to ask about at the
    // close.
    QVERIFY(!editor.form.holdsChanges());
    QCOMPARE(editor.text("lineEdit_PaymentID"), QStringLiteral("P108"));
    editor.click("pushButtonPrint");
    QCOMPARE(editor.printed(), shownPrint(editor.ed()));
    editor.click("pushButtonSave");
    QVERIFY(!editor.form.isVisible());
    QVERIFY(editor.answers.messages.isEmpty());
    QCOMPARE(saved(*editor.ed()), before);
}

// A date typed into the transfer dialog and cancelled is none of the
// payment's: its Save goes on without a word.
void TestEpdForm::cancelledTransferDateLeavesSave()
{
    Editor editor(paymentFixture(QStringLiteral("ed108.xml")));
    const QByteArray before = saved(*editor.ed());
    editor.transfers()->setCurrentCell(0, 0);
    editor.click("pushButtonEditTransaction");
    // 31 April does not exist; had the date reached the payment, Save would refuse it.
    editor.transferUser().type("lineEdit_TransactionDate", QStringLiteral("31042026"));
    editor.transferUser().click("pushButtonCancel");
    editor.click("pushButtonSave");
    QVERIFY(editor.answers.messages.isEmpty());
    QVERIFY(!editor.form.isVisible());
    QCOMPARE(saved(*editor.ed()), before);
}

void TestEpdForm::transferDialogClosesWithEditor_data()
{
    // Each of the three roads is tried with nothing typed, with a typed amount answered Cancel,
    // and with it answered Yes.
    QTest::addColumn<CloseRoad>("road");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    const struct
    {
        const char *name;
        CloseRoad road;
    } roads[] = {
        {"Отмена", CloseRoad::CancelButton}, {"Esc", CloseRoad::Escape}, {"window closed", CloseRoad::WindowClose}};
    for (const auto &road : roads) {
        QTest::addRow("%s, nothing typed", road.name) << road.road << false << QMessageBox::NoButton;
        QTest::addRow("%s, typed, Отмена", road.name) << road.road << true << QMessageBox::Cancel;
        QTest::addRow("%s, typed, Да", road.name) << road.road << true << QMessageBox::Yes;
    }
}

// The transfer dialog goes with its payment editor, however that is
// closed: what was typed there is asked about first, "Отмена" keeps both
// open with it, "Да" drops it; the dialog never stays to store into a
// closed editor.
void TestEpdForm::transferDialogClosesWithEditor()
{
    QFETCH(CloseRoad, road);
    QFETCH(bool, typed);
    QFETCH(QMessageBox::StandardButton, answer);
    Editor editor(paymentFixture(QStringLiteral("ed108.xml")));
    const QByteArray before = saved(*editor.ed());
    editor.transfers()->setCurrentCell(0, 0);
    editor.click("pushButtonEditTransaction");
    const CFormUser transfer = editor.transferUser();
    if (typed)
        transfer.type("lineEdit_TransactionSum", QStringLiteral("777"));
    // NoButton is queued for the rows that expect no box.
    editor.answers.buttons << answer;
    switch (road) {
    case CloseRoad::CancelButton:
        editor.click("pushButtonCancel");
        break;
    case CloseRoad::Escape:
        QTest::keyClick(editor.find<QWidget>("lineEdit_Payer_INN"), Qt::Key_Escape);
        break;
    case CloseRoad::WindowClose:
        editor.form.close();
        break;
    }
    // Only Cancel keeps both windows open; then the typed 777 kopecks are still there and can be
    // saved through both.
    const bool kept = answer == QMessageBox::Cancel;
    QCOMPARE(editor.answers.messages.size(), typed ? 1 : 0);
    if (typed)
        QCOMPARE(editor.answers.messages.first().text,
                 QStringLiteral("Изменения перевода № 1 не сохранены. Закрыть без них?"));
    QCOMPARE(editor.form.isVisible(), kept);
    QCOMPARE(editor.transfer()->isVisible(), kept);
    if (kept) {
        QCOMPARE(amountToKopecks(transfer.text("lineEdit_TransactionSum")), QStringLiteral("777"));
        transfer.click("pushButtonSave");
        editor.click("pushButtonSave");
        QCOMPARE(dynamic_cast<CED108 *>(editor.ed())->transactions.first()->TransactionSum, QStringLiteral("777"));
        return;
    }
    // A Save that reaches the dialog once it is closed stores nothing.
    QVERIFY(!editor.transfer()->saveChanges());
    // The register still shows 12345.00 for transfer 1, and the message is unchanged.
    QCOMPARE(editor.column(2).first(), QStringLiteral("12345.00"));
    QCOMPARE(saved(*editor.ed()), before);
}

// The editor's Save takes what the transfer dialog holds typed, as that
// dialog's Save would, and closes both.
void TestEpdForm::editorSaveTakesTypedTransfer()
{
    Editor editor(paymentFixture(QStringLiteral("ed108.xml")));
    editor.transfers()->setCurrentCell(0, 0);
    editor.click("pushButtonEditTransaction");
    editor.transferUser().type("lineEdit_TransactionSum", QStringLiteral("777"));
    editor.click("pushButtonSave");
    QVERIFY(editor.answers.messages.isEmpty());
    QVERIFY(!editor.form.isVisible());
    QVERIFY(!editor.transfer()->isVisible());
    QCOMPARE(dynamic_cast<CED108 *>(editor.ed())->transactions.first()->TransactionSum, QStringLiteral("777"));
}

void TestEpdForm::transferOpenedAgainAsks_data()
{
    // Each row opens transfer 1 or 2 again and answers Cancel, No or Yes.
    QTest::addColumn<int>("again");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    const struct
    {
        const char *name;
        int row;
    } transfers[] = {{"the same transfer", 0}, {"another transfer", 1}};
    const struct
    {
        const char *name;
        QMessageBox::StandardButton button;
    } answers[] = {{"Отмена", QMessageBox::Cancel}, {"Нет", QMessageBox::No}, {"Да", QMessageBox::Yes}};
    for (const auto &transfer : transfers) {
        for (const auto &answer : answers)
            QTest::addRow("%s, %s", transfer.name, answer.name) << transfer.row << answer.button;
    }
}

// A transfer opened again by a double click in the register, while the
// dialog holds typed values, asks first: "Отмена" keeps the dialog with
// them, "Нет" drops them, "Да" stores them into the register; the dialog
// then shows the transfer asked for.
void TestEpdForm::transferOpenedAgainAsks()
{
    QFETCH(int, again);
    QFETCH(QMessageBox::StandardButton, answer);
    Editor editor(paymentFixture(QStringLiteral("ed108.xml")));
    editor.openTransfer(0);
    const CFormUser transfer = editor.transferUser();
    // 77777 kopecks and a name are typed into transfer 1, to see which of them survive.
    transfer.type("lineEdit_TransactionSum", QStringLiteral("77777"));
    transfer.type("lineEdit_Payer_PersonName", QStringLiteral("Петров Пётр"));
    // The name is read back as the field shows it.
    const QString typedName = transfer.text("lineEdit_Payer_PersonName");

    editor.answers.buttons << answer;
    const QRect cell = editor.transfers()->visualRect(editor.transfers()->model()->index(again, 1));
    // A double click: a click, then the second press.
    QTest::mouseClick(editor.transfers()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(editor.transfers()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(editor.answers.messages.size(), 1);
    QCOMPARE(editor.answers.messages.first().text, QStringLiteral("Сохранить изменения в переводе № 1?"));
    QVERIFY(editor.transfer()->isVisible());
    const bool kept = answer == QMessageBox::Cancel;
    // number() counts from 1: Cancel keeps 1, else the dialog shows the transfer asked for, again
    // + 1.
    QCOMPARE(editor.transfer()->number(), kept ? 1 : again + 1);
    if (kept) {
        QCOMPARE(amountToKopecks(transfer.text("lineEdit_TransactionSum")), QStringLiteral("77777"));
        QCOMPARE(transfer.text("lineEdit_Payer_PersonName"), typedName);
    } else if (again == 0) {
        // Reopening the same transfer: after Yes the stored, typed name shows, after No the old
        // one.
        QCOMPARE(transfer.text("lineEdit_Payer_PersonName") == typedName, answer == QMessageBox::Yes);
    }
    // Only Yes stores 777.77 into the register's first row.
    QCOMPARE(editor.column(2).first(),
             answer == QMessageBox::Yes ? QStringLiteral("777.77") : QStringLiteral("12345.00"));
}

void TestEpdForm::anotherTransferShowsAmount_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Нет") << QMessageBox::No;
    QTest::newRow("Да") << QMessageBox::Yes;
}

// Another transfer opened while an amount is typed in the dialog shows its
// amount in roubles, whether "Да" stored the typed one or "Нет" dropped it,
// and the dialog stays where the user put it.
void TestEpdForm::anotherTransferShowsAmount()
{
    QFETCH(QMessageBox::StandardButton, answer);
    Editor editor(paymentFixture(QStringLiteral("ed108.xml")));
    editor.openTransfer(0);
    TransactionForm *dialog = editor.transfer();
    // The dialog is moved 150 by 90 pixels as a window manager would, to check that switching
    // transfers keeps it there.
    const QPoint placed = dialog->geometry().topLeft() + QPoint(150, 90);
    QVERIFY(moveAsWindowManager(dialog, placed));
    const CFormUser transfer = editor.transferUser();
    transfer.type("lineEdit_TransactionSum", QStringLiteral("77777"));

    editor.answers.buttons << answer;
    const QRect cell = editor.transfers()->visualRect(editor.transfers()->model()->index(1, 1));
    QTest::mouseClick(editor.transfers()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(editor.transfers()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(editor.answers.messages.size(), 1);
    QCOMPARE(dialog->number(), 2);
    QVERIFY(dialog->isVisible());
    // Transfer 2 holds 55.00, shown in roubles whichever answer was given.
    QCOMPARE(transfer.text("lineEdit_TransactionSum"), QStringLiteral("55.00"));
    QCOMPARE(dialog->geometry().topLeft(), placed);
    QCOMPARE(editor.column(2).first(),
             answer == QMessageBox::Yes ? QStringLiteral("777.77") : QStringLiteral("12345.00"));

    // The amount is typed in kopecks once its field has the focus.
    transfer.focus(transfer.find("lineEdit_TransactionSum"));
    QCOMPARE(transfer.text("lineEdit_TransactionSum"), QStringLiteral("5500"));
}

// The same in the payment editor: another message opened, as the main
// window opens it, while an amount is typed, shows its amount in roubles.
void TestEpdForm::anotherPaymentShowsAmount()
{
    QFETCH(QMessageBox::StandardButton, answer);
    Editor editor;
    // The ED103 is added as another row; 99999 typed into the ED101 is unstored work.
    const int other = editor.table.add(readFixture(paymentFixture(QStringLiteral("ed103.xml"))));
    editor.type("lineEdit_Sum", QStringLiteral("99999"));

    editor.answers.buttons << answer;
    // leaveConfirmed asks once about the unstored work and returns true with either answer, as the
    // main window goes on to open another row.
    QVERIFY(unstoredWork().leaveConfirmed(&editor.form, QStringLiteral("Pelmora")));
    QCOMPARE(editor.answers.messages.size(), 1);
    editor.openRow(other);
    QVERIFY(editor.form.isVisible());
    // The ED103's amount shows in roubles, 15000.75, and in kopecks once focused.
    QCOMPARE(editor.text("lineEdit_Sum"), QStringLiteral("15000.75"));
    editor.focus(editor.find("lineEdit_Sum"));
    QCOMPARE(editor.text("lineEdit_Sum"), QStringLiteral("1500075"));
}

// A transfer amount typed in the open dialog counts in the total as Save
// will store it: the Sum, the note and the print show it, and Save stores
// it; "Отмена" in the dialog brings the register's total back.
void TestEpdForm::typedTransferInTotal()
{
    Editor editor(paymentFixture(QStringLiteral("ed108.xml")));
    auto *note = editor.find<QLabel>("label_RegisterSum");
    // The fixture's transfers are 12345.00 and 55.00, so the Sum reads 12400.00 and no note shows.
    QCOMPARE(editor.text("lineEdit_Sum"), QStringLiteral("12400.00"));
    QVERIFY(!note->isVisible());
    const auto typeFirstAmount = [&editor] {
        editor.openTransfer(0);
        editor.transferUser().type("lineEdit_TransactionSum", QStringLiteral("100"));
    };
    typeFirstAmount();
    // With transfer 1 typed as 100 kopecks the total is 100 + 5500 = 5600, shown as 56.00, and the
    // note sets it against the Sum held.
    QCOMPARE(editor.text("lineEdit_Sum"), QStringLiteral("56.00"));
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("Сумма в ЭС (12400.00) не равна итогу реестра: показан итог реестра 56.00, "
                                          "он и будет сохранён. Итог включает сумму перевода № 1, введённую в окне "
                                          "«Распоряжение плательщика»."));
    // The note's second line is laid out as the user sees it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY(saveScreenshot(&editor.form, QStringLiteral("epdform_typed_transfer")));
    editor.click("pushButtonPrint");
    // Print spells out the same total in words.
    QVERIFY(editor.printed().contains(QStringLiteral("Пятьдесят шесть рублей 00 копеек")));

    // Cancel in the dialog brings 12400.00 back, hides the note and leaves nothing unstored.
    editor.transferUser().click("pushButtonCancel");
    QCOMPARE(editor.text("lineEdit_Sum"), QStringLiteral("12400.00"));
    QVERIFY(!note->isVisible());
    QVERIFY(!editor.form.holdsChanges());

    typeFirstAmount();
    // Save from the editor takes the typed amount: 5600 in Sum and 100 in the transfer.
    editor.click("pushButtonSave");
    QVERIFY(editor.answers.messages.isEmpty());
    QCOMPARE(editor.field(Field::Sum), QStringLiteral("5600"));
    QCOMPARE(dynamic_cast<CED108 *>(editor.ed())->transactions.first()->TransactionSum, QStringLiteral("100"));
}

void TestEpdForm::deletingTypedTransferAsks_data()
{
    // ed108.xml holds two transfers, and transfer 1 gets the typed value.
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("the typed transfer, Отмена") << 0 << QMessageBox::Cancel;
    QTest::newRow("the typed transfer, Да") << 0 << QMessageBox::Yes;
    QTest::newRow("another transfer") << 1 << QMessageBox::NoButton;
}

// Deleting the transfer whose dialog holds typed values asks about them:
// "Отмена" deletes nothing and keeps the dialog, "Да" deletes it and the
// dialog goes. Another transfer goes unasked.
void TestEpdForm::deletingTypedTransferAsks()
{
    QFETCH(int, deleted);
    QFETCH(QMessageBox::StandardButton, answer);
    Editor editor(paymentFixture(QStringLiteral("ed108.xml")));
    editor.openTransfer(0);
    editor.transferUser().type("lineEdit_PayerDocNo", QStringLiteral("777"));

    editor.answers.buttons << answer;
    editor.selectRows({deleted});
    editor.click("pushButtonDelTransaction");
    const bool asked = answer != QMessageBox::NoButton;
    QCOMPARE(editor.answers.messages.size(), asked ? 1 : 0);
    if (asked)
        QCOMPARE(editor.answers.messages.first().text,
                 QStringLiteral("Изменения перевода № 1 не сохранены. Удалить без сохранения?"));
    const bool kept = answer != QMessageBox::Yes;
    // After Cancel both rows stay; after Yes, or for the other transfer, one row is left.
    QCOMPARE(editor.transfers()->rowCount(), kept && asked ? 2 : 1);
    // The dialog stays open unless its own transfer was deleted.
    QCOMPARE(editor.transfer()->isVisible(), kept);
    if (kept)
        QCOMPARE(editor.transferUser().text("lineEdit_PayerDocNo"), QStringLiteral("777"));
}

// An ED108 whose Sum is not its register's total shows the total and says
// what the message held; Save and Print take the total.
void TestEpdForm::registerTotalInPlaceOfOtherSum()
{
    Editor editor{QString()};
    // Sum 999 against transfers of 100, 200 and 300: the form shows the total of 600 as 6.00 and
    // spells it out.
    editor.open(registerOrder(QStringLiteral("5"), QStringLiteral("999"), {"100", "200", "300"}));
    auto *note = editor.find<QLabel>("label_RegisterSum");
    QCOMPARE(editor.text("lineEdit_Sum"), QStringLiteral("6.00"));
    QCOMPARE(editor.plain("plainTextEdit_SumPropis"), QStringLiteral("Шесть рублей 00 копеек"));
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(),
             QStringLiteral("Сумма в ЭС (9.99) не равна итогу реестра: показан итог реестра 6.00, он и будет "
                            "сохранён."));
    QVERIFY(saveScreenshot(&editor.form, QStringLiteral("epdform_register_total")));
    editor.click("pushButtonPrint");
    QVERIFY(editor.printed().contains(QStringLiteral("Шесть рублей 00 копеек")));
    editor.click("pushButtonSave");
    // Save stores the total, 600, in place of 999.
    QCOMPARE(editor.field(Field::Sum), QStringLiteral("600"));

    // A register whose total is its Sum says nothing.
    editor.open(readFixture(paymentFixture(QStringLiteral("ed108.xml"))));
    QVERIFY(!note->isVisible());
    QCOMPARE(editor.text("lineEdit_Sum"), QStringLiteral("12400.00"));
}

void TestEpdForm::registerNoteFollowsRegister_data()
{
    // Steps: "remove N", "add", "edit N kopecks"; rows count from 0.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("total"); // empty: no note, the Sum held kept
    // From 100, 200 and 300 with 999 held: removing row 0 leaves 500; an added transfer has no
    // amount and changes nothing; 400 in row 2 makes 700; 699 there makes 999, the Sum held, so no
    // note.
    QTest::newRow("opened") << QStringList() << "600";
    QTest::newRow("removed") << QStringList{"remove 0"} << "500";
    QTest::newRow("added") << QStringList{"add"} << "600";
    QTest::newRow("edited") << QStringList{"edit 2 400"} << "700";
    QTest::newRow("edited to the Sum held") << QStringList{"edit 2 699"} << "";
    QTest::newRow("added and edited") << QStringList{"add", "edit 3 1"} << "601";
    // Removing row 2 leaves 100 and 200, and 899 in row 1 gives 999 again.
    QTest::newRow("removed, then the Sum held again") << QStringList{"remove 2", "edit 1 899"} << "";
    // Three removals empty the register, after which add goes through the register button; the
    // single transfer of 5 kopecks is the total.
    QTest::newRow("every one removed and added") << QStringList{"remove 0", "remove 0", "remove 0", "add", "edit 0 5"}
                                                 << "5";
}

// The note of an ED108 whose Sum (9.99) is not its register's total names
// the total after every change of the register, and Save stores that
// total; once the total is the Sum held, the note goes.
void TestEpdForm::registerNoteFollowsRegister()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, total);
    Editor editor{QString()};
    editor.open(registerOrder(QStringLiteral("5"), QStringLiteral("999"), {"100", "200", "300"}));
    for (const QString &step : qAsConst(steps)) {
        const QStringList words = step.split(QLatin1Char(' '));
        if (words.first() == QLatin1String("remove")) {
            editor.selectRows({words.at(1).toInt()});
            editor.click("pushButtonDelTransaction");
        } else if (words.first() == QLatin1String("add")) {
            // With no rows left the transfer button is hidden, so the register button adds the
            // first transfer.
            editor.click(editor.transfers()->rowCount() == 0 ? "pushButtonAddRegister" : "pushButtonAddTransaction");
        } else {
            editor.editTransfer(words.at(1).toInt(), [&words](const CFormUser &transfer) {
                transfer.type("lineEdit_TransactionSum", words.at(2));
            });
        }
    }
    auto *note = editor.find<QLabel>("label_RegisterSum");
    // With no note the held 9.99 shows, otherwise the total, both in roubles.
    const QString shown = total.isEmpty() ? QStringLiteral("9.99") : kopecksToAmount(total);
    QCOMPARE(editor.text("lineEdit_Sum"), shown);
    QCOMPARE(note->isVisible(), !total.isEmpty());
    if (!total.isEmpty())
        QCOMPARE(note->text(), QStringLiteral("Сумма в ЭС (9.99) не равна итогу реестра: показан итог реестра %1, "
                                              "он и будет сохранён.")
                                   .arg(shown));
    editor.click("pushButtonSave");
    QVERIFY(editor.answers.messages.isEmpty());
    // Save stores the total, or the held 999 when the two agree.
    QCOMPARE(editor.field(Field::Sum), total.isEmpty() ? QStringLiteral("999") : total);
}

void TestEpdForm::openedRegisterOrderHoldsNoChange_data()
{
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("reason"); // the amount's placeholder
    QTest::addColumn<QString>("note");   // empty: none shown
    QTest::addColumn<QString>("stored");
    // Rows: Sum held, transfer amounts, what the Sum shows, its placeholder, the note and what
    // Save stores. 12.50 is no kopeck amount, so transfer 2 is named and the held 600 stored;
    // 999999999999999999 + 1 passes 18 digits, and Save is refused.
    QTest::newRow("Sum of the register") << "600" << QStringList{"100", "200", "300"} << "6.00" << "" << ""
                                         << "600";
    QTest::newRow("another Sum")
        << "999" << QStringList{"100", "200", "300"} << "6.00" << ""
        << "Сумма в ЭС (9.99) не равна итогу реестра: показан итог реестра 6.00, он и будет сохранён." << "600";
    QTest::newRow("a transfer amount that is none")
        << "600" << QStringList{"100", "12.50", "300"} << "" << "перевод № 2: не сумма"
        << "Итог реестра не подсчитан (перевод № 2: не сумма): будет сохранена сумма в ЭС 6.00." << "600";
    QTest::newRow("a total past 18 digits")
        << "1" << QStringList{"999999999999999999", "1"} << "" << "больше 18 цифр"
        << "Итог реестра не подсчитан (больше 18 цифр): сохранение ЭС будет отклонено." << "";
}

// An ED108 opened shows its register's total, or why there is none, and
// what Save will store; only viewed, it holds no change to ask about at
// the close. Save stores what the note says, or refuses as it says.
void TestEpdForm::openedRegisterOrderHoldsNoChange()
{
    QFETCH(QString, sum);
    QFETCH(QStringList, amounts);
    QFETCH(QString, shown);
    QFETCH(QString, reason);
    QFETCH(QString, note);
    QFETCH(QString, stored); // empty: refused
    Editor editor{QString()};
    editor.open(registerOrder(QStringLiteral("5"), sum, amounts));
    const auto *amount = editor.find<QLineEdit>("lineEdit_Sum");
    auto *label = editor.find<QLabel>("label_RegisterSum");
    QCOMPARE(amount->text(), shown);
    QCOMPARE(amount->placeholderText(), reason);
    QCOMPARE(label->isVisible(), !note.isEmpty());
    if (!note.isEmpty())
        QCOMPARE(label->text(), note);
    if (!reason.isEmpty())
        QVERIFY(saveScreenshot(&editor.form, QStringLiteral("epdform_register_not_counted")));
    // Only viewed, even with a note or placeholder shown, the editor holds no change.
    QVERIFY(!editor.form.holdsChanges());
    editor.click("pushButtonSave");
    QCOMPARE(editor.answers.messages.size(), stored.isEmpty() ? 1 : 0);
    // On refusal the Sum stays as it was held.
    QCOMPARE(editor.field(Field::Sum), stored.isEmpty() ? sum : stored);
}

// Transfer amounts that are none show as the print form shows them, in
// the register and in the transfer dialog, and stay as they are.
void TestEpdForm::amountsThatAreNoneShownAsSuch()
{
    // 12.50, -5, +7 and a zero-padded 100 of 19 characters are not the kopeck amounts the form
    // takes; only the last, 100, shows as 1.00.
    const QStringList amounts = {"12.50", "-5", "+7", "0000000000000000100", "100"};
    Editor editor{QString()};
    editor.open(registerOrder(QStringLiteral("5"), QStringLiteral("100"), amounts));
    const QString none = QStringLiteral("не сумма");
    QCOMPARE(editor.column(2), (QStringList{none, none, none, none, QStringLiteral("1.00")}));
    for (int row = 0; row < amounts.size(); ++row) {
        // Each is opened in the dialog and saved without typing, and the text stays as the column
        // showed it.
        editor.editTransfer(row, [&](const CFormUser &transfer) {
            QCOMPARE(transfer.text("lineEdit_TransactionSum"), row < 4 ? none : QStringLiteral("1.00"));
        });
    }
    QVERIFY(saveScreenshot(&editor.form, QStringLiteral("epdform_amounts_none")));
    editor.click("pushButtonSave");
    QStringList kept;
    for (const CCreditTransferTransactionInfo *transfer : dynamic_cast<CED108 *>(editor.ed())->transactions)
        kept << transfer->TransactionSum;
    // Save keeps every amount as read, those that are none included.
    QCOMPARE(kept, amounts);
}

void TestEpdForm::droppedValuesAskedFirst_data()
{
    // Ten transfers of 100 under a Sum of 1000 make a register whose total agrees, so only the
    // kind change asks.
    QTest::addColumn<QString>("fixture"); // empty: an ED108 of ten transfers
    QTest::addColumn<QString>("kind");    // empty: the kind kept
    QTest::addColumn<QString>("question");
    QTest::newRow("register to a collection order")
        << QString() << "06" << "Реестр из 10 переводов не войдёт в ЭС ED104. Продолжить?";
    QTest::newRow("tax fields to a memorial order")
        << "ed101.xml" << "09"
        << "Поля Payer/INN, Payer/KPP, Payer/Bank/CorrespAcc, Payee/INN, Payee/KPP, "
           "Payee/Bank/CorrespAcc, Priority, PaymentID, ReceiptDate, FileDate, ChargeOffDate, "
           "DepartmentalInfo/DrawerStatus, DepartmentalInfo/CBC, DepartmentalInfo/OKATO, DepartmentalInfo/PaytReason, "
           "DepartmentalInfo/TaxPeriod, DepartmentalInfo/DocNo, DepartmentalInfo/DocDate, "
           "DepartmentalInfo/TaxPaytKind не войдут в ЭС ED111. Продолжить?";
    // ed111.xml is the memorial order; a PaymentID typed there asks, as the ED111 does not take
    // it.
    QTest::newRow("a typed field the memorial order lacks")
        << "ed111.xml" << "" << "Поле PaymentID не войдёт в ЭС ED111. Продолжить?";
}

// A Save that would leave out what the form holds asks first, naming it;
// "Нет" keeps the message and the editor as they were, "Да" saves.
void TestEpdForm::droppedValuesAskedFirst()
{
    QFETCH(QString, fixture);
    QFETCH(QString, kind);
    QFETCH(QString, question);
    Editor editor{QString()};
    if (fixture.isEmpty()) {
        const QStringList amounts(QVector<QString>(10, QStringLiteral("100")).toList());
        editor.open(registerOrder(QStringLiteral("5"), QStringLiteral("1000"), amounts));
    } else {
        editor.open(readFixture(paymentFixture(fixture)));
    }
    CED *ed = editor.ed();
    const QByteArray before = saved(*ed);
    // An empty kind types a PaymentID instead of changing the kind.
    if (kind.isEmpty())
        editor.type("lineEdit_PaymentID", QStringLiteral("P-1"));
    else
        editor.choose("comboBox_TransKind", kind);
    const int rows = editor.transfers()->rowCount();

    // No, the default button, is answered first, leaving message, rows and kind combo as they
    // were.
    editor.answers.buttons << QMessageBox::No;
    editor.click("pushButtonSave");
    QCOMPARE(editor.answers.messages.size(), 1);
    const CMessage box = editor.answers.messages.first();
    QCOMPARE(box.text, question);
    QCOMPARE(box.title, QStringLiteral("Сохранение ЭС"));
    QCOMPARE(box.defaultButton, QMessageBox::No);
    QVERIFY(editor.form.isVisible());
    QCOMPARE(editor.ed(), ed);
    QCOMPARE(saved(*ed), before);
    QVERIFY(editor.table.replaced.isEmpty());
    QCOMPARE(editor.transfers()->rowCount(), rows);
    QCOMPARE(editor.combo("comboBox_TransKind").left(2), kind.isEmpty() ? ed->field(Field::TransKind) : kind);

    // A second Save, answered Yes, stores and closes with the chosen kind.
    editor.answers.buttons << QMessageBox::Yes;
    editor.click("pushButtonSave");
    QCOMPARE(editor.answers.messages.size(), 2);
    QVERIFY(!editor.form.isVisible());
    QCOMPARE(editor.ed()->field(Field::TransKind), kind.isEmpty() ? ed->field(Field::TransKind) : kind);
}

// A word of a purpose on two lines deleted and undone: the purpose keeps
// its CR LF, and the message stays as it was.
void TestEpdForm::undoneWordKeepsBreaks()
{
    Editor editor{QString()};
    CED *ed = readFixture(paymentFixture(QStringLiteral("ed101.xml")));
    // In the editor the CR LF is one paragraph break, so positions 16 to 23 span 17, the break and
    // the next word with its blank: 2 + 1 + 4 = 7 characters.
    const QString purpose = QStringLiteral("Оплата по счёту 17\r\nНДС не облагается");
    ed->field(Field::Purpose) = purpose;
    editor.open(ed);
    const QByteArray before = saved(*ed);
    auto *text = editor.find<QPlainTextEdit>("plainTextEdit_Purpose");
    editor.focus(text);
    QTextCursor cursor(text->document());
    cursor.setPosition(16);
    cursor.setPosition(23, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    QTest::keyClick(text, Qt::Key_Delete);
    QCOMPARE(text->toPlainText(), QStringLiteral("Оплата по счёту не облагается"));
    // Undo restores the deleted text, and Save must then store the purpose unchanged, CR LF
    // included.
    QTest::keySequence(text, QKeySequence::Undo);
    editor.click("pushButtonSave");
    QCOMPARE(editor.ed(), ed);
    QCOMPARE(ed->field(Field::Purpose), purpose);
    QCOMPARE(saved(*ed), before);
    QVERIFY(editor.answers.messages.isEmpty());
}

// Lines pasted at the start of a purpose on two lines, and a stretch
// across its CR LF cut and pasted back in place: the purpose holds the
// lines pasted and its CR LF, each break as it was.
void TestEpdForm::pastedPurposeKeepsBreaks()
{
    Editor editor{QString()};
    CED *ed = readFixture(paymentFixture(QStringLiteral("ed101.xml")));
    const QString purpose = QStringLiteral("Оплата по счёту 17\r\nНДС не облагается");
    ed->field(Field::Purpose) = purpose;
    editor.open(ed);
    auto *text = editor.find<QPlainTextEdit>("plainTextEdit_Purpose");
    editor.focus(text);
    // Pasted at the start, Аванс (5), a break, по договору (11) and the trailing CR as one more
    // break take 18 positions, so счёту begins at 28; 28 to 39 spans 11: счёту 17 (8), the break
    // and НД (2).
    const QString pasted = QStringLiteral("Аванс\r\nпо договору\r");
    QApplication::clipboard()->setText(pasted);
    QTest::keySequence(text, QKeySequence::Paste);
    QTextCursor cursor(text->document());
    cursor.setPosition(28);
    cursor.setPosition(39, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    QTest::keySequence(text, QKeySequence::Cut);
    // The cut puts the break on the clipboard as CR LF.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("счёту 17\r\nНД"));
    QTest::keySequence(text, QKeySequence::Paste);
    editor.click("pushButtonSave");
    // Pasted back in place, the purpose is the pasted lines followed by the old purpose, each
    // break as it came.
    QCOMPARE(ed->field(Field::Purpose), pasted + purpose);
    QVERIFY(editor.answers.messages.isEmpty());
}

// Return in a field clicks no button; Ctrl+P prints and Ctrl+S saves from
// any field.
void TestEpdForm::keys()
{
    Editor editor;
    editor.type("lineEdit_AccDocNo", QStringLiteral("4321"));
    // Return in a line edit neither saves, prints nor adds a transfer.
    QTest::keyClick(editor.find("lineEdit_AccDocNo"), Qt::Key_Return);
    QVERIFY(editor.form.isVisible());
    QCOMPARE(editor.transfers()->rowCount(), 0);
    QVERIFY(editor.printed().isEmpty());
    // A button's shortcut clicks it after a short flash.
    QTest::keySequence(editor.find("lineEdit_AccDocNo"), QKeySequence(QStringLiteral("Ctrl+P")));
    QTRY_VERIFY(editor.printed().contains(QStringLiteral("4321")));
    // The view window came up; the user goes back to the editor.
    editor.focus(editor.find("lineEdit_Payer_INN"));
    QTest::keySequence(editor.find("lineEdit_Payer_INN"), QKeySequence(QStringLiteral("Ctrl+S")));
    // QTRY waits for the delayed click of the Save shortcut.
    QTRY_VERIFY(!editor.form.isVisible());
    QCOMPARE(editor.field(Field::AccDocNo), QStringLiteral("4321"));
}

void TestEpdForm::screenshots()
{
    // Screenshots of the ED101, the register, its transfer dialog and each other kind's fixture;
    // left(5) names them by fixture, as epdform_ed103.
    Editor order;
    QVERIFY(saveScreenshot(&order.form, QStringLiteral("epdform_ed101")));
    Editor registerOrder(ed108Register());
    QVERIFY(saveScreenshot(&registerOrder.form, QStringLiteral("epdform_ed108")));
    registerOrder.transfers()->setCurrentCell(0, 0);
    registerOrder.click("pushButtonEditTransaction");
    QVERIFY(saveScreenshot(registerOrder.transfer(), QStringLiteral("transactionform")));
    for (const char *name : {"ed103.xml", "ed104.xml", "ed105.xml", "ed111.xml"}) {
        Editor editor(paymentFixture(QLatin1String(name)));
        QVERIFY(saveScreenshot(&editor.form, QStringLiteral("epdform_") + QLatin1String(name).left(5)));
    }
}

// Widgets need a QApplication, so this test uses QTEST_MAIN where the tree tests use the GUI-less
// main.
QTEST_MAIN(TestEpdForm)
#include "tst_epdform.moc"
