#pragma once

#include "messages/statement/statement.h"

// Debit/credit confirmation. The reconciliation keys it by EDRefID.
class CED206 : public CESID
{
public:
    CED206();
    STATEMENT_MESSAGE_IO

    QString Acc;
    QString BICCorr;
    QString Sum;
    QString TransDate;
    QString TransTime;
    QString CorrAcc;
    QString DC;
    QString VDKCode;
    QString PaytKind;
    QString ActualReceiver;
    QString SessionID;
    CAccDocRefID AccDoc;
    CEDRefID EDRefID; // always written
};
