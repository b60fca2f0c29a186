/*
 * Keeps a tree of script folders and scripts in memory and mirrors its edits into the Folders and
 * Scripts tables. Each item owns its children and deletes them with itself. It knows its stored
 * row by folderId, or by scriptId for a script. A script's text is read with loadScript before
 * saveScript may store it. The bytes read are kept, and a save without overwrite only replaces
 * text still equal to them, so a change made meanwhile by another program is reported instead of
 * lost.
 */
#include "scripting/scriptitem.h"

#include "scripting/scriptdatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

CScriptItem::CScriptItem(const QString &name, const QString &alias, CScriptItem *parent)
    : name(name), alias(alias), m_parent(parent)
{
}

// Copies the stored identity that find matches on, but neither the parent nor the children.
CScriptItem::CScriptItem(const CScriptItem &other)
    : name(other.name), alias(other.alias), folderId(other.folderId), scriptId(other.scriptId)
{
}

CScriptItem::~CScriptItem()
{
    qDeleteAll(children);
}

CScriptItem *CScriptItem::child(int row) const
{
    return children.value(row);
}

int CScriptItem::childCount() const
{
    return children.count();
}

// The position among the parent's children, found by a linear search; a root item is row 0.
int CScriptItem::row() const
{
    return m_parent ? m_parent->children.indexOf(const_cast<CScriptItem *>(this)) : 0;
}

QString CScriptItem::data(int column) const
{
    return column == 0 ? name : alias;
}

// Column 0 sets the name, any other the alias; a zero id leaves the one held unchanged, so
// setData(1, "x", 0, 0) changes only the alias. It always returns true.
bool CScriptItem::setData(int column, const QString &value, int folderId, int scriptId)
{
    (column == 0 ? name : alias) = value;
    if (folderId)
        this->folderId = folderId;
    if (scriptId)
        this->scriptId = scriptId;
    return true;
}

// Searches the descendants depth first, each child before its own children, for the first one
// whose two ids both equal target's; the item itself is never compared.
CScriptItem *CScriptItem::find(const CScriptItem &target)
{
    for (CScriptItem *item : qAsConst(children)) {
        if (item->folderId == target.folderId && item->scriptId == target.scriptId)
            return item;
        if (CScriptItem *found = item->find(target))
            return found;
    }
    return nullptr;
}

bool CScriptItem::insertChildren(int position, int count)
{
    if (position < 0 || position > children.count())
        return false;
    // Each new, empty child goes in at position, so the ones inserted later come before the
    // earlier ones; a count of zero or less inserts none and still returns true.
    for (int i = 0; i < count; ++i)
        children.insert(position, new CScriptItem(QString(), QString(), this));
    return true;
}

bool CScriptItem::removeChildren(int position, int count)
{
    if (position < 0 || count < 0 || position + count > children.count())
        return false;
    // takeAt shifts the rest down, so position keeps naming the next one; delete frees each item's
    // subtree too.
    for (int i = 0; i < count; ++i)
        delete children.takeAt(position);
    return true;
}

namespace {

// The id the last insert gave, or 0 when it failed.
int insertedId(QSqlQuery &query, bool done)
{
    return done ? query.lastInsertId().toInt() : 0;
}

// An update that changed its row: a row deleted meanwhile by another
// program takes nothing.
bool updated(QSqlQuery &query, const QString &statement, Bindings values)
{
    return runStatement(query, statement, values) && query.numRowsAffected() > 0;
}

bool removeFolders(const QList<int> &ids)
{
    // Never opens the store: a closed one stays closed.
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    // All folders and their scripts are deleted in one transaction: any failed delete rolls back
    // every earlier one.
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    for (int id : ids) {
        if (!runStatement(query, QStringLiteral("delete from Folders where Folder_id=:Folder_id"),
                          {{":Folder_id", id}}) ||
            !runStatement(query, QStringLiteral("delete from Scripts where Folder_id=:Folder_id"),
                          {{":Folder_id", id}})) {
            db.rollback();
            return false;
        }
    }
    // A failed commit is rolled back as well and reported as false.
    return db.commit() || (db.rollback(), false);
}

} // namespace

bool CScriptItem::insertFolder()
{
    QSqlQuery query;
    // A top-level folder is stored with parent 0.
    const bool done = runStatement(query, QStringLiteral("INSERT INTO Folders(Parent_id,Name) VALUES (:Parent_id,:Name)"),
                                   {{":Parent_id", m_parent ? m_parent->folderId : 0}, {":Name", name}});
    folderId = insertedId(query, done);
    return folderId != 0;
}

