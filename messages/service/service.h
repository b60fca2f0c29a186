#pragma once

// What the service-style messages of the statement, service and BESP
// folders share: reading, writing and child lookup through their attribute
// and text tables and the list of their children, and the pieces of their
// print forms.

#include "messages/payment/payment.h"
#include "model/simplerep.h"

#include <algorithm>

// How a node writes its header attributes.
enum class HeaderKind {
    None,   // an element: none
    Esid,   // EDNo, EDDate, EDAuthor always; EDReceiver as CESID::writeXml decides
    All,    // EDNo, EDDate, EDAuthor and EDReceiver, all four always
    Triple, // EDNo, EDDate and EDAuthor only
};

// Stands for the attribute or text table of a class that has none.
struct CNoTable
{
};
constexpr CNoTable kNone{};

template <class T>
void readAttrs(T &, const CXmlAttributes &, CNoTable)
{
}

template <class T>
void writeAttrs(const T &, QXmlStreamWriter *, CNoTable)
{
}

template <class T>
bool readText(T &, const QString &, const CXmlAttributes &, CNoTable)
{
    return false;
}

inline bool isText(const QString &, CNoTable)
{
    return false;
}

template <class T>
void writeTexts(const T &, QXmlStreamWriter *, const QString &, CNoTable)
{
}

// Stands, in the children of a node, where its text children are written
// when they follow other children.
struct CTextsHere
{
};
constexpr CTextsHere kTextsHere{};

// One child of a node, in writing order: a member element, an owned list
// whose element name gives a new item, or kTextsHere.
class CChild
{
public:
    CChild(CNode *member) : m_member(member) {}
    CChild(CTextsHere) : m_texts(true) {}
    template <class T>
    CChild(CNodeList<T> &list)
        : m_list(&list)
        , m_itemName(list.elementName())
        , m_append([](void *l) -> CNode * { return static_cast<CNodeList<T> *>(l)->appendNew(); })
        , m_write([](void *l, QXmlStreamWriter *w, const QString &ns) {
            static_cast<CNodeList<T> *>(l)->writeXml(w, ns);
        })
    {
    }

    bool isTexts() const { return m_texts; }
    // The member, or a new item of the list, for an element name; else nullptr.
    CNode *child(const QString &name) const;
    void writeXml(QXmlStreamWriter *writer, const QString &ns) const;

private:
    CNode *m_member = nullptr;
    bool m_texts = false;
    void *m_list = nullptr;
    QString m_itemName;
    CNode *(*m_append)(void *) = nullptr;
    void (*m_write)(void *, QXmlStreamWriter *, const QString &) = nullptr;
};

// Opens the element of a node in ns and writes its header.
void openMessage(CNode &node, QXmlStreamWriter *writer, const QString &ns, HeaderKind kind);

// A reader override: the text of a text child, or else the header (read by
// Base) and then the node's attributes.
template <class Base, class T, class Attrs, class Texts>
void readMessage(T &node, const QString &name, const CXmlAttributes &attributes, const Attrs &attrs,
                 const Texts &texts)
{
    if (readText(node, name, attributes, texts))
        return;
    node.Base::readAttributes(name, attributes);
    readAttrs(node, attributes, attrs);
}

// A child lookup override: the node itself for its own name and its text
// children, else the child of that element name.
template <class T, class Texts>
CNode *messageChild(T &node, const QString &name, const Texts &texts,
                    std::initializer_list<CChild> children)
{
    if (name == node.nodeName || isText(name, texts))
        return &node;
    for (const CChild &c : children)
        if (CNode *found = c.child(name))
            return found;
    return nullptr;
}

// A writer override: header, attributes, texts (or where kTextsHere
// stands) and children; true.
template <class T, class Attrs, class Texts>
bool writeMessage(T &node, QXmlStreamWriter *writer, const QString &ns, HeaderKind kind,
                  const Attrs &attrs, const Texts &texts, std::initializer_list<CChild> children)
{
    openMessage(node, writer, ns, kind);
    writeAttrs(node, writer, attrs);
    if (std::none_of(children.begin(), children.end(), [](const CChild &c) { return c.isTexts(); }))
        writeTexts(node, writer, ns, texts);
    for (const CChild &c : children) {
        if (c.isTexts())
            writeTexts(node, writer, ns, texts);
        else
            c.writeXml(writer, ns);
    }
    writer->writeEndElement();
    return true;
}

