/*
 * Reads, writes and prints the ED103 payment request. Its attributes and text child are declared
 * in kAttrs and kTexts, and DEFINE_NODE_IO builds reading and writing from them and from the
 * AccDoc, Payer and Payee members. The request form is built by paymentRequestForm, which the
 * ED113 code also uses through the explicit instantiation below.
 */
#include "messages/payment/ed103.h"

#include "messages/payment/ed113.h"
#include "model/templates.h"

namespace {

using Self = CED103;
using W = Write;

const CAttr<Self> kAttrs[] = {
    ORDER_HEAD_ATTRS,
    {"PaytCondition", &Self::PaytCondition, W::Optional},
    {"AcptTerm", &Self::AcptTerm, W::Optional},
    {"DocDispatchDate", &Self::DocDispatchDate, W::Optional},
    {"ReceiptDateCollectBank", &Self::ReceiptDateCollectBank, W::Optional},
    {"ReceiptDate", &Self::ReceiptDate, W::Optional},
    {"FileDate", &Self::FileDate, W::Optional},
    {"ChargeOffDate", &Self::ChargeOffDate, W::Optional},
    {"MaturityDate", &Self::MaturityDate, W::Optional},
    {"AcptSum", &Self::AcptSum, W::Optional},
    ORDER_TAIL_ATTRS,
};

const CAttr<Self> kTexts[] = {
    {"Purpose", &Self::Purpose, W::Always},
};

// Unlike ED101, the field table adds REQUEST_FIELDS and has no FileDate or departmental entries.
const CFieldRef<Self> kFields[] = {
    ORDER_FIELDS,
    REQUEST_FIELDS,
    NODE_FIELD(Field::ReceiptDate, ReceiptDate),
    NODE_FIELD(Field::ChargeOffDate, ChargeOffDate),
    NODE_FIELD(Field::SessionID, SessionID),
};

} // namespace

CED103::CED103()
{
    nodeName = QStringLiteral("ED103");
    // New requests start with kind 02; a value read from XML replaces it.
    TransKind = QStringLiteral("02");
}

DEFINE_NODE_IO(CED103, CEDRefID, HeaderKind::Triple, kAttrs, kTexts, &AccDoc, &Payer, &Payee,
               kTextsHere)

QString &CED103::field(int id)
{
    return fieldOf<CEPDComplete>(*this, id, kFields);
}

// The receipt and charge-off dates are passed as arguments while every other date is read from the
// message; all dates are converted by fromXmlDate, and box #45 is always given an empty string.
template <class Request>
QString paymentRequestForm(const Request &m, const QString &paytKind, const QString &receiptDate,
                           const QString &chargeOffDate)
{
    return paymentForm(kPrintFormED103_ED113(), orderBoxes(m, paytKind) + QList<CPrintBox>{
                          {"#35", m.lookup(QStringLiteral("PaytCondition"), m.PaytCondition), true},
                          {"#36", m.AcptTerm},
                          {"#45", QString()},
                          {"#37", fromXmlDate(m.DocDispatchDate)},
                          {"#48", fromXmlDate(m.ReceiptDateCollectBank)},
                          {"#60", m.Payer.INN},
                          {"#61", m.Payee.INN},
                          {"#62", fromXmlDate(receiptDate)},
                          {"#63", fromXmlDate(m.FileDate)},
                          {"#71", fromXmlDate(chargeOffDate)},
                          {"#72", fromXmlDate(m.MaturityDate)},
                      });
}

// The template is defined only in this file, so the CED113 version is instantiated here for the
// ED113 code to link against.
template QString paymentRequestForm(const CED113 &, const QString &, const QString &,
                                    const QString &);

QString CED103::printForm()
{
    // ED103 passes its own kind and dates straight to the shared form builder.
    return paymentRequestForm(*this, PaytKind, ReceiptDate, ChargeOffDate);
}
