/*
 * Reads, writes and prints the information on transferred and received messages. Each
 * CEDRequisiteList item is itself a message identity: it writes the inherited identity attributes,
 * then its own, then its EDRefID child. CED241 writes its header, the part information and the
 * list, and creates list items through partMessageChild. printForm prints the part boxes, then one
 * row per item through fillRow.
 */
#include "messages/service/ed241.h"

#include "model/templates.h"

namespace {

using Item = CEDRequisiteList;
using W = Write;

const CAttr<Item> kItemAttrs[] = {
    {"EDTypeNo", &Item::EDTypeNo, W::Always},
    {"TransportFileName", &Item::TransportFileName, W::Optional},
    {"EDProcessingTime", &Item::EDProcessingTime, W::Always},
};

// The template line of the rows.
const int kRowLine = 21;

// Fills one row: the item's number, date and author in #2 to #4, its type, file name and
// processing time, and the referenced message's identity in #8 to #10.
void fillRow(CSimpleRep &report, const CEDRequisiteList &item)
{
    // The file name first: its continuation lines are shared by the row.
    fillBoxes(report, {
                          {"#6", item.TransportFileName, true},
                          {"#2", item.EDNo},
                          {"#3", item.EDDate},
                          {"#4", item.EDAuthor},
                          {"#5", item.EDTypeNo},
                          {"#7", item.EDProcessingTime},
                          {"#8", item.EDRefID.EDNo},
                          {"#9", item.EDRefID.EDDate},
                          {"#10", item.EDRefID.EDAuthor},
                      });
}

} // namespace

// CEDRequisiteList

CEDRequisiteList::CEDRequisiteList()
{
    nodeName = QStringLiteral("EDRequisiteList");
    EDRefID.nodeName = QStringLiteral("EDRefID");
}

void CEDRequisiteList::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    // readNode is given CEDRefID as the base type, together with the item's own attribute table.
    readNode<CEDRefID>(*this, name, attributes, kItemAttrs);
}

CNode *CEDRequisiteList::getChild(const QString &name)
{
    return childOf(*this, name, {&EDRefID});
}

bool CEDRequisiteList::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    // The inherited identity attributes come first, then the item's own, all before the EDRefID
    // child element.
    writeRefAttributes(writer);
    writeAttrs(*this, writer, kItemAttrs);
    EDRefID.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

// CED241

CED241::CED241()
{
    nodeName = QStringLiteral("ED241");
}

CNode *CED241::getChild(const QString &name)
{
    return partMessageChild(*this, name, "EDRequisiteList", EDRequisiteList);
}

bool CED241::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    openMessage(*this, writer, ns, HeaderKind::Esid);
    CESIDWithPartInfo::writeXml(writer, ns);
    EDRequisiteList.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

bool CED241::copyTo(CNode *dest)
{
    return copyNode(*this, dest);
}

QString CED241::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED241());
    fillBoxes(report, partBoxes(*this));
    const QList<CEDRequisiteList *> &items = EDRequisiteList;
    fillRows(report, kRowLine, items.size(), [&](int i) { fillRow(report, *items.at(i)); });
    return report.text();
}
