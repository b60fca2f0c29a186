#include "shell/base64lines.h"

#include <algorithm>
#include <iterator>

namespace {

// The elements whose content is base64Binary: ED501's document and
// attachment, a signature envelope's object and a signature's value.
const QLatin1String kBase64Elements[] = {
    QLatin1String("ProprietoryDocument"),
    QLatin1String("ProprietoryAttachment"),
    QLatin1String("Object"),
    QLatin1String("MACValue"),
};

// The longest reference a content may hold ("&#x0000D;"), with its '&'
// and ';'.
const int kLongestReference = 12;

// Where a markup that ends in close ends, searched from at: past close, or
// at the text's end when it is missing.
int past(const QString &text, int at, QLatin1String close)
{
    const int end = text.indexOf(close, at);
    return end < 0 ? text.size() : end + close.size();
}

// Where the tag from text[at] ends, past its '>'; quoted values may hold
// a '>'.
int tagEnd(const QString &text, int at)
{
    QChar quote;
    for (int i = at; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            return i + 1;
        }
    }
    return text.size();
}

// Whether tag, a start tag from its '<' to its '>', opens the content of a
// Base64 element.
bool opensBase64(QStringView tag)
{
    if (tag.endsWith(QLatin1String("/>")))
        return false;
    int end = 1;
    while (end < tag.size() && !tag.at(end).isSpace() && tag.at(end) != QLatin1Char('/')
           && tag.at(end) != QLatin1Char('>'))
        ++end;
    const QStringView name = tag.mid(1, end - 1);
    return isBase64Element(name.mid(name.lastIndexOf(QLatin1Char(':')) + 1));
}

// The length of the reference ("&amp;", "&#13;") at text[at], a '&'; 0
// for none.
int referenceAt(QStringView text, int at)
{
    const int end = text.mid(at, kLongestReference).indexOf(QLatin1Char(';'));
    return end < 0 ? 0 : end + 1;
}

// Whether reference is one to white space, as "&#13;" to a CR.
bool isWhiteSpaceReference(QStringView reference)
{
    if (!reference.startsWith(QLatin1String("&#")))
        return false;
    const QStringView number = reference.mid(2, reference.size() - 3);
    bool isNumber = false;
    const uint code = number.startsWith(QLatin1Char('x')) ? number.mid(1).toUInt(&isNumber, 16)
                                                          : number.toUInt(&isNumber, 10);
    return isNumber && (code == ' ' || code == '\t' || code == '\n' || code == '\r');
}

// Adds to cuts those that show text[start, end), a line of a Base64
// content, on lines of its own of kBase64LineWidth characters at most:
// each cut after the content's own white space (a blank, a tab or a
// reference to white space) where there is some in the line, at the
// width where there is none. A cut never splits a reference or a
// character of two halves.
void cutLine(QStringView text, int start, int end, QVector<int> *cuts)
{
    if (start > 0 && !isBreak(text.at(start - 1)))
        *cuts << start;
    int line = start;
    int gap = start;
    for (int at = start; at < end;) {
        const QChar c = text.at(at);
        const int reference = c == QLatin1Char('&') ? referenceAt(text, at) : 0;
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')
            || (reference > 0 && isWhiteSpaceReference(text.mid(at, reference)))) {
            at += qMax(reference, 1);
            gap = at;
            continue;
        }
        if (at - line >= kBase64LineWidth) {
            line = gap > line ? gap : at;
            *cuts << line;
        }
        const bool pair = c.isHighSurrogate() && at + 1 < end && text.at(at + 1).isLowSurrogate();
        at += reference > 0 ? reference : pair ? 2 : 1;
    }
}

// The cuts that show the long lines of the contents of the text's Base64
// elements on short lines. Comments, CDATA sections, processing
// instructions and tags are passed over whole.
QVector<int> longContentCuts(const QString &text)
{
    static const struct
    {
        QLatin1String open;
        QLatin1String close;
    } kPassedOver[] = {
        {QLatin1String("<!--"), QLatin1String("-->")},
        {QLatin1String("<![CDATA["), QLatin1String("]]>")},
        {QLatin1String("<?"), QLatin1String("?>")},
    };
    QVector<int> cuts;
    bool inContent = false;
    for (int i = 0; i < text.size();) {
        const QStringView rest = QStringView(text).mid(i);
        if (rest.at(0) == QLatin1Char('<')) {
            const auto markup = std::find_if(std::begin(kPassedOver), std::end(kPassedOver),
                                             [&rest](const auto &kind) { return rest.startsWith(kind.open); });
            if (markup != std::end(kPassedOver)) {
                i = past(text, i + markup->open.size(), markup->close);
                continue;
            }
            const int end = tagEnd(text, i);
            const QStringView tag = QStringView(text).mid(i, end - i);
            inContent = !tag.startsWith(QLatin1String("</")) && !tag.startsWith(QLatin1String("<!"))
                        && opensBase64(tag);
            i = end;
            continue;
        }
        int end = text.indexOf(QLatin1Char('<'), i);
        if (end < 0)
            end = text.size();
        if (inContent)
            cutLongLines(text, i, end, kLongBase64Run, cutLine, &cuts);
        i = end;
    }
    return cuts;
}

} // namespace

bool isBase64Element(QStringView name)
{
    return std::any_of(std::begin(kBase64Elements), std::end(kBase64Elements),
                       [&name](QLatin1String element) { return name == element; });
}

CShownText base64Lines(const QString &text)
{
    return withBreaks(text, longContentCuts(text));
}
