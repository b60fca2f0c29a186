#pragma once

// What the main window asks of the windows it opens.

#include "shell/unstoredwork.h"

#include <QString>

class CNode;
class QPlainTextEdit;
class QTableView;

// What the main window asks of a message editor, besides its typed values.
// An editor that hands back a new document emits
// edChanged(QTableView*,CNode*,int) with the table and row it was given;
// the receiver owns that document.
class CEdEditor : public CTypedWork
{
public:
    // Loads ed, the document at row of table, and shows the editor.
    virtual void setEd(QTableView *table, CNode *ed, int row) = 0;
};

// What the main window asks of the find dialog.
class CTextFinder
{
public:
    virtual ~CTextFinder() = default;
    // Searches editor from now on and shows the dialog.
    virtual void findIn(QPlainTextEdit *editor) = 0;
};
