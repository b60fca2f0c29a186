#include "shell/writtenitems.h"

#include "model/carriedtext.h"
#include "model/ced.h"
#include "model/documentsink.h"

#include <QTextCodec>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstring>

namespace {

uint unitCode(QChar c)
{
    return c.unicode();
}

uint unitCode(char c)
{
    return uchar(c);
}

// The characters of a text, or the bytes of an encoding that writes ASCII
// as ASCII.
template <class Unit>
struct CUnits
{
    const Unit *data;
    int size;

    uint at(int index) const { return unitCode(data[index]); }
    // The first c from from on, before to; -1 for none.
    int find(char c, int from, int to = -1) const
    {
        const Unit *end = data + (to < 0 ? size : to);
        const Unit *found = std::find_if(data + from, end, [c](Unit u) { return unitCode(u) == uchar(c); });
        return found == end ? -1 : int(found - data);
    }
    // The first text from from on that ends before to; -1 for none.
    int find(const char *text, int from, int to) const
    {
        const int length = int(qstrlen(text));
        for (int at = find(text[0], from, to); at >= 0 && at + length <= to; at = find(text[0], at + 1, to)) {
            int i = 1;
            while (i < length && this->at(at + i) == uchar(text[i]))
                ++i;
            if (i == length)
                return at;
        }
        return -1;
    }
};

CUnits<QChar> unitsOf(const QString &text)
{
    return {text.constData(), int(text.size())};
}

CUnits<char> unitsOf(const QByteArray &text)
{
    return {text.constData(), int(text.size())};
}

// The elements just inside the root element of a text the program writes,
// in order; empty for a text that is not one. There attribute values and
// text hold no '<' or '>', and the declaration alone stands before the
// root.
template <class Unit>
QVector<CSpan> childSpans(const CUnits<Unit> &text)
{
    QVector<CSpan> spans;
    int depth = 0;
    for (int at = text.find('<', 0); at >= 0; at = text.find('<', at)) {
        const int close = text.find('>', at);
        if (close < 0)
            return {};
        const uint next = text.at(at + 1);
        if (next == '/') {
            if (--depth == 1 && !spans.isEmpty())
                spans.last().end = close + 1;
        } else if (next != '?') {
            const bool empty = text.at(close - 1) == '/';
            if (depth == 1)
                spans.append({at, empty ? close + 1 : -1});
            if (!empty)
                ++depth;
        }
        at = close;
    }
    return depth == 0 ? spans : QVector<CSpan>();
}

// Whether the element at span is named name, with or without a prefix.
template <class Unit>
bool named(const CUnits<Unit> &text, CSpan span, const QString &name)
{
    int end = span.start + 1;
    while (end < text.size && text.at(end) != ' ' && text.at(end) != '>' && text.at(end) != '/'
           && text.at(end) != '\n')
        ++end;
    const int colon = text.find(':', span.start + 1, end);
    const int from = colon < 0 ? span.start + 1 : colon + 1;
    if (end - from != name.size())
        return false;
    for (int i = 0; i < name.size(); ++i) {
        if (text.at(from + i) != name.at(i).unicode())
            return false;
    }
    return true;
}

// Two 64-bit sums over the bytes of a text, eight at a time, each word
// multiplied into each sum and its high bits folded back; the pieces of a
// text added one after another sum as the text whole.
class CDigestSum
{
public:
    template <class Unit>
    void add(const Unit *units, int size)
    {
        addBytes(reinterpret_cast<const uchar *>(units), size * int(sizeof(Unit)));
    }
    CItemDigest digest() const
    {
        CDigestSum last = *this;
        last.mix(last.pending ^ (quint64(last.length) << 3));
        return {last.first, last.second};
    }

private:
    void addBytes(const uchar *bytes, int size)
    {
        length += size;
        for (; size > 0 && filled > 0; --size)
            take(*bytes++);
        for (; size >= 8; bytes += 8, size -= 8) {
            quint64 word;
            memcpy(&word, bytes, sizeof word);
            mix(word);
        }
        for (; size > 0; --size)
            take(*bytes++);
    }
    void take(uchar byte)
    {
        pending |= quint64(byte) << (8 * filled);
        if (++filled == 8) {
            mix(pending);
            pending = 0;
            filled = 0;
        }
    }
    void mix(quint64 word)
    {
        first = (first ^ word) * 0x9e3779b97f4a7c15ULL;
        first ^= first >> 32;
        second = (second + word) * 0xc2b2ae3d27d4eb4fULL;
        second ^= second >> 29;
    }

