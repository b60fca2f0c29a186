/*
 * Builds the short-format payment document ED110 on the shared node machinery. Attribute tables
 * drive its reading and writing, and a field table maps the common field ids onto its members. The
 * print form fills the generic payment template box by box. The constructor names the nested
 * nodes, so the reader and writer meet AccDoc, PayerBrf and PayeeBrf under those element names.
 */
#include "messages/payment/ed110.h"

#include "model/templates.h"

namespace {

using W = Write;

// Each side has only INN and PersonalAcc as attributes; its bank is a child element, passed as
// &Bank to DEFINE_ELEMENT_IO.
const CAttr<CCustomerRUBrf> kCustomerAttrs[] = {
    {"INN", &CCustomerRUBrf::INN, W::Optional},
    {"PersonalAcc", &CCustomerRUBrf::PersonalAcc, W::Optional},
};

using Self = CED110;

const CAttr<Self> kAttrs[] = {
    {"PaytKind", &Self::PaytKind, W::Optional},
    {"Sum", &Self::Sum, W::Always},
    {"TransKind", &Self::TransKind, W::Always},
    {"Priority", &Self::Priority, W::Always},
    {"SystemCode", &Self::SystemCode, W::Optional},
};

// Generic code calling field(Field::PayerBIC) reaches PayerBrf.Bank.BIC through this table. There
// are no rows for names or purpose, because the message has no such members.
const CFieldRef<Self> kFields[] = {
    NODE_FIELD(Field::AccDocNo, AccDoc.AccDocNo),
    NODE_FIELD(Field::AccDocDate, AccDoc.AccDocDate),
    NODE_FIELD(Field::PaytKind, PaytKind),
    NODE_FIELD(Field::Sum, Sum),
    NODE_FIELD(Field::PayerINN, PayerBrf.INN),
    NODE_FIELD(Field::PayerPersonalAcc, PayerBrf.PersonalAcc),
    NODE_FIELD(Field::PayerBIC, PayerBrf.Bank.BIC),
    NODE_FIELD(Field::PayerCorrespAcc, PayerBrf.Bank.CorrespAcc),
    NODE_FIELD(Field::PayeeBIC, PayeeBrf.Bank.BIC),
    NODE_FIELD(Field::PayeeCorrespAcc, PayeeBrf.Bank.CorrespAcc),
    NODE_FIELD(Field::PayeeINN, PayeeBrf.INN),
    NODE_FIELD(Field::PayeePersonalAcc, PayeeBrf.PersonalAcc),
    NODE_FIELD(Field::TransKind, TransKind),
    NODE_FIELD(Field::Priority, Priority),
    NODE_FIELD(Field::SystemCode, SystemCode),
};

} // namespace

// CCustomerRUBrf

DEFINE_ELEMENT_IO(CCustomerRUBrf, kCustomerAttrs, kNone, &Bank)

// CED110

CED110::CED110()
{
    nodeName = QStringLiteral("ED110");
    AccDoc.nodeName = QStringLiteral("AccDoc");
    PayerBrf.nodeName = QStringLiteral("PayerBrf");
    PayeeBrf.nodeName = QStringLiteral("PayeeBrf");
}

DEFINE_NODE_IO(CED110, CEDRefID, HeaderKind::Triple, kAttrs, kNone, &AccDoc, &PayerBrf, &PayeeBrf)

QString &CED110::field(int id)
{
    return ownFieldOf(*this, id, kFields);
}

// The form has boxes for names, bank names and the purpose, which this
// message does not carry: they stay blank.
QString CED110::printForm()
{
    // Sum feeds two boxes: "#6" holds it in words with wrapping, and "#7" holds it in figures such
    // as "123-45". PaytKind is shown through paytKindText, not as the raw code.
    return paymentForm(kPrintFormED110(), {
                          {"#3", AccDoc.AccDocNo},
                          {"#4", fromXmlDate(AccDoc.AccDocDate)},
                          {"#5", paytKindText(PaytKind, true)},
                          {"#6", sumInWords(Sum), true},
                          {"#7", formatAmount(Sum)},
                          {"#8", QString(), true},
                          {"#9", PayerBrf.PersonalAcc},
                          {"#10", QString(), true},
                          {"#11", PayerBrf.Bank.BIC},
                          {"#13", QString(), true},
                          {"#14", PayeeBrf.Bank.BIC},
                          {"#16", QString(), true},
                          {"#17", PayeeBrf.PersonalAcc},
                          {"#18", TransKind},
                          {"#21", Priority},
                          {"#24", QString(), true},
                          {"#60", PayerBrf.INN},
                          {"#61", PayeeBrf.INN},
                      });
}
