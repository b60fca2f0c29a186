#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class CNode;
class QIODevice;
class CUfebsParser;

// Reads UFEBS message files and byte arrays into node trees, optionally
// unwrapping transport envelopes; also probes an input for its declared
// encoding and root element name.
class CUfebsReader
{
public:
    explicit CUfebsReader(bool reportErrors);
    CUfebsReader(const QString &fileName, bool reportErrors);
    CUfebsReader(QByteArray *data, bool reportErrors);
    CUfebsReader(const CUfebsReader &) = delete;
    CUfebsReader &operator=(const CUfebsReader &) = delete;
    virtual ~CUfebsReader();

    virtual void setFile(const QString &fileName);
    virtual void setData(QByteArray *data);
    void setReportErrors(bool on) { reportErrors = on; }

    // A new node tree owned by the caller, or nullptr (see errorString).
    CNode *read(bool unwrap);
    CNode *readFile(const QString &fileName, bool unwrap);
    CNode *readData(QByteArray *data, bool unwrap);

    void probe();
    QString encoding();
    QString encoding(const QString &fileName);
    QString encoding(QByteArray *data);
    QString rootName();
    QString rootName(const QString &fileName);
    QString rootName(QByteArray *data);

    QString errorString() const { return errorText; }

    // After a failed parse: the text the parser was reading.
    QString rawData;

protected:
    // The input bytes as a text-mode read gives them (CR dropped), or a null
    // array when the device cannot be read.
    QByteArray readInput();
    // One parse of the device; the root, or nullptr.
    CNode *parse();

    std::unique_ptr<CUfebsParser> parser;
    std::unique_ptr<QIODevice> device;
    bool reportErrors = true;
    QString declaredEncoding;
    QString rootElementName;
    QString errorText;
    // The content of the last unwrapped envelope, which device reads.
    QByteArray unwrapped;
};

// The bytes of a device as a text-mode read gives them (CR dropped), or a
// null array when it cannot be opened.
QByteArray readTextInput(QIODevice *device);
// Reads a document into an existing node (CNode::load): the root element
// goes to the node when its name is the node's. False when the device
// cannot be opened.
bool loadNode(CNode *node, QIODevice *device);
