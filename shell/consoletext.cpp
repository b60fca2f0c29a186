#include "shell/consoletext.h"

#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace {

// Room for a line's mark, and for the line that names the lines gone.
const int kMarkRoom = 64;

QString leftOutLine(qsizetype count)
{
    return QStringLiteral("… (строк выше не показано: %1)").arg(count);
}

// Where the last of the lines of text before end begin that the console
// keeps, each shown at most limit characters: 0 for all of them, or just
// after a line feed.
int keptFrom(const QString &text, int end, int limit)
{
    qsizetype characters = 0;
    for (int lines = 1;; ++lines) {
        const int start = end > 0 ? text.lastIndexOf(QLatin1Char('\n'), end - 1) + 1 : 0;
        characters += qMin(end - start, limit + kMarkRoom) + 1;
        if (start == 0)
            return 0;
        if (lines >= CConsoleText::kMaxLines || characters >= CConsoleText::kMaxCharacters)
            return start;
        end = start - 1;
    }
}

qsizetype lineFeeds(const QString &text, int end)
{
    return end > 0 ? text.leftRef(end).count(QLatin1Char('\n')) : 0;
}

} // namespace

void CConsoleText::CLine::add(const QStringRef &piece)
{
    if (more > 0) {
        more += piece.size();
        return;
    }
    const int fits = limit - start.size();
    if (piece.size() <= fits) {
        start += piece;
        return;
    }
    start += piece.left(fits);
    // A pair of surrogates is never split.
    const int kept = start.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
    more = start.size() - kept + piece.size() - fits;
    start.truncate(kept);
}

void CConsoleText::CLine::add(const CLine &other)
{
    add(QStringRef(&other.start));
    more += other.more;
}

QString CConsoleText::CLine::shown() const
{
    return more > 0 ? start + QStringLiteral("… (ещё символов: %1)").arg(more) : start;
}

qsizetype CConsoleText::CLine::weight() const
{
    return start.size() + (more > 0 ? kMarkRoom : 0) + 1;
}

void CConsoleText::CBacklog::write(int stream, const QString &text)
{
    CLine &line = open[stream];
    int start = 0;
    for (int end; (end = text.indexOf(QLatin1Char('\n'), start)) >= 0; start = end + 1) {
        line.add(text.midRef(start, end - start));
        ended.push_back({stream, std::exchange(line, CLine()), !std::exchange(lineEnded[stream], true)});
        characters += ended.back().line.weight();
        while (qsizetype(ended.size()) > kMaxLines || characters > kMaxCharacters)
            dropOldest();
    }
    line.add(text.midRef(start));
}

bool CConsoleText::CBacklog::isEmpty() const
{
    return ended.empty() && open[0].isEmpty() && open[1].isEmpty();
}

// The oldest line but the first of each stream; those two at most never
// pass the bounds.
void CConsoleText::CBacklog::dropOldest()
{
    const auto oldest = std::find_if(ended.begin(), ended.end(), [](const CEnded &line) { return !line.first; });
    characters -= oldest->line.weight();
    ++leftOut[oldest->stream];
    ended.erase(oldest);
}

CConsoleText::CConsoleText(QPlainTextEdit *console) : QObject(console), console(console)
{
    tailDue.setSingleShot(true);
    tailDue.setInterval(kOpenLinesShown);
    connect(&tailDue, &QTimer::timeout, this, &CConsoleText::showOpenLines);
    console->document()->setUndoRedoEnabled(false);
    // Also when the console is emptied, which changes no contents.
    connect(console, &QPlainTextEdit::textChanged, this, &CConsoleText::keepBound);
}

CConsoleText *CConsoleText::of(QPlainTextEdit *console)
{
    auto *text = console->findChild<CConsoleText *>(QString(), Qt::FindDirectChildrenOnly);
    return text ? text : new CConsoleText(console);
}

void CConsoleText::appendText(const QString &text)
{
    const int from = keptFrom(text, text.size(), kMaxOtherLine);
    QString kept;
    for (int start = from;;) {
        int end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        CLine line(kMaxOtherLine);
        line.add(text.midRef(start, end - start));
        kept += line.shown();
        if (end == text.size())
            break;
        kept += QLatin1Char('\n');
        start = end + 1;
    }
    appendParagraphs(kept, lineFeeds(text, from), false);
}

