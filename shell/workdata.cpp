#include "shell/workdata.h"

#include "model/ced.h"
#include "shell/writtenitems.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

bool isMessage(int docType)
{
    return docType == 4 || docType == 5;
}

// Whether after, in a new packet, stands for before: of its kind and
// identity.
bool takesOver(const CED *before, const CED *after)
{
    return before->nodeName == after->nodeName && before->EDNo == after->EDNo && before->EDDate == after->EDDate
        && before->EDAuthor == after->EDAuthor;
}

// A message as a key of its kind and identity.
struct Identity
{
    const CED *message;

    bool operator==(const Identity &other) const { return takesOver(message, other.message); }
};

uint qHash(const Identity &key, uint seed)
{
    const CED *message = key.message;
    return qHash(message->EDAuthor, qHash(message->EDDate, qHash(message->EDNo, qHash(message->nodeName, seed))));
}

// What became of a message of a replaced packet.
struct Successor
{
    // The message of the new packet that stands for it; null for none.
    CED *message = nullptr;
    // Several of the new packet's could, and none can be told.
    bool untold = false;
};

// The messages of one kind and identity in the old packet and the new,
// by index, once more than one shares it.
struct Alike
{
    QVector<int> olds;
    QVector<int> news;
};

// A packet's items, each asked for once.
QVector<CED *> itemsOf(CED *packet)
{
    QVector<CED *> items(packet->itemCount());
    for (int i = 0; i < items.size(); ++i)
        items[i] = packet->item(i);
    return items;
}

// What a window told of both packets' messages, asked for when they must
// be told apart; null when nothing was told.
using CTeller = std::function<const CWrittenItems *()>;

// The digests of the groups' messages, old and new, by index in their
// packets, as now's save writes them: those told, when told of both
// packets as they are, else each written anew.
struct Keys
{
    QVector<CItemDigest> olds;
    QVector<CItemDigest> news;
};

Keys keysOf(CED *old, CED *now, const QMap<int, Alike> &shared, const CTeller &teller)
{
    const CWrittenItems *told = teller();
    const CWrittenItems anew(old, old->lastChange(), now);
    const CWrittenItems &items = told && told->holds(old, now) ? *told : anew;
    Keys keys{QVector<CItemDigest>(old->itemCount()), QVector<CItemDigest>(now->itemCount())};
    for (const Alike &alike : shared) {
        for (int index : alike.olds)
            keys.olds[index] = items.oldDigest(index);
        for (int index : alike.news)
            keys.news[index] = items.newDigest(index);
    }
    return keys;
}

// Of the pairs (index in one, index in other), the longest run that goes
// forward in both, in order; the pairs come in the order of the first.
QVector<QPair<int, int>> longestRun(const QVector<QPair<int, int>> &pairs)
{
    // tails[k]: the pair that ends the best run of k + 1 found so far.
    QVector<int> tails;
    QVector<int> before(pairs.size(), -1);
    for (int i = 0; i < pairs.size(); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), pairs.at(i).second,
                                         [&pairs](int tail, int other) { return pairs.at(tail).second < other; });
        if (at != tails.begin())
            before[i] = *(at - 1);
        if (at == tails.end())
            tails.append(i);
        else
            *at = i;
    }
    QVector<QPair<int, int>> run;
    run.reserve(tails.size());
    for (int i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = before.at(i))
        run.append(pairs.at(i));
    std::reverse(run.begin(), run.end());
    return run;
}

// Pairs equal keys of one and other (pairOf, by index in one) as a
// line-by-line comparison pairs equal lines: first those at their common
// start and end; of the rest, keys found once in each, in their longest
// run that goes forward in both; then between those, the common start and
// end of each stretch.
void pairLines(const QVector<CItemDigest> &one, const QVector<CItemDigest> &other, QVector<int> *pairOf)
{
    struct Stretch
    {
        int from;
        int to;
        int otherFrom;
        int otherTo;
    };
    const auto trim = [&](Stretch *s) {
        for (; s->from < s->to && s->otherFrom < s->otherTo && one.at(s->from) == other.at(s->otherFrom);
             ++s->from, ++s->otherFrom)
            (*pairOf)[s->from] = s->otherFrom;
        for (; s->from < s->to && s->otherFrom < s->otherTo && one.at(s->to - 1) == other.at(s->otherTo - 1);
             --s->to, --s->otherTo)
            (*pairOf)[s->to - 1] = s->otherTo - 1;
    };
    Stretch all{0, int(one.size()), 0, int(other.size())};
    trim(&all);
    // How often each key stands in either, and where last.
    struct Seen
    {
        int inOne = 0;
        int inOther = 0;
        int atOther = -1;
    };
    QHash<CItemDigest, Seen> seen;
    for (int i = all.from; i < all.to; ++i)
        ++seen[one.at(i)].inOne;
    for (int i = all.otherFrom; i < all.otherTo; ++i) {
        const auto found = seen.find(other.at(i));
        if (found != seen.end()) {
            ++found->inOther;
            found->atOther = i;
        }
    }
    QVector<QPair<int, int>> once;
    for (int i = all.from; i < all.to; ++i) {
        const Seen counted = seen.value(one.at(i));
        if (counted.inOne == 1 && counted.inOther == 1)
            once.append({i, counted.atOther});
    }
    Stretch left{all.from, all.to, all.otherFrom, all.otherTo};
    for (const auto &anchor : longestRun(once)) {
        (*pairOf)[anchor.first] = anchor.second;
        Stretch between{left.from, anchor.first, left.otherFrom, anchor.second};
        trim(&between);
        left.from = anchor.first + 1;
        left.otherFrom = anchor.second + 1;
    }
    trim(&left);
}

