#pragma once

#include "model/node.h"

#include <QByteArray>

// The signature container of a signature envelope.
class CSig : public CNode
{
public:
    CSig();
    void readAttributes(const QString &name, const CXmlAttributes &attributes) override;
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;

    QByteArray MACValue;
};

// A signature envelope: the Base64 text of an enclosed message file, plain
// XML or a zlib stream behind its 4-byte little-endian length.
class CSigEnvelope : public CNode
{
public:
    CSigEnvelope();
    void readAttributes(const QString &name, const CXmlAttributes &attributes) override;
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    bool copyTo(CNode *dest) override;
    int docType() override { return 0; }

    // The enclosed message file, or an empty array when it cannot be
    // extracted; error, when given, then says why.
    QByteArray object(QString *error = nullptr) const;
    // Stores the bytes as Base64, plain or compressed.
    void setObject(const QByteArray &data, bool compress = false);
    void clear();

    CSig SigContainer;
    QByteArray Object;
};
