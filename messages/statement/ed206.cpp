/*
 * Reads, writes and prints the ED206 debit/credit confirmation. One attribute table drives both
 * the reading and the writing of its attributes. The constructor names the AccDoc and EDRefID
 * children so that getChild can match them while reading, and writeXml emits them inside the
 * element after the attributes. printForm fills the ED206 template from the header, the attributes
 * and both references.
 */
#include "messages/statement/ed206.h"

#include "model/templates.h"

namespace {

using Self = CED206;
using W = Write;

// Each row pairs an XML attribute name with its member; readAttributes and writeXml both use this
// table, but printForm lists its boxes separately.
const CAttr<Self> kAttrs[] = {
    {"Acc", &Self::Acc, W::Always},
    {"BICCorr", &Self::BICCorr, W::Always},
    {"Sum", &Self::Sum, W::Always},
    {"TransDate", &Self::TransDate, W::Always},
    {"TransTime", &Self::TransTime, W::Always},
    {"CorrAcc", &Self::CorrAcc, W::Always},
    {"DC", &Self::DC, W::Always},
    {"VDKCode", &Self::VDKCode, W::Optional},
    {"PaytKind", &Self::PaytKind, W::Optional},
    {"ActualReceiver", &Self::ActualReceiver, W::Optional},
    {"SessionID", &Self::SessionID, W::Optional},
};

} // namespace

CED206::CED206()
{
    nodeName = QStringLiteral("ED206");
    AccDoc.nodeName = QStringLiteral("AccDoc");
    EDRefID.nodeName = QStringLiteral("EDRefID");
    // Marked mandatory, so this reference is written even when its fields are empty.
    EDRefID.mandatory = true;
}

void CED206::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CESID>(*this, name, attributes, kAttrs);
}

CNode *CED206::getChild(const QString &name)
{
    // Only AccDoc and EDRefID are offered as children.
    return childOf(*this, name, {&AccDoc, &EDRefID});
}

bool CED206::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    // startMessage leaves the ED206 element open, so the children must be written before
    // writeEndElement closes it.
    startMessage(*this, writer, ns, kAttrs);
    AccDoc.writeXml(writer, ns);
    EDRefID.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CED206::printForm()
{
    CSimpleRep report(QString::fromUtf8(kPrintFormED206()));
    fillBoxes(report, headerBoxes(*this));
    // PaytKind is shown as its code, " - " and its text; DC is shown through its dictionary rather
    // than as the raw code.
    fillBoxes(report, {
                          {"ActualReceiver", ActualReceiver},
                          {"SessionID", SessionID},
                          {"Acc", Acc},
                          {"BICCorr", BICCorr},
                          {"Sum", statementAmount(Sum)},
                          {"TransDate", TransDate},
                          {"TransTime", TransTime},
                          {"CorrAcc", CorrAcc},
                          {"DC", lookup(QStringLiteral("DC"), DC)},
                          {"VDKCode", VDKCode},
                          {"PaytKind", PaytKind + QStringLiteral(" - ") + paytKindText(PaytKind, false)},
                          {"AccDoc_AccDocNo", AccDoc.AccDocNo},
                          {"AccDoc_AccDocDate", AccDoc.AccDocDate},
                      });
    // The reference boxes carry the "EDRefID" prefix, for example EDRefID_EDNo.
    fillBoxes(report, referenceBoxes(QStringLiteral("EDRefID"), EDRefID));
    return report.text();
}
