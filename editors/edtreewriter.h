#pragma once

#include <QVector>

class CEdTreeItem;
class CNode;

// Fills a message from an element tree through the message's own reading
// operations, as the file reader would: attribute rows arrive as one list
// per element, a text-only child as a one-entry list named after it, at the
// node that CNode::getChild gives. Rows the node's class does not know, and
// everything under them, are left out, and so are rows the document lacked
// while they hold no value.
class CEdTreeWriter
{
public:
    CEdTreeWriter() = default;
    virtual ~CEdTreeWriter() = default;

    // Fills node (which may be null) from the rows under root.
    void write(CNode *node, CEdTreeItem *root);
    // Fills the node on top of the stack from the rows under item, then pops it.
    void writeItem(CEdTreeItem *item);

private:
    QVector<CNode *> stack;
};
