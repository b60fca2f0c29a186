#include "model/carriedtext.h"

#include <QTextCodec>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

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

// The bytes codec writes for every ASCII character, in order.
QByteArray asciiBytes(QTextCodec *codec)
{
    const QString ascii = asciiCharacters();
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return codec->fromUnicode(ascii.constData(), ascii.size(), &state);
}

// Whether the codec carries every ASCII character, so every text of them
// (Base64 contents, for one) without a conversion.
bool carriesAscii(QTextCodec *codec, const QByteArray &asciiBytes)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return codec->toUnicode(asciiBytes.constData(), asciiBytes.size(), &state) == asciiCharacters();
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

// What a codec is, found once for each in each thread: some codecs search
// a table of names for their MIB, and the rest takes conversions, while a
// text is converted many times over when its references are written.
struct CCodecFacts
{
    // Qt's UTF-32 encoders count 8 bytes for a character outside the Basic
    // Multilingual Plane and write 4.
    bool utf32 = false;
    bool carriesAscii = false;
    bool writesAsciiAsIs = false;
    // Whether it writes each character as it would alone (one byte a
    // character without modes, or Unicode): it carries a text when it
    // carries each character. Then known holds, for each character of the
    // Basic Multilingual Plane asked for so far, 1 when it is carried, 2
    // when not; 0 for one not yet asked.
    bool apart = false;
    std::vector<uchar> known;
};

CCodecFacts &factsOf(QTextCodec *codec)
{
    // Its values stay where they are as others are added.
    thread_local std::unordered_map<const QTextCodec *, CCodecFacts> facts;
    auto found = facts.find(codec);
    if (found == facts.end()) {
        const int mib = codec->mibEnum();
        const bool unicode = mib == 106 || (mib >= 1013 && mib <= 1015) || (mib >= 1017 && mib <= 1019);
        const QByteArray ascii = asciiBytes(codec);
        CCodecFacts known;
        known.utf32 = mib >= 1017 && mib <= 1019;
        known.carriesAscii = carriesAscii(codec, ascii);
        known.apart = unicode || isSingleByte(codec);
        known.writesAsciiAsIs = mib == 106 || (!unicode && known.apart && ascii == asciiCharacters().toLatin1());
        if (known.apart) {
            known.known.resize(0x10000);
            std::fill_n(known.known.begin(), 0x80, known.carriesAscii ? 1 : 0);
        }
        found = facts.emplace(codec, std::move(known)).first;
    }
    return found->second;
}

// How many characters at the start of text a codec that writes each
// character apart carries; a pair of surrogates counts whole or not at all.
qsizetype carriedStartApart(QTextCodec *codec, CCodecFacts &facts, QStringView text)
{
    qsizetype at = 0;
    while (at < text.size()) {
        const QChar c = text.at(at);
        uchar &known = facts.known[c.unicode()];
        if (known == 0 && !c.isSurrogate())
            known = roundTrip(codec, QStringView(&c, 1)) == QStringView(&c, 1) ? 1 : 2;
        if (known == 1) {
            ++at;
            continue;
        }
        if (known == 2)
            return at;
        // A surrogate is asked for each time, with its other half.
        const bool pair = c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
        const QStringView whole = text.mid(at, pair ? 2 : 1);
        if (roundTrip(codec, whole) != whole)
            return at;
        at += whole.size();
    }
    return at;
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
    if (factsOf(codec).utf32)
        bytes.chop(4 * int(surrogatePairs(text)));
    return bytes;
}

bool carries(QTextCodec *codec, QStringView text)
{
    CCodecFacts &facts = factsOf(codec);
    if (facts.apart)
        return carriedStartApart(codec, facts, text) == text.size();
    if (QtPrivate::isAscii(text) && facts.carriesAscii)
        return true;
    return roundTrip(codec, text) == text;
}

qsizetype carriedStart(QTextCodec *codec, QStringView text)
{
    CCodecFacts &facts = factsOf(codec);
    return facts.apart ? carriedStartApart(codec, facts, text) : -1;
}

bool writesAsciiAsIs(QTextCodec *codec)
{
    return factsOf(codec).writesAsciiAsIs;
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
