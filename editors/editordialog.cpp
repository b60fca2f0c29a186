/*
 * Base of a message editor dialog that binds form widgets to a message's fields. open loads the
 * widgets and records each shown value. store writes the widgets back through the binding. The
 * guard reports a message that is gone, after which edLost marks the title, and it asks
 * storedValuesChanged whether a message's fields differ from what the form showed.
 */
#include "editors/editordialog.h"

#include "editors/formbinding.h"
#include "model/ced.h"
#include "shell/dialogplace.h"
#include "shell/dialogs.h"
#include "shell/unstoredwork.h"
#include "shell/viewform.h"

#include <QApplication>

#include <memory>

namespace {

const QString kGone = QStringLiteral(" (ЭС удален из таблицы)");
const QString kUntold = QStringLiteral(" (ЭС не определён в сохранённом пакете)");

} // namespace

CEditorDialog::CEditorDialog(ViewForm *viewForm, QWidget *parent)
    : QDialog(parent)
    , guard(new CEditedRow(this))
    , binding(new CFormBinding(this))
    , viewForm(viewForm)
{
    keepPlace(this);
    connect(guard, &CEditedRow::gone, this, &CEditorDialog::edLost);
    guard->setStoredChange([this](CED *now) { return storedValuesChanged(now); });
    unstoredWork().addWindow(this);
}

CEditorDialog::~CEditorDialog()
{
    unstoredWork().removeWindow(this);
}

CED *CEditorDialog::open(QTableView *view, CNode *node, int row)
{
    auto *ed = dynamic_cast<CED *>(node);
    if (!ed)
        return nullptr;
    // The first open keeps the designed title, so later opens and edLost add a suffix to it rather
    // than stacking suffixes.
    if (title.isEmpty())
        title = windowTitle();
    setWindowTitle(title);
    name = QStringLiteral("ЭС ") + ed->nodeName;
    guard->set(view, ed, row);
    // Cleared first, so a reopen compares only against the newly shown message.
    shownValues.clear();
    binding->loadWidgets([this, ed](int code) -> QString & {
        shownValues.insert(code, ed->field(code));
        return ed->field(code);
    });
    return ed;
}

bool CEditorDialog::holdsChanges() const
{
    return isVisible() && binding->changed();
}

QString CEditorDialog::editedName() const
{
    return name;
}

CED *CEditorDialog::editedDocument() const
{
    return guard->document();
}

void CEditorDialog::discardChanges()
{
    close();
}

CED *CEditorDialog::edited(const QString &operation) const
{
    CED *ed = guard->document();
    if (!ed)
        warningBox(operation,
                   guard->lossText(QStringLiteral("Редактируемый ЭС удален из таблицы, изменения сохранить некуда.")));
    return ed;
}

void CEditorDialog::store(CED *target) const
{
    binding->storeWidgets([target](int code) -> QString & { return target->field(code); });
}

void CEditorDialog::storeInPlace(CED *ed) const
{
    // The rendering before the store is passed on so that noteChangeSince can judge a change
    // against what the message wrote before.
    const QByteArray before = ed->rendering();
    store(ed);
    ed->noteChangeSince(before);
}

bool CEditorDialog::storedFits(CED *target) const
{
    // The form is stored into a clone, so target stays as it was; the clone is deleted on return.
    const std::unique_ptr<CED> stored(static_cast<CED *>(target->clone()));
    store(stored.get());
    return guard->totalsFit(stored.get());
}

bool CEditorDialog::storedValuesChanged(CED *now) const
{
    for (auto it = shownValues.cbegin(); it != shownValues.cend(); ++it) {
        if (now->field(it.key()) != it.value())
            return true;
    }
    return false;
}

void CEditorDialog::print(CED *printed) const
{
    // print takes ownership of printed, and the copy is deleted when print returns.
    std::unique_ptr<CED> copy(printed);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    store(copy.get());
    viewForm->report(copy.get());
    QApplication::restoreOverrideCursor();
}

void CEditorDialog::edLost()
{
    // untold picks which reason is added to the kept title.
    setWindowTitle(title + (guard->untold() ? kUntold : kGone));
}
