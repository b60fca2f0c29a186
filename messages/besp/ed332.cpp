/*
 * Reads, writes and prints the liquidity information: one total record that may be absent and any
 * number of branch records, each built from the same five attribute groups. Each group's attribute
 * table drives its reading, writing, emptiness check and form boxes, so an attribute added to a
 * table is carried through all four. The form repeats one block of template lines per record,
 * total first, and puts a title over each copy.
 */
#include "messages/besp/ed332.h"

#include "model/templates.h"

namespace {

using W = Write;

const CAttr<CLiquidity> kLiquidityAttrs[] = {
    {"LiquiditySum", &CLiquidity::LiquiditySum, W::Always},
    {"Debt", &CLiquidity::Debt, W::Always},
};

using Balance = CRTGSCorrespAccBal;
const CAttr<Balance> kBalanceAttrs[] = {
    {"OutBal", &Balance::OutBal, W::Always},
    {"CreditLimitSum", &Balance::CreditLimitSum, W::Always},
    {"ReservedSum", &Balance::ReservedSum, W::Always},
};

const CAttr<CRTGSLiquidity> kRTGSLiquidityAttrs[] = {
    {"RTGSOutBal", &CRTGSLiquidity::RTGSOutBal, W::Always},
    {"RTGSReservedSum", &CRTGSLiquidity::RTGSReservedSum, W::Always},
};

using Turn = CRTGSPaytTurnState;
const CAttr<Turn> kTurnAttrs[] = {
    {"TUTurnPayment", &Turn::TUTurnPayment, W::Always},
    {"RTGSTurnPayment", &Turn::RTGSTurnPayment, W::Always},
};

const CAttr<CEstimatedIncome> kIncomeAttrs[] = {
    {"EstimatedIncomeSum", &CEstimatedIncome::EstimatedIncomeSum, W::Always},
};

using Record = CLiquidityRecord;
const CAttr<Record> kRecordAttrs[] = {
    {"BIC", &Record::BIC, W::Always},
    {"PKOITUTime", &Record::PKOITUTime, W::Always},
};

using Self = CED332;
const CAttr<Self> kAttrs[] = {
    {"EndTime", &Self::EndTime, W::Optional},
};

// Put into the form's Title box: the first over the total record, the second over each branch
// record and over the lone empty section when there are no records.
const char kTotalTitle[] = "Информация о состоянии общей ликвидности ПУР";
const char kBranchTitle[] = "Информация о состоянии ликвидности КО - филиалов";

// Template lines of one record with its title.
const int kRecordFirstLine = 7;
const int kRecordLastLine = 25;

} // namespace

CLiquidity::CLiquidity() { nodeName = QStringLiteral("Liquidity"); }
CRTGSCorrespAccBal::CRTGSCorrespAccBal() { nodeName = QStringLiteral("CorrespAccBal"); }
CRTGSLiquidity::CRTGSLiquidity() { nodeName = QStringLiteral("RTGSLiquidity"); }
CRTGSPaytTurnState::CRTGSPaytTurnState() { nodeName = QStringLiteral("PaytTurnState"); }
CEstimatedIncome::CEstimatedIncome() { nodeName = QStringLiteral("EstimatedIncome"); }

// RTGSLiquidity alone uses the optional variant; the other four groups use ATTR_ELEMENT_IO.
ATTR_ELEMENT_IO(CLiquidity, kLiquidityAttrs)
ATTR_ELEMENT_IO(CRTGSCorrespAccBal, kBalanceAttrs)
OPTIONAL_ELEMENT_IO(CRTGSLiquidity, kRTGSLiquidityAttrs)
ATTR_ELEMENT_IO(CRTGSPaytTurnState, kTurnAttrs)
ATTR_ELEMENT_IO(CEstimatedIncome, kIncomeAttrs)

// CLiquidityRecord

CLiquidityRecord::CLiquidityRecord(const QString &name)
{
    // The subclass gives the element name, so one reader and writer serve both TotalLiquidity and
    // PURLiquidity.
    nodeName = name;
}

void CLiquidityRecord::readAttributes(const QString &, const CXmlAttributes &attributes)
{
    readAttrs(*this, attributes, kRecordAttrs);
}