// Tells apart the messages of one kind and identity by what they write.
// Those that write alike pair as a line-by-line comparison pairs equal
// lines, and those moved elsewhere in order where order tells (else only
// at their own place). Of those left, the one old and the one new stand
// for each other. An old one left where no new one is left stands for the
// first new one that writes as it does (its twin's successor), or for
// none; where more new ones are left, it is untold.
void matchAlike(const Alike &alike, const Keys &keys, const QVector<CED *> &news, QVector<Successor> *found)
{
    QVector<CItemDigest> olds;
    olds.reserve(alike.olds.size());
    for (int index : alike.olds)
        olds << keys.olds.at(index);
    QVector<CItemDigest> fresh;
    fresh.reserve(alike.news.size());
    for (int index : alike.news)
        fresh << keys.news.at(index);
    QVector<int> pairOf(olds.size(), -1);
    pairLines(olds, fresh, &pairOf);
    QVector<bool> taken(fresh.size());
    for (int paired : qAsConst(pairOf)) {
        if (paired >= 0)
            taken[paired] = true;
    }
    // The new ones not yet taken, by digest, in order from next on, and
    // how many old ones of the digest are left.
    struct Waiting
    {
        QVector<int> free;
        int next = 0;
        int olds = 0;
    };
    QHash<CItemDigest, Waiting> waiting;
    for (int i = 0; i < fresh.size(); ++i) {
        if (!taken.at(i))
            waiting[fresh.at(i)].free << i;
    }
    for (int i = 0; i < olds.size(); ++i) {
        const auto same = pairOf.at(i) < 0 ? waiting.find(olds.at(i)) : waiting.end();
        if (same != waiting.end())
            ++same->olds;
    }
    // Where more old ones are left than new ones, order cannot tell which
    // old one each new one is: it is the one at its own place, or none.
    const auto freeFor = [&](int old) {
        const auto same = waiting.find(olds.at(old));
        if (same == waiting.end())
            return -1;
        if (same->olds > same->free.size())
            return old < fresh.size() && !taken.at(old) && fresh.at(old) == olds.at(old) ? old : -1;
        return same->free.value(same->next++, -1);
    };
    QVector<int> leftOld;
    for (int i = 0; i < olds.size(); ++i) {
        if (pairOf.at(i) >= 0)
            continue;
        pairOf[i] = freeFor(i);
        if (pairOf.at(i) >= 0)
            taken[pairOf.at(i)] = true;
        else
            leftOld << i;
    }
    const int leftNew = int(std::count(taken.cbegin(), taken.cend(), false));
    if (leftOld.size() == 1 && leftNew == 1) {
        pairOf[leftOld.first()] = int(std::find(taken.cbegin(), taken.cend(), false) - taken.cbegin());
    } else if (leftNew == 0 && !leftOld.isEmpty()) {
        QHash<CItemDigest, int> firstOf;
        for (int i = fresh.size() - 1; i >= 0; --i)
            firstOf.insert(fresh.at(i), i);
        for (int i : qAsConst(leftOld))
            pairOf[i] = firstOf.value(olds.at(i), -1);
    }
    for (int i = 0; i < olds.size(); ++i) {
        Successor &next = (*found)[alike.olds.at(i)];
        if (pairOf.at(i) >= 0)
            next.message = news.at(alike.news.at(pairOf.at(i)));
        else
            next.untold = leftNew > 0;
    }
}

