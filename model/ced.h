#pragma once

// Base classes of messages and packets.

#include "model/elements.h"
#include "model/fields.h"
#include "model/limits.h"
#include "model/node.h"

#include <QList>
#include <QSet>

#include <algorithm>

struct CTotalsCheck;

// The Sum a save writes for a message, by which a packet counts it.
struct CWrittenSum
{
    QString sum;
    // The Sum as held, not a register's transfers' total.
    bool asHeld = true;
    // False for a register whose transfers cannot be counted: no save
    // writes it, and a packet counts it as a message whose Sum is none.
    bool counted = true;
};

// The identification triple; also the class of every reference element.
class CEDRefID : public CNode
{
public:
    void readAttributes(const QString &name, const CXmlAttributes &attributes) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;

    QString EDNo;
    QString EDDate;
    QString EDAuthor;

protected:
    // EDNo, EDDate and EDAuthor, each written even when empty.
    void writeRefAttributes(QXmlStreamWriter *writer) const;
};

// Base of every message and packet.
class CED : public CEDRefID
{
public:
    CED();

    // A code that goes notes a change.
    virtual void clearSystemCode();
    virtual void setSystemCode(const QString &code);
    virtual QString &field(int id);

    // Items of packets.
    virtual CED *&item(int index);
    virtual int itemCount();
    virtual void clearItems(bool deleteItems);
    // Recounts the totals a packet or register keeps of its items. False,
    // with nothing changed, when an item's amount is none or a total would
    // pass 18 digits (error says which).
    virtual bool updateTotals(QString *error = nullptr);
    // The totals a save writes: those each item keeps of its own (a
    // register in a packet), then the document's (updateTotals), a
    // packet's only with packetTotals (a script's save writes those as
    // read or set). False, with nothing changed, when the register of an
    // item cannot be counted; else as updateTotals, the items' totals
    // counted.
    bool updateAllTotals(QString *error = nullptr, bool packetTotals = true);
    virtual void insertItem(int index, CED *item);
    virtual void appendItem(CED *item);
    virtual void removeItem(CED *item);
    virtual int indexOfItem(CED *item);
    // Takes the item at index out of a packet without deleting it; the
    // caller owns it then. Null for an index out of range or a message.
    virtual CED *takeItem(int index);
    // Takes the items that are among leaving out of a packet in one pass,
    // without deleting them; the others keep their order. Those taken, in
    // the packet's order, owned by the caller then; none for a message.
    virtual QList<CED *> takeItems(const QSet<CED *> &leaving);
    // Whether one more message may join the items: fewer than kMaxItems
    // are there, and a total kept of them can be counted and stays within
    // 18 digits. False, with error saying why, otherwise. counted: the
    // total was counted by an earlier call, and the items changed since
    // only through the item interface.
    virtual bool canTake(CED *item, QString *error, bool counted = false);
    // Why now may not take old's place among the items: a total kept of
    // them would pass 18 digits with now's amount, a larger one than
    // old's. Empty when it may, also when another item has no amount.
    virtual QString replaceRefusal(CED *old, CED *now);
    // Why the document may not take old's place (null when none is known),
    // named at place: a register's transfers pass 18 digits (its own, or
    // those of a register among a packet's messages), or a packet's total
    // does, above old's. Empty when it may, also when an amount is none.
    virtual QString totalRefusal(CED *old, const QString &place);
    // More than kMaxItems items: a document the reader refuses.
    QString writeRefusal() override;
    // Reports each amount the document carries that is neither empty nor
    // an amount (isAmount), named at place: a payment message's Sum, and
    // what a register or a packet adds.
    virtual void findBadAmounts(const QString &place, const CAmountReport &report);
    // The first of them, for a save to refuse; empty when there is none.
    QString amountRefusal();
    // Why the transfers of a register (its own, or those of the registers a
    // packet holds) cannot be counted, named at place: one is no amount, or
    // their total passes 18 digits. Empty when they can; changes nothing.
    virtual QString registerRefusal(const QString &place);
    // Reports each total the document carries that its parts do not give,
    // named at place: a register's Sum other than its transfers' total. A
    // save writes the counted total instead.
    virtual void findStaleTotals(const QString &place, const CAmountReport &report);
    // The totals the document keeps of its parts beside what they give;
    // for a message that keeps none, its EDQuantity and Sum alone.
    virtual CTotalsCheck checkTotals();
    // The same as of the last change noted (lastChange()), for the tables,
    // which ask at every paint: a document that keeps totals counts them
    // once per change. A change made in place without a note shows at the
    // next noted one; every road that changes a stored document notes it.
    virtual CTotalsCheck notedTotals();
    // The Sum a save writes: a register's transfers' total when they can be
    // counted, none when they cannot, else the Sum as held. A packet counts
    // its messages by it.
    virtual CWrittenSum writtenSum();

