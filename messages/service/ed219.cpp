#include "messages/service/ed219.h"

#include "model/templates.h"

namespace {

using Self = CED219;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"ReportID", &Self::ReportID, W::Optional},
    {"ReportDate", &Self::ReportDate, W::Always},
};

const CAttr<Self> kTexts[] = {
    {"ReportContent", &Self::ReportContent, W::Always},
};

} // namespace

CED219::CED219()
{
    nodeName = QStringLiteral("ED219");
}

// The content follows the part information.
DEFINE_NODE_IO(CED219, CESID, HeaderKind::Esid, kAttrs, kTexts, &PartInfo, &InitialED,
               kTextsHere)

QString CED219::printForm()
{
    return serviceForm(*this, kPrintFormED219(),
                       partBoxes(*this) + QList<CPrintBox>{
                                              {"ReportID", ReportID},
                                              {"ReportDate", ReportDate},
                                              {"ReportContent", ReportContent, true},
                                          });
}
