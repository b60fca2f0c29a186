#include "model/documentsink.h"

#include "model/carriedtext.h"
#include "model/limits.h"
#include "model/node.h"

#include <QIODevice>
#include <QTextCodec>

namespace {

// Rendered text is passed on once it is this long (characters).
const int kFlushSize = 256 * 1024;

CActiveDocument *activeDocument = nullptr;

// Encoders turn such a character into "?" or pass it on, without a word.
bool hasUnpairedSurrogate(const QString &text)
{
    const ushort *c = text.utf16();
    const ushort *end = c + text.size();
    for (; c != end; ++c) {
        if ((*c & 0xf800) != 0xd800)
            continue;
        if (*c >= 0xdc00 || c + 1 == end || (c[1] & 0xfc00) != 0xdc00)
            return true;
        ++c;
    }
    return false;
}

void appendReference(uint code, QString *out)
{
    out->append(QStringLiteral("&#%1;").arg(code));
}

// The text with each character that the codec does not carry as a
// reference, for a codec that carries a text only as a whole. Halves a
// piece that is not carried until the characters at fault stand alone, so
// that a rare one costs little.
void referenceHalves(QTextCodec *codec, QStringView text, QString *out)
{
    if (carries(codec, text)) {
        out->append(text.data(), int(text.size()));
        return;
    }
    const bool pair = text.size() == 2 && text.at(0).isHighSurrogate();
    if (text.size() == 1 || pair) {
        appendReference(pair ? QChar::surrogateToUcs4(text.at(0), text.at(1)) : text.at(0).unicode(), out);
        return;
    }
    qsizetype half = text.size() / 2;
    if (text.at(half).isLowSurrogate() && text.at(half - 1).isHighSurrogate())
        ++half;
    referenceHalves(codec, text.left(half), out);
    referenceHalves(codec, text.mid(half), out);
}

// The text with each character that the codec does not carry as a
// reference: in one pass where the codec carries each character apart.
void reference(QTextCodec *codec, QStringView text, QString *out)
{
    qsizetype carried = carriedStart(codec, text);
    if (carried < 0) {
        referenceHalves(codec, text, out);
        return;
    }
    for (; carried < text.size(); carried = carriedStart(codec, text)) {
        out->append(text.data(), int(carried));
        const QChar c = text.at(carried);
        const bool pair = c.isHighSurrogate() && carried + 1 < text.size() && text.at(carried + 1).isLowSurrogate();
        appendReference(pair ? QChar::surrogateToUcs4(c, text.at(carried + 1)) : c.unicode(), out);
        text = text.mid(carried + (pair ? 2 : 1));
    }
    out->append(text.data(), int(text.size()));
}

void referenceCarriageReturns(QString *text)
{
    qsizetype at = text->indexOf(QLatin1Char('\r'));
    if (at < 0)
        return;
    QString referenced;
    referenced.reserve(text->size() + 16);
    qsizetype from = 0;
    for (; at >= 0; from = at + 1, at = text->indexOf(QLatin1Char('\r'), from)) {
        referenced.append(text->constData() + from, int(at - from));
        referenced.append(QLatin1String("&#13;"));
    }
    referenced.append(text->constData() + from, int(text->size() - from));
    text->swap(referenced);
}

} // namespace

CDocumentSink::CDocumentSink(QIODevice *device, QTextCodec *codec, bool readBack)
    : m_device(device), m_codec(codec), m_readBack(readBack)
{
}

void CDocumentSink::put(QString *text)
{
    referenceCarriageReturns(text);
    const bool ascii = QtPrivate::isAscii(*text);
    if (!ascii && hasUnpairedSurrogate(*text))
        m_ok = false;
    if (m_readBack)
        countElements(*text);
    if (m_ok)
        encode(*text, ascii);
    text->resize(0);
}

// Rendered text holds a '<' only as markup: each one that opens neither an
// end tag, a declaration nor a comment starts an element.
void CDocumentSink::countElements(const QString &text)
{
    const ushort *c = text.utf16();
    const ushort *end = c + text.size();
    for (; c != end; ++c) {
        if (*c == '<' && c + 1 != end && c[1] != '/' && c[1] != '?' && c[1] != '!')
            ++m_elements;
    }
    if (m_elements > elementLimit())
        refuse(QStringLiteral("в нём больше %1 элементов. Предел программы: не больше %1 элементов "
                              "в одном документе.")
                   .arg(elementLimit()));
}

void CDocumentSink::refuse(const QString &reason)
{
    if (m_ok)
        m_refusal = QStringLiteral("Документ не записан: ") + reason;
    m_ok = false;
}

QString sinkText(const QString &rendered, QTextCodec *codec)
{
    QString text = rendered;
    referenceCarriageReturns(&text);
    QString referenced;
    reference(codec, text, &referenced);
    return referenced;
}

// One converter for the whole document: a codec that switches modes
// (ISO-2022-JP) knows the mode the last piece ended in.
void CDocumentSink::encode(const QString &text, bool ascii)
{
    // Long ASCII text (Base64 contents) needs neither a check nor the codec.
    if (ascii && writesAsciiAsIs(m_codec)) {
        write(text.toLatin1());
        return;
    }
    if (carries(m_codec, text)) {
        write(encodedText(m_codec, text, &m_state));
        return;
    }
    QString referenced;
    reference(m_codec, text, &referenced);
    write(encodedText(m_codec, referenced, &m_state));
}

void CDocumentSink::write(const QByteArray &bytes)
{
    if (m_ok && m_device->write(bytes) != bytes.size()) {
        m_ok = false;
        m_writeFailed = true;
    }
}

CActiveDocument::CActiveDocument(QXmlStreamWriter *writer, QString *text, CDocumentSink *sink)
    : m_writer(writer), m_text(text), m_sink(sink), m_outer(activeDocument)
{
    activeDocument = this;
}

CActiveDocument::~CActiveDocument()
{
    activeDocument = m_outer;
}

CActiveDocument *CActiveDocument::of(QXmlStreamWriter *writer)
{
    CActiveDocument *document = activeDocument;
    while (document && document->m_writer != writer)
        document = document->m_outer;
    return document;
}

void CActiveDocument::flush(QXmlStreamWriter *writer)
{
    CActiveDocument *document = of(writer);
    if (document && document->m_text->size() >= kFlushSize)
        document->m_sink->put(document->m_text);
}

bool CActiveDocument::append(QXmlStreamWriter *writer, QLatin1String text)
{
    CActiveDocument *document = of(writer);
    if (document)
        document->m_text->append(text);
    return document != nullptr;
}

void flushDocument(QXmlStreamWriter *writer)
{
    CActiveDocument::flush(writer);
}
