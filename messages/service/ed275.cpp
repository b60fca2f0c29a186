/*
 * Defines the ED275 revocation request: eight attributes and one mandatory reference, EDRefID,
 * with no child texts. The service macro builds its reading and writing over those, and printForm
 * fills the ED275 template in one serviceForm call.
 */
#include "messages/service/ed275.h"

#include "model/templates.h"

namespace {

using Self = CED275;
using W = Write;

// TransKind, Sum and both BICs are written always; the four account numbers follow the Optional
// rule.
const CAttr<Self> kAttrs[] = {
    {"TransKind", &Self::TransKind, W::Always},
    {"Sum", &Self::Sum, W::Always},
    {"PayerPersonalAcc", &Self::PayerPersonalAcc, W::Optional},
    {"PayerBIC", &Self::PayerBIC, W::Always},
    {"PayerCorrespAcc", &Self::PayerCorrespAcc, W::Optional},
    {"PayeePersonalAcc", &Self::PayeePersonalAcc, W::Optional},
    {"PayeeBIC", &Self::PayeeBIC, W::Always},
    {"PayeeCorrespAcc", &Self::PayeeCorrespAcc, W::Optional},
};

} // namespace

CED275::CED275()
{
    nodeName = QStringLiteral("ED275");
    mandatory = true;
    EDRefID.nodeName = QStringLiteral("EDRefID");
    EDRefID.mandatory = true;
}

DEFINE_SERVICE_MESSAGE(CED275, CESID, HeaderKind::All, kAttrs, kNoTexts, &EDRefID)

QString CED275::printForm()
{
    // The sum and both BICs are right-aligned; the reference boxes come after the eight attribute
    // boxes.
    return serviceForm(*this, kPrintFormED275(),
                       QList<CPrintBox>{
                           {"TransKind", TransKind},
                           {"Sum", formatAmount(Sum), false, kAlignRight},
                           {"PayerPersonalAcc", PayerPersonalAcc},
                           {"PayerBIC", PayerBIC, false, kAlignRight},
                           {"PayerCorrespAcc", PayerCorrespAcc},
                           {"PayeePersonalAcc", PayeePersonalAcc},
                           {"PayeeBIC", PayeeBIC, false, kAlignRight},
                           {"PayeeCorrespAcc", PayeeCorrespAcc},
                       } + refBoxes(QStringLiteral("EDRefID"), EDRefID));
}
