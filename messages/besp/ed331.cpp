#include "messages/besp/ed331.h"

#include "model/templates.h"

namespace {

using Self = CED331;
const CAttr<Self> kAttrs[] = {
    {"LiquidityInquiryCode", &Self::LiquidityInquiryCode, Write::Optional},
};

// The template line of the participant rows.
const int kRowLine = 8;

} // namespace

CED331::CED331()
{
    nodeName = QStringLiteral("ED331");
    EDRefID.nodeName = QStringLiteral("EDRefID");
}

DEFINE_NODE_IO(CED331, CESID, HeaderKind::Esid, kAttrs, kNone, PURBICInfo, &EDRefID)

QString CED331::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED331());
    const QString code = QStringLiteral("LiquidityInquiryCode");
    report.setValue(code, lookup(code, LiquidityInquiryCode), true);
    fillRows(report, kRowLine, kRowLine, PURBICInfo,
             [&](const CBICInfo &item) { report.setValue(QStringLiteral("BIC"), item.BIC); });
    fillBoxes(report, refBoxes(QStringLiteral("EDRefID"), EDRefID));
    return report.text();
}
