#include "editors/edtreereader.h"

#include "editors/edtreeitem.h"
#include "model/regularfile.h"
#include "model/xmlattributes.h"
#include "transport/xmldriver.h"

#include <QBuffer>

const QString kEdTreeValueCaption = QStringLiteral("Значение реквизита");

CEdTreeItem *CEdTreeHandler::createItem(const QVector<QVariant> &values, int kind, CEdTreeItem *parent)
{
    auto *item = new CEdTreeItem(values, kind, parent);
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
    if (stack.isEmpty())
        reset();
    CEdTreeItem *parent = stack.isEmpty() ? nullptr : stack.back();
    CEdTreeItem *item = createItem({name, parent ? QString() : kEdTreeValueCaption},
                                   CEdTreeItem::Element, parent);
    for (int i = 0; i < attributes.count(); ++i)
        createItem({attributes.name(i), attributes.value(i)}, CEdTreeItem::Attribute, item);
    stack.push_back(item);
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
    if (!device)
        return nullptr;
    if (!device->open(QIODevice::ReadOnly)) {
        errorText = device->errorString();
        return nullptr;
    }
    CEdTreeHandler handler;
    const bool parsed = CXmlDriver().parse(device.get(), &handler);
    device->close();
    if (parsed)
        return handler.rootItem();
    errorText = handler.errorString();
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