void CConsoleText::appendWhole(const QString &text)
{
    hideOpenLines();
    {
        const QScopedValueRollback<bool> guard(bounding, true);
        console->appendPlainText(text);
    }
    wholeEnd = QTextCursor(console->document());
    wholeEnd.movePosition(QTextCursor::End);
    wholeEnd.setKeepPositionOnInsert(true);
    keepBound();
    showOpenLinesLater();
}

void CConsoleText::write(int stream, const QString &text)
{
    CLine &open = openLines[stream];
    const int last = text.lastIndexOf(QLatin1Char('\n'));
    if (last >= 0)
        appendLines(text, last, &open);
    open.add(text.midRef(last + 1));
    showOpenLinesLater();
}

void CConsoleText::write(const CBacklog &backlog, int only)
{
    const auto shown = [only](int stream) { return only < 0 || stream == only; };
    hideOpenLines();
    qsizetype skipped = 0;
    for (int stream : {0, 1})
        skipped += shown(stream) ? backlog.leftOut[stream] : 0;
    auto line = backlog.ended.cbegin();
    if (skipped > 0) {
        // The first lines of the streams went with the lines after them.
        for (; line != backlog.ended.cend() && (line->first || !shown(line->stream)); ++line) {
            if (shown(line->stream)) {
                openLines[line->stream] = CLine();
                ++skipped;
            }
        }
        dropShownLines();
    }
    QString paragraphs;
    bool any = false;
    for (; line != backlog.ended.cend(); ++line) {
        if (!shown(line->stream))
            continue;
        CLine ended = std::exchange(openLines[line->stream], CLine());
        ended.add(line->line);
        if (std::exchange(any, true))
            paragraphs += QChar::ParagraphSeparator;
        paragraphs += ended.shown();
    }
    for (int stream : {0, 1}) {
        if (shown(stream))
            openLines[stream].add(backlog.open[stream]);
    }
    if (any) {
        appendParagraphs(paragraphs, skipped, true);
        return;
    }
    unshown += skipped;
    keepBound();
    showOpenLinesLater();
}

bool CConsoleText::lineOpen(int stream) const
{
    return !openLines[stream].isEmpty();
}

void CConsoleText::appendLines(const QString &text, int end, CLine *open)
{
    int start = keptFrom(text, end, kMaxLine);
    const qsizetype skipped = lineFeeds(text, start);
    // The open line goes on in the first line, unless that went.
    CLine line = std::exchange(*open, CLine());
    if (start > 0)
        line = CLine();
    QString paragraphs;
    for (;;) {
        int stop = text.indexOf(QLatin1Char('\n'), start);
        if (stop < 0 || stop > end)
            stop = end;
        line.add(text.midRef(start, stop - start));
        paragraphs += line.shown();
        line = CLine();
        if (stop == end)
            break;
        // Not a line feed: after a carriage return, "\r\n" would end one
        // paragraph where the lines appended one by one ended two.
        paragraphs += QChar::ParagraphSeparator;
        start = stop + 1;
    }
    appendParagraphs(paragraphs, skipped, true);
}

void CConsoleText::appendParagraphs(QString text, qsizetype skipped, bool stream)
{
    hideOpenLines();
    unshown += skipped;
    // As when appended one by one: empty lines do not start an empty console.
    if (stream && unshown == 0 && console->document()->isEmpty()) {
        int empty = 0;
        while (empty < text.size() && text.at(empty) == QChar::ParagraphSeparator)
            ++empty;
        text.remove(0, empty);
    }
    console->appendPlainText(text);
    keepBound();
    showOpenLinesLater();
}

bool CConsoleText::namesLeftOut(const QTextBlock &line) const
{
    return leftOut > 0 && line.isValid() && line.text() == leftOutLine(leftOut);
}

int CConsoleText::wholeLines() const
{
    if (wholeEnd.isNull() || wholeEnd.position() == 0)
        return 0;
    return console->document()->findBlock(wholeEnd.position()).blockNumber() + 1;
}

