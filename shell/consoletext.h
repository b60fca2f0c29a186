#pragma once

// The interpreter console's text, kept within bounds whoever writes it.
//
// The console holds at most kMaxLines lines (paragraphs) and kMaxCharacters
// characters: past either, its oldest lines go, and its first line says how
// many went ("… (строк выше не показано: N)"); a console emptied starts the
// count again. A line a stream writes shows at most kMaxLine characters,
// any other line at most kMaxOtherLine, then "… (ещё символов: N)": the
// widget lays out a paragraph whole, and one of millions of characters
// would stall it. A text appended whole (the program's own, such as a
// generated script) is neither cut nor bounded: it stays, with all that
// stands before it, until the console is emptied, and the bound holds for
// what comes after it.
//
// The two output streams write text in pieces of any size; each line they
// end becomes a paragraph, and a line not yet ended shows after all of
// them, cut as the others, as it grows (laid out again at most every
// kOpenLinesShown). Undo is off: it would keep everything that ever went.

#include <QObject>
#include <QString>
#include <QTextCursor>
#include <QTimer>

#include <chrono>
#include <deque>

class QPlainTextEdit;
class QTextBlock;

class CConsoleText : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxLine = 10000;
    static constexpr int kMaxOtherLine = 8000000;
    static constexpr int kMaxLines = 100000;
    static constexpr int kMaxCharacters = 10000000;
    static constexpr std::chrono::milliseconds kOpenLinesShown{100};

    // A line as it shows: its first characters, and how many more it has.
    class CLine
    {
    public:
        explicit CLine(int limit = kMaxLine) : limit(limit) {}
        void add(const QStringRef &piece);
        // The line goes on with other.
        void add(const CLine &other);
        bool isEmpty() const { return start.isEmpty(); }
        QString shown() const;
        // The characters it takes of the console's bound.
        qsizetype weight() const;

    private:
        int limit;
        QString start;
        qsizetype more = 0;
    };

    // What the two streams write while the console takes none, kept as the
    // console would keep it: the last lines within its bounds, each cut as
    // it cuts them, and how many went before them. The first line each
    // stream ends goes on from the line it has open in the console, and is
    // kept: once lines went, everything the console shows went too.
    class CBacklog
    {
    public:
        // Text of a stream (0 or 1), in the order written.
        void write(int stream, const QString &text);
        bool isEmpty() const;
        // The characters it takes of the console's bound.
        qsizetype weight() const { return characters; }

    private:
        friend class CConsoleText;
        struct CEnded
        {
            int stream;
            CLine line;
            bool first; // of its stream
        };
        void dropOldest();

        std::deque<CEnded> ended; // in the order they ended
        CLine open[2];
        bool lineEnded[2] = {false, false};
        qsizetype leftOut[2] = {0, 0};
        qsizetype characters = 0;
    };

    // The text of console, bound at the first call; it goes with the console.
    static CConsoleText *of(QPlainTextEdit *console);

    // Appends text as appendPlainText does, after the lines of the streams.
    void appendText(const QString &text);
    // Appends text whole, as appendPlainText does.
    void appendWhole(const QString &text);
    // Text of a stream (0 or 1), in the order written.
    void write(int stream, const QString &text);
    // What the streams wrote while the console took none, after what they
    // wrote before; with only (0 or 1), what that stream wrote.
    void write(const CBacklog &backlog, int only = -1);
    // Whether the stream has written a line it has not ended.
    bool lineOpen(int stream) const;

private:
    explicit CConsoleText(QPlainTextEdit *console);
    // The lines of text before end, as paragraphs; the first continues open.
    void appendLines(const QString &text, int end, CLine *open);
    // Text after the others, with how many lines before it went; a
    // stream's empty lines do not start an empty console.
    void appendParagraphs(QString text, qsizetype skipped, bool stream);
    // The lines at the top that the bound does not take.
    int wholeLines() const;
    // Whether line is the one that names the lines gone.
    bool namesLeftOut(const QTextBlock &line) const;
    void keepBound();
    // Every line shown after the whole text goes, as one never shown.
    void dropShownLines();
    bool openLinesShown() const;
    void hideOpenLines();
    void showOpenLines();
    void showOpenLinesLater();

    QPlainTextEdit *console;
    CLine openLines[2];
    qsizetype leftOut = 0; // lines the first line after the whole text names
    qsizetype unshown = 0; // lines never shown, not named yet
    bool bounding = false;
    // The end of the text appended whole, if any.
    QTextCursor wholeEnd;
    // The open lines as shown: from tail to the end, tailLength characters.
    QTextCursor tail;
    int tailLength = -1;
    QTimer tailDue;
};
