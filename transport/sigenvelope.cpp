/*
 * Reads and writes a signature envelope whose Object text holds a message file, and whose
 * SigContainer holds the MACValue. getChild routes the Object and MACValue text elements back to
 * their own node, so readAttributes receives each text under its element name. object() removes
 * Base64 whitespace and decodes the text. It returns plain XML or empty bytes unchanged and
 * inflates anything else into a bounded buffer. setObject does the reverse, optionally compressing
 * the data behind the same little-endian length header.
 */
#include "transport/sigenvelope.h"

#include "model/constants.h"
#include "model/schema.h"
#include "transport/xmldriver.h"

#include "model/xmlattributes.h"
#include <QXmlStreamWriter>
#include <QtEndian>

#include <zlib.h>

namespace {

const char kObjectName[] = "Object";
const QString kObject = QLatin1String(kObjectName);
const char kMACValueName[] = "MACValue";
const QString kMACValue = QLatin1String(kMACValueName);
// Decoded content starting with these bytes is taken as uncompressed XML.
const QByteArray kPlainStart = QByteArrayLiteral("<?xml");
// Growth floor for the output buffer: the first buffer holds 64 KiB, or the declared length plus
// one if that is smaller.
const qint64 kInflateStep = 64 * 1024;

// Base64 texts are ASCII: no locale encoding takes part.
QByteArray textBytes(const CXmlAttributes &attributes, const QString &name)
{
    return attributes.value(name).toLatin1();
}

QString bytesText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.constData());
}

// Base64 text with blanks and line breaks anywhere; anything else outside
// the alphabet is an error.
bool decodeBase64(QByteArray text, QByteArray *decoded)
{
    // Blanks and line breaks are removed first, so Base64 wrapped into lines decodes; with
    // AbortOnBase64DecodingErrors, any other stray character fails the status check.
    text.replace(' ', QByteArray()).replace('\t', QByteArray());
    text.replace('\n', QByteArray()).replace('\r', QByteArray());
    const auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    *decoded = result.decoded;
    return result.decodingStatus == QByteArray::Base64DecodingStatus::Ok;
}

// Inflates a zlib stream that must give exactly the declared number of
// bytes. The buffer grows with what the stream gives, never beyond one byte
// more than declared: a declared length alone allocates nothing.
QByteArray inflateObject(const QByteArray &data, QString *error)
{
    // Needs the 4-byte length and at least one byte of stream after it.
    if (data.size() <= 4) {
        *error = QStringLiteral("сжатое содержание короче заголовка длины");
        return QByteArray();
    }
    // Read as unsigned 32-bit, the length is never negative, so this single upper check bounds it.
    const qint64 declared = qFromLittleEndian<quint32>(data.constData());
    if (declared > kMaxInputSize) {
        *error = QStringLiteral("заявленная длина содержания %1 байт больше допустимой %2 байт")
                     .arg(declared)
                     .arg(kMaxInputSize);
        return QByteArray();
    }
    // Zero-initialised, so avail_out starts at 0 and the first loop pass allocates the first
    // buffer.
    z_stream stream{};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData() + 4));
    stream.avail_in = uInt(data.size() - 4);
    if (inflateInit(&stream) != Z_OK) {
        *error = QStringLiteral("не удалось начать распаковку");
        return QByteArray();
    }
    QByteArray out;
    int status = Z_OK;
    while (status == Z_OK) {
        const qint64 produced = qint64(stream.total_out);
        if (stream.avail_out == 0) {
            // A full buffer of declared + 1 bytes means the stream is longer than declared, so
            // inflating stops.
            if (produced > declared)
                break;
            // Doubles what was produced, at least 64 KiB, capped at declared + 1. For declared
            // 200000 this gives 65536, then 131072, then 200001 bytes; the spare byte lets an
            // overlong stream show itself.
            const qint64 size = qMin(declared + 1, qMax(kInflateStep, 2 * produced));
            out.resize(int(size));
            stream.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
            stream.avail_out = uInt(size - produced);
        }
        // Any status other than Z_OK ends the loop, including Z_BUF_ERROR on truncated input.
        status = inflate(&stream, Z_NO_FLUSH);
    }
    const qint64 produced = qint64(stream.total_out);
    inflateEnd(&stream);
    // Success needs both the end of the stream and exactly the declared count: declared 100 with
    // 100 bytes inflated returns them, trimmed to 100.
    if (status == Z_STREAM_END && produced == declared) {
        out.resize(int(produced));
        return out;
    }
    // An ended stream of the wrong length, or one that overran, is reported as a length mismatch;
    // any other stop is reported as damage or truncation.
    if (status == Z_STREAM_END || produced > declared)
        *error = QStringLiteral("заявленная длина содержания %1 байт не совпадает с распакованной")
                     .arg(declared);
    else
        *error = QStringLiteral("поток zlib повреждён или обрезан");
    return QByteArray();
}

