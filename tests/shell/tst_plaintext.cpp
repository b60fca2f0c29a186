#include "shell/base64lines.h"
#include "shell/plaintext.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QtTest>

#include <functional>

namespace {

// What the user does to the edit, as keys.
using CKeys = std::function<void(QPlainTextEdit *edit)>;

// What the user does to the text, as keys.
enum class Edit { None, AppendAtEnd, EnterAfterFirstChar, JoinFirstTwoLines, ReplaceAll, UndoAppend };

const QChar kNbsp(0x00a0);
const QChar kLineSeparator(QChar::LineSeparator);
const QChar kParagraphSeparator(QChar::ParagraphSeparator);

QString text(std::initializer_list<QString> parts)
{
    QString joined;
    for (const QString &part : parts)
        joined += part;
    return joined;
}

// Puts the cursor at position, with the text from anchor selected when
// anchor is given.
void place(QPlainTextEdit *edit, int position, int anchor = -1)
{
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(anchor < 0 ? position : anchor);
    cursor.setPosition(position, anchor < 0 ? QTextCursor::MoveAnchor : QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

// Puts the cursor at column of line (a block, counted from 0).
void placeAt(QPlainTextEdit *edit, int line, int column)
{
    place(edit, edit->document()->findBlockByNumber(line).position() + column);
}

// The end of line.
void placeAtEnd(QPlainTextEdit *edit, int line)
{
    const QTextBlock block = edit->document()->findBlockByNumber(line);
    place(edit, block.position() + block.length() - 1);
}

void key(QPlainTextEdit *edit, int code)
{
    QTest::keyClick(edit, Qt::Key(code));
}

void keys(QPlainTextEdit *edit, const QKeySequence &sequence)
{
    QTest::keySequence(edit, sequence);
}

// Pastes text from the clipboard.
void paste(QPlainTextEdit *edit, const QString &text)
{
    QApplication::clipboard()->setText(text);
    keys(edit, QKeySequence::Paste);
}

// A line of digits and letters, line chars long, which no other such
// line holds.
QString piece(int line, int chars)
{
    QString text;
    for (int i = 0; i < chars; ++i)
        text += QLatin1Char("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[(line * 7 + i) % 36]);
    return text;
}

// A text to drag in, marked: '[' and ']' around the selection, '|' at the
// drop point and '~' for a break added to show the text.
struct CMarked
{
    CShownText shown;
    // Positions in the edit's document.
    int start = -1;
    int end = -1;
    int at = -1;
};

CMarked marked(const QString &text)
{
    CMarked marked;
    int position = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('['))
            marked.start = position;
        else if (c == QLatin1Char(']'))
            marked.end = position;
        else if (c == QLatin1Char('|'))
            marked.at = position;
        if (QStringLiteral("[]|").contains(c))
            continue;
        if (c == QLatin1Char('~'))
            marked.shown.added << marked.shown.text.size();
        marked.shown.text += c == QLatin1Char('~') ? QChar(QLatin1Char('\n')) : c;
        // CR LF is one break of the document.
        if (!(c == QLatin1Char('\n') && i > 0 && text.at(i - 1) == QLatin1Char('\r')))
            ++position;
    }
    return marked;
}

// The text marked holds, without the marks.
QString unmarked(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("[\\[\\]|~]")));
}

// A point of the edit's viewport that shows position.
QPoint pointAt(const QPlainTextEdit *edit, int position)
{
    QTextCursor cursor(edit->document());
    cursor.setPosition(position);
    return edit->cursorRect(cursor).center();
}

// A point inside the selection on a character of it, where a drag starts.
QPoint pointInSelection(const QPlainTextEdit *edit)
{
    const QTextCursor selection = edit->textCursor();
    const QTextDocument *document = edit->document();
    int at = selection.selectionStart();
    while (document->findBlock(at).position() + document->findBlock(at).length() - 1 == at)
        ++at;
    const QPoint left = pointAt(edit, at), right = pointAt(edit, at + 1);
    return QPoint((left.x() + right.x()) / 2, left.y());
}

// Drags the selection of from with the mouse to the point drop of target,
// with modifiers held, as the user does. Qt's drag runs its own event
// loop, which takes the mouse's move and release posted here.
void drag(QPlainTextEdit *from, QWidget *target, QPoint drop, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *source = from->viewport();
    const QPoint press = pointInSelection(from);
    const QPoint global = target->mapToGlobal(drop);
    QTest::mousePress(source, Qt::LeftButton, modifiers, press);
    QCoreApplication::postEvent(
        target, new QMouseEvent(QEvent::MouseMove, drop, global, Qt::NoButton, Qt::LeftButton, modifiers));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, drop, global, Qt::LeftButton,
                                                        Qt::NoButton, modifiers));
    const QPoint away = press + QPoint(0, QApplication::startDragDistance() + 1);
    QMouseEvent start(QEvent::MouseMove, away, source->mapToGlobal(away), Qt::NoButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(source, &start);
    QCoreApplication::sendPostedEvents();
}

