#pragma once

#include "messages/payment/ed103.h"
#include "messages/service/service.h"

// Acceptance request: carries the payment request whose acceptance is asked for.
class CED213 : public CESID
{
public:
    CED213();
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    bool copyTo(CNode *dest) override;
    QString printForm() override;

    CED103 ED103;
};
