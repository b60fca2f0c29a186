/*
 * Builds the print forms that the service-style messages share. serviceReport loads a template and
 * fills the title and header boxes, and serviceForm adds the caller's boxes and returns the text.
 * The other helpers turn amounts, balances, references and part information into CPrintBox lists
 * that callers pass to fillBoxes.
 */
#include "messages/service/service.h"

#include "model/fields.h"

CSimpleRep serviceReport(CED &message, const QByteArray &templateText, const QString &titleKey)
{
    CSimpleRep report(QString::fromUtf8(templateText));
    // Wrap is turned on before any box is filled, and it stays on in the returned report, so
    // values that callers set later with wrap also flow over the following lines.
    report.setFlowingWrap(true);
    fillBoxes(report, {
                          {titleKey, message.nodeName},
                          {"EDNo", message.EDNo},
                          {"EDDate", message.EDDate},
                          {"EDAuthor", message.EDAuthor},
                          {"EDReceiver", message.field(Field::EDReceiver)},
                      });
    return report;
}

QString serviceForm(CED &message, const QByteArray &templateText, const QList<CPrintBox> &boxes)
{
    // The default title key "#1" receives the node name.
    CSimpleRep report = serviceReport(message, templateText);
    fillBoxes(report, boxes);
    return report.text();
}

void setWholeValue(CSimpleRep &report, const QString &key, const QString &value)
{
    // Raw mode is switched on for this one value only and then off again, so later values are
    // fitted to their boxes as usual.
    report.setRawMode(true);
    report.setValue(key, value);
    report.setRawMode(false);
}

QString dottedAmount(const QString &amount)
{
    // This uses "." as the separator; for example, 123456 kopecks prints as "1234.56".
    return printedAmount(amount, QStringLiteral("."));
}

CPrintBox amountBox(const QString &key, const QString &amount)
{
    // kAlignRight pushes the digits against the right edge of the box.
    return {key, dottedAmount(amount), false, kAlignRight};
}

QString dottedBalance(const QString &balance)
{
    // AmountSign::Minus admits a leading minus, so "-5000" is accepted as an amount.
    return printedAmount(balance, QStringLiteral("."), AmountSign::Minus);
}

CPrintBox balanceBox(const QString &key, const QString &balance)
{
    return {key, dottedBalance(balance), false, kAlignRight};
}

QList<CPrintBox> refBoxes(const QString &prefix, const CEDRefID &ref)
{
    // The keys are built from the prefix; for example, "InitialED" gives InitialED_EDNo,
    // InitialED_EDDate and InitialED_EDAuthor.
    return {
        {prefix + QLatin1String("_EDNo"), ref.EDNo},
        {prefix + QLatin1String("_EDDate"), ref.EDDate},
        {prefix + QLatin1String("_EDAuthor"), ref.EDAuthor},
    };
}

QList<CPrintBox> partBoxes(const CPartInfo &part)
{
    return {
        {"PartNo", part.PartNo},
        {"PartQuantity", part.PartQuantity},
        {"PartAggregateID", part.PartAggregateID},
    };
}

QList<CPrintBox> partBoxes(const CESIDWithPartInfo &message)
{
    // The part boxes come first and the InitialED reference boxes are appended after them.
    return partBoxes(message.PartInfo) + refBoxes(QStringLiteral("InitialED"), message.InitialED);
}
