#include "transport/xmlinput.h"

#include "model/node.h"

#include <QHash>
#include <QTextCodec>

#include <cstring>

// How a single-byte encoding maps each byte: the character's UTF-8 bytes,
// and the character itself when XML forbids it or it stands for an invalid
// byte (U+FFFD).
struct CByteMap
{
    struct Entry
    {
        char utf8[3];
        quint8 size;
        ushort fault;
    };
    Entry entries[256];
};

// Follows the markup of the text handed on as far as counting the
// attributes of each start tag needs: attribute values, comments, CDATA
// sections, processing instructions, end tags and the document type
// declaration are passed over. The internal subset of a document type
// declaration, whose declarations could give elements attributes and
// text their tags do not show, is refused. Markup is ASCII, so UTF-8 is
// scanned by the byte; the state carries over from one chunk to the next.
class CMarkupScan
{
public:
    // The index where the text is refused, and why; -1 when it is not.
    int scan(const char *text, int size, QString *reason);

private:
    enum class State { Text, Open, Bang, Tag, Value, Skip, Doctype, Literal };

    int open(const char *text, int at, int size);
    int tag(const char *text, int at, int size);
    void doctype(char c);
    void skip(const char *end, State resume);
    bool endsSkip(const char *text, int at) const;

    State m_state = State::Text;
    State m_resume = State::Text; // after a skipped part
    const char *m_end = "";       // what comes just before the '>' that ends it
    char m_quote = 0;
    int m_attributes = 0;
    char m_last[2] = {0, 0};      // the last bytes of the previous chunk
};

namespace {

// The index of the byte from the given one on; size when there is none.
int find(const char *text, int from, int size, char c)
{
    const void *found = std::memchr(text + from, c, size_t(size - from));
    return found ? int(static_cast<const char *>(found) - text) : size;
}

} // namespace

int CMarkupScan::scan(const char *text, int size, QString *reason)
{
    for (int i = 0; i < size; ++i) {
        switch (m_state) {
        case State::Text:
            i = find(text, i, size, '<');
            if (i < size)
                m_state = State::Open;
            break;
        case State::Value:
        case State::Literal:
            i = find(text, i, size, m_quote);
            if (i < size)
                m_state = m_state == State::Value ? State::Tag : State::Doctype;
            break;
        case State::Skip:
            i = find(text, i, size, '>');
            if (i < size && endsSkip(text, i))
                m_state = m_resume;
            break;
        case State::Open:
            i = open(text, i, size);
            break;
        case State::Bang:
            if (text[i] == '-')
                skip("--", State::Text);
            else if (text[i] == '[')
                skip("]]", State::Text);
            else
                m_state = State::Doctype;
            break;
        case State::Tag:
            i = tag(text, i, size);
            if (i < size && m_state == State::Tag) {
                *reason = QStringLiteral("число атрибутов элемента больше %1").arg(kMaxAttributes);
                return i;
            }
            break;
        case State::Doctype:
            if (text[i] == '[') {
                *reason = QStringLiteral("внутреннее подмножество объявления типа документа не читается");
                return i;
            }
            doctype(text[i]);
            break;
        }
    }
    if (size >= 2)
        m_last[0] = text[size - 2];
    else if (size == 1)
        m_last[0] = m_last[1];
    if (size >= 1)
        m_last[1] = text[size - 1];
    return -1;
}

// The byte at the index follows a '<'; the index of the last byte taken.
// A tag ends before the next '<', and the text after it holds no markup:
// an end tag is passed over as text, and so is a start tag when that '<'
// comes too soon for one with too many attributes.
int CMarkupScan::open(const char *text, int at, int size)
{
    const char c = text[at];
    if (c == '!') {
        m_state = State::Bang;
    } else if (c == '?') {
        skip("?", State::Text);
    } else if (c == '/') {
        m_state = State::Text;
    } else {
        // Each attribute takes at least five bytes: a blank, a name, '=' and two quotes.
        const int next = find(text, at, size, '<');
        if (next < size && next - at < 5 * kMaxAttributes)
            return next;
        m_state = State::Tag;
        m_attributes = 0;
    }
    return at;
}

