#include "model/settingslines.h"

#include <QHash>
#include <QVector>

#include <algorithm>

namespace {

// A line of a settings text, as QSettings reads it.
struct Line
{
    enum Kind { Other, Section, Value };
    Kind kind = Other;
    int begin = 0; // of its text
    int end = 0;   // of its text: its line break begins here
    int next = 0;  // past its line break
    // The group a section opens, or that a value is read into: empty, or
    // ending in '/'.
    QString group;
    QString key; // a value's whole key
    // A value's text, less the blanks around it and a comment after it.
    int valueBegin = 0;
    int valueEnd = 0;
};

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

bool lineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// A key or a section's name as QSettings reads it: '\' stands for '/',
// %XX and %UXXXX for the character of that code, any other byte for the
// Latin-1 character.
QString unescapedKey(const QByteArray &text)
{
    QString key;
    for (int i = 0; i < text.size();) {
        const char c = text.at(i);
        if (c == '\\') {
            key += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c != '%' || i + 1 == text.size()) {
            key += QChar(uchar(c));
            ++i;
            continue;
        }
        const bool wide = text.at(i + 1) == 'U';
        const int first = i + (wide ? 2 : 1);
        const int digits = wide ? 4 : 2;
        bool ok = false;
        const ushort code = first + digits <= text.size() ? text.mid(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            key += QLatin1Char('%');
            ++i;
            continue;
        }
        key += QChar(code);
        i = first + digits;
    }
    return key;
}

// The group of the section of that name: [General] holds the values of no
// group, [%General] those of the group "General".
QString groupOf(const QByteArray &name)
{
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return QString();
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(name.mid(1)) + QLatin1Char('/');
    return unescapedKey(name) + QLatin1Char('/');
}

// Where the text QSettings reads of a line, from start to end, stops: at
// a ';' outside quotes, which begins a comment, or at its end. equals is
// its first '=' outside quotes, -1 when there is none.
int textEnd(const QByteArray &text, int start, int end, int *equals)
{
    *equals = -1;
    int stop = start;
    for (bool quoted = false; stop < end; ++stop) {
        const char c = text.at(stop);
        if (c == '\\')
            ++stop;
        else if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '=' && *equals < 0)
            *equals = stop;
        else if (c == ';' && stop > start)
            break;
    }
    return std::min(stop, end);
}

// Reads the line's text, from begin to end, in the group it is in; a
// section changes the group.
void readLine(const QByteArray &text, Line *line, QString *group)
{
    int start = line->begin;
    while (start < line->end && blank(text.at(start)))
        ++start;
    if (start == line->end || text.at(start) == ';')
        return;
    int equals = -1;
    const int stop = textEnd(text, start, line->end, &equals);
    if (text.at(start) == '[') {
        const int close = text.indexOf(']', start);
        const int nameEnd = close >= 0 && close < stop ? close : stop;
        *group = groupOf(text.mid(start + 1, nameEnd - start - 1).trimmed());
        line->kind = Line::Section;
        line->group = *group;
        return;
    }
    if (equals < 0)
        return;
    int keyEnd = equals;
    while (keyEnd > start && blank(text.at(keyEnd - 1)))
        --keyEnd;
    line->kind = Line::Value;
    line->group = *group;
    line->key = *group + unescapedKey(text.mid(start, keyEnd - start));
    line->valueBegin = equals + 1;
    while (line->valueBegin < stop && blank(text.at(line->valueBegin)))
        ++line->valueBegin;
    line->valueEnd = stop;
    while (line->valueEnd > line->valueBegin && blank(text.at(line->valueEnd - 1)))
        --line->valueEnd;
}

QVector<Line> linesOf(const QByteArray &text)
{
    QVector<Line> lines;
    QString group;
    for (int begin = 0; begin < text.size();) {
        Line line;
        line.begin = begin;
        line.end = int(std::find_if(text.begin() + begin, text.end(), lineBreak) - text.begin());
        line.next = line.end;
        if (line.next < text.size())
            line.next += text.at(line.next) == '\r' && line.next + 1 < text.size() && text.at(line.next + 1) == '\n'
                             ? 2
                             : 1;
        readLine(text, &line, &group);
        lines << line;
        begin = line.next;
    }
    return lines;
}

