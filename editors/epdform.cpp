/*
 * Edits a payment order or another payment message in one form, with an optional register of
 * transfers that turns an order into an ED108. setEd loads the message, keeps its Sum as heldSum
 * and copies its transfers into the table. TransactionForm edits one entry at a time and signals
 * back, so the row and the total are refreshed. Save and Print go through target, which uses the
 * loaded message or builds one of the class the kind names and carries the fields over. Save then
 * asks before dropping transfers or fields, and either stores in place or hands the new message to
 * edChanged.
 */
#include "editors/epdform.h"

#include "editors/formbinding.h"
#include "messages/payment/ed108.h"
#include "model/fields.h"
#include "model/formatting.h"
#include "model/limits.h"
#include "resources/images/images.h"
#include "shell/dialogs.h"
#include "shell/unstoredwork.h"
#include "transport/factory.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

const QString kSaveTitle = QStringLiteral("Сохранение ЭС");
const QString kPrintTitle = QStringLiteral("Печать ЭС");

// The codes of a transfer, in the order they are read and written.
const int kTransactionCodes[] = {
    Field::TransactionID, Field::PayerDocNo, Field::PayerDocDate, Field::TransactionDate,
    Field::OperationID, Field::TransactionSum, Field::PaymentID,
    Field::TransactionPayerPersonalID, Field::TransactionPayerAcc, Field::TransactionPayerINN,
    Field::TransactionPayerPersonName, Field::TransactionPayerPersonAddress,
    Field::TransactionPayerTradeName, Field::TransactionPayeePersonalID, Field::TransactionPayeeAcc,
    Field::TransactionPayeeINN, Field::TransactionPayeePersonName, Field::TransactionPayeePersonAddress,
    Field::TransactionPayeeTradeName, Field::TransactionPurpose, Field::RemittanceInfo, Field::F101R,
    Field::F106R, Field::F107R, Field::F108R, Field::F109R, Field::F110R, Field::F111R, Field::F112R,
};

// The register's columns: header, cell text of an entry, alignment.
struct CRegisterColumn
{
    const char *title;
    QString (*cell)(const CTransaction &entry);
    Qt::Alignment alignment;
};

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

// Each column reads one field of an entry. Dates and amounts are converted from their stored form;
// a sum held in kopecks, for example, shows as an amount.
const CRegisterColumn kRegisterColumns[] = {
    {"Ном.", [](const CTransaction &e) { return e.value(Field::PayerDocNo); }, kLeft},
    {"Дата", [](const CTransaction &e) { return fromXmlDate(e.value(Field::PayerDocDate)); }, kLeft},
    {"Сумма", [](const CTransaction &e) { return kopecksToAmount(e.value(Field::TransactionSum)); },
     Qt::AlignRight | Qt::AlignVCenter},
    {"Счет плательщика", [](const CTransaction &e) { return e.value(Field::TransactionPayerAcc); }, kLeft},
    {"Счет получателя", [](const CTransaction &e) { return e.value(Field::TransactionPayeeAcc); }, kLeft},
    {"Индекс", [](const CTransaction &e) { return e.value(Field::PaymentID); }, kLeft},
};

// The class a kind calls for; null for a kind no class has.
const char *classForKind(const QString &kind, bool withRegister)
{
    static const struct
    {
        const char *kind;
        const char *name;
    } kClasses[] = {
        {"02", "ED103"}, {"06", "ED104"}, {"16", "ED105"}, {"09", "ED111"},
    };
    // Kind "01" maps to two classes: an order with register entries becomes ED108, and one without
    // becomes ED101. The other listed kinds have one class each. Any unlisted kind gets null, so
    // no message can be built for it.
    if (kind == QLatin1String("01"))
        return withRegister ? "ED108" : "ED101";
    for (const auto &entry : kClasses) {
        if (kind == QLatin1String(entry.kind))
            return entry.name;
    }
    return nullptr;
}

// Every field to that from has under the same element or attribute name:
// from is written under to's element name and read back into to. False,
// with the reason in error, when from cannot be written.
bool carryFields(CED *from, CED *to, QString *error)
{
    QByteArray xml;
    {
        // from's element name is swapped for to's only while from writes, so the XML carries the
        // root name that to's load reads. The rollback restores from's name even when the write
        // fails.
        QScopedValueRollback<QString> renamed(from->nodeName, to->nodeName);
        if (!from->saveToBuffer(&xml, error))
            return false;
    }
    // The load's result is not checked. to also takes from's codec.
    to->loadFromBuffer(xml);
    to->setCodec(from->codec());
    return true;
}

bool hasField(CED *message, int code)
{
    // A code the class lacks yields the shared empty field, so the test compares addresses rather
    // than values. A field that exists but is empty still counts as present.
    return &message->field(code) != &CED::emptyField();
}

