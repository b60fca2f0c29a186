#include "transport/ufebshandler.h"

#include "model/ced.h"
#include "model/node.h"
#include "model/xmlattributes.h"
#include "transport/factory.h"
#include "transport/sigenvelope.h"

#include <QTextCodec>

#include <algorithm>

namespace {

const QString kUtf8 = QStringLiteral("UTF-8");

bool isBlank(QStringView text)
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

QString skippedText(const QString &element)
{
    return QStringLiteral("пропущен элемент %1 — программа его не сохранит").arg(element);
}

QString repeatedText(const QString &element)
{
    return QStringLiteral("элемент %1 повторяется — программа сохранит только последний").arg(element);
}

// A signature envelope covers one message with one signature value: its
// parts may not repeat, and its message may not be missing.
bool isSignaturePart(CNode *node)
{
    return dynamic_cast<CSigEnvelope *>(node) || dynamic_cast<CSig *>(node);
}

QString ambiguousSignatureText(const QString &element)
{
    return QStringLiteral("элемент %1 повторяется в конверте SigEnvelope — неясно, какую ЭС заверяет подпись")
        .arg(element);
}

const QString kSigEnvelope = QStringLiteral("SigEnvelope");
const QString kNoObjectText = QStringLiteral("конверт SigEnvelope не содержит ЭС: элемент Object отсутствует или пуст");

bool lacksObject(CNode *node)
{
    const auto *envelope = dynamic_cast<CSigEnvelope *>(node);
    return envelope && envelope->Object.isEmpty();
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
    CNode::newReadingPass();
}

CUfebsHandler::CUfebsHandler(CNode *node)
{
    CNode::newReadingPass();
    setRoot(node);
}

void CUfebsHandler::reset()
{
    root = nullptr;
    rootMessage = nullptr;
    errorText.clear();
    tooManyItems = false;
    textBuffer.clear();
    strayText = false;
    nodeStack.clear();
    elementPath.clear();
    if (declaredEncoding.isEmpty())
        declaredEncoding = kUtf8;
}

void CUfebsHandler::setRoot(CNode *node)
{
    reset();
    root = node;
    rootMessage = dynamic_cast<CED *>(node);
    root->startReading();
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
    rootMessage = dynamic_cast<CED *>(root);
    root->startReading();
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
    passTextOver();
    CNode *top = nodeStack.last();
    CNode *child = top ? top->getChild(name) : nullptr;
    const bool rootElement = elementPath.isEmpty();
    if (top && !child)
        skipElement(top, name, attributes);
    else if (child && !rootElement && !takeChild(top, child, name))
        return false;
    nodeStack.push_back(child);
    elementPath.append(name);
    // A node of its own reads its attributes, even none: what the element
    // lacks is absent. A text child has no attributes to give.
    if (child && (child != top || rootElement))
        child->readAttributes(name, attributes);
    if (child)
        skipUnasked(attributes);
    textBuffer.resize(0);
    // The parse stops at the message one too many.
    if (rootMessage && rootMessage->itemCount() > kMaxItems) {
        tooManyItems = true;
        errorText = QStringLiteral("в нём больше %1 ЭС. ").arg(kMaxItems) + itemLimitText();
        return false;
    }
    return true;
}

// A member that takes a second element in one pass keeps only the last;
// a signature envelope refuses it.
bool CUfebsHandler::takeChild(CNode *top, CNode *child, const QString &name)
{
    if (child == top)
        return true;
    if (child->readInThisPass()) {
        if (isSignaturePart(top)) {
            errorText = ambiguousSignatureText(name);
            return false;
        }
        passedOver(repeatedText(name));
    }
    child->startReading();
    return true;
}

// A packet names each message it does not take; any other element is
// named once per place.
void CUfebsHandler::skipElement(CNode *top, const QString &name, const CXmlAttributes &attributes)
{
    if (isPacket(top) && isMessageName(name))
        addWarning(skippedItem(top->nodeName, name, attributes));
    else
        passedOver(skippedText(name));
}

void CUfebsHandler::skipUnasked(const CXmlAttributes &attributes)
{
    for (int i = 0; i < attributes.count(); ++i)
        if (!attributes.isAsked(i))
            passedOver(QStringLiteral("пропущен атрибут %1 — программа его не сохранит").arg(attributes.name(i)));
}

// Text that comes before a child element, or in an element that takes no
// text, is no value of any node.
void CUfebsHandler::passTextOver()
{
    if (strayText || !isBlank(textBuffer))
        passedOver(QStringLiteral("пропущен текст — программа его не сохранит"));
    strayText = false;
    textBuffer.resize(0);
}

void CUfebsHandler::comment()
{
    passedOver(QStringLiteral("пропущен комментарий — программа его не сохранит"));
}

void CUfebsHandler::processingInstruction(const QString &target)
{
    passedOver(QStringLiteral("пропущена инструкция обработки %1 — программа её не сохранит").arg(target));
}

// Names what was passed over at the open elements' place, once.
void CUfebsHandler::passedOver(const QString &what)
{
    const QString place = QStringList(elementPath.cbegin(), elementPath.cend()).join(QLatin1Char('/'));
    const QString text = place.isEmpty() ? what : place + QStringLiteral(": ") + what;
    if (!passed.contains(text)) {
        passed.insert(text);
        addWarning(text);
    }
}

void CUfebsHandler::addWarning(const QString &text)
{
    if (warnings.size() < kMaxWarnings)
        warnings << text;
    else
        ++moreWarnings;
}

bool CUfebsHandler::endElement(const QString &name)
{
    if (nodeStack.isEmpty())
        return false;
    CNode *top = nodeStack.last();
    const bool textChild = inTextChild();
    if (!textChild && top)
        passTextOver();
    if (!textChild && name == kSigEnvelope && closesOwnElement() && lacksObject(top)) {
        errorText = kNoObjectText;
        return false;
    }
    elementPath.removeLast();
    if (textChild && !takeText(top, name))
        return false;
    textBuffer.resize(0);
    nodeStack.removeLast();
    return true;
}

// The text of a text-only child goes to its node, blank as empty.
bool CUfebsHandler::takeText(CNode *top, const QString &name)
{
    // The value keeps the buffer, at its exact size.
    QString value;
    if (!isBlank(textBuffer)) {
        value = std::move(textBuffer);
        value.squeeze();
    }
    CXmlAttributes text;
    text.append(name, value);
    top->readAttributes(name, text);
    if (text.isReplaced(0) && isSignaturePart(top)) {
        errorText = ambiguousSignatureText(name);
        return false;
    }
    if (!text.isAsked(0))
        passedOver(skippedText(name));
    else if (text.isReplaced(0))
        passedOver(repeatedText(name));
    return true;
}

// Text goes only to a text-only child, which its parent took as itself;
// text in an element named as the node itself is none.
bool CUfebsHandler::inTextChild() const
{
    const int size = nodeStack.size();
    const CNode *top = nodeStack.last();
    return top && size > 2 && nodeStack.at(size - 2) == top && elementPath.last() != top->nodeName;
}

// Whether the element that ends is the one the top node took as itself,
// rather than a text child or an element named as the node inside it.
bool CUfebsHandler::closesOwnElement() const
{
    const int size = nodeStack.size();
    return nodeStack.last() && (elementPath.size() == 1 || nodeStack.at(size - 2) != nodeStack.last());
}

// Elsewhere text is no value: only whether there is any is kept.
bool CUfebsHandler::characters(QStringView text)
{
    if (nodeStack.isEmpty() || !nodeStack.last())
        return true;
    if (inTextChild())
        textBuffer.append(text.data(), int(text.size()));
    else if (!strayText)
        strayText = !isBlank(text);
    return true;
}
