#pragma once

#include "messages/besp/besp.h"

// Liquidity management order.
class CED301 : public CESID
{
public:
    CED301();
    BESP_MESSAGE_IO
    CNode *getChild(const QString &name) override;

    QString BIC;
    QString Sum;
    QString LiquidityTransKind;
    CEDRefID EDRefID;
};

// The form of the order and of its confirmation: the operation kind runs
// on over its lines of the template, the last of them kindLastLine.
template <class T>
QString liquidityForm(const T &message, const QByteArray &templateText, int kindLastLine,
                      const QString &refPrefix, const CEDRefID &ref)
{
    CSimpleRep report = headedForm(templateText, message);
    fillBoxes(report, {{"BIC", message.BIC}, {"Sum", formatSum(message.Sum, QStringLiteral("."))}});
    const QString kind = QStringLiteral("LiquidityTransKind");
    setWrapped(report, kindLastLine, kind, message.lookup(kind, message.LiquidityTransKind));
    fillBoxes(report, refBoxes(refPrefix, ref));
    return report.text();
}
