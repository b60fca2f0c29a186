/*
 * Exposes a CEdTreeItem tree to Qt views. Each index carries its item as the internal pointer, and
 * getItem maps it back, so an invalid index stands for the root, which never shows as a row.
 * Content rows of ED501 get a shortened display text, built on the first request and cached in
 * shown by item. setData, row insertions and removals, setRoot and setCodec drop cached text so it
 * never goes stale. The destructor deletes the root held then, but setRoot does not delete the one
 * it replaces.
 */
#include "editors/edtreemodel.h"

#include "editors/edtreeitem.h"
#include "messages/service/ed501.h"

#include <algorithm>
#include <iterator>

namespace {

// A content shows no more of its bytes than this.
const int kShownBytes = 48;

// The elements whose text is the Base64 of their bytes (ED501's).
const QLatin1String kBase64Contents[] = {
    QLatin1String("ProprietoryDocument"),
    QLatin1String("ProprietoryAttachment"),
};

// Only element rows are compared, so an attribute row with one of these names still shows its
// value in full.
bool isBase64Content(const CEdTreeItem *item)
{
    if (item->kind() != CEdTreeItem::Element)
        return false;
    const QString name = item->data(0).toString();
    return std::any_of(std::begin(kBase64Contents), std::end(kBase64Contents),
                       [&name](QLatin1String content) { return name == content; });
}

} // namespace

CEdTreeModel::CEdTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

CEdTreeModel::~CEdTreeModel()
{
    delete root;
}

void CEdTreeModel::setRoot(CEdTreeItem *newRoot)
{
    beginResetModel();
    root = newRoot;
    // The cache is keyed by item addresses of the old tree. It is cleared inside the reset, so an
    // item of the new tree at a freed address cannot pick up old text.
    shown.clear();
    endResetModel();
}

void CEdTreeModel::setCodec(QTextCodec *codec)
{
    textCodec = codec;
    // Cached texts were decoded with the previous codec, so they are dropped. No change is
    // announced, so views show the new text at their next repaint.
    shown.clear();
}

CEdTreeItem *CEdTreeModel::getItem(const QModelIndex &index) const
{
    if (index.isValid()) {
        if (auto *item = static_cast<CEdTreeItem *>(index.internalPointer()))
            return item;
    }
    return root;
}

QModelIndex CEdTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // Children hang only off column 0, so any other column of a parent yields no index, as in
    // rowCount.
    if (parent.isValid() && parent.column() != 0)
        return QModelIndex();
    const CEdTreeItem *parentItem = getItem(parent);
    CEdTreeItem *child = parentItem ? parentItem->child(row) : nullptr;
    // A row out of range gets null from CEdTreeItem::child and so an invalid index.
    return child && column >= 0 ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex CEdTreeModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    CEdTreeItem *parentItem = getItem(index)->parent();
    // Top-level rows have the root as their parent item, and the root has no index, so they report
    // an invalid parent.
    if (!parentItem || parentItem == root)
        return QModelIndex();
    return createIndex(parentItem->row(), 0, parentItem);
}

// Only the name column has children, as a tree view expects.
int CEdTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const CEdTreeItem *item = getItem(parent);
    return item ? item->childCount() : 0;
}

int CEdTreeModel::columnCount(const QModelIndex &) const
{
    return root ? root->columnCount() : 0;
}

QVariant CEdTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const CEdTreeItem *item = getItem(index);
    // Only the displayed value of a content row is shortened. EditRole still returns the whole
    // Base64 text, so an editor opens with all of it.
    if (role == Qt::DisplayRole && index.column() == 1 && isBase64Content(item))
        return shownValue(item);
    return item->data(index.column());
}

QString CEdTreeModel::shownValue(const CEdTreeItem *item) const
{
    auto it = shown.constFind(item);
    // The cache is mutable, so this const method can fill it. insert returns an iterator to the
    // new entry, which is read straight away.
    if (it == shown.constEnd())
        it = shown.insert(item, ::shownContent(item->data(1).toString(), textCodec, kShownBytes));
    return *it;
}

bool CEdTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !getItem(index)->setData(index.column(), value))
        return false;
    // Only the edited item's cached text is dropped, so it is rebuilt from the new value at the
    // next display.
    shown.remove(getItem(index));
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant CEdTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && root)
        return root->data(section);
    return QVariant();
}

bool CEdTreeModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                                 int role)
{
    if (orientation != Qt::Horizontal || role != Qt::EditRole || !root || !root->setData(section, value))
        return false;
    emit headerDataChanged(orientation, section, section);
    return true;
}

// The range is checked before the views hear of it: a refused insertion
// or removal announces nothing.
bool CEdTreeModel::insertRows(int position, int rows, const QModelIndex &parent)
{
    // A parent in a column other than 0 gets no item, and the insertion is refused. An invalid
    // parent means the root, so rows are inserted at the top level.
    CEdTreeItem *item = parent.column() <= 0 ? getItem(parent) : nullptr;
    if (!item || position < 0 || position > item->childCount())
        return false;
    // Zero or negative counts succeed but announce nothing.
    if (rows < 1)
        return true;
    beginInsertRows(parent, position, position + rows - 1);
    shown.clear();
    // New rows take as many columns as the root has header captions, two for name and value.
    const bool inserted = item->insertChildren(position, rows, root->columnCount());
    endInsertRows();
    return inserted;
}

bool CEdTreeModel::removeRows(int position, int rows, const QModelIndex &parent)
{
    CEdTreeItem *item = parent.column() <= 0 ? getItem(parent) : nullptr;
    if (!item || position < 0 || position + rows > item->childCount())
        return false;
    if (rows < 1)
        return true;
    beginRemoveRows(parent, position, position + rows - 1);
    // Removed items are deleted and their addresses may be reused, so the cache keyed by them goes
    // before they are freed.
    shown.clear();
    const bool removed = item->removeChildren(position, rows);
    endRemoveRows();
    return removed;
}

Qt::ItemFlags CEdTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = QAbstractItemModel::flags(index);
    // Only column 1, the value, is editable. Names stay as read.
    return index.column() == 1 ? base | Qt::ItemIsEditable : base;
}
