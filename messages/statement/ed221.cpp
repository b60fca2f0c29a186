#include "messages/statement/ed221.h"

#include "model/templates.h"

namespace {

using W = Write;

using Brief = CEDCopyBrf;
const CAttr<Brief> kBriefAttrs[] = {
    {"CtrlCode", &Brief::CtrlCode, W::Optional},
    {"Sum", &Brief::Sum, W::Always},
};

using Self = CED221;
const CAttr<Self> kAttrs[] = {
    {"ExcludedEDQuantity", &Self::ExcludedEDQuantity, W::Optional},
    {"ExcludedEDSum", &Self::ExcludedEDSum, W::Optional},
    {"CreditQuantity", &Self::CreditQuantity, W::Optional},
    {"CreditSum", &Self::CreditSum, W::Optional},
    {"DebetQuantity", &Self::DebetQuantity, W::Optional},
    {"DebetSum", &Self::DebetSum, W::Optional},
    {"CreditLimitSum", &Self::CreditLimitSum, W::Optional},
    {"ReservedSum", &Self::ReservedSum, W::Optional},
    {"OutBal", &Self::OutBal, W::Always},
    {"EnterBal", &Self::EnterBal, W::Always},
    {"Acc", &Self::Acc, W::Always},
    {"AbstractDate", &Self::AbstractDate, W::Always},
    {"EndTime", &Self::EndTime, W::Always},
    {"TransDate", &Self::TransDate, W::Always},
};

// The row line of the copies table.
const int kRowLine = 36;

QList<CPrintBox> copyBoxes(const CEDCopy &copy)
{
    const CEDCopyInfo info = copy.info();
    return {
        {"#01", copy.CtrlCode},
        {"#02", info.EDNo},
        {"#03", info.EDDate},
        {"#04", info.EDAuthor},
        {"#05", info.TransKind},
        {"#06", info.AccDocNo},
        {"#07", info.AccDocDate},
        amountBox("#08", info.Sum),
    };
}

} // namespace

// CEDCopyBrf

CEDCopyBrf::CEDCopyBrf()
{
    nodeName = QStringLiteral("EDCopyBrf");
    EDRefID.nodeName = QStringLiteral("EDRefID");
    EDRefID.mandatory = true;
}

void CEDCopyBrf::readAttributes(const QString &, const CXmlAttributes &attributes)
{
    readAttrs(*this, attributes, kBriefAttrs);
}

CNode *CEDCopyBrf::getChild(const QString &name)
{
    return childOf(*this, name, {&EDRefID});
}

bool CEDCopyBrf::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writeElement(*this, writer, ns, kBriefAttrs, {&EDRefID});
    return true;
}

// CED221

CED221::CED221()
{
    nodeName = QStringLiteral("ED221");
}

void CED221::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CESID>(*this, name, attributes, kAttrs);
}

CNode *CED221::getChild(const QString &name)
{
    if (name == QLatin1String("EDCopy"))
        return EDCopy.appendNew();
    if (name == QLatin1String("EDCopyBrf"))
        return EDCopyBrf.appendNew();
    return childOf(*this, name, {&PartInfo, &InitialED});
}

bool CED221::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    startMessage(*this, writer, ns, kAttrs);
    CESIDWithPartInfo::writeXml(writer, ns);
    EDCopy.writeXml(writer, ns);
    EDCopyBrf.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CED221::printForm()
{
    CSimpleRep report(QString::fromUtf8(kPrintFormED221()));
    fillBoxes(report, headerBoxes(*this));
    fillBoxes(report, {
                          {"ExcludedEDQuantity", ExcludedEDQuantity},
                          {"ExcludedEDSum", statementAmount(ExcludedEDSum)},
                          {"CreditQuantity", CreditQuantity},
                          {"CreditSum", statementAmount(CreditSum)},
                          {"DebetQuantity", DebetQuantity},
                          {"DebetSum", statementAmount(DebetSum)},
                          {"CreditLimitSum", statementAmount(CreditLimitSum)},
                          {"ReservedSum", statementAmount(ReservedSum)},
                          {"EnterBal", statementAmount(EnterBal)},
                          {"OutBal", statementAmount(OutBal)},
                          {"Acc", Acc},
                          {"AbstractDate", AbstractDate},
                          {"EndTime", EndTime},
                          {"TransDate", TransDate},
                      });
    fillBoxes(report, partInfoBoxes(*this));
    report.setBlockRange(kRowLine, kRowLine);
    fillListRows(report, EDCopy, [&report](const CEDCopy &copy, int) { fillBoxes(report, copyBoxes(copy)); });
    report.resetBlock();
    report.clearUnfilled();
    return report.text();
}