    // Every change made to a document in place notes itself, so that a
    // window holding an earlier text can tell without writing it again.
    void noteChange();
    // Notes a change unless the document writes what it wrote before an
    // edit (its rendering() then); one that could not be written then or
    // now counts as changed.
    void noteChangeSince(const QByteArray &before);
    // The last change of the document or of one of its items: larger for
    // every later change; 0 when none was noted.
    virtual quint64 lastChange();
    // The last change noted of any document, the same way.
    static quint64 lastNoted();
    // Whether the document or one of its items changed after it was last
    // read from or written to a file. One made new or copied has never been
    // in a file.
    bool changedSinceFiled();
    // The document and its items hold what a file holds, until the next
    // change.
    void noteFiled();

    // The code dictionary of an attribute, or nullptr.
    static CDictionary *dictionary(const QString &name);

    // The answer for a field id a class does not know: always empty.
    static QString &emptyField();

protected:
    // The answer for an item index out of range: always null.
    static CED *&nullItem();
    // The last change noted of ed itself, not of its items; 0 for none.
    static quint64 changeOf(const CED *ed) { return ed ? ed->changed : 0; }

private:
    // Whether a document holds what a file holds. A copy is in no file, and
    // a document given another's content no longer holds its own file's.
    struct CFileMark
    {
        CFileMark() = default;
        CFileMark(const CFileMark &) {}
        CFileMark &operator=(const CFileMark &)
        {
            filed = false;
            return *this;
        }
        bool filed = false;
    };

    quint64 changed = 0;
    CFileMark fileMark;
};

// Whether a docType is a packet's (1 to 3).
inline bool isPacketType(int docType)
{
    return docType >= 1 && docType <= 3;
}

// A message held in an owned list is copied as its own kind, through the
// factory; null when the factory does not make its kind.
CED *copyOf(CED &item);

// Base of the service and information messages.
class CESID : public CED
{
public:
    void readAttributes(const QString &name, const CXmlAttributes &attributes) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    QString &field(int id) override;
    int docType() override { return 5; }

    QString EDReceiver;
};

// Base of the multi-part service messages.
class CESIDWithPartInfo : public CESID
{
public:
    CESIDWithPartInfo();
    // Writes the PartInfo and InitialED children only.
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;

    CPartInfo PartInfo;
    CEDRefID InitialED;
};

// Base of the service packet.
class CPacketESIDWithEPDInfo : public CESID
{
public:
    CPacketESIDWithEPDInfo();

    CEDRefID InitialPacketED;
};

// Base of the full payment messages.
class CEPDComplete : public CED
{
public:
    CEPDComplete();
    QString &field(int id) override;
    int docType() override { return 4; }

    QString EDReceiver;
    QString PaytKind;
    QString Sum;
    CAccDocRefID AccDoc;
    CCustomerRU Payer;
    CCustomerRU Payee;
};

// Attribute-table rows of EDReceiver, PaytKind and Sum, which a full payment
// writes after its own attributes and before AccDoc, Payer and Payee.
#define EPD_COMPLETE_ATTRS                                             \
    {"EDReceiver", &Self::EDReceiver, Write::Optional},                \
    {"PaytKind", &Self::PaytKind, Write::Optional},                    \
    {"Sum", &Self::Sum, Write::Always}

