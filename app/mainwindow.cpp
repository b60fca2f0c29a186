/*
 * Builds the main window. It holds two document stores, each shown in a packet table and a message
 * table, plus the script tree, editor and console, the child windows taken from the registry, and
 * a status bar that follows the settings. The constructor's order matters: child windows exist
 * before connectActions wires them, the interpreter starts before the about box asks its version,
 * and the status labels exist before updateStatus writes them. The position label shows "row /
 * count" for a table and "line : column" for the editor or console, chosen by focus and tab. A
 * close goes through a chain of questions, and any of them can cancel it.
 */
#include "app/mainwindow.h"

#include "app/aboutform.h"
#include "app/childwindows.h"
#include "app/optionsform.h"
#include "model/formatting.h"
#include "model/settings.h"
#include "resources/images/images.h"
#include "scripting/scriptcollectionmodel.h"
#include "scripting/scriptinterpreter.h"
#include "shell/consoletext.h"
#include "shell/dialogs.h"
#include "shell/unstoredwork.h"
#include "shell/viewform.h"
#include "shell/workdatamodel.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTextBlock>

#include <algorithm>

namespace {

// Column widths of each table, left to right.
const int kEpdPackWidths[] = {71, 71, 77, 55, 100, 63};
const int kEpdWidths[] = {71, 43, 47, 71, 100, 70, 147, 147};
const int kEsidPackWidths[] = {71, 71, 71, 77, 59};
const int kEsidWidths[] = {71, 43, 71, 71, 77};

// N comes from the array, so each array sets just its first N columns and any further column keeps
// the header's width.
template <std::size_t N>
void setColumnWidths(QTableView *table, const int (&widths)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        table->horizontalHeader()->resizeSection(int(i), widths[i]);
}

// Widens the columns whose title or shown cells would be cut; never
// narrows one.
void fitColumns(QTableView *table)
{
    QHeaderView *header = table->horizontalHeader();
    for (int i = 0; i < header->count(); ++i) {
        // QTableView makes sizeHintForColumn protected; called through the base class, where it is
        // public, it reaches the same override. With cells needing 90, a title needing 60 and a
        // section of 71, the section grows to 90; a section already wider is left alone.
        const int needed = std::max(static_cast<QAbstractItemView *>(table)->sizeHintForColumn(i),
                                     header->sectionSizeHint(i));
        if (needed > header->sectionSize(i))
            header->resizeSection(i, needed);
    }
}

// Fits the table's columns once the changes made in one go (an open, a
// drop, the filing of a run's messages) are over: a fit measures up to a
// thousand rows, too many to repeat after each filed document.
void fitColumnsAfterChanges(QTableView *table)
{
    // The timer is a child of the table and goes with it. Single-shot at interval 0, it fires once
    // control returns to the event loop, after the current burst of signals.
    auto *fit = new QTimer(table);
    fit->setSingleShot(true);
    fit->setInterval(0);
    QObject::connect(fit, &QTimer::timeout, table, [table] { fitColumns(table); });
    const auto later = [fit] {
        // Starting an active timer would restart it, so a burst of many inserted rows or changed
        // cells still yields one fit.
        if (!fit->isActive())
            fit->start();
    };
    QAbstractItemModel *model = table->model();
    // With fit as the context object, these connections end when the timer is deleted.
    QObject::connect(model, &QAbstractItemModel::modelReset, fit, later);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, fit, later);
    QObject::connect(model, &QAbstractItemModel::dataChanged, fit, later);
}