// What became of each of old's messages in now, in old's order, wherever
// it stands: a message alone of its kind and identity in both is followed
// without a look at what it writes.
QVector<Successor> successors(CED *old, CED *now, const CTeller &told)
{
    const QVector<CED *> olds = itemsOf(old);
    const QVector<CED *> news = itemsOf(now);
    // Each identity of old, with how many messages of each share it and
    // the first of now.
    struct Group
    {
        int olds = 0;
        int news = 0;
        int firstNew = -1;
    };
    // An identity's group, counted from 1.
    QHash<Identity, int> groupOf;
    groupOf.reserve(olds.size());
    QVector<Group> groups;
    QVector<int> oldGroup(olds.size());
    for (int i = 0; i < olds.size(); ++i) {
        int &group = groupOf[Identity{olds.at(i)}];
        if (group == 0) {
            groups.append(Group());
            group = groups.size();
        }
        oldGroup[i] = group - 1;
        ++groups[group - 1].olds;
    }
    QVector<int> newGroup(news.size(), -1);
    for (int i = 0; i < news.size(); ++i) {
        const int group = groupOf.value(Identity{news.at(i)}) - 1;
        if (group < 0)
            continue;
        newGroup[i] = group;
        if (groups[group].news++ == 0)
            groups[group].firstNew = i;
    }
    QVector<Successor> found(olds.size());
    QMap<int, Alike> shared;
    for (int i = 0; i < olds.size(); ++i) {
        const Group &group = groups.at(oldGroup.at(i));
        if (group.olds == 1 && group.news <= 1)
            found[i].message = group.news ? news.at(group.firstNew) : nullptr;
        else if (group.news > 0)
            shared[oldGroup.at(i)].olds << i;
    }
    if (shared.isEmpty())
        return found;
    for (int i = 0; i < news.size(); ++i) {
        const auto alike = shared.find(newGroup.at(i));
        if (alike != shared.end())
            alike->news << i;
    }
    const Keys keys = keysOf(old, now, shared, told);
    for (const Alike &alike : qAsConst(shared))
        matchAlike(alike, keys, news, &found);
    return found;
}

// Messages leaving their packets, gathered by packet, and taken out of
// each in one pass.
class CLeaving
{
public:
    void add(CED *packet, CED *message)
    {
        auto found = messages.find(packet);
        if (found == messages.end()) {
            packets << packet;
            found = messages.insert(packet, {});
        }
        found->insert(message);
    }
    // The packets in the order they first came.
    const QList<CED *> &packetList() const { return packets; }
    // Takes the messages out of each packet, which then counts its totals
    // once; taken receives those taken.
    template <class Taken>
    void takeOut(Taken taken) const
    {
        for (CED *packet : packets) {
            taken(packet->takeItems(messages.value(packet)));
            packet->updateTotals();
            packet->noteChange();
        }
    }

private:
    QList<CED *> packets;
    QHash<CED *, QSet<CED *>> messages;
};

} // namespace

CWorkData::CWorkData(QObject *parent)
    : QObject(parent)
{
}

CWorkData::~CWorkData()
{
    clear();
}

bool CWorkData::add(CED *ed, bool clearFirst)
{
    const int docType = ed ? ed->docType() : -1;
    if (!isPacketType(docType) && !isMessage(docType))
        return false;
    if (clearFirst)
        clear();
    documents.append(ed);
    if (isPacketType(docType)) {
        packets.append(ed);
        for (int i = 0; i < ed->itemCount(); ++i)
            rows.append(WorkItem{ed, ed->item(i)});
    } else {
        rows.append(WorkItem{nullptr, ed});
    }
    emit dataChanged();
    return true;
}

void CWorkData::clear()
{
    qDeleteAll(documents);
    documents.clear();
    packets.clear();
    rows.clear();
    emit dataChanged();
}

bool CWorkData::isBound(int row) const
{
    return row >= 0 && row < rows.size() && rows.at(row).packet;
}

int CWorkData::unbind(int row)
{
    return unbind(QList<int>{row}).value(0, -1);
}

QList<int> CWorkData::unbind(const QList<int> &rowList)
{
    CLeaving leaving;
    for (int row : rowList) {
        if (!isBound(row))
            continue;
        WorkItem &item = rows[row];
        leaving.add(item.packet, item.document);
        item.packet = nullptr;
    }
    leaving.takeOut([this](const QList<CED *> &taken) { documents += taken; });
    QList<int> packetRows;
    for (CED *packet : leaving.packetList())
        packetRows << packets.indexOf(packet);
    return packetRows;
}