// Past a bound, the oldest lines after the whole text go, down to a
// hundredth below it, so that lines written one by one are not each
// followed by a removal.
void CConsoleText::keepBound()
{
    if (bounding)
        return;
    const QScopedValueRollback<bool> guard(bounding, true);
    // Open lines that went with the rest come back.
    if (tailLength >= 0 && !openLinesShown()) {
        tailLength = -1;
        showOpenLinesLater();
    }
    QTextDocument *document = console->document();
    const int top = wholeLines();
    const QTextBlock start = document->findBlockByNumber(top);
    const bool named = namesLeftOut(start);
    if (!named)
        leftOut = 0; // emptied, or written over
    const int first = top + (named ? 1 : 0);
    const int blocks = document->blockCount();
    const int from = start.isValid() ? start.position() : document->characterCount();
    const int characters = document->characterCount() - from;
    int kept = first;
    if (blocks - top > kMaxLines || characters > kMaxCharacters) {
        kept = qMax(first, blocks - (kMaxLines - kMaxLines / 100) + 1);
        const int cut = from + characters - (kMaxCharacters - kMaxCharacters / 100) + kMarkRoom;
        if (cut > from) {
            const QTextBlock block = document->findBlock(cut);
            kept = qMax(kept, block.position() < cut ? block.blockNumber() + 1 : block.blockNumber());
        }
        kept = qMin(kept, blocks - 1);
    }
    const qsizetype going = kept - first + std::exchange(unshown, 0);
    if (going == 0)
        return;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    if (kept > first) {
        cursor.setPosition(document->findBlockByNumber(first).position());
        cursor.setPosition(document->findBlockByNumber(kept).position(), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    leftOut += going;
    const QTextBlock rest = document->findBlockByNumber(top);
    if (!rest.isValid()) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QChar(QChar::ParagraphSeparator) + leftOutLine(leftOut));
    } else {
        cursor.setPosition(rest.position());
        if (named)
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        const bool empty = top == 0 && document->isEmpty();
        cursor.insertText(named || empty ? leftOutLine(leftOut)
                                         : leftOutLine(leftOut) + QChar(QChar::ParagraphSeparator));
    }
    cursor.endEditBlock();
}

void CConsoleText::dropShownLines()
{
    QTextDocument *document = console->document();
    const int top = wholeLines();
    const QTextBlock start = document->findBlockByNumber(top);
    if (top == 0 ? document->isEmpty() : !start.isValid())
        return;
    const int first = top + (namesLeftOut(start) ? 1 : 0);
    const int blocks = document->blockCount();
    if (first == blocks)
        return;
    QTextCursor cursor(document);
    cursor.setPosition(first == 0 ? 0 : document->findBlockByNumber(first).position() - 1);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    const QScopedValueRollback<bool> guard(bounding, true);
    cursor.removeSelectedText();
    unshown += blocks - first;
}

// Not when they went with the rest, the console emptied or written over.
bool CConsoleText::openLinesShown() const
{
    return tailLength >= 0 && console->document()->characterCount() - 1 - tail.position() == tailLength;
}

void CConsoleText::hideOpenLines()
{
    const bool shown = openLinesShown();
    tailLength = -1;
    if (!shown)
        return;
    QTextCursor cursor(console->document());
    cursor.setPosition(tail.position());
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void CConsoleText::showOpenLines()
{
    hideOpenLines();
    QString text;
    for (const CLine &line : openLines) {
        if (line.isEmpty())
            continue;
        if (!text.isEmpty())
            text += QChar::ParagraphSeparator;
        text += line.shown();
    }
    if (text.isEmpty())
        return;
    QTextDocument *document = console->document();
    tail = QTextCursor(document);
    tail.movePosition(QTextCursor::End);
    tail.setKeepPositionOnInsert(true);
    // Set first: what the console's change lets run may take them away.
    tailLength = text.size() + (document->isEmpty() ? 0 : 1);
    console->appendPlainText(text);
}

// A long line is laid out whole at each change: however many writes come
// meanwhile, the shown lines change once.
void CConsoleText::showOpenLinesLater()
{
    if (!tailDue.isActive() && (lineOpen(0) || lineOpen(1)))
        tailDue.start();
}
