#pragma once

// Shared shape of the account statement messages: reading and writing
// through their attribute tables, and the pieces of their print forms.

#include "messages/payment/payment.h"
#include "model/simplerep.h"

// Declares the overrides every statement message has.
#define STATEMENT_MESSAGE_IO                                                   \
    NODE_ELEMENT_IO                                                            \
    CNode *getChild(const QString &name) override;                             \
    QString printForm() override;                                              \
    bool copyTo(CNode *dest) override { return copyNode(*this, dest); }

// Opens a service message's element and writes its header attributes, then
// its own.
template <class T, std::size_t N>
void startMessage(T &message, QXmlStreamWriter *writer, const QString &ns,
                  const CAttr<T> (&attrs)[N])
{
    writer->writeStartElement(ns, message.nodeName);
    message.CESID::writeXml(writer, ns);
    writeAttrs(message, writer, attrs);
}

// An element with its attributes, then the given children.
template <class T, std::size_t N>
void writeElement(T &node, QXmlStreamWriter *writer, const QString &ns,
                  const CAttr<T> (&attrs)[N], std::initializer_list<CNode *> children)
{
    writer->writeStartElement(ns, node.nodeName);
    writeAttrs(node, writer, attrs);
    for (CNode *child : children)
        child->writeXml(writer, ns);
    writer->writeEndElement();
}

// An amount in kopecks as the statement forms show it: "1234.56".
QString statementAmount(const QString &amount);
// The same, right-aligned in its box.
CPrintBox amountBox(const char *key, const QString &amount);

// "#1" (the node name) and the header lines.
QList<CPrintBox> headerBoxes(const CESID &message);
// The three lines of a reference, keyed prefix_EDNo, prefix_EDDate, prefix_EDAuthor.
QList<CPrintBox> referenceBoxes(const QString &prefix, const CEDRefID &ref);
// The part lines and the originating message of a multi-part message.
QList<CPrintBox> partInfoBoxes(const CESIDWithPartInfo &message);

// Fills one copy of the report's row block per item, in order, skipping
// null items; false when there was none.
template <class List, class Fill>
bool fillListRows(CSimpleRep &report, const List &items, Fill fill)
{
    int n = 0;
    for (const auto *item : items) {
        if (!item)
            continue;
        if (n > 0)
            report.insertBlock();
        fill(*item, ++n);
    }
    return n > 0;
}

// Sets a value with wrap on, first making room for it: as many lines
// holding only the key's placeholder as it needs are inserted below the
// lines that hold the key, so that it never runs over the lines after them.
// Fill a form top down when it uses this: the lines above move down.
void setWrapped(CSimpleRep &report, const QString &key, const QString &value);
