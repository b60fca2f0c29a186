#include "editors/combodelegate.h"

#include "messages/service/ed501.h"
#include "model/ced.h"
#include "model/editedbytes.h"
#include "shell/dialogs.h"
#include "shell/plaintext.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QTextCodec>
#include <QToolTip>

#include <limits>
#include <new>
#include <utility>

namespace {

const QString kDocument = QStringLiteral("ProprietoryDocument");
const QString kAttachment = QStringLiteral("ProprietoryAttachment");

// Height of the text editors, which reach over the rows below.
const int kTallHeight = 120;
// A tool tip shows no more of a value than this.
const int kLongestTip = 2000;
// The most a line editor holds (QLineEdit's maxLength): it would cut a
// longer value.
const int kLongestLine = 32767;

bool isTab(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
}

// A key pressed only to go with another.
bool isModifier(const QKeyEvent *key)
{
    return (key->key() >= Qt::Key_Shift && key->key() <= Qt::Key_ScrollLock) || key->key() == Qt::Key_AltGr;
}

// Lines: a plain value of more than one line, or longer than a line
// editor holds, edited as the document is.
enum class Editor { Coded, Document, Attachment, Lines, Plain };

QString cellValue(const QModelIndex &index)
{
    return index.data(Qt::EditRole).toString();
}

Editor editorFor(const QModelIndex &index)
{
    const QString name = ComboDelegate::fieldName(index);
    if (CED::dictionary(name))
        return Editor::Coded;
    if (name == kDocument)
        return Editor::Document;
    if (name == kAttachment)
        return Editor::Attachment;
    const QString value = cellValue(index);
    return value.contains(QLatin1Char('\n')) || value.size() > kLongestLine ? Editor::Lines : Editor::Plain;
}

// The kind an editor was made for, kept on the editor: the cell's value
// may change the choice before the editor commits.
const char *const kKindProperty = "editorKind";

Editor kindOf(const QWidget *editor)
{
    const QVariant kind = editor->property(kKindProperty);
    return kind.isValid() ? Editor(kind.toInt()) : Editor::Plain;
}

QWidget *tagged(QWidget *editor, Editor kind)
{
    if (editor)
        editor->setProperty(kKindProperty, int(kind));
    return editor;
}

bool isTall(Editor editor)
{
    return editor == Editor::Document || editor == Editor::Lines;
}

// On a text editor: the text it opened with.
const char *const kShownText = "shownText";

void showText(QPlainTextEdit *edit, const QString &text)
{
    setHeldText(edit, text, inPieces);
    edit->setProperty(kShownText, text);
}

// On the document's editor: the cell's value it opened with, the Base64
// of the bytes its text came from; the first position of its document
// changed since; and the number of changes of its text.
const char *const kShownValue = "shownValue";
const char *const kFirstChange = "firstChange";
const char *const kChanges = "changes";
// The cell's value the editor's own text was just stored as.
const char *const kStoredValue = "storedValue";
const int kNoChange = std::numeric_limits<int>::max();

// The document's editor: the edits made to the text it opened with,
// followed as they are made, so that each stray byte an edit left alone
// keeps its place, however like the others it shows.
class CDocumentEdit : public CPlainTextEdit
{
public:
    explicit CDocumentEdit(QWidget *parent)
        : CPlainTextEdit(parent)
    {
        connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int) {
            if (position < property(kFirstChange).toInt())
                setProperty(kFirstChange, position);
            setProperty(kChanges, property(kChanges).toInt() + 1);
        });
    }

    // Shows text (when shown), which the edits start from.
    void open(const QString &text, bool shown)
    {
        if (shown) {
            showText(this, text);
            followEdits();
        }
        setProperty(kShownText, text);
        edits = CTextEdits(text);
        undoSteps = document()->availableUndoSteps();
        openedSteps = undoSteps;
        stepAdded = false;
        lost = false;
    }

    // The changes from the text opened to held, the text held now, where
    // the edits followed give it.
    bool knownChanges(const QString &held, CTextChanges *changes) const
    {
        if (lost || edits.length() != held.size() || edits.text() != held)
            return false;
        *changes = edits.changes(held);
        return true;
    }