int CWorkData::bind(int packetRow, int row, QString *error)
{
    QStringList refusals;
    const bool bound = bind(packetRow, QList<int>{row}, &refusals) == 1;
    if (error && !refusals.isEmpty())
        *error = refusals.first();
    return bound ? packetRow : -1;
}

int CWorkData::bind(int packetRow, const QList<int> &rowList, QStringList *refusals)
{
    if (packetRow < 0 || packetRow >= packets.size())
        return 0;
    CED *packet = packets.at(packetRow);
    // Binding moves no row.
    QHash<CED *, int> rowOf;
    rowOf.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        rowOf.insert(rows.at(i).document, i);
    // Messages from other packets leave them once the batch is bound.
    CLeaving left;
    QSet<CED *> joined;
    bool counted = false;
    int bound = 0;
    for (int row : rowList) {
        if (row < 0 || row >= rows.size())
            continue;
        CED *from = rows.at(row).packet;
        CED *message = rows.at(row).document;
        if (from != packet) {
            QString why;
            const bool taken = packet->canTake(message, &why, counted);
            // Every call counts the total it is not told was counted.
            counted = true;
            if (!taken) {
                if (refusals)
                    *refusals << QStringLiteral("%1 № %2: %3").arg(message->nodeName, message->EDNo, why);
                continue;
            }
        }
        if (from == packet)
            packet->takeItem(packet->indexOfItem(message));
        else if (from)
            left.add(from, message);
        else
            joined.insert(message);
        packet->insertItem(insertPosition(packet, row, rowOf), message);
        rows[row].packet = packet;
        ++bound;
    }
    left.takeOut([](const QList<CED *> &) {});
    if (bound > 0) {
        packet->updateTotals();
        packet->noteChange();
    }
    if (!joined.isEmpty())
        documents.erase(std::remove_if(documents.begin(), documents.end(),
                                       [&joined](CED *document) { return joined.contains(document); }),
                        documents.end());
    return bound;
}

int CWorkData::insertPosition(CED *packet, int row, const QHash<CED *, int> &rowOf) const
{
    const int count = packet->itemCount();
    if (count == 0)
        return 0;
    const int first = rowOf.value(packet->item(0), -1);
    const int last = rowOf.value(packet->item(count - 1), -1);
    if (row < first)
        return 0;
    if (row > last)
        return count;
    // The nearer end decides which neighbour the message follows or precedes.
    const int dir = row - first < last - row ? -1 : 1;
    int at = row + dir;
    while (rows.at(at).packet != packet)
        at += dir;
    const int neighbour = packet->indexOfItem(rows.at(at).document);
    return dir < 0 ? neighbour + 1 : neighbour;
}

int CWorkData::move(int row, int step)
{
    if (row < 0 || row >= rows.size() || step == 0)
        return 0;
    CED *packet = rows.at(row).packet;
    if (!packet)
        return 0;
    int index = packet->indexOfItem(rows.at(row).document);
    const int target = index + step;
    if (target < 0 || target >= packet->itemCount())
        return 0;
    const int dir = step > 0 ? 1 : -1;
    int at = row;
    for (int unit = 0; unit < std::abs(step); ++unit) {
        std::swap(packet->item(index), packet->item(index + dir));
        packet->noteChange();
        index += dir;
        // Pass rows of other packets and single messages up to and
        // including the packet's next row.
        for (int next = at + dir; next >= 0 && next < rows.size(); next += dir) {
            rows.swapItemsAt(at, next);
            const bool passedOwn = rows.at(at).packet == packet;
            at = next;
            if (passedOwn)
                break;
        }
    }
    return at - row;
}

void CWorkData::remove(const QList<int> &rowList, int kind)
{
    if (isPacketType(kind))
        removePackets(rowList);
    else if (isMessage(kind))
        removeMessages(rowList);
}

template <class Keep>
void CWorkData::keepRows(Keep keep)
{
    int kept = 0;
    for (int row = 0; row < rows.size(); ++row) {
        if (keep(row))
            rows[kept++] = rows.at(row);
    }
    rows.erase(rows.begin() + kept, rows.end());
}

void CWorkData::removePackets(const QList<int> &rowList)
{
    QSet<CED *> gone;
    for (int row : rowList) {
        if (row >= 0 && row < packets.size())
            gone.insert(packets.at(row));
    }
    const auto isGone = [&gone](CED *document) { return gone.contains(document); };
    packets.erase(std::remove_if(packets.begin(), packets.end(), isGone), packets.end());
    documents.erase(std::remove_if(documents.begin(), documents.end(), isGone), documents.end());
    keepRows([this, &gone](int row) { return !gone.contains(rows.at(row).packet); });
    qDeleteAll(gone);
}

