#include "messages/statement/ed209.h"

#include "model/templates.h"

namespace {

using Self = CED209;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"OperatingModeCode", &Self::OperatingModeCode, W::Always},
    {"BeginDate", &Self::BeginDate, W::Always},
    {"EndDate", &Self::EndDate, W::Optional},
    {"BIC", &Self::BIC, W::Always},
    {"UIS", &Self::UIS, W::Optional},
    {"Acc", &Self::Acc, W::Optional},
    {"StoppageReason", &Self::StoppageReason, W::Optional},
};

const CAttr<Self> kTexts[] = {
    {"Annotation", &Self::Annotation, W::Optional},
};

} // namespace

CED209::CED209()
{
    nodeName = QStringLiteral("ED209");
    InitialED.nodeName = QStringLiteral("InitialED");
}

DEFINE_NODE_IO(CED209, CESID, HeaderKind::Esid, kAttrs, kTexts, &InitialED)

QString CED209::printForm()
{
    return serviceForm(
        *this, kPrintFormED209(),
        QList<CPrintBox>{
            {"OperatingModeCode", lookup(QStringLiteral("OperatingModeCode"), OperatingModeCode), true},
            {"BeginDate", BeginDate},
            {"EndDate", EndDate},
            {"BIC", BIC},
            {"UIS", UIS},
            {"Acc", Acc},
            {"StoppageReason", lookup(QStringLiteral("StoppageReason"), StoppageReason), true},
            {"Annotation", Annotation, true},
        } + refBoxes(QStringLiteral("InitialED"), InitialED));
}
