#include "shell/base64lines.h"

#include "model/node.h"

#include <QVector>

#include <algorithm>

namespace {

// The width of MIME's lines, then wider ones while a line of the text is
// as wide.
const int kFirstWidth = 76;
const int kWidthsTried = 32;

bool isBase64(QChar c)
{
    return isBase64Char(c.unicode());
}

struct CRun
{
    int start;
    int end;
};

QVector<CRun> longRuns(const QString &text)
{
    QVector<CRun> runs;
    for (int i = 0; i < text.size();) {
        if (!isBase64(text.at(i))) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < text.size() && isBase64(text.at(i)))
            ++i;
        if (i - start > CBase64Lines::kLongRun)
            runs.append({start, i});
    }
    return runs;
}

// A text with its runs cut, and where the breaks so added stand: all of
// them in order, the one before each run (none for a run that starts the
// text) and the last one of each run.
struct CWrapped
{
    QString shown;
    QVector<int> added;
    QVector<int> runStarts;
    QVector<int> runLasts;
};

// Each run starts a line, so that no line of a run follows a break of the
// text's own.
CWrapped wrapped(const QString &text, const QVector<CRun> &runs, int width)
{
    CWrapped out;
    out.shown.reserve(text.size() + text.size() / width + runs.size());
    auto addBreak = [&out] {
        out.added << out.shown.size();
        out.shown += QLatin1Char('\n');
        return out.added.last();
    };
    int at = 0;
    for (const CRun &run : runs) {
        out.shown += QStringView(text).mid(at, run.start - at);
        if (run.start > 0)
            out.runStarts << addBreak();
        for (int line = run.start; line < run.end; line += width) {
            if (line > run.start)
                addBreak();
            out.shown += QStringView(text).mid(line, std::min(width, run.end - line));
        }
        out.runLasts << out.added.last();
        at = run.end;
    }
    out.shown += QStringView(text).mid(at);
    return out;
}

// Calls check with the position of each line break of text and the lines
// before and after it.
template <class Check>
void forEachBreak(const QString &text, Check check)
{
    const QStringView all(text);
    int end = text.indexOf(QLatin1Char('\n'));
    QStringView before = all.left(end < 0 ? text.size() : end);
    while (end >= 0) {
        const int start = end + 1;
        const int next = text.indexOf(QLatin1Char('\n'), start);
        const QStringView after = all.mid(start, (next < 0 ? text.size() : next) - start);
        check(end, before, after);
        before = after;
        end = next;
    }
}

// The line as a key of a set, without a copy of its characters.
QString key(QStringView line)
{
    return QString::fromRawData(line.data(), int(line.size()));
}

} // namespace

QString CBase64Lines::wrap(const QString &text)
{
    lineWidth = 0;
    const QVector<CRun> runs = longRuns(text);
    if (runs.isEmpty())
        return text;
    for (int width = kFirstWidth; width < kFirstWidth + kWidthsTried; ++width) {
        const CWrapped cut = wrapped(text, runs, width);
        lineWidth = width;
        noteRunEnds(cut.shown, cut.added, cut.runStarts, cut.runLasts);
        if (tellsApart(cut.shown, cut.added))
            return cut.shown;
    }
    lineWidth = 0;
    return text;
}

// unwrap() gives the text back when it takes out the breaks at added and
// no other.
bool CBase64Lines::tellsApart(const QString &shown, const QVector<int> &added) const
{
    bool apart = true;
    auto next = added.cbegin();
    forEachBreak(shown, [&](int at, QStringView before, QStringView after) {
        const bool own = next == added.cend() || *next != at;
        if (!own)
            ++next;
        apart = apart && isAdded(before, after) != own;
    });
    return apart;
}

void CBase64Lines::noteRunEnds(const QString &shown, const QVector<int> &added, const QVector<int> &runStarts,
                               const QVector<int> &runLasts)
{
    beforeRuns.clear();
    afterRuns.clear();
    auto start = runStarts.cbegin();
    auto last = runLasts.cbegin();
    forEachBreak(shown, [&](int at, QStringView before, QStringView after) {
        if (start != runStarts.cend() && *start == at) {
            beforeRuns.insert(before.toString());
            ++start;
        }
        if (last != runLasts.cend() && *last == at) {
            afterRuns.insert(after.toString());
            ++last;
        }
    });
    auto next = added.cbegin();
    forEachBreak(shown, [&](int at, QStringView before, QStringView after) {
        if (next != added.cend() && *next == at) {
            ++next;
            return;
        }
        beforeRuns.remove(key(before));
        afterRuns.remove(key(after));
    });
}

bool CBase64Lines::isWholeLine(QStringView line) const
{
    return line.size() == lineWidth && std::all_of(line.begin(), line.end(), isBase64);
}

bool CBase64Lines::isAdded(QStringView before, QStringView after) const
{
    return isWholeLine(before) || isWholeLine(after) || beforeRuns.contains(key(before))
        || afterRuns.contains(key(after));
}

QString CBase64Lines::unwrap(const QString &text) const
{
    if (lineWidth == 0)
        return text;
    QString out;
    out.reserve(text.size());
    int at = 0;
    forEachBreak(text, [&](int end, QStringView before, QStringView after) {
        out += QStringView(text).mid(at, end - at);
        if (!isAdded(before, after))
            out += QLatin1Char('\n');
        at = end + 1;
    });
    out += QStringView(text).mid(at);
    return out;
}