// Drags the selection of from to the point of to that shows position at.
void drag(QPlainTextEdit *from, QPlainTextEdit *to, int at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPoint drop = pointAt(to, at);
    QCOMPARE(to->cursorForPosition(drop).position(), at);
    drag(from, to->viewport(), drop, modifiers);
}

// Another program's window that takes what is dropped on it.
class CDropTarget : public QWidget
{
public:
    explicit CDropTarget(QWidget *parent)
        : QWidget(parent)
    {
        setAcceptDrops(true);
    }

    QString text;
    QStringList formats;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent *event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent *event) override
    {
        text = event->mimeData()->text();
        formats = event->mimeData()->formats();
        event->acceptProposedAction();
    }
};

// A text with a long line, and a break of each kind, as an edit shows it.
struct CLongText
{
    QString text;
    CShowing showing;
};

// The document's text, a line of 5,000 characters in pieces.
CLongText documentInPieces()
{
    return {QStringLiteral("head\r\n") + piece(1, 5000) + QStringLiteral("\nmid\rtail"), inPieces};
}

// An XML text whose Base64 content of 5,000 digits shows on lines.
CLongText base64Content()
{
    return {QStringLiteral("<?xml version=\"1.0\"?>\r\n<ed:ED501>\n<ed:ProprietoryAttachment>") + piece(2, 5000)
                + QStringLiteral("</ed:ProprietoryAttachment>\r<x/>\n</ed:ED501>"),
            base64Lines};
}

// Where position of the text given stands in the document of an edit
// that shows it, past the breaks added before it.
int documentPosition(const CLongText &given, int position)
{
    const QVector<int> added = given.showing ? given.showing(given.text).added : QVector<int>();
    int before = 0;
    while (before < added.size() && added.at(before) - before <= position)
        ++before;
    // CR LF is one break of the document.
    return position + before - given.text.left(position).count(QLatin1String("\r\n"));
}

// A stretch of the text given, from two characters before its first CR LF
// to three past the kth break added to show it.
struct CStretch
{
    int start;
    int end;
};

CStretch acrossBreaks(const CLongText &given, int added)
{
    return {int(given.text.indexOf(QLatin1String("\r\n"))) - 2, given.showing(given.text).added.at(added) - added + 3};
}

// Selects stretch in an edit that shows given.
void select(QPlainTextEdit *edit, const CLongText &given, const CStretch &stretch)
{
    place(edit, documentPosition(given, stretch.end), documentPosition(given, stretch.start));
}

// The length of the longest line the edit shows.
int longestLine(const QPlainTextEdit *edit)
{
    int longest = 0;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next())
        longest = std::max(longest, block.length() - 1);
    return longest;
}

} // namespace

Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(CKeys)
Q_DECLARE_METATYPE(CLongText)

class TestPlainText : public QObject
{
    Q_OBJECT

private slots:
    void heldAsGiven_data();
    void heldAsGiven();
    void breaksFollowEdits();
    void undoGivesBreaksBack_data();
    void undoGivesBreaksBack();
    void addedBreaksAreNoPartOfText_data();
    void addedBreaksAreNoPartOfText();
    void longLinesInPieces_data();
    void longLinesInPieces();
    void dragMoves_data();
    void dragMoves();
    void otherDrops();
    void copyGivesHeldText_data();
    void copyGivesHeldText();
    void cutPastedBackInPlace_data();
    void cutPastedBackInPlace();
    void dragOutGivesHeldText();
    void pasteAtStartKeepsBreaks_data();
    void pasteAtStartKeepsBreaks();
    void longPasteShownOnShortLines_data();
    void longPasteShownOnShortLines();

public:
    // A drag is the platform's: the offscreen platform's ends at once and
    // drops nothing, the minimal platform's runs Qt's own, as a desktop
    // does.
    static void initMain() { qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts"); }
};

void TestPlainText::heldAsGiven_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("held");

