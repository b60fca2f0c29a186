#pragma once

// Shared shape of the payment messages that carry a system code.

#include "model/ced.h"

// Declares the overrides such a message has besides its print form.
#define PAYMENT_MESSAGE_IO                                                     \
    NODE_ELEMENT_IO                                                            \
    CNode *getChild(const QString &name) override;                             \
    bool copyTo(CNode *dest) override;                                         \
    void clearSystemCode() override { SystemCode = QString(); }                \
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

class CSimpleRep;

// One box of a payment print form.
struct CPrintBox
{
    QString key;
    QString value;
    bool wrap = false;
    int align = 0; // 0 left, 2 right
};

// An amount in kopecks as the payment forms show it: "123-45".
QString formatAmount(const QString &amount);

// Fills the boxes in list order.
void fillBoxes(CSimpleRep &report, const QList<CPrintBox> &boxes);

// The boxes "#3" to "#24" that the order-like forms share: number, date
// and kind, amount in words and figures, payer, banks, payee, transaction
// kind, priority, payment id and purpose.
QList<CPrintBox> orderBoxes(const CEPDComplete &message, const QString &transKind,
                            const QString &priority, const QString &paymentId,
                            const QString &purpose);

// The boxes "#101" to "#110": drawer status, both KPPs and the tax details.
QList<CPrintBox> taxBoxes(const CEPDComplete &message, const CDepartmentalInfo &info);
