/*
 * Helps service messages that write their own header. It opens the element with the header triple
 * and builds print boxes for the header, for references and for dictionary codes.
 */
#include "messages/service/directmessage.h"

#include "model/simplerep.h"

void startMessageElement(const CEDRefID &message, QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, message.nodeName);
    // The three header attributes are written even when they are empty.
    writer->writeAttribute(QStringLiteral("EDNo"), message.EDNo);
    writer->writeAttribute(QStringLiteral("EDDate"), message.EDDate);
    writer->writeAttribute(QStringLiteral("EDAuthor"), message.EDAuthor);
}

QList<CPrintBox> headerBoxes(const CEDRefID &message)
{
    return {
        {"#1", message.nodeName},
        {"EDNo", message.EDNo},
        {"EDDate", message.EDDate},
        {"EDAuthor", message.EDAuthor},
    };
}

QList<CPrintBox> headerBoxes(const CESID &message)
{
    // The cast selects the CEDRefID overload; calling headerBoxes(message) here would pick this
    // overload again and recurse.
    return headerBoxes(static_cast<const CEDRefID &>(message))
           << CPrintBox{"EDReceiver", message.EDReceiver};
}

QList<CPrintBox> refBoxes(const QString &prefix, const CEDRefID &ref)
{
    return {
        {prefix + QStringLiteral("_EDNo"), ref.EDNo},
        {prefix + QStringLiteral("_EDDate"), ref.EDDate},
        {prefix + QStringLiteral("_EDAuthor"), ref.EDAuthor},
    };
}

CPrintBox codeBox(const CNode &node, const char *attribute, const QString &code)
{
    const QString key = QLatin1String(attribute);
    // The attribute name serves as both box key and dictionary name: codeBox(node, "StatusCode",
    // code) fills box "StatusCode" with node.lookup("StatusCode", code).
    return {key, node.lookup(key, code)};
}

QString printBoxes(const QByteArray &templateText, const QList<CPrintBox> &boxes)
{
    CSimpleRep report(QString::fromUtf8(templateText));
    // Unlike paymentForm, this does not turn on word wrap.
    fillBoxes(report, boxes);
    return report.text();
}
