/*
 * A find dialog over one plain text editor at a time: findIn points it at the editor and brings it
 * forward, and each find click searches once from that editor's cursor.
 */
#include "shell/finderform.h"

#include "resources/images/images.h"
#include "shell/dialogplace.h"
#include "shell/dialogs.h"

#include <QPlainTextEdit>

FinderForm::FinderForm(QWidget *parent)
    : QDialog(parent)
{
    registerImages();
    setupUi(this);
    keepPlace(this);
    connect(pushButtonFind, &QPushButton::clicked, this, &FinderForm::find);
}

void FinderForm::findIn(QPlainTextEdit *target)
{
    editor = target;
    if (lineEdit->text().isEmpty() && editor)
        lineEdit->setText(editor->textCursor().selectedText());
    show();
    raise();
    activateWindow();
}

void FinderForm::find()
{
    // The pointer is guarded, so a destroyed editor leaves it null and a click does nothing.
    if (!editor)
        return;
    QTextDocument::FindFlags flags;
    if (radioButtonBack->isChecked())
        flags |= QTextDocument::FindBackward;
    if (checkBoxCase->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (checkBoxWord->isChecked())
        flags |= QTextDocument::FindWholeWords;
    const QString text = lineEdit->text();
    // An empty search field gets the not-found box without searching.
    if (text.isEmpty() || !editor->find(text, flags)) {
        dialogs().message({QMessageBox::Information, QStringLiteral("Закончен просмотр текста"),
                           QStringLiteral("Искомый текст не найден.")});
    }
}
