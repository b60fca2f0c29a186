#include "editors/edtreewriter.h"

#include "editors/edtreeitem.h"
#include "model/node.h"
#include "model/xmlattributes.h"

namespace {

// A text-only child's value as the file reader hands it: one entry named after it.
CXmlAttributes oneEntry(const QString &name, const QString &value)
{
    CXmlAttributes list;
    list.append(name, value);
    return list;
}

// Whether a row the document lacked got a value: its own, or one of a row
// under it.
bool holdsValue(const CEdTreeItem *row)
{
    if (!row->data(1).toString().isEmpty())
        return true;
    for (int i = 0; i < row->childCount(); ++i) {
        if (holdsValue(row->child(i)))
            return true;
    }
    return false;
}

// A row the document lacked stays out until it is given a value.
bool written(const CEdTreeItem *row)
{
    return !row->isAbsent() || holdsValue(row);
}

} // namespace

void CEdTreeWriter::write(CNode *node, CEdTreeItem *root)
{
    if (!root)
        return;
    // The tree is read as a document is: what it lacks is absent.
    CNode::newReadingPass();
    if (node)
        node->startReading();
    stack.push_back(node);
    writeItem(root);
}

// The element's attributes first, then its texts and children.
void CEdTreeWriter::writeItem(CEdTreeItem *item)
{
    CNode *node = stack.back();
    CXmlAttributes attributes;
    for (int i = 0; i < item->childCount(); ++i) {
        CEdTreeItem *row = item->child(i);
        if (row->kind() == CEdTreeItem::Attribute && written(row))
            attributes.append(row->data(0).toString(), row->data(1).toString());
    }
    if (node)
        node->readAttributes(item->data(0).toString(), attributes);
    for (int i = 0; i < item->childCount(); ++i) {
        CEdTreeItem *row = item->child(i);
        const QString name = row->data(0).toString();
        const bool element = row->kind() != CEdTreeItem::Attribute;
        CNode *child = element && node && written(row) ? node->getChild(name) : nullptr;
        if (!child)
            continue;
        if (child == node) {
            node->readAttributes(name, oneEntry(name, row->data(1).toString()));
        } else {
            child->startReading();
            stack.push_back(child);
            writeItem(row);
        }
    }
    stack.pop_back();
}
