#include "model/simplerep.h"

#include <algorithm>

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

QString blanks(int count)
{
    return QString(qMax(0, count), QLatin1Char(' '));
}

// The characters after which word wrap may break a line: blank to '.' and ';'.
bool isBreakCharacter(QChar c)
{
    return (c >= QLatin1Char(' ') && c <= QLatin1Char('.')) || c == QLatin1Char(';');
}

bool opensKey(QChar c)
{
    return c == QLatin1Char('<') || c == QLatin1Char(' ');
}

bool closesKey(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char(' ') || c == QLatin1Char('>');
}

// Whether a value was written into any column from first up to last.
bool anyFilled(const QByteArray &mask, int first, int last)
{
    for (int i = first; i < last && i < mask.size(); ++i)
        if (mask.at(i))
            return true;
    return false;
}

} // namespace

CSimpleRep::CSimpleRep() = default;

CSimpleRep::CSimpleRep(const QString &templateText)
{
    setTemplate(templateText);
}

CSimpleRep::~CSimpleRep() = default;

void CSimpleRep::reset()
{
    wordWrap = false;
    flowingWrap = false;
    blockLines.clear();
    tailCount = 0;
    grown = Grown();
    rawMode = false;
}

void CSimpleRep::setTemplate(const QString &text)
{
    reset();
    templateLines = text.split(kLineBreak);
    lines = templateLines;
    filled = QVector<QByteArray>(lines.size());
    flowedLines = 0;
}

void CSimpleRep::setValue(const QString &key, const char *value, bool wrap, int align)
{
    setValue(key, QString::fromUtf8(value), wrap, align);
}

void CSimpleRep::setValue(const QString &key, QString value, bool wrap, int align)
{
    value.remove(QLatin1Char('\r'));
    if (wrap && flowingWrap) {
        flowValue(key, value, align);
        return;
    }
    const int start = currentRange().start;
    const QString rowLine = wrap ? blockLineWith(key) : QString();
    int offset = 0;
    // The line of the placeholder the value is in.
    int home = -1;
    Placeholder current;
    // The range grows with the lines inserted below.
    for (int i = start; i < currentRange().end; ++i) {
        const Placeholder found = placeholderIn(i, key);
        if (found.pos >= 0) {
            blankPlaceholder(i, found);
            current = found;
            home = i;
        }
        if (current.pos < 0)
            continue;
        if (current.width <= 0)
            break; // a field without width takes nothing
        Chunk chunk = takeChunk(value, offset, current.width);
        QString shown = alignChunk(chunk.text, current.width, align, wrap);
        // The template's own lines for the key are used before new ones.
        const bool nextHoldsKey = i + 1 < currentRange().end && hasPlaceholder(i + 1, key);
        if (wrap && (chunk.more || chunk.cutAtNewline) && !nextHoldsKey) {
            if (!rowLine.isEmpty())
                lineBelow(home, i + 1 - home, rowLine, false);
            else if (!hasRoom(i + 1, current) && (chunk.more || offset + chunk.taken + 1 < value.size()))
                growBelow(i);
        }
        if (wordWrap && chunk.more && !chunk.blankFollows) {
            // A chunk with more to come fills its field, so it was not aligned.
            cutAtWordBreak(&chunk);
            shown = chunk.text;
        }
        writeChunk(i, current, shown);
        if (!wrap)
            break;
        if (!chunk.more && !chunk.cutAtNewline && !hasPlaceholder(i + 1, key))
            break;
        offset += chunk.taken;
        if (chunk.cutAtNewline || chunk.blankFollows)
            ++offset;
    }
}

void CSimpleRep::setBlockRange(int first, int last)
{
    const int count = templateLines.size();
    blockLines.clear();
    for (int i = qMax(0, first); i <= last && i < count; ++i)
        blockLines << templateLines.at(i);
    // A range past the template would reach past the report.
    tailCount = qBound(0, count - 1 - last, count);
    grown = Grown();
}