// The fields of the payment classes besides the identity, as a question
// names them; those the form does not bind come first.
const struct
{
    int code;
    const char *name;
} kPaymentFields[] = {
    {Field::AcptSum, "AcptSum"},
    {Field::SystemCode, "SystemCode"},
    {Field::SessionID, "SessionID"},
    {Field::AccDocNo, "AccDoc/AccDocNo"},
    {Field::AccDocDate, "AccDoc/AccDocDate"},
    {Field::PaytKind, "PaytKind"},
    {Field::Sum, "Sum"},
    {Field::PayerINN, "Payer/INN"},
    {Field::PayerKPP, "Payer/KPP"},
    {Field::PayerName, "Payer/Name"},
    {Field::PayerPersonalAcc, "Payer/PersonalAcc"},
    {Field::PayerBIC, "Payer/Bank/BIC"},
    {Field::PayerCorrespAcc, "Payer/Bank/CorrespAcc"},
    {Field::PayeeINN, "Payee/INN"},
    {Field::PayeeKPP, "Payee/KPP"},
    {Field::PayeeName, "Payee/Name"},
    {Field::PayeePersonalAcc, "Payee/PersonalAcc"},
    {Field::PayeeBIC, "Payee/Bank/BIC"},
    {Field::PayeeCorrespAcc, "Payee/Bank/CorrespAcc"},
    {Field::TransKind, "TransKind"},
    {Field::Priority, "Priority"},
    {Field::PaymentID, "PaymentID"},
    {Field::Purpose, "Purpose"},
    {Field::PaytCondition, "PaytCondition"},
    {Field::AcptTerm, "AcptTerm"},
    {Field::DocDispatchDate, "DocDispatchDate"},
    {Field::PartialPaytNo, "PartialPayt/PaytNo"},
    {Field::PartialTransKind, "PartialPayt/TransKind"},
    {Field::PartialAccDocNo, "PartialPayt/AccDoc/AccDocNo"},
    {Field::PartialAccDocDate, "PartialPayt/AccDoc/AccDocDate"},
    {Field::SumResidualPayt, "PartialPayt/SumResidualPayt"},
    {Field::ReceiptDate, "ReceiptDate"},
    {Field::FileDate, "FileDate"},
    {Field::TransContent, "TransContent"},
    {Field::ChargeOffDate, "ChargeOffDate"},
    {Field::MaturityDate, "MaturityDate"},
    {Field::ReceiptDateCollectBank, "ReceiptDateCollectBank"},
    {Field::DrawerStatus, "DepartmentalInfo/DrawerStatus"},
    {Field::CBC, "DepartmentalInfo/CBC"},
    {Field::OKATO, "DepartmentalInfo/OKATO"},
    {Field::PaytReason, "DepartmentalInfo/PaytReason"},
    {Field::TaxPeriod, "DepartmentalInfo/TaxPeriod"},
    {Field::DocNo, "DepartmentalInfo/DocNo"},
    {Field::DocDate, "DepartmentalInfo/DocDate"},
    {Field::TaxPaytKind, "DepartmentalInfo/TaxPaytKind"},
};

// "Реестр из 21 перевода", "из 10 переводов".
QString registerOf(int count)
{
    // Counts ending in 1, except those ending in 11, take the singular form. For example, 21 and
    // 101 give "перевода", while 11 and 111 give "переводов".
    const bool one = count % 10 == 1 && count % 100 != 11;
    return QStringLiteral("Реестр из %1 %2")
        .arg(count)
        .arg(one ? QStringLiteral("перевода") : QStringLiteral("переводов"));
}

int transfersOf(CED *ed)
{
    auto *ed108 = dynamic_cast<CED108 *>(ed);
    // Any other class, or null, counts as having no transfers.
    return ed108 ? ed108->transactions.size() : 0;
}

qint64 number(const QString &text)
{
    // Text that is not a number gives 0, so such an id does not raise the next one.
    return text.toLongLong();
}

// The entries of an ED108's transfers; none for another message.
QList<CTransaction> registerIn(CED *ed)
{
    QList<CTransaction> entries;
    if (auto *ed108 = dynamic_cast<CED108 *>(ed)) {
        for (CCreditTransferTransactionInfo *transaction : ed108->transactions) {
            CTransaction entry;
            // Each entry takes every transfer code, empty ones too, so the loaded copy and the
            // working entries compare field for field.
            for (int code : kTransactionCodes)
                entry.insert(code, transaction->field(code));
            entries << entry;
        }
    }
    return entries;
}

} // namespace

