#pragma once

#include "transport/xmlhandler.h"

#include <QString>
#include <QStringList>
#include <QVector>

class CNode;

// Builds a node tree from the events of CXmlDriver: the factory makes the
// root, each open node hands out the node for a child element, attributes
// and the text of text-only children go to CNode::readAttributes.
class CUfebsHandler : public CXmlHandler
{
public:
    CUfebsHandler();
    // Reads into an existing root (CNode::load).
    explicit CUfebsHandler(CNode *root);

    void reset();
    bool createRoot(const QString &name);
    void setRoot(CNode *root);
    // The root, given the codec of the declared encoding. Not owned by the handler.
    CNode *result();
    // The root as built so far, as it is.
    CNode *rootNode() const { return root; }
    void setErrorString(const QString &text) { errorText = text; }

    void declaration(const QString &encoding) override;
    bool startElement(const QString &name, const CXmlAttributes &attributes) override;
    bool endElement(const QString &name) override;
    bool characters(QStringView text) override;
    QString errorString() const override { return errorText; }
    void error(const QString &text) override { errorText = text; }

    QString declaredEncoding;
    QString rootElementName;
    bool probeOnly = false;
    // The root is of a kind the factory does not know. The parse stops
    // there without an error of the text; the reader says what it is.
    bool unknownRoot = false;
    // Child elements that a packet did not take: messages the program
    // would otherwise drop without a word.
    QStringList warnings;

protected:
    CNode *root = nullptr;
    QVector<CNode *> nodeStack;
    QString textBuffer;
    QString errorText;
};
