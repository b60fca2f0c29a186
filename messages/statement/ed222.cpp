#include "messages/statement/ed222.h"

#include "model/templates.h"

namespace {

using Self = CED222;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"BIC", &Self::BIC, W::Always},
    {"CashDocNo", &Self::CashDocNo, W::Always},
    {"CashDocDate", &Self::CashDocDate, W::Always},
    {"CashAcc", &Self::CashAcc, W::Always},
    {"CashDC", &Self::CashDC, W::Always},
    {"Sum", &Self::Sum, W::Always},
    {"CorrAcc", &Self::CorrAcc, W::Always},
    {"SessionID", &Self::SessionID, W::Optional},
};

} // namespace

CED222::CED222()
{
    nodeName = QStringLiteral("ED222");
    EDRefID.nodeName = QStringLiteral("EDRefID");
    EDRefID.mandatory = true;
}

DEFINE_NODE_IO(CED222, CESID, HeaderKind::Esid, kAttrs, kNone, &EDRefID)

// The template labels the referenced message as the originating one.
QString CED222::printForm()
{
    return serviceForm(*this, kPrintFormED222(), QList<CPrintBox>{
                          {"BIC", BIC},
                          {"CashDocNo", CashDocNo},
                          {"CashDocDate", CashDocDate},
                          {"CashAcc", CashAcc},
                          {"CashDC", lookup(QStringLiteral("CashDC"), CashDC)},
                          {"Sum", dottedAmount(Sum)},
                          {"CorrAcc", CorrAcc},
                          {"SessionID", SessionID},
                      } + refBoxes(QStringLiteral("InitialED"), EDRefID));
}
