#pragma once

#include <QPersistentModelIndex>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyledItemDelegate>

class QTextCodec;

// The value editor of the element tree, chosen by the row's name: a list
// of the codes of an attribute that has a code dictionary, a text editor
// for ED501's document (held as Base64 of its bytes in the message's
// codec, stored only as bytes that read back as its text), a file picker
// for ED501's attachment, a text editor for a value of several lines or
// longer than a line editor holds, a line editor otherwise. The text
// editors show a long line in pieces (see inPieces).
class ComboDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ComboDelegate(QObject *parent = nullptr);

    // The name in column 0 of the index's row; empty for an invalid index.
    static QString fieldName(const QModelIndex &index);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
    // A value too long for its cell shows whole in a tool tip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Whether the value editor open now holds a value other than its
    // cell's.
    bool holdsTyped() const;
    // The value editor open now puts its value into its cell and closes;
    // false, with the editor left open, when the value is refused with a
    // box that says why. closeOpen closes it without its value.
    bool commitOpen();
    void closeOpen();

    // The codec of the message being edited; not owned.
    QTextCodec *codec = nullptr;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    // The value editor open now; null once it has closed.
    QWidget *openEditor() const;

    QTextCodec *textCodec() const;
    // Whether the value editor open now holds a document that is refused:
    // it stays open, with its text, whatever else the user does, until a
    // commit refuses it with a box that says why, or closeOpen drops it.
    bool holdsRefused() const;
    void watchView(QWidget *viewport) const;
    bool isViewOf(const QObject *object) const;
    bool viewEventTaken(QEvent *event);
    bool commitDocument();
    // How the text of a document's editor stands: changed from the text
    // it opened with, and taken as bytes or refused with why.
    struct CDocumentCheck
    {
        QPointer<const QPlainTextEdit> editor;
        int changes = -1;
        bool changed = false;
        bool taken = false;
        QByteArray bytes;
        QString why;
    };
    const CDocumentCheck &documentCheck(const QPlainTextEdit *edit) const;
    void setDocument(QAbstractItemModel *model, const QModelIndex &index, QPlainTextEdit *edit) const;
    // A box that refuses the value of the editor open.
    void refuse(const QString &title, const QString &text) const;
    QWidget *attachmentPicker(QWidget *parent) const;

    // The last editor made, and its cell.
    mutable QPointer<QWidget> lastEditor;
    mutable QPersistentModelIndex lastIndex;
    // A value was refused since the last commit began.
    mutable bool refused = false;
    // A box that refuses a value is shown.
    mutable bool refusing = false;
    // A click in the view was taken; its release goes with it.
    bool clickTaken = false;
    // The last check of a document's editor.
    mutable CDocumentCheck checked;
};
