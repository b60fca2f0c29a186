/*
 * Handles ED107 bank orders: XML reading and writing of the order and of the institutions along
 * its payment chain, field access by id, and a print form. CFinOrg and CFinOrgRU each describe one
 * institution. CEPDFinOrg holds the payment data, the related document and six institutions, and
 * CED107 adds its own attributes, the Sndr2RecvrInfo text and InitialED. Field lookups run from
 * CED107's table into CEPDFinOrg's, and printForm walks kPrintLines, printing one row for each
 * field that holds a value.
 */
#include "messages/payment/ed107.h"

#include "model/simplerep.h"
#include "model/templates.h"

namespace {

using W = Write;

const CAttr<CRelatedDocRefID> kRelatedDocAttrs[] = {
    {"RelatedDocNo", &CRelatedDocRefID::RelatedDocNo, W::Always},
    {"RelatedDocDate", &CRelatedDocRefID::RelatedDocDate, W::Always},
};

const CAttr<CFinOrg> kFinOrgAttrs[] = {
    {"BIC", &CFinOrg::BIC, W::Optional},
    {"SWBIC", &CFinOrg::SWBIC, W::Optional},
    {"BankAccount", &CFinOrg::BankAccount, W::Optional},
};

const CAttr<CFinOrg> kFinOrgTexts[] = {
    {"Name", &CFinOrg::Name, W::Optional},
};

// Unlike CFinOrg, this institution has BIC and CorrespAcc marked Always and has no Name text,
// which is why the 83 and 84 print rows have no name line.
const CAttr<CFinOrgRU> kFinOrgRUAttrs[] = {
    {"BIC", &CFinOrgRU::BIC, W::Always},
    {"SWBIC", &CFinOrgRU::SWBIC, W::Optional},
    {"CorrespAcc", &CFinOrgRU::CorrespAcc, W::Always},
};

namespace epd {

using Self = CEPDFinOrg;

// Kept in namespace epd because CED107 below uses the same names kAttrs and kFields for its own
// tables.
const CAttr<Self> kAttrs[] = {
    {"EDReceiver", &Self::EDReceiver, W::Optional},
    {"PaytKind", &Self::PaytKind, W::Always},
    {"Sum", &Self::Sum, W::Always},
};

// Ids for the payment data and for each institution member; print rows such as AccDocNo or
// BeneficiaryName reach these through CEPDFinOrg::field, because CED107's own table does not list
// them.
const CFieldRef<Self> kFields[] = {
    NODE_FIELD(Field::AccDocNo, AccDoc.AccDocNo),
    NODE_FIELD(Field::AccDocDate, AccDoc.AccDocDate),
    NODE_FIELD(Field::PaytKind, PaytKind),
    NODE_FIELD(Field::Sum, Sum),
    NODE_FIELD(Field::RelatedDocNo, RelatedDoc.RelatedDocNo),
    NODE_FIELD(Field::RelatedDocDate, RelatedDoc.RelatedDocDate),
    NODE_FIELD(Field::OrderingBankBIC, OrderingBank.BIC),
    NODE_FIELD(Field::OrderingBankSWBIC, OrderingBank.SWBIC),
    NODE_FIELD(Field::OrderingBankAccount, OrderingBank.BankAccount),
    NODE_FIELD(Field::OrderingBankName, OrderingBank.Name),
    NODE_FIELD(Field::PrevInstrAgentBIC, PrevInstrAgent.BIC),
    NODE_FIELD(Field::PrevInstrAgentSWBIC, PrevInstrAgent.SWBIC),
    NODE_FIELD(Field::PrevInstrAgentAccount, PrevInstrAgent.BankAccount),
    NODE_FIELD(Field::PrevInstrAgentName, PrevInstrAgent.Name),
    NODE_FIELD(Field::InstructingAgentBIC, InstructingAgent.BIC),
    NODE_FIELD(Field::InstructingAgentSWBIC, InstructingAgent.SWBIC),
    NODE_FIELD(Field::InstructingAgentCorrespAcc, InstructingAgent.CorrespAcc),
    NODE_FIELD(Field::InstructedAgentBIC, InstructedAgent.BIC),
    NODE_FIELD(Field::InstructedAgentSWBIC, InstructedAgent.SWBIC),
    NODE_FIELD(Field::InstructedAgentCorrespAcc, InstructedAgent.CorrespAcc),
    NODE_FIELD(Field::AcctWithInstBIC, AcctWithInst.BIC),
    NODE_FIELD(Field::AcctWithInstSWBIC, AcctWithInst.SWBIC),
    NODE_FIELD(Field::AcctWithInstAccount, AcctWithInst.BankAccount),
    NODE_FIELD(Field::AcctWithInstName, AcctWithInst.Name),
    NODE_FIELD(Field::BeneficiaryBIC, Beneficiary.BIC),
    NODE_FIELD(Field::BeneficiarySWBIC, Beneficiary.SWBIC),
    NODE_FIELD(Field::BeneficiaryAccount, Beneficiary.BankAccount),
    NODE_FIELD(Field::BeneficiaryName, Beneficiary.Name),
};

} // namespace epd

using Self = CED107;

const CAttr<Self> kAttrs[] = {
    {"TransKind", &Self::TransKind, W::Always},
    {"Priority", &Self::Priority, W::Always},
    {"SystemCode", &Self::SystemCode, W::Optional},
    {"SessionID", &Self::SessionID, W::Optional},
    {"PaymentID", &Self::PaymentID, W::Optional},
};

const CAttr<Self> kTexts[] = {
    {"Sndr2RecvrInfo", &Self::Sndr2RecvrInfo, W::Optional},
};

const CFieldRef<Self> kFields[] = {
    NODE_FIELD(Field::TransKind, TransKind),
    NODE_FIELD(Field::Priority, Priority),
    NODE_FIELD(Field::SystemCode, SystemCode),
    NODE_FIELD(Field::SessionID, SessionID),
    NODE_FIELD(Field::PaymentID, PaymentID),
    NODE_FIELD(Field::Sndr2RecvrInfo, Sndr2RecvrInfo),
};

// The rows of the print form, in print order.
const CPrintLine kPrintLines[] = {
    {"3", "№", Field::AccDocNo, CPrintLine::Text},
    {"4", "Дата", Field::AccDocDate, CPrintLine::Date},
    {"5", "Вид платежа", Field::PaytKind, CPrintLine::Text},
    {"7", "Сумма", Field::Sum, CPrintLine::Amount},
    {"81.1", "Банк-плательщик", Field::OrderingBankName, CPrintLine::Text},
    {"81.2", "БИК", Field::OrderingBankBIC, CPrintLine::Text},
    {"81.3", "BIC", Field::OrderingBankSWBIC, CPrintLine::Text},
    {"81.4", "Сч. №", Field::OrderingBankAccount, CPrintLine::Text},
    {"82.1", "Предыдущий инструктирующий банк", Field::PrevInstrAgentName, CPrintLine::Text},
    {"82.2", "БИК", Field::PrevInstrAgentBIC, CPrintLine::Text},
    {"82.3", "BIC", Field::PrevInstrAgentSWBIC, CPrintLine::Text},
    {"82.4", "Сч. №", Field::PrevInstrAgentAccount, CPrintLine::Text},
    {"83.2", "БИК", Field::InstructingAgentBIC, CPrintLine::Text},
    {"83.3", "BIC", Field::InstructingAgentSWBIC, CPrintLine::Text},
    {"83.4", "Сч. №", Field::InstructingAgentCorrespAcc, CPrintLine::Text},
    {"84.2", "БИК", Field::InstructedAgentBIC, CPrintLine::Text},
    {"84.3", "BIC", Field::InstructedAgentSWBIC, CPrintLine::Text},
    {"84.4", "Сч. №", Field::InstructedAgentCorrespAcc, CPrintLine::Text},
    {"85.1", "Агент банка-получателя", Field::AcctWithInstName, CPrintLine::Text},
    {"85.2", "БИК", Field::AcctWithInstBIC, CPrintLine::Text},
    {"85.3", "BIC", Field::AcctWithInstSWBIC, CPrintLine::Text},
    {"85.4", "Сч. №", Field::AcctWithInstAccount, CPrintLine::Text},
    {"86.1", "Банк-получатель", Field::BeneficiaryName, CPrintLine::Text},
    {"86.2", "БИК", Field::BeneficiaryBIC, CPrintLine::Text},
    {"86.3", "BIC", Field::BeneficiarySWBIC, CPrintLine::Text},
    {"86.4", "Сч. №", Field::BeneficiaryAccount, CPrintLine::Text},
    {"18", "Вид оп.", Field::TransKind, CPrintLine::Text},
    {"21", "Очер. плат.", Field::Priority, CPrintLine::Text},
    {"22", "Код", Field::PaymentID, CPrintLine::Text},
    {"74", "Банковская информация", Field::Sndr2RecvrInfo, CPrintLine::Text},
    {"78", "Номер исходного документа", Field::RelatedDocNo, CPrintLine::Text},
    {"79", "Дата исходного документа", Field::RelatedDocDate, CPrintLine::Date},
    {"", "Номер ЭПС в течение операционного дня", Field::EDNo, CPrintLine::Text},
    {"", "Дата составления ЭПС", Field::EDDate, CPrintLine::Date},
    {"", "Уникальный идентификатор составителя ЭПС – УИС", Field::EDAuthor, CPrintLine::Text},
};

// The template line repeated once per printed row.
const int kRowLine = 7;

// Turns a stored value into printed text by the row's format: Date rows go through fromXmlDate,
// Amount rows through formatAmount, and Text or any other format stays unchanged.
QString formatted(const QString &value, int format)
{
    switch (format) {
    case CPrintLine::Date:
        return fromXmlDate(value);
    case CPrintLine::Amount:
        return formatAmount(value);
    default:
        return value;
    }
}

} // namespace

