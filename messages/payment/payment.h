#pragma once

// Shared shape of the payment messages that carry a system code.

#include "model/ced.h"
#include "model/formatting.h"

// Declares the overrides such a message has besides its print form.
#define PAYMENT_MESSAGE_IO                                                     \
    NODE_ELEMENT_IO                                                            \
    CNode *getChild(const QString &name) override;                             \
    bool copyTo(CNode *dest) override { return copyNode(*this, dest); }        \
    void clearSystemCode() override                                            \
    {                                                                          \
        if (!SystemCode.isEmpty())                                             \
            noteChange();                                                      \
        SystemCode = QString();                                                \
    }                                                                          \
    void setSystemCode(const QString &code) override { SystemCode = code; }    \
    QString &field(int id) override;

// Field-table rows of the tax details held in the member DepartmentalInfo.
#define DEPARTMENTAL_INFO_FIELDS                                       \
    NODE_FIELD(Field::DrawerStatus, DepartmentalInfo.DrawerStatus),    \
    NODE_FIELD(Field::CBC, DepartmentalInfo.CBC),                      \
    NODE_FIELD(Field::OKATO, DepartmentalInfo.OKATO),                  \
    NODE_FIELD(Field::PaytReason, DepartmentalInfo.PaytReason),        \
    NODE_FIELD(Field::TaxPeriod, DepartmentalInfo.TaxPeriod),          \
    NODE_FIELD(Field::DocNo, DepartmentalInfo.DocNo),                  \
    NODE_FIELD(Field::DocDate, DepartmentalInfo.DocDate),              \
    NODE_FIELD(Field::TaxPaytKind, DepartmentalInfo.TaxPaytKind)

// Attribute-table rows that the orders, requests and warrants ED101, ED103,
// ED104 and ED105 start with, and those they end with.
#define ORDER_HEAD_ATTRS                                               \
    {"TransKind", &Self::TransKind, Write::Always},                    \
    {"Priority", &Self::Priority, Write::Always}
#define ORDER_TAIL_ATTRS                                               \
    {"SystemCode", &Self::SystemCode, Write::Optional},                \
    {"SessionID", &Self::SessionID, Write::Optional},                  \
    {"PaymentID", &Self::PaymentID, Write::Optional},                  \
    EPD_COMPLETE_ATTRS

// Field-table rows those and ED113 and ED114 share.
#define ORDER_FIELDS                                                   \
    NODE_FIELD(Field::TransKind, TransKind),                           \
    NODE_FIELD(Field::Priority, Priority),                             \
    NODE_FIELD(Field::Purpose, Purpose),                               \
    NODE_FIELD(Field::SystemCode, SystemCode),                         \
    NODE_FIELD(Field::PaymentID, PaymentID)

// Field-table rows of the payment requests ED103 and ED113.
#define REQUEST_FIELDS                                                 \
    NODE_FIELD(Field::PaytCondition, PaytCondition),                   \
    NODE_FIELD(Field::AcptTerm, AcptTerm),                             \
    NODE_FIELD(Field::DocDispatchDate, DocDispatchDate),               \
    NODE_FIELD(Field::FileDate, FileDate),                             \
    NODE_FIELD(Field::MaturityDate, MaturityDate),                     \
    NODE_FIELD(Field::ReceiptDateCollectBank, ReceiptDateCollectBank), \
    NODE_FIELD(Field::AcptSum, AcptSum)

class CSimpleRep;

// One box of a payment print form.
struct CPrintBox
{
    QString key;
    QString value;
    bool wrap = false;
    int align = 0; // 0 left, 2 right
};

// An amount in kopecks as the payment forms show it: "123-45", or "не
// сумма" (printedAmount).
QString formatAmount(const QString &amount);

// Fills the boxes in list order.
void fillBoxes(CSimpleRep &report, const QList<CPrintBox> &boxes);

// A payment form: its template with word wrap on and the boxes filled in
// list order, as text.
QString paymentForm(const QByteArray &templateText, const QList<CPrintBox> &boxes);

// The boxes "#3" to "#24" that the order-like forms share: number, date
// and kind, amount in words and figures, payer, banks, payee, transaction
// kind, priority, payment id and purpose. A message without a payment kind
// passes an empty one.
template <class Message>
QList<CPrintBox> orderBoxes(const Message &m, const QString &paytKind)
{
    return {
        {"#3", m.AccDoc.AccDocNo},
        {"#4", fromXmlDate(m.AccDoc.AccDocDate)},
        {"#5", paytKindText(paytKind, true)},
        {"#6", sumInWords(m.Sum), true},
        {"#7", formatAmount(m.Sum)},
        {"#8", m.Payer.Name, true},
        {"#9", m.Payer.PersonalAcc},
        // The message carries no bank names.
        {"#10", QString(), true},
        {"#11", m.Payer.Bank.BIC},
        {"#12", m.Payer.Bank.CorrespAcc},
        {"#13", QString(), true},
        {"#14", m.Payee.Bank.BIC},
        {"#15", m.Payee.Bank.CorrespAcc},
        {"#16", m.Payee.Name, true},
        {"#17", m.Payee.PersonalAcc},
        {"#18", m.TransKind},
        {"#21", m.Priority},
        {"PaytID", m.PaymentID, true},
        {"#24", m.Purpose, true},
    };
}

// The boxes "#101" to "#110": drawer status, both KPPs and the tax details.
template <class Message>
QList<CPrintBox> taxBoxes(const Message &m)
{
    const CDepartmentalInfo &info = m.DepartmentalInfo;
    return {
        {"#101", info.DrawerStatus},
        {"#102", m.Payer.KPP},
        {"#103", m.Payee.KPP},
        {"#104", info.CBC},
        {"#105", info.OKATO},
        {"#106", info.PaytReason},
        {"#107", info.TaxPeriod},
        {"#108", info.DocNo},
        {"#109", info.DocDate},
        {"#110", info.TaxPaytKind},
    };
}