private:
    // After the breaks of the text held have followed the change (see
    // setHeldText), once.
    void followEdits()
    {
        if (following)
            return;
        following = connect(document(), &QTextDocument::contentsChange, this, &CDocumentEdit::follow);
        connect(document(), &QTextDocument::undoCommandAdded, this, [this] { stepAdded = true; });
    }

    // An undo or a redo takes back or makes again the edits of the steps
    // it passes; anything else is an edit, in the text held, of the step
    // the document is at. The document tells of a step it adds before it
    // tells of the change.
    void follow(int position, int, int added)
    {
        const int undo = document()->availableUndoSteps();
        const int step = undo - openedSteps;
        const bool undone = document()->isUndoRedoEnabled() && !std::exchange(stepAdded, false) && undo != undoSteps;
        undoSteps = undo;
        if (lost || step < 0)
            lost = true;
        else if (undone)
            lost = !edits.toStep(step);
        else
            edit(position, added, step);
    }

    void edit(int position, int added, int step)
    {
        const int last = document()->characterCount() - 1;
        const int start = qMin(position, last);
        const int end = qMin(position + added, last);
        const int at = heldLength(this, start);
        const QString inserted = heldText(this, start, end);
        const qsizetype removed = inserted.size() - (heldLength(this, last) - edits.length());
        lost = !edits.replace(at, removed, inserted, step);
    }

    // The edits made since the editor opened, with the document's undo
    // steps from when it opened.
    CTextEdits edits;
    int openedSteps = 0;
    int undoSteps = 0;
    // The document has just added an undo step.
    bool stepAdded = false;
    // An edit could not be followed.
    bool lost = false;
    QMetaObject::Connection following;
};

// Text typed and taken back is no change.
bool textChanged(const QPlainTextEdit *edit)
{
    return edit->document()->isModified() && heldText(edit) != edit->property(kShownText).toString();
}

// On a code list: the entry it opened with, and whether the user chose an
// entry since, the one shown included.
const char *const kShownEntry = "shownEntry";
const char *const kChosen = "entryChosen";

QComboBox *codeList(QWidget *parent, const QString &name)
{
    auto *combo = new QComboBox(parent);
    combo->addItems(CED::dictionary(name)->values());
    combo->setProperty(kShownEntry, -1);
    QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo,
                     [combo] { combo->setProperty(kChosen, true); });
    return combo;
}

// A value the user left as it opened stays, even where the list shows a
// code that merely starts with it.
bool entryChanged(const QComboBox *combo)
{
    return combo->property(kChosen).toBool() || combo->currentIndex() != combo->property(kShownEntry).toInt();
}

