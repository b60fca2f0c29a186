#pragma once

#include "transport/xmlhandler.h"

#include <QVariant>
#include <QVector>

#include <memory>

class CEdTreeItem;
class QIODevice;

// Most elements the editor shows: twice as many as a document may have.
// Its rows hold a message with every empty value written, which has more
// elements than the message as read (an ED101 of 7 has 11), so this is the
// editor's own limit, not a document's.
int maxTreeElements();

// Builds the element tree of a document as the XML driver streams it: one
// element row per element with its text as value, and under it one
// attribute row per attribute (first) and its child elements (after), all
// by local name. The root item holds the root element's name and the
// caption of the value column.
class CEdTreeHandler : public CXmlHandler
{
public:
    // A document of more than maxElements elements stops the read.
    explicit CEdTreeHandler(int maxElements = maxTreeElements()) : maxElements(maxElements) {}
    ~CEdTreeHandler() override = default;

    // A new item; without a parent it becomes the root, otherwise it is
    // appended to the parent's children.
    CEdTreeItem *createItem(const QVector<QVariant> &values, int kind, CEdTreeItem *parent);
    // The tree read so far; not owned by the handler.
    CEdTreeItem *rootItem() const { return root; }
    // Forgets the tree (without deleting it).
    void reset();

    void declaration(const QString &encoding) override;
    bool startElement(const QString &name, const CXmlAttributes &attributes) override;
    bool endElement(const QString &name) override;
    bool characters(QStringView text) override;
    QString errorString() const override { return errorText; }
    void error(const QString &text) override;
    // Whether the read stopped at the limit of elements.
    bool tooManyElements() const { return elements > maxElements; }

private:
    int maxElements;
    int elements = 0;
    CEdTreeItem *root = nullptr;
    QVector<CEdTreeItem *> stack;
    QString text;
    QString errorText;
};

// Reads a document from a file or a byte array into a new element tree. It
// reads the program's own rendering of a message, so a document's limits
// on size and elements do not apply; the editor's limit does.
class CEdTreeReader
{
public:
    CEdTreeReader();
    virtual ~CEdTreeReader();
    CEdTreeReader(const CEdTreeReader &) = delete;
    CEdTreeReader &operator=(const CEdTreeReader &) = delete;

    virtual void setFile(const QString &fileName);
    // data is read in place and must live until the read is over.
    virtual void setData(QByteArray *data);

    // The tree of the current input, owned by the caller; null without an
    // input, when it cannot be opened or when it is not well-formed.
    CEdTreeItem *read();
    CEdTreeItem *read(const QString &fileName);
    CEdTreeItem *read(QByteArray *data);

    // Why the last read gave no tree.
    QString errorString() const { return errorText; }

private:
    std::unique_ptr<QIODevice> device;
    QString errorText;
};

// Marks the rows of tree that document lacks. The tree is of the same
// message written with every empty value, which only adds to the document.
void markAbsentRows(CEdTreeItem *tree, QByteArray *document);

// The caption of the value column, held by the root item.
extern const QString kEdTreeValueCaption;
