// The main window's message operations: the current table and document,
// new messages, editing, print forms, removal, binding into packets,
// moving inside them, and the states of the message actions.

#include "app/childwindows.h"
#include "app/mainwindow.h"
#include "model/ced.h"
#include "model/formatting.h"
#include "shell/dialogs.h"
#include "shell/unstoredwork.h"
#include "shell/viewform.h"
#include "shell/waitcursor.h"
#include "shell/workdatamodel.h"
#include "transport/factory.h"

#include <algorithm>

namespace {

// The one message name that opens clsEpdForm; newEd neither clones a document of this name into
// another kind nor clones another kind into it.
const QString kBankOrder = QStringLiteral("ED107");
// Removing rows asks about values typed for them, not about the rows.
const QString kRemoveTitle = QStringLiteral("Удаление ЭС");
const QString kRemoveGoOn = QStringLiteral("Удалить без сохранения?");
// The messages a packet refused, named in the box of one binding.
const int kShownRefusals = 20;

// Narrows createED's result to CED for the callers here, which pass only message and packet names.
CED *createEd(const QString &name)
{
    return static_cast<CED *>(createED(name));
}

// A row outside the table, such as -1 once the table is empty, gives an invalid index, and then
// nothing is selected; otherwise the whole row replaces the selection and becomes current.
void selectRow(QTableView *table, int row)
{
    const QModelIndex index = table->model()->index(row, 0);
    if (index.isValid())
        table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                            | QItemSelectionModel::Rows);
}

} // namespace

// Tabs 0 and 1 hold the two stores, and any other tab gives nullptr, which callers take as no
// table. tabTables holds, per tab, the view last passed to setFocusedView.
QTableView *MainWindow::currentTable() const
{
    const int tab = tabWidget->currentIndex();
    return tab == 0 || tab == 1 ? tabTables[tab] : nullptr;
}

// The tab follows the pair, and the text's second index is 1 for a message table and 0 for a
// packet table: tableViewEsid gives tab 1 and "ЭСИС". The view recorded here is what currentTable
// returns for that tab afterwards.
void MainWindow::setFocusedView(QTableView *table)
{
    const int tab = &pairOf(table) == &epdPair ? 0 : 1;
    const char *const texts[2][2] = {{"Пакет ЭПС", "ЭПС"}, {"Пакет ЭСИС", "ЭСИС"}};
    tabWidget->setTabText(tab, QString::fromUtf8(texts[tab][isMessageTable(table)]));
    focusedView = table;
    tabTables[tab] = table;
}

// qobject_cast gives nullptr when the view's model is no CWorkDataModel; saveXmlSlot checks for
// that, and the other callers here use the result directly.
CWorkDataModel *MainWindow::modelOf(QTableView *table) const
{
    return qobject_cast<CWorkDataModel *>(table->model());
}

// Every table but the two EPD views, nullptr included, maps to esidPair.
const CViewPair &MainWindow::pairOf(QTableView *table) const
{
    return table == tableViewEpdPack || table == tableViewEpd ? epdPair : esidPair;
}

bool MainWindow::isMessageTable(QTableView *table) const
{
    return table == tableViewEpd || table == tableViewEsid;
}

QModelIndexList MainWindow::selectedRows(QTableView *table) const
{
    return table->selectionModel()->selectedRows();
}

// A bank order always goes to clsEpdForm, whatever the table; other documents get epdForm only
// from the EPD message table and the tree form from any other. updateEdActions enables editing
// only when this is not null.
QWidget *MainWindow::editorFor(QTableView *table, CNode *doc) const
{
    if (!doc)
        return nullptr;
    if (doc->nodeName == kBankOrder)
        return clsEpdForm;
    return table == tableViewEpd ? epdForm : edTreeForm;
}

void MainWindow::newEdSlot()
{
    newEd(QStringLiteral("ED101"));
}

void MainWindow::newEd107Slot()
{
    tabWidget->setCurrentIndex(0);
    setFocusedView(tableViewEpd);
    newEd(kBankOrder);
}

