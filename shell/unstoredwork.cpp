/*
 * Keeps one process-wide register of editing windows and document stores, and asks the user before
 * their changes are lost. Windows and stores are added and removed by pointer, each store with its
 * tables' name. windowsOn filters the windows by their document. leaveConfirmed asks one window
 * with Yes, No or Cancel, and leaveAll walks every window in order. dropConfirmed puts a single
 * question for chosen windows and stores, and discards window changes only after Yes.
 * takeOverConfirmed asks through dropConfirmed about the windows whose messages a stored packet
 * drops.
 */
#include "shell/unstoredwork.h"

#include "model/ced.h"
#include "shell/dialogs.h"
#include "shell/editedrow.h"
#include "shell/workdata.h"
#include "shell/workdatamodel.h"

#include <QWidget>

#include <algorithm>

namespace {

QWidget *windowOf(const CTypedWork *work)
{
    // Null when the work is not a widget: callers then raise nothing and the part's window title
    // is empty.
    return const_cast<QWidget *>(dynamic_cast<const QWidget *>(work));
}

// "Изменения ЭС ED101 в окне «…» не сохранены.", or a line for each part.
QString windowsSentence(const QStringList &parts)
{
    if (parts.size() == 1)
        return QStringLiteral("Изменения %1 не сохранены. ").arg(parts.first());
    return QStringLiteral("Не сохранены изменения:\n%1.\n").arg(parts.join(QStringLiteral(";\n")));
}

// "В таблице ЭПС изменённых и не сохранённых в файл ЭС: 2. "
QString tablesSentence(const QStringList &tables, int changed)
{
    return QStringLiteral("%1 %2 изменённых и не сохранённых в файл ЭС: %3. ")
        .arg(tables.size() > 1 ? QStringLiteral("В таблицах") : QStringLiteral("В таблице"),
             tables.join(QStringLiteral(" и ")))
        .arg(changed);
}

} // namespace

QString CTypedWork::saveQuestion() const
{
    return QStringLiteral("Сохранить изменения в %1?").arg(editedName());
}

QStringList CTypedWork::typedParts() const
{
    const QWidget *window = windowOf(this);
    return {QStringLiteral("%1 в окне «%2»").arg(editedName(), window ? window->windowTitle() : QString())};
}

void CUnstoredWork::addWindow(CTypedWork *window)
{
    windows.append(window);
}

void CUnstoredWork::removeWindow(CTypedWork *window)
{
    // Every registration of the window goes, duplicates included.
    windows.removeAll(window);
}

void CUnstoredWork::addStore(const CWorkData *store, const QString &tables)
{
    stores.append({store, tables});
}

void CUnstoredWork::removeStore(const CWorkData *store)
{
    const auto named = [store](const QPair<const CWorkData *, QString> &entry) { return entry.first == store; };
    // Every entry of the store is erased, whatever tables' name it was added with.
    stores.erase(std::remove_if(stores.begin(), stores.end(), named), stores.end());
}

QList<CTypedWork *> CUnstoredWork::windowsOn(const std::function<bool(const CED *)> &taken) const
{
    QList<CTypedWork *> holding;
    // A window's document first: asking whether it holds values may cost.
    for (CTypedWork *window : windows) {
        const CED *document = window->editedDocument();
        if (document && taken(document) && window->holdsChanges())
            holding << window;
    }
    return holding;
}

QList<CTypedWork *> CUnstoredWork::windowsIn(const CWorkData *store) const
{
    return windowsOn([store](const CED *document) { return storeHolds(store, document); });
}

// A store listed twice is counted twice.
int CUnstoredWork::changedIn(const QList<const CWorkData *> &counted) const
{
    int changed = 0;
    for (const CWorkData *store : counted)
        changed += store->countChangedSinceFiled();
    return changed;
}

int CUnstoredWork::changedMessages() const
{
    int changed = 0;
    for (const auto &named : stores)
        changed += named.first->countChangedSinceFiled();
    return changed;
}

bool CUnstoredWork::leaveConfirmed(CTypedWork *window, const QString &title, bool *dropped) const
{
    // A window without changes is left without a question.
    if (!window->holdsChanges())
        return true;
    if (QWidget *shown = windowOf(window)) {
        shown->raise();
        shown->activateWindow();
    }
    switch (dialogs().message({QMessageBox::Warning, title, window->saveQuestion(),
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel})) {
    case QMessageBox::Yes:
        // The result of the save decides: a failed save keeps the window open.
        return window->saveChanges();
    case QMessageBox::No:
        // Nothing is discarded here; the caller learns of the drop through *dropped and discards
        // later.
        if (dropped)
            *dropped = true;
        return true;
    // Cancel or a closed box keeps the window.
    default:
        return false;
    }
}

