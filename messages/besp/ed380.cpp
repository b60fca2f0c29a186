/*
 * The ED380 limit inquiry is carried only in attributes, so FLAT_MESSAGE_IO builds its reading and
 * writing from kAttrs, and the form simply shows one box per attribute.
 */
#include "messages/besp/ed380.h"

#include "model/templates.h"

namespace {

using Self = CED380;
const CAttr<Self> kAttrs[] = {
    {"LimitTransKind", &Self::LimitTransKind, Write::Always},
    {"LimitDirection", &Self::LimitDirection, Write::Optional},
    {"PURBIC", &Self::PURBIC, Write::Optional},
};

} // namespace

CED380::CED380()
{
    nodeName = QStringLiteral("ED380");
}

FLAT_MESSAGE_IO(CED380, kAttrs)

QString CED380::printForm()
{
    CSimpleRep report = headedForm(kPrintFormED380(), *this);
    fillBoxes(report, attrBoxes(*this, kAttrs));
    return report.text();
}