// Through a start tag from the index, in one go: the index of the '>' that
// ends it, or of the '=' of an attribute one too many; the size when the
// text ends first.
int CMarkupScan::tag(const char *text, int at, int size)
{
    for (int i = at; i < size; ++i) {
        const char c = text[i];
        if (c == '>') {
            m_state = State::Text;
            return i;
        }
        if (c == '=') {
            if (++m_attributes > kMaxAttributes)
                return i;
        } else if (c == '"' || c == '\'') {
            const int close = find(text, i + 1, size, c);
            if (close == size) {
                m_quote = c;
                m_state = State::Value;
                return size;
            }
            i = close;
        }
    }
    return size;
}

void CMarkupScan::doctype(char c)
{
    if (c == '"' || c == '\'') {
        m_quote = c;
        m_state = State::Literal;
    } else if (c == '>') {
        m_state = State::Text;
    }
}

void CMarkupScan::skip(const char *end, State resume)
{
    m_state = State::Skip;
    m_end = end;
    m_resume = resume;
}

// Whether the '>' at the index ends the skipped part: the bytes before it
// (in this chunk or the previous one) are those that close it.
bool CMarkupScan::endsSkip(const char *text, int at) const
{
    const int length = int(std::strlen(m_end));
    for (int k = 1; k <= length; ++k) {
        const char before = at - k >= 0 ? text[at - k] : m_last[2 + at - k];
        if (before != m_end[length - k])
            return false;
    }
    return true;
}

namespace {

const int kChunkSize = 64 * 1024;
// A declaration is read from the first bytes only.
const int kDeclarationSpan = 1024;
const QByteArray kUtf8Mark = QByteArrayLiteral("\xef\xbb\xbf");

enum class Unicode { None, Utf8, Utf16, Utf32 };

// Qt's own Unicode codecs, by MIB.
Unicode unicodeKind(const QTextCodec *codec)
{
    switch (codec->mibEnum()) {
    case 106:
        return Unicode::Utf8;
    case 1013: // UTF-16BE
    case 1014: // UTF-16LE
    case 1015: // UTF-16
        return Unicode::Utf16;
    case 1017: // UTF-32
    case 1018: // UTF-32BE
    case 1019: // UTF-32LE
        return Unicode::Utf32;
    default:
        return Unicode::None;
    }
}

// The codec the first bytes show: a byte order mark, or the "<" of a
// document in UTF-16 or UTF-32; UTF-8 otherwise.
QTextCodec *sniffedCodec(const QByteArray &head)
{
    static const struct
    {
        const char *bytes;
        int size;
        int mib;
    } kPatterns[] = {
        {"\x00\x00\xfe\xff", 4, 1017}, {"\xff\xfe\x00\x00", 4, 1017}, {"\x3c\x00\x00\x00", 4, 1019},
        {"\x00\x00\x00\x3c", 4, 1018}, {"\xfe\xff", 2, 1015},         {"\xff\xfe", 2, 1015},
        {"\x3c\x00", 2, 1014},         {"\x00\x3c", 2, 1013},
    };
    for (const auto &pattern : kPatterns)
        if (head.startsWith(QByteArray::fromRawData(pattern.bytes, pattern.size)))
            return QTextCodec::codecForMib(pattern.mib);
    return QTextCodec::codecForMib(106);
}

// The codec to decode with: the declared one, except that a byte order
// independent UTF-16 or UTF-32 keeps the byte order the input shows.
QTextCodec *decodingCodec(QTextCodec *declared, QTextCodec *sniffed)
{
    const bool generic = declared->mibEnum() == 1015 || declared->mibEnum() == 1017;
    return generic && unicodeKind(declared) == unicodeKind(sniffed) ? sniffed : declared;
}

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
           || c == QLatin1Char('\r');
}

int skipSpace(const QString &text, int at, int end)
{
    while (at < end && isSpace(text.at(at)))
        ++at;
    return at;
}

// The encoding pseudo-attribute of an XML declaration at the start of a text.
struct Declaration
{
    QString encoding; // as written; empty when none is named
    int from = -1;    // "encoding" up to the closing quote
    int to = -1;
    int value = -1;   // where the name starts
};