// Field-table rows of the members AccDoc, Payer and Payee and of Sum, for
// CEPDComplete and the payments that carry them without it.
#define PARTY_FIELDS                                                   \
    NODE_FIELD(Field::AccDocNo, AccDoc.AccDocNo),                      \
    NODE_FIELD(Field::AccDocDate, AccDoc.AccDocDate),                  \
    NODE_FIELD(Field::Sum, Sum),                                       \
    NODE_FIELD(Field::PayerINN, Payer.INN),                            \
    NODE_FIELD(Field::PayerName, Payer.Name),                          \
    NODE_FIELD(Field::PayerPersonalAcc, Payer.PersonalAcc),            \
    NODE_FIELD(Field::PayerBIC, Payer.Bank.BIC),                       \
    NODE_FIELD(Field::PayerCorrespAcc, Payer.Bank.CorrespAcc),         \
    NODE_FIELD(Field::PayeeBIC, Payee.Bank.BIC),                       \
    NODE_FIELD(Field::PayeeCorrespAcc, Payee.Bank.CorrespAcc),         \
    NODE_FIELD(Field::PayeeINN, Payee.INN),                            \
    NODE_FIELD(Field::PayeeName, Payee.Name),                          \
    NODE_FIELD(Field::PayeePersonalAcc, Payee.PersonalAcc),            \
    NODE_FIELD(Field::PayerKPP, Payer.KPP),                            \
    NODE_FIELD(Field::PayeeKPP, Payee.KPP)

// A field override: the class's own ids, then its base's.
template <class Base, class T, std::size_t N>
QString &fieldOf(T &node, int id, const CFieldRef<T> (&table)[N])
{
    QString *value = findField(node, id, table);
    return value ? *value : node.Base::field(id);
}

// A field override that answers the class's own ids only.
template <class T, std::size_t N>
QString &ownFieldOf(T &node, int id, const CFieldRef<T> (&table)[N])
{
    QString *value = findField(node, id, table);
    return value ? *value : CED::emptyField();
}

// How a node writes its header attributes.
enum class HeaderKind {
    None,   // an element: none
    Esid,   // EDNo, EDDate, EDAuthor always; EDReceiver as CESID::writeXml decides
    All,    // EDNo, EDDate, EDAuthor and EDReceiver, all four always
    Triple, // EDNo, EDDate and EDAuthor only
};

// Opens the element of a node in ns and writes its header.
void openMessage(CNode &node, QXmlStreamWriter *writer, const QString &ns, HeaderKind kind);

// A writer override: the header, the attributes, the texts (or where
// kTextsHere stands among the children) and the children; true.
template <class T, class Attrs, class Texts>
bool writeMessage(T &node, QXmlStreamWriter *writer, const QString &ns, HeaderKind kind,
                  const Attrs &attrs, const Texts &texts, std::initializer_list<CChild> children)
{
    openMessage(node, writer, ns, kind);
    writeAttrs(node, writer, attrs);
    if (std::none_of(children.begin(), children.end(), [](const CChild &c) { return c.isTexts(); }))
        writeTexts(node, writer, ns, texts);
    for (const CChild &c : children) {
        if (c.isTexts())
            writeTexts(node, writer, ns, texts);
        else
            c.writeXml(node, writer, ns);
    }
    writer->writeEndElement();
    return true;
}

// Defines the reader, child lookup and writer of a message from its
// attribute and text tables (or kNone) and its children listed last, in
// writing order; Base reads the header.
#define DEFINE_NODE_IO(Class, Base, kind, attrs, texts, ...)                           \
    void Class::readAttributes(const QString &name, const CXmlAttributes &attributes)  \
    {                                                                                  \
        readNode<Base>(*this, name, attributes, texts, attrs);                         \
    }                                                                                  \
    CNode *Class::getChild(const QString &name)                                        \
    {                                                                                  \
        return childOf(*this, name, texts, {__VA_ARGS__});                             \
    }                                                                                  \
    bool Class::writeXml(QXmlStreamWriter *writer, const QString &ns)                  \
    {                                                                                  \
        return writeMessage(*this, writer, ns, kind, attrs, texts, {__VA_ARGS__});     \
    }

// The same for an element, which has no header.
#define DEFINE_ELEMENT_IO(Class, attrs, texts, ...)                                    \
    DEFINE_NODE_IO(Class, CNode, HeaderKind::None, attrs, texts, __VA_ARGS__)
