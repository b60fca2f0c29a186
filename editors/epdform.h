#pragma once

// The payment order editor: payment orders, requests, collection orders,
// memorial orders and payment warrants (ED101, ED103, ED104, ED105, ED108,
// ED110, ED111, ED113, ED114) in the layout of the paper form, with the
// register of transfers of an ED108. A message whose kind or register
// changed is saved as a new message of the class they call for and handed
// to the main window through edChanged; otherwise it changes in place.

#include "editors/editordialog.h"
#include "editors/transactionform.h"
#include "model/limits.h"
#include "ui_EpdForm.h"

#include <QPointer>

class EpdForm : public CEditorDialog, private Ui::EpdForm
{
    Q_OBJECT

public:
    EpdForm(ViewForm *viewForm, QWidget *parent);
    ~EpdForm() override;

    // Loads ed, shown at row of view, and shows the dialog; anything but a
    // message is ignored.
    void setEd(QTableView *view, CNode *ed, int row) override;
    // Also a changed register, or a transfer its dialog holds changed.
    bool holdsChanges() const override;
    // Naming the transfer its dialog holds changed, when it does.
    QString saveQuestion() const override;
    QStringList typedParts() const override;
    // The transfer dialog's too.
    void discardChanges() override;
    // The transfer its dialog holds changed first, as that dialog's Save
    // stores it.
    bool saveChanges() override;

    // The kind the form stands for: the loaded code while the kind was not
    // changed, else the first two characters of the chosen item.
    QString transKind() const;
    // A new message of the class the kind and the register call for, with
    // every field of the edited message that its class has; null when no
    // class fits, or (with the reason in error) when the edited message
    // cannot be written. The caller owns it.
    CED *createEdForTransKind(QString *error = nullptr) const;
    // The payer's (true) or payee's bank code as the form shows it.
    QString focusedBic(bool payer) const;

    TransactionForm *transferEditor() const { return transactionForm; }

    // Closing by any road closes the transfer dialog too; a transfer typed
    // there and not saved is asked about first, and "Нет" keeps both open.
    void done(int result) override;

signals:
    // ed, owned by the receiver, takes the place of the message at row.
    void edChanged(QTableView *view, CNode *ed, int row);

private slots:
    void updatePanels();
    void saveSlot();
    void printSlot();
    void addTransaction();
    void delTransaction();
    void editTransaction();
    void saveTransaction(int row);
    // The total, with the amount typed in the transfer dialog.
    void transferTyped();

private:
    void bindWidgets();
    // Whether the form or the register holds a change.
    bool formChanged() const;
    // Whether the transfer dialog holds nothing typed, or the user lets it
    // go; goOn ends the question.
    bool transferLeft(const QString &goOn);
    // Save: false when nothing could be stored.
    bool save();
    // Whether Save needs a new message: the kind or the register's presence
    // differs from the loaded message's, or the form holds a value that the
    // loaded message has no field for and the class of the kind has.
    bool needsNewEd() const;
    int registerDropped(CED *created) const;
    bool holdsValueOfKindClass() const;
    // The message Save stores into (forPrint: a copy of it); null, with a
    // message to the user, when there is none.
    CED *target(bool forPrint, const QString &operation) const;
    // The widgets, the kind of a new message and the register.
    void store(CED *target) const override;
    // Asks first when created, the message of another class Save is to
    // store, leaves out the register or fields that hold values; true
    // when nothing is left out or the user goes on.
    bool dropConfirmed(CED *created) const;
    // The fields with a value, in the form or the edited message, that
    // created's class lacks.
    QStringList droppedFields(CED *created) const;

    void loadTransactions(CED *ed);
    // Also the register, against the one loaded.
    bool storedValuesChanged(CED *now) const override;
    bool registerChanged() const;
    // The transfer typed in the dialog goes in place of its entry.
    void storeTransactions(CED *target) const;
    void setTransactionRow(int row, const CTransaction &entry);
    // The entry whose transfer the dialog holds typed; null when none.
    const CTransaction *typedTransfer() const;
    // Takes the transfer typed in the dialog in place of its entry.
    CAmountTotal registerTotal() const;
    QString typedSumNote() const;
    bool heldSumIs(const CAmountTotal &total) const;
    // The Sum Save stores with the register: its total, or the Sum the
    // message held when that is the total or there is none.
    QString registerSum() const;
    void updateRegisterSum();
    void clearRegister();

    // Goes with the editor, which its key actions ask for bank codes.
    QPointer<TransactionForm> transactionForm;
    bool registerLoaded = false;
    QList<CTransaction *> transactions; // owned
    // The register as it was loaded.
    QList<CTransaction> loadedRegister;
    // The edited message's Sum as it was loaded.
    QString heldSum;
};
