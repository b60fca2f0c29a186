#pragma once

#include "model/limits.h"
#include "model/xmlattributes.h"
#include "transport/xmlinput.h"

#include <QString>
#include <QStringRef>

#include <memory>

class CXmlHandler;
class QIODevice;
class QTextCodec;
class QXmlStreamReader;

// Messages nest a handful of levels; deeper input is no message file.
constexpr int kMaxElementDepth = 256;
// Most namespace declarations in scope at once: the stream reader looks
// every prefix up through all of them. Message files declare one or two
// on the root, transport envelopes a few more.
constexpr int kMaxNamespaces = 16;

// What one parse takes at most: by default, what the reader takes of a
// document. The program's own rendering of a message it holds (the tree
// editor's) is no document to refuse, and is parsed within other limits.
struct CXmlLimits
{
    qint64 inputSize = kMaxInputSize;
    int elements = elementLimit();
};

// Streams an XML document from a device into a CXmlHandler (see there for
// the events and the checks): the one XML reader of the program. The input
// is read in chunks and decoded by CXmlInput; Qt's QXmlStreamReader parses it.
// Elements nested deeper than kMaxElementDepth, more than the limits' of
// them, or more than kMaxNamespaces namespace declarations in scope end the
// parse at the start tag one too many.
class CXmlDriver
{
public:
    explicit CXmlDriver(const CXmlLimits &limits = CXmlLimits());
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
    static constexpr int kSlots = 512;
    static constexpr int kShortValue = 24;

    bool run(CXmlHandler *handler);
    QString capExceeded();
    bool finish(CXmlHandler *handler, const CXmlInput &input, bool parsed);
    void fillAttributes();
    QString name(const QStringRef &text);
    QString value(const QStringRef &text);
    static QString shared(QString (&cache)[kSlots], const QStringRef &text);
    bool fail(CXmlHandler *handler, const QString &text);
    bool failAt(CXmlHandler *handler, const QString &message, qint64 line, qint64 column);

    // The stream reader of the document being parsed; none between parses.
    std::unique_ptr<QXmlStreamReader> m_xml;
    const CXmlLimits m_limits;
    CXmlAttributes m_attributes;
    QString m_names[kSlots];
    QString m_values[kSlots];
    QTextCodec *m_codec = nullptr;
    QString m_error;
    int m_depth = 0;
    int m_elements = 0;
    // The namespace declarations in scope at each depth of the open elements.
    int m_namespaces[kMaxElementDepth + 1] = {};
};

// The frame of every error found in a document's text.
QString xmlErrorText(qint64 line, qint64 column, const QString &message);
// The frame of a limit of the program that a document passed.
QString limitErrorText(qint64 line, qint64 column, const QString &message);
