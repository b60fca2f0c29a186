#pragma once

#include "messages/service/service.h"

// Order managing a payee's details.
class CED318 : public CESID
{
public:
    CED318();
    SERVICE_MESSAGE_IO

    QString PayerBIC;
    CShortPayeeInfo ShortPayeeInfo;
    CEDRefID InitialED;
};

// A payee's limits as the order, its confirmation and the participants form
// show them: the two sums, each with its mode as a long text.
template <class Payee>
QList<CPrintBox> payeeBoxes(const Payee &payee)
{
    const QString mode = QStringLiteral("UnlimitedFundsMode");
    return {
        {"PayeeBIC", payee.PayeeBIC},
        {"MaxSum", dottedAmount(payee.MaxPaytSum.Sum)},
        {"MaxUnlimitedFundsMode", payee.lookup(mode, payee.MaxPaytSum.UnlimitedFundsMode), true},
        {"TotSum", dottedAmount(payee.TotalPaytsSum.Sum)},
        {"TotUnlimitedFundsMode", payee.lookup(mode, payee.TotalPaytsSum.UnlimitedFundsMode), true},
    };
}