Declaration findDeclaration(const QString &text)
{
    Declaration found;
    const int end = text.indexOf(QLatin1String("?>"));
    if (!text.startsWith(QLatin1String("<?xml")) || end < 6 || !isSpace(text.at(5)))
        return found;
    const int at = text.indexOf(QLatin1String("encoding"), 5);
    if (at < 0 || at > end || !isSpace(text.at(at - 1)))
        return found;
    int i = skipSpace(text, at + 8, end);
    if (i == end || text.at(i) != QLatin1Char('='))
        return found;
    i = skipSpace(text, i + 1, end);
    if (i == end || (text.at(i) != QLatin1Char('"') && text.at(i) != QLatin1Char('\'')))
        return found;
    const int close = text.indexOf(text.at(i), i + 1);
    if (close < 0 || close > end)
        return found;
    found.encoding = text.mid(i + 1, close - i - 1);
    found.from = at;
    found.to = close + 1;
    found.value = i + 1;
    return found;
}

bool forbidden(uint c)
{
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xfffe || c == 0xffff;
}

QString forbiddenText(uint c)
{
    return QStringLiteral("символ U+%1 не допускается в XML")
        .arg(QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

// The first character XML 1.0 does not allow, or unpaired surrogate, or
// with replacement set a U+FFFD; -1 when there is none.
int firstFault(const QString &text, bool replacement)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (forbidden(c.unicode()) || (replacement && c == QChar::ReplacementCharacter))
            return i;
        if (!c.isSurrogate())
            continue;
        if (!c.isHighSurrogate() || i + 1 == text.size() || !text.at(i + 1).isLowSurrogate())
            return i;
        ++i;
    }
    return -1;
}

// The map of a codec that maps every byte by itself to one character
// (windows-1251, KOI8-R and the like), built once per codec: far quicker
// than the codec. Null for other codecs.
const CByteMap *byteMap(QTextCodec *codec)
{
    static QHash<QTextCodec *, std::shared_ptr<CByteMap>> maps;
    auto found = maps.find(codec);
    if (found != maps.end())
        return found->get();
    auto map = std::make_shared<CByteMap>();
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        QTextCodec::ConverterState state;
        const QString text = codec->toUnicode(&byte, 1, &state);
        if (unicodeKind(codec) != Unicode::None || text.size() != 1 || state.remainingChars != 0) {
            map.reset();
            break;
        }
        const QByteArray utf8 = text.toUtf8();
        CByteMap::Entry &entry = map->entries[b];
        std::memcpy(entry.utf8, utf8.constData(), size_t(qMin(utf8.size(), 3)));
        entry.size = quint8(qMin(utf8.size(), 3));
        const ushort c = text.at(0).unicode();
        entry.fault = forbidden(c) || c == 0xfffd || QChar::isSurrogate(c) ? c : 0;
    }
    return maps.insert(codec, map)->get();
}

enum class Fault { None, Bytes, Forbidden };

struct Utf8Scan
{
    int valid;  // bytes of whole, good characters
    Fault fault;
    uint code;  // the forbidden character
};

// Checks UTF-8 from the given index. A character cut off at the end is no
// fault: the next chunk may complete it.
Utf8Scan scanUtf8(const QByteArray &bytes, int from)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const int size = bytes.size();
    int i = from;
    while (i < size) {
        const uchar b = p[i];
        if (b < 0x80) {
            if (forbidden(b))
                return {i, Fault::Forbidden, b};
            ++i;
            continue;
        }
        int need = 0;
        uint code = 0;
        uchar low = 0x80, high = 0xbf; // of the second byte
        if (b >= 0xc2 && b <= 0xdf) {
            need = 1;
            code = b & 0x1f;
        } else if (b >= 0xe0 && b <= 0xef) {
            need = 2;
            code = b & 0x0f;
            low = b == 0xe0 ? 0xa0 : 0x80;
            high = b == 0xed ? 0x9f : 0xbf; // no surrogates
        } else if (b >= 0xf0 && b <= 0xf4) {
            need = 3;
            code = b & 0x07;
            low = b == 0xf0 ? 0x90 : 0x80;
            high = b == 0xf4 ? 0x8f : 0xbf;
        } else {
            return {i, Fault::Bytes, 0};
        }
        for (int k = 1; k <= need; ++k) {
            if (i + k == size)
                return {i, Fault::None, 0};
            const uchar c = p[i + k];
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xbf))
                return {i, Fault::Bytes, 0};
            code = code << 6 | (c & 0x3f);
        }
        if (forbidden(code))
            return {i, Fault::Forbidden, code};
        i += need + 1;
    }
    return {size, Fault::None, 0};
}

