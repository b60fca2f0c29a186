/*
 * Holds a group of ED113 and ED114 payment documents and exposes them through the item interface.
 * Parsing builds each child from paymentMakers by element name and adds it to the owned items
 * list, while appendDocument stores a copy. Writing emits the All header, then each item. Printing
 * gives one row per document.
 */
#include "messages/service/ed273.h"

#include "messages/payment/makers.h"
#include "messages/service/edcopy.h"
#include "model/templates.h"

namespace {

// The template line of the document rows.
const int kRowLine = 13;

bool isDocumentName(const QString &name)
{
    return name == QLatin1String("ED113") || name == QLatin1String("ED114");
}

} // namespace

CED273::CED273()
{
    nodeName = QStringLiteral("ED273");
    mandatory = true;
}

void CED273::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CESID>(*this, name, attributes, kNone);
}

CNode *CED273::getChild(const QString &name)
{
    if (name == nodeName)
        return this;
    if (!isDocumentName(name))
        return nullptr;
    // Any other child name returns null. An accepted name is built by makeNamed, cast to CED and
    // appended through appendOwned.
    return items.appendOwned(dynamic_cast<CED *>(makeNamed(paymentMakers(), name)));
}

bool CED273::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    openMessage(*this, writer, ns, HeaderKind::All);
    items.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

CED *&CED273::item(int index)
{
    // An index outside 0 to size-1, such as 2 with two items, returns nullItem() and does not
    // touch the list.
    return index >= 0 && index < items.size() ? items[index] : nullItem();
}

int CED273::itemCount()
{
    return items.size();
}

void CED273::clear()
{
    items.deleteAll();
}

bool CED273::appendDocument(CED *document)
{
    // A null document, or one that is neither ED113 nor ED114, returns false. Otherwise a copy is
    // appended and the caller keeps its own document.
    if (!document || !isDocumentName(document->nodeName))
        return false;
    return items.appendOwned(copyOf(*document)) != nullptr;
}

QString CED273::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED273());
    fillRows(report, kRowLine, kRowLine, items,
             [&](const CED &document) { fillBoxes(report, paymentBoxes(paymentInfo(&document))); });
    return report.text();
}
