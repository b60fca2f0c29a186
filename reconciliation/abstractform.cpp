/*
 * Gathers ED211 statements into a table and runs reconciliation over the selected rows. A
 * statement comes either from a chosen file, replacing or extending the list, or from the document
 * index after a scan. The form owns the statement copies in statements, and clearList both deletes
 * them and empties the table, so table row i always shows statements[i]. While busy is set every
 * slot that changes state returns at once, and a close requested then is held back until
 * setBusy(false) performs it.
 */
#include "reconciliation/abstractform.h"

#include "messages/statement/ed211.h"
#include "model/formatting.h"
#include "model/settings.h"
#include "reconciliation/docindex.h"
#include "resources/images/images.h"
#include "shell/dialogs.h"
#include "shell/viewform.h"
#include "transport/ufebsreader.h"

#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>

#include <memory>

namespace {

// Column titles; their order must match the cells array built in addStatementRow.
const char *const kHeaders[] = {"ЭС", "Вид", "Дата", "Время", "Номер счета", "Часть"};

// A sunken status-bar panel; it has no parent until statusbar->addWidget takes it.
QLabel *caption(int minimumWidth)
{
    auto *label = new QLabel;
    label->setMinimumWidth(minimumWidth);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

bool isStatement(const CED *message)
{
    return message && message->nodeName == QLatin1String("ED211");
}

// Copies of the statement that the message is, or of those its service
// packet carries, in packet order.
QList<CED211 *> statementsIn(CED *message)
{
    QList<CED *> candidates{message};
    // A service packet is replaced by its direct items, searched one level deep; any other message
    // is its own only candidate.
    if (message->nodeName == QLatin1String("PacketESID")) {
        candidates.clear();
        for (int i = 0; i < message->itemCount(); ++i)
            candidates.append(message->item(i));
    }
    // The caller owns the returned statements; openStatement appends them to statements, which
    // clearList deletes.
    QList<CED211 *> copies;
    for (CED *candidate : qAsConst(candidates))
        if (CED211 *statement = isStatement(candidate) ? copyAs<CED211>(candidate) : nullptr)
            copies.append(statement);
    return copies;
}

} // namespace

AbstractForm::AbstractForm(ViewForm *view, QWidget *parent) : QMainWindow(parent), viewForm(view)
{
    registerImages();
    setupUi(this);
    // Courier New, or a metric-compatible monospace where it is missing, so
    // that the padded numbers of the report line up.
    QFont font = plainTextEdit->font();
    font.setStyleHint(QFont::TypeWriter);
    plainTextEdit->setFont(font);
    // The second pane gets twice the extra space the first one gets.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);

    connect(actionOpen, &QAction::triggered, this, &AbstractForm::openSlot);
    connect(actionAdd, &QAction::triggered, this, &AbstractForm::addSlot);
    connect(actionClose, &QAction::triggered, this, &QWidget::close);
    connect(actionClearAll, &QAction::triggered, this, &AbstractForm::clearAllSlot);
    connect(actionExec, &QAction::triggered, this, &AbstractForm::execSlot);
    connect(actionRefresh, &QAction::triggered, this, &AbstractForm::refreshSlot);
    connect(actionView, &QAction::triggered, this, &AbstractForm::viewSlot);
    connect(tableWidget, &QTableWidget::cellDoubleClicked, this, &AbstractForm::viewSlot);

    QStringList headers;
    for (const char *header : kHeaders)
        headers.append(QString::fromUtf8(header));
    tableWidget->setColumnCount(headers.size());
    tableWidget->setHorizontalHeaderLabels(headers);
    tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);

    timeCaption = caption(125);
    countsCaption = caption(100);
    statusbar->addWidget(timeCaption);
    statusbar->addWidget(countsCaption, 1);

    analysis.setOutput(plainTextEdit, timeCaption, countsCaption);
    // Starts with an empty table and an empty log before the first status is shown.
    clearList();
    analysis.showStatus(QStringLiteral("Выписка не загружена."));
}

AbstractForm::~AbstractForm()
{
    clearList();
}

void AbstractForm::showForm()
{
    show();
    raise();
    activateWindow();
}

void AbstractForm::openSlot()
{
    openStatement(false);
}

void AbstractForm::addSlot()
{
    openStatement(true);
}

void AbstractForm::openStatement(bool add)
{
    if (busy)
        return;
    const QString fileName =
        dialogs().openFileName(this, QStringLiteral("Открыть файл, содержащий выписку ED211"), QDir::currentPath(),
                               QStringLiteral("Файл УФЭБС (*.dat *.xml);;Все файлы (*.*)"));
    if (fileName.isEmpty())
        return;
    // Open replaces the list, while Add keeps it and appends.
    if (!add)
        clearList();

    CUfebsReader reader(true);
    // The tree is freed when openStatement returns, so only the statement copies outlive it.
    std::unique_ptr<CNode> root(reader.readFile(fileName, true));
    if (auto *message = dynamic_cast<CED *>(root.get())) {
        statements.append(statementsIn(message));
    } else {
        analysis.log(QStringLiteral("Невозможно прочесть содержимое ЭС."));
        analysis.logUnreadFile(fileName, reader.errorString());
    }
    // Runs even when reading failed; with nothing new it adds no rows but still selects row 0.
    addStatementRow();
    if (statements.isEmpty())
        analysis.log(QStringLiteral("Файл не содержит ЭСИД ED211 с окончательной или промежуточной выпиской."));
}

