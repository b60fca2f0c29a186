#include "transport/envelope.h"

#include "model/constants.h"
#include "model/schema.h"

#include <QXmlStreamWriter>

CDictionary CEnvelope::messageTypeTexts;
CDictionary CEnvelope::booleanTexts;
CDictionary CEnvelope::acknowledgementTypeTexts;
CDictionary CEnvelope::docFormatTexts;
bool CEnvelope::printDictionariesFilled = false;

namespace {

struct Entry
{
    const char *code;
    const char *text;
};

const Entry kMessageTypes[] = {
    {"1", "1 – сообщения платежной системы"},
    {"2", "2 – для обмена информационными данными"},
    {"3", "3 – для технологических сообщений-квитанций"},
    {"5", "5 – другие служебные сообщения"},
};

const Entry kBooleans[] = {
    {"false", "false - нет"},
    {"true", "true - да"},
};

const Entry kAcknowledgementTypes[] = {
    {"1", "1 – отправка"},
    {"2", "2 – поступление в зону ответственности ПБР или участника"},
    {"3", "3 – прочтение приложением-получателем"},
};

const Entry kDocFormats[] = {
    {"1", "1 – УФЭБС"},
    {"2", "2 – внутренний формат ТПК УОС"},
    {"3", "3 – файлы ПУ, МЭР"},
    {"9", "9 – другие"},
};

template <std::size_t N>
void fill(CDictionary &dictionary, const Entry (&entries)[N])
{
    for (const Entry &e : entries)
        dictionary.insert(QString::fromUtf8(e.code), QString::fromUtf8(e.text));
}

} // namespace

// CHeader

CHeader::CHeader()
{
    nodeName = QStringLiteral("Header");
}

CNode *CHeader::getChild(const QString &name)
{
    if (name == nodeName)
        return this;
    return pickChild(name, {&MessageInfo, &AcknowledgementInfo, &SequenceInfo, &DocInfo});
}

bool CHeader::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    MessageInfo.writeXml(writer, ns);
    AcknowledgementInfo.writeXml(writer, ns);
    SequenceInfo.writeXml(writer, ns);
    DocInfo.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

// CBody

CBody::CBody()
{
    nodeName = QStringLiteral("Body");
}

CNode *CBody::getChild(const QString &name)
{
    if (name == nodeName)
        return this;
    return pickChild(name, {&SigEnvelope});
}

bool CBody::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    SigEnvelope.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

// CEnvelope

CEnvelope::CEnvelope()
{
    nodeName = QStringLiteral("Envelope");
    nsUri = kSoapEnvNamespace;
    nsPrefix = kSoapEnvPrefix;
    fillPrintDictionaries();
}

void CEnvelope::fillPrintDictionaries()
{
    if (printDictionariesFilled)
        return;
    printDictionariesFilled = true;
    fill(messageTypeTexts, kMessageTypes);
    fill(booleanTexts, kBooleans);
    fill(acknowledgementTypeTexts, kAcknowledgementTypes);
    fill(docFormatTexts, kDocFormats);
}

CNode *CEnvelope::getChild(const QString &name)
{
    if (name == nodeName)
        return this;
    return pickChild(name, {&Header, &Body});
}

bool CEnvelope::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    Header.writeXml(writer, ns);
    Body.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

bool CEnvelope::copyTo(CNode *dest)
{
    return copyNode(*this, dest);
}
