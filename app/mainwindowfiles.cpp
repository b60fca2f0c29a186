// The main window's files: opening, adding and dropping message files,
// filing documents into the two stores, and saving messages and packets.

#include "app/mainwindow.h"
#include "model/ced.h"
#include "model/formatting.h"
#include "model/heldtotals.h"
#include "model/savefile.h"
#include "model/settings.h"
#include "shell/dialogs.h"
#include "shell/unstoredwork.h"
#include "shell/waitcursor.h"
#include "shell/workdatamodel.h"
#include "transport/factory.h"
#include "transport/ufebsreader.h"

#include <QDir>
#include <QDragMoveEvent>
#include <QFileInfo>
#include <QMimeData>

#include <algorithm>
#include <memory>

namespace {

const QString kOpenTitle = QStringLiteral("Открытие файла ЭС");
const QString kSaveTitle = QStringLiteral("Сохранение ЭС");
const QString kSingleFilter = QStringLiteral("Одиночные ЭС УФЭБС (*.xml)");
const QString kPacketFilter = QStringLiteral("Пакет ЭС УФЭБС (*.xml)");

// 0 the payment store, 1 the service store, -1 neither.
int storeIndex(int docType)
{
    switch (docType) {
    case 1:
    case 4:
        return 0;
    case 2:
    case 3:
    case 5:
        return 1;
    default:
        return -1;
    }
}

// The proposal of the save dialog: a pattern name in the output directory
// that is free with and without the suffix the dialog adds; empty when the
// file counter fails, or the file's day is no date or its author not ten
// digits (error says why): then no number is drawn.
QString proposedSavePath(QString *error)
{
    const QString directory = Settings::absolutePath(Settings::outDir) + QLatin1Char('/');
    const QString name = Settings::nextFreeFileName(
        QStringLiteral("ED"),
        [&directory](const QString &name) {
            return fileNameTaken(directory + name) || fileNameTaken(directory + name + QStringLiteral(".xml"));
        },
        error, Settings::NameUse::Messages);
    return name.isEmpty() ? QString() : directory + name;
}

// Files dropped are read, never taken: a drag of files is answered as a
// copy, so that its source, a file manager, keeps them whatever is read.
// One that lets them only move is refused.
void acceptAsCopy(QDropEvent *event)
{
    if (event->possibleActions() & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// A chosen name without suffix gets ".xml", and the file of that name, which
// the dialog did not see, is replaced only when the user says so. A name
// the user may not write (fileWriteRefusal) is refused first, whatever
// dialog named it.
bool replaceConfirmed(QString *fileName)
{
    const bool suffixAdded = QFileInfo(*fileName).suffix().isEmpty();
    if (suffixAdded)
        *fileName += QStringLiteral(".xml");
    const QString refusal = fileWriteRefusal(*fileName);
    if (!refusal.isEmpty()) {
        warningBox(kSaveTitle, QStringLiteral("%1: %2.\nНи один файл не записан.")
                                   .arg(QDir::toNativeSeparators(*fileName), refusal));
        return false;
    }
    return !suffixAdded || !fileNameTaken(*fileName) || confirmReplace(kSaveTitle, *fileName);
}

// The documents of the rows chosen before a dialog, followed while it is
// open: one that leaves its table is dropped as it goes, before another
// document can take its place in memory.
class CChosenDocuments : public QObject
{
public:
    CChosenDocuments(CWorkDataModel *model, const QModelIndexList &rows) : model(model)
    {
        for (const QModelIndex &row : rows)
            chosen << model->nodeAt(row);
        connect(model, &QAbstractItemModel::modelReset, this, &CChosenDocuments::dropGone);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &CChosenDocuments::dropGone);
    }

    // Their rows now, in the order chosen; none once one of them is gone.
    QModelIndexList rows() const
    {
        QModelIndexList indexes;
        if (!lost) {
            const QHash<CED *, int> listed = rowsOfDocuments();
            for (CED *document : chosen) {
                const auto row = listed.constFind(document);
                if (row == listed.constEnd())
                    return {};
                indexes << model->index(*row, 0);
            }
        }
        return indexes;
    }

private:
    // One pass over the table: a search per document takes the square of
    // their number.
    QHash<CED *, int> rowsOfDocuments() const
    {
        QHash<CED *, int> listed;
        const int count = model->rowCount();
        listed.reserve(count);
        for (int row = 0; row < count; ++row)
            listed.insert(model->nodeAt(model->index(row, 0)), row);
        return listed;
    }

    void dropGone()
    {
        const QHash<CED *, int> listed = rowsOfDocuments();
        const auto gone = [&listed](CED *document) { return !listed.contains(document); };
        const auto end = std::remove_if(chosen.begin(), chosen.end(), gone);
        lost = lost || end != chosen.end();
        chosen.erase(end, chosen.end());
    }

    CWorkDataModel *model;
    QList<CED *> chosen;
    bool lost = false;
};

// Why ed is not to be saved: more items than a document may hold, a total
// or an amount that it cannot carry. Its totals, and those of the
// registers among its items, are counted as the stamp counts them, but
// before a number or a name is drawn; a total that changes notes its
// change.
QString saveRefusal(CED *ed)
{
    QString error = ed->writeRefusal();
    if (!error.isEmpty() || !ed->updateAllTotals(&error))
        return error;
    error = ed->registerRefusal(ed->nodeName);
    return error.isEmpty() ? ed->amountRefusal() : error;
}

} // namespace

QTableView *MainWindow::viewForDocType(CNode *node) const
{
    switch (node ? node->docType() : -1) {
    case 1:
        return tableViewEpdPack;
    case 2:
    case 3:
        return tableViewEsidPack;
    case 4:
        return tableViewEpd;
    case 5:
        return tableViewEsid;
    default:
        return nullptr;
    }
}

bool MainWindow::addEd(CNode *node, bool replace)
{
    if (!node)
        return false;
    const int docType = node->docType();
    auto *ed = dynamic_cast<CED *>(node);
    const int store = storeIndex(docType);
    if (ed && store >= 0 && (store == 0 ? epdData : esidData).add(ed, replace))
        return true;
    criticalBox(kOpenTitle, docType == 0 ? QStringLiteral("Невозможно прочесть содержимое служебного конверта \"%1\".")
                                               .arg(node->nodeName)
                                         : QStringLiteral("ЭС неизвестного типа."));
    delete node;
    return false;
}

bool MainWindow::selectEd(CED *ed)
{
    QTableView *view = viewForDocType(ed);
    if (!view)
        return false;
    const int tab = storeIndex(ed->docType());
    if (tabWidget->currentIndex() != tab)
        tabWidget->setCurrentIndex(tab);
    view->setFocus(Qt::OtherFocusReason);
    // The focus reaches an inactive window only when it is activated.
    setFocusedView(view);
    return markEd(ed);
}

bool MainWindow::markEd(CED *ed)
{
    QTableView *view = viewForDocType(ed);
    if (!view)
        return false;
    const QModelIndex index = modelOf(view)->indexOf(ed);
    if (index.isValid())
        view->setCurrentIndex(index);
    return true;
}

CED *MainWindow::currentEd() const
{
    QTableView *table = currentTable();
    if (!table)
        return nullptr;
    const QModelIndex index = table->selectionModel()->currentIndex();
    return index.isValid() ? modelOf(table)->nodeAt(index) : nullptr;
}

void MainWindow::openEdSlot()
{
    openEd(true);
}

void MainWindow::openAddEdSlot()
{
    openEd(false);
}

CNode *MainWindow::readEd(CUfebsReader &reader, const QString &path, QStringList &lines)
{
    CNode *node = reader.readFile(path, true);
    // Packet items the program does not read are named, never dropped silently.
    for (const QString &warning : reader.warnings())
        lines << path + QStringLiteral(": ") + warning;
    return node;
}

void MainWindow::openEd(bool replace)
{
    const QString caption = replace ? QStringLiteral("Открыть файл ЭС") : QStringLiteral("Добавить файл ЭС");
    const QStringList files = dialogs().openFileNames(
        this, caption, QString(), QStringLiteral("Файл УФЭБС (*.dat *.xml);;Все файлы (*.*)"));
    if (files.isEmpty())
        return;
    CWaitCursor wait;
    // Read first: the stores change only once the user lets them.
    std::vector<std::unique_ptr<CNode>> nodes = readFiles(files, caption, wait);
    if (replace && !emptyingConfirmed(nodes, caption, wait))
        return;
    // With replace, each store is emptied before the first file it takes.
    bool emptied[2] = {!replace, !replace};
    for (std::unique_ptr<CNode> &read : nodes) {
        CNode *node = read.release();
        auto *ed = dynamic_cast<CED *>(node);
        const int store = storeIndex(node->docType());
        const bool clearFirst = store >= 0 && !emptied[store];
        if (addEd(node, clearFirst)) {
            emptied[store] = true;
            selectEd(ed);
        }
    }
}

std::vector<std::unique_ptr<CNode>> MainWindow::readFiles(const QStringList &files, const QString &caption,
                                                          CWaitCursor &wait)
{
    std::vector<std::unique_ptr<CNode>> nodes;
    CUfebsReader reader(true);
    for (const QString &path : files) {
        QStringList warnings;
        CNode *node = readEd(reader, path, warnings);
        for (const QString &line : qAsConst(warnings))
            logMessage(line, false);
        if (node) {
            nodes.emplace_back(node);
            continue;
        }
        wait.hide();
        CMessage box(QMessageBox::Critical, caption, path + QStringLiteral(":\n") + reader.errorString(),
                     QMessageBox::Ok | QMessageBox::Cancel);
        box.labels.insert(QMessageBox::Ok, QStringLiteral("Пропустить"));
        if (dialogs().message(box) == QMessageBox::Cancel) {
            logMessage(reader.rawData, true);
            break;
        }
        wait.show();
    }
    return nodes;
}

bool MainWindow::emptyingConfirmed(const std::vector<std::unique_ptr<CNode>> &nodes, const QString &caption,
                                   CWaitCursor &wait)
{
    const CWorkData *stores[2] = {&epdData, &esidData};
    QList<const CWorkData *> emptied;
    QList<CTypedWork *> windows;
    for (const std::unique_ptr<CNode> &node : nodes) {
        const int store = storeIndex(node->docType());
        if (store >= 0 && !emptied.contains(stores[store])) {
            emptied << stores[store];
            windows << unstoredWork().windowsIn(stores[store]);
        }
    }
    if (windows.isEmpty() && unstoredWork().changedIn(emptied) == 0)
        return true;
    wait.hide();
    if (!unstoredWork().dropConfirmed(caption, windows, emptied, QStringLiteral("Открыть без сохранения?")))
        return false;
    wait.show();
    return true;
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Nothing is filed under a running script.
    if (event->mimeData()->hasUrls() && !scriptRunning)
        acceptAsCopy(event);
    else
        event->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    const QPoint point = mapToGlobal(event->posF().toPoint());
    const QPoint topLeft = tabWidget->mapToGlobal(QPoint(0, 0));
    const QRect area(topLeft, topLeft + QPoint(tabWidget->width(), tabWidget->height()));
    if (event->mimeData()->hasUrls() && area.contains(point))
        acceptAsCopy(event);
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls() || scriptRunning) {
        event->ignore();
        return;
    }
    messageConsole->clear();
    CWaitCursor wait;
    CUfebsReader reader(true);
    CED *last = nullptr;
    // Written once the last document is selected: a console that opens
    // lets events through.
    QStringList lines;
    for (const QUrl &url : event->mimeData()->urls()) {
        const QString path = url.toLocalFile();
        CNode *node = readEd(reader, path, lines);
        if (!node) {
            lines << path + QLatin1Char(':') << reader.errorString();
            continue;
        }
        auto *ed = dynamic_cast<CED *>(node);
        if (addEd(node, false))
            last = ed;
    }
    if (last)
        selectEd(last);
    for (const QString &line : qAsConst(lines))
        logMessage(line, false);
    // A drop none of whose files was filed is refused.
    if (last)
        acceptAsCopy(event);
    else
        event->ignore();
}

