/*
 * Reads, writes and prints the message state information: ResultCode and CtrlCode attributes, an
 * Annotation text and an EDRefID child, which is not marked mandatory. printForm shows the result
 * code as its lookup text and appends the reference boxes.
 */
#include "messages/service/ed208.h"

#include "model/templates.h"

namespace {

using Self = CED208;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"ResultCode", &Self::ResultCode, W::Always},
    {"CtrlCode", &Self::CtrlCode, W::Optional},
};

const CAttr<Self> kTexts[] = {
    {"Annotation", &Self::Annotation, W::Optional},
};

} // namespace

CED208::CED208()
{
    nodeName = QStringLiteral("ED208");
    EDRefID.nodeName = QStringLiteral("EDRefID");
}

DEFINE_SERVICE_MESSAGE(CED208, CESID, HeaderKind::Esid, kAttrs, kTexts, &EDRefID)

QString CED208::printForm()
{
    return serviceForm(*this, kPrintFormED208(),
                       QList<CPrintBox>{
                           {"ResultCode", lookup(QStringLiteral("ResultCode"), ResultCode)},
                           {"CtrlCode", CtrlCode},
                           {"Annotation", Annotation, true},
                       } + refBoxes(QStringLiteral("EDRefID"), EDRefID));
}