QByteArray textOf(const QByteArray &text, const Line &line)
{
    return text.mid(line.begin, line.end - line.begin);
}

// The last line of lines for which found is true; -1 when there is none.
template <class Found>
int lastLine(const QVector<Line> &lines, Found found)
{
    for (int i = lines.size() - 1; i >= 0; --i) {
        if (found(lines.at(i)))
            return i;
    }
    return -1;
}

bool endsLine(const QByteArray &text)
{
    return !text.isEmpty() && lineBreak(text.back());
}

// A section the text lacks: its line, then those of its values.
struct NewSection
{
    QString group;
    QByteArray text;
};

// The text before, its lines, and what a write changes in it.
struct Splice
{
    const QByteArray &before;
    QVector<Line> was;
    QByteArray eol;                 // of a new line
    QHash<int, QByteArray> changed; // the new text of a line
    QHash<int, QByteArray> added;   // lines that follow a line
    QVector<NewSection> sections;   // at the end
};

// Puts a value that changed, line of written, in its place: in the line
// QSettings takes for it (the last), given its new value; else after the
// last line of its group; else in a new section, under header.
void place(Splice *splice, const QByteArray &written, const Line &line, const QByteArray &header)
{
    const int at = lastLine(splice->was, [&line](const Line &each) {
        return each.kind == Line::Value && each.key == line.key;
    });
    if (at >= 0) {
        const Line &kept = splice->was.at(at);
        const QByteArray &before = splice->before;
        splice->changed.insert(at, before.mid(kept.begin, kept.valueBegin - kept.begin)
                                       + written.mid(line.valueBegin, line.valueEnd - line.valueBegin)
                                       + before.mid(kept.valueEnd, kept.end - kept.valueEnd));
        return;
    }
    const QByteArray text = textOf(written, line) + splice->eol;
    const int after = lastLine(splice->was, [&line](const Line &each) {
        return each.kind != Line::Other && each.group == line.group;
    });
    if (after >= 0) {
        splice->added[after] += text;
        return;
    }
    if (splice->sections.isEmpty() || splice->sections.back().group != line.group)
        splice->sections.append({line.group, header + splice->eol});
    splice->sections.back().text += text;
}

// The text with the changes made, and the lines for which gone is true
// left out.
template <class Gone>
QByteArray splicedText(const Splice &splice, Gone gone)
{
    QByteArray text;
    for (int i = 0; i < splice.was.size(); ++i) {
        const Line &line = splice.was.at(i);
        if (!gone(line)) {
            text += splice.changed.value(i, textOf(splice.before, line))
                    + splice.before.mid(line.end, line.next - line.end);
        }
        if (splice.added.contains(i)) {
            if (!text.isEmpty() && !endsLine(text))
                text += splice.eol;
            text += splice.added.value(i);
        }
    }
    for (const NewSection &section : splice.sections) {
        if (!text.isEmpty())
            text += endsLine(text) ? splice.eol : splice.eol + splice.eol;
        text += section.text;
    }
    if (text != splice.before && !text.isEmpty() && !endsLine(text))
        text += splice.eol;
    return text;
}

} // namespace

QByteArray splicedSettingsText(const QByteArray &before, const QByteArray &written, const QVariantMap &old,
                               const QVariantMap &values)
{
    Splice splice{before, linesOf(before), QByteArray("\n"), {}, {}, {}};
    // New lines end as the first line does, or as QSettings ends them.
    for (const Line &line : qAsConst(splice.was)) {
        if (line.next > line.end) {
            splice.eol = before.mid(line.end, line.next - line.end);
            break;
        }
    }
    QByteArray header; // of the section of written being read
    const QVector<Line> now = linesOf(written);
    for (const Line &line : now) {
        if (line.kind == Line::Section)
            header = textOf(written, line);
        if (line.kind == Line::Value && !(old.contains(line.key) && old.value(line.key) == values.value(line.key)))
            place(&splice, written, line, header);
    }
    return splicedText(splice, [&old, &values](const Line &line) {
        return line.kind == Line::Value && old.contains(line.key) && !values.contains(line.key);
    });
}
