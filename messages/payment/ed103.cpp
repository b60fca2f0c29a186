#include "messages/payment/ed103.h"

#include "messages/payment/ed113.h"
#include "model/simplerep.h"
#include "model/templates.h"

namespace {

using Self = CED103;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"TransKind", &Self::TransKind, W::Always},
    {"Priority", &Self::Priority, W::Always},
    {"PaytCondition", &Self::PaytCondition, W::Optional},
    {"AcptTerm", &Self::AcptTerm, W::Optional},
    {"DocDispatchDate", &Self::DocDispatchDate, W::Optional},
    {"ReceiptDateCollectBank", &Self::ReceiptDateCollectBank, W::Optional},
    {"ReceiptDate", &Self::ReceiptDate, W::Optional},
    {"FileDate", &Self::FileDate, W::Optional},
    {"ChargeOffDate", &Self::ChargeOffDate, W::Optional},
    {"MaturityDate", &Self::MaturityDate, W::Optional},
    {"AcptSum", &Self::AcptSum, W::Optional},
    {"SystemCode", &Self::SystemCode, W::Optional},
    {"SessionID", &Self::SessionID, W::Optional},
    {"PaymentID", &Self::PaymentID, W::Optional},
    EPD_COMPLETE_ATTRS,
};

const CAttr<Self> kTexts[] = {
    {"Purpose", &Self::Purpose, W::Always},
};

const CFieldRef<Self> kFields[] = {
    NODE_FIELD(Field::TransKind, TransKind),
    NODE_FIELD(Field::Priority, Priority),
    NODE_FIELD(Field::Purpose, Purpose),
    NODE_FIELD(Field::PaytCondition, PaytCondition),
    NODE_FIELD(Field::AcptTerm, AcptTerm),
    NODE_FIELD(Field::DocDispatchDate, DocDispatchDate),
    NODE_FIELD(Field::ReceiptDate, ReceiptDate),
    NODE_FIELD(Field::FileDate, FileDate),
    NODE_FIELD(Field::ChargeOffDate, ChargeOffDate),
    NODE_FIELD(Field::MaturityDate, MaturityDate),
    NODE_FIELD(Field::ReceiptDateCollectBank, ReceiptDateCollectBank),
    NODE_FIELD(Field::AcptSum, AcptSum),
    NODE_FIELD(Field::SystemCode, SystemCode),
    NODE_FIELD(Field::SessionID, SessionID),
    NODE_FIELD(Field::PaymentID, PaymentID),
};

} // namespace

CED103::CED103()
{
    nodeName = QStringLiteral("ED103");
    TransKind = QStringLiteral("02");
}

DEFINE_NODE_IO(CED103, CEDRefID, HeaderKind::Triple, kAttrs, kTexts, &AccDoc, &Payer, &Payee,
               kTextsHere)

QString &CED103::field(int id)
{
    return fieldOf<CEPDComplete>(*this, id, kFields);
}

template <class Request>
QString paymentRequestForm(const Request &m, const QString &paytKind, const QString &receiptDate,
                           const QString &chargeOffDate)
{
    CSimpleRep report(QString::fromUtf8(kPrintFormED103_ED113()));
    report.setWordWrap(true);
    fillBoxes(report, orderBoxes(m, paytKind));
    fillBoxes(report, {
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
    return report.text();
}

template QString paymentRequestForm(const CED113 &, const QString &, const QString &,
                                    const QString &);

QString CED103::printForm()
{
    return paymentRequestForm(*this, PaytKind, ReceiptDate, ChargeOffDate);
}
