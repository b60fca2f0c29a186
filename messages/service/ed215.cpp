#include "messages/service/ed215.h"

#include "model/templates.h"

namespace {

using Self = CED215;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"StatusCode", &Self::StatusCode, W::Optional},
    {"QuantityED", &Self::QuantityED, W::Optional},
    {"Sum", &Self::Sum, W::Optional},
};

// The template line of the copy rows.
const int kRowLine = 25;

} // namespace

CED215::CED215()
{
    nodeName = QStringLiteral("ED215");
}

void CED215::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readMessage<CESID>(*this, name, attributes, kAttrs, kNoTexts);
}

CNode *CED215::getChild(const QString &name)
{
    return partMessageChild(*this, name, "EDCopy", EDCopy);
}

bool CED215::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    return writePartMessage(*this, writer, ns, kAttrs, EDCopy);
}

bool CED215::copyTo(CNode *dest)
{
    return copyNode(*this, dest);
}

QString CED215::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED215());
    fillBoxes(report, QList<CPrintBox>{
                          {"StatusCode", lookup(QStringLiteral("StatusCode"), StatusCode)},
                          {"QuantityED", QuantityED},
                          {"Sum", formatSum(Sum, QStringLiteral("."))},
                      } + partBoxes(*this));
    fillRows(report, kRowLine, EDCopy.size(), [&](int i) {
        const CEDCopy &copy = *EDCopy.at(i);
        const CEDCopyInfo payment = copy.info();
        fillBoxes(report, {
                              {"#01", copy.CtrlCode},
                              {"#02", payment.EDNo},
                              {"#03", payment.EDDate},
                              {"#04", payment.EDAuthor},
                              {"#05", formatSum(payment.Sum, QStringLiteral(".")), false, kAlignRight},
                          });
    });
    return report.text();
}
