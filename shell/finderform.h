#pragma once

// The find dialog of a text: one occurrence per click, forwards or
// backwards, optionally matching case and whole words only.

#include "shell/windowroles.h"
#include "ui_FinderForm.h"

#include <QDialog>
#include <QPointer>

class QPlainTextEdit;

class FinderForm : public QDialog, public CTextFinder, private Ui::FinderForm
{
    Q_OBJECT

public:
    explicit FinderForm(QWidget *parent = nullptr);

    // Shows the dialog over editor's text; an empty search field takes the
    // editor's selection.
    void findIn(QPlainTextEdit *editor) override;

public slots:
    // One search step from the editor's cursor.
    void find();

private:
    QPointer<QPlainTextEdit> editor;
};
