#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

class QTextCodec;
class QTextDecoder;
struct CByteMap;
class CMarkupScan;

// Largest input the program reads, in bytes: a message file, and the
// content a signature envelope unpacks to.
constexpr qint64 kMaxInputSize = 512 * 1024 * 1024;
// Most attributes one element may have, namespace declarations included:
// the stream reader checks them for duplicates in time that grows with the
// square of their number. Message elements carry two dozen at most.
constexpr int kMaxAttributes = 64;

// A document as UTF-8 for QXmlStreamReader, read from its source in chunks
// and decoded in its own encoding: the one its XML declaration names, else
// the one its byte order mark (or a "<" in UTF-16 or UTF-32) shows, else
// UTF-8. On the way, bytes invalid in that encoding and characters XML 1.0
// forbids are found, and the encoding is blanked out of the declaration, so
// that the stream reader takes the text as it comes (and looks no codec up).
// A start tag with more than kMaxAttributes attributes is refused at the
// first one too many, before the stream reader sees the tag whole; so is
// the internal subset of a document type declaration, whose declarations
// would add attributes and text that the tags do not show.
// Nothing after a fault is handed on: the stream reader stops where the
// fault is, and failure() says why.
class CXmlInput : public QIODevice
{
public:
    // maxSize: the most bytes the source may hold.
    explicit CXmlInput(QIODevice *source, qint64 maxSize = kMaxInputSize);
    ~CXmlInput() override;

    // Reads the first chunk and settles the encoding; false when the input
    // is too large or the declared encoding unknown (failure() says so; for
    // the encoding, at failureLine() and failureColumn()).
    bool start();

    // The encoding the declaration names, as written; empty when none.
    const QString &declaredEncoding() const { return m_declared; }
    QTextCodec *codec() const { return m_codec; }
    const QString &failure() const { return m_failure; }
    // Whether the failure lies where the text handed on ends (rather than
    // being about the input as a whole).
    bool positioned() const { return m_positioned; }
    qint64 failureLine() const { return m_line; } // 0: no position of its own
    qint64 failureColumn() const { return m_column; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    int readChunk();
    void convertChunk(int size);
    void convertUtf8(int size);
    void convertBytes(int size);
    void convertDecoded(int size);
    void nextChunk();
    void blankEncoding();
    void checkMarkup();
    void stop(const QString &reason, bool positioned);
    void stopAt(int index, const QString &reason);
    QString badBytes() const;

    QIODevice *m_source;
    qint64 m_maxSize;
    QTextCodec *m_codec = nullptr;
    const CByteMap *m_byteMap = nullptr;
    std::unique_ptr<CMarkupScan> m_markup;
    std::unique_ptr<QTextDecoder> m_decoder;
    QString m_declared;
    QByteArray m_bytes;
    // UTF-8 not yet handed on, from m_offset; and the start of a character
    // that the next chunk completes (UTF-8 bytes, or a high surrogate).
    QByteArray m_out;
    QByteArray m_carry;
    QString m_held;
    qint64 m_offset = 0;
    qint64 m_total = 0;
    bool m_done = false;
    QString m_failure;
    bool m_positioned = false;
    qint64 m_line = 0;
    qint64 m_column = 0;
};
