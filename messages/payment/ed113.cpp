/*
 * Builds the payment request ED113 from the order macros of payment.h: party, order and request
 * rows in the field table, and the head attributes in the attribute table. Its print form is
 * paymentRequestForm, called with the message and three empty strings.
 */
#include "messages/payment/ed113.h"

#include "messages/payment/ed103.h"

namespace {

using Self = CED113;
using W = Write;

// Unlike ED101 to ED105, this list does not end with ORDER_TAIL_ATTRS. SystemCode and PaymentID
// are listed one by one, and no SessionID is written.
const CAttr<Self> kAttrs[] = {
    {"Sum", &Self::Sum, W::Always},
    ORDER_HEAD_ATTRS,
    {"PaytCondition", &Self::PaytCondition, W::Optional},
    {"AcptTerm", &Self::AcptTerm, W::Optional},
    {"DocDispatchDate", &Self::DocDispatchDate, W::Optional},
    {"ReceiptDateCollectBank", &Self::ReceiptDateCollectBank, W::Optional},
    {"FileDate", &Self::FileDate, W::Optional},
    {"MaturityDate", &Self::MaturityDate, W::Optional},
    {"AcptSum", &Self::AcptSum, W::Optional},
    {"SystemCode", &Self::SystemCode, W::Optional},
    {"PaymentID", &Self::PaymentID, W::Optional},
};

const CAttr<Self> kTexts[] = {
    {"Purpose", &Self::Purpose, W::Always},
};

// Joins the party, order and request rows, the same groups that payment.h names for ED103.
const CFieldRef<Self> kFields[] = {
    PARTY_FIELDS,
    ORDER_FIELDS,
    REQUEST_FIELDS,
};

} // namespace

CED113::CED113()
{
    nodeName = QStringLiteral("ED113");
    AccDoc.nodeName = QStringLiteral("AccDoc");
    Payer.nodeName = QStringLiteral("Payer");
    Payee.nodeName = QStringLiteral("Payee");
    TransKind = QStringLiteral("02");
}

DEFINE_NODE_IO(CED113, CEDRefID, HeaderKind::Triple, kAttrs, kTexts, &AccDoc, &Payer, &Payee,
               kTextsHere)

QString &CED113::field(int id)
{
    return ownFieldOf(*this, id, kFields);
}

QString CED113::printForm()
{
    return paymentRequestForm(*this, QString(), QString(), QString());
}
