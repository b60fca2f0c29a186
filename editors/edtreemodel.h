#pragma once

#include <QAbstractItemModel>
#include <QHash>

class CEdTreeItem;
class QTextCodec;

// The element tree of a message as an item model: two columns, the name
// and the value; only values can be edited. Every index carries its item.
// An ED501 content (its document or attachment) shows as its first bytes
// and its size, which a repaint lays out at once; its value (EditRole) is
// its whole Base64 text.
class CEdTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit CEdTreeModel(QObject *parent = nullptr);
    ~CEdTreeModel() override;

    // Shows another tree. The tree held before is not released: its owner
    // does that.
    void setRoot(CEdTreeItem *root);
    // The item of an index; the root for an invalid one.
    CEdTreeItem *getItem(const QModelIndex &index) const;
    // The codec of the message shown, for its contents' first bytes; not
    // owned.
    void setCodec(QTextCodec *codec);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    bool insertRows(int position, int rows, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int position, int rows, const QModelIndex &parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QString shownValue(const CEdTreeItem *item) const;

    CEdTreeItem *root = nullptr;
    QTextCodec *textCodec = nullptr;
    // The shown values of content rows, made when first asked for.
    mutable QHash<const CEdTreeItem *, QString> shown;
};
