#include "messages/service/ed242.h"

#include "model/templates.h"

namespace {

using Self = CED242;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"RepeatReceptInqCode", &Self::RepeatReceptInqCode, W::Always},
    {"EDTypeNo", &Self::EDTypeNo, W::Optional},
    {"SystemCode", &Self::SystemCode, W::Optional},
    {"SessionID", &Self::SessionID, W::Optional},
    {"ARMNo", &Self::ARMNo, W::Optional},
};

} // namespace

CED242::CED242()
{
    nodeName = QStringLiteral("ED242");
    EDRefID.nodeName = QStringLiteral("EDRefID");
}

void CED242::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CEDRefID>(*this, name, attributes, kAttrs);
}

CNode *CED242::getChild(const QString &name)
{
    return childOf(*this, name, {&EDRefID});
}

bool CED242::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    return writeMessageElement(*this, writer, ns, kAttrs, {&EDRefID});
}

QString CED242::printForm()
{
    return printBoxes(kPrintFormED242(), headerBoxes(*this) << QList<CPrintBox>{
        codeBox(*this, "RepeatReceptInqCode", RepeatReceptInqCode),
        codeBox(*this, "EDTypeNo", EDTypeNo),
        codeBox(*this, "SystemCode", SystemCode),
        {"SessionID", SessionID},
        {"ARMNo", ARMNo},
    } << refBoxes(QStringLiteral("EDRefID"), EDRefID));
}
