/*
 * Edits a message in a dialog whose widgets the constructor ties to the message's fields through
 * setWidgetCodes, each with the kind of value it holds (text, date, plain text or code list). The
 * amount field is also given to binding, which checks it against zero and spells it into the plain
 * text beside it. setEd loads the message at a row of a table and brings the dialog forward only
 * when open accepts it. Saving takes the edited message, stores it in place, signals the guard's
 * row and closes; printing hands print a clone.
 */
#include "editors/clsepdform.h"

#include "editors/formbinding.h"
#include "model/ced.h"
#include "model/fields.h"
#include "resources/images/images.h"
#include "shell/dialogs.h"

namespace {

// Titles of the save path and the print path; each check on a path gets its title, so every box it
// shows is headed the same way.
const QString kSaveTitle = QStringLiteral("Сохранение ЭС");
const QString kPrintTitle = QStringLiteral("Печать ЭС");

} // namespace

ClsEpdForm::ClsEpdForm(ViewForm *viewForm, QWidget *parent)
    : CEditorDialog(viewForm, parent)
{
    registerImages();
    setupUi(this);
    binding->addAmountField(lineEdit_Sum);
    binding->refuseZero(lineEdit_Sum, QStringLiteral("Сумма"));
    binding->spellAmount(lineEdit_Sum, plainTextEdit_SumPropis);
    connect(pushButtonSave, &QPushButton::clicked, this, &ClsEpdForm::saveSlot);
    connect(pushButtonCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(pushButtonPrint, &QPushButton::clicked, this, &ClsEpdForm::printSlot);

    setWidgetCodes({
        {lineEdit_AccDocNo, Field::AccDocNo, TypeText},
        {lineEdit_AccDocDate, Field::AccDocDate, TypeDate},
        {comboBox_PaytKind, Field::PaytKind, TypePaytKind},
        {lineEdit_Sum, Field::Sum, TypeText},
        {lineEdit_TransKind, Field::TransKind, TypeText},
        {lineEdit_Priority, Field::Priority, TypeText},
        {lineEdit_RelatedDoc_RelatedDocNo, Field::RelatedDocNo, TypeText},
        {lineEdit_RelatedDoc_RelatedDocDate, Field::RelatedDocDate, TypeDate},
        {lineEdit_OrderingBank_BIC, Field::OrderingBankBIC, TypeText},
        {lineEdit_OrderingBank_SWBIC, Field::OrderingBankSWBIC, TypeText},
        {lineEdit_OrderingBank_BankAccount, Field::OrderingBankAccount, TypeText},
        {plainTextEdit_OrderingBank_Name, Field::OrderingBankName, TypePlain},
        {lineEdit_PrevInstrAgent_BIC, Field::PrevInstrAgentBIC, TypeText},
        {lineEdit_PrevInstrAgent_SWBIC, Field::PrevInstrAgentSWBIC, TypeText},
        {lineEdit_PrevInstrAgent_BankAccount, Field::PrevInstrAgentAccount, TypeText},
        {plainTextEdit_PrevInstrAgent_Name, Field::PrevInstrAgentName, TypePlain},
        {lineEdit_InstructingAgent_BIC, Field::InstructingAgentBIC, TypeText},
        {lineEdit_InstructingAgent_SWBIC, Field::InstructingAgentSWBIC, TypeText},
        {lineEdit_InstructingAgent_CorrespAcc, Field::InstructingAgentCorrespAcc, TypeText},
        {lineEdit_InstructedAgent_BIC, Field::InstructedAgentBIC, TypeText},
        {lineEdit_InstructedAgent_SWBIC, Field::InstructedAgentSWBIC, TypeText},
        {lineEdit_InstructedAgent_CorrespAcc, Field::InstructedAgentCorrespAcc, TypeText},
        {lineEdit_AcctWithInst_BIC, Field::AcctWithInstBIC, TypeText},
        {lineEdit_AcctWithInst_SWBIC, Field::AcctWithInstSWBIC, TypeText},
        {lineEdit_AcctWithInst_BankAccount, Field::AcctWithInstAccount, TypeText},
        {plainTextEdit_AcctWithInst_Name, Field::AcctWithInstName, TypePlain},
        {lineEdit_Beneficiary_BIC, Field::BeneficiaryBIC, TypeText},
        {lineEdit_Beneficiary_SWBIC, Field::BeneficiarySWBIC, TypeText},
        {lineEdit_Beneficiary_BankAccount, Field::BeneficiaryAccount, TypeText},
        {plainTextEdit_Beneficiary_Name, Field::BeneficiaryName, TypePlain},
        {plainTextEdit_Sndr2RecvrInfo, Field::Sndr2RecvrInfo, TypePlain},
    });
}

void ClsEpdForm::setEd(QTableView *view, CNode *node, int row)
{
    // When open refuses the node, the dialog is neither shown nor raised, and stays as it was.
    if (!open(view, node, row))
        return;
    show();
    raise();
    activateWindow();
}

void ClsEpdForm::saveSlot()
{
    // The result is dropped: a refused save keeps the dialog open, because close runs only after
    // every check has passed.
    saveChanges();
}

bool ClsEpdForm::saveChanges()
{
    CED *ed = edited(kSaveTitle);
    if (!ed)
        return false;
    // The form's fields are an ED107's: another message would lose them.
    if (ed->nodeName != QLatin1String("ED107")) {
        warningBox(kSaveTitle, QStringLiteral("ЭС ED107 заменён в таблице документом %1, в котором нет полей "
                                              "этого окна. Изменения сохранить некуда.")
                                   .arg(ed->nodeName));
        return false;
    }
    // The checks stop at the first that fails, so the confirmation is asked for only once dates
    // and amounts are valid, and storedFits runs only after it; until storeInPlace nothing has
    // been stored.
    if (!binding->datesValid(kSaveTitle) || !binding->amountsValid(kSaveTitle) || !guard->replacementConfirmed()
        || !storedFits(ed))
        return false;
    storeInPlace(ed);
    // Emitted after the store, so a receiver of the row finds the changed message; the dialog
    // closes last.
    emit edChanged(guard->row());
    close();
    return true;
}

// The printed copy keeps the fields the form does not show.
void ClsEpdForm::printSlot()
{
    CED *ed = edited(kPrintTitle);
    // Only dates are checked before printing, not amounts or the confirmation, and print gets the
    // clone, not ed.
    if (ed && binding->datesValid(kPrintTitle))
        print(static_cast<CED *>(ed->clone()));
}
