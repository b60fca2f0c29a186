/*
 * Holds a message together with the table view it was opened from, and forgets it when that view's
 * model stops listing it. watch must come first; model resets and row removals then run check, and
 * the model's destruction runs forget.
 */
#include "editors/edguard.h"

#include "shell/workdatamodel.h"

#include <QTableView>

void CEdGuard::watch(QTableView *view, CED *ed, int row)
{
    // Earlier connections go first, so a later watch leaves only the new model's signals reaching
    // check.
    for (const QMetaObject::Connection &connection : qAsConst(connections))
        disconnect(connection);
    connections.clear();
    message = ed;
    table = view;
    openedRow = row;
    if (CWorkDataModel *tableModel = model()) {
        connections << connect(tableModel, &QAbstractItemModel::modelReset, this, &CEdGuard::check)
                    << connect(tableModel, &QAbstractItemModel::rowsRemoved, this, &CEdGuard::check)
                    << connect(tableModel, &QObject::destroyed, this, &CEdGuard::forget);
    }
}

int CEdGuard::row() const
{
    CWorkDataModel *tableModel = model();
    return tableModel && message ? tableModel->indexOf(message).row() : openedRow;
}

CWorkDataModel *CEdGuard::model() const
{
    return table ? qobject_cast<CWorkDataModel *>(table->model()) : nullptr;
}

void CEdGuard::check()
{
    CWorkDataModel *tableModel = model();
    if (!tableModel || !tableModel->indexOf(message).isValid())
        forget();
}

void CEdGuard::forget()
{
    // This guard makes lost fire once per watched message, though check and destruction may both
    // arrive.
    if (!message)
        return;
    message = nullptr;
    emit lost();
}
