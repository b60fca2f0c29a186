/*
 * Defines the ED276 results notice: one info code attribute and the two mandatory references
 * InitialED and EDRefID, read and written by the service macro. Its print form builds the report
 * first, turns word wrap on, then fills the boxes.
 */
#include "messages/service/ed276.h"

#include "model/templates.h"

namespace {

const CAttr<CED276> kAttrs[] = {
    {"InfoCode", &CED276::InfoCode, Write::Always},
};

} // namespace

CED276::CED276()
{
    nodeName = QStringLiteral("ED276");
    InitialED.nodeName = QStringLiteral("InitialED");
    InitialED.mandatory = true;
    EDRefID.nodeName = QStringLiteral("EDRefID");
    EDRefID.mandatory = true;
}

DEFINE_SERVICE_MESSAGE(CED276, CESID, HeaderKind::All, kAttrs, kNoTexts, &InitialED, &EDRefID)

QString CED276::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED276());
    // The result text runs on over the three lines of its group.
    report.setWordWrap(true);
    // The info code is shown as its lookup text, not as the raw code.
    fillBoxes(report, QList<CPrintBox>{
                          {"InfoCode", lookup(QStringLiteral("InfoCode"), InfoCode), true},
                      }
                          + refBoxes(QStringLiteral("InitialED"), InitialED)
                          + refBoxes(QStringLiteral("EDRefID"), EDRefID));
    return report.text();
}
