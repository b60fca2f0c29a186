#pragma once

// The store behind one pair of tables: the loaded packets and single
// messages it owns, the packet rows and the message rows.

#include "shell/writtenitems.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class CED;

// The messages of a packet that a packet put in its place leaves without
// one to follow.
struct CDroppedMessages
{
    // It holds none of their kind and identity but those that stand for
    // others.
    QList<CED *> gone;
    // It holds changed messages of their kind and identity, and which of
    // them stands for each cannot be told.
    QList<CED *> untold;
};

// One row of a message table. Rows compare by message only.
struct WorkItem
{
    CED *packet = nullptr; // null for a single message
    CED *document = nullptr;

    bool operator==(const WorkItem &other) const { return document == other.document; }
};

class CWorkData : public QObject
{
    Q_OBJECT

public:
    explicit CWorkData(QObject *parent = nullptr);
    ~CWorkData() override;

    // Takes a packet or a single message (docType 1 to 5) and gives it its
    // rows; false, and nothing taken, for anything else.
    bool add(CED *ed, bool clearFirst);
    void clear();

    bool isBound(int row) const;
    // Takes a row's message out of its packet; the packet's row, or -1.
    int unbind(int row);
    // Takes the messages of rows out of their packets, each packet counting
    // its totals once; the rows of the packets they left.
    QList<int> unbind(const QList<int> &rowList);
    // Puts a row's message into a packet where its row stands among the
    // packet's rows; the packet's row, or -1 for an index out of range or a
    // packet that cannot take it (error says why: it is full, or its total
    // would pass 18 digits), with everything left as it was.
    int bind(int packetRow, int row, QString *error = nullptr);
    // Binds the messages of rows, in the order given, as bind() does one,
    // counting the packet's total once. A row out of range is passed over;
    // a message the packet refuses stays as it was, and refusals gets a
    // line naming it and why. The number bound.
    int bind(int packetRow, const QList<int> &rowList, QStringList *refusals = nullptr);
    // Moves a message step places inside its packet; the signed number of
    // rows its row moved.
    int move(int row, int step);
    // kind 1 to 3: row is a packet row; 4 or 5: a message row.
    void remove(int row, int kind) { remove(QList<int>{row}, kind); }
    // Removes the rows, each given once in any order, as remove() does one;
    // a packet that loses messages counts its totals once.
    void remove(const QList<int> &rowList, int kind);
    // Puts ed in place of the packet (a packet given) or the row's message
    // (a message given) and deletes the old one, announcing it with
    // replaced(). False, with ed not taken and nothing signalled, when the
    // row is out of range or ed is neither.
    bool replace(int row, CED *ed);
    // The messages that replace() of the packet at row by ed would delete
    // with none to follow (see replaced()).
    CDroppedMessages messagesDroppedBy(int row, CED *ed) const;
    // How the window about to put now in place of the packet old writes
    // the messages of both: where messagesDroppedBy() or replace() of now
    // in old's place must tell messages of one identity apart, they ask
    // written once and take its digests while they are those of both
    // packets as they are, instead of writing the messages anew.
    void tell(CED *old, CED *now, const std::function<CWrittenItems()> &written);
    void forgetTold();
    // The packets and single messages held that changed after they were
    // last read from or written to a file; a packet counts once, for its
    // own change or its messages'.
    int countChangedSinceFiled() const;

    QList<CED *> documents; // owned: packets and single messages
    QList<CED *> packets;   // the packet rows
    QList<WorkItem> rows;   // the message rows

signals:
    void dataChanged();
    // now takes old's place in packet (null for a document of its own),
    // just before old is deleted: the document replaced, and each message
    // of a replaced packet that the new packet holds, of its kind and
    // identity, wherever it stands. Where several share one identity they
    // are told apart by what the new packet's save writes for each:
    // messages that write alike pair in order, as a line-by-line comparison
    // pairs equal lines, a kept one with the one at its own place; a
    // changed one stands for the one old message left of its identity only
    // where it is the one new message left too. An old message left where
    // no new one is stands for the first that writes as it does.
    void replaced(CED *old, CED *now, CED *packet);
    // Just before old, a message of a replaced packet, is deleted: the new
    // packet holds changed messages of its kind and identity, and none of
    // them can be told as old's.
    void untold(CED *old);

private:
    void removePackets(const QList<int> &rowList);
    void removeMessages(const QList<int> &rowList);
    // Keeps the rows that keep says so of, in their order.
    template <class Keep>
    void keepRows(Keep keep);
    // The document ed took the place of; null when it took none.
    CED *replacePacket(int row, CED *ed);
    CED *replaceMessage(int row, CED *ed);
    void announceReplaced(CED *old, CED *ed, CED *packet);
    // Where a message whose row stands at row goes among the packet's
    // items; rowOf gives the row of each message.
    int insertPosition(CED *packet, int row, const QHash<CED *, int> &rowOf) const;

    // What was told of old and now, asked for once; null when nothing was.
    const CWrittenItems *toldOf(CED *old, CED *now) const;

    struct CTold
    {
        CED *old = nullptr;
        CED *now = nullptr;
        std::function<CWrittenItems()> written;
        bool asked = false;
        CWrittenItems items;
    };
    mutable CTold told;
};

// Tells a store how a window writes a packet and the one it is to replace
// (CWorkData::tell) for as long as it lives; a null store is told nothing.
class CToldItems
{
public:
    CToldItems(CWorkData *store, CED *old, CED *now, const std::function<CWrittenItems()> &written);
    ~CToldItems();
    CToldItems(const CToldItems &) = delete;
    CToldItems &operator=(const CToldItems &) = delete;

private:
    QPointer<CWorkData> store;
};