// A monospace face in place of Courier New where the machine lacks it.
void useTypewriterFont(QWidget *widget)
{
    QFont font = widget->font();
    // The style hint lets font matching fall back to a monospace face when the family set in the
    // form is not installed.
    font.setStyleHint(QFont::TypeWriter);
    widget->setFont(font);
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    registerImages();
    setupUi(this);
    useTypewriterFont(scriptEditor);
    useTypewriterFont(messageConsole);

    // Only the window takes drops; the console and editor refuse them, so a drop over them reaches
    // the window's drop handling rather than their text.
    setAcceptDrops(true);
    messageConsole->setAcceptDrops(false);
    scriptEditor->setAcceptDrops(false);

    // The destructor removes both stores again. At a close, unstoredWork() asks about changes
    // under these names.
    unstoredWork().addStore(&epdData, QStringLiteral("ЭПС"));
    unstoredWork().addStore(&esidData, QStringLiteral("ЭСИС"));
    createChildWindows();
    connect(actionFind, &QAction::triggered, this, &MainWindow::findSlot);
    messageConsole->hide();

    // The interpreter starts before pythonVersion() is read for the about box, which
    // createChildWindows has already made.
    gateway.initPython();
    gateway.setOutput(messageConsole, messageConsole);
    // Static, so the destructor resets it to null before the pairs go.
    CScriptGateway::setViewPairs(&epdDocuments, &esidDocuments);
    aboutForm->setScripting(pythonVersion(), scriptingLayerName());

    connectActions();

    splitter_tree->setStretchFactor(0, 0);
    splitter_tree->setStretchFactor(1, 1);
    for (QSplitter *pair : {splitter_epd, splitter_esid}) {
        pair->setStretchFactor(0, 0);
        pair->setStretchFactor(1, 1);
        pair->setCollapsible(1, false);
    }

    createStatusBar();
    Settings::init();
    // The start warning and the load error are gathered, and empty strings are dropped so that
    // neither source alone adds a blank paragraph. Anything left shows in one box, separated by
    // blank lines.
    QStringList settingsErrors{Settings::startWarning()};
    QString settingsError;
    if (!Settings::load(&settingsError))
        settingsErrors << settingsError;
    settingsErrors.removeAll(QString());
    if (!settingsErrors.isEmpty())
        warningBox(QStringLiteral("Настройки"), settingsErrors.join(QStringLiteral("\n\n")));
    // Needs the labels that createStatusBar made.
    updateStatus();
    // Whoever reads the settings again, the status bar shows what the next
    // save takes.
    connect(Settings::notifier(), &Settings::CNotifier::reloaded, this, &MainWindow::updateStatus);
    setupModels();

    // Gives the actions and labels their state for an empty selection before any signal has come.
    updateScriptActions({}, {});
    updateEdActions();
    onRowChangedSlot();
    updateSaveButtons();

    setupTreeContextMenu();
    setupScriptEditorMenu();
    setupMessConsoleMenu();
    setupTableContextMenu();
    userInput.setControls(this, actionStopScript, actionExecScript);
    // Runs after setupModels, since a header only has sections once its table has a model.
    setInitialSizes();
}

MainWindow::~MainWindow()
{
    // Widgets going away change the focus and the current tab; nothing of
    // that may reach this half-destroyed window.
    qApp->disconnect(this);
    // Covers every descendant, not just direct children: none of their signals may reach this
    // window any more.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
    // The members go in reverse order: the timer, the gateway, then the
    // stores with every document.
    CScriptGateway::setViewPairs(nullptr, nullptr);
    unstoredWork().removeStore(&epdData);
    unstoredWork().removeStore(&esidData);
}

// viewForm is made before the registry's makers, which receive it. The about and settings dialogs
// are always built, while every window from the registry may be null. The Reconciliation and Find
// actions are enabled only when their window exists.
void MainWindow::createChildWindows()
{
    aboutForm = new AboutForm(this);
    viewForm = new ViewForm(this);
    abstractForm = createChildWindow(ChildWindow::Reconciliation);
    optionsForm = new OptionsForm(this);
    epdForm = createChildWindow(ChildWindow::PaymentEditor);
    clsEpdForm = createChildWindow(ChildWindow::BankOrderEditor);
    edTreeForm = createChildWindow(ChildWindow::TreeEditor);
    finderForm = createChildWindow(ChildWindow::Finder);
    actionAbstract->setEnabled(abstractForm);
    actionFind->setEnabled(finderForm);
}

QWidget *MainWindow::createChildWindow(ChildWindow kind)
{
    const ChildWindowMaker maker = childWindowMaker(kind);
    // With no maker the result is null, and every user of these members checks for that.
    QWidget *window = maker ? maker(viewForm, this) : nullptr;
    if (window)
        window->hide();
    return window;
}

