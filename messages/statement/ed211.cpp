#include "messages/statement/ed211.h"

#include "model/templates.h"

namespace {

using W = Write;

using Entry = CTransInfo;
const CAttr<Entry> kEntryAttrs[] = {
    {"AccDocNo", &Entry::AccDocNo, W::Optional},
    {"BICCorr", &Entry::BICCorr, W::Always},
    {"CorrAccBrf", &Entry::CorrAccBrf, W::Optional},
    {"DC", &Entry::DC, W::Always},
    {"PayeePersonalAcc", &Entry::PayeePersonalAcc, W::Always},
    {"PayerPersonalAcc", &Entry::PayerPersonalAcc, W::Always},
    {"Sum", &Entry::Sum, W::Always},
    {"TransKind", &Entry::TransKind, W::Always},
    {"TurnoverKind", &Entry::TurnoverKind, W::Always},
    {"CashDocNo", &Entry::CashDocNo, W::Optional},
};

using Self = CED211;
const CAttr<Self> kAttrs[] = {
    {"ReservedSum", &Self::ReservedSum, W::Optional},
    {"CreditLimitSum", &Self::CreditLimitSum, W::Optional},
    {"CreditSum", &Self::CreditSum, W::Optional},
    {"DebetSum", &Self::DebetSum, W::Optional},
    {"OutBal", &Self::OutBal, W::Always},
    {"EnterBal", &Self::EnterBal, W::Optional},
    {"BIC", &Self::BIC, W::Always},
    {"Acc", &Self::Acc, W::Always},
    {"EndTime", &Self::EndTime, W::Always},
    {"BeginTime", &Self::BeginTime, W::Optional},
    {"AbstractDate", &Self::AbstractDate, W::Always},
    {"LastMovetDate", &Self::LastMovetDate, W::Optional},
    {"AbstractKind", &Self::AbstractKind, W::Always},
    {"InquirySession", &Self::InquirySession, W::Optional},
    {"RTGSUnconfirmedED", &Self::RTGSUnconfirmedED, W::Optional},
    {"RTGSTULiquidity", &Self::RTGSTULiquidity, W::Optional},
    {"RTGSRedistLiquidCode", &Self::RTGSRedistLiquidCode, W::Optional},
};

// The entry line of the account sheet.
const int kEntryLine = 38;

// The turnover column: blank for main turnovers, "ЗО" for final and "ЭЗ"
// for emission final ones; any other code as it is.
QString turnoverMark(const QString &kind)
{
    if (kind == QLatin1String("1"))
        return QStringLiteral("  ");
    if (kind == QLatin1String("2"))
        return QStringLiteral("ЗО");
    if (kind == QLatin1String("3"))
        return QStringLiteral("ЭЗ");
    return kind;
}

// A balance on its line: the side, then the debit or the credit column.
// A positive balance is passive (credit), a negative one active (debit).
QList<CPrintBox> balanceBoxes(const QString &balance, const char *side, const char *debit,
                              const char *credit)
{
    QList<CPrintBox> boxes = {{side, QString()}, {debit, QString()}, {credit, QString()}};
    if (balance.isEmpty())
        return boxes;
    const qint64 value = balance.toLongLong();
    if (value < 0) {
        boxes[0].value = QStringLiteral("Актив");
        boxes[1] = amountBox(debit, QString::number(0ULL - quint64(value)));
    } else {
        if (value > 0)
            boxes[0].value = QStringLiteral("Пассив");
        boxes[2] = amountBox(credit, balance);
    }
    return boxes;
}

QList<CPrintBox> entryBoxes(const CTransInfo &e, int n)
{
    const bool debit = e.DC == QLatin1String("1");
    return {
        {"#01", e.CashDocNo.isEmpty() ? e.AccDocNo : e.CashDocNo, false, 2},
        {"#02", e.TransKind},
        {"#03", e.BICCorr, false, 2},
        {"#04", e.CorrAccBrf},
        {"#05", e.PayerPersonalAcc},
        {"#06", e.PayeePersonalAcc},
        {"#07", turnoverMark(e.TurnoverKind)},
        amountBox("#08", debit ? e.Sum : QString()),
        amountBox("#09", debit ? QString() : e.Sum),
        {"#10", QString::number(n), false, 2},
    };
}

} // namespace

// CTransInfo

CTransInfo::CTransInfo()
{
    nodeName = QStringLiteral("TransInfo");
    EDRefID.nodeName = QStringLiteral("EDRefID");
}

void CTransInfo::readAttributes(const QString &, const CXmlAttributes &attributes)
{
    readAttrs(*this, attributes, kEntryAttrs);
}

CNode *CTransInfo::getChild(const QString &name)
{
    return childOf(*this, name, {&EDRefID});
}

bool CTransInfo::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writeElement(*this, writer, ns, kEntryAttrs, {&EDRefID});
    return true;
}

// CED211

CED211::CED211()
{
    nodeName = QStringLiteral("ED211");
}

void CED211::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CESID>(*this, name, attributes, kAttrs);
}

CNode *CED211::getChild(const QString &name)
{
    if (name == QLatin1String("TransInfo"))
        return TransInfo.appendNew();
    return childOf(*this, name, {&PartInfo, &InitialED});
}

bool CED211::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    startMessage(*this, writer, ns, kAttrs);
    CESIDWithPartInfo::writeXml(writer, ns);
    TransInfo.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CED211::printForm()
{
    CSimpleRep report(QString::fromUtf8(kPrintFormED211()));
    fillBoxes(report, headerBoxes(*this) + partInfoBoxes(*this));
    fillBoxes(report, {
                          {"AbstractKind", lookup(QStringLiteral("AbstractKind"), AbstractKind)},
                          {"AbstractDate", AbstractDate},
                          {"BeginTime", BeginTime},
                          {"EndTime", EndTime},
                          amountBox("ReservedSum", ReservedSum),
                          amountBox("CreditLimitSum", CreditLimitSum),
                          {"InquirySession", InquirySession},
                          amountBox("RTGSUnconfirmedED", RTGSUnconfirmedED),
                          amountBox("RTGSTULiquidity", RTGSTULiquidity),
                          {"RTGSRedistLiquidCode",
                           lookup(QStringLiteral("RTGSRedistLiquidCode"), RTGSRedistLiquidCode)},
                          // The sheet's own date line.
                          {"AbstractDate", AbstractDate},
                          {"LastMovetDate", LastMovetDate},
                          {"BIC", BIC},
                          {"Acc", Acc},
                      });
    fillBoxes(report, balanceBoxes(EnterBal, "InType", "EnterBal_d", "EnterBal_c"));
    report.setBlock(kEntryLine, 1);
    const bool anyEntry = fillListRows(report, TransInfo, [&report](const CTransInfo &entry, int n) {
        fillBoxes(report, entryBoxes(entry, n));
    });
    report.resetBlock();
    fillBoxes(report, {amountBox("DebetSum", DebetSum), amountBox("CreditSum", CreditSum)});
    fillBoxes(report, balanceBoxes(OutBal, "OutType", "OutBal_d", "OutBal_c"));
    if (!anyEntry)
        report.clearUnfilled();
    return report.text();
}
