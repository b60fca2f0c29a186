#pragma once

// The script store as a tree of folders and scripts, with the columns name
// and alias. Every change made through the model reaches the store at once;
// when the store refuses one, the user is told and the tree keeps only what
// was stored.

#include "scripting/scriptitem.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QPointer>

class QTreeView;

class CScriptCollectionModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // Opens the store and loads the tree; view shows whether a folder is
    // expanded. The store is closed when the model goes.
    CScriptCollectionModel(QTreeView *view, QObject *parent = nullptr);
    ~CScriptCollectionModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Renames: the store first; a refused name is put back and explained.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The item of an index; the root for an invalid one.
    CScriptItem *getItem(const QModelIndex &index) const;
    // Reloads the tree, opening first a store that could not be opened or
    // read; the index of the same folder or script afterwards.
    QModelIndex refresh(const QModelIndex &index);
    // Each creates a stored folder or script near the selected index and
    // returns its index; invalid when nothing could be stored.
    QModelIndex createFolder(const QModelIndex &index);
    QModelIndex createSubFolder(const QModelIndex &index);
    QModelIndex createScript(const QModelIndex &index);
    // Removes the item and everything below it from the store and the tree.
    bool removeNode(const QModelIndex &index);
    // The script's text; read, when given, is false when it could not be
    // read (the user is told).
    QString scriptText(const QModelIndex &index, bool *read = nullptr) const;
    // Stores the text; when another program changed the script since its
    // text was read here, asks first whether to overwrite. False when
    // nothing was stored.
    bool setScriptText(const QString &text, const QModelIndex &index);
    bool isScript(const QModelIndex &index) const;
    QString displayText(const QModelIndex &index) const;
    // Whether the store is open.
    bool isOpen() const { return open; }

private:
    // Fills the tree from the open store; false, with the tree left empty,
    // when its rows cannot be read.
    bool load();
    // Closes the store whose rows could not be read, telling the user why,
    // so that nothing is written into it.
    void closeUnreadable();
    // False when a loading statement failed; the tree may then be partial.
    bool loadTree(CScriptItem *parentItem);
    // A new named folder or script at row under parent, stored.
    QModelIndex addItem(int row, const QModelIndex &parent, bool script);

    CScriptItem *rootItem;
    QPointer<QTreeView> view;
    bool open = false;
    // Made once: an icon made for each paint would put its pixmaps into the
    // application's pixmap cache again and again.
    const QIcon scriptIcon{QStringLiteral(":/images/script_16.png")};
    const QIcon aliasIcon{QStringLiteral(":/images/link_pointer.png")};
    const QIcon openFolderIcon{QStringLiteral(":/images/folderopen1.png")};
    const QIcon closedFolderIcon{QStringLiteral(":/images/folderclosed1.png")};
};
