#pragma once

#include "messages/service/service.h"

// Collection orders and payment requests presented for payment, carried
// as whole messages ED113 and ED114. The documents are the message's
// items, so identity stamping numbers them.
class CED273 : public CESID
{
public:
    CED273();
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    QString printForm() override;
    bool copyTo(CNode *dest) override;

    // Document index of the list; an index out of range gives a null
    // pointer that is not part of the list.
    CED *&item(int index) override;
    int itemCount() override;

    // Deletes every document.
    void clear();
    // Appends a copy of an ED113 or ED114; the caller keeps its own. False,
    // with nothing appended, for a null pointer or any other message.
    bool appendDocument(CED *document);

    CNodeList<CED> items;
};
