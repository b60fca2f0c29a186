#include "shell/plaintext.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace {

// What ends a paragraph as a text gives it, numbered as CBreaks keeps it;
// Added is a break added to show the text, which the text lacks.
enum Break : char { LineFeed, CrLf, Cr, ParagraphSeparator, FrameStart, FrameEnd, Added };
const QString kBreaks[] = {
    QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r"),
    QString(QChar::ParagraphSeparator), QString(QChar(0xfdd0)), QString(QChar(0xfdd1)), QString(),
};

// The break that begins at text[at], as a document reads it, with its
// length in length; -1 for none.
int breakAt(const QString &text, int at, int *length)
{
    *length = 1;
    switch (text.at(at).unicode()) {
    case '\n':
        return LineFeed;
    case '\r':
        if (at + 1 < text.size() && text.at(at + 1) == QLatin1Char('\n')) {
            *length = 2;
            return CrLf;
        }
        return Cr;
    case QChar::ParagraphSeparator:
        return ParagraphSeparator;
    case 0xfdd0:
        return FrameStart;
    case 0xfdd1:
        return FrameEnd;
    default:
        return -1;
    }
}

// The breaks of text, in order, those at added (in order) added.
QByteArray breakKinds(const QString &text, const QVector<int> &added)
{
    QByteArray kinds;
    auto next = added.cbegin();
    for (int at = 0; at < text.size();) {
        int length = 1;
        int kind = breakAt(text, at, &length);
        while (next != added.cend() && *next < at)
            ++next;
        if (kind == LineFeed && next != added.cend() && *next == at)
            kind = Added;
        if (kind >= 0)
            kinds.append(char(kind));
        at += length;
    }
    return kinds;
}

// The breaks between a document's paragraphs, one byte each, in order,
// following every change of the document: a break the change took away
// goes from here, and one it put in is a line feed, unless its kind was
// told beforehand (see expect). An undo or a redo puts back the breaks as
// they were, from a history of the changes that runs beside the
// document's own.
class CBreaks : public QObject
{
public:
    explicit CBreaks(QTextDocument *document)
        : QObject(document)
        , document(document)
    {
        setObjectName(kName);
        connect(document, &QTextDocument::contentsChange, this, &CBreaks::follow);
        connect(document, &QTextDocument::undoAvailable, this, [this](bool available) {
            if (!available)
                forgetUndone();
        });
        connect(document, &QTextDocument::redoAvailable, this, [this](bool available) {
            if (!available)
                steps.resize(done);
        });
    }

    static CBreaks *of(const QTextDocument *document)
    {
        return static_cast<CBreaks *>(document->findChild<QObject *>(kName, Qt::FindDirectChildrenOnly));
    }

    void set(const CShownText &shown, CShowing shownAs)
    {
        breaks = breakKinds(shown.text, shown.added);
        showing = shownAs;
        blocks = document->blockCount();
        steps.clear();
        done = 0;
        undoSteps = document->availableUndoSteps();
        if (breaks.size() != blocks - 1)
            reset();
    }

    // The kinds of count breaks from first on.
    QByteArray kinds(int first, int count) const { return breaks.mid(first, count); }

    // The next change, if it makes as many breaks as made holds, makes
    // them of these kinds.
    void expect(const QByteArray &made) { expected = made; }

    const QString &breakText(int index, bool shown) const
    {
        const int kind = index < breaks.size() ? int(breaks.at(index)) : int(LineFeed);
        return kBreaks[shown && kind == Added ? int(LineFeed) : kind];
    }

    // Where position of the document stands in the text held.
    int heldPosition(int position) const
    {
        const int before = document->findBlock(position).blockNumber();
        for (int index = 0; index < before && index < breaks.size(); ++index)
            position += kBreaks[int(breaks.at(index))].size() - 1;
        return position;
    }

