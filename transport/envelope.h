#pragma once

#include "transport/sigenvelope.h"
#include "transport/transportheader.h"

class CSimpleRep;

class CHeader : public CNode
{
public:
    CHeader();
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;

    CMessageInfo MessageInfo;
    CAcknowledgementInfo AcknowledgementInfo;
    CSequenceInfo SequenceInfo;
    CDocInfo DocInfo;
};

class CBody : public CNode
{
public:
    CBody();
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;

    CSigEnvelope SigEnvelope;
};

// The SOAP transport envelope: transport properties in its header, the
// enclosed message file in the signature envelope of its body.
class CEnvelope : public CNode
{
public:
    CEnvelope();
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    // The receipt form when the header carries an acknowledgement type,
    // else the service envelope form.
    QString printForm() override;
    bool copyTo(CNode *dest) override;
    int docType() override { return 0; }

    QString printEnvelope() const;
    QString printReceipt() const;

    CHeader Header;
    CBody Body;

    // Print texts of the coded header fields, filled by the first envelope.
    static CDictionary messageTypeTexts;
    static CDictionary booleanTexts;
    static CDictionary acknowledgementTypeTexts;
    static CDictionary docFormatTexts;
    static bool printDictionariesFilled;

private:
    static void fillPrintDictionaries();
    // "#1", the address rows and the fields both forms show.
    void fillCommon(CSimpleRep &report) const;
};