void MainWindow::saveEdSlot()
{
    QTableView *table = currentTable();
    if (!table) {
        warningBox(kSaveTitle, QStringLiteral("Выберите табличное представление (ЭПД или ЭСИД), содержащее нужные ЭС."));
        return;
    }
    const QModelIndexList rows = selectedRows(table);
    if (rows.isEmpty()) {
        warningBox(kSaveTitle, QStringLiteral("Выберите в таблице ЭС, которые необходимо сохранить в файл."));
        return;
    }
    // A run while the dialog is open may take the rows away or put others
    // in their place.
    CChosenDocuments chosen(modelOf(table), rows);
    // The proposal draws a file number with the file's day and author, as
    // a save does: a day that is no date, or an author that is not ten
    // digits, is refused before the dialog. The number is used up, as by a
    // cancelled dialog.
    QString error;
    const QString proposed = proposedSavePath(&error);
    if (proposed.isEmpty()) {
        warningBox(kSaveTitle, error);
        return;
    }
    QString filter = isMessageTable(table) ? kSingleFilter : kPacketFilter;
    QString fileName = dialogs().saveFileName(this, QStringLiteral("Сохранить ЭС в файл"), proposed,
                                              kSingleFilter + QStringLiteral(";;") + kPacketFilter, &filter,
                                              QStringLiteral("xml"));
    if (fileName.isEmpty() || !replaceConfirmed(&fileName))
        return;
    const QModelIndexList chosenRows = chosen.rows();
    if (chosenRows.isEmpty()) {
        warningBox(kSaveTitle, QStringLiteral("Выбранные ЭС удалены из таблицы, пока был открыт диалог сохранения. "
                                              "Файлы не записаны."));
        return;
    }
    saveEds(modelOf(table), chosenRows, fileName, filter == kPacketFilter);
    // The saved documents carry their new numbers.
    for (QTableView *view : {pairOf(table).masterView, pairOf(table).detailView})
        view->viewport()->update();
}