EpdForm::EpdForm(ViewForm *viewForm, QWidget *parent)
    : CEditorDialog(viewForm, parent)
{
    registerImages();
    setupUi(this);
    // A window of the editor's owner, not of the editor: its fields are none
    // of the payment's.
    transactionForm = new TransactionForm(this, parent);
    binding->addAmountField(lineEdit_Sum);
    binding->addAmountField(lineEdit_PartialPayt_SumResidualPayt);
    binding->refuseZero(lineEdit_Sum, QStringLiteral("Сумма"), QStringLiteral("суммы переводов реестра"));
    binding->spellAmount(lineEdit_Sum, plainTextEdit_SumPropis);
    // The callback gives the BIC typed for the payer or for the payee, as its flag asks.
    binding->setupKeyActions(actionKeyUbr, actionKeyKo, lineEdit_Payer_PersonalAcc,
                             lineEdit_Payee_PersonalAcc, [this](bool payer) { return focusedBic(payer); });

    // Both buttons add an entry. updatePanels shows the first only on an order without entries,
    // which it turns into a register, and the second only while a register is shown.
    connect(pushButtonAddRegister, &QPushButton::clicked, this, &EpdForm::addTransaction);
    connect(pushButtonAddTransaction, &QPushButton::clicked, this, &EpdForm::addTransaction);
    connect(pushButtonDelTransaction, &QPushButton::clicked, this, &EpdForm::delTransaction);
    connect(pushButtonEditTransaction, &QPushButton::clicked, this, &EpdForm::editTransaction);
    connect(tableWidget, &QTableWidget::doubleClicked, this, &EpdForm::editTransaction);
    connect(transactionForm, &TransactionForm::transChanged, this, &EpdForm::saveTransaction);
    connect(transactionForm, &TransactionForm::typedSumChanged, this, &EpdForm::transferTyped);
    connect(pushButtonSave, &QPushButton::clicked, this, &EpdForm::saveSlot);
    connect(pushButtonPrint, &QPushButton::clicked, this, &EpdForm::printSlot);
    connect(pushButtonCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(comboBox_TransKind, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &EpdForm::updatePanels);

    QStringList headers;
    for (const CRegisterColumn &column : kRegisterColumns)
        headers << QString::fromUtf8(column.title);
    tableWidget->setColumnCount(headers.size());
    tableWidget->setHorizontalHeaderLabels(headers);
    tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    bindWidgets();
}

EpdForm::~EpdForm()
{
    delete transactionForm;
    // The form owns the entries behind the table. loadedRegister holds copies by value and needs
    // no freeing.
    qDeleteAll(transactions);
}

void EpdForm::bindWidgets()
{
    setWidgetCodes({
        {lineEdit_AccDocNo, Field::AccDocNo, TypeText},
        {lineEdit_AccDocDate, Field::AccDocDate, TypeDate},
        {comboBox_TransKind, Field::TransKind, TypeCode2},
        {comboBox_PaytKind, Field::PaytKind, TypePaytKind},
        {lineEdit_Sum, Field::Sum, TypeText},
        {lineEdit_Payer_INN, Field::PayerINN, TypeText},
        {plainTextEdit_Payer_Name, Field::PayerName, TypePlain},
        {lineEdit_Payer_PersonalAcc, Field::PayerPersonalAcc, TypeText},
        {lineEdit_Payer_Bank_BIC, Field::PayerBIC, TypeText},
        {lineEdit_Payer_Bank_CorrespAcc, Field::PayerCorrespAcc, TypeText},
        {lineEdit_Payee_Bank_BIC, Field::PayeeBIC, TypeText},
        {lineEdit_Payee_Bank_CorrespAcc, Field::PayeeCorrespAcc, TypeText},
        {lineEdit_Payee_INN, Field::PayeeINN, TypeText},
        {plainTextEdit_Payee_Name, Field::PayeeName, TypePlain},
        {lineEdit_Payee_PersonalAcc, Field::PayeePersonalAcc, TypeText},
        {lineEdit_Priority, Field::Priority, TypeText},
        {lineEdit_PaymentID, Field::PaymentID, TypeText},
        {plainTextEdit_Purpose, Field::Purpose, TypePlain},
        {comboBox_PaytCondition, Field::PaytCondition, TypeCode1},
        {lineEdit_AcptTerm, Field::AcptTerm, TypeText},
        {lineEdit_DocDispatchDate, Field::DocDispatchDate, TypeDate},
        {lineEdit_PartialPayt_PaytNo, Field::PartialPaytNo, TypeText},
        {lineEdit_PartialPayt_TransKind, Field::PartialTransKind, TypeText},
        {lineEdit_PartialPayt_AccDoc_AccDocNo, Field::PartialAccDocNo, TypeText},
        {lineEdit_PartialPayt_AccDoc_AccDocDate, Field::PartialAccDocDate, TypeDate},
        {lineEdit_PartialPayt_SumResidualPayt, Field::SumResidualPayt, TypeText},
        {lineEdit_ReceiptDate, Field::ReceiptDate, TypeDate},
        {lineEdit_FileDate, Field::FileDate, TypeDate},
        {lineEdit_TransContent, Field::TransContent, TypeText},
        {lineEdit_ChargeOffDate, Field::ChargeOffDate, TypeDate},
        {lineEdit_MaturityDate, Field::MaturityDate, TypeDate},
        {lineEdit_ReceiptDateCollectBank, Field::ReceiptDateCollectBank, TypeDate},
        {lineEdit_DepartmentalInfo_DrawerStatus, Field::DrawerStatus, TypeText},
        {lineEdit_Payer_KPP, Field::PayerKPP, TypeText},
        {lineEdit_Payee_KPP, Field::PayeeKPP, TypeText},
        {lineEdit_DepartmentalInfo_CBC, Field::CBC, TypeText},
        {lineEdit_DepartmentalInfo_OKATO, Field::OKATO, TypeText},
        {lineEdit_DepartmentalInfo_PaytReason, Field::PaytReason, TypeText},
        {lineEdit_DepartmentalInfo_TaxPeriod, Field::TaxPeriod, TypeText},
        {lineEdit_DepartmentalInfo_DocNo, Field::DocNo, TypeText},
        {lineEdit_DepartmentalInfo_DocDate, Field::DocDate, TypeText},
        {lineEdit_DepartmentalInfo_TaxPaytKind, Field::TaxPaytKind, TypeText},
    });
}

void EpdForm::setEd(QTableView *view, CNode *node, int row)
{
    CED *ed = open(view, node, row);
    if (!ed)
        return;
    // The loaded Sum is kept apart because the field shows the register total instead. heldSum is
    // what Save stores when the total cannot be counted.
    heldSum = ed->field(Field::Sum);
    loadTransactions(ed);
    if (!transactions.isEmpty()) {
        updateRegisterSum();
        // The total shown in place of the Sum held is no change of the user's.
        binding->takeAsLoaded(lineEdit_Sum, registerSum());
    }
    // Which panels show depends on the kind and on whether the register has entries, so they are
    // set after the register is loaded.
    updatePanels();
    show();
    raise();
    activateWindow();
}

QString EpdForm::transKind() const
{
    // The kind is the first two characters of the combo's text, for example "01" from an item that
    // begins with that code.
    return comboBox_TransKind->currentText().left(2);
}

QString EpdForm::focusedBic(bool payer) const
{
    return (payer ? lineEdit_Payer_Bank_BIC : lineEdit_Payee_Bank_BIC)->text();
}

CED *EpdForm::createEdForTransKind(QString *error) const
{
    CED *ed = guard->document();
    const char *name = classForKind(transKind(), !transactions.isEmpty());
    // With no document, or with a kind that has no class, the result is null with no error, so
    // target shows no box.
    if (!ed || !name)
        return nullptr;
    // The built message is freed if carrying the fields fails, so a failure leaves nothing behind.
    std::unique_ptr<CED> created(static_cast<CED *>(createED(QLatin1String(name))));
    return carryFields(ed, created.get(), error) ? created.release() : nullptr;
}

bool EpdForm::needsNewEd() const
{
    // A new message is needed when the kind differs from the stored one, or when having entries
    // does not match the loaded message having transfers, or when typed values fit only the kind's
    // class. For example, an ED108 with 3 transfers whose register was emptied gives true == true,
    // which calls for a new message.
    return guard->document()->field(Field::TransKind) != binding->storedValue(comboBox_TransKind)
           || transactions.isEmpty() == (transfersOf(guard->document()) > 0) || holdsValueOfKindClass();
}

// The transfers Save would drop with the register: the window's, or those
// of a message put in place of the one it showed.
int EpdForm::registerDropped(CED *created) const
{
    // An ED108 keeps every entry, so it drops nothing.
    if (created->nodeName == QLatin1String("ED108"))
        return 0;
    // With an empty register that never held loaded entries, the loaded message's own transfers
    // are what would go. Otherwise the count is the entries in the table, which is 0 once loaded
    // entries have all been deleted.
    return transactions.isEmpty() && !registerLoaded ? transfersOf(guard->document()) : transactions.size();
}

// A message loaded with a kind of another class (an ED101 of kind "16")
// shows that kind's fields; what is typed there is kept by that class.
bool EpdForm::holdsValueOfKindClass() const
{
    CED *ed = guard->document();
    const char *name = classForKind(transKind(), !transactions.isEmpty());
    // A kind without a class, or a message already of the kind's class, has no such values to
    // keep.
    if (!name || ed->nodeName == QLatin1String(name))
        return false;
    const std::unique_ptr<CED> kindClass(static_cast<CED *>(createED(QLatin1String(name))));
    const QList<int> codes = binding->codesWithValues();
    // The check is true when a bound field with a value is missing from the loaded class but
    // exists in the kind's class.
    return std::any_of(codes.cbegin(), codes.cend(),
                       [&](int code) { return !hasField(ed, code) && hasField(kindClass.get(), code); });
}

CED *EpdForm::target(bool forPrint, const QString &operation) const
{
    CED *ed = edited(operation);
    if (!ed)
        return nullptr;
    if (!showsListedItem(comboBox_TransKind)) {
        warningBox(operation, QStringLiteral("Не выбран вид операции. Выберите вид операции."));
        return nullptr;
    }
    // Printing gets a copy even when the loaded message suffices, so what it prints is never the
    // loaded message itself. Saving gets the loaded message to store in place.
    if (!needsNewEd())
        return forPrint ? static_cast<CED *>(ed->clone()) : ed;
    QString error;
    CED *created = createEdForTransKind(&error);
    // A box appears only when carrying the fields failed. A null result for a kind without a class
    // returns silently.
    if (!error.isEmpty())
        criticalBox(operation, error);
    return created;
}

// A new message takes the kind its class was chosen by.
void EpdForm::store(CED *target) const
{
    CEditorDialog::store(target);
    // needsNewEd is still true for a built message here, so the built message takes the kind
    // chosen in the combo.
    if (needsNewEd())
        target->field(Field::TransKind) = transKind();
    storeTransactions(target);
}

bool EpdForm::holdsChanges() const
{
    return formChanged() || transactionForm->holdsChanges();
}

bool EpdForm::formChanged() const
{
    // A hidden form counts as unchanged, whatever its widgets hold.
    return isVisible() && (binding->changed() || registerChanged());
}

QString EpdForm::saveQuestion() const
{
    // Without changes typed in the transfer window, the base question is asked. Otherwise the
    // question names the transfer number, alone or together with the message.
    if (!transactionForm->holdsChanges())
        return CEditorDialog::saveQuestion();
    const int transfer = transactionForm->number();
    if (!formChanged())
        return QStringLiteral("Сохранить изменения перевода № %1 в %2?").arg(transfer).arg(editedName());
    return QStringLiteral("Сохранить изменения в %1 и в переводе № %2?").arg(editedName()).arg(transfer);
}

QStringList EpdForm::typedParts() const
{
    QStringList parts;
    if (formChanged())
        parts << CEditorDialog::typedParts();
    if (transactionForm->holdsChanges())
        parts << QStringLiteral("перевода № %1 %2 в окне «%3»")
                     .arg(transactionForm->number())
                     .arg(editedName(), transactionForm->windowTitle());
    return parts;
}

void EpdForm::discardChanges()
{
    transactionForm->discard();
    close();
}

bool EpdForm::saveChanges()
{
    // Changes typed in the transfer window are saved first. If that is refused, the message itself
    // is not saved.
    return (!transactionForm->holdsChanges() || transactionForm->saveChanges()) && save();
}

void EpdForm::saveSlot()
{
    saveChanges();
}

void EpdForm::done(int result)
{
    // Closing first asks about changes typed in the transfer window, and a refusal keeps the form
    // open. Otherwise that typing is discarded so it does not outlive the form.
    if (!transferLeft(QStringLiteral("Закрыть без них?")))
        return;
    transactionForm->discard();
    CEditorDialog::done(result);
}

bool EpdForm::transferLeft(const QString &goOn)
{
    return unstoredWork().dropConfirmed(windowTitle(), {transactionForm}, {}, goOn);
}

bool EpdForm::save()
{
    // Dates, amounts and the replacement are all checked before any message is built.
    if (!binding->datesValid(kSaveTitle) || !binding->amountsValid(kSaveTitle) || !guard->replacementConfirmed())
        return false;
    CED *ed = target(false, kSaveTitle);
    if (!ed)
        return false;
    // Only a built message is owned here. The loaded one stays the guard's, so a refused check
    // below frees only a built message.
    std::unique_ptr<CED> created(ed == guard->document() ? nullptr : ed);
    if (!storedFits(ed) || !dropConfirmed(ed))
        return false;
    if (created) {
        store(ed);
        // release passes the built message to the receiver of edChanged.
        emit edChanged(guard->table(), created.release(), guard->row());
    } else {
        storeInPlace(ed);
    }
    close();
    return true;
}

QStringList EpdForm::droppedFields(CED *created) const
{
    QHash<int, QString> values;
    // Every payment field starts from the loaded message, and the bound widgets then override with
    // their current values. So a field the form does not show still counts when the message holds
    // it.
    for (const auto &field : kPaymentFields)
        values.insert(field.code, guard->document()->field(field.code));
    for (QWidget *widget : binding->boundWidgets())
        values.insert(widget->property("code").toInt(), binding->storedValue(widget));
    QStringList names;
    for (const auto &field : kPaymentFields) {
        // A field is listed only when it holds a value and the target class lacks it. It is named
        // by its path, for example "Payer/KPP".
        if (!values.value(field.code).isEmpty() && !hasField(created, field.code))
            names << QLatin1String(field.name);
    }
    return names;
}

// The message Save stores into may leave out values the form holds: the
// register's transfers, fields its class does not have.
bool EpdForm::dropConfirmed(CED *created) const
{
    QStringList dropped;
    if (const int transfers = registerDropped(created))
        dropped << QStringLiteral("%1 не войдёт в ЭС %2.").arg(registerOf(transfers), created->nodeName);
    const QStringList fields = droppedFields(created);
    // One field and several fields get different wording. All reasons are joined into one question
    // whose default answer is No.
    if (fields.size() == 1)
        dropped << QStringLiteral("Поле %1 не войдёт в ЭС %2.").arg(fields.first(), created->nodeName);
    else if (!fields.isEmpty())
        dropped << QStringLiteral("Поля %1 не войдут в ЭС %2.")
                       .arg(fields.join(QStringLiteral(", ")), created->nodeName);
    if (dropped.isEmpty())
        return true;
    const CMessage question(QMessageBox::Question, kSaveTitle,
                            dropped.join(QLatin1Char(' ')) + QStringLiteral(" Продолжить?"),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return dialogs().message(question) == QMessageBox::Yes;
}

void EpdForm::printSlot()
{
    // Printing checks only dates, not amounts or the replacement.
    if (!binding->datesValid(kPrintTitle))
        return;
    if (CED *printed = target(true, kPrintTitle))
        print(printed);
}

// The register

void EpdForm::clearRegister()
{
    {
        // The register goes whole: no total to count meanwhile.
        const QSignalBlocker quiet(transactionForm);
        transactionForm->followRegister({});
    }
    qDeleteAll(transactions);
    transactions.clear();
    tableWidget->setRowCount(0);
    // The placeholder reason and the note belong to a register total, so an empty register shows
    // neither.
    lineEdit_Sum->setPlaceholderText(QString());
    label_RegisterSum->hide();
}

void EpdForm::loadTransactions(CED *ed)
{
    clearRegister();
    // loadedRegister is what registerChanged and storedValuesChanged compare against.
    loadedRegister = registerIn(ed);
    for (const CTransaction &loaded : qAsConst(loadedRegister)) {
        transactions.append(new CTransaction(loaded));
        tableWidget->setRowCount(transactions.size());
        setTransactionRow(transactions.size() - 1, loaded);
    }
    tableWidget->resizeColumnsToContents();
    tableWidget->selectRow(0);
    // This records that the message came with transfers. registerDropped uses it once all of them
    // are deleted.
    registerLoaded = !transactions.isEmpty();
}

bool EpdForm::storedValuesChanged(CED *now) const
{
    // Besides the base check, transfers in the stored message that differ from those loaded count
    // as a change.
    return CEditorDialog::storedValuesChanged(now) || registerIn(now) != loadedRegister;
}

bool EpdForm::registerChanged() const
{
    // Entries are compared in order and by count, so reordering, adding or removing one counts as
    // a change.
    return !std::equal(transactions.cbegin(), transactions.cend(), loadedRegister.cbegin(), loadedRegister.cend(),
                       [](const CTransaction *entry, const CTransaction &loaded) { return *entry == loaded; });
}

// An ED108 gets one transfer per entry, and the amount the form shows for
// them; without any, the amount typed.
void EpdForm::storeTransactions(CED *target) const
{
    auto *ed108 = dynamic_cast<CED108 *>(target);
    if (!ed108)
        return;
    // With no entries the message's own Sum is kept. Otherwise the register total is stored, or
    // heldSum when the total cannot be counted or equals it.
    const QString sum = transactions.isEmpty() ? ed108->Sum : registerSum();
    const CTransaction *open = typedTransfer();
    // Values typed but not yet saved in the transfer window are stored in place of their entry, so
    // Save takes what that window shows.
    const CTransaction typed = open ? transactionForm->typedEntry() : CTransaction();
    ed108->clearItems(true);
    for (CTransaction *entry : transactions) {
        auto *transaction = new CCreditTransferTransactionInfo;
        for (int code : kTransactionCodes)
            transaction->field(code) = entry == open ? typed.value(code) : (*entry)[code];
        ed108->appendTransaction(transaction);
    }
    ed108->Sum = sum;
}

void EpdForm::setTransactionRow(int row, const CTransaction &entry)
{
    // One cell per register column, replacing whatever items the row had.
    for (int column = 0; column < int(std::size(kRegisterColumns)); ++column) {
        auto *item = new QTableWidgetItem(kRegisterColumns[column].cell(entry));
        item->setTextAlignment(kRegisterColumns[column].alignment);
        tableWidget->setItem(row, column, item);
    }
}

const CTransaction *EpdForm::typedTransfer() const
{
    // Only a transfer window holding changes gives its entry. Otherwise totals and storing use the
    // stored values.
    return transactionForm->holdsChanges() ? transactionForm->transaction() : nullptr;
}

CAmountTotal EpdForm::registerTotal() const
{
    const CTransaction *open = typedTransfer();
    const QString typedSum = open ? transactionForm->typedEntry().value(Field::TransactionSum) : QString();
    CAmountTotal total;
    for (int i = 0; i < transactions.size(); ++i) {
        const CTransaction *entry = transactions.at(i);
        // Each amount goes in with its index, so the total can name the first entry that is not an
        // amount.
        total.add(entry == open ? typedSum : entry->value(Field::TransactionSum), i);
    }
    return total;
}

bool EpdForm::heldSumIs(const CAmountTotal &total) const
{
    // An unreadable heldSum never equals a total, so the note stays shown.
    return isAmount(heldSum) && heldSum.toLongLong() == total.value();
}

QString EpdForm::registerSum() const
{
    const CAmountTotal total = registerTotal();
    // For example, with heldSum "100000" and entries of 50000 each, the total equals heldSum and
    // heldSum is kept. Entries of 60000 and 50000 give "110000" instead.
    return total.fits() && !heldSumIs(total) ? QString::number(total.value()) : heldSum;
}

// The amount of a register is its total. A total past 18 digits, or of a
// transfer amount that is none, is no total: the amount stays empty and
// says why. The note tells what Save stores while it is not the Sum held,
// or that it refuses a total past 18 digits.
void EpdForm::updateRegisterSum()
{
    const CAmountTotal total = registerTotal();
    const QString kopecks = total.fits() ? QString::number(total.value()) : QString();
    // A negative badItem means every entry was an amount, so a total that does not fit has gone
    // past 18 digits.
    const bool tooLarge = !total.fits() && total.badItem() < 0;
    const QString reason = total.fits() ? QString()
                           : tooLarge   ? QStringLiteral("больше 18 цифр")
                                        : QStringLiteral("перевод № %1: не сумма").arg(total.badItem() + 1);
    lineEdit_Sum->setPlaceholderText(reason);
    // The field shows the total, or stays empty with the reason as its placeholder.
    CFormBinding::setAmount(lineEdit_Sum, kopecks);
    // The note hides for an empty register, and when the total is counted and equals heldSum.
    label_RegisterSum->setVisible(!transactions.isEmpty() && !(total.fits() && heldSumIs(total)));
    if (tooLarge)
        label_RegisterSum->setText(QStringLiteral("Итог реестра не подсчитан (%1): сохранение ЭС будет отклонено.")
                                       .arg(reason));
    else if (!total.fits())
        label_RegisterSum->setText(QStringLiteral("Итог реестра не подсчитан (%1): будет сохранена сумма в ЭС %2.")
                                       .arg(reason, namedAmount(heldSum)));
    else
        label_RegisterSum->setText(
            QStringLiteral("Сумма в ЭС (%1) не равна итогу реестра: показан итог реестра %2, он и будет сохранён.")
                .arg(namedAmount(heldSum), kopecksToAmount(kopecks))
            + typedSumNote());
}

// The sum typed in the transfer dialog, when the total takes it in place
// of the one the register holds.
QString EpdForm::typedSumNote() const
{
    const CTransaction *open = typedTransfer();
    // No note is shown when no transfer is being typed, or when the typed sum equals the stored
    // one.
    if (!open || transactionForm->typedEntry().value(Field::TransactionSum) == open->value(Field::TransactionSum))
        return QString();
    return QStringLiteral(" Итог включает сумму перевода № %1, введённую в окне «%2».")
        .arg(transactionForm->number())
        .arg(transactionForm->windowTitle());
}

void EpdForm::transferTyped()
{
    // A sum typed in the transfer window changes the total shown only while there is a register.
    if (!transactions.isEmpty())
        updateRegisterSum();
}

void EpdForm::addTransaction()
{
    qint64 id = 0;
    for (const CTransaction *entry : qAsConst(transactions))
        id = std::max(id, number(entry->value(Field::TransactionID)));
    auto *entry = new CTransaction{{Field::TransactionID, QString::number(id + 1)}};
    transactions.append(entry);
    const int row = transactions.size() - 1;
    tableWidget->setRowCount(transactions.size());
    setTransactionRow(row, *entry);
    updateRegisterSum();
    // The first entry turns an order into a register, so the panels switch.
    if (transactions.size() == 1)
        updatePanels();
    tableWidget->selectRow(row);
}

// A transfer typed in the dialog is stored or dropped, as the user answers,
// before the dialog shows the entry again or another.
void EpdForm::editTransaction()
{
    const int row = tableWidget->currentRow();
    // The row must index an entry, and unsaved typing in the transfer window is settled first; a
    // refusal leaves that window as it is.
    if (row >= 0 && row < transactions.size() && unstoredWork().leaveConfirmed(transactionForm, windowTitle()))
        transactionForm->setTransaction(transactions.at(row), row);
}

// Removes every selected row, from the last up, whatever order they were
// selected in.
void EpdForm::delTransaction()
{
    QList<int> rows;
    for (const QModelIndex &index : tableWidget->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty())
        return;
    const CTransaction *open = transactionForm->transaction();
    // The user is asked about unsaved typing only when the open transfer is among the rows
    // removed.
    const bool openGoes =
        std::any_of(rows.cbegin(), rows.cend(), [&](int row) { return transactions.at(row) == open; });
    if (openGoes && !transferLeft(QStringLiteral("Удалить без сохранения?")))
        return;
    // Removing from the highest index first keeps the lower indices valid. For rows 1 and 3,
    // removing 1 first would shift 3 to 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : qAsConst(rows)) {
        tableWidget->removeRow(row);
        delete transactions.takeAt(row);
    }
    transactionForm->followRegister(transactions);
    tableWidget->clearSelection();
    // After the descending sort, rows.last() is the lowest row removed, so the selection lands
    // there or on the new last row. For example, removing rows 3 and 4 of 5 selects row 2.
    tableWidget->selectRow(std::min(rows.last(), tableWidget->rowCount() - 1));
    updateRegisterSum();
    if (transactions.isEmpty())
        updatePanels();
}

void EpdForm::saveTransaction(int row)
{
    // A row out of range is ignored.
    if (row < 0 || row >= transactions.size())
        return;
    // Only the changed row is rebuilt, from the entry the transfer window stored.
    setTransactionRow(row, *transactions.at(row));
    tableWidget->resizeColumnsToContents();
    updateRegisterSum();
}

// Panels by kind

void EpdForm::updatePanels()
{
    const QString kind = comboBox_TransKind->currentText().left(2);
    const auto is = [&kind](std::initializer_list<const char *> kinds) {
        return std::any_of(kinds.begin(), kinds.end(), [&kind](const char *k) { return kind == QLatin1String(k); });
    };
    const bool memorial = kind == QLatin1String("09");
    const bool order = kind == QLatin1String("01");
    // The register panels show only for kind "01" with entries. The add-register button shows for
    // that kind without entries.
    const bool withRegister = order && !transactions.isEmpty();

    const struct
    {
        QList<QWidget *> widgets;
        bool shown;
    } panels[] = {
        {{lineEdit_ReceiptDate, label_ReceiptDate, lineEdit_ChargeOffDate, label_ChargeOffDate},
         is({"01", "02", "06"})},
        {{lineEdit_MaturityDate, label_MaturityDate, frame_PaytCondition, frame_ReceiptDateCollectBank},
         is({"02"})},
        {{lineEdit_DepartmentalInfo_DrawerStatus, label_DrawerStatus, frame_DepartmentalInfo},
         is({"01", "06", "16"})},
        {{lineEdit_Payer_INN, label_Payer_INN, lineEdit_Payer_KPP, label_Payer_KPP,
          lineEdit_Payer_Bank_CorrespAcc, label_Payer_Bank_CorrespAcc, lineEdit_Payee_INN, label_Payee_INN,
          lineEdit_Payee_KPP, label_Payee_KPP, lineEdit_Payee_Bank_CorrespAcc, label_Payee_Bank_CorrespAcc,
          lineEdit_Priority, label_Priority},
         !memorial},
        {{frame_PartialPayt}, is({"16"})},
        {{frame_FileDate}, is({"02", "06"})},
        {{frame_CreditTransferTransactionInfo, pushButtonEditTransaction, pushButtonAddTransaction,
          pushButtonDelTransaction},
         withRegister},
        {{pushButtonAddRegister}, order && transactions.isEmpty()},
    };
    for (const auto &panel : panels) {
        for (QWidget *widget : panel.widgets)
            widget->setVisible(panel.shown);
    }

    const struct
    {
        QLabel *label;
        const char *memorialText;
        const char *text;
    } captions[] = {
        {label_Payer_Name, "Наим. счета", "Плательщик"},
        {label_Payee_Name, "Наим. счета", "Получатель"},
        {label_Payer_Bank, "Реквизиты по дебету", "Банк плательщика"},
        {label_Payee_Bank, "Реквизиты по кредиту", "Банк получателя"},
        {label_Purpose,
         "Содержание операции, наименование, номер и дата документа, на основании которого "
         "составлен мем. ордер",
         "Назначение платежа"},
    };
    for (const auto &caption : captions)
        caption.label->setText(QString::fromUtf8(memorial ? caption.memorialText : caption.text));

    // The amount of a register is its total.
    lineEdit_Sum->setReadOnly(withRegister);
    for (QPlainTextEdit *edit : {plainTextEdit_SumPropis, plainTextEdit_Payer_Name, plainTextEdit_Payee_Name,
                                 plainTextEdit_Purpose})
        edit->viewport()->update();
    verticalLayout_2->activate();
    // The height follows the panels now visible; the width stays.
    resize(width(), sizeHint().height());
}
