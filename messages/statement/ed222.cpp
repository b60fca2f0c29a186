/*
 * Reads, writes and prints the ED222 message: a set of cash document attributes plus one mandatory
 * EDRefID child. A single attribute table drives both reading and writing. printForm fills the
 * template from the header and the attributes, then prints EDRefID under the template's InitialED
 * keys.
 */
#include "messages/statement/ed222.h"

#include "model/templates.h"

namespace {

using Self = CED222;
using W = Write;

// Every attribute except SessionID is written even when it is empty.
const CAttr<Self> kAttrs[] = {
    {"BIC", &Self::BIC, W::Always},
    {"CashDocNo", &Self::CashDocNo, W::Always},
    {"CashDocDate", &Self::CashDocDate, W::Always},
    {"CashAcc", &Self::CashAcc, W::Always},
    {"CashDC", &Self::CashDC, W::Always},
    {"Sum", &Self::Sum, W::Always},
    {"CorrAcc", &Self::CorrAcc, W::Always},
    {"SessionID", &Self::SessionID, W::Optional},
};

} // namespace

CED222::CED222()
{
    nodeName = QStringLiteral("ED222");
    EDRefID.nodeName = QStringLiteral("EDRefID");
    // Marked mandatory, so EDRefID is written even when its fields are empty.
    EDRefID.mandatory = true;
}

void CED222::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CESID>(*this, name, attributes, kAttrs);
}

CNode *CED222::getChild(const QString &name)
{
    // EDRefID is the only child that is matched.
    return childOf(*this, name, {&EDRefID});
}

bool CED222::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    startMessage(*this, writer, ns, kAttrs);
    // The reference is written inside the open element, after the attributes.
    EDRefID.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CED222::printForm()
{
    CSimpleRep report(QString::fromUtf8(kPrintFormED222()));
    fillBoxes(report, headerBoxes(*this));
    // CashDC is shown through its dictionary, and Sum through statementAmount.
    fillBoxes(report, {
                          {"BIC", BIC},
                          {"CashDocNo", CashDocNo},
                          {"CashDocDate", CashDocDate},
                          {"CashAcc", CashAcc},
                          {"CashDC", lookup(QStringLiteral("CashDC"), CashDC)},
                          {"Sum", statementAmount(Sum)},
                          {"CorrAcc", CorrAcc},
                          {"SessionID", SessionID},
                      });
    // The template labels the referenced message as the originating one.
    fillBoxes(report, referenceBoxes(QStringLiteral("InitialED"), EDRefID));
    return report.text();
}
