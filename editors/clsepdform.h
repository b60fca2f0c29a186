#pragma once

// The editor of the ED107 bank order for settlements with CLS Bank
// International. It changes its message in place; print shows a copy with
// the form's contents.

#include "editors/editordialog.h"
#include "ui_ClsEpdForm.h"

class ClsEpdForm : public CEditorDialog, private Ui::ClsEpdForm
{
    Q_OBJECT

public:
    ClsEpdForm(ViewForm *viewForm, QWidget *parent);

    // Loads ed, shown at row of view, and shows the dialog; anything but a
    // message is ignored.
    void setEd(QTableView *view, CNode *ed, int row) override;
    bool saveChanges() override;

signals:
    // The message at row was changed in place.
    void edChanged(int row);

private slots:
    void saveSlot();
    void printSlot();
};
