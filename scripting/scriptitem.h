#pragma once

// One folder or script of the script store's tree. A script has a
// scriptId; a folder (the root included) has none. The ids tie the item to
// its row in the store and identify it across reloads.

#include <QByteArray>
#include <QList>
#include <QString>

class CScriptItem
{
public:
    CScriptItem(const QString &name, const QString &alias, CScriptItem *parent);
    // A detached copy of the texts and ids, to find the item after a reload.
    CScriptItem(const CScriptItem &other);
    CScriptItem &operator=(const CScriptItem &) = delete;
    ~CScriptItem();

    CScriptItem *child(int row) const;
    int childCount() const;
    int row() const;
    int columnCount() const { return 2; }
    // The name for column 0, the alias for any other.
    QString data(int column) const;
    CScriptItem *parent() const { return m_parent; }
    // A non-zero id replaces the stored one.
    bool setData(int column, const QString &value, int folderId, int scriptId);
    // The first item below this one, depth first, with the target's ids.
    CScriptItem *find(const CScriptItem &target);
    bool insertChildren(int position, int count);
    bool removeChildren(int position, int count);
    bool isScript() const { return scriptId != 0; }

    // Statements on the store; every one reports failure by its result.
    // The new row's id is taken by the item.
    bool insertFolder();
    bool insertScript();
    // The item's rows, with a folder's whole subtree and its scripts, in
    // one transaction. An item without a row is refused.
    bool remove();
    // The ids of the folders below this one, depth first.
    QList<int> collectFolderIds() const;

    enum class Update { Stored, AliasTaken, Failed };
    // Stores the name (column 0) or alias (column 1) the item holds now.
    Update update(int column);
    // The script's text; the bytes the row holds are kept. ok, when given,
    // is false when it could not be read.
    QString loadScript(bool *ok = nullptr);
    enum class Save { Stored, Changed, Removed, Unread, Failed };
    // Stores text where the row still holds the bytes last read or stored
    // here; Changed, with nothing stored, when another program changed it
    // meanwhile, Removed when it deleted the row, Unread when the text was
    // never read here. overwrite stores whatever the row holds.
    Save saveScript(const QString &text, bool overwrite = false);

    QString name;
    QString alias;
    int folderId = 0;
    int scriptId = 0;
    // The bytes the row held when last read or stored here, as SQLite keeps
    // them (a text that is no UTF-8 and a BLOB alike); a new row holds none.
    QByteArray storedBytes;
    // Whether the row was read or stored here: only then is a text stored.
    bool textRead = false;

private:
    CScriptItem *m_parent = nullptr;
    QList<CScriptItem *> children;
};