    // How the text shows, for a paste.
    CShowing showing = nullptr;

private:
    static inline const QString kName = QStringLiteral("heldTextBreaks");

    // One change: at break first, the breaks gone made way for those made.
    struct CStep
    {
        // The document's undo steps once it was made.
        int undoSteps;
        int first;
        QByteArray gone;
        QByteArray made;
    };

    // An undo takes back the steps past the document's undo steps, a redo
    // makes them again; anything else is an edit.
    void follow(int position, int, int added)
    {
        const QByteArray made = std::exchange(expected, {});
        const bool undoable = document->isUndoRedoEnabled();
        const int now = document->availableUndoSteps();
        if (undoable && now < undoSteps)
            undo(now);
        else if (undoable && now > undoSteps && done < steps.size() && steps.at(done).undoSteps <= now)
            redo(now);
        else
            edit(position, added, now, made);
        undoSteps = now;
        blocks = document->blockCount();
        if (breaks.size() != blocks - 1)
            reset();
    }

    // The breaks before position stay; those the change removed go, and
    // those it added are line feeds, or the kinds expected. A count that
    // does not add up makes them all line feeds.
    void edit(int position, int added, int now, const QByteArray &expected)
    {
        const int last = document->characterCount() - 1;
        const int first = document->findBlock(std::min(position, last)).blockNumber();
        const int made = document->findBlock(std::min(position + added, last)).blockNumber() - first;
        const int gone = made - (document->blockCount() - blocks);
        if (gone < 0 || first + gone > breaks.size()) {
            breaks.clear();
            return;
        }
        CStep step{now, first, breaks.mid(first, gone),
                   expected.size() == made ? expected : QByteArray(made, LineFeed)};
        breaks.replace(first, gone, step.made);
        steps.resize(done);
        if (!document->isUndoRedoEnabled())
            return;
        steps.append(step);
        ++done;
    }

    void undo(int now)
    {
        while (done > 0 && steps.at(done - 1).undoSteps > now) {
            const CStep &step = steps.at(--done);
            breaks.replace(step.first, step.made.size(), step.gone);
        }
    }

    void redo(int now)
    {
        while (done < steps.size() && steps.at(done).undoSteps <= now) {
            const CStep &step = steps.at(done++);
            breaks.replace(step.first, step.gone.size(), step.made);
        }
    }

    // Nothing is left to undo: the steps done go, and those to redo count
    // from the document's undo steps now.
    void forgetUndone()
    {
        steps.remove(0, done);
        for (CStep &step : steps)
            step.undoSteps -= undoSteps;
        done = 0;
        undoSteps = document->availableUndoSteps();
    }

    void reset()
    {
        breaks = QByteArray(blocks - 1, LineFeed);
        steps.clear();
        done = 0;
    }

    QTextDocument *document;
    QByteArray breaks;
    QByteArray expected;
    int blocks = 1;
    // The steps the document can undo, then those it can redo.
    QVector<CStep> steps;
    int done = 0;
    int undoSteps = 0;
};

// Moves the selection of edit to position at of its document, every
// character and break as it was, as one step to undo: taken out, then put
// in with its breaks' kinds. A position inside the selection or at its
// ends leaves it in place, and the answer is false.
bool moveSelection(QPlainTextEdit *edit, CBreaks *breaks, int at)
{
    QTextCursor selection = edit->textCursor();
    if (at >= selection.selectionStart() && at <= selection.selectionEnd())
        return false;
    QTextDocument *document = edit->document();
    const int first = document->findBlock(selection.selectionStart()).blockNumber();
    const QByteArray kinds = breaks->kinds(first, document->findBlock(selection.selectionEnd()).blockNumber() - first);
    const QString text = selection.selectedText();
    QTextCursor target(document);
    target.setPosition(at);
    selection.beginEditBlock();
    selection.removeSelectedText();
    selection.endEditBlock();
    target.joinPreviousEditBlock();
    breaks->expect(kinds);
    target.insertText(text);
    target.endEditBlock();
    edit->setTextCursor(target);
    edit->ensureCursorVisible();
    return true;
}

