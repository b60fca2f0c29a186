#pragma once

// The interpreter console's text, kept within bounds whoever writes it.
//
// The console holds at most kMaxLines lines (paragraphs) and kMaxCharacters
// characters: past either, its oldest lines go, and its first line says how
// many went ("… (строк выше не показано: N)"); a console emptied starts the
// count again. A line a stream writes shows at most kMaxLine characters,
// any other line at most kMaxOtherLine, then "… (ещё символов: N)": the
// widget lays out a paragraph whole, and one of millions of characters
// would stall it.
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

class QPlainTextEdit;

class CConsoleText : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxLine = 10000;
    static constexpr int kMaxOtherLine = 8000000;
    static constexpr int kMaxLines = 100000;
    static constexpr int kMaxCharacters = 10000000;
    static constexpr std::chrono::milliseconds kOpenLinesShown{100};

    // The text of console, bound at the first call; it goes with the console.
    static CConsoleText *of(QPlainTextEdit *console);

    // Appends text as appendPlainText does, after the lines of the streams.
    void appendText(const QString &text);
    // Text of a stream (0 or 1), in the order written.
    void write(int stream, const QString &text);
    // Whether the stream has written a line it has not ended.
    bool lineOpen(int stream) const;

private:
    // A line as it shows: its first characters, and how many more it has.
    class CLine
    {
    public:
        explicit CLine(int limit = kMaxLine) : limit(limit) {}
        void add(const QStringRef &piece);
        bool isEmpty() const { return start.isEmpty(); }
        QString shown() const;

    private:
        int limit;
        QString start;
        qsizetype more = 0;
    };

    explicit CConsoleText(QPlainTextEdit *console);
    // The lines of text before end, as paragraphs; the first continues open.
    void appendLines(const QString &text, int end, CLine *open);
    // Text after the others, with how many lines before it went; a
    // stream's empty lines do not start an empty console.
    void appendParagraphs(QString text, qsizetype skipped, bool stream);
    void keepBound();
    bool openLinesShown() const;
    void hideOpenLines();
    void showOpenLines();
    void showOpenLinesLater();

    QPlainTextEdit *console;
    CLine openLines[2];
    qsizetype leftOut = 0; // lines the first line names
    qsizetype unshown = 0; // lines never shown, not named yet
    bool bounding = false;
    // The open lines as shown: from tail to the end, tailLength characters.
    QTextCursor tail;
    int tailLength = -1;
    QTimer tailDue;
};
