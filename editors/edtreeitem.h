#pragma once

#include <QList>
#include <QVarLengthArray>
#include <QVariant>
#include <QVector>

// One row of the element tree: an element or an attribute of a message's
// XML, its name in column 0 and its value in column 1. The root item stands
// for the document's root element and holds the column headers.
class CEdTreeItem
{
public:
    enum Kind { Element = 0, Attribute = 1 };

    // The item does not add itself to parent's children: the creator does.
    CEdTreeItem(const QVector<QVariant> &values, int kind, CEdTreeItem *parent);
    ~CEdTreeItem();
    CEdTreeItem(const CEdTreeItem &) = delete;
    CEdTreeItem &operator=(const CEdTreeItem &) = delete;

    CEdTreeItem *child(int row) const;
    int childCount() const { return m_children.size(); }
    int columnCount() const { return m_values.size(); }
    CEdTreeItem *parent() const { return m_parent; }
    // The position among the parent's children; 0 for the root.
    int row() const;
    int kind() const { return m_kind; }
    // Whether the message's document lacks the row: it is there only
    // because the tree shows empty values too.
    bool isAbsent() const { return m_absent; }
    void setAbsent(bool absent) { m_absent = absent; }

    QVariant data(int column) const;
    bool setData(int column, const QVariant &value);

    // Takes ownership of child.
    void appendChild(CEdTreeItem *child);
    // count new element rows of empty values at position.
    bool insertChildren(int position, int count, int columns);
    // Deletes count rows from position with their subtrees.
    bool removeChildren(int position, int count);

private:
    QList<CEdTreeItem *> m_children;
    // One value per column; a name and a value take no memory of their own.
    QVarLengthArray<QVariant, 2> m_values;
    CEdTreeItem *m_parent;
    int m_kind;
    bool m_absent = false;
};