// Takes a drop of the edit's own selection that moves it, and moves it as
// moveSelection does. Qt's own drop takes the text out and puts it in again
// in one change, so the breaks between lose their kinds, and it puts in the
// text as plain text, which has spaces for no-break spaces and line feeds
// for U+2028. A drop that moves nothing is refused, so that the drag's
// source takes nothing out. Other drops are Qt's.
class CDragMove : public QObject
{
public:
    explicit CDragMove(QPlainTextEdit *edit)
        : QObject(edit->viewport())
        , edit(edit)
    {
        edit->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Drop)
            return false;
        auto *drop = static_cast<QDropEvent *>(event);
        CBreaks *breaks = CBreaks::of(edit->document());
        if (drop->source() != edit->viewport() || drop->dropAction() != Qt::MoveAction
            || !(edit->textInteractionFlags() & Qt::TextEditable) || !breaks)
            return false;
        const bool moved = moveSelection(edit, breaks, edit->cursorForPosition(drop->pos()).position());
        // The mark of the drop point goes, as when a drag leaves.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(edit->viewport(), &leave);
        if (moved)
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }

private:
    QPlainTextEdit *edit;
};

// The document's text from position start up to end, a paragraph
// separator between paragraphs.
QString rawText(QTextDocument *document, int start, int end)
{
    // The document's own text is the quicker to take whole.
    if (start == 0 && end == document->characterCount() - 1)
        return document->toRawText();
    QTextCursor cursor(document);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// The document's text from position start up to end, each break as held,
// or with the added ones as line feeds when shown.
QString joined(QTextDocument *document, int start, int end, bool shown)
{
    const QString raw = rawText(document, start, end);
    const CBreaks *breaks = CBreaks::of(document);
    QString text;
    text.reserve(raw.size());
    int from = 0;
    int index = document->findBlock(start).blockNumber();
    for (int at = raw.indexOf(QChar::ParagraphSeparator); at >= 0;
         at = raw.indexOf(QChar::ParagraphSeparator, from)) {
        text.append(raw.constData() + from, at - from);
        text += breaks ? breaks->breakText(index++, shown) : kBreaks[LineFeed];
        from = at + 1;
    }
    text.append(raw.constData() + from, raw.size() - from);
    return text;
}

QString joined(QTextDocument *document, bool shown)
{
    return joined(document, 0, document->characterCount() - 1, shown);
}

// Whether text in place of the cursor's selection makes a line of the
// document longer than kLongLine.
bool makesLongLine(const QTextCursor &cursor, const QString &text)
{
    const QTextDocument *document = cursor.document();
    const QTextBlock first = document->findBlock(cursor.selectionStart());
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    int line = cursor.selectionStart() - first.position();
    for (const QChar c : text) {
        if (!isBreak(c)) {
            ++line;
            continue;
        }
        if (line > kLongLine)
            return true;
        line = 0;
    }
    return line + last.position() + last.length() - 1 - cursor.selectionEnd() > kLongLine;
}

// text, to be pasted in place of the cursor's selection, shown as showing
// shows the whole text held after the paste: with the breaks it adds
// inside text, and at its ends unless a line starts or ends there.
CShownText shownInPlace(const QTextCursor &cursor, const CBreaks *breaks, const QString &text)
{
    QTextDocument *document = cursor.document();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const int from = breaks->heldPosition(start);
    const QString held = joined(document, false);
    const CShownText whole = breaks->showing(held.left(from) + text + held.mid(breaks->heldPosition(end)));
    const bool lineStart = document->findBlock(start).position() == start;
    const QTextBlock last = document->findBlock(end);
    const bool lineEnd = last.position() + last.length() - 1 == end;
    QVector<int> cuts;
    for (int index = 0; index < whole.added.size(); ++index) {
        const int at = whole.added.at(index) - index - from;
        if ((at > 0 || (at == 0 && !lineStart)) && (at < text.size() || (at == text.size() && !lineEnd)))
            cuts << at;
    }
    return withBreaks(text, cuts);
}

// Puts text in place of the edit's selection, every character and break
// as given, as one step to undo.
void pasteText(QPlainTextEdit *edit, const QString &text)
{
    QTextCursor cursor = edit->textCursor();
    CBreaks *breaks = CBreaks::of(edit->document());
    const CShownText shown = breaks && breaks->showing && makesLongLine(cursor, text)
                                 ? shownInPlace(cursor, breaks, text)
                                 : CShownText{text, {}};
    if (breaks)
        breaks->expect(breakKinds(shown.text, shown.added));
    cursor.insertText(shown.text);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
}

// Adds to cuts those that show text[start, end), a line, in pieces of
// kPieceLength characters; a piece does not end between the two halves of
// a character.
void cutInPieces(QStringView text, int start, int end, QVector<int> *cuts)
{
    for (int at = start; end - at > kPieceLength;) {
        at += kPieceLength;
        if (text.at(at - 1).isHighSurrogate() && text.at(at).isLowSurrogate())
            ++at;
        *cuts << at;
    }
}

} // namespace