QByteArray deflateObject(const QByteArray &data)
{
    // qCompress puts the length in front big-endian; the envelope wants it
    // little-endian.
    QByteArray packed = qCompress(data);
    qToLittleEndian<quint32>(quint32(data.size()), packed.data());
    return packed;
}

} // namespace

// CSig

CSig::CSig()
{
    nodeName = QStringLiteral("SigContainer");
}

void CSig::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    // The container element arrives here too, since getChild returns this for it. That call marks
    // MACValue absent, and the MACValue text element that follows marks it present again.
    const bool value = name == kMACValue;
    if (value) {
        markRepeatedText(*this, kMACValueName, attributes);
        MACValue = textBytes(attributes, kMACValue);
    }
    setAbsent(kMACValueName, !value);
}

CNode *CSig::getChild(const QString &name)
{
    return name == nodeName || name == kMACValue ? this : nullptr;
}

bool CSig::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    // A MACValue present in the read file is written back even when empty; the element declares
    // the signature namespace on itself.
    if (!MACValue.isEmpty() || !isAbsent(kMACValueName) || writeEmptyValues) {
        writer->writeStartElement(kDsigPrefix + QLatin1Char(':') + kMACValue);
        writer->writeNamespace(kDsigNamespace, kDsigPrefix);
        writer->writeCharacters(bytesText(MACValue));
        writer->writeEndElement();
    }
    writer->writeEndElement();
    return true;
}

// CSigEnvelope

CSigEnvelope::CSigEnvelope()
{
    nodeName = QStringLiteral("SigEnvelope");
    nsUri = kSigEnvNamespace;
    nsPrefix = kSigEnvPrefix;
}

void CSigEnvelope::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    // Only the Object text is read here; the call for the envelope's own element carries nothing
    // to store.
    if (name != kObject)
        return;
    markRepeatedText(*this, kObjectName, attributes);
    Object = textBytes(attributes, kObject);
    setAbsent(kObjectName, false);
}

CNode *CSigEnvelope::getChild(const QString &name)
{
    if (name == nodeName || name == kObject)
        return this;
    return name == SigContainer.nodeName ? &SigContainer : nullptr;
}

bool CSigEnvelope::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    // An envelope without Object writes nothing, SigContainer included.
    if (Object.isEmpty())
        return true;
    writer->writeStartElement(nsPrefix + QLatin1Char(':') + nodeName);
    // A parent already in this namespace has declared it.
    if (ns != nsUri)
        writer->writeNamespace(nsUri, nsPrefix);
    // SigContainer goes before Object.
    writeMember(*this, SigContainer, writer, nsUri);
    writer->writeTextElement(nsUri, kObject, bytesText(Object));
    writer->writeEndElement();
    return true;
}

bool CSigEnvelope::copyTo(CNode *dest)
{
    return copyNode(*this, dest);
}

QByteArray CSigEnvelope::object(QString *error) const
{
    QString ignored;
    // Without an error pointer, reasons go to a local string, so the paths below need no null
    // checks.
    QString &reason = error ? *error : ignored;
    reason.clear();
    QByteArray decoded;
    if (!decodeBase64(Object, &decoded)) {
        reason = QStringLiteral("недопустимый текст base64");
        return QByteArray();
    }
    // Empty content and content starting with the XML declaration are returned as they are;
    // anything else must carry the length header.
    if (decoded.isEmpty() || decoded.startsWith(kPlainStart))
        return decoded;
    return inflateObject(decoded, &reason);
}

void CSigEnvelope::setObject(const QByteArray &data, bool compress)
{
    // Compression adds the little-endian length header that object() reads back.
    Object = (compress ? deflateObject(data) : data).toBase64();
}

void CSigEnvelope::clear()
{
    Object.clear();
    // After clearing, writeXml writes nothing for the envelope, because Object is empty.
    SigContainer.MACValue.clear();
}
