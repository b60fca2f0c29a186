/*
 * Implements the base of messages and packets. It reads and writes the header through attribute
 * tables and gives the default answers of a document with no items: only the triple as fields, no
 * items, no refusals. It also keeps the change and file tracking shared by all documents. One
 * counter, noted, numbers changes across every document: each noteChange takes the next number and
 * clears the filed mark, so lastChange compares values across documents and items. Item and totals
 * methods are virtual. updateAllTotals and the file marks walk the items only through that
 * interface, so they work for any class that overrides it.
 */
#include "model/ced.h"

#include "model/constants.h"
#include "model/dictionaries.h"
#include "model/heldtotals.h"
#include "model/limits.h"
#include "model/schema.h"

namespace {

// The number of the last change noted, of any document.
quint64 noted = 0;

// Each part of the triple is written even when empty.
const CAttr<CEDRefID> kRefAttrs[] = {
    {"EDNo", &CEDRefID::EDNo, Write::Always},
    {"EDDate", &CEDRefID::EDDate, Write::Always},
    {"EDAuthor", &CEDRefID::EDAuthor, Write::Always},
};

// EDReceiver: written even when empty by a message with the mandatory flag
// or a header of its own, only when set by the others.
const CAttr<CESID> kReceiver[] = {
    {"EDReceiver", &CESID::EDReceiver, Write::Always},
};
const CAttr<CESID> kOptionalReceiver[] = {
    {"EDReceiver", &CESID::EDReceiver, Write::Optional},
};

using Self = CEPDComplete;
const CFieldRef<Self> kEpdFields[] = {
    PARTY_FIELDS,
    NODE_FIELD(Field::PaytKind, PaytKind),
};

} // namespace

// The element is left open; the caller writes its end. A node that is not a CEDRefID, or
// HeaderKind::None, gets no header attributes. Esid on a node that is not a CESID, and Triple,
// write the triple only.
void openMessage(CNode &node, QXmlStreamWriter *writer, const QString &ns, HeaderKind kind)
{
    writer->writeStartElement(ns, node.nodeName);
    auto *ref = dynamic_cast<CEDRefID *>(&node);
    if (kind == HeaderKind::None || !ref)
        return;
    auto *esid = dynamic_cast<CESID *>(&node);
    if (kind == HeaderKind::Esid && esid) {
        // The qualified call skips overrides such as CESIDWithPartInfo::writeXml, which writes
        // children rather than header attributes.
        esid->CESID::writeXml(writer, ns);
        return;
    }
    writeAttrs(*ref, writer, kRefAttrs);
    if (kind == HeaderKind::All && esid)
        writeAttrs(*esid, writer, kReceiver);
}

// CEDRefID

void CEDRefID::readAttributes(const QString &, const CXmlAttributes &attributes)
{
    readAttrs(*this, attributes, kRefAttrs);
}

void CEDRefID::writeRefAttributes(QXmlStreamWriter *writer) const
{
    writeAttrs(*this, writer, kRefAttrs);
}

bool CEDRefID::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    if (!omitWhenEmpty(*this, kRefAttrs))
        writeAttrElement(*this, writer, ns, kRefAttrs);
    return true;
}

// CED

CED::CED()
{
    nsUri = kEdNamespace;
    nsPrefix = kEdPrefix;
    fillDictionaries();
}

void CED::clearSystemCode()
{
}

void CED::setSystemCode(const QString &)
{
}

QString &CED::emptyField()
{
    // Callers get a writable reference. Clearing it on each call keeps a write through an earlier
    // answer from showing in the next one.
    static QString empty;
    if (!empty.isNull())
        empty = QString();
    return empty;
}

CED *&CED::nullItem()
{
    static CED *null = nullptr;
    // Reset on each call for the same reason as emptyField: a caller may have assigned through the
    // reference it was given.
    null = nullptr;
    return null;
}

// The base knows only the triple; any other id gets the shared empty string.
QString &CED::field(int id)
{
    switch (id) {
    case Field::EDNo:
        return EDNo;
    case Field::EDDate:
        return EDDate;
    case Field::EDAuthor:
        return EDAuthor;
    default:
        return emptyField();
    }
}

CED *&CED::item(int)
{
    return nullItem();
}

int CED::itemCount()
{
    return 0;
}

void CED::clearItems(bool)
{
}

bool CED::updateTotals(QString *)
{
    return true;
}

bool CED::updateAllTotals(QString *error, bool packetTotals)
{
    // The items' refusal is asked before any total changes, so a refusal leaves every item and the
    // document untouched.
    if (itemCount() > 0) {
        const QString refusal = registerRefusal(nodeName);
        if (!refusal.isEmpty()) {
            if (error)
                *error = refusal;
            return false;
        }
        for (int i = 0; i < itemCount(); ++i) {
            // Null items are skipped, and each item's own result is not checked.
            if (CED *ed = item(i))
                ed->updateTotals();
        }
    }
    // Example: a packet with docType 2 and packetTotals false returns true, with its own totals
    // left as they are. Any other document returns updateTotals' result.
    return (!packetTotals && isPacketType(docType())) || updateTotals(error);
}

void CED::insertItem(int, CED *)
{
}

void CED::appendItem(CED *)
{
}

void CED::removeItem(CED *)
{
}

int CED::indexOfItem(CED *)
{
    return -1;
}

CED *CED::takeItem(int)
{
    return nullptr;
}

QList<CED *> CED::takeItems(const QSet<CED *> &)
{
    return {};
}