CPlainTextEdit::CPlainTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
}

QMimeData *CPlainTextEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto *data = new QMimeData;
    data->setText(joined(document(), cursor.selectionStart(), cursor.selectionEnd(), false));
    return data;
}

void CPlainTextEdit::insertFromMimeData(const QMimeData *source)
{
    const QString text = source ? source->text() : QString();
    if ((textInteractionFlags() & Qt::TextEditable) && !text.isEmpty())
        pasteText(this, text);
}

void setHeldText(QPlainTextEdit *edit, const QString &text, CShowing showing)
{
    setHeldText(edit, showing ? showing(text) : CShownText{text, {}}, showing);
}

void setHeldText(QPlainTextEdit *edit, const CShownText &shown, CShowing showing)
{
    edit->setPlainText(shown.text);
    CBreaks *breaks = CBreaks::of(edit->document());
    if (!breaks) {
        breaks = new CBreaks(edit->document());
        new CDragMove(edit);
    }
    breaks->set(shown, showing);
}

QString heldText(const QPlainTextEdit *edit)
{
    return joined(edit->document(), false);
}

QString heldText(const QPlainTextEdit *edit, int start, int end)
{
    return joined(edit->document(), start, end, false);
}

QString shownText(const QPlainTextEdit *edit)
{
    return joined(edit->document(), true);
}

int heldLength(const QPlainTextEdit *edit, int position)
{
    const CBreaks *breaks = CBreaks::of(edit->document());
    return breaks ? breaks->heldPosition(position) : position;
}

void cutLongLines(QStringView text, int from, int to, int limit, CLineCuts cutLine, QVector<int> *cuts)
{
    for (int start = from; start < to;) {
        int end = start;
        while (end < to && !isBreak(text.at(end)))
            ++end;
        if (end - start > limit)
            cutLine(text, start, end, cuts);
        start = end + 1;
    }
}

CShownText withBreaks(const QString &text, const QVector<int> &cuts)
{
    CShownText shown;
    shown.text.reserve(text.size() + cuts.size());
    int at = 0;
    for (const int cut : cuts) {
        shown.text += QStringView(text).mid(at, cut - at);
        shown.added << shown.text.size();
        shown.text += QLatin1Char('\n');
        at = cut;
    }
    shown.text += QStringView(text).mid(at);
    return shown;
}

CShownText inPieces(const QString &text)
{
    QVector<int> cuts;
    cutLongLines(text, 0, text.size(), kLongLine, cutInPieces, &cuts);
    return withBreaks(text, cuts);
}
