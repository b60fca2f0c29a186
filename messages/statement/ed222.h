#pragma once

#include "messages/statement/statement.h"

// Debit/credit notice for cash documents. The reconciliation matches cash
// entries by CashDocNo and Sum and keys the notice by EDRefID.
class CED222 : public CESID
{
public:
    CED222();
    STATEMENT_MESSAGE_IO

    QString BIC;
    QString CashDocNo;
    QString CashDocDate;
    QString CashAcc;
    QString CashDC;
    QString Sum;
    QString CorrAcc;
    QString SessionID;
    CEDRefID EDRefID; // always written
};
