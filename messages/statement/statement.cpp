/*
 * Formats the print forms of statement messages: amounts with a dot separator, and boxes for the
 * header, reference and part lines. setWrapped grows a report template so that a wrapped value has
 * room. wrappedPieces mirrors the print engine's wrapping to count the lines a value takes.
 * setWrapped finds the line holding the key's placeholder, counts the lines that already hold it,
 * inserts copies until there are enough, then sets the value.
 */
#include "messages/statement/statement.h"

QString statementAmount(const QString &amount)
{
    return formatSum(amount, QStringLiteral("."));
}

CPrintBox amountBox(const char *key, const QString &amount)
{
    return {QLatin1String(key), statementAmount(amount), false, 2};
}

QList<CPrintBox> headerBoxes(const CESID &message)
{
    return {
        {"#1", message.nodeName},
        {"EDNo", message.EDNo},
        {"EDDate", message.EDDate},
        {"EDAuthor", message.EDAuthor},
        {"EDReceiver", message.EDReceiver},
    };
}

QList<CPrintBox> referenceBoxes(const QString &prefix, const CEDRefID &ref)
{
    return {
        {prefix + QStringLiteral("_EDNo"), ref.EDNo},
        {prefix + QStringLiteral("_EDDate"), ref.EDDate},
        {prefix + QStringLiteral("_EDAuthor"), ref.EDAuthor},
    };
}

QList<CPrintBox> partInfoBoxes(const CESIDWithPartInfo &message)
{
    QList<CPrintBox> boxes = {
        {"PartNo", message.PartInfo.PartNo},
        {"PartQuantity", message.PartInfo.PartQuantity},
        {"PartAggregateID", message.PartInfo.PartAggregateID},
    };
    // The part lines come first, then the originating message's lines keyed InitialED_EDNo,
    // InitialED_EDDate and InitialED_EDAuthor.
    return boxes + referenceBoxes(QStringLiteral("InitialED"), message.InitialED);
}

namespace {

// The pieces a value is cut into at a width, as the print engine wraps it.
int wrappedPieces(const QString &value, int width)
{
    int pieces = 0;
    // The loop runs at least once, so an empty value counts as one piece. Example: "abcdefgh" at
    // width 3 cuts at offsets 3, 6 and 9, giving 3 pieces.
    for (int offset = 0; offset < value.size() || pieces == 0; ++pieces) {
        const int newline = value.indexOf(QLatin1Char('\n'), offset);
        // A newline within the width ends a piece early. Example: "ab\ncd" at width 5 ends piece
        // one after the newline at offset 3; piece two runs to offset 8, giving 2 pieces.
        if (newline >= 0 && newline - offset <= width) {
            offset = newline + 1;
            continue;
        }
        offset += width;
        // A space at the cut is swallowed, so the next piece does not start with it.
        if (offset < value.size() && value.at(offset) == QLatin1Char(' '))
            ++offset;
    }
    return pieces;
}

} // namespace

void setWrapped(CSimpleRep &report, const QString &key, const QString &value)
{
    const QString opening = QLatin1Char('<') + key + QLatin1Char(' ');
    // The line count is one more than the number of CRLF separators.
    const int count = report.text().count(QStringLiteral("\r\n")) + 1;
    int line = 0;
    // If no line holds the key, line ends at count, pos stays negative, nothing is inserted and
    // only the value is set.
    while (line < count && !report.line(line).contains(opening))
        ++line;
    const QString first = report.line(line);
    const int pos = first.indexOf(opening);
    const int close = first.indexOf(QLatin1Char('>'), pos);
    if (pos >= 0 && close >= 0) {
        const QString placeholder = first.mid(pos, close - pos + 1);
        int held = 1;
        // Consecutive lines below that hold the same placeholder count as room already reserved.
        for (; report.line(line + 1).contains(opening); ++held)
            ++line;
        // Each added line has spaces up to the placeholder's column, then the placeholder, so it
        // sits under the first one.
        const QString extra = QString(pos, QLatin1Char(' ')) + placeholder;
        // The width is the placeholder's length, brackets included. Example: a 20-character value
        // with no spaces and a 7-character placeholder wraps into 3 pieces, so with one line held,
        // 2 lines are inserted.
        for (int n = held; n < wrappedPieces(value, placeholder.size()); ++n)
            report.insertLine(++line, extra);
    }
    report.setValue(key, value, true);
}
