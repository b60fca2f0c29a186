/*
 * Connects a packet table and its message table to their models, and reads documents from them for
 * scripts. setup must run before any other call: it sets the pointers, gives each table its model
 * and wires each model's removal signals to a reset of the other. Lookups choose a table by kind,
 * then read its current index or its selected rows. Selected rows come from one CSelectedRows per
 * table, which keeps selectedRows() until a watched signal marks it stale. CViewPairDocuments
 * forwards each call to the pair it was given.
 */
#include "shell/viewpair.h"

#include "shell/unstoredwork.h"
#include "shell/workdatamodel.h"

#include <QSplitter>
#include <QTableView>

namespace {

// Null when the table's model is not a CWorkDataModel or the index is invalid, as for a table with
// no current row.
CED *nodeAt(const QTableView *table, const QModelIndex &index)
{
    const auto *model = qobject_cast<const CWorkDataModel *>(table->model());
    return model && index.isValid() ? model->nodeAt(index) : nullptr;
}

CED *currentOf(const QTableView *table)
{
    return table ? nodeAt(table, table->currentIndex()) : nullptr;
}

} // namespace

CSelectedRows::CSelectedRows() = default;

CSelectedRows::~CSelectedRows() = default;

// The reference stays good until the next call or until this object ends. Without a table or
// selection model, a shared empty list comes back. A different selection model, or the same one
// now over another model, is watched anew; that also marks the cached rows stale, so they are read
// again here.
const QModelIndexList &CSelectedRows::of(const QAbstractItemView *table)
{
    static const QModelIndexList none;
    QItemSelectionModel *selection = table ? table->selectionModel() : nullptr;
    if (!selection)
        return none;
    if (selection != selectionModel || selection->model() != model)
        watch(selection);
    if (!valid) {
        rows = selection->selectedRows();
        valid = true;
    }
    return rows;
}

// Replacing watcher destroys the previous one, and with it every connection made to it. So only
// signals of the models now watched can clear valid. dropOn connects each signal it is given
// through a fold expression.
void CSelectedRows::watch(QItemSelectionModel *selection)
{
    watcher = std::make_unique<QObject>();
    selectionModel = selection;
    model = selection->model();
    valid = false;
    const auto dropOn = [this](auto *sender, auto... signal) {
        (QObject::connect(sender, signal, watcher.get(), [this] { valid = false; }), ...);
    };
    dropOn(selection, &QItemSelectionModel::selectionChanged, &QItemSelectionModel::modelChanged);
    if (!model)
        return;
    // Rows and columns that come, go or move leave the selection model's
    // ranges changed without a selectionChanged.
    dropOn(model.data(), &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsAboutToBeRemoved,
           &QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsAboutToBeMoved,
           &QAbstractItemModel::rowsMoved, &QAbstractItemModel::columnsInserted,
           &QAbstractItemModel::columnsAboutToBeRemoved, &QAbstractItemModel::columnsRemoved,
           &QAbstractItemModel::columnsAboutToBeMoved, &QAbstractItemModel::columnsMoved,
           &QAbstractItemModel::modelAboutToBeReset, &QAbstractItemModel::modelReset,
           &QAbstractItemModel::layoutAboutToBeChanged, &QAbstractItemModel::layoutChanged);
}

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
    // Each table's selection is handed to the other model, so each model marks what belongs to the
    // row selected across the splitter.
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

// The message table is checked first. When neither table has the focus, the result is null.
CED *CViewPair::focused() const
{
    if (detailView && detailView->hasFocus())
        return currentOf(detailView);
    return masterView && masterView->hasFocus() ? currentOf(masterView) : nullptr;
}

CSelectedRows &CViewPair::selectedRowsOf(int kind) const
{
    return view(kind) == detailView ? detailSelected : masterSelected;
}

int CViewPair::selectedCount(int kind) const
{
    return selectedRowsOf(kind).of(view(kind)).size();
}

// An index out of range, such as 3 with three selected rows, gives null.
CED *CViewPair::selected(int i, int kind) const
{
    const QModelIndexList &rows = selectedRowsOf(kind).of(view(kind));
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

// Values typed for the documents go only when the user says so.
void CViewPairDocuments::clearStore()
{
    // Only the windows holding values for this store's documents are named. No stores are passed,
    // so changed messages are not asked about. When no such window holds values, the store is
    // cleared unasked. Without a master model, or when the user declines, nothing is cleared.
    CWorkDataModel *model = pair->masterModel;
    if (model
        && unstoredWork().dropConfirmed(QStringLiteral("Сценарий"), unstoredWork().windowsIn(model->workData()), {},
                                        QStringLiteral("Сценарий очищает таблицу. Удалить без сохранения?")))
        model->clearStore();
}