    const QString name = text({"ООО", kNbsp, "«Банк", kNbsp, "Ромашка»"});
    const QString lines = text({"строка 1", kLineSeparator, "строка 2", kParagraphSeparator, "строка 3"});
    const QString mixed = QStringLiteral("a\r\nb\rc\nd") + kParagraphSeparator + QStringLiteral("e");
    QTest::newRow("no-break spaces") << name << Edit::None << name;
    QTest::newRow("no-break spaces, appended") << name << Edit::AppendAtEnd << name + "1";
    QTest::newRow("U+2028 and U+2029") << lines << Edit::None << lines;
    QTest::newRow("U+2028 and U+2029, appended") << lines << Edit::AppendAtEnd << lines + "1";
    QTest::newRow("every break") << mixed << Edit::None << mixed;
    QTest::newRow("every break, appended") << mixed << Edit::AppendAtEnd << mixed + "1";
    QTest::newRow("frame marks") << text({"a", QChar(0xfdd0), "b", QChar(0xfdd1), "c"}) << Edit::AppendAtEnd
                                 << text({"a", QChar(0xfdd0), "b", QChar(0xfdd1), "c1"});
    QTest::newRow("a typed break is a line feed")
        << mixed << Edit::EnterAfterFirstChar << QStringLiteral("a\n\r\nb\rc\nd") + kParagraphSeparator + "e";
    QTest::newRow("a removed break is gone")
        << mixed << Edit::JoinFirstTwoLines << QStringLiteral("ab\rc\nd") + kParagraphSeparator + "e";
    QTest::newRow("typed over") << mixed << Edit::ReplaceAll << QStringLiteral("x");
    QTest::newRow("undone") << mixed << Edit::UndoAppend << mixed;
    QTest::newRow("empty") << QString() << Edit::AppendAtEnd << QStringLiteral("1");
    QTest::newRow("break at the end") << QStringLiteral("a\r\n") << Edit::None << QStringLiteral("a\r\n");
}

// What the edit shows is what it gives back, also after the user's keys.
void TestPlainText::heldAsGiven()
{
    QFETCH(QString, given);
    QFETCH(Edit, edit);
    QFETCH(QString, held);
    CPlainTextEdit widget;
    setHeldText(&widget, given);
    QTextCursor cursor = widget.textCursor();
    switch (edit) {
    case Edit::None:
        break;
    case Edit::AppendAtEnd:
    case Edit::UndoAppend:
        widget.moveCursor(QTextCursor::End);
        QTest::keyClick(&widget, Qt::Key_1);
        if (edit == Edit::UndoAppend)
            QTest::keySequence(&widget, QKeySequence::Undo);
        break;
    case Edit::EnterAfterFirstChar:
        cursor.setPosition(1);
        widget.setTextCursor(cursor);
        QTest::keyClick(&widget, Qt::Key_Return);
        break;
    case Edit::JoinFirstTwoLines:
        cursor.setPosition(0);
        cursor.movePosition(QTextCursor::EndOfBlock);
        widget.setTextCursor(cursor);
        QTest::keyClick(&widget, Qt::Key_Delete);
        break;
    case Edit::ReplaceAll:
        widget.selectAll();
        QTest::keyClick(&widget, Qt::Key_X);
        break;
    }
    QCOMPARE(heldText(&widget), held);
}

// Text put in by other means than setHeldText has line feeds, whatever
// was given before.
void TestPlainText::breaksFollowEdits()
{
    CPlainTextEdit widget;
    setHeldText(&widget, QStringLiteral("a\r\nb"));
    widget.setPlainText(QStringLiteral("c\r\nd\re"));
    QCOMPARE(heldText(&widget), QStringLiteral("c\nd\ne"));
    QPlainTextEdit plain;
    plain.setPlainText(text({"f", kNbsp, "g", kParagraphSeparator, "h"}));
    QCOMPARE(heldText(&plain), text({"f", kNbsp, "g\nh"}));
}

