/*
 * Reads, writes and prints the field items and register records of the detail elements. CFieldInfo
 * carries a field number and value as child texts. CEDReestrInfo holds a TransactionID attribute
 * and its own field list. CDefineInfo owns the two lists and gives the detail macro its list item
 * factory, empty test and list writer. The print helpers fill a CSimpleRep template by narrowing
 * it to a block and inserting a copy of that block per extra item.
 */
#include "messages/service/fieldinfo.h"

#include "model/simplerep.h"

namespace {

using W = Write;

// Both are child texts, not attributes; FieldNo is always written and FieldValue only by the
// Optional rule.
const CAttr<CFieldInfo> kFieldTexts[] = {
    {"FieldNo", &CFieldInfo::FieldNo, W::Always},
    {"FieldValue", &CFieldInfo::FieldValue, W::Optional},
};

const CAttr<CEDReestrInfo> kReestrAttrs[] = {
    {"TransactionID", &CEDReestrInfo::TransactionID, W::Always},
};

// The lines of a register section: its number line, the caption and head
// of its field table, then the row line.
const int kReestrLineCount = 7;
// The row line is the sixth line of a section, five below reestrFirst, and the field rows are
// inserted there.
const int kReestrRowOffset = 5;

// One row block per item, numbered by the keys' suffix; a blank row when
// there is none.
void printFieldRows(CSimpleRep &report, const CNodeList<CFieldInfo> &items, const QString &suffix)
{
    // The template already holds one row block, so a block is inserted before every item but the
    // first: three items make two insertBlock calls. With no items the block is cleared and stays
    // as one blank row.
    bool first = true;
    for (const CFieldInfo *item : items) {
        if (!first)
            report.insertBlock();
        first = false;
        report.setValue(QStringLiteral("FieldNo") + suffix, item->FieldNo, true);
        report.setValue(QStringLiteral("FieldValue") + suffix, item->FieldValue, true);
    }
    if (first)
        report.clearUnfilled();
}

} // namespace

// CFieldInfo

CFieldInfo::CFieldInfo(const QString &name)
{
    nodeName = name;
}

void CFieldInfo::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readText(*this, name, attributes, kFieldTexts);
}

CNode *CFieldInfo::getChild(const QString &name)
{
    return childOf(*this, name, kFieldTexts, {});
}

bool CFieldInfo::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    writeTexts(*this, writer, ns, kFieldTexts);
    writer->writeEndElement();
    return true;
}

// CEDReestrInfo

CEDReestrInfo::CEDReestrInfo()
{
    nodeName = QStringLiteral("EDReestrInfo");
}

// The element name is not needed: TransactionID is the only attribute.
void CEDReestrInfo::readAttributes(const QString &, const CXmlAttributes &attributes)
{
    readAttrs(*this, attributes, kReestrAttrs);
}

CNode *CEDReestrInfo::getChild(const QString &name)
{
    // Each EDReestrFieldList element appends a new item named after that element; any other name
    // goes to CNode.
    if (name == QLatin1String("EDReestrFieldList"))
        return EDReestrFieldList.appendNew(name);
    return CNode::getChild(name);
}

bool CEDReestrInfo::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    writeAttrs(*this, writer, kReestrAttrs);
    EDReestrFieldList.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

void CEDReestrInfo::appendFieldInfo(CFieldInfo *item)
{
    EDReestrFieldList.appendOwned(item);
}

// CDefineInfo

void CDefineInfo::appendFieldInfo(CFieldInfo *item)
{
    EDFieldList.appendOwned(item);
}

void CDefineInfo::appendReestrInfo(CEDReestrInfo *record)
{
    EDReestrInfo.appendOwned(record);
}

// A field item takes the element name; a register record keeps the name its constructor gives. Any
// other name gives nullptr, which the detail element's getChild passes on.
CNode *CDefineInfo::newListItem(const QString &name)
{
    if (name == QLatin1String("EDFieldList"))
        return EDFieldList.appendNew(name);
    if (name == QLatin1String("EDReestrInfo"))
        return EDReestrInfo.appendNew();
    return nullptr;
}

bool CDefineInfo::listsEmpty() const
{
    return EDFieldList.isEmpty() && EDReestrInfo.isEmpty();
}

void CDefineInfo::writeLists(QXmlStreamWriter *writer, const QString &ns) const
{
    EDFieldList.writeXml(writer, ns);
    EDReestrInfo.writeXml(writer, ns);
}

// Print forms

void printLongText(CSimpleRep &report, int line, const QString &key, const QString &value)
{
    report.setBlock(line, 1);
    report.setValue(key, value, true);
}

// The field table is a two-line block: the row and the dashed line under it. Before each record
// the seven-line section block is set again at reestrFirst, because the record before it narrowed
// the block to its own row lines.
void printFieldTables(CSimpleRep &report, const CDefineInfo &info, int fieldRow, int reestrFirst)
{
    report.setBlock(fieldRow, 2);
    printFieldRows(report, info.EDFieldList, QStringLiteral("1"));
    report.resetBlock();
    bool first = true;
    for (const CEDReestrInfo *record : info.EDReestrInfo) {
        report.setBlock(reestrFirst, kReestrLineCount);
        if (!first)
            report.insertBlock();
        first = false;
        report.setValue(QStringLiteral("TransactionID"), record->TransactionID);
        report.setBlock(reestrFirst + kReestrRowOffset, 2);
        printFieldRows(report, record->EDReestrFieldList, QStringLiteral("2"));
    }
    // With no records, the unfilled keys are cleared once, after the block has been reset.
    report.resetBlock();
    if (first)
        report.clearUnfilled();
}
