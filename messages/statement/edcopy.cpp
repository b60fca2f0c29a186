/*
 * Holds a copy of a payment message inside an EDCopy element. CtrlCode is read and written through
 * the attribute table, and getChild makes the wrapped message from its element name. The object
 * owns ed: the copy constructor and assignment clone it, and the destructor deletes it. info()
 * fills a summary row from the wrapped message: its identification, then, from the first payment
 * kind the message turns out to be, the document number, date and sum, and for some kinds
 * TransKind.
 */
#include "messages/statement/edcopy.h"

#include "messages/payment/ed103.h"
#include "messages/payment/ed104.h"
#include "messages/payment/ed105.h"
#include "messages/payment/ed107.h"
#include "messages/payment/ed108.h"
#include "messages/payment/ed110.h"
#include "messages/payment/ed111.h"
#include "model/factory.h"

namespace {

const CAttr<CEDCopy> kAttrs[] = {
    {"CtrlCode", &CEDCopy::CtrlCode, Write::Optional},
};

const char *const kPaymentNames[] = {"ED101", "ED103", "ED104", "ED105",
                                     "ED107", "ED108", "ED110", "ED111"};

bool isPaymentName(const QString &name)
{
    for (const char *payment : kPaymentNames)
        if (name == QLatin1String(payment))
            return true;
    return false;
}

// Null in gives null out. A clone that is not a CED is deleted and null is returned, so a caller
// never holds a node of another kind.
CED *cloneMessage(CED *message)
{
    if (!message)
        return nullptr;
    CNode *copy = message->clone();
    CED *typed = dynamic_cast<CED *>(copy);
    if (!typed)
        delete copy;
    return typed;
}

template <class T>
const CAccDocRefID &documentOf(const T &message)
{
    return message.AccDoc;
}

// A non-template overload: an exact CED111 takes it over the template, so ED111 answers its
// InitialAccDoc and not AccDoc.
const CAccDocRefID &documentOf(const CED111 &message)
{
    return message.InitialAccDoc;
}

// Fills the kind's share of the row; false when the message is not a T.
template <class T>
bool describe(const CED *message, CEDCopyInfo *info, bool showTransKind)
{
    const T *typed = dynamic_cast<const T *>(message);
    if (!typed)
        return false;
    const CAccDocRefID &document = documentOf(*typed);
    info->AccDocNo = document.AccDocNo;
    info->AccDocDate = document.AccDocDate;
    info->Sum = typed->Sum;
    if (showTransKind)
        info->TransKind = typed->TransKind;
    return true;
}

} // namespace

CEDCopy::CEDCopy()
{
    nodeName = QStringLiteral("EDCopy");
}

CEDCopy::CEDCopy(const CEDCopy &other)
    : CNode(other)
    , CtrlCode(other.CtrlCode)
    , ed(cloneMessage(other.ed))
{
}

CEDCopy &CEDCopy::operator=(const CEDCopy &other)
{
    if (this == &other)
        return *this;
    CNode::operator=(other);
    CtrlCode = other.CtrlCode;
    // The new message is made before the old one is deleted, so ed never points at a deleted
    // message during the assignment.
    CED *copy = cloneMessage(other.ed);
    delete ed;
    ed = copy;
    return *this;
}

CEDCopy::~CEDCopy()
{
    delete ed;
}

void CEDCopy::readAttributes(const QString &, const CXmlAttributes &attributes)
{
    readAttrs(*this, attributes, kAttrs);
}

CNode *CEDCopy::getChild(const QString &name)
{
    if (name == nodeName)
        return this;
    // Only the eight payment names make a child; any other name gets null.
    if (!isPaymentName(name))
        return nullptr;
    // A later payment child replaces an earlier one, which is deleted here, so only the last one
    // read is kept.
    delete ed;
    ed = dynamic_cast<CED *>(createED(name));
    return ed;
}

bool CEDCopy::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    writeAttrs(*this, writer, kAttrs);
    if (ed)
        ed->writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

CEDCopyInfo CEDCopy::info() const
{
    CEDCopyInfo info;
    // With no wrapped message, the row stays empty.
    if (!ed)
        return info;
    // These header fields are filled for every kind. In the || chain that follows, the first
    // describe call whose cast succeeds stops the chain. ED108 and ED107 leave TransKind empty.
    info.EDNo = ed->EDNo;
    info.EDDate = ed->EDDate;
    info.EDAuthor = ed->EDAuthor;
    // ED108 is an ED101 too, so it is tried first.
    describe<CED108>(ed, &info, false) || describe<CED101>(ed, &info, true)
        || describe<CED103>(ed, &info, true) || describe<CED104>(ed, &info, true)
        || describe<CED105>(ed, &info, true) || describe<CED107>(ed, &info, false)
        || describe<CED110>(ed, &info, true) || describe<CED111>(ed, &info, true);
    return info;
}
