/*
 * Turns a message's XML into a CEdTreeItem tree, and marks the rows of such a tree that a given
 * document lacks. CEdTreeReader opens a file or a byte buffer and lets CXmlDriver stream it into a
 * CEdTreeHandler. On success it hands back the handler's root; otherwise it deletes the partial
 * tree and keeps the reason. The handler keeps a stack of open element rows: each start tag adds a
 * row under the top row, with its attribute rows. markAbsentRows parses a second document against
 * an existing tree with CAbsenceHandler, which flags the rows that document skips.
 */
#include "editors/edtreereader.h"

#include "editors/edtreeitem.h"
#include "model/limits.h"
#include "model/regularfile.h"
#include "model/xmlattributes.h"
#include "transport/xmldriver.h"

#include <QBuffer>

#include <limits>

namespace {

// The editor's rendering is as large as what the program holds makes it.
const CXmlLimits kRenderingLimits{std::numeric_limits<qint64>::max(), std::numeric_limits<int>::max()};

// This text names the editor's limit. It replaces the driver's message only when the read stopped
// on the element count rather than on bad XML.
QString treeLimitText()
{
    return QStringLiteral("В ЭС, со всеми реквизитами, пустыми тоже, больше %1 элементов. "
                          "Предел редактора реквизитов: не больше %1 элементов.")
        .arg(maxTreeElements());
}

} // namespace

int maxTreeElements()
{
    // For example, an element limit of 1000 lets the editor show up to 2000 rows of elements.
    return 2 * elementLimit();
}

const QString kEdTreeValueCaption = QStringLiteral("Значение реквизита");

CEdTreeItem *CEdTreeHandler::createItem(const QVector<QVariant> &values, int kind, CEdTreeItem *parent)
{
    auto *item = new CEdTreeItem(values, kind, parent);
    // A CEdTreeItem does not add itself to its parent, so this is the only place a row joins the
    // tree. A parentless item becomes the root.
    if (parent)
        parent->appendChild(item);
    else
        root = item;
    return item;
}

void CEdTreeHandler::reset()
{
    root = nullptr;
    stack.clear();
    text.clear();
}

void CEdTreeHandler::declaration(const QString &)
{
}

bool CEdTreeHandler::startElement(const QString &name, const CXmlAttributes &attributes)
{
    // The count runs over the whole read and is checked before anything is built, so the element
    // past the limit is never created. Returning false stops the driver, and tooManyElements then
    // tells this stop apart from a parse error.
    if (++elements > maxElements)
        return false;
    // An empty stack at a start tag means a new root element. The old root pointer is forgotten,
    // not deleted.
    if (stack.isEmpty())
        reset();
    CEdTreeItem *parent = stack.isEmpty() ? nullptr : stack.back();
    // The root row's value column holds the caption that the model shows as the header. Every
    // other element starts with an empty value until its text arrives.
    CEdTreeItem *item = createItem({name, parent ? QString() : kEdTreeValueCaption},
                                   CEdTreeItem::Element, parent);
    for (int i = 0; i < attributes.count(); ++i)
        createItem({attributes.name(i), attributes.value(i)}, CEdTreeItem::Attribute, item);
    stack.push_back(item);
    // Text gathered before a child starts is dropped, so text around the parent's children does
    // not run into the child's value.
    text.clear();
    return true;
}

bool CEdTreeHandler::characters(QStringView chunk)
{
    text.append(chunk);
    return true;
}

// Text that is not white space alone becomes the value of the element it
// ends in, blanks around it included.
bool CEdTreeHandler::endElement(const QString &)
{
    if (stack.isEmpty())
        return false;
    if (!text.trimmed().isEmpty()) {
        stack.back()->setData(1, text);
        // Clearing the text keeps a child's text from landing on its parent as well when the
        // parent ends.
        text.clear();
    }
    stack.pop_back();
    return true;
}

void CEdTreeHandler::error(const QString &message)
{
    errorText = message;
}

CEdTreeReader::CEdTreeReader() = default;

CEdTreeReader::~CEdTreeReader() = default;

void CEdTreeReader::setFile(const QString &fileName)
{
    device = std::make_unique<CRegularFile>(fileName);
}

void CEdTreeReader::setData(QByteArray *data)
{
    device = std::make_unique<QBuffer>(data);
}

