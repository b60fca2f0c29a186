#include "messages/statement/ed210.h"

#include "model/templates.h"

namespace {

using Self = CED210;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"AbstractRequest", &Self::AbstractRequest, W::Always},
    {"AbstractDate", &Self::AbstractDate, W::Always},
    {"BeginTime", &Self::BeginTime, W::Optional},
    {"EndTime", &Self::EndTime, W::Optional},
    {"Acc", &Self::Acc, W::Optional},
    {"SessionID", &Self::SessionID, W::Optional},
};

} // namespace

CED210::CED210()
{
    nodeName = QStringLiteral("ED210");
}

DEFINE_NODE_IO(CED210, CESID, HeaderKind::Esid, kAttrs, kNone)

QString CED210::printForm()
{
    return serviceForm(*this, kPrintFormED210(), {
                          {"#2", lookup(QStringLiteral("AbstractRequest"), AbstractRequest)},
                          {"#3", AbstractDate},
                          {"#4", BeginTime},
                          {"#5", EndTime},
                          {"#6", Acc},
                          {"SessionID", SessionID},
                      });
}
