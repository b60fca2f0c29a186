/*
 * Reads, writes and prints the ED381 limit information. Each LimitInfoExt entry is read and
 * written through the kLimitAttrs table alone. CED381 has no attribute table of its own, so
 * writeXml opens the element and writes the CESID part, the CESIDWithPartInfo part and the list in
 * turn. printForm fills the InitialED reference boxes, then one block of template lines per limit.
 */
#include "messages/besp/ed381.h"

#include "model/templates.h"

namespace {

using W = Write;
using Limit = CLimitInfoExt;
// Only PURBIC and LimitDirection are marked Optional; the other four are marked Always.
const CAttr<Limit> kLimitAttrs[] = {
    {"PURBIC", &Limit::PURBIC, W::Optional},
    {"LimitSum", &Limit::LimitSum, W::Always},
    {"LimitTransKind", &Limit::LimitTransKind, W::Always},
    {"LimitDirection", &Limit::LimitDirection, W::Optional},
    {"BalancePayts", &Limit::BalancePayts, W::Always},
    {"LimitLiquidity", &Limit::LimitLiquidity, W::Always},
};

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

CNode *CED381::getChild(const QString &name)
{
    // Each LimitInfoExt element appends a new entry; other names, including PartInfo and
    // InitialED, go to childOf.
    if (name == QLatin1String("LimitInfoExt"))
        return LimitInfoExt.appendNew();
    return childOf(*this, name, {&PartInfo, &InitialED});
}

bool CED381::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    CESID::writeXml(writer, ns);
    // Both base parts are written, the CESID part first, and both before the limit list.
    CESIDWithPartInfo::writeXml(writer, ns);
    LimitInfoExt.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

// The direction of each limit is shown as its bare code.
QString CED381::printForm()
{
    CSimpleRep report = headedForm(kPrintFormED381(), *this);
    fillBoxes(report, refBoxes(QStringLiteral("InitialED"), InitialED));
    fillRows(report, 12, 18, LimitInfoExt, [&](const CLimitInfoExt &limit) {
        fillBoxes(report, {
                              {"PURBIC", limit.PURBIC},
                              {"LimitSum", limit.LimitSum},
                              {"LimitTransKind", limit.lookup(QStringLiteral("LimitTransKind"), limit.LimitTransKind)},
                              {"LimitDirection", limit.LimitDirection},
                              {"BalancePayts", limit.BalancePayts},
                              {"LimitLiquidity", limit.LimitLiquidity},
                          });
    });
    report.clearUnfilled();
    return report.text();
}
