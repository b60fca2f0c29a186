#include "messages/payment/payment.h"

#include "model/formatting.h"
#include "model/simplerep.h"

QString formatAmount(const QString &amount)
{
    return formatSum(amount, QStringLiteral("-"));
}

void fillBoxes(CSimpleRep &report, const QList<CPrintBox> &boxes)
{
    for (const CPrintBox &box : boxes)
        report.setValue(box.key, box.value, box.wrap, box.align);
}

QList<CPrintBox> orderBoxes(const CEPDComplete &m, const QString &transKind,
                            const QString &priority, const QString &paymentId,
                            const QString &purpose)
{
    return {
        {"#3", m.AccDoc.AccDocNo},
        {"#4", fromXmlDate(m.AccDoc.AccDocDate)},
        {"#5", paytKindText(m.PaytKind, true)},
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
        {"#18", transKind},
        {"#21", priority},
        {"PaytID", paymentId, true},
        {"#24", purpose, true},
    };
}

QList<CPrintBox> taxBoxes(const CEPDComplete &m, const CDepartmentalInfo &info)
{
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
