/*
 * Reads, writes and prints the answer to a participant's request. CEDDefineAnswerInfo holds the
 * payment attributes, five long texts and, through CDefineInfo, the data for the field and
 * register tables. CED244 adds both codes, the mandatory OriginalEPD, that detail and InitialED,
 * which is not marked mandatory, passed to the macro in that order. printForm prints wrapped code
 * lines, then boxes, long texts and finally the tables without wrapping.
 */
#include "messages/service/ed244.h"

#include "model/formatting.h"
#include "model/templates.h"

namespace {

using W = Write;

using Info = CEDDefineAnswerInfo;
const CAttr<Info> kInfoAttrs[] = {
    {"AccDocDate", &Info::AccDocDate, W::Optional},
    {"AccDocNo", &Info::AccDocNo, W::Optional},
    {"PayerAcc", &Info::PayerAcc, W::Optional},
    {"PayeeAcc", &Info::PayeeAcc, W::Optional},
    {"PayerINN", &Info::PayerINN, W::Optional},
    {"PayeeINN", &Info::PayeeINN, W::Optional},
    {"Sum", &Info::Sum, W::Optional},
    {"EnterDate", &Info::EnterDate, W::Optional},
    {"PayeeCorrAcc", &Info::PayeeCorrAcc, W::Optional},
    {"PayeeBIC", &Info::PayeeBIC, W::Optional},
};

const CAttr<Info> kInfoTexts[] = {
    {"PayerLongName", &Info::PayerLongName, W::Optional},
    {"PayeeLongName", &Info::PayeeLongName, W::Optional},
    {"Purpose", &Info::Purpose, W::Optional},
    {"Address", &Info::Address, W::Optional},
    {"EDDefineAnswerText", &Info::EDDefineAnswerText, W::Optional},
};

const CAttr<CED244> kAttrs[] = {
    {"EDDefineRequestCode", &CED244::EDDefineRequestCode, W::Always},
    {"EDDefineAnswerCode", &CED244::EDDefineAnswerCode, W::Always},
};

// Template lines of the form: the code lines, the long texts in order,
// the field table and the first register section.
const int kRequestCodeLine = 7;
const int kAnswerCodeLine = 9;
const int kFieldRow = 45;
const int kReestrFirst = 48;

// Pairs a template line and a print key with the Info member that holds the text, so one loop can
// print all five long texts.
struct LongText
{
    int line;
    const char *key;
    // A pointer to a QString member of Info, read through info.*field.
    QString Info::*field;
};

// Lines rise by two from 32 to 40, which keeps them below the boxes and above the field table at
// 45 and the first register section at 48.
const LongText kLongTexts[] = {
    {32, "PayerLongName", &Info::PayerLongName},
    {34, "PayeeLongName", &Info::PayeeLongName},
    {36, "Purpose", &Info::Purpose},
    {38, "Address", &Info::Address},
    {40, "EDDefineAnswerText", &Info::EDDefineAnswerText},
};

} // namespace

// CEDDefineAnswerInfo

CEDDefineAnswerInfo::CEDDefineAnswerInfo()
{
    nodeName = QStringLiteral("EDDefineAnswerInfo");
}

DEFINE_DETAIL_ELEMENT(CEDDefineAnswerInfo, kInfoAttrs, kInfoTexts)

// CED244

CED244::CED244()
{
    nodeName = QStringLiteral("ED244");
    mandatory = true;
    OriginalEPD.nodeName = QStringLiteral("OriginalEPD");
    OriginalEPD.mandatory = true;
    InitialED.nodeName = QStringLiteral("InitialED");
}

DEFINE_SERVICE_MESSAGE(CED244, CESID, HeaderKind::All, kAttrs, kNoTexts,
                       &OriginalEPD, &EDDefineAnswerInfo, &InitialED)

QString CED244::printForm()
{
    const CEDDefineAnswerInfo &info = EDDefineAnswerInfo;
    CSimpleRep report = serviceReport(*this, kPrintFormED244());
    report.setWordWrap(true);
    printLongText(report, kRequestCodeLine, QStringLiteral("EDDefineRequestCode"),
                  lookup(QStringLiteral("EDDefineRequestCode"), EDDefineRequestCode));
    printLongText(report, kAnswerCodeLine, QStringLiteral("EDDefineAnswerCode"),
                  lookup(QStringLiteral("EDDefineAnswerCode"), EDDefineAnswerCode));
    // As in ED243, resetBlock follows the wrapped code lines and comes before the boxes.
    report.resetBlock();
    // Both reference blocks, OriginalEPD then InitialED, come before the payment boxes. Only the
    // sum goes through formatAmount.
    fillBoxes(report, refBoxes(QStringLiteral("OriginalEPD"), OriginalEPD)
                          + refBoxes(QStringLiteral("InitialED"), InitialED) + QList<CPrintBox>{
        {"AccDocDate", info.AccDocDate},
        {"AccDocNo", info.AccDocNo},
        {"PayerAcc", info.PayerAcc},
        {"PayeeAcc", info.PayeeAcc},
        {"PayerINN", info.PayerINN},
        {"PayeeINN", info.PayeeINN},
        {"Sum", formatAmount(info.Sum)},
        {"EnterDate", info.EnterDate},
        {"PayeeCorrAcc", info.PayeeCorrAcc},
        {"PayeeBIC", info.PayeeBIC},
    });
    for (const LongText &text : kLongTexts)
        printLongText(report, text.line, QLatin1String(text.key), info.*text.field);
    report.setWordWrap(false);
    printFieldTables(report, info, kFieldRow, kReestrFirst);
    return report.text();
}
