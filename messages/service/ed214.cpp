/*
 * Reads, writes and prints the acceptance notice: acceptance code, payment sum and accepted sum, a
 * Violation text and a mandatory InitialED reference. The message itself is marked mandatory.
 */
#include "messages/service/ed214.h"

#include "model/templates.h"

namespace {

using Self = CED214;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"AcptCode", &Self::AcptCode, W::Always},
    {"SumPT", &Self::SumPT, W::Always},
    {"AcptSum", &Self::AcptSum, W::Optional},
};

const CAttr<Self> kTexts[] = {
    {"Violation", &Self::Violation, W::Optional},
};

} // namespace

CED214::CED214()
{
    nodeName = QStringLiteral("ED214");
    mandatory = true;
    InitialED.nodeName = QStringLiteral("InitialED");
    InitialED.mandatory = true;
}

DEFINE_SERVICE_MESSAGE(CED214, CESID, HeaderKind::Esid, kAttrs, kTexts, &InitialED)

QString CED214::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED214());
    // Both sums are formatted with formatAmount and right-aligned. The acceptance code is printed
    // as its lookup text.
    fillBoxes(report, {
                          {"AcptCode", lookup(QStringLiteral("AcptCode"), AcptCode), true},
                          {"SumPT", formatAmount(SumPT), false, kAlignRight},
                          {"AcptSum", formatAmount(AcptSum), false, kAlignRight},
                      });
    // Word wrap is switched on only after the code and sums are filled, so it applies to the
    // violation text and the reference boxes.
    report.setWordWrap(true);
    fillBoxes(report, QList<CPrintBox>{{"Violation", Violation, true}}
                          + refBoxes(QStringLiteral("InitialED"), InitialED));
    return report.text();
}
