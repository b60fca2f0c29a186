#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

#include "transport/ufebshandler.h"

class CNode;
class CXmlDriver;
class QIODevice;
class QTextCodec;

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
    // A read that runs out of memory keeps nothing of what it built and
    // says so; one whose root takes more than kMaxItems messages stops at
    // the one too many.
    CNode *read(bool unwrap);
    // A message or packet read holds what its file holds (CED::noteFiled).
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
    // The last read failed for the kind of its document, or of its
    // wrapper's content, alone: well-formed, of a kind the program does not
    // read.
    bool kindNotRead() const { return unreadKind; }
    // What the last read passed over without failing, so what a save will
    // not keep: messages in a packet that the program does not read, and
    // elements, attributes and texts that no node took, each named once
    // with its place ("ED206: пропущен атрибут SystemCode — ..."); then the
    // amounts of payment messages that are none, which a save refuses
    // (CED::findBadAmounts), and the totals a save counts afresh
    // (CED::findStaleTotals). Past the first kMaxWarnings, one line says how
    // many more there are. A read that fails has none.
    const QStringList &warnings() const { return warningList; }
    // How many things the last read passed over, named or not.
    int passedOver() const { return warningList.isEmpty() ? 0 : warningList.size() + qMax(moreWarnings - 1, 0); }

    // After a failed parse: the input as text (its first kMaxRawData bytes).
    QString rawData;

protected:
    // Opens the device for reading; false (with the error text for a file)
    // when it cannot be opened.
    bool openInput();
    // One parse of the device, the content of the wrapper named (or of no
    // wrapper, empty); the root, or nullptr.
    CNode *parse(const QString &wrapper);
    // The parse, and with unwrap those of the wrappers' contents.
    CNode *readInput(bool unwrap);
    // After a read ran out of memory: nullptr, and the error naming the input.
    CNode *outOfMemory(const QString &fileName);
    // Adds a warning not given yet, or counts it past kMaxWarnings.
    void addWarning(const QString &warning);
    // The start of the input, decoded, for rawData.
    QString inputText(QTextCodec *codec);

    std::unique_ptr<CXmlDriver> parser;
    std::unique_ptr<QIODevice> device;
    bool reportErrors = true;
    QString declaredEncoding;
    QString rootElementName;
    QString errorText;
    bool unreadKind = false;
    QStringList warningList;
    QSet<QString> warned;
    int moreWarnings = 0;
    // The content of the last unwrapped envelope, which device reads.
    QByteArray unwrapped;
};

// How much of a failed input rawData shows.
constexpr int kMaxRawData = 4 * 1024 * 1024;

// The error of a read that ran out of memory: the file's name, or for data
// read from memory an empty name.
QString outOfMemoryText(const QString &fileName);

// Reads a document into an existing node (CNode::load): the root element
// goes to the node when its name is the node's. False when the device
// cannot be opened.
bool loadNode(CNode *node, QIODevice *device);

// The bytes of an XML document decoded with the codec its declaration names
// (UTF-8 when it names none or one Qt lacks, as the parser reads it).
QString decodeText(const QByteArray &bytes);
// The trimmed text of an XML document encoded with the codec its own
// declaration names (UTF-8 as above). Nothing, and error naming the first
// character that codec does not carry with its line in text, when there is
// one.
QByteArray encodeText(const QString &text, QString *error);