// Declares the overrides of a service message.
#define SERVICE_MESSAGE_IO                                                     \
    NODE_ELEMENT_IO                                                            \
    CNode *getChild(const QString &name) override;                             \
    QString printForm() override;                                              \
    bool copyTo(CNode *dest) override { return copyNode(*this, dest); }

// Defines the reader, child lookup and writer of a message (or, with
// HeaderKind::None and Base CNode, of an element) from its attribute and
// text tables (or kNone) and its children listed last, in writing order.
// Base reads the header.
#define DEFINE_SERVICE_MESSAGE(Class, Base, kind, attrs, texts, ...)                   \
    void Class::readAttributes(const QString &name, const CXmlAttributes &attributes)  \
    {                                                                                  \
        readMessage<Base>(*this, name, attributes, attrs, texts);                      \
    }                                                                                  \
    CNode *Class::getChild(const QString &name)                                        \
    {                                                                                  \
        return messageChild(*this, name, texts, {__VA_ARGS__});                        \
    }                                                                                  \
    bool Class::writeXml(QXmlStreamWriter *writer, const QString &ns)                  \
    {                                                                                  \
        return writeMessage(*this, writer, ns, kind, attrs, texts, {__VA_ARGS__});     \
    }

// The same for an element, which has no header.
#define DEFINE_SERVICE_ELEMENT(Class, attrs, texts, ...)                               \
    DEFINE_SERVICE_MESSAGE(Class, CNode, HeaderKind::None, attrs, texts, __VA_ARGS__)

// The alignment of a print box shown against the right edge of its field.
constexpr int kAlignRight = 2;

// A form over a template with the title key (the node name) and the header
// lines EDNo, EDDate, EDAuthor and, where the message has it, EDReceiver
// filled as stored. A value set with wrap on flows at word breaks over the
// lines of its key and lines inserted below them.
CSimpleRep serviceReport(CED &message, const QByteArray &templateText,
                         const QString &titleKey = QStringLiteral("#1"));
// The same report with the boxes filled in order, as text.
QString serviceForm(CED &message, const QByteArray &templateText, const QList<CPrintBox> &boxes);

// An amount in kopecks as these forms show it: "1234.56".
QString dottedAmount(const QString &amount);
// The same, right-aligned in its box.
CPrintBox amountBox(const QString &key, const QString &amount);

// PREFIX_EDNo, PREFIX_EDDate and PREFIX_EDAuthor of a reference member.
QList<CPrintBox> refBoxes(const QString &prefix, const CEDRefID &ref);
// PartNo, PartQuantity and PartAggregateID.
QList<CPrintBox> partBoxes(const CPartInfo &part);
// The same and the InitialED boxes of a multi-part message.
QList<CPrintBox> partBoxes(const CESIDWithPartInfo &message);

// The head of a group notice: its status through the StatusCode
// dictionary, the count and total of its payments, and its part boxes.
template <class Notice>
QList<CPrintBox> groupBoxes(Notice &m)
{
    return QList<CPrintBox>{
               {"StatusCode", m.lookup(QStringLiteral("StatusCode"), m.StatusCode)},
               {"QuantityED", m.QuantityED},
               {"Sum", dottedAmount(m.Sum)},
           }
           + partBoxes(m);
}

// The attributes under their own names, each shown through the code
// dictionary of its name where there is one.
template <class T, std::size_t N>
QList<CPrintBox> attrBoxes(const T &node, const CAttr<T> (&attrs)[N])
{
    QList<CPrintBox> boxes;
    for (const CAttr<T> &a : attrs) {
        const QString name = QLatin1String(a.name);
        boxes << CPrintBox{name, node.lookup(name, node.*a.field)};
    }
    return boxes;
}

// One copy of the template lines first..last per item, in order, null items
// skipped: the first item fills the lines in place, a fresh copy comes
// before each further one. The block is set again for every item, so fill
// may set others inside, and reset at the end. Without an item the lines
// keep one copy with blank values; false then.
template <class List, class Fill>
bool fillRows(CSimpleRep &report, int first, int last, const List &items, Fill fill)
{
    bool any = false;
    for (const auto *item : items) {
        if (!item)
            continue;
        report.setBlockRange(first, last);
        if (any)
            report.insertBlock();
        any = true;
        fill(*item);
    }
    if (!any) {
        report.setBlockRange(first, last);
        report.clearUnfilled();
    }
    report.resetBlock();
    return any;
}
