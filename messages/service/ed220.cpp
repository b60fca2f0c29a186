/*
 * Reads, writes and prints the reply document flow request. It has two attributes marked
 * Write::Always, the inquiry period code and the message type code. Each is printed as its lookup
 * text into boxes #2 and #3.
 */
#include "messages/service/ed220.h"

#include "model/templates.h"

namespace {

using Self = CED220;

const CAttr<Self> kAttrs[] = {
    {"InquiryPeriodCode", &Self::InquiryPeriodCode, Write::Always},
    {"EDTypeCode", &Self::EDTypeCode, Write::Always},
};

} // namespace

CED220::CED220()
{
    nodeName = QStringLiteral("ED220");
}

DEFINE_SERVICE_MESSAGE(CED220, CESID, HeaderKind::Esid, kAttrs, kNoTexts)

QString CED220::printForm()
{
    return serviceForm(*this, kPrintFormED220(),
                       {
                           {"#2", lookup(QStringLiteral("InquiryPeriodCode"), InquiryPeriodCode), true},
                           {"#3", lookup(QStringLiteral("EDTypeCode"), EDTypeCode)},
                       });
}
