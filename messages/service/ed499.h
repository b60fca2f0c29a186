#pragma once

#include "messages/service/service.h"

// Probe request with a receiver; it carries nothing but its header.
class CED499 : public CESID
{
public:
    CED499();
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    QString printForm() override;
    bool copyTo(CNode *dest) override { return copyNode(*this, dest); }
    int docType() override { return 5; }
};
