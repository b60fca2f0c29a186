#include "shell/consoletext.h"
#include "tests/support/consolelines.h"
#include "tests/support/windowtest.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QtTest>

#include <functional>

namespace {

// The way a line reaches the console.
enum class Writer
{
    OneText, // one appendText of every line
    Texts, // an appendText for each line
    StreamPieces, // a stream's writes of a thousand lines, cut anywhere
    StreamLines, // a stream's write for each line
    Widget, // the console's own appendPlainText, a thousand lines at a time
};

// Line i, padded to width characters.
QString line(int i, int width)
{
    const QString number = QString::number(i);
    return number + QString(qMax(0, width - number.size()), QLatin1Char('.'));
}

QString lines(int from, int to, int width)
{
    QString text;
    for (int i = from; i < to; ++i)
        text += line(i, width) + QLatin1Char('\n');
    return text;
}

void write(QPlainTextEdit *console, Writer writer, int count, int width)
{
    CConsoleText *text = CConsoleText::of(console);
    switch (writer) {
    case Writer::OneText:
        text->appendText(lines(0, count, width).chopped(1));
        break;
    case Writer::Texts:
        for (int i = 0; i < count; ++i)
            text->appendText(line(i, width));
        break;
    case Writer::StreamPieces: {
        const QString all = lines(0, count, width);
        for (int at = 0; at < all.size(); at += 7919)
            text->write(0, all.mid(at, 7919));
        break;
    }
    case Writer::StreamLines:
        for (int i = 0; i < count; ++i)
            text->write(0, line(i, width) + QLatin1Char('\n'));
        break;
    case Writer::Widget:
        for (int i = 0; i < count; i += 1000)
            console->appendPlainText(lines(i, qMin(count, i + 1000), width).chopped(1));
        break;
    }
}

QStringList consoleLines(const QPlainTextEdit &console)
{
    return console.toPlainText().split(QLatin1Char('\n'));
}

} // namespace

Q_DECLARE_METATYPE(Writer)

class TestConsoleText : public QObject
{
    Q_OBJECT

private slots:
    void boundHeld_data();
    void boundHeld();
    void emptiedCountsAgain();
    void longLinesCut_data();
    void longLinesCut();
    void openLinesShownLast();
    void wholeTextKept();
    void backlogShownAsWritten_data();
    void backlogShownAsWritten();
    void undoKeepsNothing();
};

void TestConsoleText::boundHeld_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");

    QTest::newRow("one text of 250,000 lines") << Writer::OneText << 250000 << 1;
    QTest::newRow("120,000 texts") << Writer::Texts << 120000 << 1;
    QTest::newRow("a stream, in pieces") << Writer::StreamPieces << 250000 << 6;
    QTest::newRow("a stream, line by line") << Writer::StreamLines << 120000 << 1;
    QTest::newRow("the console's own appends") << Writer::Widget << 150000 << 1;
    QTest::newRow("long lines of a stream") << Writer::StreamPieces << 1500 << 10000;
    QTest::newRow("one text of long lines") << Writer::OneText << 1500 << 10000;
}

// However the lines come, the console holds no more than its bounds: the
// last lines written, after a first line that counts the others.
void TestConsoleText::boundHeld()
{
    QFETCH(Writer, writer);
    QFETCH(int, count);
    QFETCH(int, width);
    QPlainTextEdit console;
    CConsoleText::of(&console);
    write(&console, writer, count, width);
    QVERIFY(console.document()->blockCount() <= CConsoleText::kMaxLines);
    QVERIFY(console.document()->characterCount() <= CConsoleText::kMaxCharacters);
    const QStringList shown = consoleLines(console);
    const qsizetype leftOut = linesLeftOut(shown);
    QVERIFY(leftOut > 0);
    QCOMPARE(leftOut + shown.size() - 1, count);
    for (int i = 1; i < shown.size(); ++i) {
        if (shown.at(i) != line(int(leftOut) + i - 1, width))
            QFAIL(qPrintable(QStringLiteral("line %1: %2").arg(i).arg(shown.at(i).left(20))));
    }
    console.resize(500, 300);
    saveScreenshot(&console, QStringLiteral("consoletext_bound"));
}

