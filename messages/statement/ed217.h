#pragma once

#include "messages/statement/statement.h"

// A settlement document of a credit operation.
class CAccDocInfo : public CNode
{
public:
    CAccDocInfo();
    NODE_ELEMENT_IO

    QString AccDocNo;
    QString AccDocDate;
    QString Sum;
    QString CashDocNo;
    QString PaytKind;
};

// One intraday credit operation with the documents that took part in it.
class CCreditInfo : public CNode
{
public:
    CCreditInfo();
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;

    QString SessionID;
    QString CreditOperation;
    QString CreditLimit;
    QString EndTime;
    QString DebtBefore;
    QString DebtAfter;
    CNodeList<CAccDocInfo> AccDocInfo;
};

// Intraday credit debt notice. The credit entries are not items.
class CED217 : public CESIDWithPartInfo
{
public:
    CED217();
    STATEMENT_MESSAGE_IO

    QString InfoDate;
    QString BIC;
    QString CorrespAcc;
    CNodeList<CCreditInfo> CreditInfo;
};
