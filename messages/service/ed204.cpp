/*
 * Reads, writes and prints the revocation request: one Code attribute marked Write::Always and a
 * mandatory EDRefID child that names the message being revoked.
 */
#include "messages/service/ed204.h"

#include "messages/service/ed202.h"
#include "model/templates.h"

namespace {

using Self = CED204;

const CAttr<Self> kAttrs[] = {
    {"Code", &Self::Code, Write::Always},
};

} // namespace

CED204::CED204()
{
    nodeName = QStringLiteral("ED204");
    EDRefID.nodeName = QStringLiteral("EDRefID");
    EDRefID.mandatory = true;
}

DEFINE_SERVICE_MESSAGE(CED204, CESID, HeaderKind::Esid, kAttrs, kNoTexts, &EDRefID)

QString CED204::printForm()
{
    return inquiryForm(*this, kPrintFormED204(), QStringLiteral("Code"), Code, EDRefID);
}