void AbstractForm::addStatementRow()
{
    // Starts at the current row count, so only statements appended since the last call get rows:
    // with 3 rows and 5 statements, rows 3 and 4 are added.
    for (int row = tableWidget->rowCount(); row < statements.size(); ++row) {
        const CED211 &statement = *statements.at(row);
        const QString cells[] = {
            statement.nodeName,
            statement.AbstractKind == QLatin1String("0") ? QStringLiteral("Окон.") : QStringLiteral("Пром."),
            fromXmlDate(statement.AbstractDate),
            statement.EndTime,
            statement.Acc,
            statement.PartInfo.PartNo,
        };
        tableWidget->insertRow(row);
        for (int column = 0; column < int(std::size(cells)); ++column)
            tableWidget->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    tableWidget->resizeColumnsToContents();
    tableWidget->selectRow(0);
}

void AbstractForm::clearList()
{
    tableWidget->setRowCount(0);
    // The pointers are deleted before they are dropped, since the list owns what they point to.
    qDeleteAll(statements);
    statements.clear();
    analysis.clearOutput();
}

void AbstractForm::clearAllSlot()
{
    if (busy)
        return;
    CAnalysis::clearAll();
    clearList();
}

void AbstractForm::reloadSettings()
{
    Settings::init();
    QString error;
    if (!Settings::load(&error))
        analysis.log(error);
    analysis.log(QStringLiteral("Каталог полученных файлов: %1").arg(Settings::ChkDir));
    analysis.log(QStringLiteral("Каталог отправленных файлов: %1").arg(Settings::SndDir));
}

void AbstractForm::refreshSlot()
{
    if (busy)
        return;
    // Busy is set before the list is cleared and the scan runs, so no slot can touch the list
    // meanwhile.
    setBusy(true);
    clearList();
    reloadSettings();
    analysis.scan();
    // Only index entries with a read document give a statement; the rest are skipped.
    for (const CDocIndexEntry *entry : qAsConst(*docIndex.mapFor(QStringLiteral("ED211"))))
        if (CED211 *statement = entry->document ? copyAs<CED211>(entry->document) : nullptr)
            statements.append(statement);
    addStatementRow();
    if (statements.isEmpty())
        analysis.log(QStringLiteral(
            "В каталогах сканирования нет файлов, содержащих ЭСИД ED211 с окончательной или промежуточной выпиской."));
    setBusy(false);
}

QList<int> AbstractForm::selectedRows() const
{
    QList<int> rows;
    // Rows come range by range, and each range from top to bottom.
    for (const QTableWidgetSelectionRange &range : tableWidget->selectedRanges())
        for (int row = range.topRow(); row <= range.bottomRow(); ++row)
            rows.append(row);
    return rows;
}

void AbstractForm::execSlot()
{
    if (busy)
        return;
    analysis.clearOutput();
    reloadSettings();
    // The debit and credit choices are taken once, before any row runs.
    analysis.setSides(checkBoxDb->isChecked(), checkBoxCd->isChecked());
    const QList<int> rows = selectedRows();
    // Returns before setBusy, so an empty selection never enters the busy state.
    if (rows.isEmpty()) {
        analysis.log(QStringLiteral("ЭСИД ED211 с выпиской не загружен или не выбран. Выверка не выполнена."));
        return;
    }
    setBusy(true);
    CAnalysisCounts totals;
    QElapsedTimer timer;
    timer.start();
    for (int row : rows) {
        // value() gives nullptr for a row with no statement.
        analysis.setStatement(statements.value(row));
        totals += analysis.exec();
    }
    // Drops the analysis's pointer so that it cannot outlive a statement that clearList later
    // deletes.
    analysis.setStatement(nullptr);
    analysis.showProgress(QStringLiteral("Результаты выверки:"), totals);
    // Elapsed time in milliseconds.
    analysis.showProgress(QStringLiteral("Выполнено:"), int(timer.elapsed()));
    setBusy(false);
}

void AbstractForm::viewSlot()
{
    const int row = tableWidget->currentRow();
    // currentRow is -1 when there is no current cell.
    if (row >= 0 && row < statements.size())
        viewForm->report(statements.at(row));
}

void AbstractForm::setBusy(bool on)
{
    busy = on;
    // work exists only while busy, so the other windows see the run for exactly that span.
    if (on)
        work.emplace();
    else
        work.reset();
    for (QAction *action : {actionOpen, actionAdd, actionClearAll, actionRefresh, actionExec, actionView, actionClose})
        action->setEnabled(!on);
    checkBoxDb->setEnabled(!on);
    checkBoxCd->setEnabled(!on);
    tableWidget->setEnabled(!on);
    // A close held back during the run is done now; closeEvent runs again with busy cleared and
    // lets it through.
    if (!on && closePending) {
        closePending = false;
        close();
    }
}

void AbstractForm::closeEvent(QCloseEvent *event)
{
    if (busy) {
        closePending = true;
        // Ignoring the event keeps the window open until the run ends.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