void TestPlainText::undoGivesBreaksBack_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<CKeys>("keys");
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("modified");

    const QString tail = QStringLiteral("ИНН\nКПП") + kParagraphSeparator + QStringLiteral("конец\r\n");
    const QString purpose = QStringLiteral("Оплата по счёту 17\r\nНДС не облагается\r") + tail;
    const auto undo = [](QPlainTextEdit *edit) { keys(edit, QKeySequence::Undo); };
    const auto redo = [](QPlainTextEdit *edit) { keys(edit, QKeySequence::Redo); };
    // Selects from the second character to the last but one, and deletes.
    const auto deleteMost = [](QPlainTextEdit *edit) {
        place(edit, edit->document()->characterCount() - 2, 1);
        key(edit, Qt::Key_Delete);
    };
    const QString most = purpose.left(1) + purpose.right(2);
    QTest::newRow("a word deleted, undone") << purpose << CKeys([undo](QPlainTextEdit *edit) {
        place(edit, 19, 15);
        key(edit, Qt::Key_Backspace);
        undo(edit);
    }) << purpose << false;
    QTest::newRow("every break deleted, undone") << purpose << CKeys([=](QPlainTextEdit *edit) {
        deleteMost(edit);
        undo(edit);
    }) << purpose << false;
    QTest::newRow("deleted, undone, redone") << purpose << CKeys([=](QPlainTextEdit *edit) {
        deleteMost(edit);
        undo(edit);
        redo(edit);
    }) << most << true;
    QTest::newRow("deleted, undone, redone, undone") << purpose << CKeys([=](QPlainTextEdit *edit) {
        deleteMost(edit);
        undo(edit);
        redo(edit);
        undo(edit);
    }) << purpose << false;
    QTest::newRow("breaks joined one by one, the last undone")
        << purpose << CKeys([undo](QPlainTextEdit *edit) {
               for (int joined = 0; joined < 3; ++joined) {
                   placeAtEnd(edit, 0);
                   key(edit, Qt::Key_Delete);
               }
               undo(edit);
           })
        << QStringLiteral("Оплата по счёту 17НДС не облагается") + tail
        << true;
    QTest::newRow("typed over lines, undone") << purpose << CKeys([undo](QPlainTextEdit *edit) {
        place(edit, 25, 5);
        key(edit, Qt::Key_X);
        undo(edit);
    }) << purpose << false;
    QTest::newRow("Enter typed, a break deleted, both undone") << purpose << CKeys([undo](QPlainTextEdit *edit) {
        placeAt(edit, 1, 3);
        key(edit, Qt::Key_Return);
        placeAtEnd(edit, 2);
        key(edit, Qt::Key_Delete);
        undo(edit);
        undo(edit);
    }) << purpose << false;
    QTest::newRow("a pasted break undone and redone") << purpose << CKeys([=](QPlainTextEdit *edit) {
        placeAt(edit, 1, 0);
        paste(edit, QStringLiteral("a\r\nb\n"));
        undo(edit);
        redo(edit);
    }) << QStringLiteral("Оплата по счёту 17\r\na\r\nb\nНДС не облагается\r") + tail
       << true;
    // The edit after the undo leaves nothing to redo.
    QTest::newRow("undone, typed, undone") << purpose << CKeys([=](QPlainTextEdit *edit) {
        deleteMost(edit);
        undo(edit);
        placeAt(edit, 2, 1);
        key(edit, Qt::Key_1);
        undo(edit);
        redo(edit);
        undo(edit);
        redo(edit);
    }) << QString(purpose).insert(purpose.indexOf(tail) + 1, QLatin1Char('1'))
       << true;
}

// An undo or a redo gives back the breaks the text had, and a text undone
// to what it was counts as unchanged.
void TestPlainText::undoGivesBreaksBack()
{
    QFETCH(QString, given);
    QFETCH(CKeys, keys);
    QFETCH(QString, held);
    QFETCH(bool, modified);
    CPlainTextEdit widget;
    setHeldText(&widget, given);
    keys(&widget);
    QCOMPARE(heldText(&widget), held);
    QCOMPARE(widget.document()->isModified(), modified);
}

