#pragma once

// What the payment order editor and the CLS bank order editor share: the
// message they were opened on, forgotten once its table drops it and
// followed when another window replaces it; the binding of the form's
// widgets to its fields; and the view window they print through.

#include "shell/editedrow.h"
#include "shell/windowroles.h"

#include <QDialog>
#include <QHash>

class CED;
class CFormBinding;
class ViewForm;

class CEditorDialog : public QDialog, public CEdEditor
{
    Q_OBJECT

public:
    CEditorDialog(ViewForm *viewForm, QWidget *parent);
    ~CEditorDialog() override;

    // Open, with a field that its Save would store.
    bool holdsChanges() const override;
    QString editedName() const override;
    CED *editedDocument() const override;
    void discardChanges() override;

protected:
    // Watches the message, loads every bound widget from it and shows the
    // dialog; null, with nothing done, for anything but a message.
    CED *open(QTableView *view, CNode *node, int row);
    // The edited message; null, with a box under the operation's title,
    // once it is gone from its table.
    CED *edited(const QString &operation) const;
    // The form into target.
    virtual void store(CED *target) const;
    // The form into the edited message, noting a change when it writes
    // otherwise afterwards.
    void storeInPlace(CED *ed) const;
    // Whether the form stored into target (the edited message, or a new
    // one to take its place) keeps its register's total and its packet's
    // within 18 digits, as binding holds them; if not, a box under Save's
    // title says which. Target itself is left as it is.
    bool storedFits(CED *target) const;
    // Stores the form into printed, shows its print form and deletes it.
    void print(CED *printed) const;
    // Whether now, the edited message or one put in its place, holds a
    // value other than the one shown in a field the form stores.
    virtual bool storedValuesChanged(CED *now) const;

    CEditedRow *guard;
    CFormBinding *binding;

private slots:
    void edLost();

private:
    ViewForm *viewForm;
    QString title;
    QString name;
    // The bound fields' values as the message held them when it was shown.
    QHash<int, QString> shownValues;
};
