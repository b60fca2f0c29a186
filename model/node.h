#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

class QFileDevice;
class QIODevice;
class QTextCodec;
class CXmlAttributes;
class QXmlStreamWriter;

// One code dictionary: code -> "code - description", ordered by code.
using CDictionary = QMap<QString, QString>;

// Base of every element, message, packet and transport wrapper.
class CNode
{
public:
    CNode();
    CNode(const CNode &other) = default;
    // Assignment copies everything but the element name: an element keeps
    // the name of the place it is assigned into.
    CNode &operator=(const CNode &other);
    virtual ~CNode();

    virtual void readAttributes(const QString &name, const CXmlAttributes &attributes);
    virtual CNode *getChild(const QString &name);
    virtual bool writeXml(QXmlStreamWriter *writer, const QString &ns);
    virtual QString printForm();
    virtual CNode *clone();
    virtual bool copyTo(CNode *dest);
    virtual int docType();
    // Why the node is not to be written as a document now, because the
    // program would not read it back; empty when it may be written.
    virtual QString writeRefusal();

    QTextCodec *codec() const { return m_codec; }
    void setCodec(const QString &name);
    void setCodec(QTextCodec *codec) { m_codec = codec; }

    // False when the node refuses to be written (writeRefusal), a character
    // cannot be written, the device fails or memory runs out; saveToFile
    // then leaves the file it was to replace as it was.
    bool save(QIODevice *device);
    // Replaces the regular file at the name, or the one a link there names
    // (the link stays), as CNewFile::Replace does, never another kind of
    // node; the name shows the file only once it is written whole. error,
    // when given, says why the file was not written.
    bool saveToFile(const QString &fileName, QString *error = nullptr);
    // The same to a file that this save creates: false, with taken set,
    // when a file or link has the name; nothing there is ever replaced.
    bool saveToNewFile(const QString &fileName, bool *taken, QString *error = nullptr);
    // error, when given, says why a save failed.
    bool saveToBuffer(QByteArray *buffer, QString *error = nullptr);
    // The same document for a view of the node in the program (the tree
    // editor's), which is not read back as a document: the reader's limit
    // on the elements of one does not apply.
    bool renderToBuffer(QByteArray *buffer, QString *error = nullptr);
    // What renderToBuffer gives, to tell whether two nodes, or one node
    // before and after an edit, write the same; empty when it cannot be
    // written.
    QByteArray rendering();
    // Reads a document into this node; false only when the input cannot be opened.
    bool load(QIODevice *device);
    bool loadFromFile(const QString &fileName);
    bool loadFromBuffer(const QByteArray &buffer);

    QString lookup(const CDictionary &dictionary, const QString &code) const;
    // The same through the dictionary of an attribute; the code itself when
    // the attribute has none.
    QString lookup(const QString &attribute, const QString &code) const;

    // Reading. Each document read is one pass; a node that takes an element
    // in it notes the pass. An attribute or text written even when empty
    // that the element lacked stays out while it is empty, and so does a
    // member element missing from its parent's element (see writeMember).
    static void newReadingPass();
    // The node takes an element to read. Until its attributes are read every
    // attribute counts as absent.
    void startReading();
    // Whether the node has taken an element in the current pass already: a
    // second element for a single-valued member.
    bool readInThisPass() const { return m_pass != 0 && m_pass == currentPass(); }
    // Whether this node, a member of parent, took no element in the pass
    // that read parent.
    bool missingFrom(const CNode &parent) const { return parent.m_pass != 0 && m_pass != parent.m_pass; }

    bool isAbsent(const char *attribute) const
    {
        return m_absent && (m_absent == kAllAbsent || absentIn(m_absent, attribute));
    }
    void setAbsent(const char *attribute, bool absent)
    {
        if (m_absent == kAllAbsent)
            m_absent = 0;
        if (absent || m_absent)
            m_absent = withAbsent(m_absent, attribute, absent);
    }