QString tooLargeText(qint64 maxSize)
{
    return QStringLiteral("Входные данные больше допустимого размера %1 байт").arg(maxSize);
}

} // namespace

// A small input gets a buffer of its size.
CXmlInput::CXmlInput(QIODevice *source, qint64 maxSize)
    : m_source(source),
      m_maxSize(maxSize),
      m_markup(new CMarkupScan),
      m_bytes(int(source->isSequential() ? kChunkSize : qBound<qint64>(1, source->size(), kChunkSize)),
              Qt::Uninitialized)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

CXmlInput::~CXmlInput() = default;

qint64 CXmlInput::bytesAvailable() const
{
    return m_out.size() - m_offset + (m_done ? 0 : 1) + QIODevice::bytesAvailable();
}

bool CXmlInput::start()
{
    m_codec = QTextCodec::codecForMib(106);
    if (!m_source->isSequential() && m_source->size() > m_maxSize) {
        stop(tooLargeText(m_maxSize), false);
        return false;
    }
    const int size = readChunk();
    if (size <= 0) {
        m_done = true;
        return true;
    }
    QTextCodec *sniffed = sniffedCodec(m_bytes.left(4));
    QTextCodec::ConverterState state;
    const QString head = sniffed->toUnicode(m_bytes.constData(), qMin(size, kDeclarationSpan), &state);
    const Declaration declared = findDeclaration(head);
    m_declared = declared.encoding;
    m_codec = sniffed;
    if (!m_declared.isEmpty()) {
        QTextCodec *codec = codecNamed(m_declared);
        if (!codec) {
            m_line = 1 + head.leftRef(declared.value).count(QLatin1Char('\n'));
            m_column = declared.value - head.lastIndexOf(QLatin1Char('\n'), declared.value - 1);
            stop(QStringLiteral("кодировка %1 не поддерживается").arg(m_declared), false);
            return false;
        }
        m_codec = decodingCodec(codec, sniffed);
    }
    if (unicodeKind(m_codec) == Unicode::None)
        m_byteMap = byteMap(m_codec);
    if (unicodeKind(m_codec) != Unicode::Utf8 && !m_byteMap)
        m_decoder.reset(m_codec->makeDecoder(QTextCodec::ConvertInvalidToNull));
    convertChunk(size);
    // A UTF-8 byte order mark goes, as a reader would drop it.
    if (!m_decoder && m_out.startsWith(kUtf8Mark))
        m_out.remove(0, kUtf8Mark.size());
    blankEncoding();
    checkMarkup();
    return true;
}

// The stream reader would look the encoding up again and decode the
// document in it: it is blanked out, columns unchanged.
void CXmlInput::blankEncoding()
{
    const Declaration declared = findDeclaration(QString::fromLatin1(m_out.left(kDeclarationSpan)));
    for (int i = declared.from; i >= 0 && i < declared.to; ++i)
        m_out[i] = ' ';
}

// The text converted last, up to where its markup is refused.
void CXmlInput::checkMarkup()
{
    QString reason;
    const int at = m_markup->scan(m_out.constData(), m_out.size(), &reason);
    if (at >= 0)
        stopAt(at, reason);
}

// The next bytes of the source into m_bytes: their count, 0 at the end,
// -1 on a fault (then stopped).
int CXmlInput::readChunk()
{
    const qint64 size = m_source->read(m_bytes.data(), m_bytes.size());
    if (size < 0) {
        stop(QStringLiteral("Ошибка чтения входных данных: ") + m_source->errorString(), false);
        return -1;
    }
    m_total += size;
    if (m_total > m_maxSize) {
        stop(tooLargeText(m_maxSize), false);
        return -1;
    }
    return int(size);
}

