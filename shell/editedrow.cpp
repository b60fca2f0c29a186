#include "shell/editedrow.h"

#include "model/ced.h"
#include "model/formatting.h"
#include "shell/dialogs.h"
#include "shell/workdatamodel.h"

#include <QTableView>

namespace {

// The first of the fields ids that ed holds a value for; empty for none.
QString firstField(CED *ed, std::initializer_list<int> ids)
{
    for (int id : ids) {
        const QString value = ed->field(id);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

// A message as the clerk sees it in the tables and the editors: its kind,
// number (its document's, else its own), amount and payee, those it has.
QString shownAs(CED *ed)
{
    QString text = QStringLiteral("ЭС ") + ed->nodeName;
    const QString number = firstField(ed, {Field::AccDocNo, Field::EDNo});
    if (!number.isEmpty())
        text += QStringLiteral(" № ") + number;
    const QString sum = ed->field(Field::Sum);
    if (!sum.isEmpty())
        text += QStringLiteral(" на сумму ") + namedAmount(sum);
    const QString payee = firstField(ed, {Field::PayeeName, Field::BeneficiaryName});
    if (!payee.isEmpty())
        text += QStringLiteral(", получатель ") + payee;
    return text;
}

} // namespace

CEditedRow::CEditedRow(QObject *parent)
    : QObject(parent)
{
}

void CEditedRow::set(QTableView *table, CNode *document, int row)
{
    view = table;
    edited = dynamic_cast<CED *>(document);
    setName = edited ? edited->nodeName : QString();
    givenRow = row;
    lostUntold = false;
    foundRow = row;
    noteShown();
    replacedSince = false;
    for (const QMetaObject::Connection &connection : qAsConst(watch))
        disconnect(connection);
    watch.clear();
    if (CWorkDataModel *store = model()) {
        watch << connect(store, &QAbstractItemModel::modelReset, this, &CEditedRow::check)
              << connect(store, &QAbstractItemModel::rowsRemoved, this, &CEditedRow::check)
              << connect(store, &QObject::destroyed, this, &CEditedRow::check)
              << connect(store, &CWorkDataModel::documentReplaced, this, &CEditedRow::follow)
              << connect(store, &CWorkDataModel::documentUntold, this, &CEditedRow::lose);
    }
}

CWorkDataModel *CEditedRow::model() const
{
    return view ? qobject_cast<CWorkDataModel *>(view->model()) : nullptr;
}

int CEditedRow::row() const
{
    CWorkDataModel *store = model();
    if (!store)
        return givenRow;
    // The row found last while it still holds the document, which has no
    // other row; else a search of the table.
    if (foundRow < 0 || foundRow >= store->rowCount() || store->nodeAt(store->index(foundRow, 0)) != edited)
        foundRow = store->indexOf(edited).row();
    return foundRow;
}

CED *CEditedRow::packet() const
{
    CWorkDataModel *store = model();
    const int at = store && edited ? row() : -1;
    return at >= 0 && at < store->rowCount() ? store->packetAt(at) : nullptr;
}

bool CEditedRow::totalsFit(CNode *now) const
{
    auto *message = dynamic_cast<CED *>(now);
    if (!message)
        return true;
    QString why = message->totalRefusal(edited, message->nodeName);
    CED *holder = why.isEmpty() ? packet() : nullptr;
    if (holder)
        why = holder->replaceRefusal(edited, message);
    if (why.isEmpty())
        return true;
    warningBox(QStringLiteral("Сохранение ЭС"), QStringLiteral("ЭС %1 не сохранён: %2").arg(setName, why));
    return false;
}

QString CEditedRow::lossText(const QString &gone) const
{
    if (!lostUntold)
        return gone;
    return QStringLiteral("Пакет сохранён с изменёнными ЭС %1, у которых те же EDNo, EDDate и EDAuthor, что у "
                          "редактируемого ЭС, и редактируемый ЭС среди них не определить. Изменения сохранить некуда.")
        .arg(setName);
}

bool CEditedRow::changedSinceShown() const
{
    if (!edited || !model() || (!replacedSince && !changedInPlace(packet())))
        return false;
    return !storedChange || edited->nodeName != setName || storedChange(edited);
}

void CEditedRow::takeAsShown()
{
    setName = edited->nodeName;
    noteShown();
    replacedSince = false;
}

void CEditedRow::noteShown()
{
    shownChange = edited ? edited->lastChange() : 0;
    shownCodeFree.reset();
    if (edited && !isPacketType(edited->docType()) && !edited->field(Field::SystemCode).isEmpty())
        shownCodeFree = codeFreeDigest(edited);
}

// Its SystemCode emptied by the packet that holds it, as a bind or the
// packet's save does, is no change: the window's save puts the document
// in that packet, which empties it again.
bool CEditedRow::changedInPlace(CED *holder) const
{
    if (edited->lastChange() == shownChange)
        return false;
    return !shownCodeFree || !holder || !clearsItemCodes(holder) || !edited->field(Field::SystemCode).isEmpty()
        || codeFreeDigest(edited) != *shownCodeFree;
}

bool CEditedRow::putOwn(CED *now, const std::function<void()> &put)
{
    own = now;
    put();
    own = nullptr;
    return edited && edited == now;
}

bool CEditedRow::replacementConfirmed(const QString &stored) const
{
    if (!changedSinceShown())
        return true;
    const QString now = edited->nodeName;
    const QString by = now == setName ? QString() : QStringLiteral(" документом ") + now;
    const QString what = replacedSince
        ? QStringLiteral("заменён в таблице%1 после того, как был открыт в этом окне (в другом окне).").arg(by)
        : QStringLiteral("изменён в таблице после того, как был открыт в этом окне (в другом окне, сохранением или "
                         "сценарием).");
    const QString lost = replacedSince ? QStringLiteral("Изменённое в другом окне будет потеряно.")
                                       : QStringLiteral("Изменения, внесённые после открытия, будут потеряны.");
    const CMessage question(QMessageBox::Warning, QStringLiteral("Сохранение ЭС"),
                            QStringLiteral("ЭС %1 %2\nСейчас в таблице %3.\nСохранить в него %4? %5\n«Нет» оставит "
                                           "окно открытым.")
                                .arg(setName, what, shownAs(edited), stored, lost),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return dialogs().message(question) == QMessageBox::Yes;
}

// Runs right after every removal from the table, and once the table's
// model is gone.
void CEditedRow::check()
{
    CWorkDataModel *store = model();
    if (!edited || (store && store->indexOf(edited).isValid()))
        return;
    edited = nullptr;
    emit gone();
}

// Runs before the old document is deleted. The window's own save puts
// what it shows. A message put back as it was shown (its packet's save
// changed another message) is no change, judged as the save that put it
// writes both; a window that stores only some values judges them at its
// Save. A packet comes back as it was only from the window's own save.
void CEditedRow::follow(CED *old, CED *now, CED *packet)
{
    if (!edited || old != edited)
        return;
    const bool asShown = now == own
        || (!storedChange && !replacedSince && !isPacketType(old->docType()) && !changedInPlace(packet)
            && old->nodeName == now->nodeName && writtenAlike(old, now, packet));
    edited = now;
    if (asShown)
        takeAsShown();
    else
        replacedSince = true;
    emit replaced();
}

// Runs before old is deleted: its packet's save left no message that can
// be told as it.
void CEditedRow::lose(CED *old)
{
    if (!edited || old != edited)
        return;
    edited = nullptr;
    lostUntold = true;
    emit gone();
}