void MainWindow::connectActions()
{
    connect(&timer, &QTimer::timeout, this, &MainWindow::timerSlot);
    connect(actionExit, &QAction::triggered, this, &QWidget::close);
    connect(actionOpenEd, &QAction::triggered, this, &MainWindow::openEdSlot);
    connect(actionOpenAddEd, &QAction::triggered, this, &MainWindow::openAddEdSlot);
    connect(actionSaveEd, &QAction::triggered, this, &MainWindow::saveEdSlot);
    connect(actionReport, &QAction::triggered, this, &MainWindow::reportSlot);
    connect(actionGenScript, &QAction::triggered, this, &MainWindow::genScriptSlot);
    connect(actionExecScript, &QAction::triggered, this, &MainWindow::execScriptSlot);
    connect(actionStopScript, &QAction::triggered, this, &MainWindow::stopScriptSlot);
    // A stop asked through userInput triggers the action, so it takes the same path as a click on
    // Stop.
    connect(&userInput, &CUserInput::stopAsked, actionStopScript, &QAction::trigger);
    connect(&userInput, &CUserInput::automaticModeOffAsked, this, &MainWindow::endAutomaticMode);
    connect(&userInput, &CUserInput::refusedBurstBegan, this, [this] { inputRefusedSlot(true); });
    connect(&userInput, &CUserInput::refusedBurstEnded, this, [this] { inputRefusedSlot(false); });
    // Queued, so resumeTimer runs only after the code that emitted pauseMayBegin has returned to
    // the event loop.
    connect(&userInput, &CUserInput::pauseMayBegin, this, &MainWindow::resumeTimer, Qt::QueuedConnection);
    connect(actionMessConsole, &QAction::triggered, this, &MainWindow::toggleMessageConsole);
    connect(messageConsole, &QPlainTextEdit::textChanged, this, &MainWindow::onMessConsoleTextChanged);
    connect(actionCreateFolder, &QAction::triggered, this, &MainWindow::createFolderSlot);
    connect(actionCreateSubFolder, &QAction::triggered, this, &MainWindow::createSubFolderSlot);
    connect(actionCreateScript, &QAction::triggered, this, &MainWindow::createScriptSlot);
    connect(actionRemoveTreeNode, &QAction::triggered, this, &MainWindow::removeTreeNodeSlot);
    connect(actionSaveScript, &QAction::triggered, this, &MainWindow::saveScriptSlot);
    connect(actionNewEd, &QAction::triggered, this, &MainWindow::newEdSlot);
    connect(actionNewClsEpd, &QAction::triggered, this, &MainWindow::newEd107Slot);
    connect(actionEditXml, &QAction::triggered, this, &MainWindow::editXmlSlot);
    connect(actionEditEd, &QAction::triggered, this, &MainWindow::editEdSlot);
    for (QTableView *table : {tableViewEpd, tableViewEpdPack, tableViewEsid, tableViewEsidPack})
        connect(table, &QAbstractItemView::doubleClicked, this, &MainWindow::onDoubleClickSlot);
    // Editors that hand back a new document; one that edits in place has no
    // such signal.
    for (QWidget *editor : {static_cast<QWidget *>(viewForm), epdForm, edTreeForm}) {
        // String-based, because only some editors declare the signal. Null editors and editors
        // without it are skipped. viewForm is cast so the list has one element type.
        if (editor && editor->metaObject()->indexOfSignal("edChanged(QTableView*,CNode*,int)") >= 0)
            connect(editor, SIGNAL(edChanged(QTableView*,CNode*,int)), this,
                    SLOT(saveXmlSlot(QTableView*,CNode*,int)));
    }
    connect(actionUnbindEd, &QAction::triggered, this, &MainWindow::unbindEdSlot);
    connect(actionBindEd, &QAction::triggered, this, &MainWindow::bindEdSlot);
    connect(actionMoveUp, &QAction::triggered, this, &MainWindow::moveUpSlot);
    connect(actionMoveDown, &QAction::triggered, this, &MainWindow::moveDownSlot);
    connect(actionRemoveEd, &QAction::triggered, this, &MainWindow::removeEdSlot);
    connect(actionRemoveAll, &QAction::triggered, this, &MainWindow::removeAllSlot);
    connect(actionAbout, &QAction::triggered, aboutForm, &QWidget::show);
    connect(actionAbstract, &QAction::triggered, this, &MainWindow::abstractSlot);
    connect(actionOptions, &QAction::triggered, this, &MainWindow::optionsSlot);
    connect(optionsForm, &OptionsForm::optionsChanged, this, &MainWindow::updateStatus);
}

