/*
 * Presents a script store as a Qt tree model of folders and scripts, held in CScriptItem nodes
 * under a root item whose data are the header titles. The constructor opens the store and loads
 * the whole tree. refresh clears and reloads it, and first retries a store that was not open.
 * Edits go to the store through the item first, and the tree keeps a change only if the store took
 * it; otherwise a warning box is shown. The open flag governs all loading: while it is false the
 * tree stays empty and no read is tried.
 */
#include "scripting/scriptcollectionmodel.h"

#include "scripting/scriptdatabase.h"
#include "shell/dialogs.h"

#include <QHash>
#include <QIcon>
#include <QSqlRecord>
#include <QTreeView>

namespace {

// Serves both as the root's first header title and as the title of the store's message boxes.
const QString kStoreTitle = QStringLiteral("Хранилище сценариев");

void storeFailed(const QString &title, const QString &text)
{
    // The store's last error text is appended on its own line, so each failure box shows the
    // cause.
    warningBox(title, text + QLatin1Char('\n') + scriptDatabaseError());
}

// Whether to store over a text that another program stored meanwhile.
bool askToOverwrite(const QString &name)
{
    const CMessage box(QMessageBox::Warning, kStoreTitle,
                       QStringLiteral("Сценарий \"%1\" изменён в хранилище другой программой. Перезаписать?").arg(name),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // No is the default button, so only an explicit Yes leads to overwriting.
    return dialogs().message(box) == QMessageBox::Yes;
}

} // namespace

CScriptCollectionModel::CScriptCollectionModel(QTreeView *view, QObject *parent)
    : QAbstractItemModel(parent), rootItem(new CScriptItem(kStoreTitle, QStringLiteral("Идентификатор"), nullptr)),
      view(view)
{
    // When the store cannot be opened, open stays false and load leaves an empty tree without a
    // box. A store that opens but cannot be read is closed, so a later refresh tries it again.
    setupScriptDatabase();
    open = openScriptDatabase();
    if (!load())
        closeUnreadable();
}

CScriptCollectionModel::~CScriptCollectionModel()
{
    delete rootItem;
    closeScriptDatabase();
}

QModelIndex CScriptCollectionModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    CScriptItem *child = getItem(parent)->child(row);
    // A missing child gives an invalid index rather than one that points at nothing.
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex CScriptCollectionModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    CScriptItem *parentItem = getItem(index)->parent();
    // Top-level items have the root as parent, and Qt expects an invalid index for them, not an
    // index that wraps the root.
    if (!parentItem || parentItem == rootItem)
        return QModelIndex();
    return createIndex(parentItem->row(), 0, parentItem);
}

int CScriptCollectionModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 carries children. An invalid parent reaches the root through getItem.
    return parent.column() > 0 ? 0 : getItem(parent)->childCount();
}

int CScriptCollectionModel::columnCount(const QModelIndex &) const
{
    return rootItem->columnCount();
}

QVariant CScriptCollectionModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const CScriptItem *item = getItem(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return item->data(index.column());
    // A script shows scriptIcon by its name and aliasIcon by its alias. A folder shows an open or
    // closed icon by the view's expansion state, and no icon in other columns. Without a view,
    // folders look closed.
    case Qt::DecorationRole:
        if (item->isScript())
            return index.column() == 0 ? scriptIcon : aliasIcon;
        if (index.column() > 0)
            return QIcon();
        return view && view->isExpanded(index) ? openFolderIcon : closedFolderIcon;
    default:
        return QVariant();
    }
}

bool CScriptCollectionModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    CScriptItem *item = getItem(index);
    const int column = index.column();
    // The new value goes into the item before update(column) stores it. On any result other than
    // Stored, the old text is put back, so the tree never shows a value the store refused. For
    // example, an alias that another script already uses gives AliasTaken: the old alias returns
    // and a box asks for another value.
    const QString kept = item->data(column);
    item->setData(column, value.toString(), 0, 0);
    const CScriptItem::Update result = item->update(column);
    if (result == CScriptItem::Update::Stored) {
        emit dataChanged(index, index);
        return true;
    }
    item->setData(column, kept, 0, 0);
    const QString title = QStringLiteral("Изменения отменены");
    if (result == CScriptItem::Update::AliasTaken)
        warningBox(title, QStringLiteral("Сценарий с идентификатором \"%1\" уже существует в хранилище.\n"
                                         "Введите другое значение идентификатора.")
                              .arg(value.toString()));
    else
        storeFailed(title, QStringLiteral("Не удалось сохранить изменение в хранилище сценариев."));
    return false;
}

QVariant CScriptCollectionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return rootItem->data(section);
    return QVariant();
}

