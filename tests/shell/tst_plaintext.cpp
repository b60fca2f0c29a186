#include "shell/plaintext.h"

#include <QPlainTextEdit>
#include <QtTest>

namespace {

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

} // namespace

Q_DECLARE_METATYPE(Edit)

class TestPlainText : public QObject
{
    Q_OBJECT

private slots:
    void heldAsGiven_data();
    void heldAsGiven();
    void breaksFollowEdits();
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

QTEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"