void CWorkData::removeMessages(const QList<int> &rowList)
{
    QVector<bool> removed(rows.size());
    CLeaving leaving;
    QSet<CED *> singles;
    for (int row : rowList) {
        if (row < 0 || row >= rows.size() || removed.at(row))
            continue;
        removed[row] = true;
        const WorkItem &item = rows.at(row);
        if (item.packet)
            leaving.add(item.packet, item.document);
        else
            singles.insert(item.document);
    }
    keepRows([&removed](int row) { return !removed.at(row); });
    leaving.takeOut([](const QList<CED *> &taken) { qDeleteAll(taken); });
    documents.erase(std::remove_if(documents.begin(), documents.end(),
                                   [&singles](CED *document) { return singles.contains(document); }),
                    documents.end());
    qDeleteAll(singles);
}

bool CWorkData::replace(int row, CED *ed)
{
    const int docType = ed ? ed->docType() : -1;
    CED *old = isPacketType(docType) ? replacePacket(row, ed) : isMessage(docType) ? replaceMessage(row, ed) : nullptr;
    if (!old)
        return false;
    announceReplaced(old, ed, isMessage(docType) ? rows.at(row).packet : nullptr);
    // What a window told of the packet it put in place is spent.
    if (told.now == ed)
        forgetTold();
    delete old;
    emit dataChanged();
    return true;
}

void CWorkData::announceReplaced(CED *old, CED *ed, CED *packet)
{
    emit replaced(old, ed, packet);
    if (!isPacketType(ed->docType()))
        return;
    const QVector<Successor> next = successors(old, ed, [&] { return toldOf(old, ed); });
    for (int i = 0; i < next.size(); ++i) {
        if (next.at(i).message)
            emit replaced(old->item(i), next.at(i).message, ed);
        else if (next.at(i).untold)
            emit untold(old->item(i));
    }
}

CDroppedMessages CWorkData::messagesDroppedBy(int row, CED *ed) const
{
    CDroppedMessages dropped;
    if (!ed || !isPacketType(ed->docType()) || row < 0 || row >= packets.size())
        return dropped;
    CED *old = packets.at(row);
    const QVector<Successor> next = successors(old, ed, [&] { return toldOf(old, ed); });
    for (int i = 0; i < next.size(); ++i) {
        if (!next.at(i).message)
            (next.at(i).untold ? dropped.untold : dropped.gone) << old->item(i);
    }
    return dropped;
}

CED *CWorkData::replacePacket(int row, CED *ed)
{
    if (row < 0 || row >= packets.size())
        return nullptr;
    CED *old = packets.at(row);
    ed->updateTotals();
    packets[row] = ed;
    documents[documents.indexOf(old)] = ed;
    const int count = ed->itemCount();
    int k = 0;
    for (int i = 0; i < rows.size();) {
        if (rows.at(i).packet != old) {
            ++i;
        } else if (k < count) {
            rows[i++] = {ed, ed->item(k++)};
        } else {
            rows.removeAt(i);
        }
    }
    for (; k < count; ++k)
        rows.append(WorkItem{ed, ed->item(k)});
    return old;
}

CED *CWorkData::replaceMessage(int row, CED *ed)
{
    if (row < 0 || row >= rows.size())
        return nullptr;
    WorkItem &item = rows[row];
    CED *old = item.document;
    item.document = ed;
    if (item.packet) {
        item.packet->item(item.packet->indexOfItem(old)) = ed;
        item.packet->updateTotals();
        item.packet->noteChange();
    } else {
        documents[documents.indexOf(old)] = ed;
    }
    return old;
}

void CWorkData::tell(CED *old, CED *now, const std::function<CWrittenItems()> &written)
{
    told = CTold();
    told.old = old;
    told.now = now;
    told.written = written;
}

void CWorkData::forgetTold()
{
    told = CTold();
}

const CWrittenItems *CWorkData::toldOf(CED *old, CED *now) const
{
    if (!told.old || told.old != old || told.now != now)
        return nullptr;
    if (!told.asked) {
        told.items = told.written();
        told.asked = true;
    }
    return &told.items;
}

int CWorkData::countChangedSinceFiled() const
{
    return int(std::count_if(documents.begin(), documents.end(),
                             [](CED *document) { return document->changedSinceFiled(); }));
}

CToldItems::CToldItems(CWorkData *store, CED *old, CED *now, const std::function<CWrittenItems()> &written)
    : store(old && now ? store : nullptr)
{
    if (this->store)
        this->store->tell(old, now, written);
}

CToldItems::~CToldItems()
{
    if (store)
        store->forgetTold();
}
