#include "transport/ufebshandler.h"

#include "model/node.h"
#include "model/xmlattributes.h"
#include "transport/factory.h"

#include <QTextCodec>

#include <algorithm>

namespace {

const QString kUtf8 = QStringLiteral("UTF-8");

bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

bool isPacket(CNode *node)
{
    const int type = node->docType();
    return type >= 1 && type <= 3;
}

// "ED" and a digit: the name of a message kind.
bool isMessageName(const QString &name)
{
    return name.size() > 2 && name.startsWith(QLatin1String("ED")) && name.at(2).isDigit();
}

QString skippedItem(const QString &packet, const QString &name, const CXmlAttributes &attributes)
{
    const QString number = attributes.value(QLatin1String("EDNo"));
    return QStringLiteral("Пакет %1: пропущен элемент %2%3 — ЭС такого вида в этом пакете "
                          "программа не читает")
        .arg(packet, name, number.isEmpty() ? QString() : QStringLiteral(" (EDNo %1)").arg(number));
}

} // namespace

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
    elementPath.clear();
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
        unknownRoot = true;
        return false;
    }
    nodeStack.push_back(root);
    return true;
}

CNode *CUfebsHandler::result()
{
    if (root) {
        QTextCodec *codec = codecNamed(declaredEncoding);
        root->setCodec(codec ? codec : codecNamed(kUtf8));
    }
    return root;
}

void CUfebsHandler::declaration(const QString &encoding)
{
    declaredEncoding = encoding.isEmpty() ? kUtf8 : encoding;
}

bool CUfebsHandler::startElement(const QString &name, const CXmlAttributes &attributes)
{
    if (nodeStack.isEmpty() && !createRoot(name))
        return false;
    CNode *top = nodeStack.last();
    CNode *child = top ? top->getChild(name) : nullptr;
    if (top && !child)
        skipElement(top, name, attributes);
    nodeStack.push_back(child);
    elementPath.append(name);
    if (child && attributes.count() > 0) {
        child->readAttributes(name, attributes);
        skipUnasked(attributes);
    }
    textBuffer.resize(0);
    return true;
}

// A packet names each message it does not take; any other element is
// named once per place.
void CUfebsHandler::skipElement(CNode *top, const QString &name, const CXmlAttributes &attributes)
{
    if (isPacket(top) && isMessageName(name))
        warnings << skippedItem(top->nodeName, name, attributes);
    else
        passedOver(QStringLiteral("элемент"), name);
}

void CUfebsHandler::skipUnasked(const CXmlAttributes &attributes)
{
    for (int i = 0; i < attributes.count(); ++i)
        if (!attributes.isAsked(i))
            passedOver(QStringLiteral("атрибут"), attributes.name(i));
}

// Names what was passed over at the open elements' place.
void CUfebsHandler::passedOver(const QString &what, const QString &name)
{
    const QString place = QStringList(elementPath.cbegin(), elementPath.cend()).join(QLatin1Char('/'));
    const QString text = QStringLiteral("%1: пропущен %2 %3 — программа его не сохранит").arg(place, what, name);
    if (!passed.contains(text)) {
        passed.insert(text);
        warnings << text;
    }
}

bool CUfebsHandler::endElement(const QString &name)
{
    if (nodeStack.isEmpty())
        return false;
    elementPath.removeLast();
    CNode *top = nodeStack.last();
    // Text goes only to a text-only child, which its parent took as itself;
    // stray text in an element that holds attributes or children is dropped,
    // and so is text in an element named as the node itself.
    const int size = nodeStack.size();
    const bool textChild = top && size > 2 && nodeStack.at(size - 2) == top && name != top->nodeName;
    if (textChild && !isBlank(textBuffer)) {
        // The value keeps the buffer, at its exact size.
        QString value = std::move(textBuffer);
        value.squeeze();
        CXmlAttributes text;
        text.append(name, value);
        top->readAttributes(name, text);
        if (!text.isAsked(0))
            passedOver(QStringLiteral("элемент"), name);
    }
    textBuffer.resize(0);
    nodeStack.removeLast();
    return true;
}

bool CUfebsHandler::characters(QStringView text)
{
    if (!nodeStack.isEmpty() && nodeStack.last())
        textBuffer.append(text.data(), int(text.size()));
    return true;
}
