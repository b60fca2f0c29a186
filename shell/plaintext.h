#pragma once

// The text of a plain-text edit as it holds it. QPlainTextEdit::toPlainText()
// gives no-break spaces as spaces and U+2028 and U+2029 as line feeds;
// heldText() keeps every character. A document knows only paragraphs, so
// each break between them that setHeldText() put in comes back as it was
// given (a line feed, CR LF, CR or U+2029) while the user leaves it in
// place, and again when an undo or a redo puts it back; one the user makes
// is a line feed. A break put in only to show a long line in pieces is no
// part of the text: heldText() leaves it out, wherever the user's edits
// move it, and gives back every break the user makes next to it. Text the
// user drags to another place of the same edit keeps every character and
// its breaks as they were, as do the breaks it passes; what a
// CPlainTextEdit gives to the clipboard or another program, and takes from
// them, is text as held.

#include <QPlainTextEdit>
#include <QString>
#include <QStringView>
#include <QVector>

// A text as an edit shows it: line feeds added at some places to cut long
// lines, which are no part of the text.
struct CShownText
{
    QString text;
    // Where the added line feeds stand in text, in order.
    QVector<int> added;
};

// How an edit shows a text whose lines may be long (inPieces, base64Lines).
using CShowing = CShownText (*)(const QString &text);

// A plain-text edit whose copies, cuts and drags give out the text it
// holds, without the breaks added to show it, and whose pastes and drops
// put in every character and break as given. Where a paste makes a line
// longer than kLongLine, the text pasted shows as the edit's showing (see
// setHeldText) would show it in the whole text.
class CPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CPlainTextEdit(QWidget *parent = nullptr);

protected:
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;
};

// Lines of more characters than this show in pieces (see inPieces).
const int kLongLine = 4096;
const int kPieceLength = 1024;

// Sets edit's text and notes its breaks; with showing, the text shows as
// showing shows it.
void setHeldText(QPlainTextEdit *edit, const QString &text, CShowing showing = nullptr);
// Sets edit's text as shown: the added line feeds are breaks of its own.
// A paste that makes a long line shows as showing shows it.
void setHeldText(QPlainTextEdit *edit, const CShownText &shown, CShowing showing = nullptr);
// What edit holds, character for character, without the breaks added to
// show it.
QString heldText(const QPlainTextEdit *edit);
// What edit holds from position start of its document up to end.
QString heldText(const QPlainTextEdit *edit, int start, int end);
// heldText() with the breaks added to show it as line feeds, as the user
// sees the text.
QString shownText(const QPlainTextEdit *edit);
// The length of what edit holds before position of its document.
int heldLength(const QPlainTextEdit *edit, int position);

// Whether c ends a line of a document.
inline bool isBreak(QChar c)
{
    switch (c.unicode()) {
    case '\n':
    case '\r':
    case QChar::ParagraphSeparator:
    case 0xfdd0:
    case 0xfdd1:
        return true;
    default:
        return false;
    }
}
// Adds to cuts, in order, those that show text[start, end), one line, on
// shorter lines.
using CLineCuts = void (*)(QStringView text, int start, int end, QVector<int> *cuts);
// Adds to cuts, through cutLine, those of each line of text[from, to)
// longer than limit characters.
void cutLongLines(QStringView text, int from, int to, int limit, CLineCuts cutLine, QVector<int> *cuts);
// text with a line feed added before each of cuts, positions in text in
// order.
CShownText withBreaks(const QString &text, const QVector<int> &cuts);
// text with each line of more than kLongLine characters cut into pieces
// of kPieceLength.
CShownText inPieces(const QString &text);