void MainWindow::createStatusBar()
{
    // Each entry points at the member it fills and gives the label's minimum width and its stretch
    // in the status bar.
    struct Field
    {
        QLabel **label;
        int minimumWidth;
        int stretch;
        int num; // the settings page a click opens; 0 for none
    };
    const Field fields[] = {
        {&dateLabel, 80, 0, 1},     {&systemLabel, 110, 0, 2}, {&modeLabel, 105, 0, 3},
        {&modifiedLabel, 12, 0, 0}, {&positionLabel, 100, 1, 0},
    };
    for (const Field &field : fields) {
        QLabel *label = new QLabel(this);
        label->setMinimumWidth(field.minimumWidth);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Only labels with a page get the property and this window as event filter; eventFilter
        // turns a press on them into the settings dialog at that page.
        if (field.num) {
            label->setProperty("num", field.num);
            label->installEventFilter(this);
        }
        // Only positionLabel has stretch 1, so it takes the width the others leave.
        mainStatusBar->addWidget(label, field.stretch);
        *field.label = label;
    }
}

void MainWindow::setupModels()
{
    // A packet model and a message model share one store: both tables of the pair show epdData,
    // and the pair below shows esidData.
    epdPair.setup(new CPacketEPDModel(&epdData, this), tableViewEpdPack, splitter_epd,
                  new CEPDModel(&epdData, this), tableViewEpd);
    connect(qApp, &QApplication::focusChanged, this, &MainWindow::onFocusChangedSlot);
    connectPair(tableViewEpdPack, tableViewEpd);
    connect(tabWidget, &QTabWidget::currentChanged, this, &MainWindow::onTabChangedSlot);
    esidPair.setup(new CPacketESIDModel(&esidData, this), tableViewEsidPack, splitter_esid,
                   new CESIDModel(&esidData, this), tableViewEsid);
    connectPair(tableViewEsidPack, tableViewEsid);
    // Each table's selection changes update the actions, and any change to its model schedules one
    // fit of its columns.
    for (QTableView *table : {tableViewEpdPack, tableViewEpd, tableViewEsidPack, tableViewEsid}) {
        connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &MainWindow::updateEdActions);
        fitColumnsAfterChanges(table);
    }

    scriptModel = new CScriptCollectionModel(scriptTree, this);
    scriptTree->setModel(scriptModel);
    scriptTree->setColumnWidth(0, 195);
    connect(actionRefresh, &QAction::triggered, this, &MainWindow::refreshScriptSlot);
    connect(scriptEditor, &QPlainTextEdit::cursorPositionChanged, this,
            &MainWindow::onCurPositionChangedSlot);
    connect(messageConsole, &QPlainTextEdit::cursorPositionChanged, this,
            &MainWindow::onCurPositionChangedSlot);
    connect(scriptEditor->document(), &QTextDocument::modificationChanged, this,
            &MainWindow::onScriptChanged);
    // The question about unsaved changes comes before the stop of
    // automatic execution.
    QItemSelectionModel *selection = scriptTree->selectionModel();
    connect(selection, &QItemSelectionModel::selectionChanged, this, &MainWindow::onScriptSelectedSlot);
    connect(selection, &QItemSelectionModel::selectionChanged, this, &MainWindow::checkExecMode);
    connect(selection, &QItemSelectionModel::selectionChanged, this, &MainWindow::updateScriptActions);
}

void MainWindow::connectPair(QTableView *packets, QTableView *messages)
{
    for (QTableView *table : {packets, messages}) {
        // currentRowChanged misses a click on the row that is already current; clicked covers it.
        connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &MainWindow::onRowChangedSlot);
        connect(table, &QAbstractItemView::clicked, this, &MainWindow::onRowChangedSlot);
    }
}

