#pragma once

#include "messages/besp/besp.h"

// Liquid funds at the Bank of Russia and the credit used.
class CLiquidity : public CNode
{
public:
    CLiquidity();
    NODE_ELEMENT_IO
    QString LiquiditySum;
    QString Debt;
};

// The correspondent account's position.
class CRTGSCorrespAccBal : public CNode
{
public:
    CRTGSCorrespAccBal();
    NODE_ELEMENT_IO
    QString OutBal;
    QString CreditLimitSum;
    QString ReservedSum;
};

// The position in the RTGS system; left out when empty.
class CRTGSLiquidity : public CNode
{
public:
    CRTGSLiquidity();
    NODE_ELEMENT_IO
    QString RTGSOutBal;
    QString RTGSReservedSum;
};

// The queues of deferred payments.
class CRTGSPaytTurnState : public CNode
{
public:
    CRTGSPaytTurnState();
    NODE_ELEMENT_IO
    QString TUTurnPayment;
    QString RTGSTurnPayment;
};

// Receipts expected from other participants.
class CEstimatedIncome : public CNode
{
public:
    CEstimatedIncome();
    NODE_ELEMENT_IO
    QString EstimatedIncomeSum;
};

// The liquidity of one participant: the total record and each branch
// record have this content.
class CLiquidityRecord : public CNode
{
public:
    explicit CLiquidityRecord(const QString &name);
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;
    // No attribute of the record or of its parts is set.
    bool isEmpty() const;
    // Its values under the keys of the form.
    QList<CPrintBox> printBoxes() const;

    QString BIC;
    QString PKOITUTime;
    CLiquidity Liquidity;
    CRTGSCorrespAccBal CorrespAccBal;
    CRTGSLiquidity RTGSLiquidity;
    CRTGSPaytTurnState PaytTurnState;
    CEstimatedIncome EstimatedIncome;
};

// The total liquidity; left out when nothing in it is set.
class CTotalLiquidity : public CLiquidityRecord
{
public:
    CTotalLiquidity() : CLiquidityRecord(QStringLiteral("TotalLiquidity")) {}
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
};

// The liquidity of one participant; always written.
class CPURLiquidity : public CLiquidityRecord
{
public:
    CPURLiquidity() : CLiquidityRecord(QStringLiteral("PURLiquidity")) {}
};

// Liquidity information.
class CED332 : public CESID
{
public:
    CED332();
    BESP_MESSAGE_IO
    CNode *getChild(const QString &name) override;

    QString EndTime;
    CPartInfo PartInfo;
    CTotalLiquidity TotalLiquidity;
    CNodeList<CPURLiquidity> PURLiquidity;
    CEDRefID InitialED;
};
