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

} // namespace

void CEdTreeWriter::write(CNode *node, CEdTreeItem *root)
{
    if (!root)
        return;
    stack.push_back(node);
    writeItem(root);
}

void CEdTreeWriter::writeItem(CEdTreeItem *item)
{
    CNode *node = stack.back();
    CXmlAttributes attributes;
    for (int i = 0; i < item->childCount(); ++i) {
        CEdTreeItem *row = item->child(i);
        const QString name = row->data(0).toString();
        if (row->kind() == CEdTreeItem::Attribute) {
            attributes.append(name, row->data(1).toString());
            continue;
        }
        CNode *child = node ? node->getChild(name) : nullptr;
        if (!child)
            continue;
        if (child == node) {
            node->readAttributes(name, oneEntry(name, row->data(1).toString()));
        } else {
            stack.push_back(child);
            writeItem(row);
        }
    }
    if (node && attributes.count() > 0)
        node->readAttributes(item->data(0).toString(), attributes);
    stack.pop_back();
}
