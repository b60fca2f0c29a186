/*
 * Reads, writes and prints the group-of-payments notice. Each CEDInfo item has Sum and FileDate
 * attributes and a mandatory EDRefID child, and writes them itself. CED207 keeps the items in a
 * list that DEFINE_PART_MESSAGE binds to the element name EDInfo. printForm prints the group
 * boxes, then one template row for each item.
 */
#include "messages/service/ed207.h"

#include "model/templates.h"

namespace {

using W = Write;

const CAttr<CEDInfo> kInfoAttrs[] = {
    {"Sum", &CEDInfo::Sum, W::Always},
    {"FileDate", &CEDInfo::FileDate, W::Always},
};

using Self = CED207;

const CAttr<Self> kAttrs[] = {
    {"StatusCode", &Self::StatusCode, W::Always},
    {"QuantityED", &Self::QuantityED, W::Optional},
    {"Sum", &Self::Sum, W::Optional},
    {"EDDayNo", &Self::EDDayNo, W::Always},
    {"MessageNo", &Self::MessageNo, W::Optional},
};

// The template line of the payment rows.
const int kRowLine = 26;

} // namespace

// CEDInfo

CEDInfo::CEDInfo()
{
    nodeName = QStringLiteral("EDInfo");
    EDRefID.nodeName = QStringLiteral("EDRefID");
    EDRefID.mandatory = true;
}

void CEDInfo::readAttributes(const QString &, const CXmlAttributes &attributes)
{
    readAttrs(*this, attributes, kInfoAttrs);
}

CNode *CEDInfo::getChild(const QString &name)
{
    return childOf(*this, name, {&EDRefID});
}

bool CEDInfo::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    // Writes the start element, the attributes and then the EDRefID child. Attributes must come
    // first, because QXmlStreamWriter cannot add them once child content has begun.
    writer->writeStartElement(ns, nodeName);
    writeAttrs(*this, writer, kInfoAttrs);
    EDRefID.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

// CED207

CED207::CED207()
{
    nodeName = QStringLiteral("ED207");
}

DEFINE_PART_MESSAGE(CED207, kAttrs, "EDInfo", EDInfo)

QString CED207::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED207(), QStringLiteral("#0"));
    fillBoxes(report, groupBoxes(*this)
                          + QList<CPrintBox>{{"EDDayNo", EDDayNo}, {"MessageNo", MessageNo}});
    // The callback gets an item index and prints that EDInfo into boxes #1 to #5. The sum is
    // formatted with a dot separator and right-aligned.
    fillRows(report, kRowLine, EDInfo.size(), [&](int i) {
        const CEDInfo &info = *EDInfo.at(i);
        fillBoxes(report, {
                              {"#1", info.EDRefID.EDNo},
                              {"#2", info.EDRefID.EDDate},
                              {"#3", info.EDRefID.EDAuthor},
                              {"#4", formatSum(info.Sum, QStringLiteral(".")), false, kAlignRight},
                              {"#5", info.FileDate},
                          });
    });
    return report.text();
}