void CSimpleRep::insertBlock()
{
    for (const QString &blockLine : qAsConst(blockLines))
        insertLine(lines.size() - tailCount, blockLine);
    // The new copy lies at the end of the range: lines that values flowed
    // into above it need no longer be reached.
    flowedLines = 0;
}

void CSimpleRep::insertBlockRange(int first, int last)
{
    setBlockRange(first, last);
    insertBlock();
}

void CSimpleRep::resetBlock()
{
    blockLines.clear();
    tailCount = 0;
    grown = Grown();
}

void CSimpleRep::clearUnfilled()
{
    const Range range = currentRange();
    for (int i = range.start; i < range.end; ++i)
        blankAllPlaceholders(i);
}

QString CSimpleRep::text() const
{
    return lines.join(kLineBreak);
}

QString CSimpleRep::line(int i) const
{
    return lines.value(i);
}

void CSimpleRep::removeLine(int i)
{
    if (i >= 0 && i < lines.size()) {
        lines.removeAt(i);
        filled.removeAt(i);
    }
    grown = Grown();
}

void CSimpleRep::insertLine(int index, const QString &text)
{
    addLine(qBound(0, index, lines.size()), text);
    grown = Grown();
}

// A line of template text.
void CSimpleRep::addLine(int index, const QString &text)
{
    lines.insert(index, text);
    filled.insert(index, QByteArray());
}

// The lines filling works on: as many as the template has without its
// tail, ending just before the tail; lines inserted below values outside
// row blocks count as lines of the template.
CSimpleRep::Range CSimpleRep::currentRange() const
{
    return {qMax(0, lines.size() - flowedLines - templateLines.size()),
            qMin(lines.size(), lines.size() - tailCount)};
}

CSimpleRep::Chunk CSimpleRep::takeChunk(const QString &value, int offset, int width) const
{
    Chunk chunk;
    if (rawMode) {
        chunk.text = value.mid(offset);
    } else {
        chunk.blankFollows = offset + width < value.size()
                && value.at(offset + width) == QLatin1Char(' ');
        chunk.text = value.mid(offset, width);
        const int newline = chunk.text.indexOf(QLatin1Char('\n'));
        if (newline >= 0) {
            chunk.text.truncate(newline);
            chunk.cutAtNewline = true;
            chunk.blankFollows = false;
        }
        chunk.more = !chunk.cutAtNewline && value.size() - offset > width;
    }
    chunk.taken = chunk.text.size();
    return chunk;
}

// The first placeholder of key in the template text of line: an
// occurrence of the key after '<' or a blank and before ',', a blank or
// '>', inside a bracket from a '<' to the first '>' after it. With an
// empty key, the first bracket of template text, whatever it holds.
CSimpleRep::Placeholder CSimpleRep::findPlaceholder(const QString &line, const QByteArray &mask,
                                                    const QString &key)
{
    Placeholder placeholder;
    placeholder.key = key;
    // Filled lines hold no placeholder end: skip them without a key search.
    if (!line.contains(QLatin1Char('>')))
        return placeholder;
    if (key.isEmpty()) {
        for (int open = line.indexOf(QLatin1Char('<')); open >= 0;
             open = line.indexOf(QLatin1Char('<'), open + 1))
            if (takeBracket(line, mask, open, open + 1, &placeholder))
                break;
        return placeholder;
    }
    for (int at = line.indexOf(key); at >= 0; at = line.indexOf(key, at + 1)) {
        const int after = at + key.size();
        if (at == 0 || after >= line.size() || !opensKey(line.at(at - 1))
                || !closesKey(line.at(after)) || anyFilled(mask, at - 1, after + 1))
            continue;
        const int open = line.lastIndexOf(QLatin1Char('<'), at - 1);
        if (open >= 0 && takeBracket(line, mask, open, after, &placeholder))
            break;
    }
    return placeholder;
}

