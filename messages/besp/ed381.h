#pragma once

#include "messages/besp/besp.h"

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
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    CNode *getChild(const QString &name) override;
    QString printForm() override;
    bool copyTo(CNode *dest) override { return copyNode(*this, dest); }

    CNodeList<CLimitInfoExt> LimitInfoExt;
};
