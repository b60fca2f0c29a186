#pragma once

#include "model/limits.h"
#include "transport/xmlhandler.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class CED;
class CNode;

// How many passed-over warnings a file lists by name.
constexpr int kMaxWarnings = 100;

// Builds a node tree from the events of CXmlDriver: the factory makes the
// root, each open node hands out the node for a child element, attributes
// and the text of text-only children go to CNode::readAttributes. What no
// node takes is named in the warnings.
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
    void comment() override;
    void processingInstruction(const QString &target) override;
    QString errorString() const override { return errorText; }
    void error(const QString &text) override { errorText = text; }
    bool atLimit() const override { return tooManyItems; }

    QString declaredEncoding;
    QString rootElementName;
    bool probeOnly = false;
    // The root is of a kind the factory does not know. The parse stops
    // there without an error of the text; the reader says what it is.
    bool unknownRoot = false;
    // What the parse passed over: each message in a packet that the packet
    // did not take, and every other element, attribute or text that no
    // node took, or that a repeated element replaced, once per place in the
    // document. The first kMaxWarnings of them; moreWarnings counts the rest.
    QStringList warnings;
    int moreWarnings = 0;

protected:
    CNode *root = nullptr;
    // The root as a message, whose items are counted; null for other roots.
    CED *rootMessage = nullptr;
    QVector<CNode *> nodeStack;
    // The text of the open text-only child; elsewhere whether text came.
    QString textBuffer;
    bool strayText = false;
    QString errorText;
    // The parse stopped at the message one too many.
    bool tooManyItems = false;

private:
    bool takeChild(CNode *top, CNode *child, const QString &name);
    bool takeText(CNode *top, const QString &name);
    void skipElement(CNode *top, const QString &name, const CXmlAttributes &attributes);
    void skipUnasked(const CXmlAttributes &attributes);
    void passTextOver();
    bool inTextChild() const;
    bool closesOwnElement() const;
    void passedOver(const QString &what);
    void addWarning(const QString &text);

    // The names of the open elements.
    QVector<QString> elementPath;
    QSet<QString> passed;
};
