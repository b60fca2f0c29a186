/*
 * Builds the control result notice ED201, read and written from its attribute and text tables with
 * EDRefID as its child node.
 */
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

} // namespace

CED201::CED201()
{
    nodeName = QStringLiteral("ED201");
    EDRefID.nodeName = QStringLiteral("EDRefID");
}

DEFINE_NODE_IO(CED201, CESID, HeaderKind::Esid, kAttrs, kTexts, &EDRefID)

QString CED201::printForm()
{
    // Boxes are filled in this order: CtrlCode, then CtrlTime as a whole value, then the wrapped
    // texts and MsgID, then EDRefID_EDNo, EDRefID_EDDate and EDRefID_EDAuthor.
    CSimpleRep report = serviceReport(*this, kPrintFormED201());
    fillBoxes(report, {{"CtrlCode", CtrlCode}});
    setWholeValue(report, QStringLiteral("CtrlTime"), CtrlTime);
    // The list is typed explicitly because a braced list cannot be the left operand of operator+.
    fillBoxes(report, QList<CPrintBox>{
                          {"Annotation", Annotation, true},
                          {"ErrorDiagnostic", ErrorDiagnostic, true},
                          {"MsgID", MsgID},
                      } + refBoxes(QStringLiteral("EDRefID"), EDRefID));
    return report.text();
}
