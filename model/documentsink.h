#pragma once

#include <QString>
#include <QStringView>
#include <QTextCodec>

class QIODevice;
class QXmlStreamWriter;

// Turns the text of a rendered XML document into the bytes of a codec,
// piece by piece, onto a device. A CR becomes "&#13;" (a reader would take
// a raw one for a line feed); a character the codec does not carry (see
// carries()) becomes a numeric character reference ("&#252;"), which every
// XML reader turns back into the character. An unpaired surrogate, which no
// XML holds, or a failed write makes the whole document fail; so does, for
// a document to be read back (readBack), one of more elements than the
// reader reads, which refusal() names.
class CDocumentSink
{
public:
    CDocumentSink(QIODevice *device, QTextCodec *codec, bool readBack);

    // Encodes and writes the text, then empties it. The text ends between
    // elements.
    void put(QString *text);
    bool ok() const { return m_ok; }
    // Why the document passed the reader's limit; empty when it did not.
    const QString &refusal() const { return m_refusal; }
    // Whether the device took a write only in part, or none of it: its
    // errorString() says why.
    bool writeFailed() const { return m_writeFailed; }

private:
    void countElements(const QString &text);
    void encode(const QString &text, bool ascii);
    void write(const QByteArray &bytes);
    void refuse(const QString &reason);

    QIODevice *m_device;
    QTextCodec *m_codec;
    bool m_readBack;
    QTextCodec::ConverterState m_state{QTextCodec::IgnoreHeader};
    bool m_ok = true;
    bool m_writeFailed = false;
    qint64 m_elements = 0;
    QString m_refusal;
};

// Rendered text as a sink of codec writes it, before it is encoded: a CR
// as "&#13;", a character the codec does not carry as its reference.
QString sinkText(const QString &rendered, QTextCodec *codec);

// While a document is written: the writer, the text it renders into and the
// sink that text goes to. flushDocument() passes the text on early;
// append() adds text the writer would only copy.
class CActiveDocument
{
public:
    CActiveDocument(QXmlStreamWriter *writer, QString *text, CDocumentSink *sink);
    ~CActiveDocument();
    CActiveDocument(const CActiveDocument &) = delete;
    CActiveDocument &operator=(const CActiveDocument &) = delete;

    static void flush(QXmlStreamWriter *writer);
    // Appends text after what writer has written: false, with nothing
    // appended, when writer renders no document of CNode::save.
    static bool append(QXmlStreamWriter *writer, QLatin1String text);

private:
    static CActiveDocument *of(QXmlStreamWriter *writer);

    QXmlStreamWriter *m_writer;
    QString *m_text;
    CDocumentSink *m_sink;
    CActiveDocument *m_outer;
};
