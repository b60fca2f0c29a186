#include "shell/plaintext.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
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

} // namespace

Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(CKeys)

class TestPlainText : public QObject
{
    Q_OBJECT

private slots:
    void heldAsGiven_data();
    void heldAsGiven();
    void breaksFollowEdits();
    void undoGivesBreaksBack_data();
    void undoGivesBreaksBack();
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
    QPlainTextEdit widget;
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
    QPlainTextEdit widget;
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
    }) << QStringLiteral("Оплата по счёту 17\r\na\nb\nНДС не облагается\r") + tail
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
    QPlainTextEdit widget;
    setHeldText(&widget, given);
    keys(&widget);
    QCOMPARE(heldText(&widget), held);
    QCOMPARE(widget.document()->isModified(), modified);
}

QTEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"
