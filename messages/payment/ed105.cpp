/*
 * Reads, writes and prints ED105 payment warrants, including the PartialPayt element that names
 * the document paid in part. kPartialAttrs serve CPartialPayt, while kAttrs, kTexts and kFields
 * serve CED105, whose field ids reach into PartialPayt and its AccDoc. The print form joins the
 * common order boxes, the partial-payment boxes and the tax boxes.
 */
#include "messages/payment/ed105.h"

#include "model/formatting.h"
#include "model/templates.h"

namespace {

using W = Write;

using Partial = CPartialPayt;
const CAttr<Partial> kPartialAttrs[] = {
    {"PaytNo", &Partial::PaytNo, W::Optional},
    {"TransKind", &Partial::TransKind, W::Always},
    {"SumResidualPayt", &Partial::SumResidualPayt, W::Optional},
};

using Self = CED105;
const CAttr<Self> kAttrs[] = {
    ORDER_HEAD_ATTRS,
    {"TransContent", &Self::TransContent, W::Optional},
    ORDER_TAIL_ATTRS,
};

const CAttr<Self> kTexts[] = {
    {"Purpose", &Self::Purpose, W::Always},
};

// Partial-payment ids point into nested members, so field() gives direct access to PartialPayt and
// its AccDoc data.
const CFieldRef<Self> kFields[] = {
    ORDER_FIELDS,
    NODE_FIELD(Field::PartialPaytNo, PartialPayt.PaytNo),
    NODE_FIELD(Field::PartialTransKind, PartialPayt.TransKind),
    NODE_FIELD(Field::PartialAccDocNo, PartialPayt.AccDoc.AccDocNo),
    NODE_FIELD(Field::PartialAccDocDate, PartialPayt.AccDoc.AccDocDate),
    NODE_FIELD(Field::SumResidualPayt, PartialPayt.SumResidualPayt),
    NODE_FIELD(Field::TransContent, TransContent),
    NODE_FIELD(Field::SessionID, SessionID),
    DEPARTMENTAL_INFO_FIELDS,
};

} // namespace

// CPartialPayt

CPartialPayt::CPartialPayt()
{
    nodeName = QStringLiteral("PartialPayt");
    // The nested AccDoc is named here, so PartialPayt reads and writes it as its AccDoc child.
    AccDoc.nodeName = QStringLiteral("AccDoc");
}

DEFINE_ELEMENT_IO(CPartialPayt, kPartialAttrs, kNone, &AccDoc)

// CED105

CED105::CED105()
{
    nodeName = QStringLiteral("ED105");
    DepartmentalInfo.nodeName = QStringLiteral("DepartmentalInfo");
    InitialED.nodeName = QStringLiteral("InitialED");
    // Preset transaction kind for a newly made warrant.
    TransKind = QStringLiteral("16");
}

DEFINE_NODE_IO(CED105, CEDRefID, HeaderKind::Triple, kAttrs, kTexts, &AccDoc, &Payer, &Payee,
               kTextsHere, &DepartmentalInfo, &InitialED, &PartialPayt)

QString &CED105::field(int id)
{
    return fieldOf<CEPDComplete>(*this, id, kFields);
}

QString CED105::printForm()
{
    // The residual sum goes through formatAmount and the partial document date through
    // fromXmlDate; the other partial values print as stored.
    return paymentForm(kPrintFormED105(), orderBoxes(*this, PaytKind) + QList<CPrintBox>{
                          {"#38", PartialPayt.PaytNo},
                          {"#39", PartialPayt.TransKind},
                          {"#40", PartialPayt.AccDoc.AccDocNo},
                          {"#41", fromXmlDate(PartialPayt.AccDoc.AccDocDate)},
                          {"#42", formatAmount(PartialPayt.SumResidualPayt)},
                          {"#60", Payer.INN},
                          {"#61", Payee.INN},
                          {"#70", TransContent},
                      } + taxBoxes(*this));
}