namespace {

// A new separator each call, since one action can appear only once in a widget's list; the window
// owns it.
QAction *separator(QObject *parent)
{
    auto *action = new QAction(parent);
    action->setSeparator(true);
    return action;
}

} // namespace

void MainWindow::setupTreeContextMenu()
{
    scriptTree->setContextMenuPolicy(Qt::ActionsContextMenu);
    scriptTree->addActions({actionExecScript, separator(this), actionCreateFolder, actionCreateSubFolder,
                            actionCreateScript, separator(this), actionRefresh, separator(this),
                            actionRemoveTreeNode});
}

void MainWindow::setupScriptEditorMenu()
{
    scriptEditor->setContextMenuPolicy(Qt::ActionsContextMenu);
    scriptEditor->addActions({actionExecScript, actionSaveScript, separator(this), actionFind, actionMessConsole});
    connect(scriptEditor, &QPlainTextEdit::copyAvailable, this, &MainWindow::toggleScriptEditorContextMenu);
}

void MainWindow::setupMessConsoleMenu()
{
    messageConsole->setContextMenuPolicy(Qt::ActionsContextMenu);
    messageConsole->addAction(actionMessConsole);
    connect(messageConsole, &QPlainTextEdit::copyAvailable, this, &MainWindow::toggleMessConsoleContextMenu);
}

void MainWindow::setupTableContextMenu()
{
    tabWidget->setContextMenuPolicy(Qt::ActionsContextMenu);
    tabWidget->addActions({actionNewEd, actionEditXml, actionSaveEd, separator(this), actionBindEd,
                           actionUnbindEd, separator(this), actionMoveUp, actionMoveDown, separator(this),
                           actionGenScript});
}

// copyAvailable is true while text is selected. The editor's own menu with Copy then replaces the
// action menu, and the action menu returns once the selection is gone.
void MainWindow::toggleScriptEditorContextMenu(bool yes)
{
    scriptEditor->setContextMenuPolicy(yes ? Qt::DefaultContextMenu : Qt::ActionsContextMenu);
}

void MainWindow::toggleMessConsoleContextMenu(bool yes)
{
    messageConsole->setContextMenuPolicy(yes ? Qt::DefaultContextMenu : Qt::ActionsContextMenu);
}

void MainWindow::setInitialSizes()
{
    // The tree is wide enough for the title of its first column.
    const int treeWidth = scriptTree->header()->sectionSizeHint(0) + 2 * scriptTree->frameWidth();
    splitter_tree->setSizes({std::max(200, treeWidth), 200});
    scriptTree->setColumnWidth(0, std::max(195, scriptTree->header()->sectionSizeHint(0)));
    // The packet tables start short; with the stretch factors set in the constructor, extra height
    // goes to the message tables.
    splitter_epd->setSizes({90, 200});
    splitter_esid->setSizes({90, 200});
    setColumnWidths(tableViewEpdPack, kEpdPackWidths);
    setColumnWidths(tableViewEpd, kEpdWidths);
    setColumnWidths(tableViewEsidPack, kEsidPackWidths);
    setColumnWidths(tableViewEsid, kEsidWidths);
    // After the fixed widths, fitColumns can only widen a column whose title or cells would be
    // cut.
    for (QTableView *table : {tableViewEpdPack, tableViewEpd, tableViewEsidPack, tableViewEsid})
        fitColumns(table);
}

void MainWindow::updateStatus()
{
    // An operational day that is no date is named, and says why at a hover.
    const QString dayError = Settings::edDateError();
    // No error: the date is formatted. An error with an empty value reads as not set. An error
    // with a value shows that value in quotes, and the tooltip gives the reason.
    const QString day = dayError.isEmpty()        ? fromXmlDate(Settings::EDDate)
                        : Settings::EDDate.isEmpty() ? QStringLiteral("не задан")
                                                     : QStringLiteral("ошибка \"%1\"").arg(Settings::EDDate);
    dateLabel->setText(QStringLiteral("ОД: ") + day);
    dateLabel->setToolTip(dayError);
    systemLabel->setText(QStringLiteral("Система: ") + Settings::systemCodeName());
    modeLabel->setText(QStringLiteral("Режим: ") + Settings::modeName());
    // A nonzero execMode means automatic execution. checkExecMode runs only in manual mode, and
    // the Execute action can be checked only in automatic mode.
    const bool automatic = Settings::execMode.toInt() != 0;
    if (!automatic)
        checkExecMode();
    actionExecScript->setCheckable(automatic);
    // setInterval restarts a running timer with the new interval.
    if (timer.interval() != Settings::timeoutInterval())
        timer.setInterval(Settings::timeoutInterval());
}

