#pragma once

// What the service-style messages of the statement, service and BESP
// folders share besides the table-driven reading and writing of the model:
// their declarations and the pieces of their print forms.

#include "messages/payment/payment.h"
#include "model/simplerep.h"

// Declares the overrides of a service message.
#define SERVICE_MESSAGE_IO                                                     \
    NODE_ELEMENT_IO                                                            \
    CNode *getChild(const QString &name) override;                             \
    QString printForm() override;                                              \
    bool copyTo(CNode *dest) override { return copyNode(*this, dest); }

// The alignment of a print box shown against the right edge of its field.
constexpr int kAlignRight = 2;

// A form over a template with the title key (the node name) and the header
// lines EDNo, EDDate, EDAuthor and, where the message has it, EDReceiver
// filled as stored. A value set with wrap on flows at word breaks over the
// lines of its key and lines inserted below them.
CSimpleRep serviceReport(CED &message, const QByteArray &templateText,
                         const QString &titleKey = QStringLiteral("#1"));
// The same report with the boxes filled in order, as text.
QString serviceForm(CED &message, const QByteArray &templateText, const QList<CPrintBox> &boxes);

// A value printed whole: one longer than its box runs on past the box (a
// box at the end of its line).
void setWholeValue(CSimpleRep &report, const QString &key, const QString &value);

// An amount in kopecks as these forms show it: "1234.56", or "не сумма"
// (printedAmount).
QString dottedAmount(const QString &amount);
// The same, right-aligned in its box.
CPrintBox amountBox(const QString &key, const QString &amount);
// A balance, which may be negative, as these forms show it: "-1234.56",
// or "не сумма".
QString dottedBalance(const QString &balance);
// The same, right-aligned in its box.
CPrintBox balanceBox(const QString &key, const QString &balance);

// PREFIX_EDNo, PREFIX_EDDate and PREFIX_EDAuthor of a reference member.
QList<CPrintBox> refBoxes(const QString &prefix, const CEDRefID &ref);
// PartNo, PartQuantity and PartAggregateID.
QList<CPrintBox> partBoxes(const CPartInfo &part);
// The same and the InitialED boxes of a multi-part message.
QList<CPrintBox> partBoxes(const CESIDWithPartInfo &message);

// The head of a group notice: its status through the StatusCode
// dictionary, the count and total of its payments, and its part boxes.
template <class Notice>
QList<CPrintBox> groupBoxes(Notice &m)
{
    return QList<CPrintBox>{
               {"StatusCode", m.lookup(QStringLiteral("StatusCode"), m.StatusCode)},
               {"QuantityED", m.QuantityED},
               {"Sum", dottedAmount(m.Sum)},
           }
           + partBoxes(m);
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

// One copy of the template lines first..last per item, in order, null items
// skipped: the first item fills the lines in place, a fresh copy comes
// before each further one. The block is set again for every item, so fill
// may set others inside, and reset at the end. Without an item the lines
// keep one copy with blank values; false then.
template <class List, class Fill>
bool fillRows(CSimpleRep &report, int first, int last, const List &items, Fill fill)
{
    bool any = false;
    for (const auto *item : items) {
        if (!item)
            continue;
        report.setBlockRange(first, last);
        if (any)
            report.insertBlock();
        any = true;
        fill(*item);
    }
    if (!any) {
        report.setBlockRange(first, last);
        report.clearUnfilled();
    }
    report.resetBlock();
    return any;
}
