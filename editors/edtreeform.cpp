#include "editors/edtreeform.h"

#include "editors/combodelegate.h"
#include "editors/edtreeitem.h"
#include "editors/edtreemodel.h"
#include "editors/edtreereader.h"
#include "editors/edtreewriter.h"
#include "model/ced.h"
#include "resources/images/images.h"
#include "shell/dialogplace.h"
#include "shell/dialogs.h"
#include "shell/storenotes.h"
#include "shell/unstoredwork.h"
#include "shell/viewform.h"
#include "shell/workdata.h"
#include "shell/workdatamodel.h"
#include "transport/factory.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>

#include <memory>

namespace {

const QString kTreeTitle = QStringLiteral("Редактирование реквизитов ЭС");
const QString kSaveTitle = QStringLiteral("Сохранение ЭС");
const int kNameColumnWidth = 200;
// The values a type change drops, named in its question.
const int kShownDroppedNames = 20;
// Names in the type list are the first characters of each entry.
const int kTypeNameLength = 5;

// Service messages may become another type; packets and payment messages
// would land in a table that does not show such a message.
bool typeChangeable(CNode *node)
{
    return node->docType() == 5;
}

// The rows of node, owned by the caller; null, with the reason in *error,
// when they cannot be made. The message is rendered for the tree, not
// written to be read back: a document's limits do not refuse it, the
// tree's own does.
CEdTreeItem *treeOf(CNode *node, QString *error)
{
    QByteArray xml;
    {
        // Every optional field becomes a row, the empty ones included.
        const CWriteEmptyValues emptyValues;
        if (!node->renderToBuffer(&xml, error))
            return nullptr;
    }
    CEdTreeReader reader;
    std::unique_ptr<CEdTreeItem> tree(reader.read(&xml));
    if (!tree) {
        *error = reader.errorString();
        return nullptr;
    }
    // The rows the plain document lacks are told apart, so that Save leaves
    // them out unless they are given a value.
    xml.clear();
    if (!node->renderToBuffer(&xml, error))
        return nullptr;
    markAbsentRows(tree.get(), &xml);
    return tree.release();
}

// treeOf, with a box that says why when it gives none.
CEdTreeItem *treeOrBox(CNode *node)
{
    QString error;
    CEdTreeItem *tree = treeOf(node, &error);
    if (!tree)
        criticalBox(kTreeTitle, error);
    return tree;
}

// The value rows of tree, each as its path of names below the root and
// its value; rows without a value are left out.
void collectValues(const CEdTreeItem *item, const QString &path, QList<QPair<QString, QString>> *values)
{
    for (int row = 0; row < item->childCount(); ++row) {
        const CEdTreeItem *child = item->child(row);
        const QString name = path + child->data(0).toString();
        const QString value = child->data(1).toString();
        if (!value.isEmpty())
            *values << qMakePair(name, value);
        collectValues(child, name + QLatin1Char('/'), values);
    }
}

// The names of the values of from that to does not hold, each once, in
// the order of from.
QStringList droppedValues(const CEdTreeItem *from, const CEdTreeItem *to)
{
    QList<QPair<QString, QString>> kept;
    collectValues(to, QString(), &kept);
    const QSet<QPair<QString, QString>> keptSet(kept.cbegin(), kept.cend());
    QList<QPair<QString, QString>> held;
    collectValues(from, QString(), &held);
    QStringList names;
    for (const auto &value : qAsConst(held)) {
        if (!keptSet.contains(value))
            names << value.first;
    }
    names.removeDuplicates();
    return names;
}

// Asks whether the type may change though the values of from that to does
// not hold go; true for "Да", or when none would go.
bool dropConfirmed(const CEdTreeItem *from, const CEdTreeItem *to, const QString &type)
{
    const QStringList names = droppedValues(from, to);
    if (names.isEmpty())
        return true;
    const QString fields = names.size() > kShownDroppedNames
                               ? names.mid(0, kShownDroppedNames).join(QStringLiteral(", "))
                                     + QStringLiteral(" и ещё %1").arg(names.size() - kShownDroppedNames)
                               : names.join(QStringLiteral(", "));
    const QString text = names.size() == 1 ? QStringLiteral("Поле %1 не войдёт в ЭС %2.")
                                           : QStringLiteral("Поля %1 не войдут в ЭС %2.");
    const CMessage question(QMessageBox::Question, kTreeTitle,
                            text.arg(fields, type) + QStringLiteral(" Продолжить?"),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return dialogs().message(question) == QMessageBox::Yes;
}

// What the message carries that its table or a save to a file will not
// keep as typed is named first, as the XML window names it; true for "Да"
// or when there is nothing to name.
bool notesConfirmed(CNode *message)
{
    QStringList parts = CStoreNotes(message).paragraphs();
    if (parts.isEmpty())
        return true;
    parts << QStringLiteral("Сохранить ЭС? «Нет» оставит реквизиты для исправления.");
    const CMessage question(QMessageBox::Warning, kSaveTitle, parts.join(QStringLiteral("\n\n")),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return dialogs().message(question) == QMessageBox::Yes;
}

} // namespace

EdTreeForm::EdTreeForm(ViewForm *viewForm, QWidget *parent)
    : QDialog(parent),
      model(new CEdTreeModel(this)),
      delegate(new ComboDelegate(this)),
      viewForm(viewForm)
{
    registerImages();
    setupUi(this);
    keepPlace(this);
    comboBoxEsid->setCurrentIndex(-1);
    treeView->setUniformRowHeights(true);
    treeView->setModel(model);
    treeView->setItemDelegateForColumn(1, delegate);

    connect(comboBoxEsid, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &EdTreeForm::updateEd);
    connect(pushButtonSave, &QPushButton::clicked, this, &EdTreeForm::saveSlot);
    connect(pushButtonCancel, &QPushButton::clicked, this, &EdTreeForm::discardChanges);
    connect(pushButtonPrint, &QPushButton::clicked, this, &EdTreeForm::printSlot);
    const auto edit = [this] { treeEdited = true; };
    connect(model, &QAbstractItemModel::dataChanged, this, edit);
    connect(model, &QAbstractItemModel::rowsInserted, this, edit);
    connect(model, &QAbstractItemModel::rowsRemoved, this, edit);
    // A message its table has dropped is no longer there to be saved into;
    // one another window put in its place is, once the user says so.
    const auto follow = [this] {
        if (treeEd == ed)
            treeEd = edited.document();
        ed = edited.document();
    };
    connect(&edited, &CEditedRow::gone, this, follow);
    connect(&edited, &CEditedRow::replaced, this, follow);
    unstoredWork().addWindow(this);
}

EdTreeForm::~EdTreeForm()
{
    unstoredWork().removeWindow(this);
    // A cell's editor open as the window goes commits into the tree, which
    // no longer reaches the window.
    model->disconnect(this);
    dropReplacement();
}

void EdTreeForm::setEd(QTableView *table, CNode *node, int tableRow)
{
    if (!node || !loadTree(node))
        return;
    dropReplacement();
    ed = node;
    treeEd = node;
    name = QStringLiteral("ЭС ") + node->nodeName;
    edited.set(table, node, tableRow);
    delegate->codec = node->codec();
    model->setCodec(node->codec());
    showTreeType();
    comboBoxEsid->setEnabled(typeChangeable(node));
    show();
    raise();
    activateWindow();
}

// The type list shows the tree's type, or nothing when it has none; the
// message is not replaced for that.
void EdTreeForm::showTreeType()
{
    const QSignalBlocker blocker(comboBoxEsid);
    const QString name = tree ? tree->data(0).toString() : QString();
    int current = -1;
    for (int i = 0; i < comboBoxEsid->count() && current < 0 && !name.isEmpty(); ++i) {
        if (comboBoxEsid->itemText(i).startsWith(name, Qt::CaseInsensitive))
            current = i;
    }
    comboBoxEsid->setCurrentIndex(current);
}

bool EdTreeForm::loadTree(CNode *node)
{
    CEdTreeItem *newTree = treeOrBox(node);
    if (!newTree)
        return false;
    showTree(newTree, node);
    return true;
}

void EdTreeForm::showTree(CEdTreeItem *newTree, CNode *node)
{
    model->setRoot(newTree);
    treeName = node->nodeName;
    delete tree;
    tree = newTree;
    treeEdited = false;
    if (isPacketType(node->docType()))
        expandMessages();
    else
        treeView->expandAll();
    // Long names of nested elements widen the column rather than lose
    // their ends.
    treeView->resizeColumnToContents(0);
    treeView->setColumnWidth(0, qMax(kNameColumnWidth, treeView->columnWidth(0)));
}

// Runs right after the model's reset, while the view has yet to lay out
// its rows: each expansion is only noted, and the rows are laid out once
// rather than moved down once for every message.
void EdTreeForm::expandMessages()
{
    for (int row = 0; row < model->rowCount(); ++row)
        treeView->expand(model->index(row, 0));
}

void EdTreeForm::updateEd(int idx)
{
    const QString name = comboBoxEsid->itemText(idx).left(kTypeNameLength);
    std::unique_ptr<CNode> replacement(createED(name));
    if (!replacement)
        return;
    // The new type keeps the identity and the text codec of the message.
    auto *message = dynamic_cast<CED *>(replacement.get());
    if (auto *original = dynamic_cast<CED *>(ed); original && message) {
        message->EDNo = original->EDNo;
        message->EDDate = original->EDDate;
        message->EDAuthor = original->EDAuthor;
    }
    replacement->setCodec(delegate->codec);
    std::unique_ptr<CEdTreeItem> newTree(treeOrBox(replacement.get()));
    // The values the new type does not keep go only when the user says so.
    if (!newTree || (tree && !dropConfirmed(tree, newTree.get(), name))) {
        showTreeType();
        return;
    }
    showTree(newTree.release(), replacement.get());
    dropReplacement();
    treeEd = replacement.release();
}

void EdTreeForm::dropReplacement()
{
    if (treeEd != ed)
        delete treeEd;
    treeEd = ed;
}

CNode *EdTreeForm::messageFromTree() const
{
    if (!tree)
        return nullptr;
    CNode *message = createED(treeName);
    if (!message)
        return nullptr;
    // The document keeps its own encoding and namespace.
    message->setCodec(delegate->codec);
    if (treeEd) {
        message->nsUri = treeEd->nsUri;
        message->nsPrefix = treeEd->nsPrefix;
    }
    CEdTreeWriter().write(message, tree);
    return message;
}

bool EdTreeForm::writesAsEd(CNode *message, QByteArray *bytes, QByteArray *edBytes) const
{
    QByteArray written = message->rendering();
    QByteArray edWritten = ed->rendering();
    const bool alike = !written.isEmpty() && written == edWritten;
    if (bytes)
        bytes->swap(written);
    if (edBytes)
        edBytes->swap(edWritten);
    return alike;
}

CToldItems EdTreeForm::toldItems(CNode *message, const QByteArray &bytes, const QByteArray &edBytes) const
{
    auto *now = dynamic_cast<CED *>(message);
    auto *old = dynamic_cast<CED *>(ed);
    CWorkDataModel *table = edited.model();
    if (!table || !now || !old || !isPacketType(now->docType()) || !isPacketType(old->docType()))
        return CToldItems(nullptr, nullptr, nullptr, {});
    const quint64 written = old->lastChange();
    return CToldItems(table->workData(), old, now, [=] { return writtenItems(old, written, edBytes, now, bytes); });
}

bool EdTreeForm::holdsChanges() const
{
    if (!isVisible() || !tree)
        return false;
    if (delegate->holdsTyped())
        return true;
    if (treeEd == ed && !treeEdited)
        return false;
    if (treeEd != ed || !ed)
        return true;
    const std::unique_ptr<CNode> fresh(messageFromTree());
    return fresh && !writesAsEd(fresh.get());
}

QString EdTreeForm::editedName() const
{
    return name;
}

CED *EdTreeForm::editedDocument() const
{
    return edited.document();
}

void EdTreeForm::discardChanges()
{
    delegate->closeOpen();
    close();
}

void EdTreeForm::reject()
{
    if (delegate->commitOpen())
        QDialog::reject();
}

void EdTreeForm::saveSlot()
{
    saveChanges();
}

bool EdTreeForm::saveChanges()
{
    // A value refused stays in its editor, for the user to correct.
    if (!delegate->commitOpen())
        return false;
    if (!ed) {
        criticalBox(kSaveTitle, edited.lossText(QStringLiteral("Редактируемый ЭС уже удален из таблицы, "
                                                               "изменения сохранить некуда.")));
        return false;
    }
    // A tree that makes the message as it is stores nothing, and an
    // untouched one is not made at all.
    if (treeEd != ed || treeEdited) {
        std::unique_ptr<CNode> fresh(messageFromTree());
        QByteArray bytes;
        QByteArray edBytes;
        if (fresh && (treeEd != ed || !writesAsEd(fresh.get(), &bytes, &edBytes))) {
            const CToldItems told = toldItems(fresh.get(), bytes, edBytes);
            if (!edited.totalsFit(fresh.get()) || !edited.replacementConfirmed() || !notesConfirmed(fresh.get())
                || !unstoredWork().takeOverConfirmed(edited, fresh.get(), kSaveTitle))
                return false;
            store(fresh.release());
        }
    }
    close();
    return true;
}

// message, taken, in ed's place: copied into it when of its kind, or
// handed over.
void EdTreeForm::store(CNode *message)
{
    std::unique_ptr<CNode> fresh(message);
    if (treeEd == ed && !savedAsReplacement(ed) && ed->nodeName == fresh->nodeName) {
        fresh->copyTo(ed);
        if (auto *changed = dynamic_cast<CED *>(ed))
            changed->noteChange();
    } else {
        handOver(fresh.release());
    }
}

// A packet of a store is replaced rather than changed: the store keeps a
// row for each of its messages, which a copy would delete.
bool EdTreeForm::savedAsReplacement(CNode *node) const
{
    return isPacketType(node->docType()) && edited.model();
}

// The new message takes ed's row; the row of the moment, as rows may have
// moved meanwhile.
void EdTreeForm::handOver(CNode *message)
{
    dropReplacement();
    const int row = edited.row();
    ed = message;
    treeEd = message;
    edited.set(edited.table(), message, row);
    emit edChanged(edited.table(), message, row);
}

void EdTreeForm::printSlot()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::unique_ptr<CNode> temporary(messageFromTree());
    if (viewForm)
        viewForm->report(temporary.get());
    QApplication::restoreOverrideCursor();
}

QModelIndex EdTreeForm::currentSibling(int column) const
{
    const QModelIndex current = treeView->currentIndex();
    if (!current.isValid())
        return current;
    return model->index(current.row(), column, current.parent());
}

void EdTreeForm::keyPressEvent(QKeyEvent *e)
{
    const QModelIndex current = currentSibling(0);
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current.isValid()) {
            // The value cell becomes current too, so that moving on to
            // another row commits and closes the editor.
            const QModelIndex value = currentSibling(1);
            treeView->setCurrentIndex(value);
            treeView->edit(value);
            return;
        }
        break;
    case Qt::Key_Insert:
        if (current.isValid())
            model->insertRows(current.row(), 1, current.parent());
        break;
    case Qt::Key_Delete:
        if (current.isValid())
            model->removeRows(current.row(), 1, current.parent());
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}
