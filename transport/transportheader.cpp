/*
 * Reads and writes the four transport property elements. Each names its text children in tables of
 * member pointers with a write mode. Shared helpers read a child's text into the matching member,
 * route a child's name back to the node and write the children. Each of the four initialises
 * itself with initProps to the same namespace and prefix, and startProps declares that namespace
 * unless the enclosing element already uses it. MessageInfo also holds a repeatable To list, and
 * DocInfo holds a nested EDRefID node between its two tables.
 */
#include "transport/transportheader.h"

#include "model/constants.h"
#include "model/schema.h"

namespace {

using W = Write;

using M = CMessageInfo;
// To is a list and is handled apart.
const CAttr<M> kMessageTexts[] = {
    {"From", &M::From, W::Always},
    {"AppMessageID", &M::AppMessageID, W::Optional},
    {"MessageID", &M::MessageID, W::Always},
    {"CorrelationMessageID", &M::CorrelationMessageID, W::Optional},
    {"MessageType", &M::MessageType, W::Always},
    {"Priority", &M::Priority, W::Always},
    {"LegacyTransportFileName", &M::LegacyTransportFileName, W::Optional},
    {"CreateTime", &M::CreateTime, W::Optional},
    {"SendTime", &M::SendTime, W::Optional},
    {"ReceiveTime", &M::ReceiveTime, W::Optional},
    {"AcceptTime", &M::AcceptTime, W::Optional},
    {"AckRequest", &M::AckRequest, W::Optional},
    {"ReceivedOnExternalMedium", &M::ReceivedOnExternalMedium, W::Optional},
};

using A = CAcknowledgementInfo;
const CAttr<A> kAcknowledgementTexts[] = {
    {"AcknowledgementType", &A::AcknowledgementType, W::Always},
    {"ResultCode", &A::ResultCode, W::Always},
    {"ResultText", &A::ResultText, W::Optional},
};

using S = CSequenceInfo;
const CAttr<S> kSequenceTexts[] = {
    {"SequenceNumber", &S::SequenceNumber, W::Always},
    {"SequenceDate", &S::SequenceDate, W::Always},
    {"SequenceUIC", &S::SequenceUIC, W::Optional},
};

// EDRefID stands between DocType and DocID.
using D = CDocInfo;
// Reading tries this table first, then the one after the reference.
const CAttr<D> kDocTextsBeforeRef[] = {
    {"DocFormat", &D::DocFormat, W::Always},
    {"DocType", &D::DocType, W::Optional},
};
const CAttr<D> kDocTextsAfterRef[] = {
    {"DocID", &D::DocID, W::Optional},
};

const QString kTo = QStringLiteral("To");

// Gives the node its element name, plus the namespace and prefix that startProps writes.
void initProps(CNode &node, const char *name)
{
    node.nodeName = QLatin1String(name);
    node.nsUri = kPropsNamespace;
    node.nsPrefix = kPropsPrefix;
}

// Starts the element under its qualified name and declares its namespace on
// it, unless it is the document root, which the save has declared already.
void startProps(const CNode &node, QXmlStreamWriter *writer, const QString &ns)
{
    // The qualified name is built as prefix:name, so that prefix must be declared on this element
    // or an ancestor.
    writer->writeStartElement(node.nsPrefix + QLatin1Char(':') + node.nodeName);
    if (ns != node.nsUri)
        writer->writeNamespace(node.nsUri, node.nsPrefix);
}

// Skips the whole element when every member in its table is empty, so an unfilled element leaves
// no empty tag.
template <class T, std::size_t N>
void writeTextElement(const T &node, QXmlStreamWriter *writer, const QString &ns,
                      const CAttr<T> (&table)[N])
{
    if (allEmpty(node, table))
        return;
    startProps(node, writer, ns);
    writeTexts(node, writer, node.nsUri, table);
    writer->writeEndElement();
}

} // namespace

