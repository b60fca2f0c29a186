#pragma once

// The generic editor of a message or packet: its XML as a tree of element
// and attribute rows whose values the user changes, with a list of the
// service message types it can be turned into. Save rebuilds the message
// from the tree, in place or as a replacement handed to edChanged.

#include "shell/editedrow.h"
#include "shell/windowroles.h"
#include "shell/workdata.h"
#include "ui_EdTreeForm.h"

#include <QDialog>

class CEdTreeItem;
class CEdTreeModel;
class CNode;
class ComboDelegate;
class QTableView;
class ViewForm;

class EdTreeForm : public QDialog, public CEdEditor, private Ui::EdTreeForm
{
    Q_OBJECT

public:
    EdTreeForm(ViewForm *viewForm, QWidget *parent = nullptr);
    ~EdTreeForm() override;

    // Shows ed, the message at row of view, for editing. ed stays the
    // caller's; view may be null.
    void setEd(QTableView *view, CNode *ed, int row) override;
    // Open, with another type chosen, with a value typed into a cell's
    // editor, or with rows edited into a message that writes otherwise than
    // the edited one.
    bool holdsChanges() const override;
    QString editedName() const override;
    CED *editedDocument() const override;
    // The value typed into a cell's editor first; false, with the window
    // and that editor left open, when the value is refused.
    bool saveChanges() override;
    void discardChanges() override;
    // Closes as Save ends, with the value typed into a cell's editor taken
    // into the tree; refused, the window and that editor stay open. Cancel
    // drops the value.
    void reject() override;

signals:
    // A replacement of the message at row of view, owned by the receiver.
    void edChanged(QTableView *view, CNode *ed, int row);

private slots:
    void updateEd(int idx);
    void saveSlot();
    void printSlot();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    // Shows node's tree; false, with a box that says why, when node cannot
    // be written to build it, and the tree stays as it was.
    bool loadTree(CNode *node);
    // Makes newTree, the tree of node, the one shown, and takes it.
    void showTree(CEdTreeItem *newTree, CNode *node);
    // Expands every top-level row of a packet's tree.
    void expandMessages();
    void showTreeType();
    QModelIndex currentSibling(int column) const;
    // The message the tree would make now, filled from the tree; null
    // without a tree.
    CNode *messageFromTree() const;
    // Whether message writes what ed writes; bytes and edBytes, when given,
    // take what each writes.
    bool writesAsEd(CNode *message, QByteArray *bytes = nullptr, QByteArray *edBytes = nullptr) const;
    // Tells the store how message and ed, both packets, write their
    // messages, from what they write whole (bytes and edBytes); nothing
    // for messages.
    CToldItems toldItems(CNode *message, const QByteArray &bytes, const QByteArray &edBytes) const;
    void store(CNode *message);
    void dropReplacement();
    bool savedAsReplacement(CNode *node) const;
    // Hands message to edChanged in ed's place.
    void handOver(CNode *message);

    CNode *ed = nullptr;
    CNode *treeEd = nullptr;
    // The element name of the message the tree shows.
    QString treeName;
    QString name;
    // A value, or a row, changed since the tree was shown.
    bool treeEdited = false;
    // The table and row of ed.
    CEditedRow edited;
    CEdTreeItem *tree = nullptr;
    CEdTreeModel *model;
    ComboDelegate *delegate;
    ViewForm *viewForm;
};
