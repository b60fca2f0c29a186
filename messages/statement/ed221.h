#pragma once

#include "messages/service/edcopy.h"

// A brief copy of a document: control code, amount and reference.
class CEDCopyBrf : public CNode
{
public:
    CEDCopyBrf();
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;

    QString CtrlCode;
    QString Sum;
    CEDRefID EDRefID; // always written
};

// Account operations report for reconciling the day's documents. Its
// copies are not items.
class CED221 : public CESIDWithPartInfo
{
public:
    CED221();
    SERVICE_MESSAGE_IO

    QString ExcludedEDQuantity;
    QString ExcludedEDSum;
    QString CreditQuantity;
    QString CreditSum;
    QString DebetQuantity;
    QString DebetSum;
    QString CreditLimitSum;
    QString ReservedSum;
    QString OutBal;
    QString EnterBal;
    QString Acc;
    QString AbstractDate;
    QString EndTime;
    QString TransDate;
    CNodeList<CEDCopy> EDCopy{"EDCopy"};
    CNodeList<CEDCopyBrf> EDCopyBrf{"EDCopyBrf"};
};
