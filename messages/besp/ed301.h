#pragma once

#include "messages/service/service.h"

// Liquidity management order.
class CED301 : public CESID
{
public:
    CED301();
    SERVICE_MESSAGE_IO

    QString BIC;
    QString Sum;
    QString LiquidityTransKind;
    CEDRefID EDRefID;
};

// The form of the order and of its confirmation; the operation kind is a
// long text.
template <class T>
QString liquidityForm(T &message, const QByteArray &templateText, const QString &refPrefix,
                      const CEDRefID &ref)
{
    const QString kind = QStringLiteral("LiquidityTransKind");
    return serviceForm(message, templateText,
                       QList<CPrintBox>{
                           {"BIC", message.BIC},
                           {"Sum", dottedAmount(message.Sum)},
                           {kind, message.lookup(kind, message.LiquidityTransKind), true},
                       } + refBoxes(refPrefix, ref));
}
