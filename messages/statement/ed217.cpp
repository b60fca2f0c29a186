#include "messages/statement/ed217.h"

#include "model/templates.h"

namespace {

using W = Write;

using Document = CAccDocInfo;
const CAttr<Document> kDocumentAttrs[] = {
    {"AccDocNo", &Document::AccDocNo, W::Optional},
    {"AccDocDate", &Document::AccDocDate, W::Always},
    {"Sum", &Document::Sum, W::Always},
    {"CashDocNo", &Document::CashDocNo, W::Optional},
    {"PaytKind", &Document::PaytKind, W::Optional},
};

using Entry = CCreditInfo;
const CAttr<Entry> kEntryAttrs[] = {
    {"SessionID", &Entry::SessionID, W::Optional},
    {"CreditOperation", &Entry::CreditOperation, W::Always},
    {"CreditLimit", &Entry::CreditLimit, W::Always},
    {"EndTime", &Entry::EndTime, W::Optional},
    {"DebtBefore", &Entry::DebtBefore, W::Optional},
    {"DebtAfter", &Entry::DebtAfter, W::Optional},
};

using Self = CED217;
const CAttr<Self> kAttrs[] = {
    {"InfoDate", &Self::InfoDate, W::Always},
    {"BIC", &Self::BIC, W::Always},
    {"CorrespAcc", &Self::CorrespAcc, W::Always},
};

// The row line of the credit table.
const int kRowLine = 27;

QString mark(bool on)
{
    return on ? QStringLiteral("+") : QStringLiteral("-");
}

bool isUrgent(const CAccDocInfo &document)
{
    return document.PaytKind == QLatin1String("4") || document.PaytKind == QLatin1String("5");
}

QString debtText(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("0") : value;
}

// The document columns of a row.
QList<CPrintBox> documentBoxes(const CAccDocInfo &d)
{
    return {
        {"#03", d.CashDocNo.isEmpty() ? d.AccDocNo : d.CashDocNo, false, 2},
        {"#04", d.AccDocDate},
        amountBox("#05", d.Sum),
        {"#09", mark(isUrgent(d))},
    };
}

// The running totals of the form.
struct Totals
{
    qint64 credit = 0;
    qint64 besp = 0;
};

// One row per credit entry, showing its first document; each further
// document of the entry gets a row of its own with the document columns
// only. The entry's debt difference counts once, in the BESP total too
// when its first document is urgent. An entry without documents shows
// its time and mark only and counts nothing.
void fillEntry(CSimpleRep &report, const CCreditInfo &entry, Totals *totals)
{
    QList<const CAccDocInfo *> documents;
    for (const CAccDocInfo *document : entry.AccDocInfo)
        if (document)
            documents << document;
    const bool provided = entry.CreditOperation == QLatin1String("1");
    fillBoxes(report, {{"#01", entry.EndTime}, {"#02", mark(provided)}});
    if (documents.isEmpty()) {
        report.clearUnfilled();
        return;
    }
    fillBoxes(report, documentBoxes(*documents.first()));
    fillBoxes(report, {
                          amountBox("#06", entry.CreditLimit),
                          amountBox("#07", debtText(entry.DebtBefore)),
                          amountBox("#08", debtText(entry.DebtAfter)),
                      });
    if (provided) {
        // An empty debt, or one that is no number, counts as 0.
        const qint64 difference = entry.DebtAfter.toLongLong() - entry.DebtBefore.toLongLong();
        totals->credit += difference;
        if (isUrgent(*documents.first()))
            totals->besp += difference;
    }
    for (int i = 1; i < documents.size(); ++i) {
        report.insertBlock();
        fillBoxes(report, documentBoxes(*documents.at(i)));
        report.clearUnfilled();
    }
}

} // namespace

// CAccDocInfo

CAccDocInfo::CAccDocInfo()
{
    nodeName = QStringLiteral("AccDocInfo");
}

ATTR_ELEMENT_IO(CAccDocInfo, kDocumentAttrs)

// CCreditInfo

CCreditInfo::CCreditInfo()
{
    nodeName = QStringLiteral("CreditInfo");
}

void CCreditInfo::readAttributes(const QString &, const CXmlAttributes &attributes)
{
    readAttrs(*this, attributes, kEntryAttrs);
}

CNode *CCreditInfo::getChild(const QString &name)
{
    if (name == QLatin1String("AccDocInfo"))
        return AccDocInfo.appendNew();
    return childOf(*this, name, {});
}

bool CCreditInfo::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    writeAttrs(*this, writer, kEntryAttrs);
    AccDocInfo.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

// CED217

CED217::CED217()
{
    nodeName = QStringLiteral("ED217");
}

void CED217::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CESID>(*this, name, attributes, kAttrs);
}

CNode *CED217::getChild(const QString &name)
{
    if (name == QLatin1String("CreditInfo"))
        return CreditInfo.appendNew();
    return childOf(*this, name, {&PartInfo, &InitialED});
}

bool CED217::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    startMessage(*this, writer, ns, kAttrs);
    CESIDWithPartInfo::writeXml(writer, ns);
    CreditInfo.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CED217::printForm()
{
    CSimpleRep report(QString::fromUtf8(kPrintFormED217()));
    fillBoxes(report, headerBoxes(*this) + referenceBoxes(QStringLiteral("InitialED"), InitialED));
    fillBoxes(report, {{"InfoDate", InfoDate}, {"BIC", BIC}, {"CorrespAcc", CorrespAcc}});
    report.setBlockRange(kRowLine, kRowLine);
    Totals totals;
    const bool anyEntry = fillListRows(report, CreditInfo, [&](const CCreditInfo &entry, int) {
        fillEntry(report, entry, &totals);
    });
    report.resetBlock();
    fillBoxes(report, {
                          {"#CreditSum", formatSumNumber(totals.credit, QStringLiteral("."))},
                          {"#BespCreditSum", formatSumNumber(totals.besp, QStringLiteral("."))},
                      });
    if (!anyEntry)
        report.clearUnfilled();
    return report.text();
}
