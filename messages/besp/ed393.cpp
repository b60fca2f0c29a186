/*
 * The ED393 channel change is carried in one attribute, so FLAT_MESSAGE_IO builds its reading and
 * writing from kAttrs, and the form shows just that box.
 */
#include "messages/besp/ed393.h"

#include "model/templates.h"

namespace {

using Self = CED393;
const CAttr<Self> kAttrs[] = {
    {"ChannelMode", &Self::ChannelMode, Write::Always},
};

} // namespace

CED393::CED393()
{
    nodeName = QStringLiteral("ED393");
}

FLAT_MESSAGE_IO(CED393, kAttrs)

QString CED393::printForm()
{
    CSimpleRep report = headedForm(kPrintFormED393(), *this);
    fillBoxes(report, attrBoxes(*this, kAttrs));
    return report.text();
}
