#include "messages/besp/ed333.h"

#include "model/templates.h"

namespace {

using Self = CED333;
const CAttr<Self> kAttrs[] = {
    {"ProcessCode", &Self::ProcessCode, Write::Always},
    {"ProcessDescription", &Self::ProcessDescription, Write::Always},
};

} // namespace

CED333::CED333()
{
    nodeName = QStringLiteral("ED333");
}

FLAT_MESSAGE_IO(CED333, kAttrs)

QString CED333::printForm()
{
    CSimpleRep report = headedForm(kPrintFormED333(), *this);
    report.setValue(QStringLiteral("ProcessCode"), lookup(QStringLiteral("ProcessCode"), ProcessCode));
    setWrapped(report, 7, QStringLiteral("ProcessDescription"), ProcessDescription);
    return report.text();
}
