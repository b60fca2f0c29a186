#pragma once

#include "messages/service/service.h"

// One limit with its balance of payments and liquidity ceiling.
class CLimitInfoExt : public CNode
{
public:
    CLimitInfoExt();
    NODE_ELEMENT_IO

    QString PURBIC;
    QString LimitSum;
    QString LimitTransKind;
    QString LimitDirection;
    QString BalancePayts;
    QString LimitLiquidity;
};

// Information about limits.
class CED381 : public CESIDWithPartInfo
{
public:
    CED381();
    SERVICE_MESSAGE_IO

    CNodeList<CLimitInfoExt> LimitInfoExt{"LimitInfoExt"};
};
