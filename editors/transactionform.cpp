/*
 * A dialog for editing one transaction of a register, its widgets bound to the transaction's
 * fields through a CFormBinding. setTransaction loads an entry and remembers its row. saveChanges
 * checks dates and amounts, writes the widgets back into that entry and emits transChanged with
 * the row. followRegister keeps the row in step with the register and drops the entry once the
 * register no longer holds it. typedEntry gives what saving would write, without touching the
 * entry.
 */
#include "editors/transactionform.h"

#include "editors/epdform.h"
#include "editors/formbinding.h"
#include "model/fields.h"
#include "resources/images/images.h"
#include "shell/dialogplace.h"

TransactionForm::TransactionForm(EpdForm *editor, QWidget *parent)
    : QDialog(parent)
    , editor(editor)
{
    registerImages();
    setupUi(this);
    keepPlace(this);
    // The binding comes after setupUi, because addAmountField and setupKeyActions take widgets
    // that setupUi creates.
    binding = new CFormBinding(this);
    binding->addAmountField(lineEdit_TransactionSum);
    // With no madeOf given, a refusal asks the user to type the sum.
    binding->refuseZero(lineEdit_TransactionSum, QStringLiteral("Сумма перевода"));
    connect(pushButtonSave, &QPushButton::clicked, this, &TransactionForm::saveSlot);
    connect(pushButtonCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(lineEdit_TransactionSum, &QLineEdit::textChanged, this, &TransactionForm::typedSumChanged);
    // When the dialog finishes, listeners are told about the sum again, so they can drop what was
    // typed.
    connect(this, &QDialog::finished, this, &TransactionForm::typedSumChanged);
    // Each key action asks the editor for the bank code of the payer's or the payee's account.
    binding->setupKeyActions(actionKeyUbr, actionKeyKo, lineEdit_Payer_Acc, lineEdit_Payee_Acc,
                             [this](bool payer) { return this->editor->focusedBic(payer); });

    // Only widgets given a code here are walked on load and store.
    setWidgetCodes({
        {lineEdit_TransactionID, Field::TransactionID, TypeText},
        {lineEdit_PayerDocNo, Field::PayerDocNo, TypeText},
        {lineEdit_PayerDocDate, Field::PayerDocDate, TypeDate},
        {lineEdit_OperationID, Field::OperationID, TypeText},
        {lineEdit_TransactionDate, Field::TransactionDate, TypeDate},
        {lineEdit_TransactionSum, Field::TransactionSum, TypeText},
        {lineEdit_PaymentID, Field::PaymentID, TypeText},
        {lineEdit_Payer_PersonalID, Field::TransactionPayerPersonalID, TypeText},
        {lineEdit_Payer_Acc, Field::TransactionPayerAcc, TypeText},
        {lineEdit_Payer_INN, Field::TransactionPayerINN, TypeText},
        {lineEdit_Payer_PersonName, Field::TransactionPayerPersonName, TypeText},
        {lineEdit_Payer_PersonAddress, Field::TransactionPayerPersonAddress, TypeText},
        {plainTextEdit_Payer_TradeName, Field::TransactionPayerTradeName, TypePlain},
        {lineEdit_Payee_PersonalID, Field::TransactionPayeePersonalID, TypeText},
        {lineEdit_Payee_Acc, Field::TransactionPayeeAcc, TypeText},
        {lineEdit_Payee_INN, Field::TransactionPayeeINN, TypeText},
        {lineEdit_Payee_PersonName, Field::TransactionPayeePersonName, TypeText},
        {lineEdit_Payee_PersonAddress, Field::TransactionPayeePersonAddress, TypeText},
        {plainTextEdit_Payee_TradeName, Field::TransactionPayeeTradeName, TypePlain},
        {plainTextEdit_TransactionPurpose, Field::TransactionPurpose, TypePlain},
        {plainTextEdit_RemittanceInfo, Field::RemittanceInfo, TypePlain},
        {lineEdit_F101R, Field::F101R, TypeText},
        {lineEdit_F106R, Field::F106R, TypeText},
        {lineEdit_F107R, Field::F107R, TypeText},
        {lineEdit_F108R, Field::F108R, TypeText},
        {lineEdit_F109R, Field::F109R, TypeText},
        {lineEdit_F110R, Field::F110R, TypeText},
        {lineEdit_F111R, Field::F111R, TypeText},
        {lineEdit_F112R, Field::F112R, TypeText},
    });
}

// The amount field loses the focus as the dialog goes: nothing of that
// reaches the editor.
TransactionForm::~TransactionForm()
{
    lineEdit_TransactionSum->disconnect(this);
}

void TransactionForm::setTransaction(CTransaction *transaction, int at)
{
    entry = transaction;
    row = at;
    // Loading records each value, so changed() and storeWidgets compare against what the entry
    // held.
    binding->loadWidgets([this](int code) -> QString & { return (*entry)[code]; });
    // Listeners hear of the loaded sum even when setting the same text raised no textChanged.
    emit typedSumChanged();
    show();
    raise();
    activateWindow();
}

void TransactionForm::followRegister(const QList<CTransaction *> &entries)
{
    if (!entry)
        return;
    // indexOf gives -1 for an entry the register lost. Discarding then clears the entry, so no
    // save can write to it.
    row = entries.indexOf(entry);
    if (row < 0)
        discard();
}

void TransactionForm::discard()
{
    entry = nullptr;
    close();
}

bool TransactionForm::holdsChanges() const
{
    // A hidden form, or one with no entry, holds no changes.
    return isVisible() && entry && binding->changed();
}

QString TransactionForm::editedName() const
{
    return QStringLiteral("переводе № %1").arg(number());
}

QStringList TransactionForm::typedParts() const
{
    return {QStringLiteral("перевода № %1").arg(number())};
}

CED *TransactionForm::editedDocument() const
{
    return editor->editedDocument();
}

void TransactionForm::saveSlot()
{
    saveChanges();
}

CTransaction TransactionForm::typedEntry() const
{
    // Starting from a copy of the entry keeps the fields that no widget binds.
    CTransaction typed = entry ? *entry : CTransaction();
    binding->storeWidgets([&typed](int code) -> QString & { return typed[code]; });
    return typed;
}

bool TransactionForm::saveChanges()
{
    // Dates are checked before amounts. Each check warns and moves the focus itself, so only the
    // first problem is shown and nothing is stored.
    if (!entry || !binding->datesValid(windowTitle()) || !binding->amountsValid(windowTitle()))
        return false;
    binding->storeWidgets([this](int code) -> QString & { return (*entry)[code]; });
    emit transChanged(row);
    close();
    return true;
}
