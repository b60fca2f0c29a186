/*
 * Reads, writes and prints the participant inquiry, a flat message of eight attributes.
 * DictionRequest and MemberType are marked Always and the other six Optional. The form fills each
 * attribute under its own name, through that name's code dictionary where one exists.
 */
#include "messages/besp/ed373.h"

#include "model/templates.h"

namespace {

using W = Write;
using Self = CED373;
const CAttr<Self> kAttrs[] = {
    {"DictionRequest", &Self::DictionRequest, W::Always},
    {"TUCode", &Self::TUCode, W::Optional},
    {"Participation", &Self::Participation, W::Optional},
    {"MemberType", &Self::MemberType, W::Always},
    {"OURBIC", &Self::OURBIC, W::Optional},
    {"BIC", &Self::BIC, W::Optional},
    {"RegistrationMode", &Self::RegistrationMode, W::Optional},
    {"StoppageMode", &Self::StoppageMode, W::Optional},
};

} // namespace

CED373::CED373()
{
    nodeName = QStringLiteral("ED373");
}

FLAT_MESSAGE_IO(CED373, kAttrs)

QString CED373::printForm()
{
    CSimpleRep report = headedForm(kPrintFormED373(), *this);
    fillBoxes(report, attrBoxes(*this, kAttrs));
    return report.text();
}
