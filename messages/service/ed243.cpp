/*
 * Reads, writes and prints a participant's request about one of its payments. CEDDefineRequestInfo
 * holds optional payment attributes and texts, and its CDefineInfo base supplies the field and
 * register data passed to printFieldTables. CED243 adds the request code, the mandatory
 * OriginalEPD reference and that detail, under the All header kind. printForm prints wrapped long
 * texts at fixed template lines, then the tables with wrapping off.
 */
#include "messages/service/ed243.h"

#include "model/formatting.h"
#include "model/templates.h"

namespace {

using W = Write;

using Info = CEDDefineRequestInfo;
const CAttr<Info> kInfoAttrs[] = {
    {"AccDocDate", &Info::AccDocDate, W::Optional},
    {"AccDocNo", &Info::AccDocNo, W::Optional},
    {"PayerAcc", &Info::PayerAcc, W::Optional},
    {"PayeeAcc", &Info::PayeeAcc, W::Optional},
    {"Sum", &Info::Sum, W::Optional},
};

const CAttr<Info> kInfoTexts[] = {
    {"PayerName", &Info::PayerName, W::Optional},
    {"PayeeName", &Info::PayeeName, W::Optional},
    {"EDDefineRequestText", &Info::EDDefineRequestText, W::Optional},
};

const CAttr<CED243> kAttrs[] = {
    {"EDDefineRequestCode", &CED243::EDDefineRequestCode, W::Always},
};

// Template lines of the form.
const int kCodeLine = 7;
const int kPayerNameLine = 20;
const int kPayeeNameLine = 22;
const int kTextLine = 24;
const int kFieldRow = 29;
const int kReestrFirst = 32;

} // namespace

// CEDDefineRequestInfo

CEDDefineRequestInfo::CEDDefineRequestInfo()
{
    nodeName = QStringLiteral("EDDefineRequestInfo");
}

DEFINE_DETAIL_ELEMENT(CEDDefineRequestInfo, kInfoAttrs, kInfoTexts)

// CED243

CED243::CED243()
{
    nodeName = QStringLiteral("ED243");
    mandatory = true;
    OriginalEPD.nodeName = QStringLiteral("OriginalEPD");
    OriginalEPD.mandatory = true;
}

DEFINE_SERVICE_MESSAGE(CED243, CESID, HeaderKind::All, kAttrs, kNoTexts,
                       &OriginalEPD, &EDDefineRequestInfo)

QString CED243::printForm()
{
    const CEDDefineRequestInfo &info = EDDefineRequestInfo;
    CSimpleRep report = serviceReport(*this, kPrintFormED243());
    report.setWordWrap(true);
    printLongText(report, kCodeLine, QStringLiteral("EDDefineRequestCode"),
                  lookup(QStringLiteral("EDDefineRequestCode"), EDDefineRequestCode));
    report.resetBlock();
    fillBoxes(report, refBoxes(QStringLiteral("OriginalEPD"), OriginalEPD) + QList<CPrintBox>{
        {"AccDocDate", info.AccDocDate},
        {"AccDocNo", info.AccDocNo},
        {"PayerAcc", info.PayerAcc},
        {"PayeeAcc", info.PayeeAcc},
        {"Sum", formatAmount(info.Sum)},
    });
    // The names and the request text each go to their own template line: 20, 22 and 24.
    printLongText(report, kPayerNameLine, QStringLiteral("PayerName"), info.PayerName);
    printLongText(report, kPayeeNameLine, QStringLiteral("PayeeName"), info.PayeeName);
    printLongText(report, kTextLine, QStringLiteral("EDDefineRequestText"), info.EDDefineRequestText);
    // Wrapping is switched off before the field table at row 29 and the register sections that
    // start at 32.
    report.setWordWrap(false);
    printFieldTables(report, info, kFieldRow, kReestrFirst);
    return report.text();
}
