#include "messages/statement/ed206.h"

#include "model/templates.h"

namespace {

using Self = CED206;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"Acc", &Self::Acc, W::Always},
    {"BICCorr", &Self::BICCorr, W::Always},
    {"Sum", &Self::Sum, W::Always},
    {"TransDate", &Self::TransDate, W::Always},
    {"TransTime", &Self::TransTime, W::Always},
    {"CorrAcc", &Self::CorrAcc, W::Always},
    {"DC", &Self::DC, W::Always},
    {"VDKCode", &Self::VDKCode, W::Optional},
    {"PaytKind", &Self::PaytKind, W::Optional},
    {"ActualReceiver", &Self::ActualReceiver, W::Optional},
    {"SessionID", &Self::SessionID, W::Optional},
};

} // namespace

CED206::CED206()
{
    nodeName = QStringLiteral("ED206");
    AccDoc.nodeName = QStringLiteral("AccDoc");
    EDRefID.nodeName = QStringLiteral("EDRefID");
    EDRefID.mandatory = true;
}

DEFINE_NODE_IO(CED206, CESID, HeaderKind::Esid, kAttrs, kNone, &AccDoc, &EDRefID)

QString CED206::printForm()
{
    return serviceForm(*this, kPrintFormED206(), QList<CPrintBox>{
                          {"ActualReceiver", ActualReceiver},
                          {"SessionID", SessionID},
                          {"Acc", Acc},
                          {"BICCorr", BICCorr},
                          {"Sum", dottedAmount(Sum)},
                          {"TransDate", TransDate},
                          {"TransTime", TransTime},
                          {"CorrAcc", CorrAcc},
                          {"DC", lookup(QStringLiteral("DC"), DC)},
                          {"VDKCode", VDKCode},
                          {"PaytKind", PaytKind + QStringLiteral(" - ") + paytKindText(PaytKind, false)},
                          {"AccDoc_AccDocNo", AccDoc.AccDocNo},
                          {"AccDoc_AccDocDate", AccDoc.AccDocDate},
                      } + refBoxes(QStringLiteral("EDRefID"), EDRefID));
}
