#pragma once

// One master/detail pair: a packet table beside its message table in one
// splitter, with their models. Each table marks what belongs to the row
// selected in the other. Kinds 4 and 5 name the message table, any other
// the packet table.

#include "shell/scriptdocuments.h"

class CED;
class CWorkDataModel;
class QSplitter;
class QTableView;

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
