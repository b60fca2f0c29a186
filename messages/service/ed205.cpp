/*
 * Maps the payment state notice to XML and to its print form. Five attributes and two texts come
 * from the tables, and InitialED and EDRefID are child nodes. printForm fills the ED205 template
 * from these fields. EDRefID is marked mandatory and InitialED is not.
 */
#include "messages/service/ed205.h"

#include "model/templates.h"

namespace {

using Self = CED205;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"StatusStateCode", &Self::StatusStateCode, W::Always},
    {"Balance", &Self::Balance, W::Optional},
    {"CtrlCode", &Self::CtrlCode, W::Optional},
    {"CtrlTime", &Self::CtrlTime, W::Optional},
    {"SessionID", &Self::SessionID, W::Optional},
};

const CAttr<Self> kTexts[] = {
    {"Annotation", &Self::Annotation, W::Optional},
    {"ErrorDiagnostic", &Self::ErrorDiagnostic, W::Optional},
};

} // namespace

CED205::CED205()
{
    nodeName = QStringLiteral("ED205");
    InitialED.nodeName = QStringLiteral("InitialED");
    EDRefID.nodeName = QStringLiteral("EDRefID");
    EDRefID.mandatory = true;
}

DEFINE_NODE_IO(CED205, CESID, HeaderKind::Esid, kAttrs, kTexts, &InitialED, &EDRefID)

QString CED205::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED205());
    // The state code is printed as its lookup text and Balance through formatAmount, not as raw
    // attribute text.
    fillBoxes(report, {
                          {"StatusStateCode", lookup(QStringLiteral("StatusStateCode"), StatusStateCode)},
                          {"Balance", formatAmount(Balance)},
                          {"CtrlCode", CtrlCode},
                      });
    // CtrlTime is set as a whole value rather than as a box, between the two box passes.
    setWholeValue(report, QStringLiteral("CtrlTime"), CtrlTime);
    fillBoxes(report, QList<CPrintBox>{
                          {"SessionID", SessionID},
                          {"Annotation", Annotation, true},
                          {"ErrorDiagnostic", ErrorDiagnostic, true},
                      } + refBoxes(QStringLiteral("InitialED"), InitialED)
                          + refBoxes(QStringLiteral("EDRefID"), EDRefID));
    return report.text();
}
