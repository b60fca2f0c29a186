#include "model/simplerep.h"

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
    blankContinuation = false;
    blockLines.clear();
    tailCount = 0;
    extraLines = 0;
    rawMode = false;
    keyLinesOnly = false;
}

void CSimpleRep::setTemplate(const QString &text)
{
    reset();
    templateLines = text.split(kLineBreak);
    lines = templateLines;
}

void CSimpleRep::setValue(const QString &key, const char *value, bool wrap, int align)
{
    setValue(key, QString::fromUtf8(value), wrap, align);
}

void CSimpleRep::setValue(const QString &key, QString value, bool wrap, int align)
{
    value.remove(QLatin1Char('\r'));
    Range range = currentRange();
    int count = 0;
    int offset = 0;
    Placeholder current;
    for (int i = range.start; i < range.end; ++i) {
        const Placeholder found = findPlaceholder(lines.at(i), key);
        if (found.pos >= 0) {
            lines[i] = blankPlaceholder(lines.at(i), found);
            current = found;
        } else if (current.pos >= 0 && keyLinesOnly && blockLines.isEmpty()) {
            break;
        }
        if (current.pos < 0)
            continue;
        if (current.width <= 0)
            break; // a field without width takes nothing
        Chunk chunk = takeChunk(value, offset, current.width);
        QString shown = alignChunk(chunk.text, current.width, align, wrap);
        // The template's own lines for the key are used before new ones.
        const bool nextHoldsKey = i + 1 < range.end && hasPlaceholder(i + 1, key);
        if (wrap && (chunk.more || chunk.cutAtNewline) && !nextHoldsKey) {
            const QString continuation = continuationLine(key);
            if (!continuation.isEmpty() && ++count > extraLines) {
                insertLine(i + 1, continuation);
                ++range.end;
            }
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
    extraLines = qMax(extraLines, count);
}

void CSimpleRep::setBlockRange(int first, int last)
{
    const int count = templateLines.size();
    blockLines.clear();
    for (int i = qMax(0, first); i <= last && i < count; ++i)
        blockLines << templateLines.at(i);
    // A range past the template would reach past the report.
    tailCount = qBound(0, count - 1 - last, count);
    extraLines = 0;
}

void CSimpleRep::insertBlock()
{
    for (const QString &blockLine : qAsConst(blockLines))
        insertLine(lines.size() - tailCount, blockLine);
    extraLines = 0;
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
    extraLines = 0;
}

void CSimpleRep::clearUnfilled()
{
    const Range range = currentRange();
    for (int i = range.start; i < range.end; ++i)
        lines[i] = blankAllPlaceholders(lines.at(i));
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
    if (i >= 0 && i < lines.size())
        lines.removeAt(i);
}

void CSimpleRep::insertLine(int index, const QString &text)
{
    lines.insert(qBound(0, index, lines.size()), text);
}

// The lines filling works on: as many as the template has without its
// tail, ending just before the tail.
CSimpleRep::Range CSimpleRep::currentRange() const
{
    return {qMax(0, lines.size() - templateLines.size()),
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

int CSimpleRep::findKey(const QString &line, const QString &key)
{
    if (key.isEmpty())
        return -1;
    for (int at = line.indexOf(key); at >= 0; at = line.indexOf(key, at + 1)) {
        const int after = at + key.size();
        if (after >= line.size())
            return -1;
        if (at == 0)
            continue;
        const QChar before = line.at(at - 1);
        const QChar next = line.at(after);
        if ((before == QLatin1Char('<') || before == QLatin1Char(' '))
                && (next == QLatin1Char(',') || next == QLatin1Char(' ')
                    || next == QLatin1Char('>')))
            return at;
    }
    return -1;
}

CSimpleRep::Placeholder CSimpleRep::findPlaceholder(const QString &line, const QString &key)
{
    Placeholder placeholder;
    placeholder.key = key;
    // Filled lines hold no placeholder end: skip them without a key search.
    if (!line.contains(QLatin1Char('>')))
        return placeholder;
    int open = line.indexOf(QLatin1Char('<'));
    if (!key.isEmpty()) {
        const int at = findKey(line, key);
        if (at < 0)
            return placeholder;
        open = qMax(0, line.lastIndexOf(QLatin1Char('<'), at));
    }
    const int close = open < 0 ? -1 : line.indexOf(QLatin1Char('>'), open + 1);
    if (close < 0)
        return placeholder;
    placeholder.pos = open;
    placeholder.length = close - open + 1;
    const QString bracket = line.mid(open, placeholder.length);
    const int comma = bracket.indexOf(QLatin1Char(','));
    placeholder.width = comma < 0
            ? placeholder.length
            : bracket.mid(comma + 1, bracket.size() - comma - 2).trimmed().toInt();
    return placeholder;
}

QString CSimpleRep::blankPlaceholder(QString line, const Placeholder &placeholder)
{
    return line.replace(placeholder.pos, placeholder.length, blanks(placeholder.width));
}

QString CSimpleRep::blankAllPlaceholders(QString line)
{
    for (Placeholder p = findPlaceholder(line, QString()); p.pos >= 0;
         p = findPlaceholder(line, QString()))
        line = blankPlaceholder(line, p);
    return line;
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
    QString &target = lines[i];
    if (target.size() < placeholder.pos)
        target += blanks(placeholder.pos - target.size());
    target.replace(placeholder.pos, replaced, rawMode ? chunk : chunk.left(replaced));
}

QString CSimpleRep::continuationLine(const QString &key) const
{
    const QString line = blockLineWith(key);
    return blankContinuation ? blanks(line.size()) : blankAllPlaceholders(line);
}

QString CSimpleRep::blockLineWith(const QString &key) const
{
    for (const QString &blockLine : blockLines) {
        if (findKey(blockLine, key) >= 0)
            return blockLine;
    }
    return QString();
}

bool CSimpleRep::hasPlaceholder(int i, const QString &key) const
{
    return i >= 0 && i < lines.size() && findKey(lines.at(i), key) >= 0;
}