bool CUnstoredWork::leaveAll(const QString &title, QList<CTypedWork *> *dropLater) const
{
    for (CTypedWork *window : windows) {
        bool dropped = false;
        // The first refusal stops the walk: windows after it are not asked, while those before
        // keep their saves, and dropLater keeps what it had gathered.
        if (!leaveConfirmed(window, title, &dropped))
            return false;
        if (dropped)
            dropLater->append(window);
    }
    return true;
}

bool CUnstoredWork::dropConfirmed(const QString &title, const QList<CTypedWork *> &held,
                                  const QList<const CWorkData *> &emptied, const QString &goOn) const
{
    QList<CTypedWork *> holding;
    QStringList parts;
    for (CTypedWork *window : held) {
        // Only windows that still hold changes are named, and only those are discarded after Yes.
        if (window->holdsChanges()) {
            holding << window;
            parts << window->typedParts();
        }
    }
    QStringList tables;
    int changed = 0;
    for (const auto &named : stores) {
        // Only stores in emptied count. For example, stores with 2 and 0 changes give "В таблице X
        // … : 2." naming X alone.
        const int count = emptied.contains(named.first) ? named.first->countChangedSinceFiled() : 0;
        changed += count;
        if (count > 0)
            tables << named.second;
    }
    // Nothing would be lost, so no question is asked.
    if (parts.isEmpty() && changed == 0)
        return true;
    QString text = parts.isEmpty() ? QString() : windowsSentence(parts);
    if (changed > 0)
        text += tablesSentence(tables, changed);
    // Cancel is the default button, so a quick Enter loses nothing.
    const CMessage question(QMessageBox::Warning, title, text + goOn, QMessageBox::Yes | QMessageBox::Cancel,
                            QMessageBox::Cancel);
    if (dialogs().message(question) != QMessageBox::Yes)
        return false;
    for (CTypedWork *window : qAsConst(holding))
        window->discardChanges();
    return true;
}

bool CUnstoredWork::takeOverConfirmed(const CEditedRow &row, CNode *document, const QString &title) const
{
    CWorkDataModel *model = row.model();
    if (!model)
        return true;
    const CDroppedMessages dropped =
        model->workData()->messagesDroppedBy(row.row(), dynamic_cast<CED *>(document));
    // The inner lambda holds the list by reference, which is valid while dropped lives through
    // both windowsOn calls.
    const auto among = [](const QList<CED *> &messages) {
        return [&messages](const CED *message) {
            return std::find(messages.cbegin(), messages.cend(), message) != messages.cend();
        };
    };
    const QList<CTypedWork *> gone = windowsOn(among(dropped.gone));
    const QList<CTypedWork *> untold = windowsOn(among(dropped.untold));
    // The reason names the lost messages' case: only gone ones, only untold ones, or both. When
    // both are empty, dropConfirmed finds nothing and asks no question.
    const QString why =
        untold.isEmpty() ? QStringLiteral("ЭС, к которым они относятся, в сохраняемом пакете нет.")
        : gone.isEmpty() ? QStringLiteral("ЭС, к которым они относятся, не определить среди изменённых в сохраняемом "
                                          "пакете ЭС того же вида с теми же EDNo, EDDate и EDAuthor.")
                         : QStringLiteral("ЭС, к которым они относятся, в сохраняемом пакете нет или их не определить "
                                          "среди изменённых ЭС того же вида с теми же EDNo, EDDate и EDAuthor.");
    // No store is emptied here, so only windows are counted.
    return dropConfirmed(title, gone + untold, {}, why + QStringLiteral(" Сохранить без них?"));
}

CUnstoredWork &unstoredWork()
{
    static CUnstoredWork work;
    return work;
}

bool storeHolds(const CWorkData *store, const CED *document)
{
    // A store holds a document that is one of its packets or the document of any of its rows.
    return std::find(store->packets.cbegin(), store->packets.cend(), document) != store->packets.cend()
        || std::any_of(store->rows.cbegin(), store->rows.cend(),
                       [document](const WorkItem &row) { return row.document == document; });
}
