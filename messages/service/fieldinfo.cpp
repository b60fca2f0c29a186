#include "messages/service/fieldinfo.h"

namespace {

using W = Write;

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
const int kReestrRowOffset = 5;

// One row block (the row line at row and the dashed line below it) per
// item, numbered by the keys' suffix; a blank row when there is none.
void printFieldRows(CSimpleRep &report, int row, const CNodeList<CFieldInfo> &items,
                    const QString &suffix)
{
    fillRows(report, row, row + 1, items, [&](const CFieldInfo &item) {
        report.setValue(QStringLiteral("FieldNo") + suffix, item.FieldNo, true);
        report.setValue(QStringLiteral("FieldValue") + suffix, item.FieldValue, true);
    });
}

} // namespace

// CFieldInfo

CFieldInfo::CFieldInfo(const QString &name)
{
    nodeName = name;
}

DEFINE_ELEMENT_IO(CFieldInfo, kNone, kFieldTexts)

// CEDReestrInfo

CEDReestrInfo::CEDReestrInfo()
{
    nodeName = QStringLiteral("EDReestrInfo");
}

DEFINE_ELEMENT_IO(CEDReestrInfo, kReestrAttrs, kNone, EDReestrFieldList)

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

// Print forms

void printFieldTables(CSimpleRep &report, const CDefineInfo &info, int fieldRow, int reestrFirst)
{
    printFieldRows(report, fieldRow, info.EDFieldList, QStringLiteral("1"));
    fillRows(report, reestrFirst, reestrFirst + kReestrLineCount - 1, info.EDReestrInfo,
             [&](const CEDReestrInfo &record) {
                 report.setValue(QStringLiteral("TransactionID"), record.TransactionID);
                 printFieldRows(report, reestrFirst + kReestrRowOffset, record.EDReestrFieldList,
                                QStringLiteral("2"));
             });
}