void MainWindow::onFocusChangedSlot()
{
    // The first focused table becomes the focused view; with none focused, the last one stays.
    for (QTableView *table : {tableViewEpdPack, tableViewEpd, tableViewEsidPack, tableViewEsid}) {
        if (table->hasFocus()) {
            setFocusedView(table);
            break;
        }
    }
    // Only one Remove action is visible: the script node's while the tree or editor has focus, the
    // document's otherwise.
    actionRemoveTreeNode->setVisible(scriptTree->hasFocus() || scriptEditor->hasFocus());
    actionRemoveEd->setVisible(!actionRemoveTreeNode->isVisible());
    updateEdActions();
    onRowChangedSlot();
    onCurPositionChangedSlot();
}

void MainWindow::onTabChangedSlot(int page)
{
    // Pages 0 and 1 are the message tabs and page 2 the script tab, whose position comes from the
    // editor below.
    if (page < 2)
        onRowChangedSlot();
    onCurPositionChangedSlot();
    updateEdActions();
    updateSaveButtons();
}

void MainWindow::updateSaveButtons()
{
    actionSaveScript->setVisible(tabWidget->currentIndex() == 2);
    actionSaveEd->setVisible(!actionSaveScript->isVisible());
}

void MainWindow::onRowChangedSlot()
{
    QTableView *table = currentTable();
    if (!table)
        return;
    const QModelIndex current = table->selectionModel()->currentIndex();
    // With the third of ten rows current this reads "3 / 10"; with no current row, "0 / 10".
    positionLabel->setText(QStringLiteral("%1 / %2")
                               .arg(current.isValid() ? current.row() + 1 : 0)
                               .arg(table->model()->rowCount()));
}

void MainWindow::onCurPositionChangedSlot()
{
    if (messageConsole->hasFocus())
        updateCursorPosition(messageConsole);
    else if (scriptEditor->hasFocus() || tabWidget->currentIndex() == 2)
        updateCursorPosition(scriptEditor);
}

void MainWindow::updateCursorPosition(QPlainTextEdit *edit)
{
    const QTextCursor cursor = edit->textCursor();
    const QTextBlock block = cursor.block();
    // Line and column count from 1: at position 27 in the fifth block, which starts at 20, this
    // reads "5 : 8".
    positionLabel->setText(QStringLiteral("%2 : %3")
                               .arg(block.blockNumber() + 1)
                               .arg(cursor.position() - block.position() + 1));
    modifiedLabel->setText(scriptModified ? QStringLiteral("*") : QString());
}

void MainWindow::logMessage(const QString &text, bool clear)
{
    if (clear)
        messageConsole->clear();
    CConsoleText::of(messageConsole)->appendText(text);
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter acts as a double click on the focused widget, and the key still goes on to the base
    // class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        onDoubleClickSlot();
    QMainWindow::keyPressEvent(event);
}

void MainWindow::onDoubleClickSlot()
{
    QWidget *focus = QApplication::focusWidget();
    // A focused message table opens its document's editor; a packet table or any other widget gets
    // a report.
    if (focus == tableViewEpd || focus == tableViewEsid)
        editEdSlot();
    else
        reportSlot();
}

bool MainWindow::eventFilter(QObject *object, QEvent *event)
{
    // Only a press on the date, system or mode label opens its settings page, and never while a
    // script runs. That press is consumed; every other event passes on.
    const bool numbered = object == dateLabel || object == systemLabel || object == modeLabel;
    const QVariant num = object->property("num");
    if (numbered && event->type() == QEvent::MouseButtonPress && num.isValid() && !scriptRunning) {
        showOptions(num.toInt());
        return true;
    }
    return QMainWindow::eventFilter(object, event);
}

