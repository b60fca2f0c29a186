/*
 * Defines the ED274 notice: two tables list its attributes and its one child text, each with a
 * write rule, and the constructor names the element and its two references and marks all three
 * mandatory. The service macro builds reading, writing and copying over those tables and both
 * references. printForm lays the fields out on the ED274 template.
 */
#include "messages/service/ed274.h"

#include "model/formatting.h"
#include "model/templates.h"

namespace {

using Self = CED274;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"InfoCode", &Self::InfoCode, W::Always},
    {"SumPT", &Self::SumPT, W::Optional},
    {"AcptSum", &Self::AcptSum, W::Optional},
    {"AcptDate", &Self::AcptDate, W::Optional},
};

const CAttr<Self> kTexts[] = {
    {"Annotation", &Self::Annotation, W::Always},
};

} // namespace

CED274::CED274()
{
    nodeName = QStringLiteral("ED274");
    mandatory = true;
    InitialED.nodeName = QStringLiteral("InitialED");
    InitialED.mandatory = true;
    EDRefID.nodeName = QStringLiteral("EDRefID");
    EDRefID.mandatory = true;
}

DEFINE_SERVICE_MESSAGE(CED274, CESID, HeaderKind::All, kAttrs, kTexts, &InitialED, &EDRefID)

QString CED274::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED274());
    // The code text and the explanation run on over the lines of their group.
    report.setWordWrap(true);
    // The info code is shown as its lookup text, the two sums through formatAmount and the
    // acceptance date through fromXmlDate; the boxes of InitialED and then EDRefID follow, each
    // under its own name.
    fillBoxes(report, QList<CPrintBox>{
                          {"InfoCode", lookup(QStringLiteral("InfoCode"), InfoCode), true},
                          {"Annotation", Annotation, true},
                          {"SumPT", formatAmount(SumPT)},
                          {"AcptSum", formatAmount(AcptSum)},
                          {"AcptDate", fromXmlDate(AcptDate)},
                      }
                          + refBoxes(QStringLiteral("InitialED"), InitialED)
                          + refBoxes(QStringLiteral("EDRefID"), EDRefID));
    return report.text();
}
