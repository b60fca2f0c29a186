#include "messages/service/service.h"

#include "model/fields.h"

namespace {

const CAttr<CEDRefID> kTriple[] = {
    {"EDNo", &CEDRefID::EDNo, Write::Always},
    {"EDDate", &CEDRefID::EDDate, Write::Always},
    {"EDAuthor", &CEDRefID::EDAuthor, Write::Always},
};

} // namespace

CNode *CChild::child(const QString &name) const
{
    if (m_member)
        return m_member->nodeName == name ? m_member : nullptr;
    return m_list && name == m_itemName ? m_append(m_list) : nullptr;
}

void CChild::writeXml(QXmlStreamWriter *writer, const QString &ns) const
{
    if (m_member)
        m_member->writeXml(writer, ns);
    else if (m_list)
        m_write(m_list, writer, ns);
}

void openMessage(CNode &node, QXmlStreamWriter *writer, const QString &ns, HeaderKind kind)
{
    writer->writeStartElement(ns, node.nodeName);
    auto *ref = dynamic_cast<CEDRefID *>(&node);
    if (kind == HeaderKind::None || !ref)
        return;
    auto *esid = dynamic_cast<CESID *>(&node);
    if (kind == HeaderKind::Esid && esid) {
        esid->CESID::writeXml(writer, ns);
        return;
    }
    writeAttrs(*ref, writer, kTriple);
    if (kind == HeaderKind::All && esid)
        writer->writeAttribute(QStringLiteral("EDReceiver"), esid->EDReceiver);
}

CSimpleRep serviceReport(CED &message, const QByteArray &templateText, const QString &titleKey)
{
    CSimpleRep report(QString::fromUtf8(templateText));
    report.setFlowingWrap(true);
    fillBoxes(report, {
                          {titleKey, message.nodeName},
                          {"EDNo", message.EDNo},
                          {"EDDate", message.EDDate},
                          {"EDAuthor", message.EDAuthor},
                          {"EDReceiver", message.field(Field::EDReceiver)},
                      });
    return report;
}

QString serviceForm(CED &message, const QByteArray &templateText, const QList<CPrintBox> &boxes)
{
    CSimpleRep report = serviceReport(message, templateText);
    fillBoxes(report, boxes);
    return report.text();
}

QString dottedAmount(const QString &amount)
{
    return formatSum(amount, QStringLiteral("."));
}

CPrintBox amountBox(const QString &key, const QString &amount)
{
    return {key, dottedAmount(amount), false, kAlignRight};
}

QList<CPrintBox> refBoxes(const QString &prefix, const CEDRefID &ref)
{
    return {
        {prefix + QLatin1String("_EDNo"), ref.EDNo},
        {prefix + QLatin1String("_EDDate"), ref.EDDate},
        {prefix + QLatin1String("_EDAuthor"), ref.EDAuthor},
    };
}

QList<CPrintBox> partBoxes(const CPartInfo &part)
{
    return {
        {"PartNo", part.PartNo},
        {"PartQuantity", part.PartQuantity},
        {"PartAggregateID", part.PartAggregateID},
    };
}

QList<CPrintBox> partBoxes(const CESIDWithPartInfo &message)
{
    return partBoxes(message.PartInfo) + refBoxes(QStringLiteral("InitialED"), message.InitialED);
}