CEdTreeItem *CEdTreeReader::read()
{
    errorText.clear();
    // Without setFile or setData there is nothing to read, and errorString stays empty.
    if (!device)
        return nullptr;
    if (!device->open(QIODevice::ReadOnly)) {
        errorText = device->errorString();
        return nullptr;
    }
    CEdTreeHandler handler;
    // The driver is given no bounds of its own, so only the handler's element count can stop a
    // read that is well-formed.
    const bool parsed = CXmlDriver(kRenderingLimits).parse(device.get(), &handler);
    device->close();
    // On success the caller takes ownership of the root.
    if (parsed)
        return handler.rootItem();
    errorText = handler.tooManyElements() ? treeLimitText() : handler.errorString();
    // A failed parse can leave a partial tree. Deleting its root frees every row built so far.
    delete handler.rootItem();
    return nullptr;
}

CEdTreeItem *CEdTreeReader::read(const QString &fileName)
{
    setFile(fileName);
    return read();
}

CEdTreeItem *CEdTreeReader::read(QByteArray *data)
{
    setData(data);
    return read();
}

namespace {

void markSubtree(CEdTreeItem *item)
{
    item->setAbsent(true);
    for (int i = 0; i < item->childCount(); ++i)
        markSubtree(item->child(i));
}

// Walks a tree along a document: each element of the document is found
// among its row's siblings in order, and the element rows passed over, with
// everything under them, and the attribute rows the element lacks are
// marked absent.
class CAbsenceHandler : public CXmlHandler
{
public:
    explicit CAbsenceHandler(CEdTreeItem *tree) : tree(tree) {}

    void declaration(const QString &) override {}
    bool startElement(const QString &name, const CXmlAttributes &attributes) override;
    bool endElement(const QString &name) override;
    bool characters(QStringView) override { return true; }
    QString errorString() const override { return QString(); }
    void error(const QString &) override {}

private:
    struct Open
    {
        CEdTreeItem *item; // null for an element the tree lacks
        int next;          // the first child not yet passed
    };
    CEdTreeItem *nextElementRow(Open &open, const QString &name);

    CEdTreeItem *tree;
    QVector<Open> stack;
};

bool CAbsenceHandler::startElement(const QString &name, const CXmlAttributes &attributes)
{
    // The first element matches the tree's root; each later element is matched under its parent's
    // row. An element with no matching row gets a null item, so nothing under it is matched or
    // marked.
    CEdTreeItem *item = stack.isEmpty() ? tree : nextElementRow(stack.back(), name);
    for (int i = 0; item && i < item->childCount(); ++i) {
        CEdTreeItem *row = item->child(i);
        // An attribute row counts as absent when its element carries no attribute of that name.
        if (row->kind() == CEdTreeItem::Attribute && !attributes.contains(row->data(0).toString()))
            row->setAbsent(true);
    }
    stack.push_back({item, 0});
    return true;
}

CEdTreeItem *CAbsenceHandler::nextElementRow(Open &open, const QString &name)
{
    // Rows are used up in order. A row passed over to reach a match is marked absent with its
    // subtree and is never revisited, so a repeated element finds the next row of its name. For
    // example, with rows A, B and C and document children A and C, B is marked while the search
    // looks for C.
    while (open.item && open.next < open.item->childCount()) {
        CEdTreeItem *row = open.item->child(open.next++);
        if (row->kind() == CEdTreeItem::Attribute)
            continue;
        if (row->data(0).toString() == name)
            return row;
        markSubtree(row);
    }
    return nullptr;
}

// The element rows the document did not reach.
bool CAbsenceHandler::endElement(const QString &)
{
    if (stack.isEmpty())
        return false;
    const Open open = stack.takeLast();
    // Rows from next onward were not matched before the end tag, so each element row among them is
    // absent along with everything under it.
    for (int i = open.next; open.item && i < open.item->childCount(); ++i) {
        CEdTreeItem *row = open.item->child(i);
        if (row->kind() != CEdTreeItem::Attribute)
            markSubtree(row);
    }
    return true;
}

} // namespace

void markAbsentRows(CEdTreeItem *tree, QByteArray *document)
{
    QBuffer device(document);
    // A buffer that cannot be opened leaves every row unmarked.
    if (!device.open(QIODevice::ReadOnly))
        return;
    CAbsenceHandler handler(tree);
    // The parse result is not checked, so if the parse stops part-way, the marks made up to that
    // point stay.
    CXmlDriver(kRenderingLimits).parse(&device, &handler);
}