// Appends the chunk to m_out as UTF-8 and stops at its first fault.
void CXmlInput::convertChunk(int size)
{
    if (m_byteMap)
        convertBytes(size);
    else if (m_decoder)
        convertDecoded(size);
    else
        convertUtf8(size);
}

void CXmlInput::convertUtf8(int size)
{
    m_out.append(m_carry);
    m_carry.clear();
    m_out.append(m_bytes.constData(), size);
    const Utf8Scan scan = scanUtf8(m_out, 0);
    if (scan.fault == Fault::None) {
        m_carry = m_out.mid(scan.valid);
        m_out.truncate(scan.valid);
    } else {
        stopAt(scan.valid, scan.fault == Fault::Bytes ? badBytes() : forbiddenText(scan.code));
    }
}

void CXmlInput::convertBytes(int size)
{
    const int at = m_out.size();
    m_out.resize(at + 3 * size);
    char *out = m_out.data() + at;
    const auto *in = reinterpret_cast<const uchar *>(m_bytes.constData());
    for (int i = 0; i < size; ++i) {
        const CByteMap::Entry &entry = m_byteMap->entries[in[i]];
        if (entry.fault) {
            m_out.truncate(int(out - m_out.constData()));
            stopAt(m_out.size(), entry.fault == 0xfffd ? badBytes() : forbiddenText(entry.fault));
            return;
        }
        for (int k = 0; k < entry.size; ++k)
            *out++ = entry.utf8[k];
    }
    m_out.truncate(int(out - m_out.constData()));
}

void CXmlInput::convertDecoded(int size)
{
    // A pair of surrogates may fall across two chunks.
    QString text = m_held + m_decoder->toUnicode(m_bytes.constData(), size);
    m_held.clear();
    if (!text.isEmpty() && text.at(text.size() - 1).isHighSurrogate()) {
        m_held = text.right(1);
        text.chop(1);
    }
    int fault = m_decoder->hasFailure() ? qMax(0, text.indexOf(QChar::Null)) : -1;
    const int other = firstFault(text, unicodeKind(m_codec) == Unicode::None);
    if (other >= 0 && (fault < 0 || other < fault)) {
        const QChar c = text.at(other);
        const bool bytes = c.isSurrogate() || c == QChar::ReplacementCharacter;
        m_out.append(text.left(other).toUtf8());
        stopAt(m_out.size(), bytes ? badBytes() : forbiddenText(c.unicode()));
    } else if (fault >= 0) {
        m_out.append(text.left(fault).toUtf8());
        stopAt(m_out.size(), badBytes());
    } else {
        m_out.append(text.toUtf8());
    }
}

void CXmlInput::nextChunk()
{
    m_out.resize(0);
    m_offset = 0;
    const int size = readChunk();
    if (size > 0) {
        convertChunk(size);
        checkMarkup();
    } else if (size == 0) {
        m_done = true;
        // A character cut off by the end of the input.
        if (!m_carry.isEmpty() || !m_held.isEmpty() || (m_decoder && m_decoder->needsMoreData()))
            stopAt(0, badBytes());
    }
}

void CXmlInput::stop(const QString &reason, bool positioned)
{
    m_failure = reason;
    m_positioned = positioned;
    m_done = true;
}

void CXmlInput::stopAt(int index, const QString &reason)
{
    m_out.truncate(index);
    stop(reason, true);
}

QString CXmlInput::badBytes() const
{
    const QString name = m_declared.isEmpty() ? QString::fromLatin1(m_codec->name()) : m_declared;
    return QStringLiteral("байты, недопустимые в кодировке %1").arg(name);
}

qint64 CXmlInput::readData(char *data, qint64 maxSize)
{
    while (m_offset == m_out.size() && !m_done)
        nextChunk();
    const qint64 size = qMin(maxSize, m_out.size() - m_offset);
    std::memcpy(data, m_out.constData() + m_offset, size_t(size));
    m_offset += size;
    return size;
}
