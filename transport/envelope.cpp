/*
 * Builds a SOAP envelope as a tree of nodes (Envelope holding Header and Body), writes it out as
 * XML and renders it as a plain-text print form. Each node's getChild finds a named member among
 * those it lists, and its writeXml opens its element, writes its members in a fixed order and
 * closes the element. The first CEnvelope built fills four static tables that map codes to texts,
 * and every later envelope shares them. printForm fills either the envelope template or the
 * receipt template, and both start with the fields set by fillCommon.
 */
#include "transport/envelope.h"

#include "model/constants.h"
#include "model/schema.h"
#include "model/simplerep.h"
#include "model/templates.h"
#include "transport/printform.h"

#include <QXmlStreamWriter>

// Static tables shared by all envelopes; the print methods look codes up in them so the form shows
// the text that goes with each code.
CDictionary CEnvelope::messageTypeTexts;
CDictionary CEnvelope::booleanTexts;
CDictionary CEnvelope::acknowledgementTypeTexts;
CDictionary CEnvelope::docFormatTexts;
// Set once the tables are filled, so later constructors leave the static dictionaries alone
// instead of inserting the same entries again.
bool CEnvelope::printDictionariesFilled = false;

namespace {

// Pairs a code as it appears in the header with the text shown on the print form; both are UTF-8
// literals.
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

// The keys are lower-case because printEnvelope lowers AckRequest before the lookup, so "TRUE" or
// "True" still finds the "true" entry.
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

// The array size N is deduced from the table, so each table is inserted whole and no count is
// passed.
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
    return childOf(*this, name, {&MessageInfo, &AcknowledgementInfo, &SequenceInfo, &DocInfo});
}

bool CHeader::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    // The order of these calls sets the order of the child elements in the XML; every member is
    // written with the same namespace as this element.
    writer->writeStartElement(ns, nodeName);
    writeMember(*this, MessageInfo, writer, ns);
    writeMember(*this, AcknowledgementInfo, writer, ns);
    writeMember(*this, SequenceInfo, writer, ns);
    writeMember(*this, DocInfo, writer, ns);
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
    return childOf(*this, name, {&SigEnvelope});
}

bool CBody::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    writeMember(*this, SigEnvelope, writer, ns);
    writer->writeEndElement();
    return true;
}

// CEnvelope

CEnvelope::CEnvelope()
{
    nodeName = QStringLiteral("Envelope");
    // Unlike Header and Body, the envelope carries its own namespace URI and prefix.
    nsUri = kSoapEnvNamespace;
    nsPrefix = kSoapEnvPrefix;
    // Runs on every construction, but only the first call fills the tables.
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
    return childOf(*this, name, {&Header, &Body});
}

bool CEnvelope::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    writeMember(*this, Header, writer, ns);
    writeMember(*this, Body, writer, ns);
    writer->writeEndElement();
    return true;
}

QString CEnvelope::printForm()
{
    // An empty AcknowledgementType means an ordinary message and selects the envelope form; any
    // non-empty value, even one missing from the dictionary, selects the receipt form.
    return Header.AcknowledgementInfo.AcknowledgementType.isEmpty() ? printEnvelope()
                                                                     : printReceipt();
}

void CEnvelope::fillCommon(CSimpleRep &report) const
{
    const CMessageInfo &info = Header.MessageInfo;
    // The "#1" placeholder receives the node name, "Envelope".
    setWholeValues(report, {{QStringLiteral("#1"), nodeName}});
    // One address row per receiver, the label on the first; with none, the
    // row keeps its label and a blank address.
    report.setBlockRange(1, 1);
    setWholeValues(report, {{QStringLiteral("fieldName"), QStringLiteral("Адрес получателя:")}});
    // For example, To = {"A", "B"} gives the row "Адрес получателя:" with A, then an inserted row
    // with a blank label and B.
    const QStringList receivers = info.To.isEmpty() ? QStringList(QString()) : info.To;
    for (int i = 0; i < receivers.size(); ++i) {
        if (i > 0) {
            report.insertBlock();
            setWholeValues(report, {{QStringLiteral("fieldName"), QString()}});
        }
        setWholeValues(report, {{QStringLiteral("To"), receivers.at(i)}});
    }
    // Ends the repeated range, so the values below are set in the whole template rather than in
    // the address rows.
    report.resetBlock();
    setWholeValues(report, {
                               {QStringLiteral("From"), info.From},
                               {QStringLiteral("AppMessageID"), info.AppMessageID},
                               {QStringLiteral("MessageID"), info.MessageID},
                               {QStringLiteral("CorrelationMessageID"), info.CorrelationMessageID},
                               {QStringLiteral("MessageType"), lookup(messageTypeTexts, info.MessageType)},
                               {QStringLiteral("Priority"), info.Priority},
                               {QStringLiteral("LegacyTransportFileName"), info.LegacyTransportFileName},
                               {QStringLiteral("CreateTime"), info.CreateTime},
                               {QStringLiteral("SendTime"), info.SendTime},
                           });
}

QString CEnvelope::printEnvelope() const
{
    // Fills the envelope template: the common fields first, then receive and accept times,
    // sequence details and document references.
    CSimpleRep report(QString::fromUtf8(kPrintFormEnvelope()));
    fillCommon(report);
    const CMessageInfo &info = Header.MessageInfo;
    const CSequenceInfo &sequence = Header.SequenceInfo;
    const CDocInfo &doc = Header.DocInfo;
    setWholeValues(report, {
                               {QStringLiteral("ReceiveTime"), info.ReceiveTime},
                               {QStringLiteral("AcceptTime"), info.AcceptTime},
                               {QStringLiteral("AckRequest"), lookup(booleanTexts, info.AckRequest.toLower())},
                               {QStringLiteral("ReceivedOnExternalMedium"), info.ReceivedOnExternalMedium},
                               {QStringLiteral("SequenceNumber"), sequence.SequenceNumber},
                               {QStringLiteral("SequenceDate"), sequence.SequenceDate},
                               {QStringLiteral("SequenceUIC"), sequence.SequenceUIC},
                               {QStringLiteral("DocFormat"), lookup(docFormatTexts, doc.DocFormat)},
                               {QStringLiteral("DocType"), doc.DocType},
                               {QStringLiteral("EDNo"), doc.EDRefID.EDNo},
                               {QStringLiteral("EDDate"), doc.EDRefID.EDDate},
                               {QStringLiteral("EDAuthor"), doc.EDRefID.EDAuthor},
                               {QStringLiteral("DocID"), doc.DocID},
                           });
    return report.text();
}

QString CEnvelope::printReceipt() const
{
    // Fills the receipt template: the same common fields, then the acknowledgement type shown as
    // text, the result code and the result text.
    CSimpleRep report(QString::fromUtf8(kPrintFormReceipt()));
    fillCommon(report);
    const CAcknowledgementInfo &ack = Header.AcknowledgementInfo;
    setWholeValues(report, {
                               {QStringLiteral("AcknowledgementType"),
                                lookup(acknowledgementTypeTexts, ack.AcknowledgementType)},
                               {QStringLiteral("ResultCode"), ack.ResultCode},
                           });
    // The result text continues on further indented lines, broken at words.
    report.setBlockRange(16, 16);
    report.setWordWrap(true);
    report.setValue(QStringLiteral("ResultText"), ack.ResultText, true, 0);
    // Leaves the block range set for ResultText, so the report text is taken over the full
    // template.
    report.resetBlock();
    return report.text();
}

bool CEnvelope::copyTo(CNode *dest)
{
    // Copying is handed to copyNode; its result is returned as it stands.
    return copyNode(*this, dest);
}