// CRelatedDocRefID

CRelatedDocRefID::CRelatedDocRefID()
{
    // RelatedDoc names itself here, so CEPDFinOrg's constructor does not need to name it, unlike
    // its institution members.
    nodeName = QStringLiteral("RelatedDoc");
}

ATTR_ELEMENT_IO(CRelatedDocRefID, kRelatedDocAttrs)

// CFinOrg

void CFinOrg::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    // Name is read as a text element; BIC, SWBIC and BankAccount are read as attributes.
    readNode<CNode>(*this, name, attributes, kFinOrgTexts, kFinOrgAttrs);
}

CNode *CFinOrg::getChild(const QString &name)
{
    // No node members are passed, so only the Name text is recognised as a child.
    return childOf(*this, name, kFinOrgTexts, {});
}

bool CFinOrg::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    // An institution whose attributes and Name are all empty writes nothing unless
    // writeEmptyValues is set, so unused chain members drop out of the output; success is reported
    // either way.
    if (!writeEmptyValues && allEmpty(*this, kFinOrgAttrs) && Name.isEmpty())
        return true;
    writer->writeStartElement(ns, nodeName);
    writeAttrs(*this, writer, kFinOrgAttrs);
    writeTexts(*this, writer, ns, kFinOrgTexts);
    writer->writeEndElement();
    return true;
}

