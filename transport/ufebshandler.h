#pragma once

#include <QString>
#include <QVector>
#include <QXmlDefaultHandler>
#include <QXmlSimpleReader>

class CNode;

// SAX handler that builds a node tree: the factory makes the root, each
// open node hands out the node for a child element, attributes and the
// text of text-only children go to CNode::readAttributes.
class CUfebsHandler : public QXmlDefaultHandler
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
    void setErrorString(const QString &text) { errorText = text; }

    bool startElement(const QString &namespaceURI, const QString &localName, const QString &qName,
                      const QXmlAttributes &attributes) override;
    bool endElement(const QString &namespaceURI, const QString &localName,
                    const QString &qName) override;
    bool characters(const QString &text) override;
    bool processingInstruction(const QString &target, const QString &data) override;
    QString errorString() const override { return errorText; }
    bool fatalError(const QXmlParseException &exception) override;

    QString declaredEncoding;
    QString rootElementName;
    bool probeOnly = false;

protected:
    CNode *root = nullptr;
    QVector<CNode *> nodeStack;
    QString textBuffer;
    QString errorText;
};

// The SAX parser of a reader (kept out of the reader's header, which users
// without SAX code include).
class CUfebsParser : public QXmlSimpleReader
{
};
