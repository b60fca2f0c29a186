#include "transport/xmldriver.h"

#include "model/node.h"
#include "transport/xmlhandler.h"

#include <QIODevice>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <cstring>

namespace {

const int kChunkSize = 64 * 1024;
// A declaration is read from the first bytes only.
const int kDeclarationSpan = 1024;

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

// The first unpaired surrogate, or -1. A high surrogate at the end may be
// paired by the next piece: pending says so, in and out.
int loneSurrogate(const QString &text, bool *pending)
{
    int i = 0;
    if (*pending) {
        if (text.isEmpty())
            return -1;
        if (!text.at(0).isLowSurrogate())
            return 0;
        i = 1;
    }
    *pending = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 == text.size()) {
                *pending = true;
                return -1;
            }
            if (!text.at(++i).isLowSurrogate())
                return i - 1;
        } else if (c.isLowSurrogate()) {
            return i;
        }
    }
    return -1;
}

// The first character XML 1.0 does not allow (a C0 control other than tab,
// line feed and carriage return, U+FFFE, U+FFFF), or with replacement set
// also the first U+FFFD; -1 when there is none.
int firstForbidden(const QString &text, bool replacement)
{
    const ushort *begin = text.utf16();
    const ushort *end = begin + text.size();
    for (const ushort *c = begin; c != end; ++c) {
        if (*c < 0x20) {
            if (*c != '\t' && *c != '\n' && *c != '\r')
                return int(c - begin);
        } else if (*c >= 0xfffd && (*c != 0xfffd || replacement)) {
            return int(c - begin);
        }
    }
    return -1;
}

int earliest(int a, int b)
{
    return a < 0 || (b >= 0 && b < a) ? b : a;
}