    QString nsUri;
    QString nsPrefix;
    QString nodeName;
    bool mandatory = false;

private:
    // readBack: the document is to be read as one, so that the reader's
    // limit on its elements applies.
    bool writeOnto(QIODevice *device, QString *refusal, bool readBack);
    bool writeDocument(QIODevice *device, QString *refusal, bool readBack);
    bool writeToFile(QFileDevice *file, QString *error);
    // Writes the document as a CNewFile of that mode.
    bool writeNewFile(const QString &fileName, int mode, bool *taken, QString *error);
    bool writeToBuffer(QByteArray *buffer, QString *error, bool readBack);
    static bool absentIn(quint32 set, const char *attribute);
    static quint32 withAbsent(quint32 set, const char *attribute, bool absent);
    static quint32 changedSet(quint32 set, const char *attribute, bool absent);
    static quint32 currentPass();

    // Every attribute counts as absent.
    static constexpr quint32 kAllAbsent = 0xffffffff;
    // The pass that read the node; 0 for a node never read. It shares a
    // word with the mandatory flag, so that nodes are no larger for it.
    quint32 m_pass : 24;
    // The number of the node's set of absent attributes; 0 is none.
    quint32 m_absent = 0;
    QTextCodec *m_codec = nullptr;
};

// What a node needs of the layers above the model: a new, empty node for an
// element name (clone) and the reader that fills a node from a document
// (load). The message file layer sets them once at start-up; until then
// clone gives nullptr and load reads nothing.
struct CNodeServices
{
    CNode *(*create)(const QString &name) = nullptr;
    bool (*load)(CNode *node, QIODevice *device) = nullptr;
};
void setNodeServices(const CNodeServices &services);

// Optional content is written only when not empty, unless writeEmptyValues
// is on (the tree editor turns it on while it serialises a message).
extern bool writeEmptyValues;
extern bool autoFormatting;

// Sets writeEmptyValues for one scope and restores it at the scope's end,
// however the scope is left.
class CWriteEmptyValues
{
public:
    explicit CWriteEmptyValues(bool on = true) : previous(writeEmptyValues) { writeEmptyValues = on; }
    ~CWriteEmptyValues() { writeEmptyValues = previous; }
    CWriteEmptyValues(const CWriteEmptyValues &) = delete;
    CWriteEmptyValues &operator=(const CWriteEmptyValues &) = delete;

private:
    bool previous;
};

// Lets a long document reach its device in pieces: called between elements
// (a packet calls it after each item), it passes on what a writer of
// CNode::save has rendered so far. Other writers are left alone.
void flushDocument(QXmlStreamWriter *writer);

// Writes a member element of parent. One missing from the parent's element
// when it was read is left out while it holds no value, unless empty values
// are asked for.
void writeMember(const CNode &parent, CNode &member, QXmlStreamWriter *writer, const QString &ns);

void writeAttributeOpt(QXmlStreamWriter *writer, const QString &name, const QString &value);
void writeTextElementOpt(QXmlStreamWriter *writer, const QString &ns, const QString &name,
                         const QString &text);
// Writes a text element whose text is held as UTF-8 bytes, as
// QXmlStreamWriter::writeTextElement writes the text they make.
void writeUtf8TextElement(QXmlStreamWriter *writer, const QString &ns, const QString &name,
                          const QByteArray &utf8);

// The codec of an encoding name, or nullptr when Qt knows none. Each name
// is looked up once: Qt's own look-up walks every alias it knows.
QTextCodec *codecNamed(const QString &name);

extern const QByteArray kBase64Chars;
// Whether c is one of kBase64Chars or '='.
inline bool isBase64Char(uint c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'
        || c == '=';
}
QByteArray base64Encode(const unsigned char *data, unsigned count);
QByteArray base64Decode(const QByteArray &text);
// Why text is no Base64 text as base64Binary has it, in Russian: white
// space (blank, tab, CR, LF) aside, characters of kBase64Chars in groups
// of four, the last group ending in at most two '=' with no bits left
// over in the character before them. Empty when it is one; an empty text
// is one.
QString base64Fault(QStringView text);
