/*
 * Reads, writes and prints the ED101 payment order. Attributes come from kAttrs, framed by the
 * shared order head and tail, and Purpose is a text child listed in kTexts. The element content is
 * written by writeContent, which writeXml wraps in the start and end element. field maps numbered
 * fields to members through kFields, and fillOrderForm fills the printed order.
 */
#include "messages/payment/ed101.h"

#include "model/formatting.h"
#include "model/simplerep.h"
#include "model/templates.h"

namespace {

using Self = CED101;
const CAttr<Self> kAttrs[] = {
    ORDER_HEAD_ATTRS,
    {"ReceiptDate", &Self::ReceiptDate, Write::Optional},
    {"FileDate", &Self::FileDate, Write::Optional},
    {"ChargeOffDate", &Self::ChargeOffDate, Write::Optional},
    ORDER_TAIL_ATTRS,
};

// Purpose is read and written as a text element, not as an attribute, through readNode, childOf
// and writeTexts.
const CAttr<Self> kTexts[] = {
    {"Purpose", &Self::Purpose, Write::Always},
};

// Maps field ids to members for field(); entries outside this table are left to the CEPDComplete
// lookup that fieldOf is given.
const CFieldRef<Self> kFields[] = {
    ORDER_FIELDS,
    NODE_FIELD(Field::ReceiptDate, ReceiptDate),
    NODE_FIELD(Field::FileDate, FileDate),
    NODE_FIELD(Field::ChargeOffDate, ChargeOffDate),
    NODE_FIELD(Field::SessionID, SessionID),
    DEPARTMENTAL_INFO_FIELDS,
};

} // namespace

CED101::CED101()
{
    nodeName = QStringLiteral("ED101");
    DepartmentalInfo.nodeName = QStringLiteral("DepartmentalInfo");
    InitialED.nodeName = QStringLiteral("InitialED");
    // New orders start with kind 01; a value read from XML replaces it.
    TransKind = QStringLiteral("01");
}

void CED101::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CEDRefID>(*this, name, attributes, kTexts, kAttrs);
}

CNode *CED101::getChild(const QString &name)
{
    return childOf(*this, name, kTexts, {&AccDoc, &Payer, &Payee, &DepartmentalInfo, &InitialED});
}

bool CED101::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    writeContent(writer, ns);
    writer->writeEndElement();
    return true;
}

void CED101::writeContent(QXmlStreamWriter *writer, const QString &ns)
{
    // Order of output: the reference attributes, then the own attributes, then the children, with
    // the Purpose text between Payee and DepartmentalInfo.
    writeRefAttributes(writer);
    writeAttrs(*this, writer, kAttrs);
    writeMember(*this, AccDoc, writer, ns);
    writeMember(*this, Payer, writer, ns);
    writeMember(*this, Payee, writer, ns);
    writeTexts(*this, writer, ns, kTexts);
    writeMember(*this, DepartmentalInfo, writer, ns);
    writeMember(*this, InitialED, writer, ns);
}

QString &CED101::field(int id)
{
    // fieldOf returns a reference to the member, so callers can change the field through it.
    return fieldOf<CEPDComplete>(*this, id, kFields);
}

QString CED101::printForm()
{
    CSimpleRep report(QString::fromUtf8(kPrintFormED101()));
    fillOrderForm(report);
    return report.text();
}

void CED101::fillOrderForm(CSimpleRep &report) const
{
    // Word wrap is switched on before any box is filled, so long values such as names and purpose
    // wrap within their boxes.
    report.setWordWrap(true);
    // Dates are stored in XML form and converted by fromXmlDate before printing; the tax boxes
    // come last.
    fillBoxes(report, orderBoxes(*this, PaytKind) + QList<CPrintBox>{
                                                        {"#60", Payer.INN},
                                                        {"#61", Payee.INN},
                                                        {"#62", fromXmlDate(ReceiptDate)},
                                                        {"#71", fromXmlDate(ChargeOffDate)},
                                                    } + taxBoxes(*this));
}