void MainWindow::optionsSlot()
{
    // Page 0 is the dialog's default page.
    showOptions(0);
}

// The settings are read again into the dialog only once what it holds
// typed is stored or dropped, as the user answers.
void MainWindow::showOptions(int page)
{
    if (leaveChangedOptions())
        optionsForm->load(page);
}

void MainWindow::abstractSlot()
{
    if (!abstractForm)
        return;
    abstractForm->show();
    abstractForm->raise();
    abstractForm->activateWindow();
}

void MainWindow::findSlot()
{
    // The find window is used only if it implements CTextFinder; otherwise the action does
    // nothing.
    if (auto *finder = dynamic_cast<CTextFinder *>(finderForm))
        finder->findIn(scriptEditor);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The running script is stopped first, whatever it catches; the window
    // closes once the run has ended.
    if (scriptRunning) {
        // The close waits either way; on Yes, closeAfterRun lets the end of the run close the
        // window.
        event->ignore();
        const CMessage question(QMessageBox::Question, windowTitle(),
                                QStringLiteral("Выполняется сценарий. Остановить его и закрыть окно?"),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (dialogs().message(question) == QMessageBox::Yes) {
            closeAfterRun = true;
            gateway.stop(true);
        }
        return;
    }
    // Every question is answered before anything the user drops goes: a
    // close cancelled at any of them leaves every window as it was.
    const int tab = tabWidget->currentIndex();
    // A QPointer becomes null if the active window is destroyed while a question is open.
    const QPointer<QWidget> active = QApplication::activeWindow();
    bool dropScript = false;
    QList<CTypedWork *> dropTyped;
    // Asked in order: the script, values typed in windows, the settings, then the tables. The
    // first refusal stops the chain, and the tab and active window are put back.
    if (!leaveChangedScript(scriptTree->selectionModel()->currentIndex(), windowTitle(), &dropScript)
        || !unstoredWork().leaveAll(windowTitle(), &dropTyped) || !leaveChangedOptions() || !leaveChangedTables()) {
        tabWidget->setCurrentIndex(tab);
        if (active) {
            active->raise();
            active->activateWindow();
        }
        event->ignore();
        return;
    }
    // Only now, with no later question able to cancel, does the dropped script lose its modified
    // mark.
    if (dropScript)
        scriptEditor->document()->setModified(false);
    // Gone now, they ask nothing as the windows close.
    for (CTypedWork *window : qAsConst(dropTyped))
        window->discardChanges();
    // No run follows the close, whatever is still under way.
    endAutomaticMode();
    event->accept();
}

bool MainWindow::leaveAtClose(QWidget *window, const QString &question, const std::function<bool()> &store)
{
    window->raise();
    window->activateWindow();
    // Yes stores, and a failed store keeps the window open; No leaves without storing; Cancel, or
    // a box closed otherwise, keeps it.
    switch (dialogs().message({QMessageBox::Warning, windowTitle(), question,
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel})) {
    case QMessageBox::Yes:
        return store();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

bool MainWindow::leaveChangedOptions()
{
    // With no pending changes this returns true without asking.
    return !optionsForm->holdsChanges()
        || leaveAtClose(optionsForm, QStringLiteral("Сохранить изменения настроек?"),
                        [this] { return optionsForm->saveChanges(); });
}

// Asked last: a "Да" to an editor's question has stored its message into
// the table.
bool MainWindow::leaveChangedTables()
{
    // With no changed messages, no question is asked. Otherwise the box defaults to Cancel, so
    // only an explicit Yes closes.
    const int changed = unstoredWork().changedMessages();
    if (changed == 0)
        return true;
    const CMessage question(QMessageBox::Warning, windowTitle(),
                            QStringLiteral("В таблицах изменённых и не сохранённых в файл ЭС: %1. "
                                           "Выйти без сохранения?")
                                .arg(changed),
                            QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
    return dialogs().message(question) == QMessageBox::Yes;
}