bool CScriptCollectionModel::insertRows(int row, int count, const QModelIndex &parent)
{
    CScriptItem *parentItem = getItem(parent);
    // row may equal childCount, which appends after the last child. count must be at least 1,
    // because the last row passed to beginInsertRows is row + count - 1.
    if (row < 0 || row > parentItem->childCount() || count < 1)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    // endInsertRows runs even when insertChildren fails, since Qt needs the begin/end pair
    // matched.
    const bool done = parentItem->insertChildren(row, count);
    endInsertRows();
    return done;
}

bool CScriptCollectionModel::removeRows(int row, int count, const QModelIndex &parent)
{
    CScriptItem *parentItem = getItem(parent);
    // row + count may reach childCount exactly: removing 2 rows from row 2 of 4 children gives 2 +
    // 2 = 4, which is allowed.
    if (row < 0 || count < 1 || row + count > parentItem->childCount())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    const bool done = parentItem->removeChildren(row, count);
    endRemoveRows();
    return done;
}

Qt::ItemFlags CScriptCollectionModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = QAbstractItemModel::flags(index);
    // A folder's second column is read-only, since loadTree only gives folders a name. Scripts are
    // editable in every column.
    if (index.column() > 0 && !getItem(index)->isScript())
        return base;
    return base | Qt::ItemIsEditable;
}

CScriptItem *CScriptCollectionModel::getItem(const QModelIndex &index) const
{
    // An invalid index stands for the root, so callers can pass QModelIndex() to mean the top
    // level.
    return index.isValid() ? static_cast<CScriptItem *>(index.internalPointer()) : rootItem;
}

QModelIndex CScriptCollectionModel::refresh(const QModelIndex &index)
{
    // The item is copied because the reset below clears the tree it lives in. find later locates
    // its match in the rebuilt tree, or none if it is gone.
    const CScriptItem kept(*getItem(index));
    // A store that was busy or could not be read is tried afresh.
    if (!open)
        open = openScriptDatabase();
    beginResetModel();
    rootItem->removeChildren(0, rootItem->childCount());
    const bool loaded = load();
    endResetModel();
    if (!loaded)
        closeUnreadable();
    const CScriptItem *found = rootItem->find(kept);
    // The index returned is always in column 0, whatever column was passed in.
    return found ? createIndex(found->row(), 0, const_cast<CScriptItem *>(found)) : QModelIndex();
}

QModelIndex CScriptCollectionModel::createFolder(const QModelIndex &index)
{
    // The folder goes right after the given item, under the same parent. For an invalid index,
    // row() is -1, so the folder becomes top-level row 0.
    return addItem(index.row() + 1, index.parent(), false);
}

QModelIndex CScriptCollectionModel::createSubFolder(const QModelIndex &index)
{
    // A script holds no children, so nothing is made and the same index comes back.
    if (isScript(index))
        return index;
    // Children hang from column 0, so the parent is moved there; the new item becomes the folder's
    // first child.
    return addItem(0, index.isValid() ? index.sibling(index.row(), 0) : index, false);
}

QModelIndex CScriptCollectionModel::createScript(const QModelIndex &index)
{
    // Beside a script, the new one goes right after it. Inside a folder or at the top level, it
    // goes first.
    if (isScript(index))
        return addItem(index.row() + 1, index.parent(), true);
    return addItem(0, index.isValid() ? index.sibling(index.row(), 0) : index, true);
}

QModelIndex CScriptCollectionModel::addItem(int row, const QModelIndex &parent, bool script)
{
    // The row is added to the tree before the store write. If the write fails, the row is removed
    // again so that tree and store agree.
    if (!insertRows(row, 1, parent))
        return QModelIndex();
    const QModelIndex added = index(row, 0, parent);
    CScriptItem *item = getItem(added);
    // The default name is set before the insert call, so the item carries a name when it is
    // written.
    item->name = script ? QStringLiteral("Новый сценарий") : QStringLiteral("Новая папка");
    if (!(script ? item->insertScript() : item->insertFolder())) {
        removeRows(row, 1, parent);
        storeFailed(kStoreTitle, script ? QStringLiteral("Не удалось записать в хранилище новый сценарий.")
                                        : QStringLiteral("Не удалось записать в хранилище новую папку."));
        return QModelIndex();
    }
    emit dataChanged(added, added.sibling(row, 1));
    return added;
}

bool CScriptCollectionModel::removeNode(const QModelIndex &index)
{
    if (!index.isValid())
        return false;
    // The store is changed first. On failure the row stays, and the tree still matches the store.
    if (!getItem(index)->remove()) {
        storeFailed(kStoreTitle, QStringLiteral("Не удалось удалить \"%1\" из хранилища сценариев.")
                                     .arg(getItem(index)->name));
        return false;
    }
    return removeRows(index.row(), 1, index.parent());
}

