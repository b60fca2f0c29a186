/*
 * Holds the inquiry ED202 about a payment message and inquiryForm, the form it shares with ED204.
 */
#include "messages/service/ed202.h"

#include "model/templates.h"

namespace {

using Self = CED202;

const CAttr<Self> kAttrs[] = {
    {"EDInquiryCode", &Self::EDInquiryCode, Write::Always},
};

} // namespace

CED202::CED202()
{
    nodeName = QStringLiteral("ED202");
    EDRefID.nodeName = QStringLiteral("EDRefID");
    // The reference is marked mandatory, unlike ED203's query mask, which is left out when empty.
    EDRefID.mandatory = true;
}

DEFINE_SERVICE_MESSAGE(CED202, CESID, HeaderKind::Esid, kAttrs, kNoTexts, &EDRefID)

QString inquiryForm(CED &message, const QByteArray &templateText, const QString &codeName,
                    const QString &code, const CEDRefID &ref)
{
    // Only "#2" goes through the message's dictionary for codeName. The reference fills "#3" to
    // "#5" as stored, EDDate included.
    return serviceForm(message, templateText,
                       {
                           {"#2", message.lookup(codeName, code)},
                           {"#3", ref.EDNo},
                           {"#4", ref.EDDate},
                           {"#5", ref.EDAuthor},
                       });
}

QString CED202::printForm()
{
    return inquiryForm(*this, kPrintFormED202(), QStringLiteral("EDInquiryCode"), EDInquiryCode,
                       EDRefID);
}
