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

DEFINE_NODE_IO(CEDRequisiteList, CEDRefID, HeaderKind::Triple, kItemAttrs, kNone, &EDRefID)

// CED241

CED241::CED241()
{
    nodeName = QStringLiteral("ED241");
}

DEFINE_NODE_IO(CED241, CESID, HeaderKind::Esid, kNone, kNone, &PartInfo, &InitialED,
               EDRequisiteList)

QString CED241::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED241());
    fillBoxes(report, partBoxes(*this));
    fillRows(report, kRowLine, kRowLine, EDRequisiteList,
             [&](const CEDRequisiteList &item) { fillRow(report, item); });
    return report.text();
}
