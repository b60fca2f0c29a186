#pragma once

// What the BESP and RTGS service messages share: their overrides, the
// start of their elements, the header and reference boxes of their forms,
// wrapped values and list rows.

#include "messages/payment/payment.h"
#include "messages/service/service.h"
#include "model/ced.h"
#include "model/simplerep.h"

// The overrides every message of the folder has besides its child lookup.
#define BESP_MESSAGE_IO                                                        \
    NODE_ELEMENT_IO                                                            \
    QString printForm() override;                                              \
    bool copyTo(CNode *dest) override { return copyNode(*this, dest); }

// Starts the message element and writes the service header, then the
// class's own attributes.
template <class T, std::size_t N>
void writeHead(T &message, QXmlStreamWriter *writer, const QString &ns,
               const CAttr<T> (&attrs)[N])
{
    writer->writeStartElement(ns, message.nodeName);
    message.CESID::writeXml(writer, ns);
    writeAttrs(message, writer, attrs);
}

// Defines the reader and writer of a message that holds attributes only.
#define FLAT_MESSAGE_IO(Class, table)                                                      \
    void Class::readAttributes(const QString &name, const CXmlAttributes &attributes)      \
    {                                                                                      \
        readNode<CESID>(*this, name, attributes, table);                                   \
    }                                                                                      \
    bool Class::writeXml(QXmlStreamWriter *writer, const QString &ns)                      \
    {                                                                                      \
        writeHead(*this, writer, ns, table);                                               \
        writer->writeEndElement();                                                         \
        return true;                                                                       \
    }

// The attributes under their own names, each shown through the code
// dictionary of its name where there is one.
template <class T, std::size_t N>
QList<CPrintBox> attrBoxes(const T &node, const CAttr<T> (&attrs)[N])
{
    QList<CPrintBox> boxes;
    for (const CAttr<T> &a : attrs) {
        const QString name = QLatin1String(a.name);
        boxes << CPrintBox{name, node.lookup(name, node.*a.field)};
    }
    return boxes;
}

// A form over a template with "#1" and the service header filled.
CSimpleRep headedForm(const QByteArray &templateText, const CESID &message);


// A long value on one line of a form goes on over blank lines inserted
// below that line, cut at word breaks, instead of being cut or written over
// the lines that follow. Leaves the form without a block.
void setWrapped(CSimpleRep &report, int line, const QString &key, const QString &value);

// One copy of the template lines first..last per item: the first item
// fills the lines in place, a fresh copy comes before each further one.
// The block is set again for every item, so fill may set others inside.
// False when there was no item.
template <class T, class Fill>
bool fillRows(CSimpleRep &report, int first, int last, const CNodeList<T> &items, Fill fill)
{
    bool any = false;
    for (const T *item : items) {
        if (!item)
            continue;
        report.setBlockRange(first, last);
        if (any)
            report.insertBlock();
        any = true;
        fill(*item);
    }
    return any;
}
