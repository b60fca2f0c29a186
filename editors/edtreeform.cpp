#include "editors/edtreeform.h"

#include "editors/combodelegate.h"
#include "editors/edtreeitem.h"
#include "editors/edtreemodel.h"
#include "editors/edtreereader.h"
#include "editors/edtreewriter.h"
#include "model/ced.h"
#include "resources/images/images.h"
#include "shell/dialogs.h"
#include "shell/viewform.h"
#include "transport/factory.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>

#include <memory>

namespace {

const int kNameColumnWidth = 200;
// Names in the type list are the first characters of each entry.
const int kTypeNameLength = 5;

// Service messages may become another type; packets and payment messages
// would land in a table that does not show such a message.
bool typeChangeable(CNode *node)
{
    return node->docType() == 5;
}

bool isPacket(CNode *node)
{
    const int type = node->docType();
    return type >= 1 && type <= 3;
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

} // namespace

EdTreeForm::EdTreeForm(ViewForm *viewForm, QWidget *parent)
    : QDialog(parent),
      model(new CEdTreeModel(this)),
      delegate(new ComboDelegate(this)),
      viewForm(viewForm)
{
    registerImages();
    setupUi(this);
    comboBoxEsid->setCurrentIndex(-1);
    treeView->setUniformRowHeights(true);
    treeView->setModel(model);
    treeView->setItemDelegateForColumn(1, delegate);

    connect(comboBoxEsid, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &EdTreeForm::updateEd);
    connect(pushButtonSave, &QPushButton::clicked, this, &EdTreeForm::saveSlot);
    connect(pushButtonCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(pushButtonPrint, &QPushButton::clicked, this, &EdTreeForm::printSlot);
    const auto edit = [this] { treeEdited = true; };
    connect(model, &QAbstractItemModel::dataChanged, this, edit);
    connect(model, &QAbstractItemModel::rowsInserted, this, edit);
    connect(model, &QAbstractItemModel::rowsRemoved, this, edit);
    // A message its table has dropped is no longer there to be saved into.
    connect(&edited, &CEditedRow::gone, this, [this] {
        if (treeEd == ed)
            treeEd = nullptr;
        ed = nullptr;
    });
}

EdTreeForm::~EdTreeForm()
{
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
    QString error;
    CEdTreeItem *newTree = treeOf(node, &error);
    if (!newTree) {
        criticalBox(QStringLiteral("Редактирование реквизитов ЭС"), error);
        return false;
    }
    model->setRoot(newTree);
    delete tree;
    tree = newTree;
    treeEdited = false;
    if (isPacket(node))
        expandMessages();
    else
        treeView->expandAll();
    // Long names of nested elements widen the column rather than lose
    // their ends.
    treeView->resizeColumnToContents(0);
    treeView->setColumnWidth(0, qMax(kNameColumnWidth, treeView->columnWidth(0)));
    return true;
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
    if (!loadTree(replacement.get())) {
        showTreeType();
        return;
    }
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
    CNode *message = createED(treeEd ? treeEd->nodeName : tree->data(0).toString());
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

bool EdTreeForm::writesAsEd(CNode *message) const
{
    const QByteArray bytes = message->rendering();
    return !bytes.isEmpty() && bytes == ed->rendering();
}

bool EdTreeForm::holdsChanges() const
{
    if (!isVisible() || !tree || (treeEd == ed && !treeEdited))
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

void EdTreeForm::saveSlot()
{
    saveChanges();
}

bool EdTreeForm::saveChanges()
{
    if (!ed) {
        criticalBox(QStringLiteral("Сохранение ЭС"),
                    QStringLiteral("Редактируемый ЭС уже удален из таблицы, изменения сохранить некуда."));
        return false;
    }
    // A tree that makes the message as it is stores nothing, and an
    // untouched one is not made at all.
    if (treeEd != ed || treeEdited) {
        std::unique_ptr<CNode> fresh(messageFromTree());
        if (fresh && (treeEd != ed || !writesAsEd(fresh.get())))
            store(fresh.release());
    }
    close();
    return true;
}

// message, taken, in ed's place: copied into it, or handed over.
void EdTreeForm::store(CNode *message)
{
    std::unique_ptr<CNode> fresh(message);
    if (treeEd == ed && !savedAsReplacement(ed)) {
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
    return isPacket(node) && edited.model();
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
