#pragma once

#include "messages/besp/besp.h"

// Order setting or changing limits.
class CED378 : public CESID
{
public:
    CED378();
    BESP_MESSAGE_IO
    CNode *getChild(const QString &name) override;

    QString LimitTransKind;
    QString PURBIC;
    CNodeList<CLimitInfo> LimitInfo;
    CEDRefID EDRefID;
};

// The limit kind and the participant that sets the limits, as the order and
// its confirmation show them.
template <class T>
void fillLimitHead(CSimpleRep &report, const T &message)
{
    const QString kind = QStringLiteral("LimitTransKind");
    fillBoxes(report, {{kind, message.lookup(kind, message.LimitTransKind)}, {"PURBIC", message.PURBIC}});
}

// The limits, two template lines from first on for each.
void fillLimitRows(CSimpleRep &report, int first, const CNodeList<CLimitInfo> &limits);