// The current document is cloned when it has the asked name, or when neither it nor the asked name
// is a bank order: asking for ED101 over a current ED107 creates instead. On tab 1 the name is not
// used: an ED202 or a PacketESID is made.
void MainWindow::newEd(const QString &name)
{
    CED *current = currentEd();
    CED *ed = nullptr;
    if (current && (current->nodeName == name || (current->nodeName != kBankOrder && name != kBankOrder))) {
        ed = static_cast<CED *>(current->clone());
        if (isPacketType(current->docType()))
            ed->clearItems(true);
    } else if (tabWidget->currentIndex() == 0) {
        ed = createEd(currentTable() == tableViewEpdPack ? QStringLiteral("PacketEPD") : name);
    } else if (tabWidget->currentIndex() == 1) {
        ed = createEd(currentTable() == tableViewEsidPack ? QStringLiteral("PacketESID") : QStringLiteral("ED202"));
    } else {
        return;
    }
    QString error;
    // The identity is drawn before the store takes the document, so on failure it is still owned
    // here and deleted; a failing addEd deletes it itself.
    if (!assignEdIdentity(ed, &error)) {
        delete ed;
        warningBox(QStringLiteral("Создание ЭС"), error);
        return;
    }
    if (addEd(ed, false))
        selectEd(ed);
}

void MainWindow::editEdSlot()
{
    CED *doc = currentEd();
    if (!doc)
        return;
    QTableView *table = currentTable();
    auto *editor = dynamic_cast<CEdEditor *>(editorFor(table, doc));
    // Confirming may store the editor's values and replace the row, so the document and its editor
    // are looked up again rather than reused.
    if (!editor || !unstoredWork().leaveConfirmed(editor, windowTitle()))
        return;
    // A "Да" stored the editor's values into the table.
    if ((doc = currentEd()) && (editor = dynamic_cast<CEdEditor *>(editorFor(table, doc))))
        editor->setEd(table, doc, table->currentIndex().row());
}

// The document is asked for again once the wait cursor has let the pending
// events through, and once XML typed in the view window is settled: saving
// it replaces a row.
void MainWindow::editXmlSlot()
{
    if (!currentEd() || !viewForm->maybeSave())
        return;
    CWaitCursor wait;
    if (CED *doc = currentEd())
        viewForm->showEd(currentTable(), doc, currentTable()->currentIndex().row());
}

void MainWindow::reportSlot()
{
    if (!currentEd() || !viewForm->maybeSave())
        return;
    CWaitCursor wait;
    if (CED *doc = currentEd())
        viewForm->report(doc);
}

void MainWindow::saveXmlSlot(QTableView *view, CNode *ed, int row)
{
    // This slot owns ed: with no view to put it in, the edited copy is deleted.
    if (!view) {
        delete ed;
        return;
    }
    // The row counts in the table the edit started from, and only there.
    CWorkDataModel *model = modelOf(view);
    auto *document = dynamic_cast<CED *>(ed);
    // replace refuses when the row no longer holds a document of that kind, and the copy, not
    // taken, is deleted.
    if (!model || !document || !model->replace(row, document)) {
        delete ed;
        warningBox(QStringLiteral("Редактирование ЭС"),
                   QStringLiteral("Изменения не внесены: строка %1 таблицы больше не содержит документ этого вида.")
                       .arg(row + 1));
        return;
    }
    selectEd(document);
}

void MainWindow::removeEdSlot()
{
    QTableView *table = currentTable();
    if (!table)
        return;
    const QModelIndexList selected = selectedRows(table);
    if (selected.isEmpty())
        return;
    CWorkDataModel *model = modelOf(table);
    QList<int> rows;
    QSet<const CED *> taken;
    // Rows and documents are gathered before the confirmation, which may ask about unsaved windows
    // on any of them.
    for (const QModelIndex &index : selected) {
        rows << index.row();
        taken << model->nodeAt(index);
    }
    // A packet takes its messages with it.
    for (const WorkItem &row : qAsConst(model->workData()->rows)) {
        if (taken.contains(row.packet))
            taken << row.document;
    }
    const auto goes = [&taken](const CED *document) { return taken.contains(document); };
    if (!unstoredWork().dropConfirmed(kRemoveTitle, unstoredWork().windowsOn(goes), {}, kRemoveGoOn))
        return;
    model->removeRowList(rows);
    // The row at the lowest removed position is selected, clamped to the last row: removing rows 3
    // and 5 of six leaves four rows, so row 3 is selected; an emptied table gives -1 and no
    // selection.
    selectRow(table, std::min(*std::min_element(rows.cbegin(), rows.cend()), model->rowCount() - 1));
}

void MainWindow::removeAllSlot()
{
    QTableView *table = currentTable();
    if (!table)
        return;
    if (!unstoredWork().dropConfirmed(kRemoveTitle, unstoredWork().windowsIn(modelOf(table)->workData()), {},
                                      kRemoveGoOn))
        return;
    // The row-change slot is called by hand after the store is cleared.
    modelOf(table)->clearStore();
    onRowChangedSlot();
}