    quint64 first = 0xcbf29ce484222325ULL;
    quint64 second = 0x2545f4914f6cdd1dULL;
    quint64 pending = 0;
    int filled = 0;
    qint64 length = 0;
};

const char kCodeAttribute[] = " SystemCode=\"";

// The digest of the element at span; without its own SystemCode attribute
// for a message of a packet whose save clears it.
template <class Unit>
CItemDigest spanDigest(const CUnits<Unit> &text, CSpan span, bool withoutCode)
{
    CDigestSum sum;
    int from = span.start;
    if (withoutCode) {
        const int tagEnd = text.find('>', span.start);
        const int code = text.find(kCodeAttribute, span.start, tagEnd);
        if (code >= 0) {
            sum.add(text.data + from, code - from);
            from = text.find('"', code + int(sizeof kCodeAttribute) - 1) + 1;
        }
    }
    sum.add(text.data + from, span.end - from);
    return sum.digest();
}

// Where packet's messages stand in a text of it; empty when the text does
// not hold them, each in its turn.
template <class Unit>
QVector<CSpan> itemSpans(const CUnits<Unit> &text, CED *packet)
{
    const QVector<CSpan> spans = childSpans(text);
    const int count = packet->itemCount();
    if (spans.size() < count)
        return {};
    // The packet writes its own elements first.
    QVector<CSpan> items = spans.mid(spans.size() - count);
    for (int i = 0; i < count; ++i) {
        if (items.at(i).end < 0 || !named(text, items.at(i), packet->item(i)->nodeName))
            return {};
    }
    return items;
}

// Whether the packets write their messages in one namespace.
bool sameContext(CED *old, CED *now)
{
    return old->nodeName == now->nodeName && old->nsUri == now->nsUri && old->nsPrefix == now->nsPrefix;
}

// The encoding a packet's save writes in; UTF-8 found once, not for each
// message written anew.
QTextCodec *codecOf(CED *packet)
{
    static QTextCodec *const utf8 = QTextCodec::codecForMib(106);
    return packet->codec() ? packet->codec() : utf8;
}

// Whether now's save writes old's messages as old's own did.
bool sameWriter(CED *old, CED *now)
{
    return sameContext(old, now) && codecOf(old) == codecOf(now);
}

// How many characters the texts share at their start, and then at their
// end.
QPair<int, int> sharedEnds(const QString &one, const QString &other)
{
    const int shorter = int(std::min(one.size(), other.size()));
    const int start = int(std::mismatch(one.cbegin(), one.cbegin() + shorter, other.cbegin()).first - one.cbegin());
    const auto end = std::mismatch(one.crbegin(), one.crbegin() + (shorter - start), other.crbegin());
    return {start, int(end.first - one.crbegin())};
}

} // namespace

uint qHash(const CItemDigest &digest, uint seed)
{
    return uint(digest.first ^ (digest.second >> 32)) ^ seed;
}

// A payment packet's save empties the SystemCode of its messages
// (updateTotals), which then write none.
bool clearsItemCodes(CED *packet)
{
    return packet->docType() == 1;
}

namespace {

// The digest of the one element inside the root of text; a message that
// cannot be written (failed) is like no other.
template <class Unit>
CItemDigest onlyChildDigest(const CUnits<Unit> &text, bool failed, bool withoutCode, CED *item)
{
    const QVector<CSpan> spans = childSpans(text);
    if (failed || spans.size() != 1 || spans.first().end < 0)
        return {quint64(quintptr(item)), 0};
    return spanDigest(text, spans.first(), withoutCode);
}

// The digest of item written anew in an element named root of the
// namespace nsUri, as a save in codec writes it, its characters or, in
// bytes, the bytes of codec, which then writes ASCII as ASCII; without its
// SystemCode when withoutCode.
CItemDigest writtenDigest(CED *item, const QString &nsUri, const QString &nsPrefix, const QString &root,
                          QTextCodec *codec, bool withoutCode, bool inBytes = false)
{
    QString written;
    QXmlStreamWriter writer(&written);
    writer.setAutoFormatting(autoFormatting);
    if (!nsUri.isEmpty())
        writer.writeNamespace(nsUri, nsPrefix);
    writer.writeStartElement(nsUri, root);
    item->writeXml(&writer, nsUri);
    writer.writeEndElement();
    written = sinkText(written, codec);
    if (!inBytes)
        return onlyChildDigest(unitsOf(written), writer.hasError(), withoutCode, item);
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QByteArray bytes = encodedText(codec, written, &state);
    return onlyChildDigest(unitsOf(bytes), writer.hasError(), withoutCode, item);
}

} // namespace

