#include "model/carriedtext.h"

#include <QHash>
#include <QTextCodec>

#include <algorithm>

namespace {

bool isUtf32(const QTextCodec *codec)
{
    const int mib = codec->mibEnum();
    return mib >= 1017 && mib <= 1019;
}

// The characters of text outside the Basic Multilingual Plane.
qsizetype surrogatePairs(QStringView text)
{
    qsizetype pairs = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()) {
            ++pairs;
            ++i;
        }
    }
    return pairs;
}

// The text back from its bytes; one fresh state for each way, so that no
// byte order mark is written or taken.
QString roundTrip(QTextCodec *codec, QStringView text)
{
    QTextCodec::ConverterState out(QTextCodec::IgnoreHeader);
    const QByteArray bytes = encodedText(codec, text, &out);
    QTextCodec::ConverterState in(QTextCodec::IgnoreHeader);
    return codec->toUnicode(bytes.constData(), bytes.size(), &in);
}

QString asciiCharacters()
{
    QString ascii(0x80, Qt::Uninitialized);
    for (int i = 0; i < ascii.size(); ++i)
        ascii[i] = QChar(i);
    return ascii;
}

// Whether the codec carries every ASCII character, so every text of them
// (Base64 contents, for one) without a conversion.
bool carriesAscii(QTextCodec *codec)
{
    const QString ascii = asciiCharacters();
    return roundTrip(codec, ascii) == ascii;
}

bool writesAsciiAsLatin1(QTextCodec *codec)
{
    const QString ascii = asciiCharacters();
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return codec->fromUnicode(ascii.constData(), ascii.size(), &state) == ascii.toLatin1();
}

// Such a codec keeps no state from one text to the next.
bool isSingleByte(QTextCodec *codec)
{
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        QTextCodec::ConverterState state;
        if (codec->toUnicode(&byte, 1, &state).size() != 1 || state.remainingChars != 0)
            return false;
    }
    return true;
}

uint codePointAt(const QString &text, qsizetype index)
{
    const QChar c = text.at(index);
    if (c.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(index + 1));
    return c.unicode();
}

} // namespace

QByteArray encodedText(QTextCodec *codec, QStringView text, QTextCodec::ConverterState *state)
{
    QByteArray bytes = codec->fromUnicode(text.data(), int(text.size()), state);
    if (isUtf32(codec))
        bytes.chop(4 * int(surrogatePairs(text)));
    return bytes;
}

bool carries(QTextCodec *codec, QStringView text)
{
    if (QtPrivate::isAscii(text) && carriesAscii(codec))
        return true;
    return roundTrip(codec, text) == text;
}

bool writesAsciiAsIs(QTextCodec *codec)
{
    static QHash<QTextCodec *, bool> known;
    auto found = known.constFind(codec);
    if (found == known.constEnd()) {
        const bool asIs = codec->mibEnum() == 106 || (isSingleByte(codec) && writesAsciiAsLatin1(codec));
        found = known.insert(codec, asIs);
    }
    return found.value();
}

qsizetype firstUncarried(QTextCodec *codec, QStringView text)
{
    const QString back = roundTrip(codec, text);
    if (back == text)
        return -1;
    const auto end = text.begin() + qMin(text.size(), qsizetype(back.size()));
    qsizetype index = std::mismatch(text.begin(), end, back.begin()).first - text.begin();
    // The whole of a character outside the Basic Multilingual Plane.
    if (index > 0 && index < text.size() && text.at(index).isLowSurrogate() && text.at(index - 1).isHighSurrogate())
        --index;
    return qMin(index, text.size() - 1);
}

QString uncarriedText(QTextCodec *codec, const QString &text, qsizetype index)
{
    const uint code = codePointAt(text, index);
    const QString hex = QStringLiteral("U+%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
    const QString name = QChar::isPrint(code)
        ? QStringLiteral("«%1» (%2)").arg(QString::fromUcs4(&code, 1), hex)
        : hex;
    const auto place = lineAndColumn(text, index);
    return QStringLiteral("В кодировке %1 нет символа %2: строка %3, позиция %4")
        .arg(QLatin1String(codec->name()), name)
        .arg(place.first)
        .arg(place.second);
}

QPair<qsizetype, qsizetype> lineAndColumn(const QString &text, qsizetype index)
{
    const qsizetype lineStart = index == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), index - 1) + 1;
    const qsizetype line = std::count(text.begin(), text.begin() + lineStart, QChar(u'\n')) + 1;
    return qMakePair(line, index - lineStart + 1);
}
