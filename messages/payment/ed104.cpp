/*
 * Maps ED104 collection orders between XML and fields, and builds the collection-order print form
 * that ED114 shares. The tables bind attributes, the Purpose text and field ids to members. The
 * constructor presets names and the transaction kind. printForm fills the form through the shared
 * template below.
 */
#include "messages/payment/ed104.h"

#include "messages/payment/ed114.h"
#include "model/templates.h"

namespace {

using Self = CED104;
using W = Write;

const CAttr<Self> kAttrs[] = {
    ORDER_HEAD_ATTRS,
    {"ReceiptDateCollectBank", &Self::ReceiptDateCollectBank, W::Optional},
    {"ReceiptDate", &Self::ReceiptDate, W::Optional},
    {"FileDate", &Self::FileDate, W::Optional},
    {"ChargeOffDate", &Self::ChargeOffDate, W::Optional},
    ORDER_TAIL_ATTRS,
};

const CAttr<Self> kTexts[] = {
    {"Purpose", &Self::Purpose, W::Always},
};

const CFieldRef<Self> kFields[] = {
    ORDER_FIELDS,
    NODE_FIELD(Field::ReceiptDate, ReceiptDate),
    NODE_FIELD(Field::FileDate, FileDate),
    NODE_FIELD(Field::ChargeOffDate, ChargeOffDate),
    NODE_FIELD(Field::ReceiptDateCollectBank, ReceiptDateCollectBank),
    NODE_FIELD(Field::SessionID, SessionID),
    DEPARTMENTAL_INFO_FIELDS,
};

} // namespace

CED104::CED104()
{
    nodeName = QStringLiteral("ED104");
    // Preset so that a newly made ED104 already carries its transaction kind.
    TransKind = QStringLiteral("06");
}

DEFINE_NODE_IO(CED104, CEDRefID, HeaderKind::Triple, kAttrs, kTexts, &AccDoc, &Payer, &Payee,
               kTextsHere, &DepartmentalInfo)

QString &CED104::field(int id)
{
    return fieldOf<CEPDComplete>(*this, id, kFields);
}

template <class Order>
QString collectionOrderForm(const Order &m, const QString &paytKind, const QString &receiptDate,
                            const QString &chargeOffDate)
{
    // Dates pass through fromXmlDate; the receipt and charge-off dates come from the parameters
    // rather than from the order, so each caller decides them.
    return paymentForm(kPrintFormED104_ED114(), orderBoxes(m, paytKind) + QList<CPrintBox>{
                          {"#48", fromXmlDate(m.ReceiptDateCollectBank)},
                          {"#60", m.Payer.INN},
                          {"#61", m.Payee.INN},
                          {"#62", fromXmlDate(receiptDate)},
                          {"#71", fromXmlDate(chargeOffDate)},
                          {"#63", fromXmlDate(m.FileDate)},
                      } + taxBoxes(m));
}

// Explicit instantiation: the template body exists only in this file, so ED114's code links
// against this CED114 version, while printForm below instantiates the CED104 one.
template QString collectionOrderForm(const CED114 &, const QString &, const QString &,
                                     const QString &);

QString CED104::printForm()
{
    return collectionOrderForm(*this, PaytKind, ReceiptDate, ChargeOffDate);
}