// An emptied console counts what goes anew.
void TestConsoleText::emptiedCountsAgain()
{
    QPlainTextEdit console;
    write(&console, Writer::StreamPieces, 150000, 1);
    QVERIFY(linesLeftOut(consoleLines(console)) > 0);
    console.clear();
    write(&console, Writer::StreamLines, 3, 1);
    QCOMPARE(consoleLines(console), QStringList({"0", "1", "2"}));
    write(&console, Writer::StreamLines, 120000, 1);
    const QStringList shown = consoleLines(console);
    QCOMPARE(linesLeftOut(shown) + shown.size() - 1, 120003);
}

void TestConsoleText::longLinesCut_data()
{
    QTest::addColumn<bool>("stream");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");

    const auto more = [](int count) { return QStringLiteral("… (ещё символов: %1)").arg(count); };
    const QString a(CConsoleText::kMaxLine, QLatin1Char('a'));
    const QString b(CConsoleText::kMaxOtherLine, QLatin1Char('b'));
    QTest::newRow("a stream's line of the limit") << true << a + QLatin1Char('\n') << QStringList{a};
    QTest::newRow("a stream's line past it") << true << a + QStringLiteral("a\nb\n") << QStringList{a + more(1), "b"};
    QTest::newRow("a pair of surrogates kept whole")
        << true << a.chopped(1) + QStringLiteral("😀😀\n") << QStringList{a.chopped(1) + more(4)};
    QTest::newRow("other text's line of the limit") << false << b << QStringList{b};
    QTest::newRow("other text's line past it") << false << b + QStringLiteral("bbb\nc") << QStringList{b + more(3), "c"};
    QTest::newRow("other text's later line past it")
        << false << QStringLiteral("c\n") + b + QStringLiteral("bbb\nd") << QStringList{"c", b + more(3), "d"};
    QTest::newRow("other text's breaks as appendPlainText's")
        << false << QStringLiteral("a\r\nb\rc\n") << QStringList{"a", "b", "c", ""};
    QTest::newRow("a stream's carriage return before its line feed")
        << true << QStringLiteral("a\r\nb\n") << QStringList{"a", "", "b"};
}

// A line past its limit shows its start and how many characters are left
// out; the console holds it within its bound.
void TestConsoleText::longLinesCut()
{
    QFETCH(bool, stream);
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    QPlainTextEdit console;
    if (stream)
        CConsoleText::of(&console)->write(1, text);
    else
        CConsoleText::of(&console)->appendText(text);
    QCOMPARE(consoleLines(console), shown);
    QVERIFY(console.document()->characterCount() <= CConsoleText::kMaxCharacters);
}

// A line a stream has not ended shows after every line, each stream's
// in its own paragraph, once the event loop comes round; it is cut as
// every line is, and it comes back in a console emptied.
void TestConsoleText::openLinesShownLast()
{
    QPlainTextEdit console;
    CConsoleText *text = CConsoleText::of(&console);
    text->write(0, QStringLiteral("abc"));
    QVERIFY(text->lineOpen(0));
    QTRY_COMPARE(consoleLines(console), QStringList{"abc"});
    text->write(1, QStringLiteral("x\ny"));
    text->write(0, QStringLiteral("def"));
    QCOMPARE(consoleLines(console), QStringList{"x"});
    QTRY_COMPARE(consoleLines(console), QStringList({"x", "abcdef", "y"}));
    text->appendText(QStringLiteral("сообщение"));
    QTRY_COMPARE(consoleLines(console), QStringList({"x", "сообщение", "abcdef", "y"}));
    text->write(0, QStringLiteral("\n") + QString(25000, QLatin1Char('a')));
    QVERIFY(text->lineOpen(0));
    const QString a = QString(10000, QLatin1Char('a')) + QStringLiteral("… (ещё символов: 15000)");
    const QStringList cut{"x", "сообщение", "abcdef", a, "y"};
    QTRY_COMPARE(consoleLines(console), cut);
    console.clear();
    QTRY_COMPARE(consoleLines(console), cut.mid(3));
    text->write(1, QStringLiteral("\n"));
    QVERIFY(!text->lineOpen(1));
    QTRY_COMPARE(consoleLines(console), QStringList({"y", a}));
}

