#include "messages/payment/ed113.h"

#include "messages/payment/ed103.h"

namespace {

using Self = CED113;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"Sum", &Self::Sum, W::Always},
    {"TransKind", &Self::TransKind, W::Always},
    {"Priority", &Self::Priority, W::Always},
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

const CFieldRef<Self> kFields[] = {
    PARTY_FIELDS,
    NODE_FIELD(Field::TransKind, TransKind),
    NODE_FIELD(Field::Priority, Priority),
    NODE_FIELD(Field::Purpose, Purpose),
    NODE_FIELD(Field::PaytCondition, PaytCondition),
    NODE_FIELD(Field::AcptTerm, AcptTerm),
    NODE_FIELD(Field::DocDispatchDate, DocDispatchDate),
    NODE_FIELD(Field::FileDate, FileDate),
    NODE_FIELD(Field::MaturityDate, MaturityDate),
    NODE_FIELD(Field::ReceiptDateCollectBank, ReceiptDateCollectBank),
    NODE_FIELD(Field::AcptSum, AcptSum),
    NODE_FIELD(Field::SystemCode, SystemCode),
    NODE_FIELD(Field::PaymentID, PaymentID),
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
