#pragma once

// Read-only table models over a document store: a packet model (one row per
// packet) and a message model (one row per message) for each of the two
// stores. The vertical headers mark with ">" what belongs to the row last
// selected in the other table of the pair.

#include <QAbstractTableModel>
#include <QItemSelection>
#include <QStringList>

class CED;
class CNode;
class CWorkData;
struct CViewPair;

// The cell of one column for a document and the packet that holds it, and
// its tooltip where the column has one.
struct CColumn
{
    const char *title;
    Qt::Alignment alignment;
    QVariant (*cell)(CED *document, CED *packet);
    QVariant (*tip)(CED *document) = nullptr;
};

class CWorkDataModel : public QAbstractTableModel
{
    Q_OBJECT
    friend struct CViewPair;

public:
    // kind: the docType code of the table, and the removal kind handed to
    // the store (1 payment packets, 2 service packets, 4 payment messages,
    // 5 service messages).
    CWorkDataModel(CWorkData *store, int kind, QObject *parent);

    virtual CED *nodeAt(const QModelIndex &index) const = 0;
    virtual QModelIndex indexOf(CED *node) const = 0;
    // Takes the rows' messages out of their packets, each packet counting
    // its totals once.
    virtual void unbind(const QModelIndexList &indexes);
    void unbind(const QModelIndex &index) { unbind(QModelIndexList{index}); }
    // Binds the rows' messages in the order given; false when the packet
    // refuses some, which stay as they were, refusals naming each and why.
    virtual bool bind(const QModelIndex &packetIndex, const QModelIndexList &indexes,
                      QStringList *refusals = nullptr);
    bool bind(const QModelIndex &packetIndex, const QModelIndex &index, QStringList *refusals = nullptr)
    {
        return bind(packetIndex, QModelIndexList{index}, refusals);
    }
    virtual int move(const QModelIndex &index, int step);
    virtual bool isBound(const QModelIndex &index) const = 0;

    // Puts document in place of the one at row; false, with the document
    // not taken, when it does not belong in this table or the row is gone.
    bool replace(int row, CED *document);
    void clearStore();
    CWorkData *workData() const { return store; }

    int kind() const { return tableKind; }
    // Whether a document of node's kind is shown in this table.
    bool accepts(CNode *node) const;
    // The packet holding the message of a row; null for a packet row and
    // for a single message.
    virtual CED *packetAt(int row) const = 0;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    // Removes the rows given, each once in any order, with one change of
    // the store: a run of rows is announced as removed, rows apart reset
    // the table.
    void removeRowList(const QList<int> &rowList);

signals:
    // The store put now in place of old, in packet (see
    // CWorkData::replaced).
    void documentReplaced(CED *old, CED *now, CED *packet);
    // The store's replacement of a packet left old untold (see
    // CWorkData::untold).
    void documentUntold(CED *old);
    void masterBeginRemove();
    void masterEndRemove();
    void rowChanged(int row);

public slots:
    void resetModelSlot();
    void onMasterSelectedSlot(const QItemSelection &selected, const QItemSelection &deselected);
    void onSplitterMovedSlot(int pos, int index);

private slots:
    void beginResetSlot();
    void endResetSlot();
    void onRowChangedSlot(int row);

protected:
    // Whether the vertical header of row carries the marker for the row
    // partnerRow of the other table.
    virtual bool isMarked(int row) const = 0;
    template <std::size_t N>
    void setColumns(const CColumn (&table)[N])
    {
        columns = table;
        for (const CColumn &column : table)
            titles << QString::fromUtf8(column.title);
    }
    void rowsChanged(int first, int last);

    CWorkData *store;
    QStringList titles;
    int partnerRow = -1;
    bool markersVisible = true;

private:
    void markersChanged();

    const CColumn *columns = nullptr;
    int tableKind;
};

// Rows are the store's packets.
class CPacketModel : public CWorkDataModel
{
    Q_OBJECT

public:
    using CWorkDataModel::CWorkDataModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    CED *nodeAt(const QModelIndex &index) const override;
    QModelIndex indexOf(CED *node) const override;
    bool isBound(const QModelIndex &index) const override;
    CED *packetAt(int row) const override;

protected:
    bool isMarked(int row) const override;
};

// Rows are the store's messages, single or inside packets.
class CMessageModel : public CWorkDataModel
{
    Q_OBJECT

public:
    using CWorkDataModel::CWorkDataModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    CED *nodeAt(const QModelIndex &index) const override;
    QModelIndex indexOf(CED *node) const override;
    using CWorkDataModel::unbind;
    void unbind(const QModelIndexList &indexes) override;
    using CWorkDataModel::bind;
    bool bind(const QModelIndex &packetIndex, const QModelIndexList &indexes,
              QStringList *refusals = nullptr) override;
    int move(const QModelIndex &index, int step) override;
    bool isBound(const QModelIndex &index) const override;
    CED *packetAt(int row) const override;

protected:
    bool isMarked(int row) const override;
};

class CPacketEPDModel : public CPacketModel
{
    Q_OBJECT

public:
    CPacketEPDModel(CWorkData *store, QObject *parent);
};

class CEPDModel : public CMessageModel
{
    Q_OBJECT

public:
    CEPDModel(CWorkData *store, QObject *parent);
};

class CPacketESIDModel : public CPacketModel
{
    Q_OBJECT

public:
    CPacketESIDModel(CWorkData *store, QObject *parent);
};

class CESIDModel : public CMessageModel
{
    Q_OBJECT

public:
    CESIDModel(CWorkData *store, QObject *parent);
};