CItemDigest itemDigest(CED *item, CED *packet)
{
    return writtenDigest(item, packet->nsUri, packet->nsPrefix, packet->nodeName, codecOf(packet),
                         clearsItemCodes(packet));
}

CItemDigest codeFreeDigest(CED *message)
{
    return writtenDigest(message, message->nsUri, message->nsPrefix, QStringLiteral("PacketEPD"), codecOf(message),
                         true);
}

bool writtenAlike(CED *old, CED *now, CED *packet)
{
    if (packet)
        return itemDigest(old, packet) == itemDigest(now, packet);
    const QByteArray bytes = old->rendering();
    return !bytes.isEmpty() && bytes == now->rendering();
}

CWrittenItems::CWrittenItems(CED *old, quint64 oldChange, CED *now)
    : old(old), now(now), oldChange(oldChange)
{
}

bool CWrittenItems::holds(CED *old, CED *now) const
{
    return old && old == this->old && now == this->now && old->lastChange() == oldChange;
}

CItemDigest CWrittenItems::CText::digest(int index, bool withoutCode) const
{
    if (bytes.isNull())
        return spanDigest(unitsOf(chars), spans.at(index), withoutCode);
    return spanDigest(unitsOf(bytes), spans.at(index), withoutCode);
}

CItemDigest CWrittenItems::anew(CED *item) const
{
    return writtenDigest(item, now->nsUri, now->nsPrefix, now->nodeName, codecOf(now), clearsItemCodes(now),
                         inBytes);
}

template <class Take>
CItemDigest CWrittenItems::CTaken::digest(int index, int count, Take take)
{
    if (known.isEmpty()) {
        known.resize(count);
        digests.resize(count);
    }
    if (!known.testBit(index)) {
        digests[index] = take();
        known.setBit(index);
    }
    return digests.at(index);
}

// Each taken once: a new message read from an old one's text asks for the
// old one's, and the store asks for both twice a save.
CItemDigest CWrittenItems::oldDigest(int index) const
{
    return olds.digest(index, old->itemCount(), [&] {
        return oldText.spans.isEmpty() ? anew(old->item(index)) : oldText.digest(index, clearsItemCodes(now));
    });
}

CItemDigest CWrittenItems::newDigest(int index) const
{
    return news.digest(index, now->itemCount(), [&] {
        if (!nowText.spans.isEmpty())
            return nowText.digest(index, clearsItemCodes(now));
        const int oldIndex = readAs.value(index, -1);
        return oldIndex >= 0 ? oldDigest(oldIndex) : anew(now->item(index));
    });
}

CWrittenItems writtenItems(CED *old, quint64 oldChange, const QByteArray &oldText, CED *now,
                           const QByteArray &nowText)
{
    CWrittenItems items(old, oldChange, now);
    items.inBytes = writesAsciiAsIs(codecOf(now));
    if (!items.inBytes)
        return items;
    // Each begins with its declaration, in ASCII.
    const auto textOf = [](const QByteArray &bytes, CED *packet) {
        CWrittenItems::CText text{QString(), bytes, {}};
        if (bytes.startsWith("<?xml"))
            text.spans = itemSpans(unitsOf(bytes), packet);
        return text;
    };
    if (sameWriter(old, now))
        items.oldText = textOf(oldText, old);
    items.nowText = textOf(nowText, now);
    return items;
}

CWrittenItems editedItems(CED *old, quint64 oldChange, const QString &shown, CED *now, const QString &edited)
{
    CWrittenItems items(old, oldChange, now);
    if (!sameContext(old, now))
        return items;
    const QVector<CSpan> spans = itemSpans(unitsOf(shown), old);
    if (spans.isEmpty())
        return items;
    if (sameWriter(old, now))
        items.oldText = {shown, QByteArray(), spans};
    // Those read from text left as shown: at the start, then at the end.
    const int oldCount = old->itemCount();
    const int newCount = now->itemCount();
    items.readAs.fill(-1, newCount);
    const QPair<int, int> shared = sharedEnds(shown, edited);
    int first = 0;
    for (; first < std::min(oldCount, newCount) && spans.at(first).end <= shared.first; ++first)
        items.readAs[first] = first;
    for (int oldAt = oldCount - 1, last = newCount;
         oldAt >= first && last > first && spans.at(oldAt).start >= int(shown.size()) - shared.second; --oldAt)
        items.readAs[--last] = oldAt;
    return items;
}
