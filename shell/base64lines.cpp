#include "shell/base64lines.h"

#include "model/node.h"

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

bool isBase64(QChar c)
{
    return isBase64Char(c.unicode());
}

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

// The runs of more than kLongBase64Run digits in the contents of the
// text's Base64 elements. Comments, CDATA sections, processing
// instructions and tags are passed over whole.
QVector<CSpan> longContentRuns(const QString &text)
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
    QVector<CSpan> runs;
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
        if (!inContent || !isBase64(rest.at(0))) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < text.size() && isBase64(text.at(i)))
            ++i;
        if (i - start > kLongBase64Run)
            runs.append({start, i});
    }
    return runs;
}

} // namespace

bool isBase64Element(QStringView name)
{
    return std::any_of(std::begin(kBase64Elements), std::end(kBase64Elements),
                       [&name](QLatin1String element) { return name == element; });
}

CShownText base64Lines(const QString &text)
{
    return cutInPieces(text, longContentRuns(text), kBase64LineWidth);
}