void MainWindow::resetSlot()
{
    if (QTableView *table = currentTable())
        modelOf(table)->resetModelSlot();
}

void MainWindow::bindEdSlot()
{
    QTableView *table = currentTable();
    if (!table)
        return;
    const CViewPair &pair = pairOf(table);
    const QString title = QStringLiteral("Включение ЭС в пакет");
    const QModelIndexList packets = selectedRows(pair.masterView);
    // Exactly one packet must be selected in the master view; the warning differs by whether any
    // packet exists at all.
    if (packets.size() != 1) {
        warningBox(title, pair.masterModel->rowCount() == 0
                              ? QStringLiteral("Не создано ни одного пакета ЭС. Перейдите в левую таблицу и создайте новый пакет.")
                              : QStringLiteral("Выберите в табличном представлении один из пакетов."));
        return;
    }
    const QModelIndexList rows = selectedRows(pair.detailView);
    if (rows.isEmpty()) {
        warningBox(title, QStringLiteral("Выделите одиночные ЭС, которые необходимо включить в пакет."));
        return;
    }
    QStringList refusals;
    // bind fills refusals with the messages the packet did not take; the box counts them against
    // the rows chosen and names at most kShownRefusals of them.
    if (!pair.detailModel->bind(pair.masterModel->index(packets.first().row(), 0), rows, &refusals))
        warningBox(title, QStringLiteral("Не включено в пакет ЭС: %1 из %2.\n").arg(refusals.size()).arg(rows.size())
                              + boxLines(refusals, refusals.size(), kShownRefusals));
    // Bound rows now enable unbinding and moving, and disable binding.
    updateEdActions();
}

void MainWindow::unbindEdSlot()
{
    QTableView *table = currentTable();
    if (!table)
        return;
    const CViewPair &pair = pairOf(table);
    const QModelIndexList rows = selectedRows(pair.detailView);
    if (rows.isEmpty()) {
        warningBox(QStringLiteral("Исключение ЭС из пакетов"),
                   QStringLiteral("Выделите ЭС, которые необходимо исключить из пакетов."));
        return;
    }
    pair.detailModel->unbind(rows);
    updateEdActions();
}

void MainWindow::moveUpSlot()
{
    moveEd(-1);
}

void MainWindow::moveDownSlot()
{
    moveEd(1);
}

void MainWindow::moveEd(int step)
{
    QTableView *table = currentTable();
    if (!table)
        return;
    const CViewPair &pair = pairOf(table);
    const QModelIndexList rows = selectedRows(pair.detailView);
    // Moving takes a single document, so the selected row can follow it.
    if (rows.size() != 1) {
        warningBox(QStringLiteral("Перемещение документа в пакете"),
                   QStringLiteral("Допускается перемещение только одного документа."));
        return;
    }
    const int row = rows.first().row();
    // The selection follows by the shift move reports, not by the step asked.
    const int moved = pair.detailModel->move(pair.detailModel->index(row, 0), step);
    selectRow(pair.detailView, row + moved);
}

void MainWindow::updateEdActions(const QItemSelection &, const QItemSelection &)
{
    QTableView *table = currentTable();
    // The save, report, XML and remove actions need a selected row in the current tab's table;
    // script generation also needs scriptGeneratorMaker, and editing needs a message table and an
    // editor for the current document.
    const bool selected = table && !selectedRows(table).isEmpty();
    for (QAction *action : {actionSaveEd, actionReport, actionEditXml, actionRemoveEd})
        action->setEnabled(selected);
    actionGenScript->setEnabled(selected && scriptGeneratorMaker());
    actionEditEd->setEnabled(selected && isMessageTable(table) && editorFor(table, currentEd()));

    const bool messageTab = tabWidget->currentIndex() < 2;
    for (QAction *action : {actionNewEd, actionNewClsEpd, actionRemoveAll})
        action->setEnabled(messageTab);

    const QModelIndexList rows = table ? selectedRows(pairOf(table).detailView) : QModelIndexList();
    CWorkDataModel *messages = table ? pairOf(table).detailModel : nullptr;
    // With no table the row list is empty, so any_of never calls the lambda with a null model.
    // Binding is allowed only when no selected message is bound yet; unbinding and moving need at
    // least one bound.
    const bool bound = std::any_of(rows.begin(), rows.end(),
                                   [messages](const QModelIndex &row) { return messages->isBound(row); });
    actionBindEd->setEnabled(!rows.isEmpty() && !bound);
    for (QAction *action : {actionUnbindEd, actionMoveUp, actionMoveDown})
        action->setEnabled(bound);
}
