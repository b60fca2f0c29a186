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

void CED240::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CEDRefID>(*this, name, attributes, kAttrs);
}

bool CED240::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    return writeMessageElement(*this, writer, ns, kAttrs);
}

QString CED240::printForm()
{
    return printBoxes(kPrintFormED240(), headerBoxes(*this) << QList<CPrintBox>{
        codeBox(*this, "ExchangeTypeCode", ExchangeTypeCode),
        codeBox(*this, "EDTypeNo", EDTypeNo),
        {"SessionID", SessionID},
        {"InquiryDate", InquiryDate},
        {"ARMNo", ARMNo},
    });
}
