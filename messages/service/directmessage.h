#pragma once

// Shared shape of the service messages that write their whole header
// themselves: those based on CED directly (no EDReceiver) and the probe
// ED499.

#include "messages/payment/payment.h"
#include "model/ced.h"

// Declares the overrides such a message has besides its reader.
#define DIRECT_MESSAGE_IO                                                 \
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;  \
    QString printForm() override;                                         \
    bool copyTo(CNode *dest) override { return copyNode(*this, dest); }   \
    int docType() override { return 5; }

// Opens the element and writes EDNo, EDDate and EDAuthor, each always.
void startMessageElement(const CEDRefID &message, QXmlStreamWriter *writer, const QString &ns);

// The header triple, the attribute table, then each child through its own
// writer; the element is closed.
template <class T, std::size_t N>
bool writeMessageElement(T &message, QXmlStreamWriter *writer, const QString &ns,
                         const CAttr<T> (&attrs)[N], std::initializer_list<CNode *> children = {})
{
    startMessageElement(message, writer, ns);
    writeAttrs(message, writer, attrs);
    for (CNode *child : children)
        child->writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

// A message that is its header alone.
inline bool writeMessageElement(const CEDRefID &message, QXmlStreamWriter *writer,
                                const QString &ns)
{
    startMessageElement(message, writer, ns);
    writer->writeEndElement();
    return true;
}

// "#1" (the node name) and the header lines EDNo, EDDate, EDAuthor.
QList<CPrintBox> headerBoxes(const CEDRefID &message);
// The same with EDReceiver.
QList<CPrintBox> headerBoxes(const CESID &message);
// "<prefix>_EDNo", "<prefix>_EDDate" and "<prefix>_EDAuthor", as stored.
QList<CPrintBox> refBoxes(const QString &prefix, const CEDRefID &ref);
// A code shown through the dictionary of its attribute.
CPrintBox codeBox(const CNode &node, const char *attribute, const QString &code);

// A print template filled box by box in whole-report mode.
QString printBoxes(const QByteArray &templateText, const QList<CPrintBox> &boxes);
