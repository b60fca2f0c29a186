#include "messages/besp/ed381.h"

#include "model/templates.h"

namespace {

using W = Write;
using Limit = CLimitInfoExt;
const CAttr<Limit> kLimitAttrs[] = {
    {"PURBIC", &Limit::PURBIC, W::Optional},
    {"LimitSum", &Limit::LimitSum, W::Always},
    {"LimitTransKind", &Limit::LimitTransKind, W::Always},
    {"LimitDirection", &Limit::LimitDirection, W::Optional},
    {"BalancePayts", &Limit::BalancePayts, W::Always},
    {"LimitLiquidity", &Limit::LimitLiquidity, W::Always},
};

// The template lines of one limit.
const int kRowFirst = 12;
const int kRowLast = 18;

} // namespace

CLimitInfoExt::CLimitInfoExt()
{
    nodeName = QStringLiteral("LimitInfoExt");
}

ATTR_ELEMENT_IO(CLimitInfoExt, kLimitAttrs)

CED381::CED381()
{
    nodeName = QStringLiteral("ED381");
}

DEFINE_NODE_IO(CED381, CESID, HeaderKind::Esid, kNone, kNone, &PartInfo, &InitialED,
               LimitInfoExt)

// The direction of each limit is shown as its bare code.
QString CED381::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED381());
    fillBoxes(report, refBoxes(QStringLiteral("InitialED"), InitialED));
    fillRows(report, kRowFirst, kRowLast, LimitInfoExt, [&](const CLimitInfoExt &limit) {
        fillBoxes(report, {
                              {"PURBIC", limit.PURBIC},
                              {"LimitSum", limit.LimitSum},
                              {"LimitTransKind", limit.lookup(QStringLiteral("LimitTransKind"), limit.LimitTransKind)},
                              {"LimitDirection", limit.LimitDirection},
                              {"BalancePayts", limit.BalancePayts},
                              {"LimitLiquidity", limit.LimitLiquidity},
                          });
    });
    return report.text();
}
