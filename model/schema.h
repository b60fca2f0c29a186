#pragma once

// Table-driven helpers behind the node classes: each class lists its
// attributes, text children and field ids once, and reading, writing,
// child lookup and field access walk those tables.

#include "model/node.h"

#include <QList>
#include "model/xmlattributes.h"
#include <QXmlStreamWriter>

#include <cstddef>
#include <initializer_list>
#include <utility>

// How an attribute or text element is written.
enum class Write {
    Always,   // even when empty
    Optional, // only when not empty, or while writeEmptyValues is on
};

// An attribute (or a text-only child element) bound to a string member.
template <class T>
struct CAttr
{
    const char *name;
    QString T::*field;
    Write rule;
};

// A field id bound to a string reachable from the node.
template <class T>
struct CFieldRef
{
    int id;
    QString &(*get)(T &);
};

// Binds a field id to a member path of the class named Self at the use site.
#define NODE_FIELD(id, path) { id, [](Self &n) -> QString & { return n.path; } }

template <class T, std::size_t N>
void readAttrs(T &node, const CXmlAttributes &attributes, const CAttr<T> (&table)[N])
{
    for (const CAttr<T> &a : table)
        node.*a.field = attributes.value(QLatin1String(a.name));
}

template <class T, std::size_t N>
void writeAttrs(const T &node, QXmlStreamWriter *writer, const CAttr<T> (&table)[N])
{
    for (const CAttr<T> &a : table) {
        if (a.rule == Write::Always)
            writer->writeAttribute(QLatin1String(a.name), node.*a.field);
        else
            writeAttributeOpt(writer, QLatin1String(a.name), node.*a.field);
    }
}

// An element that holds attributes only.
template <class T, std::size_t N>
void writeAttrElement(const T &node, QXmlStreamWriter *writer, const QString &ns,
                      const CAttr<T> (&table)[N])
{
    writer->writeStartElement(ns, node.nodeName);
    writeAttrs(node, writer, table);
    writer->writeEndElement();
}

// True when every bound string is empty.
template <class T, std::size_t N>
bool allEmpty(const T &node, const CAttr<T> (&table)[N])
{
    for (const CAttr<T> &a : table)
        if (!(node.*a.field).isEmpty())
            return false;
    return true;
}

// The text of a text-only child arrives as a one-entry attribute list keyed
// by the child's name. True when the name is one of the class's texts.
template <class T, std::size_t N>
bool readText(T &node, const QString &name, const CXmlAttributes &attributes,
              const CAttr<T> (&table)[N])
{
    for (const CAttr<T> &t : table) {
        if (name == QLatin1String(t.name)) {
            node.*t.field = attributes.value(name);
            return true;
        }
    }
    return false;
}

template <class T, std::size_t N>
bool isText(const QString &name, const CAttr<T> (&table)[N])
{
    for (const CAttr<T> &t : table)
        if (name == QLatin1String(t.name))
            return true;
    return false;
}

inline void writeText(QXmlStreamWriter *writer, const QString &ns, const char *name, const QString &text,
               Write rule)
{
    if (rule == Write::Always)
        writer->writeTextElement(ns, QLatin1String(name), text);
    else
        writeTextElementOpt(writer, ns, QLatin1String(name), text);
}

// The text-only children of a table, in table order.
template <class T, std::size_t N>
void writeTexts(const T &node, QXmlStreamWriter *writer, const QString &ns,
                const CAttr<T> (&table)[N])
{
    for (const CAttr<T> &t : table)
        writeText(writer, ns, t.name, node.*t.field, t.rule);
}

// The member whose element name is the given name, or nullptr.
inline CNode *pickChild(const QString &name, std::initializer_list<CNode *> members)
{
    for (CNode *m : members)
        if (m->nodeName == name)
            return m;
    return nullptr;
}

// A reader override: the text of a text child, or else the base part's
// attributes and then the class's own.
template <class Base, class T, std::size_t N, std::size_t M>
void readNode(T &node, const QString &name, const CXmlAttributes &attributes,
              const CAttr<T> (&texts)[N], const CAttr<T> (&attrs)[M])
{
    if (!readText(node, name, attributes, texts)) {
        node.Base::readAttributes(name, attributes);
        readAttrs(node, attributes, attrs);
    }
}

// The same for a class without text children.
template <class Base, class T, std::size_t M>
void readNode(T &node, const QString &name, const CXmlAttributes &attributes,
              const CAttr<T> (&attrs)[M])
{
    node.Base::readAttributes(name, attributes);
    readAttrs(node, attributes, attrs);
}

// A child lookup override: the node itself for its own name and the names
// of its text children, else the member of that element name.
template <class T, std::size_t N>
CNode *childOf(T &node, const QString &name, const CAttr<T> (&texts)[N],
               std::initializer_list<CNode *> members)
{
    if (name == node.nodeName || isText(name, texts))
        return &node;
    return pickChild(name, members);
}

inline CNode *childOf(CNode &node, const QString &name, std::initializer_list<CNode *> members)
{
    return name == node.nodeName ? &node : pickChild(name, members);
}

template <class T, std::size_t N>
QString *findField(T &node, int id, const CFieldRef<T> (&table)[N])
{
    for (const CFieldRef<T> &f : table)
        if (f.id == id)
            return &f.get(node);
    return nullptr;
}

// Member-wise copy into a destination of the same element name and class.
template <class T>
bool copyNode(const T &source, CNode *dest)
{
    if (!dest || dest->nodeName != source.nodeName)
        return false;
    T *target = dynamic_cast<T *>(dest);
    if (!target)
        return false;
    if (target != &source)
        *target = source;
    return true;
}

// How an owned list copies one of its items; a list of messages of several
// kinds copies through the factory instead (see ced.h).
template <class T>
T *copyOf(T &item)
{
    return new T(item);
}

// An owned list of child elements: deletes its items, copies them deeply,
// never stores a null item. A list named after its element gives every item
// it takes that name.
template <class T>
class CNodeList : public QList<T *>
{
public:
    CNodeList() = default;
    explicit CNodeList(const char *elementName) : m_elementName(QLatin1String(elementName)) {}
    CNodeList(const CNodeList &other) : QList<T *>(), m_elementName(other.m_elementName)
    {
        appendCopies(other);
    }
    // The copies exist before the old items go, so a list may be assigned
    // from itself or from a list that its own items hold.
    CNodeList &operator=(const CNodeList &other)
    {
        if (this != &other) {
            CNodeList copies;
            copies.appendCopies(other);
            this->swap(copies);
        }
        return *this;
    }
    ~CNodeList() { qDeleteAll(*this); }

    // Takes over the item; a null one is refused.
    T *appendOwned(T *item)
    {
        if (!item)
            return nullptr;
        if (!m_elementName.isEmpty())
            item->nodeName = m_elementName;
        this->append(item);
        return item;
    }
    template <class... Args>
    T *appendNew(Args &&...args)
    {
        return appendOwned(new T(std::forward<Args>(args)...));
    }
    void deleteAll()
    {
        qDeleteAll(*this);
        this->clear();
    }
    void writeXml(QXmlStreamWriter *writer, const QString &ns) const
    {
        for (T *item : *this)
            if (item)
                item->writeXml(writer, ns);
    }

private:
    void appendCopies(const CNodeList &other)
    {
        for (T *item : other)
            if (T *copy = item ? copyOf(*item) : nullptr)
                this->append(copy);
    }

    QString m_elementName;
};
