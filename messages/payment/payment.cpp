/*
 * Holds the print helpers shared by the payment forms. Amounts go through printedAmount with "-"
 * as separator, giving "123-45". paymentForm turns on word wrap before any box is filled.
 */
#include "messages/payment/payment.h"

#include "model/simplerep.h"

QString formatAmount(const QString &amount)
{
    return printedAmount(amount, QStringLiteral("-"));
}

void fillBoxes(CSimpleRep &report, const QList<CPrintBox> &boxes)
{
    for (const CPrintBox &box : boxes)
        report.setValue(box.key, box.value, box.wrap, box.align);
}

QString paymentForm(const QByteArray &templateText, const QList<CPrintBox> &boxes)
{
    CSimpleRep report(QString::fromUtf8(templateText));
    report.setWordWrap(true);
    fillBoxes(report, boxes);
    return report.text();
}
