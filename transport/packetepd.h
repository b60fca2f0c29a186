#pragma once

#include "model/heldtotals.h"
#include "transport/packet.h"

// Packet of payment messages, with their count and total sum.
class CPacketEPD : public CPacket<CED>
{
public:
    CPacketEPD();
    void readAttributes(const QString &name, const CXmlAttributes &attributes) override;
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    QString printForm() override;
    bool copyTo(CNode *dest) override;
    int docType() override { return 1; }
    void setSystemCode(const QString &code) override { SystemCode = code; }
    QString &field(int id) override;
    CED *&item(int index) override;
    bool updateTotals(QString *error = nullptr) override;
    bool canTake(CED *item, QString *error, bool counted = false) override;
    // Counts no other message while the running total holds: no change was
    // noted since it was counted, or only one, of the message whose Save
    // this checked last. old is one of the items.
    QString replaceRefusal(CED *old, CED *now) override;
    // The registers among the messages, then the total: past 18 digits, it
    // is refused unless old is a payment packet whose total is as large.
    QString totalRefusal(CED *old, const QString &place) override;
    // The transfers of each register among the messages.
    QString registerRefusal(const QString &place) override;
    // Also refuses totals to be counted that pass 18 digits.
    QString writeRefusal() override;
    // The packet's Sum, then the Sum of each message and the amounts of a
    // register among them, named at the message's place in the packet.
    void findBadAmounts(const QString &place, const CAmountReport &report) override;
    // Its own EDQuantity and Sum that its messages do not give
    // (checkTotals), then those of its messages, named at their places in
    // the packet.
    void findStaleTotals(const QString &place, const CAmountReport &report) override;

    // EDQuantity and Sum as shown and written, beside what the messages give.
    CTotalsCheck checkTotals() override;
    CTotalsCheck notedTotals() override;
    // After a count that failed: whether only a total passed 18 digits,
    // the packet's or a register's among the messages, no amount being
    // none.
    bool totalTooLarge();
    // Puts a message in as a script's append or insert does: EDQuantity and
    // Sum keep their texts; totals that stood go on standing, the others are
    // counted again when next written or asked for.
    void insertKeepingTotals(int index, CED *ed);

    QString EDReceiver;
    QString EDQuantity;
    QString Sum;
    QString SystemCode;
    QString SessionID;

protected:
    bool takesKind(const QString &name) const override { return name.startsWith(QLatin1String("ED1")); }
    QString packetTitle() const override { return QStringLiteral("пакет ЭПС"); }
    void itemAdded(CED *ed) override;
    void itemsRemoved(const QList<CED *> &eds) override;
    void itemsCleared() override;

private:
    // EDQuantity and Sum are those of the items whenever they are written
    // or asked for (field(), printForm(), copies), also after an amount
    // changed inside a message; a change of the item list updates them at
    // once. Totals that stand are kept instead: those read from a file (or
    // copied from one) and those assigned, until the items' count or total,
    // or the total of their Sums as held (a register's follows its
    // transfers at a save), differs from what it was when they were taken,
    // or updateTotals() counts them.
    void syncTotals();
    // Totals assigned since the packet last set them stand from now on.
    void takeAssigned();
    // eds joined the items (sign 1) or left them (sign -1).
    void itemsChanged(const QList<CED *> &eds, int sign);
    void recount();
    // Whether running is the items' total as they are now, brought up to
    // date without counting them; false when they must be counted.
    bool runningHolds();
    // What replaceRefusal() finds adding every message, now in old's place.
    QString countedRefusal(CED *old, CED *now);
    // Why the items' total is not counted: a message has no amount, or the
    // total passes 18 digits.
    QString totalError();
    // Sets EDQuantity and Sum to the items' count and total. A total past
    // 18 digits keeps the Sum held for one as large (the messages were only
    // lowered or taken out since), and leaves Sum empty otherwise.
    void publishTotals();
    // The items' count and total at the first look after totals were taken.
    void settleBaseline();

    bool standing = false;
    bool baselineKnown = false;
    int baselineCount = 0;
    qint64 baselineTotal = 0;
    // The items' total as last counted, by what a save writes for each
    // (CED::writtenSum), exact even past 18 digits; kNoTotal when it cannot
    // be counted: a message's Sum is no amount, or a register's transfers
    // cannot be counted.
    qint64 running = 0;
    // What their Sums as held add to it (a register's Sum may differ from
    // what a save writes), counted only while totals stand; kNoTotal when
    // it cannot be counted.
    qint64 heldChange = 0;
    qint64 baselineHeldChange = 0;
    // The first message that has no amount, as last counted; -1 for none.
    int badItem = -1;
    bool runningKnown = true;
    // The items' total that Sum was set for, or the first count after it
    // was taken; kNoTotal when it is not known.
    qint64 sumTotal = 0;

    // What keeps running current between counts: the last change noted
    // when it was known to hold, and the message whose Save was checked
    // last with its amount in running then. A copy keeps neither.
    struct CRunningNote
    {
        static constexpr quint64 kNone = ~quint64(0);
        CRunningNote() = default;
        CRunningNote(const CRunningNote &) {}
        CRunningNote &operator=(const CRunningNote &)
        {
            forget();
            return *this;
        }
        void forget()
        {
            change = kNone;
            checked = nullptr;
        }
        quint64 change = kNone;
        CED *checked = nullptr;
        qint64 amount = 0;
    };
    CRunningNote note;
    // EDQuantity and Sum as the packet last set or took them.
    QString setQuantity;
    QString setSum;
    // Forgotten at every change of the items or the totals themselves.
    CNotedTotals noted;
};