void TestPlainText::addedBreaksAreNoPartOfText_data()
{
    QTest::addColumn<CKeys>("keys");
    QTest::addColumn<QString>("held");

    // Lines 1 to 5 (counted from 0) of 10 characters are one line of the
    // text, shown in pieces; line 0 ends in CR LF, line 5 in a line feed
    // of the text's.
    const auto undo = [](QPlainTextEdit *edit) { keys(edit, QKeySequence::Undo); };
    const auto redo = [](QPlainTextEdit *edit) { keys(edit, QKeySequence::Redo); };
    const auto atEnd = [](int line, int code) {
        return [line, code](QPlainTextEdit *edit) {
            placeAtEnd(edit, line);
            key(edit, code);
        };
    };
    const QString p1 = piece(1, 10), p2 = piece(2, 10), p3 = piece(3, 10), p4 = piece(4, 10), p5 = piece(5, 10);
    const auto held = [&](const QString &pieces) {
        return QStringLiteral("head\r\n") + pieces + QStringLiteral("\ntail");
    };
    const QString whole = p1 + p2 + p3 + p4 + p5;
    QTest::newRow("untouched") << CKeys([](QPlainTextEdit *) {}) << held(whole);
    QTest::newRow("Enter at a line's start") << CKeys([](QPlainTextEdit *edit) {
        placeAt(edit, 2, 0);
        key(edit, Qt::Key_Return);
    }) << held(p1 + "\n" + p2 + p3 + p4 + p5);
    QTest::newRow("Enter at a line's end") << CKeys(atEnd(1, Qt::Key_Return)) << held(p1 + "\n" + p2 + p3 + p4 + p5);
    QTest::newRow("Enter inside a line") << CKeys([](QPlainTextEdit *edit) {
        placeAt(edit, 3, 4);
        key(edit, Qt::Key_Return);
    }) << held(p1 + p2 + p3.left(4) + "\n" + p3.mid(4) + p4 + p5);
    QTest::newRow("Enter, then text, at a line's end") << CKeys([=](QPlainTextEdit *edit) {
        atEnd(2, Qt::Key_Return)(edit);
        QTest::keyClicks(edit, QStringLiteral("ABC"));
    }) << held(p1 + p2 + "\nABC" + p3 + p4 + p5);
    QTest::newRow("lines pasted at a line's start") << CKeys([](QPlainTextEdit *edit) {
        placeAt(edit, 3, 0);
        paste(edit, QStringLiteral("L1\nL2\nL3\n"));
    }) << held(p1 + p2 + "L1\nL2\nL3\n" + p3 + p4 + p5);
    QTest::newRow("typed at the end of two lines") << CKeys([=](QPlainTextEdit *edit) {
        atEnd(2, Qt::Key_Q)(edit);
        atEnd(3, Qt::Key_Q)(edit);
    }) << held(p1 + p2 + "q" + p3 + "q" + p4 + p5);
    QTest::newRow("deleted from the end of two lines") << CKeys([=](QPlainTextEdit *edit) {
        atEnd(2, Qt::Key_Backspace)(edit);
        atEnd(3, Qt::Key_Backspace)(edit);
    }) << held(p1 + p2.left(9) + p3.left(9) + p4 + p5);
    QTest::newRow("lines joined") << CKeys([=](QPlainTextEdit *edit) {
        atEnd(1, Qt::Key_Delete)(edit);
        placeAt(edit, 2, 0);
        key(edit, Qt::Key_Backspace);
    }) << held(whole);
    QTest::newRow("lines selected across and typed over") << CKeys([](QPlainTextEdit *edit) {
        const QTextDocument *document = edit->document();
        place(edit, document->findBlockByNumber(4).position() + 3, document->findBlockByNumber(2).position() + 5);
        key(edit, Qt::Key_Z);
    }) << held(p1 + p2.left(5) + "z" + p4.mid(3) + p5);
    QTest::newRow("a joined line undone, then typed at its end") << CKeys([=](QPlainTextEdit *edit) {
        atEnd(1, Qt::Key_Delete)(edit);
        undo(edit);
        atEnd(1, Qt::Key_Q)(edit);
    }) << held(p1 + "q" + p2 + p3 + p4 + p5);
    QTest::newRow("Enter undone and redone") << CKeys([=](QPlainTextEdit *edit) {
        atEnd(1, Qt::Key_Return)(edit);
        undo(edit);
        redo(edit);
    }) << held(p1 + "\n" + p2 + p3 + p4 + p5);
    QTest::newRow("the text's own break joined") << CKeys(atEnd(0, Qt::Key_Delete))
                                                 << QStringLiteral("head") + whole + QStringLiteral("\ntail");
    QTest::newRow("the text's own break after the pieces joined")
        << CKeys(atEnd(5, Qt::Key_Delete)) << QStringLiteral("head\r\n") + whole + QStringLiteral("tail");
}

// Breaks added to show a line in pieces never reach the text, wherever the
// user's keys move them; every break the user types or pastes does.
void TestPlainText::addedBreaksAreNoPartOfText()
{
    QFETCH(CKeys, keys);
    QFETCH(QString, held);
    CPlainTextEdit widget;
    CShownText shown{QStringLiteral("head\r\n"), {}};
    for (int line = 1; line <= 5; ++line) {
        shown.text += piece(line, 10);
        if (line < 5)
            shown.added << shown.text.size();
        shown.text += QLatin1Char('\n');
    }
    shown.text += QStringLiteral("tail");
    setHeldText(&widget, shown);
    QCOMPARE(widget.document()->blockCount(), 7);
    QCOMPARE(shownText(&widget), shown.text);
    keys(&widget);
    QCOMPARE(heldText(&widget), held);
}

void TestPlainText::longLinesInPieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pieces"); // the edit's blocks
    const QString line = piece(0, kLongLine);
    const QChar pair[] = {QChar(0xd83d), QChar(0xde00)};
    QTest::newRow("short lines") << QStringLiteral("a\r\nb") << 2;
    QTest::newRow("a line as long as may be") << line << 1;
    QTest::newRow("a line one character longer") << line + QLatin1Char('x') << 5;
    QTest::newRow("lines of every break") << line + "x\r\n" + line + "y\r" + line + kParagraphSeparator + line + "z\n"
                                          << 5 + 5 + 1 + 5 + 1;
    QTest::newRow("a character of two halves at a cut")
        << piece(1, kPieceLength - 1) + QString(pair, 2) + piece(2, kLongLine) << 5;
    QTest::newRow("a million characters") << piece(3, 1000000) << (1000000 + kPieceLength - 1) / kPieceLength;
}

