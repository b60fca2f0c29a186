#pragma once

// What the main window asks of the windows it opens.

#include <QString>

class CNode;
class QPlainTextEdit;
class QTableView;

// What the main window asks of a message editor. An editor that hands back
// a new document emits edChanged(QTableView*,CNode*,int) with the table and
// row it was given; the receiver owns that document.
class CEdEditor
{
public:
    virtual ~CEdEditor() = default;
    // Loads ed, the document at row of table, and shows the editor.
    virtual void setEd(QTableView *table, CNode *ed, int row) = 0;
    // Whether the editor is open with changes its Save would store.
    virtual bool holdsChanges() const = 0;
    // The edited document as the user is told of it: "ЭС ED101".
    virtual QString editedName() const = 0;
    // Stores as Save does and closes; false, with the user told why, when
    // nothing could be stored and the editor stays open.
    virtual bool saveChanges() = 0;
};

// What the main window asks of the find dialog.
class CTextFinder
{
public:
    virtual ~CTextFinder() = default;
    // Searches editor from now on and shows the dialog.
    virtual void findIn(QPlainTextEdit *editor) = 0;
};