// CFinOrgRU

ATTR_ELEMENT_IO(CFinOrgRU, kFinOrgRUAttrs)

// CEPDFinOrg

CEPDFinOrg::CEPDFinOrg()
{
    AccDoc.nodeName = QStringLiteral("AccDoc");
    OrderingBank.nodeName = QStringLiteral("OrderingBank");
    PrevInstrAgent.nodeName = QStringLiteral("PrevInstrAgent");
    InstructingAgent.nodeName = QStringLiteral("InstructingAgent");
    InstructedAgent.nodeName = QStringLiteral("InstructedAgent");
    AcctWithInst.nodeName = QStringLiteral("AcctWithInst");
    Beneficiary.nodeName = QStringLiteral("Beneficiary");
}

void CEPDFinOrg::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CEDRefID>(*this, name, attributes, epd::kAttrs);
}

CNode *CEPDFinOrg::getChild(const QString &name)
{
    // Keep this list in step with the one in writeXml: a member written there but missing here
    // would not be read back.
    return childOf(*this, name, {&AccDoc, &RelatedDoc, &OrderingBank, &PrevInstrAgent, &InstructingAgent, &InstructedAgent, &AcctWithInst, &Beneficiary});
}

bool CEPDFinOrg::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    // Attributes go first because QXmlStreamWriter takes attributes only before any child element
    // is started; the caller's own attributes must already be written.
    writeAttrs(*this, writer, epd::kAttrs);
    for (CNode *member : std::initializer_list<CNode *>{&AccDoc, &RelatedDoc, &OrderingBank,
                                                        &PrevInstrAgent, &InstructingAgent,
                                                        &InstructedAgent, &AcctWithInst, &Beneficiary})
        writeMember(*this, *member, writer, ns);
    return true;
}

