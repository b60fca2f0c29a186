/*
 * Reads, writes and prints the output form request: an optional report ID, a report date and a
 * making status code, with no texts or children. The three values go into boxes #2 to #4, and the
 * status is printed as its lookup text.
 */
#include "messages/service/ed218.h"

#include "model/templates.h"

namespace {

using Self = CED218;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"ReportID", &Self::ReportID, W::Optional},
    {"ReportDate", &Self::ReportDate, W::Always},
    {"MakingStatusCode", &Self::MakingStatusCode, W::Always},
};

} // namespace

CED218::CED218()
{
    nodeName = QStringLiteral("ED218");
}

DEFINE_SERVICE_MESSAGE(CED218, CESID, HeaderKind::Esid, kAttrs, kNoTexts)

QString CED218::printForm()
{
    return serviceForm(*this, kPrintFormED218(),
                       {
                           {"#2", ReportID},
                           {"#3", ReportDate},
                           {"#4", lookup(QStringLiteral("MakingStatusCode"), MakingStatusCode)},
                       });
}