// A long line shows in short pieces, none splitting a character, and the
// text held is the text given; typed at the end, it is stored as typed.
void TestPlainText::longLinesInPieces()
{
    QFETCH(QString, text);
    QFETCH(int, pieces);
    CPlainTextEdit widget;
    setHeldText(&widget, inPieces(text));
    const QTextDocument *document = widget.document();
    QCOMPARE(document->blockCount(), pieces);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QVERIFY(block.length() <= kLongLine + 1);
        QVERIFY(!block.text().startsWith(QChar(0xde00)));
    }
    QCOMPARE(heldText(&widget), text);
    widget.moveCursor(QTextCursor::End);
    QTest::keyClick(&widget, Qt::Key_1);
    QCOMPARE(heldText(&widget), text + QLatin1Char('1'));
}

void TestPlainText::dragMoves_data()
{
    QTest::addColumn<QString>("given"); // marked, see CMarked
    QTest::addColumn<bool>("undoneFirst"); // a key typed and undone before the drag
    QTest::addColumn<QString>("held");

    const QString ps = kParagraphSeparator;
    const QString p1 = piece(1, 10), p2 = piece(2, 10), p3 = piece(3, 10);
    const QString acrossCrLf = QStringLiteral("a[b\r\nc]d\re\r\nf|g");
    QTest::newRow("right, across CR LF and CR") << acrossCrLf << false << QStringLiteral("ad\re\r\nfb\r\ncg");
    QTest::newRow("left, across U+2029 and CR LF") << "x|y" + ps + "z\r\nw[v\rq]r" << false
                                                   << "xv\rqy" + ps + "z\r\nwr";
    QTest::newRow("a break with the text") << QStringLiteral("ab[c\r\n]d\re\nf|g") << false
                                           << QStringLiteral("abd\re\nfc\r\ng");
    QTest::newRow("whole lines to the end") << QStringLiteral("[a\r\n]b\rc\r\nd|") << false
                                            << QStringLiteral("b\rc\r\nda\r\n");
    QTest::newRow("to the start") << "|a\rb" + ps + "[c\r\nd]" << false << "c\r\nda\rb" + ps;
    QTest::newRow("no-break spaces and U+2028") << text({"a[b", kNbsp, "c", kLineSeparator, "d]e\r\nf|"}) << false
                                                << text({"ae\r\nfb", kNbsp, "c", kLineSeparator, "d"});
    QTest::newRow("no-break spaces and U+2028 between")
        << text({"a[bc]d", kNbsp, "e", kLineSeparator, "f\rg|h"}) << false
        << text({"ad", kNbsp, "e", kLineSeparator, "f\rgbch"});
    // Pieces of one line of the text, as the XML window shows a long
    // content.
    QTest::newRow("a piece right, across added breaks") << "head\r\n[" + p1 + "]~" + p2 + "~" + p3 + "|\ntail"
                                                        << false << "head\r\n" + p2 + p3 + p1 + "\ntail";
    QTest::newRow("a piece left, across added breaks") << "head\r\n|" + p1 + "~" + p2 + "~[" + p3 + "]\ntail"
                                                       << false << "head\r\n" + p3 + p1 + p2 + "\ntail";
    QTest::newRow("an added break with the text, out of the pieces")
        << "head\r\n" + p1.left(5) + "[" + p1.mid(5) + "~" + p2.left(5) + "]" + p2.mid(5) + "~" + p3 + "\ntail|"
        << false << "head\r\n" + p1.left(5) + p2.mid(5) + p3 + "\ntail" + p1.mid(5) + p2.left(5);
    QTest::newRow("a break of the text into the pieces")
        << "he[ad\r\n]" + p1 + "~" + p2 + "~" + p3.left(3) + "|" + p3.mid(3) + "\ntail" << false
        << "he" + p1 + p2 + p3.left(3) + "ad\r\n" + p3.mid(3) + "\ntail";
    QTest::newRow("after an undo") << acrossCrLf << true << QStringLiteral("ad\re\r\nfb\r\ncg");
    QTest::newRow("dropped inside the selection") << QStringLiteral("a[b\r\n|c]\rd") << false
                                                  << QStringLiteral("ab\r\nc\rd");
    QTest::newRow("dropped at the selection's end") << QStringLiteral("a\r\n[b\rc]|\r\nd") << false
                                                    << QStringLiteral("a\r\nb\rc\r\nd");
}

// A drag that moves text inside the edit keeps every character and every
// break as it was, the moved ones with the text; it is one step to undo,
// and undo and redo give the breaks back.
void TestPlainText::dragMoves()
{
    QFETCH(QString, given);
    QFETCH(bool, undoneFirst);
    QFETCH(QString, held);
    const CMarked text = marked(given);
    const QString before = unmarked(given);
    CPlainTextEdit widget;
    widget.resize(600, 300);
    setHeldText(&widget, text.shown);
    QCOMPARE(heldText(&widget), before);
    widget.show();
    if (undoneFirst) {
        widget.moveCursor(QTextCursor::End);
        key(&widget, Qt::Key_1);
        keys(&widget, QKeySequence::Undo);
    }
    place(&widget, text.end, text.start);
    drag(&widget, &widget, text.at);
    QCOMPARE(heldText(&widget), held);
    QCOMPARE(widget.document()->isModified(), held != before);
    keys(&widget, QKeySequence::Undo);
    QCOMPARE(heldText(&widget), before);
    QVERIFY(!widget.document()->isModified());
    keys(&widget, QKeySequence::Redo);
    QCOMPARE(heldText(&widget), held);
    keys(&widget, QKeySequence::Undo);
    QCOMPARE(heldText(&widget), before);
}

