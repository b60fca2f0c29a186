/*
 * Holds one row of the element tree: its column values, its kind, whether the document lacks it,
 * and the child rows it owns. Deleting an item deletes its whole subtree, so deleting the root
 * frees the tree.
 */
#include "editors/edtreeitem.h"

CEdTreeItem::CEdTreeItem(const QVector<QVariant> &values, int kind, CEdTreeItem *parent)
    : m_parent(parent), m_kind(kind)
{
    m_values.append(values.constData(), values.size());
}

CEdTreeItem::~CEdTreeItem()
{
    qDeleteAll(m_children);
}

CEdTreeItem *CEdTreeItem::child(int row) const
{
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

int CEdTreeItem::row() const
{
    // The position comes from scanning the parent's list. An item that its parent does not hold
    // gets -1.
    return m_parent ? m_parent->m_children.indexOf(const_cast<CEdTreeItem *>(this)) : 0;
}

QVariant CEdTreeItem::data(int column) const
{
    return m_values.value(column);
}

bool CEdTreeItem::setData(int column, const QVariant &value)
{
    if (column < 0 || column >= m_values.size())
        return false;
    m_values[column] = value;
    return true;
}

void CEdTreeItem::appendChild(CEdTreeItem *child)
{
    m_children.append(child);
}

bool CEdTreeItem::insertChildren(int position, int count, int columns)
{
    if (position < 0 || position > m_children.size())
        return false;
    // Each new row gets columns empty strings, so its name and value read as empty text, not
    // invalid variants. A negative count of columns gives none.
    const QVector<QVariant> values(qMax(columns, 0), QString());
    for (int i = 0; i < count; ++i)
        m_children.insert(position, new CEdTreeItem(values, Element, this));
    return true;
}

bool CEdTreeItem::removeChildren(int position, int count)
{
    if (position < 0 || position + count > m_children.size())
        return false;
    for (int i = 0; i < count; ++i)
        delete m_children.takeAt(position);
    return true;
}