QString &CEPDFinOrg::field(int id)
{
    return fieldOf<CED>(*this, id, epd::kFields);
}

// CED107

CED107::CED107()
{
    nodeName = QStringLiteral("ED107");
    InitialED.nodeName = QStringLiteral("InitialED");
    // Preset transaction kind and priority for a new bank order.
    TransKind = QStringLiteral("01");
    Priority = QStringLiteral("5");
}

void CED107::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CEPDFinOrg>(*this, name, attributes, kTexts, kAttrs);
}

CNode *CED107::getChild(const QString &name)
{
    // The order's own element and its Sndr2RecvrInfo text are handled by the order itself,
    // InitialED is the one child CED107 adds, and every other name is left to CEPDFinOrg.
    if (name == nodeName || isText(name, kTexts))
        return this;
    if (name == InitialED.nodeName)
        return &InitialED;
    return CEPDFinOrg::getChild(name);
}

bool CED107::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    // Order matters: the ref attributes, CED107's attributes and CEPDFinOrg's attributes must all
    // be written before CEPDFinOrg starts its first child element; Sndr2RecvrInfo and InitialED
    // then follow the institutions.
    writer->writeStartElement(ns, nodeName);
    writeRefAttributes(writer);
    writeAttrs(*this, writer, kAttrs);
    CEPDFinOrg::writeXml(writer, ns);
    writeTexts(*this, writer, ns, kTexts);
    writeMember(*this, InitialED, writer, ns);
    writer->writeEndElement();
    return true;
}

QString &CED107::field(int id)
{
    return fieldOf<CEPDFinOrg>(*this, id, kFields);
}

// One row per filled field; a message with none prints an empty table row.
QString CED107::printForm()
{
    CSimpleRep report(QString::fromUtf8(kPrintFormED107()));
    report.setWordWrap(true);
    report.setBlock(kRowLine, 1);
    int printed = 0;
    for (const CPrintLine &line : kPrintLines) {
        const QString value = field(line.column);
        if (value.isEmpty())
            continue;
        // The first filled row uses the template's own block, and each later row inserts a new
        // block before it is filled. Example: with only AccDocNo and Sum filled, the № row fills
        // the template line, and one block is inserted for the Sum row, whose value goes through
        // formatAmount.
        if (printed++ > 0)
            report.insertBlock();
        report.setValue(QStringLiteral("Num"), line.number, false, 2);
        report.setValue(QStringLiteral("Name"), line.caption, true, 0);
        report.setValue(QStringLiteral("Value"), formatted(value, line.format), true, 0);
    }
    // clearUnfilled blanks the untouched placeholders of the single template row.
    if (printed == 0)
        report.clearUnfilled();
    return report.text();
}
