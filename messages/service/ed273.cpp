#include "messages/service/ed273.h"

#include "messages/payment/ed113.h"
#include "messages/payment/ed114.h"
#include "model/factory.h"
#include "model/templates.h"

namespace {

// The template line of the document rows.
const int kRowLine = 13;

bool isDocumentName(const QString &name)
{
    return name == QLatin1String("ED113") || name == QLatin1String("ED114");
}

template <class Document>
QList<CPrintBox> rowBoxes(const Document &d)
{
    return {
        {"#02", d.EDNo},
        {"#03", d.EDDate},
        {"#04", d.EDAuthor},
        {"#05", d.TransKind},
        {"#06", d.AccDoc.AccDocNo},
        {"#07", d.AccDoc.AccDocDate},
        {"#08", formatSum(d.Sum, QStringLiteral(".")), false, 2},
    };
}

QList<CPrintBox> documentBoxes(const CED *document)
{
    if (auto *request = dynamic_cast<const CED113 *>(document))
        return rowBoxes(*request);
    if (auto *order = dynamic_cast<const CED114 *>(document))
        return rowBoxes(*order);
    return {};
}

} // namespace

CED273::CED273()
{
    nodeName = QStringLiteral("ED273");
    mandatory = true;
}

CNode *CED273::getChild(const QString &name)
{
    if (name == nodeName)
        return this;
    if (!isDocumentName(name))
        return nullptr;
    return items.appendOwned(dynamic_cast<CED *>(createED(name)));
}

bool CED273::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    openMessage(*this, writer, ns, HeaderKind::All);
    items.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

bool CED273::copyTo(CNode *dest)
{
    return copyNode(*this, dest);
}

CED *&CED273::item(int index)
{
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
    if (!document || !isDocumentName(document->nodeName))
        return false;
    return items.appendOwned(copyOf(*document)) != nullptr;
}

QString CED273::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED273());
    QList<CED *> documents = items;
    documents.removeAll(nullptr);
    fillRows(report, kRowLine, documents.size(),
             [&](int i) { fillBoxes(report, documentBoxes(documents.at(i))); });
    return report.text();
}