// A drag that copies, or drops text from another edit, is Qt's own: the
// text goes in as pasted, and the source of a move loses it.
void TestPlainText::otherDrops()
{
    QWidget window;
    window.resize(800, 300);
    auto *from = new CPlainTextEdit(&window);
    auto *to = new CPlainTextEdit(&window);
    from->setGeometry(0, 0, 400, 300);
    to->setGeometry(400, 0, 400, 300);
    const QString given = QStringLiteral("a\r\nb\rc");
    setHeldText(from, given);
    setHeldText(to, QStringLiteral("x\r\ny"));
    window.show();
    place(from, 5, 2);
    drag(from, from, 1, Qt::ControlModifier);
    QCOMPARE(heldText(from), QStringLiteral("ab\rc\r\nb\rc"));
    setHeldText(from, given);
    place(from, 5, 2);
    drag(from, to, 3);
    QCOMPARE(heldText(from), QStringLiteral("a\r\n"));
    QCOMPARE(heldText(to), QStringLiteral("x\r\nyb\rc"));
}

void TestPlainText::copyGivesHeldText_data()
{
    QTest::addColumn<CLongText>("given");
    QTest::addColumn<bool>("all");
    QTest::newRow("the document in pieces, across breaks") << documentInPieces() << false;
    QTest::newRow("the document in pieces, all") << documentInPieces() << true;
    QTest::newRow("Base64 lines, across breaks") << base64Content() << false;
    QTest::newRow("Base64 lines, all") << base64Content() << true;
}

// A copy of text across breaks added to show it, or of all of it, gives
// the text held, every break as it is, none added; as plain text only,
// for a rich text would hold the lines shown.
void TestPlainText::copyGivesHeldText()
{
    QFETCH(CLongText, given);
    QFETCH(bool, all);
    CPlainTextEdit widget;
    setHeldText(&widget, given.text, given.showing);
    const CStretch stretch = acrossBreaks(given, 1);
    select(&widget, given, stretch);
    if (all)
        keys(&widget, QKeySequence::SelectAll);
    keys(&widget, QKeySequence::Copy);
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    QCOMPARE(copied->text(), all ? given.text : given.text.mid(stretch.start, stretch.end - stretch.start));
    QCOMPARE(copied->formats(), QStringList{QStringLiteral("text/plain")});
    QCOMPARE(heldText(&widget), given.text);
}

void TestPlainText::cutPastedBackInPlace_data()
{
    QTest::addColumn<CLongText>("given");
    QTest::newRow("the document in pieces") << documentInPieces();
    QTest::newRow("Base64 lines") << base64Content();
}

// Text cut across breaks added to show it and pasted back in place leaves
// the text as it was, and the paste is one step to undo.
void TestPlainText::cutPastedBackInPlace()
{
    QFETCH(CLongText, given);
    CPlainTextEdit widget;
    setHeldText(&widget, given.text, given.showing);
    const CStretch stretch = acrossBreaks(given, 1);
    const QString cut = given.text.mid(stretch.start, stretch.end - stretch.start);
    select(&widget, given, stretch);
    keys(&widget, QKeySequence::Cut);
    QCOMPARE(QApplication::clipboard()->text(), cut);
    QCOMPARE(heldText(&widget), QString(given.text).remove(stretch.start, cut.size()));
    keys(&widget, QKeySequence::Paste);
    QCOMPARE(heldText(&widget), given.text);
    keys(&widget, QKeySequence::Undo);
    keys(&widget, QKeySequence::Undo);
    QCOMPARE(heldText(&widget), given.text);
    QVERIFY(!widget.document()->isModified());
    keys(&widget, QKeySequence::Redo);
    keys(&widget, QKeySequence::Redo);
    QCOMPARE(heldText(&widget), given.text);
}

// Text dragged out to another program is the text held, as plain text:
// no break added to show it goes with it.
void TestPlainText::dragOutGivesHeldText()
{
    QWidget window;
    window.resize(800, 300);
    auto *from = new CPlainTextEdit(&window);
    auto *to = new CDropTarget(&window);
    from->setGeometry(0, 0, 400, 300);
    to->setGeometry(400, 0, 400, 300);
    const CLongText given = documentInPieces();
    setHeldText(from, given.text, given.showing);
    window.show();
    const CStretch stretch = acrossBreaks(given, 1);
    select(from, given, stretch);
    drag(from, to, QPoint(200, 150));
    const QString moved = given.text.mid(stretch.start, stretch.end - stretch.start);
    QCOMPARE(to->text, moved);
    QCOMPARE(to->formats, QStringList{QStringLiteral("text/plain")});
    QCOMPARE(heldText(from), QString(given.text).remove(stretch.start, moved.size()));
}

