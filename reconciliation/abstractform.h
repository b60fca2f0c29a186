#pragma once

// The reconciliation window: statements ED211 taken from a file or from
// the scanned directories, reconciled on request, with the findings in its
// log pane and the totals in its status bar.

#include "reconciliation/analysisabstract.h"
#include "shell/busywork.h"
#include "ui_AbstractForm.h"

#include <QList>
#include <QMainWindow>

#include <optional>

class CED211;
class ViewForm;
class QLabel;

class AbstractForm : public QMainWindow, private Ui::AbstractForm
{
    Q_OBJECT

public:
    // view prints a statement; not owned.
    AbstractForm(ViewForm *view, QWidget *parent = nullptr);
    ~AbstractForm() override;

    // Shows the window, or brings it to the front; what the main window's
    // action "Выверка документов..." calls.
    void showForm();
    // A scan or a reconciliation is running.
    bool isBusy() const { return busy; }

public slots:
    // While busy the slots that change the list, the index or the log do
    // nothing, whoever calls them.
    void openSlot();
    void addSlot();
    void clearAllSlot();
    void refreshSlot();
    void execSlot();
    void viewSlot();

protected:
    // While busy, closing waits for the run to end.
    void closeEvent(QCloseEvent *event) override;

private:
    void openStatement(bool add);
    void addStatementRow();
    void clearList();
    // Reads the settings again and logs both directories.
    void reloadSettings();
    // The rows of every selected range, top to bottom.
    QList<int> selectedRows() const;
    void setBusy(bool on);

    QList<CED211 *> statements;
    CAnalysisAbstract analysis;
    QLabel *timeCaption;
    QLabel *countsCaption;
    ViewForm *viewForm;
    bool busy = false;
    // The other windows see the scan or the reconciliation under way.
    std::optional<CBusyWork> work;
    bool closePending = false;
};
