/*
 * Builds the collection order ED114. Tables of attributes, texts and fields drive its reading and
 * writing. Its print form is collectionOrderForm, called with three empty strings after the
 * message. A newly built order starts with TransKind "06".
 */
#include "messages/payment/ed114.h"

#include "messages/payment/ed104.h"

namespace {

using Self = CED114;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"Sum", &Self::Sum, W::Always},
    ORDER_HEAD_ATTRS,
    {"ReceiptDateCollectBank", &Self::ReceiptDateCollectBank, W::Optional},
    {"FileDate", &Self::FileDate, W::Optional},
    {"SystemCode", &Self::SystemCode, W::Optional},
    {"PaymentID", &Self::PaymentID, W::Optional},
};

const CAttr<Self> kTexts[] = {
    {"Purpose", &Self::Purpose, W::Always},
};

// Only FileDate and ReceiptDateCollectBank are added to the shared order rows; the other
// REQUEST_FIELDS rows belong to ED103 and ED113.
const CFieldRef<Self> kFields[] = {
    PARTY_FIELDS,
    ORDER_FIELDS,
    NODE_FIELD(Field::FileDate, FileDate),
    NODE_FIELD(Field::ReceiptDateCollectBank, ReceiptDateCollectBank),
};

} // namespace

CED114::CED114()
{
    nodeName = QStringLiteral("ED114");
    AccDoc.nodeName = QStringLiteral("AccDoc");
    Payer.nodeName = QStringLiteral("Payer");
    Payee.nodeName = QStringLiteral("Payee");
    TransKind = QStringLiteral("06");
}

DEFINE_NODE_IO(CED114, CEDRefID, HeaderKind::Triple, kAttrs, kTexts, &AccDoc, &Payer, &Payee,
               kTextsHere, &DepartmentalInfo)

QString &CED114::field(int id)
{
    return ownFieldOf(*this, id, kFields);
}

QString CED114::printForm()
{
    return collectionOrderForm(*this, QString(), QString(), QString());
}
