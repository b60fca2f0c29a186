// The main window's script panel: the script tree and editor, storing,
// the interpreter console, runs once or on the timer (each can be stopped),
// and scripts generated from the selected messages.

#include "app/childwindows.h"
#include "app/mainwindow.h"
#include "model/ced.h"
#include "scripting/scriptcollectionmodel.h"
#include "shell/busywork.h"
#include "shell/consoletext.h"
#include "shell/dialogs.h"
#include "shell/plaintext.h"
#include "shell/waitcursor.h"
#include "shell/workdatamodel.h"

#include <QLabel>
#include <QScrollBar>

#include <utility>

namespace {

const QString kGenerateTitle = QStringLiteral("Генерация сценария");
const QString kInputRefused = QStringLiteral("Сценарий выполняется: ввод не принят");

// Whether the user drops text that belongs to no script.
bool looseTextDropped(const QString &title)
{
    const CMessage box(QMessageBox::Warning, title,
                       QStringLiteral("Текст в редакторе не сохранён ни в одном сценарии хранилища. "
                                      "Отказаться от него?\n«Отмена» оставит текст в редакторе."),
                       QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
    return dialogs().message(box) == QMessageBox::Yes;
}

} // namespace

QString MainWindow::scriptText() const
{
    return heldText(scriptEditor);
}

void MainWindow::setScriptText(const QString &text)
{
    setHeldText(scriptEditor, text);
    scriptEditor->document()->setModified(false);
    // An empty text changes no modified state, so say it anyway.
    if (text.isEmpty())
        emit scriptEditor->document()->modificationChanged(false);
    scriptEditor->verticalScrollBar()->setValue(scriptEditor->verticalScrollBar()->minimum());
}

// Text typed while no script is current is marked too: it belongs to no
// script, and is asked about before anything replaces it.
void MainWindow::onScriptChanged(bool changed)
{
    scriptModified = changed;
    modifiedLabel->setText(scriptModified ? QStringLiteral("*") : QString());
}

void MainWindow::selectTreeNode(const QModelIndex &index, bool quiet)
{
    QItemSelectionModel *selection = scriptTree->selectionModel();
    const bool blocked = quiet && selection->blockSignals(true);
    if (index.isValid())
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (quiet)
        selection->blockSignals(blocked);
}

QMessageBox::StandardButton MainWindow::askToStoreScript(const QString &title, const QModelIndex &script)
{
    return dialogs().message({QMessageBox::Warning, title,
                              QStringLiteral("Сохранить изменения сценария \"%1\"?").arg(scriptModel->displayText(script)),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel});
}

bool MainWindow::leaveChangedScript(const QModelIndex &script, const QString &title, bool *dropLater)
{
    if (!scriptModified)
        return true;
    tabWidget->setCurrentIndex(2);
    const bool drop = !scriptModel->isScript(script);
    if (drop && !looseTextDropped(title))
        return false;
    switch (drop ? QMessageBox::No : askToStoreScript(title, script)) {
    case QMessageBox::Yes:
        return storeScriptAt(script);
    case QMessageBox::No:
        if (dropLater)
            *dropLater = true;
        else
            scriptEditor->document()->setModified(false);
        return true;
    default:
        return false;
    }
}

void MainWindow::onScriptSelectedSlot(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (selected.indexes().isEmpty())
        return;
    const QModelIndex next = selected.indexes().first();
    const QModelIndex previous = deselected.indexes().value(0);
    // Text the user drops goes with the next script's text: a script whose
    // text cannot be read does not become current, and the text it was to
    // replace stays, with its mark.
    bool dropLater = false;
    if (leaveChangedScript(previous, QStringLiteral("Редактирование сценария"), &dropLater)) {
        bool read = false;
        const QString text = scriptModel->scriptText(next, &read);
        if (read) {
            setScriptText(text);
            return;
        }
    }
    if (previous.isValid()) {
        selectTreeNode(previous, true);
        return;
    }
    QItemSelectionModel *selection = scriptTree->selectionModel();
    const bool blocked = selection->blockSignals(true);
    selection->clear();
    selection->blockSignals(blocked);
}

void MainWindow::updateScriptActions(const QItemSelection &, const QItemSelection &)
{
    // What is selected once the change was handled: a cancelled question
    // keeps the changed script.
    const QModelIndexList indexes = scriptTree->selectionModel()->selectedIndexes();
    const bool script = !indexes.isEmpty() && scriptModel->isScript(indexes.first());
    actionSaveScript->setEnabled(script);
    actionCreateSubFolder->setEnabled(indexes.isEmpty() || !script);
    actionRemoveTreeNode->setEnabled(!indexes.isEmpty());
}

void MainWindow::createFolderSlot()
{
    createTreeNode(&CScriptCollectionModel::createFolder);
}

void MainWindow::createSubFolderSlot()
{
    createTreeNode(&CScriptCollectionModel::createSubFolder);
}

void MainWindow::createScriptSlot()
{
    createTreeNode(&CScriptCollectionModel::createScript);
}

// The new node's empty text replaces the editor's: changed text is stored
// or dropped first, or kept and nothing created.
void MainWindow::createTreeNode(QModelIndex (CScriptCollectionModel::*create)(const QModelIndex &))
{
    const QModelIndex current = scriptTree->selectionModel()->currentIndex();
    if (leaveChangedScript(current))
        selectTreeNode((scriptModel->*create)(current), false);
}

void MainWindow::refreshScriptSlot()
{
    const QModelIndex current = scriptTree->currentIndex();
    // With nothing current, only a store that could not be opened is
    // tried again.
    if (!current.isValid() && scriptModel->isOpen())
        return;
    // The reload loads the script's stored text without asking: changed
    // text is stored or dropped first, or kept and nothing reloaded.
    if (current.isValid() && !leaveChangedScript(current))
        return;
    const QModelIndex index = scriptModel->refresh(current);
    if (index.isValid())
        scriptTree->setCurrentIndex(index);
}

void MainWindow::removeTreeNodeSlot()
{
    const QModelIndex current = scriptTree->selectionModel()->currentIndex();
    const QString name = scriptModel->displayText(current);
    const QString text = scriptModel->isScript(current)
                             ? QStringLiteral("Удалить сценарий \"%1\"?").arg(name)
                             : QStringLiteral("Удалить папку \"%1\" со всем ее содержимым?").arg(name);
    CMessage box(QMessageBox::Question, QStringLiteral("Удаление сценариев из хранилища"), text,
                 QMessageBox::Ok | QMessageBox::Cancel);
    if (dialogs().message(box) != QMessageBox::Ok)
        return;
    // Changed text with a folder current belongs to no script: it stays,
    // with its mark and nothing current, until something would replace it.
    if (scriptModified && !scriptModel->isScript(current)) {
        removeWithLooseText(current);
        return;
    }
    // A changed script is the current node: once removed, its text belongs
    // to no script, and moving off it asks nothing.
    const bool changed = scriptModified;
    scriptModified = false;
    if (scriptModel->removeNode(current))
        scriptEditor->document()->setModified(false);
    else
        scriptModified = changed;
}

void MainWindow::removeWithLooseText(const QModelIndex &folder)
{
    QItemSelectionModel *selection = scriptTree->selectionModel();
    bool removed = false;
    {
        const QSignalBlocker blocker(selection);
        removed = scriptModel->removeNode(folder);
        if (removed)
            selection->clear();
    }
    if (!removed)
        return;
    scriptTree->viewport()->update();
    checkExecMode();
    updateScriptActions({}, {});
}

void MainWindow::saveScriptSlot()
{
    storeScript();
}

bool MainWindow::storeScript()
{
    return storeScriptAt(scriptTree->selectionModel()->currentIndex());
}

bool MainWindow::storeScriptAt(const QModelIndex &script)
{
    if (!scriptModel->setScriptText(scriptText(), script))
        return false;
    scriptEditor->document()->setModified(false);
    return true;
}

void MainWindow::showMessageConsole(bool visible)
{
    actionMessConsole->setChecked(visible);
    actionMessConsole->setText(visible ? QStringLiteral("Скрыть консоль интерпретатора")
                                       : QStringLiteral("Показать консоль интерпретатора"));
    messageConsole->setVisible(visible);
    CBusyWork::processEvents();
    if (visible && messageConsole->height() == 0) {
        const int height = tabWidget->height();
        splitter->setSizes({int(0.56 * height), int(0.44 * height)});
    }
}

void MainWindow::toggleMessageConsole()
{
    showMessageConsole(actionMessConsole->isChecked());
}

void MainWindow::onMessConsoleTextChanged()
{
    if (messageConsole->isHidden() && !messageConsole->document()->isEmpty())
        showMessageConsole(true);
}

void MainWindow::runScript(bool byTimer)
{
    if (scriptRunning)
        return;
    scriptRunning = true;
    userInput.refuse();
    actionStopScript->setEnabled(true);
    // Under way until the end: a tick that falls due meanwhile waits.
    CWaitCursor wait;
    gateway.run(scriptText());
    actionStopScript->setEnabled(false);
    if (messageConsole->document()->isEmpty())
        showMessageConsole(false);
    CED *last = nullptr;
    for (CED *listed : outList) {
        auto *copy = static_cast<CED *>(listed->clone());
        last = addEd(copy, false) ? copy : nullptr;
    }
    wait.hide();
    if (last && byTimer)
        markEd(last);
    else if (last)
        selectEd(last);
    // Input made while the messages were filed is still queued: it is
    // refused like the rest.
    CBusyWork::processEvents();
    userInput.accept();
    scriptRunning = false;
    if (std::exchange(closeAfterRun, false))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void MainWindow::execScriptSlot()
{
    if (!actionExecScript->isCheckable()) {
        runScript();
    } else if (actionExecScript->isChecked()) {
        runScript();
        // F9 or the toggle during the run may have ended it.
        if (actionExecScript->isChecked())
            timer.start();
    } else {
        timer.stop();
    }
}

void MainWindow::stopScriptSlot()
{
    gateway.stop();
}

void MainWindow::inputRefusedSlot(bool refused)
{
    if (refused)
        mainStatusBar->showMessage(kInputRefused);
    else if (mainStatusBar->currentMessage() == kInputRefused)
        mainStatusBar->clearMessage();
}

void MainWindow::timerSlot()
{
    timer.stop();
    // A tick never runs inside work under way (an action of the window, a
    // run, a check), nor while the user is in the middle of something (a
    // dialog, a menu, a click, typing): it waits until that is over.
    if (CBusyWork::active()) {
        CBusyWork::whenDone(this, [this] { resumeTimer(); });
        return;
    }
    if (!userInput.userPauses())
        return;
    runScript(true);
    if (actionExecScript->isChecked())
        timer.start();
}

void MainWindow::resumeTimer()
{
    if (actionExecScript->isChecked() && !timer.isActive())
        timerSlot();
}

bool MainWindow::endAutomaticMode()
{
    if (!actionExecScript->isChecked())
        return false;
    timer.stop();
    actionExecScript->setChecked(false);
    return true;
}

void MainWindow::checkExecMode()
{
    if (!endAutomaticMode())
        return;
    dialogs().message({QMessageBox::Warning, QStringLiteral("Выполнение сценария"),
                       QStringLiteral("Выполнение сценария остановлено.")});
}

void MainWindow::genScriptSlot()
{
    QTableView *table = currentTable();
    if (!table) {
        warningBox(kGenerateTitle, QStringLiteral("Для генерации сценария необходимо выбрать табличное "
                                                  "представление (ЭПД или ЭСИД), содержащее нужные ЭС."));
        return;
    }
    const QModelIndexList rows = selectedRows(table);
    if (rows.isEmpty()) {
        warningBox(kGenerateTitle, QStringLiteral("Для генерации сценария необходимо выбрать в таблице нужные ЭС."));
        return;
    }
    const ScriptGeneratorMaker maker = scriptGeneratorMaker();
    if (!maker)
        return;
    // Every row is written out before the console shows the first script:
    // showing it lets events through, and nothing is taken from the table
    // after that.
    QList<QByteArray> documents;
    for (const QModelIndex &row : rows) {
        QByteArray data;
        QString error;
        if (!modelOf(table)->nodeAt(row)->saveToBuffer(&data, &error)) {
            warningBox(kGenerateTitle, error);
            return;
        }
        documents << data;
    }
    const std::unique_ptr<CScriptTextGenerator> generator = maker();
    for (int i = 0; i < documents.size(); ++i) {
        QByteArray &data = documents[i];
        const QString text = generator->generate(&data);
        if (text.isEmpty()) {
            logMessage(QStringLiteral("Для генерации сценария загрузите в окно главной программы ЭС в УФЭБС "
                                      "и повторите операцию."),
                       i == 0);
            return;
        }
        if (i == 0)
            messageConsole->clear();
        // Bounded by the selection, and the only place it goes: whole.
        CConsoleText::of(messageConsole)->appendWhole(text);
    }
}