// The first entry whose text starts with value; none for an empty value,
// so that an empty code stays empty unless the user picks one.
int entryOf(const QComboBox *combo, const QString &value)
{
    if (value.isEmpty())
        return -1;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).startsWith(value, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

QString base64Text(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// The code of an entry text "code - description".
QString codeOf(const QString &text)
{
    return text.split(QLatin1Char('-'), Qt::SkipEmptyParts).value(0).trimmed();
}

// Picks the file of a new attachment as soon as it is shown, then closes;
// the content of a file it could read waits in content for the model.
class CAttachmentPicker : public QLabel
{
public:
    explicit CAttachmentPicker(QWidget *parent)
        : QLabel(QStringLiteral("Выбор файла вложения..."), parent)
    {
        setAutoFillBackground(true);
    }

    // The file chosen and read; false when cancelled or unreadable.
    bool pick()
    {
        const QString fileName = dialogs().openFileName(this, QStringLiteral("Файл вложения"), QString(),
                                                        QStringLiteral("Все файлы (*)"));
        if (fileName.isEmpty())
            return false;
        QString error;
        try {
            QByteArray bytes;
            if (readAttachmentFile(fileName, &bytes, &error)) {
                content = base64Text(bytes);
                picked = true;
                return true;
            }
        } catch (const std::bad_alloc &) {
            error = QStringLiteral("недостаточно памяти для вложения");
        }
        warningBox(QStringLiteral("Файл вложения"), QStringLiteral("Не удалось прочитать файл %1:\n%2\nВложение не изменено.")
                                                        .arg(QDir::toNativeSeparators(fileName), error));
        return false;
    }

    // The Base64 text of the file's content.
    QString content;
    bool picked = false;
};

} // namespace

ComboDelegate::ComboDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString ComboDelegate::fieldName(const QModelIndex &index)
{
    if (!index.isValid())
        return QString();
    return index.sibling(index.row(), 0).data().toString();
}

QTextCodec *ComboDelegate::textCodec() const
{
    return codec ? codec : QTextCodec::codecForName("UTF-8");
}

QWidget *ComboDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const Editor kind = editorFor(index);
    QWidget *editor = nullptr;
    switch (kind) {
    case Editor::Coded:
        editor = codeList(parent, fieldName(index));
        break;
    case Editor::Document:
        editor = new CDocumentEdit(parent);
        watchView(parent);
        break;
    case Editor::Lines:
        editor = new CPlainTextEdit(parent);
        break;
    case Editor::Attachment:
        editor = attachmentPicker(parent);
        break;
    case Editor::Plain:
        editor = QStyledItemDelegate::createEditor(parent, option, index);
        break;
    }
    lastEditor = editor;
    lastIndex = index;
    return tagged(editor, kind);
}

// The viewport an editor is made in, and its view.
void ComboDelegate::watchView(QWidget *viewport) const
{
    auto *self = const_cast<ComboDelegate *>(this);
    viewport->installEventFilter(self);
    if (QWidget *view = viewport->parentWidget())
        view->installEventFilter(self);
}

QWidget *ComboDelegate::openEditor() const
{
    // A closed editor is hidden until it is deleted.
    return lastEditor && !lastEditor->isHidden() && lastIndex.isValid() ? lastEditor.data() : nullptr;
}

bool ComboDelegate::holdsTyped() const
{
    QWidget *editor = openEditor();
    if (!editor)
        return false;
    switch (kindOf(editor)) {
    case Editor::Coded: {
        const auto *combo = static_cast<QComboBox *>(editor);
        const QString code = codeOf(combo->currentText());
        return entryChanged(combo) && !code.isEmpty() && code != cellValue(lastIndex);
    }
    case Editor::Document:
        return documentCheck(static_cast<QPlainTextEdit *>(editor)).changed;
    case Editor::Lines:
        return textChanged(static_cast<QPlainTextEdit *>(editor));
    case Editor::Attachment:
        return static_cast<CAttachmentPicker *>(editor)->picked;
    case Editor::Plain:
        break;
    }
    const QMetaProperty value = editor->metaObject()->userProperty();
    return value.isValid() && value.read(editor).toString() != cellValue(lastIndex);
}

bool ComboDelegate::commitOpen()
{
    QWidget *editor = openEditor();
    if (!editor)
        return true;
    refused = false;
    emit commitData(editor);
    if (refused)
        return false;
    emit closeEditor(editor);
    return true;
}

