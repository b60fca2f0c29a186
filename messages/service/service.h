#pragma once

// Shared shape of the service and information messages: a message made of
// its header, string attributes and text children from tables, and embedded
// members, read, written and copied by one set of helpers; and the pieces
// their print forms share.

#include "messages/payment/payment.h"
#include "model/simplerep.h"

// How a message writes its header attributes.
enum class HeaderKind {
    Esid,   // EDNo, EDDate, EDAuthor always; EDReceiver as CESID::writeXml decides
    All,    // EDNo, EDDate, EDAuthor and EDReceiver, all four always
    Triple, // EDNo, EDDate and EDAuthor only
};

// Opens the element of a message in ns and writes its header.
void openMessage(CED &message, QXmlStreamWriter *writer, const QString &ns, HeaderKind kind);
// Writes the members in order and closes the element; true.
bool closeMessage(QXmlStreamWriter *writer, const QString &ns,
                  std::initializer_list<CNode *> members);

// Stands for the text table of a class that has no text children.
struct CNoTexts
{
};
constexpr CNoTexts kNoTexts{};

template <class Base, class T, std::size_t N, std::size_t M>
void readMessage(T &m, const QString &name, const CXmlAttributes &attributes,
                 const CAttr<T> (&attrs)[N], const CAttr<T> (&texts)[M])
{
    readNode<Base>(m, name, attributes, texts, attrs);
}

template <class Base, class T, std::size_t N>
void readMessage(T &m, const QString &name, const CXmlAttributes &attributes,
                 const CAttr<T> (&attrs)[N], CNoTexts)
{
    readNode<Base>(m, name, attributes, attrs);
}

template <class T, std::size_t M>
CNode *messageChild(T &m, const QString &name, const CAttr<T> (&texts)[M],
                    std::initializer_list<CNode *> members)
{
    return childOf(m, name, texts, members);
}

inline CNode *messageChild(CNode &m, const QString &name, CNoTexts,
                           std::initializer_list<CNode *> members)
{
    return childOf(m, name, members);
}

// A whole message: header, attributes, text children, members.
template <class T, std::size_t N, std::size_t M>
bool writeMessage(T &m, QXmlStreamWriter *writer, const QString &ns, HeaderKind kind,
                  const CAttr<T> (&attrs)[N], const CAttr<T> (&texts)[M],
                  std::initializer_list<CNode *> members)
{
    openMessage(m, writer, ns, kind);
    writeAttrs(m, writer, attrs);
    writeTexts(m, writer, ns, texts);
    return closeMessage(writer, ns, members);
}

template <class T, std::size_t N>
bool writeMessage(T &m, QXmlStreamWriter *writer, const QString &ns, HeaderKind kind,
                  const CAttr<T> (&attrs)[N], CNoTexts, std::initializer_list<CNode *> members)
{
    openMessage(m, writer, ns, kind);
    writeAttrs(m, writer, attrs);
    return closeMessage(writer, ns, members);
}

// A multi-part message: header, attributes, PartInfo, InitialED, then the
// items of its list.
template <class T, std::size_t N, class Item>
bool writePartMessage(T &m, QXmlStreamWriter *writer, const QString &ns,
                      const CAttr<T> (&attrs)[N], const CNodeList<Item> &items)
{
    openMessage(m, writer, ns, HeaderKind::Esid);
    writeAttrs(m, writer, attrs);
    m.CESIDWithPartInfo::writeXml(writer, ns);
    items.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

// The child lookup of such a message: a new item for the item element name.
template <class Item>
CNode *partMessageChild(CESIDWithPartInfo &m, const QString &name, const char *itemName,
                        CNodeList<Item> &items)
{
    if (name == QLatin1String(itemName))
        return items.appendNew();
    return childOf(m, name, {&m.PartInfo, &m.InitialED});
}

// Defines the reader, child lookup, writer and copy of a multi-part message
// whose content is its attribute table and a list of items.
#define DEFINE_PART_MESSAGE(Class, attrs, itemName, items)                             \
    void Class::readAttributes(const QString &name, const CXmlAttributes &attributes)  \
    {                                                                                  \
        readMessage<CESID>(*this, name, attributes, attrs, kNoTexts);                  \
    }                                                                                  \
    CNode *Class::getChild(const QString &name)                                        \
    {                                                                                  \
        return partMessageChild(*this, name, itemName, items);                         \
    }                                                                                  \
    bool Class::writeXml(QXmlStreamWriter *writer, const QString &ns)                  \
    {                                                                                  \
        return writePartMessage(*this, writer, ns, attrs, items);                      \
    }                                                                                  \
    bool Class::copyTo(CNode *dest)                                                    \
    {                                                                                  \
        return copyNode(*this, dest);                                                  \
    }

// Declares the overrides of a service message.
#define SERVICE_MESSAGE_IO                                                     \
    NODE_ELEMENT_IO                                                            \
    CNode *getChild(const QString &name) override;                             \
    bool copyTo(CNode *dest) override;                                         \
    QString printForm() override;

// Defines the reader, child lookup, writer and copy of a service message
// whose content is its attribute and text tables (or kNoTexts) and the
// members listed last, in writing order. Base reads the header.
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
    }                                                                                  \
    bool Class::copyTo(CNode *dest)                                                    \
    {                                                                                  \
        return copyNode(*this, dest);                                                  \
    }

// The alignment of a print box shown against the right edge of its field.
constexpr int kAlignRight = 2;

// A report over a template with the title key (the node name) and the
// header lines EDNo, EDDate, EDAuthor and, where the message has it,
// EDReceiver filled as stored. A wrapped value goes on only over the lines
// that hold its key.
CSimpleRep serviceReport(CED &message, const QByteArray &templateText,
                         const QString &titleKey = QStringLiteral("#1"));
// The same report with the boxes filled in order, as text.
QString serviceForm(CED &message, const QByteArray &templateText, const QList<CPrintBox> &boxes);

// PREFIX_EDNo, PREFIX_EDDate and PREFIX_EDAuthor of a reference member.
QList<CPrintBox> refBoxes(const QString &prefix, const CEDRefID &ref);
// PartNo, PartQuantity, PartAggregateID and the InitialED boxes.
QList<CPrintBox> partBoxes(const CESIDWithPartInfo &message);

// The head of a group notice: its status through the StatusCode
// dictionary, the count and total of its payments, and its part boxes.
template <class Notice>
QList<CPrintBox> groupBoxes(Notice &m)
{
    return QList<CPrintBox>{
               {"StatusCode", m.lookup(QStringLiteral("StatusCode"), m.StatusCode)},
               {"QuantityED", m.QuantityED},
               {"Sum", formatSum(m.Sum, QStringLiteral("."))},
           }
           + partBoxes(m);
}

// Repeats the one-line row block at the template line once per row,
// fillRow(i) filling row i; no rows leave one blank row.
template <class FillRow>
void fillRows(CSimpleRep &report, int line, int count, FillRow fillRow)
{
    report.setBlockRange(line, line);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            report.insertBlock();
        fillRow(i);
    }
    if (count == 0)
        report.clearUnfilled();
    report.resetBlock();
}

// One row per line of a text (empty lines kept), each wrapped onto further
// lines when longer than the key's placeholder.
void fillTextRows(CSimpleRep &report, int line, const QString &key, const QString &text);
