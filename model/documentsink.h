#pragma once

#include <QString>
#include <QStringView>

class QIODevice;
class QTextCodec;
class QXmlStreamWriter;

// Turns the text of a rendered XML document into the bytes of a codec,
// piece by piece, onto a device. A CR becomes "&#13;" (a reader would take
// a raw one for a line feed); a character the codec cannot hold becomes a
// numeric character reference ("&#252;"), which every XML reader turns
// back into the character. An unpaired surrogate, which no XML holds, or a
// failed write makes the whole document fail.
class CDocumentSink
{
public:
    CDocumentSink(QIODevice *device, QTextCodec *codec);

    // Encodes and writes the text, then empties it.
    void put(QString *text);
    bool ok() const { return m_ok; }

private:
    void encode(QStringView text);
    void write(const QByteArray &bytes);

    QIODevice *m_device;
    QTextCodec *m_codec;
    bool m_ok = true;
};

// While a document is written: the writer, the text it renders into and the
// sink that text goes to. flushDocument() passes the text on early.
class CActiveDocument
{
public:
    CActiveDocument(QXmlStreamWriter *writer, QString *text, CDocumentSink *sink);
    ~CActiveDocument();
    CActiveDocument(const CActiveDocument &) = delete;
    CActiveDocument &operator=(const CActiveDocument &) = delete;

    static void flush(QXmlStreamWriter *writer);

private:
    QXmlStreamWriter *m_writer;
    QString *m_text;
    CDocumentSink *m_sink;
    CActiveDocument *m_outer;
};