// A text appended whole is neither cut nor bounded, nor is what stands
// before it; the lines after it are bounded, named below it. Emptied, the
// console bounds all it holds again.
void TestConsoleText::wholeTextKept()
{
    QPlainTextEdit console;
    CConsoleText *text = CConsoleText::of(&console);
    text->write(0, lines(0, 3, 1));
    const QString whole = lines(0, 150000, 6) + QString(CConsoleText::kMaxOtherLine + 1000000, QLatin1Char('b'));
    text->appendWhole(whole);
    text->appendWhole(QStringLiteral("ещё"));
    const QString kept = lines(0, 3, 1) + whole + QStringLiteral("\nещё");
    QVERIFY(console.toPlainText() == kept);

    write(&console, Writer::StreamLines, 120000, 1);
    const QString shown = console.toPlainText();
    QVERIFY(shown.startsWith(kept + QLatin1Char('\n')));
    const QStringList after = shown.mid(kept.size() + 1).split(QLatin1Char('\n'));
    QVERIFY(after.size() <= CConsoleText::kMaxLines);
    const qsizetype leftOut = linesLeftOut(after);
    QVERIFY(leftOut > 0);
    QCOMPARE(leftOut + after.size() - 1, 120000);
    QCOMPARE(after.at(1), line(int(leftOut), 1));
    QCOMPARE(after.last(), line(119999, 1));

    console.clear();
    write(&console, Writer::StreamLines, 120000, 1);
    const QStringList again = consoleLines(console);
    QCOMPARE(linesLeftOut(again) + again.size() - 1, 120000);
}

void TestConsoleText::backlogShownAsWritten_data()
{
    QTest::addColumn<int>("count"); // lines, the two streams' in turn
    QTest::addColumn<int>("width");

    QTest::newRow("a few lines") << 5 << 3;
    QTest::newRow("150,000 lines") << 150000 << 1;
    QTest::newRow("lines of 10,000 characters") << 1500 << 10000;
}

// Lines kept in a backlog, on two streams, after lines open on both and
// before a line that does not end, show as in a console that took them
// as written: the same when none went; else its last lines, and more of
// them, as the count of the others says.
void TestConsoleText::backlogShownAsWritten()
{
    QFETCH(int, count);
    QFETCH(int, width);
    QPlainTextEdit written;
    QPlainTextEdit kept;
    for (QPlainTextEdit *console : {&written, &kept}) {
        CConsoleText::of(console)->write(0, QStringLiteral("до\nначало "));
        CConsoleText::of(console)->write(1, QStringLiteral("ошибка "));
    }
    CConsoleText::CBacklog backlog;
    const auto write = [&](int stream, const QString &text) {
        CConsoleText::of(&written)->write(stream, text);
        backlog.write(stream, text);
    };
    for (int i = 0; i < count; ++i)
        write(i % 2, line(i, width) + QLatin1Char('\n'));
    for (int i = 0; i < 25; ++i)
        write(0, QString(1000, QLatin1Char('x')));
    QVERIFY(!backlog.isEmpty());
    CConsoleText::of(&kept)->write(backlog);
    const QString open = QString(CConsoleText::kMaxLine, QLatin1Char('x')) + QStringLiteral("… (ещё символов: 15000)");
    QTRY_COMPARE(kept.document()->lastBlock().text(), open);
    QTRY_COMPARE(written.document()->lastBlock().text(), open);

    const QStringList all = consoleLines(written);
    const QStringList shown = consoleLines(kept);
    if (linesLeftOut(all) == 0) {
        QCOMPARE(shown, all);
        return;
    }
    const qsizetype leftOut = linesLeftOut(shown);
    QVERIFY(leftOut > 0);
    QCOMPARE(leftOut + shown.size(), linesLeftOut(all) + all.size());
    QVERIFY(shown.size() >= all.size());
    // The last lines written, then the open one.
    const int first = count - int(shown.size()) + 2;
    for (int i = 1; i < shown.size() - 1; ++i) {
        if (shown.at(i) != line(first + i - 1, width))
            QFAIL(qPrintable(QStringLiteral("line %1: %2").arg(i).arg(shown.at(i).left(20))));
    }
    QVERIFY(kept.document()->blockCount() <= CConsoleText::kMaxLines);
    QVERIFY(kept.document()->characterCount() <= CConsoleText::kMaxCharacters);
}

// What went is gone: the console keeps no undo of it.
void TestConsoleText::undoKeepsNothing()
{
    QPlainTextEdit console;
    CConsoleText::of(&console)->appendText(QStringLiteral("строка"));
    QVERIFY(!console.document()->isUndoRedoEnabled());
    QCOMPARE(console.document()->availableUndoSteps(), 0);
}

QTEST_MAIN(TestConsoleText)
#include "tst_consoletext.moc"
