#include "transport/ufebshandler.h"

#include "model/factory.h"
#include "model/node.h"
#include "model/xmlattributes.h"

#include <QTextCodec>

namespace {
const QString kUtf8 = QStringLiteral("UTF-8");
// Qt's parser recurses once per open element and overflows the stack some
// ten thousand levels down; messages nest a handful of levels.
const int kMaxElementDepth = 256;
}

CUfebsHandler::CUfebsHandler()
{
    reset();
}

CUfebsHandler::CUfebsHandler(CNode *node)
{
    setRoot(node);
}

void CUfebsHandler::reset()
{
    root = nullptr;
    errorText.clear();
    textBuffer.clear();
    nodeStack.clear();
    if (declaredEncoding.isEmpty())
        declaredEncoding = kUtf8;
}

void CUfebsHandler::setRoot(CNode *node)
{
    reset();
    root = node;
    nodeStack.push_back(node);
}

bool CUfebsHandler::createRoot(const QString &name)
{
    reset();
    rootElementName = name;
    if (probeOnly)
        return false;
    root = createED(name);
    if (!root) {
        errorText = QStringLiteral("документ неизвестного типа: ") + name;
        return false;
    }
    nodeStack.push_back(root);
    return true;
}

CNode *CUfebsHandler::result()
{
    if (root) {
        // An encoding Qt does not know was decoded as UTF-8 by the parser;
        // the tree keeps that codec so that it can be written again.
        QTextCodec *codec = QTextCodec::codecForName(declaredEncoding.toLatin1());
        root->setCodec(codec ? codec : QTextCodec::codecForName("UTF-8"));
    }
    return root;
}

bool CUfebsHandler::startElement(const QString &, const QString &localName, const QString &,
                                 const QXmlAttributes &saxAttributes)
{
    if (nodeStack.isEmpty() && !createRoot(localName))
        return false;
    if (nodeStack.size() > kMaxElementDepth) {
        errorText = QStringLiteral("вложенность элементов больше %1").arg(kMaxElementDepth);
        return false;
    }
    CNode *top = nodeStack.last();
    CNode *child = top ? top->getChild(localName) : nullptr;
    if (child && saxAttributes.count() > 0) {
        CXmlAttributes attributes;
        for (int i = 0; i < saxAttributes.count(); ++i)
            attributes.append(saxAttributes.localName(i), saxAttributes.value(i));
        child->readAttributes(localName, attributes);
    }
    nodeStack.push_back(child);
    textBuffer.clear();
    return true;
}

bool CUfebsHandler::endElement(const QString &, const QString &localName, const QString &)
{
    if (nodeStack.isEmpty())
        return false;
    CNode *top = nodeStack.last();
    // Text goes only to a text-only child, which its parent took as itself;
    // stray text in an element that holds attributes or children is dropped,
    // and so is text in an element named as the node itself.
    const int size = nodeStack.size();
    const bool textChild = top && size > 2 && nodeStack.at(size - 2) == top
                           && localName != top->nodeName;
    if (textChild && !textBuffer.trimmed().isEmpty()) {
        CXmlAttributes text;
        text.append(localName, textBuffer);
        top->readAttributes(localName, text);
    }
    textBuffer.clear();
    nodeStack.removeLast();
    return true;
}

bool CUfebsHandler::characters(const QString &text)
{
    textBuffer += text;
    return true;
}

bool CUfebsHandler::processingInstruction(const QString &target, const QString &data)
{
    if (target != QLatin1String("xml"))
        return true;
    const int at = data.indexOf(QLatin1String("encoding"));
    if (at < 0) {
        declaredEncoding = kUtf8;
        return true;
    }
    const int open = data.indexOf(QLatin1Char('\''), at);
    const int close = open < 0 ? -1 : data.indexOf(QLatin1Char('\''), open + 1);
    declaredEncoding = close < 0 ? QString() : data.mid(open + 1, close - open - 1).trimmed();
    return true;
}

bool CUfebsHandler::fatalError(const QXmlParseException &exception)
{
    errorText = QStringLiteral("Ошибка синтаксического анализа XML в строке %1, символ %2:\n%3")
                    .arg(exception.lineNumber())
                    .arg(exception.columnNumber())
                    .arg(exception.message());
    return false;
}
