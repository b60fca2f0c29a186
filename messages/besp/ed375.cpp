/*
 * Reads, writes and prints the ED375 notice of cancelled limits. Each CancelledLimitInfo element
 * goes through the kLimitAttrs table alone, while CED375 opens its own element by hand and writes
 * the common CESID part, then the InitialED reference, then the list of cancelled limits.
 * printForm fills the headed form, the reference boxes, and one block of template lines per limit.
 */
#include "messages/besp/ed375.h"

#include "model/templates.h"

namespace {

using W = Write;
using Limit = CCancelledLimitInfo;
const CAttr<Limit> kLimitAttrs[] = {
    {"LimitTransKind", &Limit::LimitTransKind, W::Always},
    {"PURBIC", &Limit::PURBIC, W::Optional},
    {"LimitSum", &Limit::LimitSum, W::Always},
};

} // namespace

CCancelledLimitInfo::CCancelledLimitInfo()
{
    nodeName = QStringLiteral("CancelledLimitInfo");
}

ATTR_ELEMENT_IO(CCancelledLimitInfo, kLimitAttrs)

CED375::CED375()
{
    nodeName = QStringLiteral("ED375");
    // The reference member gets its element name here, which getChild matches through childOf and
    // writeXml writes under.
    InitialED.nodeName = QStringLiteral("InitialED");
}

CNode *CED375::getChild(const QString &name)
{
    // Each CancelledLimitInfo element appends a fresh entry, so repeated elements pile up in
    // document order; every other name is handed to childOf.
    if (name == QLatin1String("CancelledLimitInfo"))
        return CancelledLimitInfo.appendNew();
    return childOf(*this, name, {&InitialED});
}

bool CED375::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    // The base part is written right after the start element, ahead of every child, and the
    // reference comes before the limits.
    CESID::writeXml(writer, ns);
    InitialED.writeXml(writer, ns);
    CancelledLimitInfo.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

// The form shows the reference under the keys of an EDRefID.
QString CED375::printForm()
{
    CSimpleRep report = headedForm(kPrintFormED375(), *this);
    fillBoxes(report, refBoxes(QStringLiteral("EDRefID"), InitialED));
    fillRows(report, 12, 14, CancelledLimitInfo, [&](const CCancelledLimitInfo &limit) {
        fillBoxes(report, {
                              {"LimitTransKind", limit.lookup(QStringLiteral("LimitTransKind"), limit.LimitTransKind)},
                              {"PURBIC", limit.PURBIC},
                              {"LimitSum", formatSum(limit.LimitSum, QStringLiteral("."))},
                          });
    });
    // The block is reset after the rows so the unfilled boxes are cleared over the whole form.
    report.resetBlock();
    report.clearUnfilled();
    return report.text();
}
