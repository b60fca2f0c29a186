#pragma once

// The dialog of one transfer of a payment order's register: it edits one
// register entry (field code to text) in place and reports its row.

#include "shell/unstoredwork.h"
#include "ui_TransactionForm.h"

#include <QDialog>
#include <QMap>

class CFormBinding;
class EpdForm;

using CTransaction = QMap<int, QString>;

class TransactionForm : public QDialog, public CTypedWork, private Ui::TransactionForm
{
    Q_OBJECT

public:
    // editor gives the banks' codes for the account keys.
    TransactionForm(EpdForm *editor, QWidget *parent);
    ~TransactionForm() override;

    // Shows the entry, which Save changes in place.
    void setTransaction(CTransaction *entry, int row);
    CTransaction *transaction() const { return entry; }
    // After the register changed: the entry's new row, or, when the entry
    // left the register, the dialog closes without storing.
    void followRegister(const QList<CTransaction *> &entries);
    // Closes without storing; Save stores nothing until the next entry.
    void discard();
    // The entry's number in the register, counted from 1.
    int number() const { return row + 1; }
    // Whether the dialog is open with a value its Save would store.
    bool holdsChanges() const override;
    // "переводе № 1".
    QString editedName() const override;
    // "перевода № 1".
    QStringList typedParts() const override;
    // The payment editor's.
    CED *editedDocument() const override;
    // The entry as Save would store it now.
    CTransaction typedEntry() const;
    // Save; false when nothing was stored.
    bool saveChanges() override;
    void discardChanges() override { discard(); }

signals:
    // The entry of row holds the edited values.
    void transChanged(int row);
    // The amount typed may have changed: after a keystroke, a load, or
    // the dialog closing.
    void typedSumChanged();

private slots:
    void saveSlot();

private:
    CTransaction *entry = nullptr;
    int row = -1;
    EpdForm *editor;
    CFormBinding *binding;
};