void ComboDelegate::closeOpen()
{
    if (QWidget *editor = openEditor())
        emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// The view registers an editor once createEditor returns: the picker
// opens, and reports, after that.
QWidget *ComboDelegate::attachmentPicker(QWidget *parent) const
{
    auto *picker = new CAttachmentPicker(parent);
    auto *self = const_cast<ComboDelegate *>(this);
    QMetaObject::invokeMethod(
        picker,
        [self, picker] {
            if (picker->pick())
                emit self->commitData(picker);
            emit self->closeEditor(picker);
        },
        Qt::QueuedConnection);
    return picker;
}

void ComboDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    switch (kindOf(editor)) {
    case Editor::Coded: {
        auto *combo = static_cast<QComboBox *>(editor);
        combo->setCurrentIndex(entryOf(combo, cellValue(index)));
        combo->setProperty(kShownEntry, combo->currentIndex());
        combo->setProperty(kChosen, false);
        return;
    }
    case Editor::Document: {
        const QString value = cellValue(index);
        auto *edit = static_cast<CDocumentEdit *>(editor);
        // The text stored reads as the editor shows it: it need not be
        // shown anew.
        if (edit->property(kStoredValue).toString() == value)
            edit->open(heldText(edit), false);
        else
            edit->open(textOfBytes(textCodec(), QByteArray::fromBase64(value.toLatin1())), true);
        edit->setProperty(kStoredValue, QVariant());
        edit->setProperty(kShownValue, value);
        edit->setProperty(kFirstChange, kNoChange);
        // What it opened with changed: its text is checked anew.
        edit->setProperty(kChanges, edit->property(kChanges).toInt() + 1);
        return;
    }
    case Editor::Lines:
        showText(static_cast<QPlainTextEdit *>(editor), cellValue(index));
        return;
    case Editor::Attachment:
        return;
    case Editor::Plain:
        break;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

// Values that were not changed are left alone: a document that was only
// looked at, or typed into and taken back, keeps its bytes, whatever the
// codec makes of them.
void ComboDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    switch (kindOf(editor)) {
    case Editor::Coded: {
        const auto *combo = static_cast<QComboBox *>(editor);
        const QString code = codeOf(combo->currentText());
        if (entryChanged(combo) && !code.isEmpty())
            model->setData(index, code, Qt::EditRole);
        return;
    }
    case Editor::Document: {
        auto *edit = static_cast<QPlainTextEdit *>(editor);
        if (documentCheck(edit).changed)
            setDocument(model, index, edit);
        return;
    }
    case Editor::Lines: {
        auto *text = static_cast<QPlainTextEdit *>(editor);
        if (textChanged(text))
            model->setData(index, heldText(text), Qt::EditRole);
        return;
    }
    case Editor::Attachment: {
        auto *picker = static_cast<CAttachmentPicker *>(editor);
        if (picker->picked)
            model->setData(index, picker->content, Qt::EditRole);
        return;
    }
    case Editor::Plain:
        break;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

// The bytes that read back as the text of the document's editor: the text
// left as it was keeps the bytes it came from, also those the codec has no
// text for. Refused, with why, for text the codec cannot carry, or that
// would read otherwise beside such bytes. Checked once for each change of
// the text, whatever asks how it stands.
const ComboDelegate::CDocumentCheck &ComboDelegate::documentCheck(const QPlainTextEdit *edit) const
{
    const int changes = edit->property(kChanges).toInt();
    if (checked.editor == edit && checked.changes == changes)
        return checked;
    checked = CDocumentCheck{edit, changes, false, false, QByteArray(), QString()};
    const QString held = heldText(edit);
    const QString shown = edit->property(kShownText).toString();
    checked.changed = edit->document()->isModified() && held != shown;
    if (!checked.changed)
        return checked;
    const QByteArray opened = QByteArray::fromBase64(edit->property(kShownValue).toString().toLatin1());
    CTextChanges known;
    if (static_cast<const CDocumentEdit *>(edit)->knownChanges(held, &known)) {
        checked.taken = editedBytes(textCodec(), opened, shown, held, known, &checked.bytes, &checked.why);
        return checked;
    }
    // Edits not followed are told apart by comparing the texts.
    const int firstChange = edit->property(kFirstChange).toInt();
    const qsizetype changedFrom = firstChange == kNoChange ? -1 : heldLength(edit, firstChange);
    checked.taken = editedBytes(textCodec(), opened, shown, held, &checked.bytes, &checked.why, nullptr, changedFrom);
    return checked;
}

// A document refused is left as it was.
void ComboDelegate::setDocument(QAbstractItemModel *model, const QModelIndex &index, QPlainTextEdit *edit) const
{
    const CDocumentCheck &check = documentCheck(edit);
    if (!check.taken) {
        refuse(QStringLiteral("Документ ЭС"), check.why + QStringLiteral(". Документ оставлен прежним."));
        return;
    }
    const QString value = base64Text(check.bytes);
    edit->setProperty(kStoredValue, value);
    model->setData(index, value, Qt::EditRole);
}

bool ComboDelegate::holdsRefused() const
{
    const QWidget *editor = openEditor();
    if (!editor || kindOf(editor) != Editor::Document)
        return false;
    const CDocumentCheck &check = documentCheck(static_cast<const QPlainTextEdit *>(editor));
    return check.changed && !check.taken;
}

// The editor stays open, with what was typed and the focus, though the box
// takes the focus.
void ComboDelegate::refuse(const QString &title, const QString &text) const
{
    refused = true;
    {
        const QScopedValueRollback<bool> boxShown(refusing, true);
        warningBox(title, text);
    }
    if (QWidget *editor = openEditor())
        editor->setFocus();
}

// A document the model would refuse keeps its editor open: losing the
// focus (to a box, a button, another window) neither commits nor closes
// it, and Tab, which would, gets the box that says why. A click or a key in
// the view commits the document's editor first: refused, it does nothing
// else.
bool ComboDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (isViewOf(object))
        return viewEventTaken(event);
    if (object == openEditor()) {
        if (event->type() == QEvent::FocusOut && (refusing || holdsRefused()))
            return false;
        if (event->type() == QEvent::KeyPress && isTab(static_cast<QKeyEvent *>(event)) && holdsRefused()) {
            commitOpen();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// Whether object is the view of the editors, or its viewport, which the
// document's editor watches.
bool ComboDelegate::isViewOf(const QObject *object) const
{
    const auto *view = qobject_cast<const QAbstractItemView *>(object);
    if (!view && object)
        view = qobject_cast<const QAbstractItemView *>(object->parent());
    return view && (object == view || object == view->viewport());
}

// Whether a click or a key in the view is taken: the document's editor
// holds a text that is refused. The release of a click taken goes too.
bool ComboDelegate::viewEventTaken(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        return std::exchange(clickTaken, false);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        clickTaken = !commitDocument();
        return clickTaken;
    case QEvent::KeyPress:
        return !isModifier(static_cast<QKeyEvent *>(event)) && !commitDocument();
    default:
        return false;
    }
}

// The document's editor, when it holds a text, commits and closes; false
// when the text is refused.
bool ComboDelegate::commitDocument()
{
    QWidget *editor = openEditor();
    if (!editor || kindOf(editor) != Editor::Document || !documentCheck(static_cast<QPlainTextEdit *>(editor)).changed)
        return true;
    return commitOpen();
}

void ComboDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                         const QModelIndex &) const
{
    QRect rect = option.rect;
    if (isTall(kindOf(editor)))
        rect.setHeight(kTallHeight);
    editor->setGeometry(rect);
}

// A value of several lines shows on its one row with its blanks and line
// breaks run together.
QString ComboDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    const QString text = value.toString();
    if (!text.contains(QLatin1Char('\n')))
        return QStyledItemDelegate::displayText(value, locale);
    return text.simplified();
}

bool ComboDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                              const QModelIndex &index)
{
    const QString text = index.data().toString();
    const bool whole = displayText(text, QLocale()) == text
                       && option.fontMetrics.horizontalAdvance(text) < option.rect.width();
    if (event->type() != QEvent::ToolTip || whole)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QString tip = text.left(kLongestTip);
    if (tip.size() < text.size())
        tip += QChar(0x2026);
    QToolTip::showText(event->globalPos(), Qt::convertFromPlainText(tip), view);
    return true;
}
