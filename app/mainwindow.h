#pragma once

// The main window: the payment and service stores in their two pairs of
// tables, the script tree, editor and interpreter console, and every child
// window, created once and shown on demand.

#include "ui_MainWindow.h"

#include "app/userinput.h"
#include "scripting/scriptgateway.h"
#include "shell/viewpair.h"
#include "shell/workdata.h"

#include <QItemSelection>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class AboutForm;
class CED;
class CNode;
class CScriptCollectionModel;
class CUfebsReader;
class CWaitCursor;
class CWorkDataModel;
class OptionsForm;
class QLabel;
class ViewForm;
enum class ChildWindow;

class MainWindow : public QMainWindow, private Ui::MainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Files a document of docType 1 to 5 into its store (replace empties
    // the store first) and takes it; anything else is refused with a box
    // and deleted. True when filed.
    bool addEd(CNode *node, bool replace);
    // Shows ed in its table: its tab, the focus and the current row. False
    // when no table shows documents of its kind.
    bool selectEd(CED *ed);
    // Makes ed the current row of its table; the tab and the focus stay.
    bool markEd(CED *ed);
    // The packet or message at the current row of the current table.
    CED *currentEd() const;
    QTableView *viewForDocType(CNode *node) const;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    void resetSlot();
    void openEdSlot();
    void openAddEdSlot();
    void saveEdSlot();
    void removeEdSlot();
    void unbindEdSlot();
    void bindEdSlot();
    void removeAllSlot();
    void newEdSlot();
    void newEd107Slot();
    void onDoubleClickSlot();
    void reportSlot();
    void editXmlSlot();
    void editEdSlot();
    void saveXmlSlot(QTableView *view, CNode *ed, int row);
    void moveUpSlot();
    void moveDownSlot();
    void genScriptSlot();
    void execScriptSlot();
    void stopScriptSlot();
    // Says on the status bar, while a burst of input is refused, that it
    // is.
    void inputRefusedSlot(bool refused);
    void timerSlot();
    // The tick that fell due inside work under way or while the user was
    // busy, once that has ended.
    void resumeTimer();
    void checkExecMode();
    void createFolderSlot();
    void createSubFolderSlot();
    void createScriptSlot();
    void removeTreeNodeSlot();
    void saveScriptSlot();
    void refreshScriptSlot();
    void findSlot();
    void onScriptSelectedSlot(const QItemSelection &selected, const QItemSelection &deselected);
    void abstractSlot();
    void onFocusChangedSlot();
    void onRowChangedSlot();
    void onCurPositionChangedSlot();
    void onTabChangedSlot(int page);
    void onScriptChanged(bool changed);
    void toggleScriptEditorContextMenu(bool yes);
    void toggleMessConsoleContextMenu(bool yes);
    void toggleMessageConsole();
    void showMessageConsole(bool visible = true);
    void onMessConsoleTextChanged();
    void updateScriptActions(const QItemSelection &selected, const QItemSelection &deselected);
    void updateEdActions(const QItemSelection &selected = {}, const QItemSelection &deselected = {});
    void updateStatus();
    void updateSaveButtons();

public slots:
    void optionsSlot();

private:
    void createChildWindows();
    QWidget *createChildWindow(ChildWindow kind);
    void connectActions();
    void createStatusBar();
    void setupModels();
    void connectPair(QTableView *packets, QTableView *messages);
    void setupTreeContextMenu();
    void setupScriptEditorMenu();
    void setupMessConsoleMenu();
    void setupTableContextMenu();
    void setInitialSizes();
    void updateCursorPosition(QPlainTextEdit *edit);
    void logMessage(const QString &text, bool clear);

    // The table of the visible message tab that last had the focus; null
    // on the script tab or before a table of this tab had the focus.
    QTableView *currentTable() const;
    // Makes table the focused table of its tab.
    void setFocusedView(QTableView *table);
    CWorkDataModel *modelOf(QTableView *table) const;
    const CViewPair &pairOf(QTableView *table) const;
    bool isMessageTable(QTableView *table) const;
    QModelIndexList selectedRows(QTableView *table) const;
    // The editor for doc shown in table, or null while there is none.
    QWidget *editorFor(QTableView *table, CNode *doc) const;

    void openEd(bool replace);
    // The documents of files, in order; a file that cannot be read is
    // skipped or ends the reading, as the user answers.
    std::vector<std::unique_ptr<CNode>> readFiles(const QStringList &files, const QString &caption,
                                                  CWaitCursor &wait);
    // Whether the stores that nodes would empty may go: asked when they
    // hold messages changed since they were last read or written, or
    // windows hold values typed for their documents.
    bool emptyingConfirmed(const std::vector<std::unique_ptr<CNode>> &nodes, const QString &caption,
                           CWaitCursor &wait);
    // One read with envelopes unwrapped; null with the reader's error. The
    // reader's warnings join lines.
    CNode *readEd(CUfebsReader &reader, const QString &path, QStringList &lines);
    void saveEds(CWorkDataModel *model, const QModelIndexList &rows, QString &fileName, bool asPacket);
    void newEd(const QString &name);
    void moveEd(int step);

    void selectTreeNode(const QModelIndex &index, bool quiet);
    void createTreeNode(QModelIndex (CScriptCollectionModel::*create)(const QModelIndex &));
    // Removes the folder that was current and leaves nothing current.
    void removeWithLooseText(const QModelIndex &folder);
    void setScriptText(const QString &text);
    QString scriptText() const;
    // Stores the editor's text as the current script; false, with the text
    // and its mark kept, when it could not be stored.
    bool storeScript();
    bool storeScriptAt(const QModelIndex &script);
    // Asks whether to store the changed script; Cancel when it stays open.
    QMessageBox::StandardButton askToStoreScript(const QString &title, const QModelIndex &script);
    // Before the editor leaves script: changed text is stored or dropped as
    // the user answers; false when it stays (cancelled, or not stored).
    // Changed text of no script can only be dropped or kept. With dropLater
    // given, text the user drops keeps its mark and dropLater is set: the
    // caller drops it once it goes on.
    bool leaveChangedScript(const QModelIndex &script,
                            const QString &title = QStringLiteral("Редактирование сценария"),
                            bool *dropLater = nullptr);
    // The settings dialog, read again and shown at page.
    void showOptions(int page);
    // Before the window closes (after the script and the windows' typed
    // values) or the settings are read again: the settings dialog that
    // holds changes stores them or lets them go as the user answers; false
    // when they stay (cancelled, or not stored).
    bool leaveChangedOptions();
    // Asks about window's changes at the close, the window brought up
    // first; "Да" stores them. False when the window stays open.
    bool leaveAtClose(QWidget *window, const QString &question, const std::function<bool()> &store);
    // Asks once whether to close while the tables hold messages that no
    // file holds as they are; false when the window stays open.
    bool leaveChangedTables();
    // Runs the editor's text and files what it saved. Nothing is disabled
    // meanwhile: the user's input is refused (see CUserInput), and work
    // that must wait for the run sees it under way (CBusyWork). A run of
    // the timer leaves the tab and the focus as they are.
    void runScript(bool byTimer = false);
    // Automatic execution stops and the action shows it off; false when it
    // was not running.
    bool endAutomaticMode();

    AboutForm *aboutForm = nullptr;
    ViewForm *viewForm = nullptr;
    QWidget *abstractForm = nullptr;
    OptionsForm *optionsForm = nullptr;
    QWidget *epdForm = nullptr;
    QWidget *clsEpdForm = nullptr;
    QWidget *edTreeForm = nullptr;
    QWidget *finderForm = nullptr;

    CWorkData epdData;
    CWorkData esidData;
    CViewPair epdPair;
    CViewPair esidPair;
    CViewPairDocuments epdDocuments{&epdPair};
    CViewPairDocuments esidDocuments{&esidPair};
    CScriptGateway gateway;
    QTimer timer;
    CUserInput userInput{this};

    QTableView *focusedView = nullptr;
    // The table of each message tab that last had the focus.
    QTableView *tabTables[2] = {nullptr, nullptr};
    bool scriptModified = false;
    bool scriptRunning = false;
    // The user chose to stop the run and close the window.
    bool closeAfterRun = false;
    CScriptCollectionModel *scriptModel = nullptr;

    QLabel *dateLabel = nullptr;
    QLabel *systemLabel = nullptr;
    QLabel *modeLabel = nullptr;
    QLabel *modifiedLabel = nullptr;
    QLabel *positionLabel = nullptr;
};
