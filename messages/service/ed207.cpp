#include "messages/service/ed207.h"

#include "model/templates.h"

namespace {

using W = Write;

const CAttr<CEDInfo> kInfoAttrs[] = {
    {"Sum", &CEDInfo::Sum, W::Always},
    {"FileDate", &CEDInfo::FileDate, W::Always},
};

using Self = CED207;

const CAttr<Self> kAttrs[] = {
    {"StatusCode", &Self::StatusCode, W::Always},
    {"QuantityED", &Self::QuantityED, W::Optional},
    {"Sum", &Self::Sum, W::Optional},
    {"EDDayNo", &Self::EDDayNo, W::Always},
    {"MessageNo", &Self::MessageNo, W::Optional},
};

// The template line of the payment rows.
const int kRowLine = 26;

} // namespace

// CEDInfo

CEDInfo::CEDInfo()
{
    nodeName = QStringLiteral("EDInfo");
    EDRefID.nodeName = QStringLiteral("EDRefID");
    EDRefID.mandatory = true;
}

DEFINE_ELEMENT_IO(CEDInfo, kInfoAttrs, kNone, &EDRefID)

// CED207

CED207::CED207()
{
    nodeName = QStringLiteral("ED207");
}

DEFINE_NODE_IO(CED207, CESID, HeaderKind::Esid, kAttrs, kNone, &PartInfo, &InitialED, EDInfo)

QString CED207::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED207(), QStringLiteral("#0"));
    fillBoxes(report, groupBoxes(*this)
                          + QList<CPrintBox>{{"EDDayNo", EDDayNo}, {"MessageNo", MessageNo}});
    fillRows(report, kRowLine, kRowLine, EDInfo, [&](const CEDInfo &info) {
        fillBoxes(report, {
                              {"#1", info.EDRefID.EDNo},
                              {"#2", info.EDRefID.EDDate},
                              {"#3", info.EDRefID.EDAuthor},
                              amountBox("#4", info.Sum),
                              {"#5", info.FileDate},
                          });
    });
    return report.text();
}
