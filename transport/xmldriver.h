#pragma once

#include "model/xmlattributes.h"

#include <QString>

#include <memory>

class CXmlHandler;
class QIODevice;
class QTextCodec;
class QXmlStreamReader;

// Largest input the program reads, in bytes: a message file, and the
// content a signature envelope unpacks to.
constexpr qint64 kMaxInputSize = 512 * 1024 * 1024;

// Streams an XML document from a device into a CXmlHandler (see there for
// the events and the checks): the one XML reader of the program. The input
// is read in chunks and decoded in the encoding its declaration names (or
// its byte order mark shows; UTF-8 otherwise); Qt's QXmlStreamReader parses it.
class CXmlDriver
{
public:
    CXmlDriver();
    ~CXmlDriver();
    CXmlDriver(const CXmlDriver &) = delete;
    CXmlDriver &operator=(const CXmlDriver &) = delete;

    // Reads the open device into the handler. True when the whole document
    // was read; false when the parse stopped (errorString() says why, empty
    // when the handler stopped it without a reason).
    bool parse(QIODevice *device, CXmlHandler *handler);

    // After a parse: the codec the input was decoded with (null when the
    // declared encoding is unknown) and the error text.
    QTextCodec *codec() const { return m_codec; }
    QString errorString() const { return m_error; }

private:
    bool run(CXmlHandler *handler);
    bool fail(CXmlHandler *handler, const QString &text);
    bool failAt(CXmlHandler *handler, const QString &message, qint64 line, qint64 column);

    std::unique_ptr<QXmlStreamReader> m_xml;
    CXmlAttributes m_attributes;
    QTextCodec *m_codec = nullptr;
    QString m_error;
};

// The frame of every error found in a document's text.
QString xmlErrorText(qint64 line, qint64 column, const QString &message);