// The bracket from the '<' at open to the first '>' after it, when that
// lies at from or later and no value was written into the bracket.
bool CSimpleRep::takeBracket(const QString &line, const QByteArray &mask, int open, int from,
                             Placeholder *placeholder)
{
    const int close = line.indexOf(QLatin1Char('>'), open + 1);
    if (close < from || anyFilled(mask, open, close + 1))
        return false;
    placeholder->pos = open;
    placeholder->length = close - open + 1;
    const QString bracket = line.mid(open, placeholder->length);
    const int comma = bracket.indexOf(QLatin1Char(','));
    placeholder->width = comma < 0
            ? placeholder->length
            : bracket.mid(comma + 1, bracket.size() - comma - 2).trimmed().toInt();
    return true;
}

CSimpleRep::Placeholder CSimpleRep::placeholderIn(int i, const QString &key) const
{
    return findPlaceholder(lines.at(i), filled.at(i), key);
}

// The bracket becomes blanks of its width, filled: the field of a value.
void CSimpleRep::blankPlaceholder(int i, const Placeholder &placeholder)
{
    replaceText(i, placeholder.pos, placeholder.length, blanks(placeholder.width), true);
}

void CSimpleRep::blankAllPlaceholders(int i)
{
    for (Placeholder p = placeholderIn(i, QString()); p.pos >= 0; p = placeholderIn(i, QString()))
        blankPlaceholder(i, p);
}

QString CSimpleRep::alignChunk(QString chunk, int width, int align, bool wrap) const
{
    const int missing = width - chunk.size();
    if (missing > 0) {
        if (align == 1)
            return blanks(missing / 2) + chunk + blanks(missing - missing / 2);
        if (align == 2)
            return blanks(missing) + chunk;
        return chunk;
    }
    if (!wrap && !rawMode)
        chunk.truncate(width);
    return chunk;
}

void CSimpleRep::cutAtWordBreak(Chunk *chunk)
{
    for (int i = chunk->text.size() - 1; i >= 0; --i) {
        if (isBreakCharacter(chunk->text.at(i))) {
            chunk->text.truncate(i + 1);
            chunk->taken = i + 1;
            return;
        }
    }
}

void CSimpleRep::writeChunk(int i, const Placeholder &placeholder, const QString &chunk)
{
    const int replaced = qMin(placeholder.width, chunk.size());
    if (replaced <= 0)
        return;
    const int size = lines.at(i).size();
    if (size < placeholder.pos)
        replaceText(i, size, 0, blanks(placeholder.pos - size), false);
    replaceText(i, placeholder.pos, replaced, rawMode ? chunk : chunk.left(replaced), true);
}

// Replaces length characters of line i from pos with text; value marks
// them as written by a value, else as template text.
void CSimpleRep::replaceText(int i, int pos, int length, const QString &text, bool value)
{
    QString &line = lines[i];
    QByteArray &mask = filled[i];
    // As QString::replace, which replaces up to the line's end at most.
    length = qMin(length, line.size() - pos);
    // Template text past the mask's end shifts with the line as it is.
    if (value || mask.size() > pos) {
        if (mask.isEmpty())
            mask.reserve(line.size());
        if (mask.size() < pos + length)
            mask.append(pos + length - mask.size(), '\0');
        const char mark = value ? '\1' : '\0';
        if (length == text.size()) {
            std::fill(mask.begin() + pos, mask.begin() + pos + length, mark);
        } else {
            mask.remove(pos, length);
            mask.insert(pos, text.size(), mark);
        }
    }
    line.replace(pos, length, text);
}

// The first line in range that holds the key takes the first piece, the
// following lines that hold it the next ones; then each further piece gets
// a line below them.
void CSimpleRep::flowValue(const QString &key, const QString &value, int align)
{
    const Range range = currentRange();
    int i = range.start;
    Placeholder current;
    while (i < range.end && (current = placeholderIn(i, key)).pos < 0)
        ++i;
    int offset = 0;
    bool more = false;
    while (current.pos >= 0) {
        blankPlaceholder(i, current);
        if (current.width <= 0)
            return;
        offset = flowPiece(i, current, value, offset, align, &more);
        const Placeholder next = i + 1 < range.end ? placeholderIn(i + 1, key) : Placeholder();
        if (next.pos < 0)
            break;
        current = next;
        ++i;
    }
    if (!more)
        return;
    const QString rules = columnRules(templateLineWith(key));
    for (int n = 1; more; ++n)
        offset = flowPiece(lineBelow(i, n, rules, true), current, value, offset, align, &more);
}

