#pragma once

#include <QString>
#include <QVector>

// The attributes of one element as the reader hands them to a node; the
// text of a text-only child arrives as one entry named after the child.
// Each entry notes whether a node asked for it by name (indexOf, contains,
// value): one that no node asked for was passed over.
class CXmlAttributes
{
public:
    int count() const { return m_items.size(); }
    const QString &name(int index) const { return m_items.at(index).name; }
    const QString &value(int index) const { return m_items.at(index).value; }

    int indexOf(QLatin1String name) const
    {
        for (int i = 0; i < m_items.size(); ++i)
            if (m_items.at(i).name == name)
                return markAsked(i);
        return -1;
    }
    int indexOf(const QString &name) const
    {
        for (int i = 0; i < m_items.size(); ++i)
            if (m_items.at(i).name == name)
                return markAsked(i);
        return -1;
    }
    bool contains(QLatin1String name) const { return indexOf(name) >= 0; }
    bool contains(const QString &name) const { return indexOf(name) >= 0; }

    // The value of an attribute; empty when it is absent.
    QString value(QLatin1String name) const
    {
        const int i = indexOf(name);
        return i < 0 ? QString() : m_items.at(i).value;
    }
    QString value(const QString &name) const
    {
        const int i = indexOf(name);
        return i < 0 ? QString() : m_items.at(i).value;
    }

    // An entry that is no content of the document (an xsi attribute)
    // counts as asked for from the start.
    void append(const QString &name, const QString &value, bool content = true)
    {
        m_items.append({name, value, !content, false});
    }
    void clear() { m_items.clear(); }
    bool isAsked(int index) const { return m_items.at(index).asked; }

    // A text whose value replaced one the node had read from the same
    // element already: a single-valued child given twice.
    void markReplaced(int index) const { m_items.at(index).replaced = true; }
    bool isReplaced(int index) const { return m_items.at(index).replaced; }

private:
    struct Item
    {
        QString name;
        QString value;
        mutable bool asked;
        mutable bool replaced;
    };

    int markAsked(int index) const
    {
        m_items.at(index).asked = true;
        return index;
    }

    QVector<Item> m_items;
};
