#include "messages/service/service.h"

#include "model/fields.h"

namespace {

const CAttr<CEDRefID> kTriple[] = {
    {"EDNo", &CEDRefID::EDNo, Write::Always},
    {"EDDate", &CEDRefID::EDDate, Write::Always},
    {"EDAuthor", &CEDRefID::EDAuthor, Write::Always},
};

} // namespace

void openMessage(CED &message, QXmlStreamWriter *writer, const QString &ns, HeaderKind kind)
{
    writer->writeStartElement(ns, message.nodeName);
    auto *esid = dynamic_cast<CESID *>(&message);
    if (kind == HeaderKind::Esid && esid) {
        esid->CESID::writeXml(writer, ns);
        return;
    }
    writeAttrs<CEDRefID>(message, writer, kTriple);
    if (kind == HeaderKind::All && esid)
        writer->writeAttribute(QStringLiteral("EDReceiver"), esid->EDReceiver);
}

bool closeMessage(QXmlStreamWriter *writer, const QString &ns,
                  std::initializer_list<CNode *> members)
{
    for (CNode *member : members)
        member->writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

CSimpleRep serviceReport(CED &message, const QByteArray &templateText, const QString &titleKey)
{
    CSimpleRep report(QString::fromUtf8(templateText));
    // A long text stays within its own lines instead of overwriting the
    // captions and values below them.
    report.setWrapOnKeyLinesOnly(true);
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

QList<CPrintBox> refBoxes(const QString &prefix, const CEDRefID &ref)
{
    return {
        {prefix + QLatin1String("_EDNo"), ref.EDNo},
        {prefix + QLatin1String("_EDDate"), ref.EDDate},
        {prefix + QLatin1String("_EDAuthor"), ref.EDAuthor},
    };
}

QList<CPrintBox> partBoxes(const CESIDWithPartInfo &message)
{
    return QList<CPrintBox>{
               {"PartNo", message.PartInfo.PartNo},
               {"PartQuantity", message.PartInfo.PartQuantity},
               {"PartAggregateID", message.PartInfo.PartAggregateID},
           }
           + refBoxes(QStringLiteral("InitialED"), message.InitialED);
}

void fillTextRows(CSimpleRep &report, int line, const QString &key, const QString &text)
{
    const QStringList rows = text.split(QLatin1Char('\n'));
    fillRows(report, line, rows.size(),
             [&](int i) { report.setValue(key, rows.at(i), true); });
}