// Writes the piece of the value from offset on that fits the placeholder on
// line i, broken after a word when more follows; the offset after it.
int CSimpleRep::flowPiece(int i, const Placeholder &placeholder, const QString &value, int offset,
                          int align, bool *more)
{
    Chunk chunk = takeChunk(value, offset, placeholder.width);
    // A line feed right after a full piece ends its line, like a blank.
    const bool lineEnds = chunk.more && value.at(offset + chunk.taken) == QLatin1Char('\n');
    const bool broken = chunk.more && !chunk.blankFollows && !lineEnds;
    if (broken)
        cutAtWordBreak(&chunk);
    writeChunk(i, placeholder,
               broken ? chunk.text : alignChunk(chunk.text, placeholder.width, align, true));
    *more = chunk.more || chunk.cutAtNewline;
    const bool skipped = chunk.cutAtNewline || chunk.blankFollows || lineEnds;
    return offset + chunk.taken + (skipped ? 1 : 0);
}

// The index of the n-th line below line: one that an earlier value of that
// line inserted, else text inserted there with its brackets blanked. A line
// of the template when ofTemplate is set: it keeps the range's start.
int CSimpleRep::lineBelow(int line, int n, const QString &text, bool ofTemplate)
{
    if (grown.line != line)
        grown = {line, 0};
    if (n > grown.count) {
        addLine(line + n, text);
        blankAllPlaceholders(line + n);
        if (ofTemplate)
            ++flowedLines;
        grown.count = n;
    }
    return line + n;
}

// A line of the template below line i, blank but for the frame ('|') that
// the template has on line i.
void CSimpleRep::growBelow(int i)
{
    const QString &line = lines.at(i);
    const QByteArray &mask = filled.at(i);
    QString frame(line.size(), QLatin1Char(' '));
    for (int c = 0; c < line.size(); ++c)
        if (line.at(c) == QLatin1Char('|') && (c >= mask.size() || !mask.at(c)))
            frame[c] = QLatin1Char('|');
    while (frame.endsWith(QLatin1Char(' ')))
        frame.chop(1);
    grown = Grown();
    lineBelow(i, 1, frame, true);
}

// Whether line i is there and holds nothing at the placeholder's column and
// width: no template text but blanks, no value, no bracket around them.
bool CSimpleRep::hasRoom(int i, const Placeholder &placeholder) const
{
    if (i >= currentRange().end)
        return false;
    const QString &line = lines.at(i);
    const QByteArray &mask = filled.at(i);
    const int end = qMin(line.size(), placeholder.pos + placeholder.width);
    for (int c = placeholder.pos; c < end; ++c)
        if (line.at(c) != QLatin1Char(' ') || (c < mask.size() && mask.at(c)))
            return false;
    Placeholder around;
    const int open = placeholder.pos > 0 ? line.lastIndexOf(QLatin1Char('<'), placeholder.pos - 1) : -1;
    return open < 0 || !takeBracket(line, mask, open, placeholder.pos, &around);
}

// The last template line that holds the key.
QString CSimpleRep::templateLineWith(const QString &key) const
{
    for (int i = templateLines.size() - 1; i >= 0; --i)
        if (findPlaceholder(templateLines.at(i), QByteArray(), key).pos >= 0)
            return templateLines.at(i);
    return QString();
}

// A line as long as the given one, blank but for its column rules.
QString CSimpleRep::columnRules(QString line)
{
    for (QChar &c : line)
        if (c != QLatin1Char('|'))
            c = QLatin1Char(' ');
    return line;
}

QString CSimpleRep::blockLineWith(const QString &key) const
{
    for (const QString &blockLine : blockLines) {
        if (findPlaceholder(blockLine, QByteArray(), key).pos >= 0)
            return blockLine;
    }
    return QString();
}

bool CSimpleRep::hasPlaceholder(int i, const QString &key) const
{
    return i >= 0 && i < lines.size() && placeholderIn(i, key).pos >= 0;
}
