#pragma once

#include "messages/service/service.h"

// Order setting or changing limits.
class CED378 : public CESID
{
public:
    CED378();
    SERVICE_MESSAGE_IO

    QString LimitTransKind;
    QString PURBIC;
    CNodeList<CLimitInfo> LimitInfo{"LimitInfo"};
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
