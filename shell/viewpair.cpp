#include "shell/viewpair.h"

#include "shell/workdatamodel.h"

#include <QSplitter>
#include <QTableView>

namespace {

CED *nodeAt(const QTableView *table, const QModelIndex &index)
{
    const auto *model = qobject_cast<const CWorkDataModel *>(table->model());
    return model && index.isValid() ? model->nodeAt(index) : nullptr;
}

CED *currentOf(const QTableView *table)
{
    return table ? nodeAt(table, table->currentIndex()) : nullptr;
}

QModelIndexList selectedRowsOf(const QTableView *table)
{
    return table && table->selectionModel() ? table->selectionModel()->selectedRows()
                                            : QModelIndexList();
}

} // namespace

void CViewPair::setup(CWorkDataModel *master, QTableView *masterTable, QSplitter *splitter,
                      CWorkDataModel *detail, QTableView *detailTable)
{
    masterModel = master;
    masterView = masterTable;
    pairSplitter = splitter;
    detailModel = detail;
    detailView = detailTable;
    masterView->setModel(masterModel);
    detailView->setModel(detailModel);

    // Removing rows of one table changes the other's rows wholesale.
    QObject::connect(masterModel, &CWorkDataModel::masterBeginRemove, detailModel,
                     &CWorkDataModel::beginResetSlot);
    QObject::connect(masterModel, &CWorkDataModel::masterEndRemove, detailModel,
                     &CWorkDataModel::endResetSlot);
    QObject::connect(detailModel, &CWorkDataModel::masterBeginRemove, masterModel,
                     &CWorkDataModel::beginResetSlot);
    QObject::connect(detailModel, &CWorkDataModel::masterEndRemove, masterModel,
                     &CWorkDataModel::endResetSlot);
    QObject::connect(detailModel, &CWorkDataModel::rowChanged, masterModel,
                     &CWorkDataModel::onRowChangedSlot);
    QObject::connect(masterView->selectionModel(), &QItemSelectionModel::selectionChanged,
                     detailModel, &CWorkDataModel::onMasterSelectedSlot);
    QObject::connect(detailView->selectionModel(), &QItemSelectionModel::selectionChanged,
                     masterModel, &CWorkDataModel::onMasterSelectedSlot);
    QObject::connect(pairSplitter, &QSplitter::splitterMoved, detailModel,
                     &CWorkDataModel::onSplitterMovedSlot);
}

QTableView *CViewPair::view(int kind) const
{
    return kind == 4 || kind == 5 ? detailView : masterView;
}

CED *CViewPair::current(int kind) const
{
    return currentOf(view(kind));
}

CED *CViewPair::focused() const
{
    if (detailView && detailView->hasFocus())
        return currentOf(detailView);
    return masterView && masterView->hasFocus() ? currentOf(masterView) : nullptr;
}

int CViewPair::selectedCount(int kind) const
{
    return selectedRowsOf(view(kind)).size();
}

CED *CViewPair::selected(int i, int kind) const
{
    const QModelIndexList rows = selectedRowsOf(view(kind));
    return i >= 0 && i < rows.size() ? nodeAt(view(kind), rows.at(i)) : nullptr;
}

CED *CViewPairDocuments::current(int kind)
{
    return pair->current(kind);
}

int CViewPairDocuments::selectedCount(int kind)
{
    return pair->selectedCount(kind);
}

CED *CViewPairDocuments::selected(int i, int kind)
{
    return pair->selected(i, kind);
}

CED *CViewPairDocuments::focused()
{
    return pair->focused();
}

void CViewPairDocuments::clearStore()
{
    if (pair->masterModel)
        pair->masterModel->clearStore();
}
