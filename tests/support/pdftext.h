#pragma once

// The text of a PDF file that Qt's PDF engine wrote, page by page and line
// by line: the glyphs of the text items painted on one baseline, read back
// through their font's ToUnicode map. It reads what Qt writes (one content
// stream per page, one "Td <glyph> Tj" per glyph) and nothing more.

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QVector>

namespace pdftext {

using Objects = QHash<int, int>;
using Glyphs = QHash<uint, QString>;

// Where the body of each object starts, by object number.
inline Objects objectsOf(const QByteArray &pdf)
{
    Objects objects;
    const QByteArray mark(" 0 obj\n");
    for (int at = pdf.indexOf(mark); at >= 0; at = pdf.indexOf(mark, at + 1)) {
        int start = at;
        while (start > 0 && pdf.at(start - 1) >= '0' && pdf.at(start - 1) <= '9')
            --start;
        objects.insert(pdf.mid(start, at - start).toInt(), at + mark.size());
    }
    return objects;
}

// The object's dictionary: its body up to its stream or its end.
inline QByteArray dictionaryOf(const QByteArray &pdf, const Objects &objects, int number)
{
    const int at = objects.value(number, -1);
    if (at < 0)
        return QByteArray();
    int end = pdf.indexOf("endobj", at);
    const int stream = pdf.indexOf("stream\n", at);
    if (stream >= 0 && stream < end)
        end = stream;
    return pdf.mid(at, end - at);
}

// The number after key: "/Length 12", or the object "/Contents 8 0 R" names.
inline int numberAfter(const QByteArray &dictionary, const char *key)
{
    const QRegularExpression pattern(QStringLiteral("%1 (\\d+)").arg(QLatin1String(key)));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(dictionary));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The number after key, read from the object it names when it names one.
inline int valueAfter(const QByteArray &pdf, const Objects &objects, const QByteArray &dictionary, const char *key)
{
    const int number = numberAfter(dictionary, key);
    if (!dictionary.contains(QByteArray(key) + ' ' + QByteArray::number(number) + " 0 R"))
        return number;
    return dictionaryOf(pdf, objects, number).trimmed().toInt();
}

// The stream of an object, inflated when it is compressed.
inline QByteArray streamOf(const QByteArray &pdf, const Objects &objects, int number)
{
    const QByteArray dictionary = dictionaryOf(pdf, objects, number);
    const int start = objects.value(number) + dictionary.size() + int(qstrlen("stream\n"));
    const QByteArray data = pdf.mid(start, valueAfter(pdf, objects, dictionary, "/Length"));
    if (!dictionary.contains("/FlateDecode"))
        return data;
    // qUncompress wants the size first; it grows its buffer as needed.
    const int hint = data.size() * 8;
    QByteArray sized(4, '\0');
    for (int i = 0; i < 4; ++i)
        sized[i] = char((hint >> (24 - 8 * i)) & 0xff);
    return qUncompress(sized + data);
}

// Hex digits as UTF-16 code units, four digits each.
inline QString unitsOf(const QByteArray &hex)
{
    QString units;
    for (int i = 0; i + 4 <= hex.size(); i += 4)
        units += QChar(ushort(hex.mid(i, 4).toUInt(nullptr, 16)));
    return units;
}

// A ToUnicode map: glyph to text.
inline Glyphs glyphsOf(const QByteArray &cmap)
{
    Glyphs glyphs;
    const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    const QString text = QString::fromLatin1(cmap);
    const QRegularExpression range(QStringLiteral("<([0-9A-Fa-f]+)> <([0-9A-Fa-f]+)> (\\[[^\\]]*\\]|<[0-9A-Fa-f]+>)"));
    for (auto it = range.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch entry = it.next();
        const uint low = entry.captured(1).toUInt(nullptr, 16);
        const uint high = entry.captured(2).toUInt(nullptr, 16);
        const QString target = entry.captured(3);
        if (target.startsWith(QLatin1Char('['))) {
            uint glyph = low;
            for (auto units = hex.globalMatch(target); units.hasNext() && glyph <= high; ++glyph)
                glyphs.insert(glyph, unitsOf(units.next().captured(1).toLatin1()));
        } else {
            // Consecutive glyphs, consecutive last code units.
            QString units = unitsOf(target.mid(1, target.size() - 2).toLatin1());
            for (uint glyph = low; glyph <= high && !units.isEmpty(); ++glyph) {
                glyphs.insert(glyph, units);
                units.back() = QChar(ushort(units.back().unicode() + 1));
            }
        }
    }
    const int chars = text.indexOf(QLatin1String("beginbfchar"));
    if (chars >= 0) {
        const QRegularExpression pair(QStringLiteral("<([0-9A-Fa-f]+)> <([0-9A-Fa-f]+)>"));
        const QString part = text.mid(chars, text.indexOf(QLatin1String("endbfchar"), chars) - chars);
        for (auto it = pair.globalMatch(part); it.hasNext();) {
            const QRegularExpressionMatch entry = it.next();
            glyphs.insert(entry.captured(1).toUInt(nullptr, 16), unitsOf(entry.captured(2).toLatin1()));
        }
    }
    return glyphs;
}

// The value of hex digits.
inline uint hexValue(QLatin1String digits)
{
    uint value = 0;
    for (const char c : digits)
        value = value * 16 + uint(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    return value;
}

// The lines of one page's content: a text item whose first glyph stands on
// the baseline of the item before goes on its line. A blank comes back as
// a blank, whichever white space Qt names its glyph after.
inline QStringList linesOf(const QByteArray &content, const QHash<int, Glyphs> &fonts)
{
    QStringList lines;
    const Glyphs *font = nullptr;
    QLatin1String operand;
    QLatin1String before;
    QLatin1String baseline;
    QLatin1String lastBaseline;
    bool first = false;
    const char *p = content.constData();
    const char *const end = p + content.size();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r'))
            ++p;
        const char *const start = p;
        while (p < end && *p != ' ' && *p != '\n' && *p != '\r')
            ++p;
        const QLatin1String token(start, int(p - start));
        if (token.isEmpty())
            break;
        const bool isOperator = (token.at(0) >= QLatin1Char('A') && token.at(0) <= QLatin1Char('Z'))
            || (token.at(0) >= QLatin1Char('a') && token.at(0) <= QLatin1Char('z'));
        if (!isOperator) {
            before = operand;
            operand = token;
            continue;
        }
        if (token == QLatin1String("BT")) {
            first = true;
        } else if (token == QLatin1String("Tf")) {
            const auto found = fonts.constFind(QString(before.mid(2)).toInt());
            font = found == fonts.constEnd() ? nullptr : &*found;
        } else if (token == QLatin1String("Td") && first) {
            baseline = operand;
        } else if (token == QLatin1String("Tj")) {
            if (first) {
                if (lines.isEmpty() || baseline != lastBaseline)
                    lines << QString();
                lastBaseline = baseline;
                first = false;
            }
            const QString text = font ? font->value(hexValue(operand.mid(1, operand.size() - 2))) : QString();
            lines.last() += text.size() == 1 && text.at(0).isSpace() ? QStringLiteral(" ") : text;
        }
        operand = before = QLatin1String();
    }
    return lines;
}

// Every page's lines, in order; a page's last line is its number.
inline QVector<QStringList> pageLines(const QByteArray &pdf)
{
    const Objects objects = objectsOf(pdf);
    QHash<int, Glyphs> fonts;
    for (auto it = objects.constBegin(); it != objects.constEnd(); ++it) {
        const QByteArray dictionary = dictionaryOf(pdf, objects, it.key());
        if (dictionary.contains("/ToUnicode"))
            fonts.insert(it.key(), glyphsOf(streamOf(pdf, objects, numberAfter(dictionary, "/ToUnicode"))));
    }
    QVector<QStringList> pages;
    const int kids = pdf.indexOf("/Kids");
    const QByteArray list = pdf.mid(kids, pdf.indexOf(']', kids) - kids);
    const QRegularExpression reference(QStringLiteral("(\\d+) 0 R"));
    for (auto it = reference.globalMatch(QString::fromLatin1(list)); it.hasNext();) {
        const QByteArray page = dictionaryOf(pdf, objects, it.next().captured(1).toInt());
        pages << linesOf(streamOf(pdf, objects, numberAfter(page, "/Contents")), fonts);
    }
    return pages;
}

} // namespace pdftext
