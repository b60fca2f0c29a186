#include "shell/editedrow.h"

#include "model/ced.h"
#include "shell/workdatamodel.h"

#include <QCryptographicHash>
#include <QTableView>

CEditedRow::CEditedRow(QObject *parent)
    : QObject(parent)
{
}

namespace {

QByteArray digest(const QByteArray &document)
{
    return QCryptographicHash::hash(document, QCryptographicHash::Sha256);
}

} // namespace

void CEditedRow::set(QTableView *table, CNode *document, int row, const QByteArray &shown)
{
    view = table;
    edited = dynamic_cast<CED *>(document);
    givenRow = row;
    shownDigest = shown.isEmpty() ? QByteArray() : digest(shown);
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

// A document that cannot be written now counts as changed.
bool CEditedRow::changedSinceShown() const
{
    if (shownDigest.isEmpty() || !edited || !model())
        return false;
    QByteArray now;
    return !edited->saveToBuffer(&now) || digest(now) != shownDigest;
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