CNode *CLiquidityRecord::getChild(const QString &name)
{
    return childOf(*this, name, {&Liquidity, &CorrespAccBal, &RTGSLiquidity, &PaytTurnState, &EstimatedIncome});
}

bool CLiquidityRecord::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    writeAttrs(*this, writer, kRecordAttrs);
    Liquidity.writeXml(writer, ns);
    CorrespAccBal.writeXml(writer, ns);
    RTGSLiquidity.writeXml(writer, ns);
    PaytTurnState.writeXml(writer, ns);
    EstimatedIncome.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

bool CLiquidityRecord::isEmpty() const
{
    // Checks the record's own table and the tables of all five parts, the same tables the writer
    // and printBoxes use.
    return allEmpty(*this, kRecordAttrs) && allEmpty(Liquidity, kLiquidityAttrs)
            && allEmpty(CorrespAccBal, kBalanceAttrs) && allEmpty(RTGSLiquidity, kRTGSLiquidityAttrs)
            && allEmpty(PaytTurnState, kTurnAttrs) && allEmpty(EstimatedIncome, kIncomeAttrs);
}

// The form's keys are the attribute names; amounts and times as stored.
QList<CPrintBox> CLiquidityRecord::printBoxes() const
{
    // Keys are the bare attribute names, so the template needs a box per name, for example OutBal
    // or EstimatedIncomeSum.
    return attrBoxes(*this, kRecordAttrs) + attrBoxes(Liquidity, kLiquidityAttrs)
            + attrBoxes(CorrespAccBal, kBalanceAttrs) + attrBoxes(RTGSLiquidity, kRTGSLiquidityAttrs)
            + attrBoxes(PaytTurnState, kTurnAttrs) + attrBoxes(EstimatedIncome, kIncomeAttrs);
}

// CTotalLiquidity

bool CTotalLiquidity::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    // An empty total is skipped unless writeEmptyValues is set; true is returned either way, since
    // skipping is not a failure.
    if (writeEmptyValues || !isEmpty())
        CLiquidityRecord::writeXml(writer, ns);
    return true;
}

// CED332

CED332::CED332()
{
    nodeName = QStringLiteral("ED332");
    InitialED.nodeName = QStringLiteral("InitialED");
    InitialED.mandatory = true;
}

void CED332::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CESID>(*this, name, attributes, kAttrs);
}

CNode *CED332::getChild(const QString &name)
{
    if (name == QLatin1String("PURLiquidity"))
        return PURLiquidity.appendNew();
    return childOf(*this, name, {&PartInfo, &TotalLiquidity, &InitialED});
}

bool CED332::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writeHead(*this, writer, ns, kAttrs);
    PartInfo.writeXml(writer, ns);
    TotalLiquidity.writeXml(writer, ns);
    PURLiquidity.writeXml(writer, ns);
    InitialED.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

// One copy of the record lines per record: the total first when it holds
// anything, then every branch record. Without records the branch title
// stands over blank values.
QString CED332::printForm()
{
    CSimpleRep report = headedForm(kPrintFormED332(), *this);
    report.setValue(QStringLiteral("EndTime"), EndTime);
    report.setBlockRange(kRecordFirstLine, kRecordLastLine);
    bool any = false;
    // The first record fills the template lines in place, and each later one inserts a copy first.
    // For example, a total plus two branches gives three copies, titled total, branch, branch.
    auto section = [&](const CLiquidityRecord &record, const char *title) {
        if (any)
            report.insertBlock();
        any = true;
        report.setValue(QStringLiteral("Title"), title);
        fillBoxes(report, record.printBoxes());
    };
    // The total appears only when some attribute in it is set, matching the writer, which leaves
    // an empty total out.
    if (!TotalLiquidity.isEmpty())
        section(TotalLiquidity, kTotalTitle);
    for (const CPURLiquidity *record : qAsConst(PURLiquidity))
        if (record)
            section(*record, kBranchTitle);
    // With neither a total nor a branch, the single block keeps its labels under the branch title,
    // and clearUnfilled blanks its values.
    if (!any)
        report.setValue(QStringLiteral("Title"), kBranchTitle);
    // Dropped before the reference boxes, which lie outside the record block.
    report.resetBlock();
    fillBoxes(report, refBoxes(QStringLiteral("InitialED"), InitialED));
    report.clearUnfilled();
    return report.text();
}