QString forbiddenText(QChar c)
{
    return QStringLiteral("символ U+%1 не допускается в XML")
        .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

QString tooLargeText()
{
    return QStringLiteral("Входные данные больше допустимого размера %1 байт").arg(kMaxInputSize);
}

// The input as UTF-16 text for QXmlStreamReader: decoded chunk by chunk in
// its own encoding, checked for bytes invalid in it, with the encoding left
// out of the XML declaration (so that the stream reader takes the text as
// it comes) and a byte order mark in front. Text that follows a fault is
// never handed on: the stream reader stops where the fault is, and
// failure() says why.
class CDecodedInput : public QIODevice
{
public:
    explicit CDecodedInput(QIODevice *source) : m_source(source), m_bytes(kChunkSize, Qt::Uninitialized)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    // Reads the first chunk and settles the encoding; false when the
    // declared one is unknown.
    bool start();

    const QString &declaredEncoding() const { return m_declared.encoding; }
    QTextCodec *codec() const { return m_codec; }
    const QString &failure() const { return m_failure; }
    // Whether the failure lies at the end of the text handed on, rather than
    // being about the input as a whole; for an unknown encoding, where.
    bool positioned() const { return m_positioned; }
    qint64 failureLine() const { return m_line; }
    qint64 failureColumn() const { return m_column; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return pending() + (m_done ? 0 : 1) + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 pending() const { return qint64(m_text.size()) * 2 - m_offset; }
    int readChunk();
    void decodeChunk(int size);
    void nextChunk();
    void stop(const QString &reason, bool positioned);
    void stopAt(int index, const QString &reason);
    QString badBytes() const;

    QIODevice *m_source;
    QTextCodec *m_codec = nullptr;
    Unicode m_unicode = Unicode::None;
    QTextCodec::ConverterState m_state{QTextCodec::ConvertInvalidToNull};
    Declaration m_declared;
    QByteArray m_bytes;
    QString m_text;
    qint64 m_offset = 0;
    qint64 m_total = 0;
    bool m_done = false;
    bool m_pendingHigh = false;
    QString m_failure;
    bool m_positioned = false;
    qint64 m_line = 0;
    qint64 m_column = 0;
};

bool CDecodedInput::start()
{
    const int size = readChunk();
    if (size <= 0) {
        m_codec = QTextCodec::codecForMib(106);
        m_done = true;
        return true;
    }
    QTextCodec *sniffed = sniffedCodec(m_bytes.left(4));
    QTextCodec::ConverterState headState;
    m_declared = findDeclaration(sniffed->toUnicode(m_bytes.constData(), qMin(size, kDeclarationSpan), &headState));
    m_codec = sniffed;
    if (!m_declared.encoding.isEmpty()) {
        QTextCodec *declared = codecNamed(m_declared.encoding);
        if (!declared) {
            m_failure = QStringLiteral("кодировка %1 не поддерживается").arg(m_declared.encoding);
            m_line = 1;
            m_column = m_declared.value + 1;
            m_done = true;
            return false;
        }
        m_codec = decodingCodec(declared, sniffed);
    }
    m_unicode = unicodeKind(m_codec);
    m_text = QString(QChar::ByteOrderMark);
    decodeChunk(size);
    // The stream reader would look the encoding up again, and decode the
    // bytes of the document in it: blank it out, columns unchanged.
    const Declaration blank = findDeclaration(m_text.mid(1, kDeclarationSpan));
    for (int i = blank.from; i >= 0 && i < blank.to; ++i)
        m_text[i + 1] = QLatin1Char(' ');
    return true;
}

// The next bytes of the source into m_bytes: their count, 0 at the end,
// -1 on a fault (then stopped).
int CDecodedInput::readChunk()
{
    const qint64 size = m_source->read(m_bytes.data(), kChunkSize);
    if (size < 0) {
        stop(QStringLiteral("Ошибка чтения входных данных: ") + m_source->errorString(), false);
        return -1;
    }
    m_total += size;
    if (m_total > kMaxInputSize) {
        stop(tooLargeText(), false);
        return -1;
    }
    return int(size);
}

void CDecodedInput::decodeChunk(int size)
{
    const int invalidBefore = m_state.invalidChars;
    const QString text = m_codec->toUnicode(m_bytes.constData(), size, &m_state);
    m_text += text;
    const int at = m_text.size() - text.size();
    // Qt's Unicode codecs count invalid bytes and turn them into U+0000;
    // the others give U+FFFD, which no legacy encoding holds.
    int bad = m_state.invalidChars > invalidBefore ? qMax(0, text.indexOf(QChar::Null)) : -1;
    if (m_unicode == Unicode::Utf16 || m_unicode == Unicode::Utf32)
        bad = earliest(bad, loneSurrogate(text, &m_pendingHigh));
    const int forbidden = firstForbidden(text, m_unicode == Unicode::None);
    if (forbidden >= 0 && (bad < 0 || forbidden < bad)) {
        const QChar c = text.at(forbidden);
        stopAt(at + forbidden, c == QChar::ReplacementCharacter ? badBytes() : forbiddenText(c));
    } else if (bad >= 0) {
        stopAt(at + bad, badBytes());
    }
}

void CDecodedInput::nextChunk()
{
    m_text.resize(0);
    m_offset = 0;
    const int size = readChunk();
    if (size > 0) {
        decodeChunk(size);
    } else if (size == 0) {
        m_done = true;
        // A character cut off by the end of the input.
        if (m_state.remainingChars > 0 || m_pendingHigh)
            stopAt(0, badBytes());
    }
}

void CDecodedInput::stop(const QString &reason, bool positioned)
{
    m_failure = reason;
    m_positioned = positioned;
    m_done = true;
}

void CDecodedInput::stopAt(int index, const QString &reason)
{
    m_text.truncate(index);
    stop(reason, true);
}

QString CDecodedInput::badBytes() const
{
    const QString name = m_declared.encoding.isEmpty() ? QString::fromLatin1(m_codec->name())
                                                       : m_declared.encoding;
    return QStringLiteral("байты, недопустимые в кодировке %1").arg(name);
}

qint64 CDecodedInput::readData(char *data, qint64 maxSize)
{
    while (pending() == 0 && !m_done)
        nextChunk();
    const qint64 size = qMin(maxSize, pending());
    std::memcpy(data, reinterpret_cast<const char *>(m_text.constData()) + m_offset, size_t(size));
    m_offset += size;
    return size;
}

} // namespace

QString xmlErrorText(qint64 line, qint64 column, const QString &message)
{
    return QStringLiteral("Ошибка синтаксического анализа XML в строке %1, символ %2:\n%3")
        .arg(line)
        .arg(column)
        .arg(message);
}

CXmlDriver::CXmlDriver() : m_xml(new QXmlStreamReader) {}

CXmlDriver::~CXmlDriver() = default;

bool CXmlDriver::parse(QIODevice *device, CXmlHandler *handler)
{
    m_error.clear();
    m_codec = nullptr;
    if (!device->isSequential() && device->size() > kMaxInputSize)
        return fail(handler, tooLargeText());

    CDecodedInput input(device);
    const bool started = input.start();
    m_codec = input.codec();
    handler->declaration(input.declaredEncoding());
    if (!started)
        return failAt(handler, input.failure(), input.failureLine(), input.failureColumn());

    m_xml->clear();
    m_xml->setDevice(&input);
    bool parsed = run(handler);
    // A fault in the input ends the text the stream reader sees, there. The
    // column of such an end is that of the character that would come next.
    if (parsed || m_xml->error() == QXmlStreamReader::PrematureEndOfDocumentError) {
        if (input.positioned())
            parsed = failAt(handler, input.failure(), m_xml->lineNumber(), m_xml->columnNumber() + 1);
        else if (!input.failure().isEmpty())
            parsed = fail(handler, input.failure());
        else if (!parsed)
            failAt(handler, m_xml->errorString(), m_xml->lineNumber(), m_xml->columnNumber() + 1);
    }
    m_xml->clear();
    return parsed;
}

// The tokens of the document, up to its end or the first fault or refusal.
// Faults of the stream reader other than a premature end are reported
// here; the caller reports that one, which may stem from the input.
bool CXmlDriver::run(CXmlHandler *handler)
{
    QXmlStreamReader &xml = *m_xml;
    for (;;) {
        bool accepted = true;
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            m_attributes.clear();
            for (const QXmlStreamAttribute &attribute : xml.attributes())
                m_attributes.append(attribute.name().toString(), attribute.value().toString());
            accepted = handler->startElement(xml.name().toString(), m_attributes);
            break;
        case QXmlStreamReader::EndElement:
            accepted = handler->endElement(xml.name().toString());
            break;
        case QXmlStreamReader::Characters:
            accepted = handler->characters(xml.text());
            break;
        case QXmlStreamReader::EntityReference:
            return failAt(handler, QStringLiteral("ссылка на необъявленную сущность &%1;").arg(xml.name()),
                          xml.lineNumber(), xml.columnNumber());
        case QXmlStreamReader::EndDocument:
            return true;
        case QXmlStreamReader::Invalid:
            if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                return false;
            return failAt(handler, xml.errorString(), xml.lineNumber(), xml.columnNumber());
        default:
            break;
        }
        if (!accepted) {
            const QString reason = handler->errorString();
            return reason.isEmpty() ? false : failAt(handler, reason, xml.lineNumber(), xml.columnNumber());
        }
    }
}

bool CXmlDriver::fail(CXmlHandler *handler, const QString &text)
{
    m_error = text;
    handler->error(text);
    return false;
}

bool CXmlDriver::failAt(CXmlHandler *handler, const QString &message, qint64 line, qint64 column)
{
    return fail(handler, xmlErrorText(line, column, message));
}
