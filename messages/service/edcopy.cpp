/*
 * Holds one payment message inside an EDCopy element and sums up payment messages for print
 * tables. While reading, getChild makes the message from the payment makers by its element name,
 * deleting any earlier one. writeXml hands it to writeMessage as the only member, with no header.
 * Copies clone the message through cloneMessage, and the destructor deletes it. paymentInfo fills
 * a CEDCopyInfo by trying the payment kinds in turn, and paymentBoxes turns that into a table row.
 */
#include "messages/service/edcopy.h"

#include "messages/payment/ed103.h"
#include "messages/payment/ed104.h"
#include "messages/payment/ed105.h"
#include "messages/payment/ed107.h"
#include "messages/payment/ed108.h"
#include "messages/payment/ed110.h"
#include "messages/payment/ed111.h"
#include "messages/payment/ed113.h"
#include "messages/payment/ed114.h"
#include "messages/payment/makers.h"

namespace {

const CAttr<CEDCopy> kAttrs[] = {
    {"CtrlCode", &CEDCopy::CtrlCode, Write::Optional},
};

// Only these names are taken as a carried message; ED113 and ED114 are not among them, though
// paymentInfo can describe them.
const char *const kPaymentNames[] = {"ED101", "ED103", "ED104", "ED105",
                                     "ED107", "ED108", "ED110", "ED111"};

bool isPaymentName(const QString &name)
{
    for (const char *payment : kPaymentNames)
        if (name == QLatin1String(payment))
            return true;
    return false;
}

// Returns nullptr for a null message, or when the clone is not a CED; in that case the clone is
// deleted, so no stray copy is left.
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

// Most kinds keep their document reference in AccDoc; for an exact CED111 the non-template
// overload below is chosen and reads InitialAccDoc.
template <class T>
const CAccDocRefID &documentOf(const T &message)
{
    return message.AccDoc;
}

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

// The clone is made before the old message is deleted, so ed never points at a deleted message,
// even when the clone fails and gives nullptr.
CEDCopy &CEDCopy::operator=(const CEDCopy &other)
{
    if (this == &other)
        return *this;
    CNode::operator=(other);
    CtrlCode = other.CtrlCode;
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

// The element's own name returns this, so its CtrlCode is read here; a payment name replaces the
// message, and a maker result that is not a CED leaves ed null.
CNode *CEDCopy::getChild(const QString &name)
{
    if (name == nodeName)
        return this;
    if (!isPaymentName(name))
        return nullptr;
    delete ed;
    ed = dynamic_cast<CED *>(makeNamed(paymentMakers(), name));
    return ed;
}

bool CEDCopy::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    return writeMessage(*this, writer, ns, HeaderKind::None, kAttrs, kNone, {ed});
}

CEDCopyInfo CEDCopy::info() const
{
    return paymentInfo(ed);
}

// A null payment gives all fields empty; otherwise the identity is always copied. The || chain
// stops at the first kind the message is, and a message of none of these kinds keeps only its
// identity.
CEDCopyInfo paymentInfo(const CED *payment)
{
    CEDCopyInfo info;
    if (!payment)
        return info;
    info.EDNo = payment->EDNo;
    info.EDDate = payment->EDDate;
    info.EDAuthor = payment->EDAuthor;
    // ED108 is an ED101 too, so it is tried first.
    describe<CED108>(payment, &info, false) || describe<CED101>(payment, &info, true)
        || describe<CED103>(payment, &info, true) || describe<CED104>(payment, &info, true)
        || describe<CED105>(payment, &info, true) || describe<CED107>(payment, &info, false)
        || describe<CED110>(payment, &info, true) || describe<CED111>(payment, &info, true)
        || describe<CED113>(payment, &info, true) || describe<CED114>(payment, &info, true);
    return info;
}

// Every box is plain text except the sum, which goes through amountBox.
QList<CPrintBox> paymentBoxes(const CEDCopyInfo &payment)
{
    return {
        {"#02", payment.EDNo},
        {"#03", payment.EDDate},
        {"#04", payment.EDAuthor},
        {"#05", payment.TransKind},
        {"#06", payment.AccDocNo},
        {"#07", payment.AccDocDate},
        amountBox("#08", payment.Sum),
    };
}
