#pragma once

#include "messages/service/service.h"

// What a print form shows of a carried payment message; empty where there
// is none, or where its kind has no such field or the form leaves it out.
struct CEDCopyInfo
{
    QString EDNo;
    QString EDDate;
    QString EDAuthor;
    QString TransKind; // left empty for ED107 and ED108
    QString AccDocNo;  // from InitialAccDoc for ED111
    QString AccDocDate;
    QString Sum;
};

// The summary of a payment message of the kinds ED101 to ED111, ED113 and
// ED114; of its identity only for any other message.
CEDCopyInfo paymentInfo(const CED *payment);

// A row of a table of payments: "#02" to "#08", the identity, transaction
// kind, document number and date, and the amount right-aligned.
QList<CPrintBox> paymentBoxes(const CEDCopyInfo &payment);

// The element "EDCopy": a control result code and one owned payment message
// of the kinds ED101, ED103, ED104, ED105, ED107, ED108, ED110 and ED111.
// A later message element replaces and deletes the earlier one; copies of
// the element hold clones of its message.
class CEDCopy : public CNode
{
public:
    CEDCopy();
    CEDCopy(const CEDCopy &other);
    CEDCopy &operator=(const CEDCopy &other);
    ~CEDCopy() override;

    void readAttributes(const QString &name, const CXmlAttributes &attributes) override;
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;

    CEDCopyInfo info() const;

    QString CtrlCode;
    CED *ed = nullptr;
};
