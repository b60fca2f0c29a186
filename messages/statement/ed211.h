#pragma once

#include "messages/statement/statement.h"

// One entry of a statement: an operation on the account and the payment
// document behind it. The reconciliation reads these members directly.
class CTransInfo : public CNode
{
public:
    CTransInfo();
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;

    QString AccDocNo;
    QString BICCorr;
    QString CorrAccBrf;
    QString DC;
    QString PayeePersonalAcc;
    QString PayerPersonalAcc;
    QString Sum;
    QString TransKind;
    QString TurnoverKind;
    QString CashDocNo;
    CEDRefID EDRefID;
};

// Account statement. The entries are not items: itemCount stays 0, and
// DebetSum and CreditSum are never recomputed from them.
class CED211 : public CESIDWithPartInfo
{
public:
    CED211();
    STATEMENT_MESSAGE_IO

    QString ReservedSum;
    QString CreditLimitSum;
    QString CreditSum;
    QString DebetSum;
    QString OutBal;
    QString EnterBal;
    QString BIC;
    QString Acc;
    QString EndTime;
    QString BeginTime;
    QString AbstractDate;
    QString LastMovetDate;
    QString AbstractKind;
    QString InquirySession;
    QString RTGSUnconfirmedED;
    QString RTGSTULiquidity;
    QString RTGSRedistLiquidCode;
    CNodeList<CTransInfo> TransInfo;
};
