#pragma once

// One master/detail pair: a packet table beside its message table in one
// splitter, with their models. Each table marks what belongs to the row
// selected in the other. Kinds 4 and 5 name the message table, any other
// the packet table.

#include "shell/scriptdocuments.h"

#include <QItemSelectionModel>
#include <QPointer>

#include <memory>

class CED;
class CWorkDataModel;
class QAbstractItemView;
class QSplitter;
class QTableView;

// The selected rows of a table (column 0, in the order its selection model
// lists them), kept from one ask to the next until the selection, the rows
// or the columns change, or the table gets another model or selection model.
class CSelectedRows
{
public:
    CSelectedRows();
    ~CSelectedRows();
    Q_DISABLE_COPY_MOVE(CSelectedRows)

    const QModelIndexList &of(const QAbstractItemView *table);

private:
    void watch(QItemSelectionModel *selection);

    // The context of the connections to the watched models: they end with it.
    std::unique_ptr<QObject> watcher;
    QPointer<QItemSelectionModel> selectionModel;
    QPointer<QAbstractItemModel> model;
    QModelIndexList rows;
    bool valid = false;
};

struct CViewPair
{
    void setup(CWorkDataModel *master, QTableView *masterTable, QSplitter *splitter,
               CWorkDataModel *detail, QTableView *detailTable);

    QTableView *view(int kind) const;
    // The document at the current index of the table of that kind.
    CED *current(int kind) const;
    // The document at the current index of whichever table has the focus.
    CED *focused() const;
    int selectedCount(int kind) const;
    // The document of the i-th selected row; null when there is none.
    CED *selected(int i, int kind) const;

    CWorkDataModel *masterModel = nullptr;
    CWorkDataModel *detailModel = nullptr;
    QTableView *masterView = nullptr;
    QSplitter *pairSplitter = nullptr;
    QTableView *detailView = nullptr;

private:
    CSelectedRows &selectedRowsOf(int kind) const;

    mutable CSelectedRows masterSelected;
    mutable CSelectedRows detailSelected;
};

// A pair as scripts see it.
class CViewPairDocuments : public CScriptDocuments
{
public:
    explicit CViewPairDocuments(const CViewPair *pair) : pair(pair) {}

    CED *current(int kind) override;
    int selectedCount(int kind) override;
    CED *selected(int i, int kind) override;
    CED *focused() override;
    void clearStore() override;

private:
    const CViewPair *pair;
};