// Elements whose fields are all text children of one table.
#define PROPS_ELEMENT_IO(Class, tag, table)                                                \
    Class::Class() { initProps(*this, tag); }                                             \
    void Class::readAttributes(const QString &name, const CXmlAttributes &attributes)      \
    {                                                                                      \
        if (!readText(*this, name, attributes, table))                                     \
            markTextsAbsent(*this, table);                                                 \
    }                                                                                      \
    CNode *Class::getChild(const QString &name) { return childOf(*this, name, table, {}); } \
    bool Class::writeXml(QXmlStreamWriter *writer, const QString &ns)                      \
    {                                                                                      \
        writeTextElement(*this, writer, ns, table);                                        \
        return true;                                                                       \
    }

// The macro gives these two elements their constructor, reading, child routing and writing. A call
// whose name is in no row, such as the element's own, marks all their texts absent before the
// children are read.
PROPS_ELEMENT_IO(CAcknowledgementInfo, "AcknowledgementInfo", kAcknowledgementTexts)
PROPS_ELEMENT_IO(CSequenceInfo, "SequenceInfo", kSequenceTexts)

// CMessageInfo

CMessageInfo::CMessageInfo()
{
    initProps(*this, "MessageInfo");
}

void CMessageInfo::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    // The element's own call marks every text absent before its text children are read.
    if (name == nodeName)
        markTextsAbsent(*this, kMessageTexts);
    else if (name != kTo)
        readText(*this, name, attributes, kMessageTexts);
    else if (!To.isEmpty())
        To.last() = attributes.value(kTo);
}

CNode *CMessageInfo::getChild(const QString &name)
{
    // Each To element appends an empty entry and routes to this node; its text then fills that
    // last entry, so repeated To elements keep their order. A To text with no entry appended is
    // dropped.
    if (name == kTo) {
        To.append(QString());
        return this;
    }
    return childOf(*this, name, kMessageTexts, {});
}

bool CMessageInfo::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    // MessageInfo is written even when all its fields are empty, with the To entries before the
    // other texts.
    startProps(*this, writer, ns);
    for (const QString &to : qAsConst(To))
        writer->writeTextElement(nsUri, kTo, to);
    writeTexts(*this, writer, nsUri, kMessageTexts);
    writer->writeEndElement();
    return true;
}

// CDocInfo

CDocInfo::CDocInfo()
{
    initProps(*this, "DocInfo");
    // The nested reference is a node of its own under this name, returned directly by getChild.
    EDRefID.nodeName = QStringLiteral("EDRefID");
}

void CDocInfo::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    // A name not found in the first table is tried in the second.
    if (name == nodeName) {
        markTextsAbsent(*this, kDocTextsBeforeRef);
        markTextsAbsent(*this, kDocTextsAfterRef);
    } else if (!readText(*this, name, attributes, kDocTextsBeforeRef)) {
        readText(*this, name, attributes, kDocTextsAfterRef);
    }
}

CNode *CDocInfo::getChild(const QString &name)
{
    if (name == EDRefID.nodeName)
        return &EDRefID;
    // A null from the first table falls through to the second.
    CNode *self = childOf(*this, name, kDocTextsBeforeRef, {});
    return self ? self : childOf(*this, name, kDocTextsAfterRef, {});
}

bool CDocInfo::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    // Written also when only the reference is filled.
    const bool refEmpty = EDRefID.EDNo.isEmpty() && EDRefID.EDDate.isEmpty()
                          && EDRefID.EDAuthor.isEmpty();
    // A DocInfo with only EDRefID.EDNo filled is still written, so the reference is not lost.
    if (refEmpty && allEmpty(*this, kDocTextsBeforeRef) && allEmpty(*this, kDocTextsAfterRef))
        return true;
    startProps(*this, writer, ns);
    writeTexts(*this, writer, nsUri, kDocTextsBeforeRef);
    writeMember(*this, EDRefID, writer, nsUri);
    writeTexts(*this, writer, nsUri, kDocTextsAfterRef);
    writer->writeEndElement();
    return true;
}
