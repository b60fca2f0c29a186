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
#include <type_traits>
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

// An absent attribute reads as empty; one written always is noted absent,
// so that it is written as an optional one (see CNode::isAbsent).
template <class T, std::size_t N>
void readAttrs(T &node, const CXmlAttributes &attributes, const CAttr<T> (&table)[N])
{
    for (const CAttr<T> &a : table) {
        const int i = attributes.indexOf(QLatin1String(a.name));
        node.*a.field = i < 0 ? QString() : QString(attributes.value(i));
        if (a.rule == Write::Always)
            node.setAbsent(a.name, i < 0);
    }
}

template <class T, std::size_t N>
void writeAttrs(const T &node, QXmlStreamWriter *writer, const CAttr<T> (&table)[N])
{
    for (const CAttr<T> &a : table) {
        if (a.rule == Write::Always && !node.isAbsent(a.name))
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

// Marks the text of a text child that the node took in this read already:
// a second one, of which only the last is kept.
inline void markRepeatedText(const CNode &node, const char *name, const CXmlAttributes &attributes)
{
    const int i = attributes.indexOf(QLatin1String(name));
    if (i >= 0 && node.readInThisPass() && !node.isAbsent(name))
        attributes.markReplaced(i);
}

// The text of a text-only child arrives as a one-entry attribute list keyed
// by the child's name. True when the name is one of the class's texts.
template <class T, std::size_t N>
bool readText(T &node, const QString &name, const CXmlAttributes &attributes,
              const CAttr<T> (&table)[N])
{
    for (const CAttr<T> &t : table) {
        if (name == QLatin1String(t.name)) {
            const int i = attributes.indexOf(name);
            node.*t.field = i < 0 ? QString() : attributes.value(i);
            markRepeatedText(node, t.name, attributes);
            node.setAbsent(t.name, false);
            return true;
        }
    }
    return false;
}

// A node's texts count as absent until their elements are read, when the
// node reads its own element.
template <class T, std::size_t N>
void markTextsAbsent(T &node, const CAttr<T> (&table)[N])
{
    for (const CAttr<T> &t : table)
        node.setAbsent(t.name, true);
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

// The text-only children of a table, in table order; one written even when
// empty that was absent when read stays out while empty.
template <class T, std::size_t N>
void writeTexts(const T &node, QXmlStreamWriter *writer, const QString &ns,
                const CAttr<T> (&table)[N])
{
    for (const CAttr<T> &t : table)
        writeText(writer, ns, t.name, node.*t.field, node.isAbsent(t.name) ? Write::Optional : t.rule);
}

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

template <class T>
void markTextsAbsent(T &, CNoTable)
{
}

inline bool isText(const QString &, CNoTable)
{
    return false;
}

template <class T>
void writeTexts(const T &, QXmlStreamWriter *, const QString &, CNoTable)
{
}

// A reader override: the text of a text child, or else the base part's
// attributes and then the class's own; either table may be kNone.
template <class Base, class T, class Texts, class Attrs>
void readNode(T &node, const QString &name, const CXmlAttributes &attributes, const Texts &texts,
              const Attrs &attrs)
{
    if (!readText(node, name, attributes, texts)) {
        node.Base::readAttributes(name, attributes);
        readAttrs(node, attributes, attrs);
        markTextsAbsent(node, texts);
    }
}

// The same for a class without text children.
template <class Base, class T, class Attrs>
void readNode(T &node, const QString &name, const CXmlAttributes &attributes, const Attrs &attrs)
{
    readNode<Base>(node, name, attributes, kNone, attrs);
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
    const QString &elementName() const { return m_elementName; }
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

// Stands, in the children of a node, where its text children are written
// when they follow other children.
struct CTextsHere
{
};
constexpr CTextsHere kTextsHere{};

// Empties a member for a second element of its name in one read, so that
// nothing of the first survives: its fields, members and lists are those of
// a new one. It keeps what its owner gave it (name, namespace, flags) and
// its reading pass.
template <class T>
void renewMember(CNode *node)
{
    T &member = *static_cast<T *>(node);
    const CNode kept = member;
    member = T();
    static_cast<CNode &>(member) = kept;
}

// One child of a node, in writing order: a member element, an owned list
// whose element name gives a new item, or kTextsHere. A null member stands
// for an absent one.
class CChild
{
public:
    template <class T, class = std::enable_if_t<std::is_base_of<CNode, T>::value>>
    CChild(T *member) : m_member(member), m_renew(&renewMember<T>)
    {
        static_assert(!std::is_same<T, CNode>::value, "a member is renewed as its own class");
    }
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

    // The member, or a new item of the list, for an element name; else
    // nullptr. A member that took an element in this read already comes
    // back renewed: a single-valued child given twice keeps the last.
    CNode *child(const QString &name) const
    {
        if (m_member) {
            if (m_member->nodeName != name)
                return nullptr;
            if (m_member->readInThisPass())
                m_renew(m_member);
            return m_member;
        }
        return m_list && name == m_itemName ? m_append(m_list) : nullptr;
    }

    // Writes the child of parent.
    void writeXml(const CNode &parent, QXmlStreamWriter *writer, const QString &ns) const
    {
        if (m_member)
            writeMember(parent, *m_member, writer, ns);
        else if (m_list)
            m_write(m_list, writer, ns);
    }

private:
    CNode *m_member = nullptr;
    void (*m_renew)(CNode *) = nullptr;
    bool m_texts = false;
    void *m_list = nullptr;
    QString m_itemName;
    CNode *(*m_append)(void *) = nullptr;
    void (*m_write)(void *, QXmlStreamWriter *, const QString &) = nullptr;
};

// The child of an element name, or nullptr.
inline CNode *pickChild(const QString &name, std::initializer_list<CChild> children)
{
    for (const CChild &c : children)
        if (CNode *found = c.child(name))
            return found;
    return nullptr;
}

// A child lookup override: the node itself for its own name and the names
// of its text children (a table or kNone), else the child of that name.
template <class T, class Texts>
CNode *childOf(T &node, const QString &name, const Texts &texts,
               std::initializer_list<CChild> children)
{
    if (name == node.nodeName || isText(name, texts))
        return &node;
    return pickChild(name, children);
}

inline CNode *childOf(CNode &node, const QString &name, std::initializer_list<CChild> children)
{
    return childOf(node, name, kNone, children);
}
