#include "messages/service/ed201.h"

#include "model/templates.h"

namespace {

using Self = CED201;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"CtrlCode", &Self::CtrlCode, W::Always},
    {"CtrlTime", &Self::CtrlTime, W::Always},
};

const CAttr<Self> kTexts[] = {
    {"Annotation", &Self::Annotation, W::Always},
    {"ErrorDiagnostic", &Self::ErrorDiagnostic, W::Optional},
    {"MsgID", &Self::MsgID, W::Optional},
};

// The template line of the diagnostic rows.
const int kDiagnosticLine = 11;

} // namespace

CED201::CED201()
{
    nodeName = QStringLiteral("ED201");
    EDRefID.nodeName = QStringLiteral("EDRefID");
}

DEFINE_SERVICE_MESSAGE(CED201, CESID, HeaderKind::Esid, kAttrs, kTexts, &EDRefID)

QString CED201::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED201());
    fillBoxes(report, {
                          {"CtrlCode", CtrlCode},
                          {"CtrlTime", CtrlTime},
                          {"Annotation", Annotation, true},
                      });
    fillTextRows(report, kDiagnosticLine, QStringLiteral("ErrorDiagnostic"), ErrorDiagnostic);
    fillBoxes(report, QList<CPrintBox>{{"MsgID", MsgID}}
                          + refBoxes(QStringLiteral("EDRefID"), EDRefID));
    return report.text();
}