bool CScriptItem::insertScript()
{
    folderId = m_parent ? m_parent->folderId : 0;
    QSqlQuery query;
    const bool done = runStatement(
        query, QStringLiteral("INSERT INTO Scripts(Folder_id,Name,Alias) VALUES (:Folder_id,:Name,:Alias)"),
        {{":Folder_id", folderId}, {":Name", name}, {":Alias", alias}});
    scriptId = insertedId(query, done);
    // A freshly inserted script counts as read, so it may be saved without loading it first.
    textRead = scriptId != 0;
    return scriptId != 0;
}

bool CScriptItem::remove()
{
    if (isScript()) {
        QSqlQuery query;
        return runStatement(query, QStringLiteral("delete from Scripts where Script_id=:Script_id"),
                            {{":Script_id", scriptId}});
    }
    // The folder's id followed by those of all folders below it; the scripts inside them are
    // deleted by their Folder_id. A zero anywhere means a folder never stored, and then nothing is
    // deleted. The items in memory are left as they are.
    const QList<int> ids = QList<int>{folderId} + collectFolderIds();
    return !ids.contains(0) && removeFolders(ids);
}

QList<int> CScriptItem::collectFolderIds() const
{
    QList<int> ids;
    for (const CScriptItem *item : children) {
        if (!item->isScript())
            ids << item->folderId << item->collectFolderIds();
    }
    return ids;
}

CScriptItem::Update CScriptItem::update(int column)
{
    QSqlQuery query;
    if (isScript()) {
        // Only an alias being edited is checked for uniqueness among the other scripts, and an
        // empty alias is never checked; name and alias are written together either way.
        if (column == 1 && !alias.isEmpty()) {
            QVariant others;
            if (!firstValue(QStringLiteral("select count(*) from Scripts where Alias=:Alias and Script_id<>:Script_id"),
                            {{":Alias", alias}, {":Script_id", scriptId}}, &others))
                return Update::Failed;
            if (others.toInt() > 0)
                return Update::AliasTaken;
        }
        return updated(query, QStringLiteral("update Scripts set Name=:Name,Alias=:Alias where Script_id=:Script_id"),
                       {{":Script_id", scriptId}, {":Name", name}, {":Alias", alias}})
                   ? Update::Stored
                   : Update::Failed;
    }
    // A folder never stored (id 0), or whose row no longer exists, fails.
    return folderId != 0 && updated(query, QStringLiteral("update Folders set Name=:Name where Folder_id=:Folder_id"),
                                    {{":Folder_id", folderId}, {":Name", name}})
               ? Update::Stored
               : Update::Failed;
}

QString CScriptItem::loadScript(bool *ok)
{
    QSqlRecord row;
    // A folder reads nothing and succeeds with an empty text.
    const bool read =
        !isScript()
        || firstRecord(QStringLiteral("select Script,cast(Script as blob) from Scripts where Script_id=:Script_id"),
                       {{":Script_id", scriptId}}, &row);
    if (ok)
        *ok = read;
    if (!read || !isScript())
        return QString();
    // The raw bytes are kept so that saveScript can tell whether the stored text changed since.
    storedBytes = row.value(1).toByteArray();
    textRead = true;
    return row.value(0).toString();
}

CScriptItem::Save CScriptItem::saveScript(const QString &text, bool overwrite)
{
    if (!isScript())
        return Save::Failed;
    // Nothing was read to compare with, so saving could overwrite text this item never saw.
    if (!textRead)
        return Save::Unread;
    const QString statement = QStringLiteral("update Scripts set Script=:Script where Script_id=:Script_id");
    // Checked and written in one statement: no other store comes between.
    const QString unchanged = QStringLiteral(" and ifnull(cast(Script as blob),x'')=ifnull(:Stored,x'')");
    QSqlQuery query;
    // Without overwrite, the update matches only while the stored bytes equal those last read or
    // written.
    const bool done = overwrite ? runStatement(query, statement, {{":Script_id", scriptId}, {":Script", text}})
                                : runStatement(query, statement + unchanged,
                                               {{":Script_id", scriptId}, {":Script", text}, {":Stored", storedBytes}});
    if (!done)
        return Save::Failed;
    if (query.numRowsAffected() > 0) {
        // The store's text is UTF-8.
        storedBytes = text.toUtf8();
        return Save::Stored;
    }
    // No row changed, so the script is either gone or holds other text. For example, after loading
    // "a", another program stores "b"; saveScript("c", false) changes no row, the count is 1, and
    // Changed is returned.
    QVariant rows;
    if (!firstValue(QStringLiteral("select count(*) from Scripts where Script_id=:Script_id"),
                    {{":Script_id", scriptId}}, &rows))
        return Save::Failed;
    return rows.toInt() > 0 ? Save::Changed : Save::Removed;
}