void MainWindow::saveEds(CWorkDataModel *model, const QModelIndexList &rows, QString &fileName, bool asPacket)
{
    const QFileInfo chosen(fileName);
    const QString directory = chosen.absolutePath();
    const QString suffix = chosen.suffix();
    QStringList failed;
    QStringList written;
    QStringList changedSums;
    bool first = true;
    // Stamps ed and writes it: the first to the chosen name, every further
    // one to a fresh pattern name that no file has yet, created by this save.
    // A document refused takes no number and no name.
    const auto write = [&](CED *ed) {
        QString error = saveRefusal(ed);
        const bool further = !first;
        first = false;
        if (!error.isEmpty()) {
            failed << (further ? QStringLiteral("ЭС № %1").arg(ed->EDNo) : QDir::toNativeSeparators(fileName))
                          + QStringLiteral(": ") + error;
            return;
        }
        if (further)
            fileName = nextEdFilePath(directory, suffix, &error);
        if (fileName.isEmpty()) {
            failed << error;
            return;
        }
        const auto fail = [&] { failed << QDir::toNativeSeparators(fileName) + QStringLiteral(": ") + error; };
        if (!assignEdIdentity(ed, &error)) {
            fail();
            return;
        }
        if (further ? !saveToFreeEdFile(ed, &fileName, &error) : !ed->saveToFile(fileName, &error)) {
            fail();
            return;
        }
        ed->noteFiled();
        written << QDir::toNativeSeparators(fileName);
    };

    // The documents to write, one file each.
    QList<CED *> documents;
    std::unique_ptr<CED> packet;
    const int kind = model->nodeAt(rows.first())->docType();
    if (asPacket && !isPacketType(kind)) {
        packet.reset(
            static_cast<CED *>(createED(kind == 4 ? QStringLiteral("PacketEPD") : QStringLiteral("PacketESID"))));
        for (const QModelIndex &row : rows)
            packet->appendItem(model->nodeAt(row));
        documents << packet.get();
    } else if (!asPacket && isPacketType(kind)) {
        for (const QModelIndex &row : rows) {
            CED *rowPacket = model->nodeAt(row);
            for (int i = 0; i < rowPacket->itemCount(); ++i)
                documents << rowPacket->item(i);
        }
    } else {
        for (const QModelIndex &row : rows)
            documents << model->nodeAt(row);
    }
    // Every file after the first is made in the chosen file's folder: one
    // the user may not write into is refused before a number is drawn (a
    // packet made of the rows is one file).
    const QString refusal = documents.size() > 1 ? folderWriteRefusal(directory) : QString();
    if (!refusal.isEmpty()) {
        warningBox(kSaveTitle, QStringLiteral("Не удалось записать файлы: %1.\nНи один файл не записан.").arg(refusal));
        return;
    }
    {
        // A number for each document and each of its items, a name for each
        // file after the first.
        qint64 numbers = 0;
        for (CED *ed : qAsConst(documents))
            numbers += 1 + ed->itemCount();
        const Settings::CCounterBlocks blocks(numbers, documents.size() - 1);
        for (CED *ed : qAsConst(documents)) {
            const CHeldTotals totals(ed, ed != packet.get());
            write(ed);
            changedSums << totals.changes();
        }
    }
    if (packet)
        packet->clearItems(false);
    QStringList report;
    if (!changedSums.isEmpty())
        report << CHeldTotals::heading(changedSums) + QLatin1Char('\n') + boxLines(changedSums, changedSums.size(), 20);
    if (!failed.isEmpty())
        report << QStringLiteral("Не удалось записать файлы:\n") + failed.join(QLatin1Char('\n'))
                      + (written.isEmpty() ? QStringLiteral("\nНи один файл не записан.")
                                           : QStringLiteral("\nЗаписаны файлы:\n") + written.join(QLatin1Char('\n')));
    if (!report.isEmpty())
        warningBox(kSaveTitle, report.join(QStringLiteral("\n\n")));
}
