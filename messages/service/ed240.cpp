/*
 * Reads, writes and prints the request for information on transferred or received messages. Unlike
 * the ESID-based messages, it has CEDRefID as its base and the Triple header kind. The exchange
 * type and the message type number are printed as lookup text, the other attributes as they are.
 */
#include "messages/service/ed240.h"

#include "model/templates.h"

namespace {

using Self = CED240;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"ExchangeTypeCode", &Self::ExchangeTypeCode, W::Always},
    {"EDTypeNo", &Self::EDTypeNo, W::Optional},
    {"SessionID", &Self::SessionID, W::Optional},
    {"InquiryDate", &Self::InquiryDate, W::Optional},
    {"ARMNo", &Self::ARMNo, W::Optional},
};

} // namespace

CED240::CED240()
{
    nodeName = QStringLiteral("ED240");
}

DEFINE_SERVICE_MESSAGE(CED240, CEDRefID, HeaderKind::Triple, kAttrs, kNoTexts)

QString CED240::printForm()
{
    return serviceForm(*this, kPrintFormED240(), {
        {"ExchangeTypeCode", lookup(QStringLiteral("ExchangeTypeCode"), ExchangeTypeCode)},
        {"EDTypeNo", lookup(QStringLiteral("EDTypeNo"), EDTypeNo)},
        {"SessionID", SessionID},
        {"InquiryDate", InquiryDate},
        {"ARMNo", ARMNo},
    });
}
