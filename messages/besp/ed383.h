#pragma once

#include "messages/besp/besp.h"

// Order changing the position of a queued payment.
class CED383 : public CESID
{
public:
    CED383();
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    CNode *getChild(const QString &name) override;
    QString printForm() override;
    bool copyTo(CNode *dest) override { return copyNode(*this, dest); }

    CEDRefID EDRefID;
};