bool CED::canTake(CED *, QString *error, bool)
{
    // With the base's itemCount of 0 this always allows the item. The error names the node and its
    // item count, then the limit text.
    if (itemCount() < kMaxItems)
        return true;
    if (error)
        *error = QStringLiteral("В %1 уже %2 ЭС. ").arg(nodeName).arg(itemCount()) + itemLimitText();
    return false;
}

QString CED::replaceRefusal(CED *, CED *)
{
    return QString();
}

QString CED::totalRefusal(CED *, const QString &place)
{
    const CTotalsCheck check = checkTotals();
    // registerRefusal is asked only when checkTotals reports the totals uncounted with a negative
    // badPart; otherwise the answer is empty.
    return check.uncounted() && check.badPart < 0 ? registerRefusal(place) : QString();
}

QString CED::writeRefusal()
{
    // Exactly kMaxItems items may be written, while canTake refuses at kMaxItems, since one more
    // would pass it.
    if (itemCount() <= kMaxItems)
        return QString();
    return QStringLiteral("В документе %1 %2 ЭС. ").arg(nodeName).arg(itemCount()) + itemLimitText();
}

// A payment message answers its Sum; others carry no amount of their own.
void CED::findBadAmounts(const QString &place, const CAmountReport &report)
{
    // docType 4 is CEPDComplete's, whose field table maps Field::Sum to its Sum.
    if (docType() == 4)
        checkAmount(place, QStringLiteral("Sum"), field(Field::Sum), report);
}

QString CED::amountRefusal()
{
    QString first;
    // findBadAmounts still visits every amount; only the first reason is kept.
    findBadAmounts(nodeName, [&first](const QString &reason) {
        if (first.isEmpty())
            first = reason;
    });
    return first;
}

QString CED::registerRefusal(const QString &)
{
    return QString();
}

void CED::findStaleTotals(const QString &, const CAmountReport &)
{
}

CTotalsCheck CED::checkTotals()
{
    CTotalsCheck check;
    // A document without these fields gets empty strings here, from emptyField.
    check.quantity = field(Field::EDQuantity);
    check.sum = field(Field::Sum);
    return check;
}

CTotalsCheck CED::notedTotals()
{
    return checkTotals();
}

CWrittenSum CED::writtenSum()
{
    return {field(Field::Sum)};
}

CDictionary *CED::dictionary(const QString &name)
{
    return findDictionary(name);
}

void CED::noteChange()
{
    // Pre-increment, so the first change gets 1 and 0 keeps meaning that no change was noted.
    changed = ++noted;
    fileMark.filed = false;
}

quint64 CED::lastNoted()
{
    return noted;
}

void CED::noteChangeSince(const QByteArray &before)
{
    // An empty before, a document that could not be written then, always counts as changed.
    if (before.isEmpty() || rendering() != before)
        noteChange();
}

quint64 CED::lastChange()
{
    quint64 last = changed;
    // Null items count as 0 through changeOf.
    for (int i = 0, count = itemCount(); i < count; ++i)
        last = std::max(last, changeOf(item(i)));
    return last;
}

bool CED::changedSinceFiled()
{
    if (!fileMark.filed)
        return true;
    for (int i = 0, count = itemCount(); i < count; ++i) {
        CED *message = item(i);
        if (message && !message->fileMark.filed)
            return true;
    }
    return false;
}

void CED::noteFiled()
{
    fileMark.filed = true;
    for (int i = 0, count = itemCount(); i < count; ++i) {
        if (CED *message = item(i))
            message->fileMark.filed = true;
    }
}

// The same pattern as a clone: a result that is not a CED is deleted and null is returned.
CED *copyOf(CED &item)
{
    CNode *copy = item.clone();
    CED *message = dynamic_cast<CED *>(copy);
    if (!message)
        delete copy;
    return message;
}

// CESID

void CESID::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    // The triple first, then EDReceiver.
    CEDRefID::readAttributes(name, attributes);
    readAttrs(*this, attributes, kReceiver);
}

bool CESID::writeXml(QXmlStreamWriter *writer, const QString &)
{
    writeRefAttributes(writer);
    // With mandatory set, EDReceiver is written even when empty; otherwise only when set.
    writeAttrs(*this, writer, mandatory ? kReceiver : kOptionalReceiver);
    return true;
}

QString &CESID::field(int id)
{
    return id == Field::EDReceiver ? EDReceiver : CED::field(id);
}

// CESIDWithPartInfo

CESIDWithPartInfo::CESIDWithPartInfo()
{
    // Gives the member its element name, so it writes as InitialED.
    InitialED.nodeName = QStringLiteral("InitialED");
}

bool CESIDWithPartInfo::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    // Header attributes are not written here; openMessage or CESID::writeXml writes them.
    writeMember(*this, PartInfo, writer, ns);
    writeMember(*this, InitialED, writer, ns);
    return true;
}

// CPacketESIDWithEPDInfo

CPacketESIDWithEPDInfo::CPacketESIDWithEPDInfo()
{
    InitialPacketED.nodeName = QStringLiteral("InitialPacketED");
}

// CEPDComplete

CEPDComplete::CEPDComplete()
{
    AccDoc.nodeName = QStringLiteral("AccDoc");
    Payer.nodeName = QStringLiteral("Payer");
    Payee.nodeName = QStringLiteral("Payee");
}

QString &CEPDComplete::field(int id)
{
    // Ids outside kEpdFields, the triple included, get the shared empty string, not CED::field's
    // answer.
    return ownFieldOf(*this, id, kEpdFields);
}
