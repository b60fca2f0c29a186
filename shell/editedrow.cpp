#include "shell/editedrow.h"

#include "model/ced.h"
#include "shell/workdatamodel.h"

#include <QTableView>

CEditedRow::CEditedRow(QObject *parent)
    : QObject(parent)
{
}

void CEditedRow::set(QTableView *table, CNode *document, int row)
{
    view = table;
    edited = dynamic_cast<CED *>(document);
    givenRow = row;
    shownChange = edited ? edited->lastChange() : 0;
    for (const QMetaObject::Connection &connection : qAsConst(watch))
        disconnect(connection);
    watch.clear();
    if (CWorkDataModel *store = model()) {
        watch << connect(store, &QAbstractItemModel::modelReset, this, &CEditedRow::check)
              << connect(store, &QAbstractItemModel::rowsRemoved, this, &CEditedRow::check);
    }
}

CWorkDataModel *CEditedRow::model() const
{
    return view ? qobject_cast<CWorkDataModel *>(view->model()) : nullptr;
}

int CEditedRow::row() const
{
    CWorkDataModel *store = model();
    return store ? store->indexOf(edited).row() : givenRow;
}

bool CEditedRow::changedSinceShown() const
{
    return edited && model() && edited->lastChange() != shownChange;
}

// Runs right after every removal from the table.
void CEditedRow::check()
{
    CWorkDataModel *store = model();
    if (!edited || (store && store->indexOf(edited).isValid()))
        return;
    edited = nullptr;
    emit gone();
}