void TestPlainText::pasteAtStartKeepsBreaks_data()
{
    QTest::addColumn<CLongText>("given");
    QTest::addColumn<QString>("pasted");
    const CLongText breaks{QStringLiteral("a\r\nb\rc\nd") + kParagraphSeparator + QStringLiteral("e"), nullptr};
    const CLongText pieceFirst{piece(3, 5000) + QStringLiteral("\r\nb\rc\nd"), inPieces};
    for (const QString &pasted : {QStringLiteral("x"), QStringLiteral("x\r\ny\rz\n")}) {
        const QString lines = pasted.size() > 1 ? QStringLiteral(", lines") : QString();
        QTest::addRow("the document in pieces%s", qPrintable(lines)) << documentInPieces() << pasted;
        QTest::addRow("Base64 lines%s", qPrintable(lines)) << base64Content() << pasted;
        QTest::addRow("an added break first%s", qPrintable(lines)) << pieceFirst << pasted;
        QTest::addRow("every break%s", qPrintable(lines)) << breaks << pasted;
    }
}

// A paste at the start changes nothing after it: every break keeps its
// kind, a break added to show the text stays one, and the breaks pasted
// are as pasted.
void TestPlainText::pasteAtStartKeepsBreaks()
{
    QFETCH(CLongText, given);
    QFETCH(QString, pasted);
    CPlainTextEdit widget;
    setHeldText(&widget, given.text, given.showing);
    const QString shown = shownText(&widget);
    place(&widget, 0);
    paste(&widget, pasted);
    QCOMPARE(heldText(&widget), pasted + given.text);
    QCOMPARE(shownText(&widget), pasted + shown);
}

void TestPlainText::longPasteShownOnShortLines_data()
{
    QTest::addColumn<CLongText>("given");
    QTest::addColumn<bool>("all"); // pasted over all
    QTest::addColumn<int>("at"); // where in the text, unless over all
    QTest::addColumn<QString>("pasted");
    // The longest line shown; a line longer than kLongLine is shown as it
    // stands.
    QTest::addColumn<int>("longest");
    const CLongText document = documentInPieces();
    const CLongText xml = base64Content();
    const int content = xml.text.indexOf(QLatin1String("<ed:Prop")) + 26;
    const QString message = QString(xml.text).replace(piece(2, 5000), piece(4, 1024 * 1024));
    QTest::newRow("the document in pieces, a line of 1 MiB")
        << document << false << 2 << piece(4, 1024 * 1024) << kPieceLength;
    QTest::newRow("the document in pieces, lines pasted over all")
        << document << true << 0 << QStringLiteral("a\r\n") + piece(5, 9000) + "\rb\n" + piece(6, 5000)
        << kPieceLength;
    QTest::newRow("Base64 lines, a message with 1 MiB of digits over all")
        << xml << true << 0 << message << 2 * kBase64LineWidth;
    QTest::newRow("Base64 lines, digits into a content")
        << xml << false << content + 1000 << piece(5, 8000) << 2 * kBase64LineWidth;
    QTest::newRow("Base64 lines, digits elsewhere") << xml << false << 0 << piece(5, 8000) + "\n" << 8000;
}

// Text pasted that makes a long line shows on short lines, as the edit
// shows a text set, and is held as pasted; the paste is one step to undo.
void TestPlainText::longPasteShownOnShortLines()
{
    QFETCH(CLongText, given);
    QFETCH(bool, all);
    QFETCH(int, at);
    QFETCH(QString, pasted);
    QFETCH(int, longest);
    CPlainTextEdit widget;
    setHeldText(&widget, given.text, given.showing);
    const QString held = all ? pasted : QString(given.text).insert(at, pasted);
    place(&widget, documentPosition(given, at));
    if (all)
        keys(&widget, QKeySequence::SelectAll);
    paste(&widget, pasted);
    QCOMPARE(heldText(&widget), held);
    if (longest > kLongLine)
        QCOMPARE(longestLine(&widget), longest);
    else
        QVERIFY2(longestLine(&widget) <= longest, qPrintable(QString::number(longestLine(&widget))));
    keys(&widget, QKeySequence::Undo);
    QCOMPARE(heldText(&widget), given.text);
    QCOMPARE(shownText(&widget), given.showing(given.text).text);
    keys(&widget, QKeySequence::Redo);
    QCOMPARE(heldText(&widget), held);
}

QTEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"