QString CScriptCollectionModel::scriptText(const QModelIndex &index, bool *read) const
{
    CScriptItem *item = getItem(index);
    bool done = false;
    // done tells whether the store read succeeded. The caller learns of a failure only through
    // read, which may be null.
    const QString text = item->loadScript(&done);
    if (!done)
        storeFailed(kStoreTitle, QStringLiteral("Не удалось прочитать сценарий \"%1\" из хранилища.").arg(item->name));
    if (read)
        *read = done;
    return text;
}

bool CScriptCollectionModel::setScriptText(const QString &text, const QModelIndex &index)
{
    CScriptItem *item = getItem(index);
    if (!item->isScript())
        return false;
    CScriptItem::Save result = item->saveScript(text);
    // Changed means another program stored a text in the meantime. Only on Yes is the save
    // repeated with force set. After No, Changed returns false without a further box.
    if (result == CScriptItem::Save::Changed && askToOverwrite(item->name))
        result = item->saveScript(text, true);
    switch (result) {
    case CScriptItem::Save::Stored:
        return true;
    case CScriptItem::Save::Changed:
        return false;
    case CScriptItem::Save::Removed:
        warningBox(kStoreTitle, QStringLiteral("Сценарий \"%1\" удалён из хранилища другой программой. "
                                               "Текст не сохранён.")
                                    .arg(item->name));
        return false;
    case CScriptItem::Save::Unread:
        warningBox(kStoreTitle, QStringLiteral("Текст сценария \"%1\" не был прочитан из хранилища. "
                                               "Текст не сохранён.")
                                    .arg(item->name));
        return false;
    case CScriptItem::Save::Failed:
        break;
    }
    // Failed breaks out of the switch and reaches this shared failure box.
    storeFailed(kStoreTitle, QStringLiteral("Не удалось сохранить сценарий \"%1\" в хранилище.").arg(item->name));
    return false;
}

bool CScriptCollectionModel::isScript(const QModelIndex &index) const
{
    return getItem(index)->isScript();
}

QString CScriptCollectionModel::displayText(const QModelIndex &index) const
{
    return data(index, Qt::DisplayRole).toString();
}

bool CScriptCollectionModel::load()
{
    // A store that is not open counts as loaded and leaves an empty tree. Only a failed read
    // returns false.
    if (!open || loadTree(rootItem))
        return true;
    // A tree read partly before a query failed is cleared, so no half-loaded tree is shown.
    rootItem->removeChildren(0, rootItem->childCount());
    return false;
}

void CScriptCollectionModel::closeUnreadable()
{
    closeUnreadableScriptDatabase();
    // Cleared so that the next refresh tries to open the store again.
    open = false;
}

bool CScriptCollectionModel::loadTree(CScriptItem *parentItem)
{
    // Folders come ordered by parent, and a parent's id is always smaller
    // than its folder's, so every parent is placed first. A row whose
    // holder is missing (a store edited elsewhere) goes to the top level.
    QHash<int, CScriptItem *> folders{{0, parentItem}};
    const auto place = [&](int holder) {
        // Holder 0 maps to parentItem through the first hash entry. Any unknown holder also falls
        // back to parentItem.
        CScriptItem *parent = folders.value(holder, parentItem);
        // Each item is appended last, so siblings keep the query's order by name.
        parent->insertChildren(parent->childCount(), 1);
        return parent->child(parent->childCount() - 1);
    };
    const auto addFolder = [&](const QSqlRecord &record) {
        const int id = record.value(QStringLiteral("Folder_id")).toInt();
        // For folders (id 3, parent 0) and (id 7, parent 3), the parent-0 rows come first, so
        // folder 3 is already in the hash when folder 7 arrives.
        CScriptItem *folder = place(record.value(QStringLiteral("Parent_id")).toInt());
        folder->setData(0, record.value(QStringLiteral("Name")).toString(), id, 0);
        folders.insert(id, folder);
    };
    const auto addScript = [&](const QSqlRecord &record) {
        const int folderId = record.value(QStringLiteral("Folder_id")).toInt();
        const int scriptId = record.value(QStringLiteral("Script_id")).toInt();
        CScriptItem *script = place(folderId);
        script->setData(0, record.value(QStringLiteral("Name")).toString(), folderId, scriptId);
        script->setData(1, record.value(QStringLiteral("Alias")).toString(), folderId, scriptId);
    };
    // Folders are read before scripts, so each script's folder is already in the hash. If the
    // folder query fails, && skips the script query.
    return forEachRow(QStringLiteral("select * from Folders order by parent_id,name"), addFolder) &&
           forEachRow(QStringLiteral("select Script_id,Folder_id,Alias,Name from Scripts order by name"), addScript);
}
