#include "model/editedbytes.h"

#include "model/carriedtext.h"
#include "model/textchanges.h"

#include <QHash>
#include <QStringView>
#include <QSysInfo>
#include <QTextCodec>
#include <QVector>

#include <algorithm>
#include <cstring>

namespace {

// The most bytes a codec makes one stand-in of.
const qsizetype kLongestSequence = 4;
// Characters compared at once while the bytes are their text; the run
// doubles up to this while they are.
const qsizetype kLongestRun = 65536;
// The bytes a refusal shows.
const int kShownBytes = 16;
// Where the codec switches modes: bytes read at once on the way to the
// end of the last change; how far past it a place to keep the bytes from
// is looked for, byte by byte; the bytes read alone to see whether a place
// may be one, and how many such places are read to the end; and the most
// bytes that end a document giving no text (an escape back to ASCII).
const qsizetype kReadAtOnce = 4096;
const qsizetype kFurthestRestart = 16384;
const qsizetype kRestartProbe = 16;
const int kRestartReads = 4;
const qsizetype kLongestClosing = 8;
const QChar kStandIn = QChar::ReplacementCharacter;
const QChar kByteOrderMark = QChar::ByteOrderMark;

QByteArray bytesOf(QTextCodec *codec, QStringView text)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return encodedText(codec, text, &state);
}

bool startsWith(const QByteArray &bytes, qsizetype at, const QByteArray &part)
{
    return !part.isEmpty() && at + part.size() <= bytes.size()
           && std::memcmp(bytes.constData() + at, part.constData(), size_t(part.size())) == 0;
}

// A codec that reads a byte order mark at the start as the order of the
// bytes (MIB), and its codecs of the orders it takes one for (0 for none).
// One that takes both reads the machine's order without a mark.
struct CMarkedCodec
{
    int mib;
    int big;
    int little;
};

const CMarkedCodec kMarkedCodecs[] = {
    {1015, 1013, 1014}, // UTF-16
    {1013, 1013, 0},    // UTF-16BE
    {1014, 0, 1014},    // UTF-16LE
    {1017, 1018, 1019}, // UTF-32
    {1018, 1018, 0},    // UTF-32BE
    {1019, 0, 1019},    // UTF-32LE
};

// How a codec reads some bytes: the codec of their byte order, and the
// mark it took that order from, which is no text. UTF-8 has no order: its
// mark is a character.
struct CReading
{
    QTextCodec *codec;
    QByteArray mark;
};

QByteArray markOf(QTextCodec *ordered)
{
    return bytesOf(ordered, QStringView(&kByteOrderMark, 1));
}

const CMarkedCodec *markedCodec(QTextCodec *codec)
{
    const auto found = std::find_if(std::begin(kMarkedCodecs), std::end(kMarkedCodecs),
                                    [codec](const CMarkedCodec &marked) { return marked.mib == codec->mibEnum(); });
    return found == std::end(kMarkedCodecs) ? nullptr : found;
}

// How codec reads bytes: in the order of the mark at their start, or in the
// one it takes without a mark. Empty bytes are read as the codec writes
// anew, with its mark.
CReading readingOf(QTextCodec *codec, const QByteArray &bytes)
{
    const CMarkedCodec *marked = markedCodec(codec);
    if (!marked)
        return {codec, QByteArray()};
    for (const int mib : {marked->big, marked->little}) {
        QTextCodec *ordered = mib ? QTextCodec::codecForMib(mib) : nullptr;
        if (ordered && startsWith(bytes, 0, markOf(ordered)))
            return {ordered, markOf(ordered)};
    }
    const bool bigMachine = QSysInfo::ByteOrder == QSysInfo::BigEndian;
    const int plain = marked->big && marked->little ? (bigMachine ? marked->big : marked->little)
                                                    : marked->big + marked->little;
    QTextCodec *ordered = QTextCodec::codecForMib(plain);
    if (!ordered)
        return {codec, QByteArray()};
    return {ordered, bytes.isEmpty() ? markOf(ordered) : QByteArray()};
}

// text as bytes that reading reads back as it: after its mark, which a
// text starting with U+FEFF takes too where the codec reads one.
QByteArray writtenAs(const CReading &reading, QStringView text)
{
    QByteArray mark = reading.mark;
    if (mark.isEmpty() && text.startsWith(kByteOrderMark) && markedCodec(reading.codec))
        mark = markOf(reading.codec);
    return mark + bytesOf(reading.codec, text);
}

bool writesLineFeedAsIs(QTextCodec *codec)
{
    return bytesOf(codec, u"\n") == "\n";
}

// The text of an unfinished sequence at the end of what state has read:
// the codec's own stand-in for it, or one where it gives none; nothing when
// none is left. A codec that keeps such bytes to itself (one of ICU) ends
// them at a line feed.
QString unfinished(QTextCodec *codec, QTextCodec::ConverterState *state)
{
    if (state->remainingChars) {
        const QString flushed = codec->toUnicode("", 0, state);
        return state->remainingChars ? flushed + kStandIn : flushed;
    }
    if (!writesLineFeedAsIs(codec))
        return QString();
    QString rest = codec->toUnicode("\n", 1, state);
    if (rest.endsWith(QLatin1Char('\n')))
        rest.chop(1);
    else if (rest.isEmpty())
        rest = kStandIn;
    return rest;
}

// The text of size bytes at data; atEnd for those that end a document. A
// sequence cut short elsewhere gives what the codec makes of it alone
// (UTF-8 a stand-in).
QString textOf(QTextCodec *codec, const char *data, qsizetype size, bool atEnd)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QString text = codec->toUnicode(data, int(size), &state);
    if (atEnd)
        return text + unfinished(codec, &state);
    if (state.remainingChars)
        text += codec->toUnicode("", 0, &state);
    return text;
}

QString textOf(QTextCodec *codec, const QByteArray &bytes)
{
    return textOf(codec, bytes.constData(), bytes.size(), true);
}

// Whether the bytes are text of the codec: their text gives them back.
bool isText(QTextCodec *codec, const QByteArray &bytes, qsizetype at, qsizetype size)
{
    const QString text = textOf(codec, bytes.constData() + at, size, at + size == bytes.size());
    const QByteArray back = bytesOf(codec, text);
    return back.size() == size && (size == 0 || startsWith(bytes, at, back));
}

// Whether what codec writes for a character depends on what it wrote
// before it (the escapes of ISO-2022-JP, the runs of UTF-7).
bool switchesModes(QTextCodec *codec)
{
    static QHash<QTextCodec *, bool> known;
    auto found = known.constFind(codec);
    if (found == known.constEnd()) {
        const QString sample = QStringLiteral("aЖЖ漢字한국a");
        QByteArray apart;
        for (qsizetype i = 0; i < sample.size(); ++i)
            apart += bytesOf(codec, QStringView(sample).mid(i, 1));
        found = known.insert(codec, bytesOf(codec, sample) != apart);
    }
    return found.value();
}

// text as codec writes it, ended in the mode it starts in, so that bytes
// read in that mode may follow.
QByteArray writtenApart(QTextCodec *codec, QStringView text)
{
    if (!switchesModes(codec))
        return bytesOf(codec, text);
    QByteArray bytes = bytesOf(codec, text.toString() + QLatin1Char('\n'));
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    return bytes;
}

// A place between the characters of a text and between its bytes; none
// where character is -1.
struct CPlace
{
    qsizetype character;
    qsizetype byte;
};

const CPlace kNowhere{-1, -1};

// Whether the bytes of body from place on, read alone, give the text from
// there on; with probe, whether their first few start it.
bool readsAlone(QTextCodec *codec, const QByteArray &body, QStringView text, CPlace place, bool probe)
{
    const qsizetype size = probe ? qMin(kRestartProbe, body.size() - place.byte) : body.size() - place.byte;
    const bool atEnd = place.byte + size == body.size();
    QString read = textOf(codec, body.constData() + place.byte, size, atEnd);
    if (!atEnd)
        read.chop(1);
    return atEnd ? read == text.mid(place.character) : text.mid(place.character).startsWith(read);
}

// The bytes at the end of body that give no text read alone (an escape
// back to ASCII): where they start, after the last character of text.
CPlace closingOf(QTextCodec *codec, const QByteArray &body, QStringView text)
{
    qsizetype at = qMax(qsizetype(0), body.size() - kLongestClosing);
    while (at < body.size() && !textOf(codec, body.constData() + at, body.size() - at, true).isEmpty())
        ++at;
    return CPlace{text.size(), at};
}

// For a codec that switches modes: the first place at or after the
// character from of text, the text of body, from which the bytes read
// alone give the rest of the text, so that they may stay after text
// written anew; looked for a little way past from, then at the bytes that
// end the document giving no text.
CPlace restartAfter(QTextCodec *codec, const QByteArray &body, QStringView text, qsizetype from)
{
    if (from >= text.size())
        return closingOf(codec, body, text);
    QTextCodec::ConverterState ahead(QTextCodec::IgnoreHeader);
    qsizetype start = 0;
    qsizetype chars = 0;
    for (; start < body.size(); start += kReadAtOnce) {
        const int size = int(qMin(kReadAtOnce, body.size() - start));
        const qsizetype made = codec->toUnicode(body.constData() + start, size, &ahead).size();
        if (chars + made >= from)
            break;
        chars += made;
    }
    start = qMin(start, qsizetype(body.size()));
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    codec->toUnicode(body.constData(), int(start), &state);
    qsizetype reached = -1;
    int reads = 0;
    for (qsizetype at = start; at <= body.size() && reads < kRestartReads; ++at) {
        if (at > start)
            chars += codec->toUnicode(body.constData() + at - 1, 1, &state).size();
        if (chars < from)
            continue;
        if (reached < 0)
            reached = at;
        if (at - reached > kFurthestRestart)
            break;
        const CPlace place{chars, at};
        if (!readsAlone(codec, body, text, place, true))
            continue;
        ++reads;
        if (readsAlone(codec, body, text, place, false))
            return place;
    }
    return closingOf(codec, body, text);
}

// The bytes of text written anew, followed by kept, bytes kept that read
// alone as rest: text ends in the mode it leaves where kept reads so after
// it, else in the mode it starts in. Bytes kept that give no text after an
// edit at the end stay only where text needs them to end in that mode.
QByteArray writtenBefore(QTextCodec *codec, QStringView text, const QByteArray &kept, QStringView rest, bool editAtEnd)
{
    if (text.isEmpty())
        return kept;
    const QByteArray written = bytesOf(codec, text);
    // The mode text ends in is that of its last character.
    const QStringView last = text.right(splitsPair(text, text.size() - 1) ? 2 : 1);
    const QByteArray lastBytes = bytesOf(codec, last);
    const QByteArray backToStart = writtenApart(codec, last).mid(lastBytes.size());
    if (backToStart.isEmpty())
        return rest.isEmpty() && editAtEnd ? written : written + kept;
    if (textOf(codec, lastBytes + kept) == last.toString() + rest.toString())
        return written + kept;
    return written + backToStart + kept;
}

// Whether bytes hold text alone: written anew it gives them back, or, where
// the codec switches modes, bytes that read back as it.
bool allText(QTextCodec *codec, const QByteArray &bytes, const QString &text)
{
    const QByteArray back = bytesOf(codec, text);
    if (back == bytes)
        return true;
    return switchesModes(codec) && !text.contains(kStandIn) && textOf(codec, back) == text;
}

// Bytes [byteFrom, byteTo) that give the characters [charFrom, charTo) of
// their text otherwise than the codec writes them: stand-ins, and text
// written in another way than the codec's. Bytes after the last character
// that give none have charFrom == charTo.
struct CPiece
{
    qsizetype charFrom;
    qsizetype charTo;
    qsizetype byteFrom;
    qsizetype byteTo;
};

using CPieces = QVector<CPiece>;

// Walks bytes and their text together: a run of characters whose own
// bytes they are, or a piece the codec read otherwise, of a few bytes.
class CByteWalk
{
public:
    CByteWalk(QTextCodec *codec, const QByteArray &bytes, QStringView text)
        : codec(codec), bytes(bytes), text(text)
    {
    }

    // On to the last end of a character at or before target, or with past
    // to the first at or after it; bytes after the last character go with
    // it, and with the piece it ends when it is one (an unfinished sequence
    // the walk read in part). The pieces on the way go to pieces when
    // given. False when the bytes do not give the text as the codec reads
    // them a few at a time.
    bool to(qsizetype target, bool past, CPieces *pieces = nullptr)
    {
        while (chars < target) {
            if (ownBytes(runLength(target))) {
                run = qMin(run * 2, kLongestRun);
                continue;
            }
            if (run > 1) {
                run = 1;
                continue;
            }
            qsizetype count = 0;
            qsizetype size = 0;
            if (!standIn(&count, &size))
                return false;
            if (chars + count > target && !past)
                return true;
            if (pieces)
                *pieces << CPiece{chars, chars + count, at, at + size};
            chars += count;
            at += size;
        }
        if (target == text.size() && at < bytes.size()) {
            if (pieces && !pieces->isEmpty() && pieces->last().byteTo == at)
                pieces->last().byteTo = bytes.size();
            else if (pieces)
                *pieces << CPiece{chars, chars, at, bytes.size()};
            at = bytes.size();
        }
        return true;
    }

    qsizetype chars = 0;
    qsizetype at = 0;

private:
    qsizetype runLength(qsizetype target) const
    {
        qsizetype length = qMin(run, target - chars);
        if (splitsPair(text, chars + length))
            length += length == 1 ? 1 : -1;
        return length;
    }

    // The next length characters, when the bytes there are their own.
    bool ownBytes(qsizetype length)
    {
        const QByteArray own = bytesOf(codec, text.mid(chars, length));
        if (!startsWith(bytes, at, own))
            return false;
        chars += length;
        at += own.size();
        return true;
    }

    // The fewest bytes whose text starts the rest of the text. A codec may
    // give a stand-in only with the character after it: such characters
    // whose own bytes end them are left for the next step.
    bool standIn(qsizetype *count, qsizetype *size) const
    {
        const QStringView rest = text.mid(chars);
        for (qsizetype n = 1; n <= kLongestSequence && at + n <= bytes.size(); ++n) {
            const QString made = textOf(codec, bytes.constData() + at, n, at + n == bytes.size());
            if (made.isEmpty() || !rest.startsWith(made))
                continue;
            *count = made.size();
            *size = n;
            while (*count > 1) {
                const QByteArray own = bytesOf(codec, QStringView(made).mid(*count - 1, 1));
                if (own.size() >= *size || !startsWith(bytes, at + *size - own.size(), own))
                    break;
                *count -= 1;
                *size -= own.size();
            }
            return true;
        }
        return false;
    }

    QTextCodec *codec;
    const QByteArray &bytes;
    QStringView text;
    qsizetype run = 1;
};

// The pieces as the codec reads the bytes one at a time: each that gives a
// stand-in, with the bytes read since the text before it. For a codec
// that switches modes, whose text a walk cannot find by writing it.
CPieces readPieces(QTextCodec *codec, const QByteArray &bytes)
{
    CPieces pieces;
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    qsizetype chars = 0;
    qsizetype from = 0;
    const auto add = [&](const QString &made, qsizetype to) {
        if (made.contains(kStandIn))
            pieces << CPiece{chars, chars + made.size(), from, to};
        chars += made.size();
        from = to;
    };
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        const QString made = codec->toUnicode(bytes.constData() + at, 1, &state);
        if (!made.isEmpty())
            add(made, at + 1);
    }
    add(unfinished(codec, &state), bytes.size());
    return pieces;
}

CPieces piecesOf(QTextCodec *codec, const QByteArray &bytes, const QString &text)
{
    CPieces pieces;
    if (CByteWalk(codec, bytes, text).to(text.size(), true, &pieces))
        return pieces;
    return readPieces(codec, bytes);
}

// A document read with reading: the bytes after its mark, and their text.
struct CDocument
{
    CReading reading;
    QByteArray body;
    QString text;
    QString name;
};

// Changes written as one, the first to the last: the characters [from,
// to) of the text, widened to whole characters, and their bytes [head,
// tail).
struct CSpan
{
    qsizetype first;
    qsizetype last;
    qsizetype from;
    qsizetype to;
    qsizetype head;
    qsizetype tail;
};

// The walk on to the end of a character before target, or with past after
// it; at the end of the text, to the end of the bytes at once.
bool walkTo(CByteWalk *walk, QStringView text, qsizetype bytes, qsizetype target, bool past)
{
    if (target != text.size())
        return walk->to(target, past);
    walk->chars = text.size();
    walk->at = bytes;
    return true;
}

// The span of the changes from first on that meet once widened; false
// where their bytes cannot be told, or where widened it takes stand-ins no
// change touched.
bool spanFrom(CByteWalk *walk, const CDocument &document, const CTextChanges &changes, qsizetype first, CSpan *span)
{
    const QStringView text(document.text);
    const qsizetype bytes = document.body.size();
    if (!walkTo(walk, text, bytes, changes.at(first).from, false))
        return false;
    *span = CSpan{first, first, walk->chars, 0, walk->at, 0};
    bool standIn = text.mid(span->from, changes.at(first).from - span->from).contains(kStandIn);
    for (;; ++span->last) {
        const CTextChange &change = changes.at(span->last);
        if (!walkTo(walk, text, bytes, change.to, true))
            return false;
        const bool alone = span->last + 1 == changes.size() || changes.at(span->last + 1).from >= walk->chars;
        const qsizetype untouched = alone ? walk->chars : changes.at(span->last + 1).from;
        standIn = standIn || text.mid(change.to, untouched - change.to).contains(kStandIn);
        if (alone)
            break;
    }
    span->to = walk->chars;
    span->tail = walk->at;
    return !standIn;
}

// The bytes of edited, the document's text with each change made: the
// bytes of the rest kept, and the text of each change written in place of
// the bytes of its span. False where a span cannot be had.
bool spliced(const CDocument &document, const QString &edited, const CTextChanges &changes, QByteArray *out)
{
    QTextCodec *codec = document.reading.codec;
    CByteWalk walk(codec, document.body, document.text);
    QByteArray built = document.reading.mark;
    qsizetype kept = 0;
    CSpan span{};
    for (qsizetype first = 0; first < changes.size(); first = span.last + 1) {
        if (!spanFrom(&walk, document, changes, first, &span))
            return false;
        const qsizetype typedFrom = span.from + changes.at(span.first).newFrom - changes.at(span.first).from;
        const qsizetype typedTo = span.to + changes.at(span.last).newTo - changes.at(span.last).to;
        built += document.body.mid(int(kept), int(span.head - kept));
        built += bytesOf(codec, QStringView(edited).mid(typedFrom, typedTo - typedFrom));
        kept = span.tail;
    }
    *out = built + document.body.mid(int(kept));
    return true;
}

// Where a piece stands to a change: before it, after it, inside it (the
// change takes its bytes) or partly inside.
enum class Place { Before, After, Inside, Across };

Place placeOf(const CPiece &piece, const CTextChange &change)
{
    if (piece.charTo <= change.from)
        return Place::Before;
    if (piece.charFrom >= change.to)
        return Place::After;
    if (piece.charFrom >= change.from && piece.charTo <= change.to)
        return Place::Inside;
    return Place::Across;
}

// The bytes of edited as spliced has them, the text between the pieces
// written anew: the pieces outside every change keep their bytes, those
// inside one go; with end, a place after the last change, the bytes from
// there on stay. False when a piece is only partly inside, or across end.
bool rebuilt(const CDocument &document, const CPieces &pieces, const QString &edited, const CTextChanges &changes,
             CPlace end, QByteArray *out)
{
    QTextCodec *codec = document.reading.codec;
    QByteArray built = document.reading.mark;
    qsizetype from = 0;
    qsizetype next = 0;
    qsizetype shift = 0;
    for (const CPiece &piece : pieces) {
        if (end.character >= 0 && piece.byteTo > end.byte) {
            if (piece.byteFrom < end.byte)
                return false;
            break;
        }
        for (; next < changes.size() && placeOf(piece, changes.at(next)) == Place::After; ++next)
            shift += lengthening(changes.at(next));
        const Place place = next < changes.size() ? placeOf(piece, changes.at(next)) : Place::Before;
        if (place == Place::Inside)
            continue;
        if (place == Place::Across)
            return false;
        const qsizetype at = piece.charFrom + shift;
        built += writtenApart(codec, QStringView(edited).mid(from, at - from));
        built += document.body.mid(int(piece.byteFrom), int(piece.byteTo - piece.byteFrom));
        from = at + piece.charTo - piece.charFrom;
    }
    if (end.character < 0) {
        *out = built + bytesOf(codec, QStringView(edited).mid(from));
        return true;
    }
    const qsizetype to = end.character + edited.size() - document.text.size();
    const bool editAtEnd = changes.last().to == document.text.size();
    *out = built + writtenBefore(codec, QStringView(edited).mid(from, to - from), document.body.mid(int(end.byte)),
                                 QStringView(edited).mid(to), editAtEnd);
    return true;
}

// The bytes of pieces that are no text of the codec: how many, which the
// first ones are, where they stand in the bytes and in the text.
struct CUntext
{
    void note(const QByteArray &all, const CPiece &piece)
    {
        if (first < 0) {
            first = piece.byteFrom;
            firstChar = piece.charFrom;
        }
        last = piece.byteTo - 1;
        lastChar = qMax(firstChar, piece.charTo - 1);
        const qsizetype size = piece.byteTo - piece.byteFrom;
        shown += all.mid(int(piece.byteFrom), int(qMin(size, qsizetype(kShownBytes - shown.size()))));
        bytes += size;
    }

    qsizetype bytes = 0;
    qsizetype first = -1;
    qsizetype last = -1;
    qsizetype firstChar = -1;
    qsizetype lastChar = -1;
    QByteArray shown;
};

// The characters from first to last of text, by line and column.
QString placeText(const QString &text, qsizetype first, qsizetype last)
{
    const auto from = lineAndColumn(text, first);
    const auto to = lineAndColumn(text, last);
    if (from == to)
        return QStringLiteral("строка %1, позиция %2").arg(from.first).arg(from.second);
    if (from.first == to.first)
        return QStringLiteral("строка %1, позиции %2–%3").arg(from.first).arg(from.second).arg(to.second);
    return QStringLiteral("строка %1, позиция %2 — строка %3, позиция %4")
        .arg(from.first)
        .arg(from.second)
        .arg(to.first)
        .arg(to.second);
}

// The bytes of untext, named: how many, which, where in the document and
// in its text.
QString untextNamed(const CDocument &document, const CUntext &untext)
{
    QString shown = QString::fromLatin1(untext.shown.toHex(' '));
    if (untext.bytes > untext.shown.size())
        shown += QStringLiteral(" …");
    const qsizetype first = untext.first + document.reading.mark.size() + 1;
    const qsizetype last = untext.last + document.reading.mark.size() + 1;
    const QString where = first == last ? QStringLiteral("байте %1").arg(first)
                                        : QStringLiteral("байтах %1–%2").arg(first).arg(last);
    const qsizetype lastChar = qMax(qsizetype(0), qMin(untext.lastChar, qsizetype(document.text.size() - 1)));
    return QStringLiteral("%1 байт (%2) в %3 документа; в тексте до изменения это %4")
        .arg(QString::number(untext.bytes), shown, where,
             placeText(document.text, qMin(untext.firstChar, lastChar), lastChar));
}

bool isUntext(const CDocument &document, const CPiece &piece)
{
    return !isText(document.reading.codec, document.body, piece.byteFrom, piece.byteTo - piece.byteFrom);
}

// The bytes that are no text beside a change or partly in it, named; empty
// when there are none.
QString besideText(const CDocument &document, const CPieces &pieces, const CTextChanges &changes)
{
    CUntext untext;
    qsizetype next = 0;
    for (const CPiece &piece : pieces) {
        while (next < changes.size() && changes.at(next).to < piece.charFrom)
            ++next;
        bool beside = false;
        for (qsizetype c = next; c < changes.size() && changes.at(c).from <= piece.charTo && !beside; ++c) {
            const CTextChange &change = changes.at(c);
            const bool inside = change.from < change.to && piece.charFrom >= change.from && piece.charTo <= change.to;
            beside = !inside;
        }
        if (beside && isUntext(document, piece))
            untext.note(document.body, piece);
    }
    if (untext.bytes == 0)
        return QString();
    return QStringLiteral("Изменение нельзя сохранить рядом с байтами, которые не являются текстом в кодировке "
                          "%1: %2. Документ читался бы иначе, чем показан; эти байты можно заменить, выделив их "
                          "вместе с изменяемым текстом")
        .arg(document.name, untextNamed(document, untext));
}

// Why no bytes are stored for edited: the bytes beside the changes that
// would read otherwise with them, else where the bytes stored would read
// otherwise.
QString unreadText(const CDocument &document, const CPieces &pieces, const CTextChanges &changes,
                   const QString &edited, const QString &readBack)
{
    const QString beside = besideText(document, pieces, changes);
    if (!beside.isEmpty())
        return beside;
    const QString text =
        QStringLiteral("Изменение нельзя сохранить так, чтобы документ в кодировке %1 читался, как показан")
            .arg(document.name);
    if (readBack.isNull())
        return text;
    const qsizetype differs = qMax(qsizetype(0), qMin(commonStart(edited, readBack), qsizetype(edited.size() - 1)));
    return text + QStringLiteral(": иначе читалась бы %1").arg(placeText(edited, differs, differs));
}

// Where the changes could not be told apart (the one change is all from
// the first to the last) and its text keeps stand-ins, the bytes that are
// no text within it, named: which of them stay cannot be told. Empty
// otherwise.
QString untoldText(const CDocument &document, const QString &edited, const CTextChange &change)
{
    if (!QStringView(edited).mid(change.newFrom, change.newTo - change.newFrom).contains(kStandIn))
        return QString();
    CUntext untext;
    for (const CPiece &piece : piecesOf(document.reading.codec, document.body, document.text)) {
        if (placeOf(piece, change) == Place::Inside && isUntext(document, piece))
            untext.note(document.body, piece);
    }
    if (untext.bytes == 0)
        return QString();
    return QStringLiteral("Изменения слишком велики, чтобы различить среди них байты, которые не являются текстом в "
                          "кодировке %1: %2. Их нельзя сохранить, не зная, какие из них изменены; сохраните "
                          "изменения по частям")
        .arg(document.name, untextNamed(document, untext));
}

// Why a change cannot be stored as typed: a character of its text that
// codec lacks, named; empty when there is none.
QString lackingText(QTextCodec *codec, QTextCodec *written, const QString &edited, const CTextChanges &changes)
{
    for (const CTextChange &change : changes) {
        const qsizetype uncarried =
            firstUncarried(written, QStringView(edited).mid(change.newFrom, change.newTo - change.newFrom));
        if (uncarried >= 0)
            return uncarriedText(codec, edited, change.newFrom + uncarried);
    }
    return QString();
}

} // namespace

QString textOfBytes(QTextCodec *codec, const QByteArray &bytes)
{
    const CReading reading = readingOf(codec, bytes);
    return textOf(reading.codec, bytes.mid(reading.mark.size()));
}

QByteArray bytesOfText(QTextCodec *codec, const QString &text)
{
    return writtenAs(readingOf(codec, QByteArray()), text);
}

namespace {

// The bytes of edited, made of opened, the text of bytes, by changes;
// rough when they are one span from the first change to the last.
bool storedAs(QTextCodec *codec, const QByteArray &bytes, const QString &opened, const QString &edited,
              const CTextChanges &changes, bool rough, QByteArray *out, QString *why, bool *lacking)
{
    if (lacking)
        *lacking = false;
    if (edited == opened) {
        *out = bytes;
        return true;
    }
    const CReading reading = readingOf(codec, bytes);
    const CDocument document{reading, bytes.mid(reading.mark.size()), opened, QLatin1String(codec->name())};
    const bool whole = allText(reading.codec, document.body, opened);
    const QString untold = rough && !whole ? untoldText(document, edited, changes.first()) : QString();
    const QString missing = untold.isEmpty() ? lackingText(codec, reading.codec, edited, changes) : QString();
    if (!untold.isEmpty() || !missing.isEmpty()) {
        if (lacking)
            *lacking = !missing.isEmpty();
        if (why)
            *why = untold + missing;
        return false;
    }
    QByteArray stored;
    QString readBack;
    const auto readsBack = [&](bool built) {
        if (built)
            readBack = textOfBytes(codec, stored);
        return built && readBack == edited;
    };
    const bool modes = switchesModes(reading.codec);
    // Where the codec switches modes, the bytes after the last change stay
    // from the first place they read alone as the text there, if there is
    // one; else that text is written anew too.
    const auto rebuiltReadsBack = [&](const CPieces &pieces) {
        const CPlace end = modes ? restartAfter(reading.codec, document.body, opened, changes.last().to) : kNowhere;
        return (end.character >= 0 && readsBack(rebuilt(document, pieces, edited, changes, end, &stored)))
               || readsBack(rebuilt(document, pieces, edited, changes, kNowhere, &stored));
    };
    bool taken = false;
    if (whole && !modes) {
        stored = writtenAs(reading, edited);
        taken = readsBack(true);
    } else if (whole) {
        taken = rebuiltReadsBack(CPieces());
    } else {
        const bool spanned = spliced(document, edited, changes, &stored);
        taken = readsBack(spanned);
        // A codec that switches modes may need the text around the edit
        // written anew.
        if (!taken && (!spanned || modes))
            taken = rebuiltReadsBack(readPieces(reading.codec, document.body));
    }
    if (taken) {
        *out = stored;
        return true;
    }
    if (why) {
        const CPieces pieces = whole ? CPieces() : piecesOf(reading.codec, document.body, opened);
        *why = unreadText(document, pieces, changes, edited, readBack);
    }
    return false;
}

// Where in the text made by changes the character at of the text opened
// stands, -1 where a change took it; for each at in order, from next on.
qsizetype fateOf(const CTextChanges &changes, qsizetype at, qsizetype *next, qsizetype *shift)
{
    for (; *next < changes.size() && changes.at(*next).to <= at; ++*next)
        *shift += lengthening(changes.at(*next));
    if (*next < changes.size() && changes.at(*next).from <= at)
        return -1;
    return at + *shift;
}

// The stand-ins of opened that the two changes keep in other places, or
// one keeps and the other takes, in order.
QVector<qsizetype> fatesDiffer(const QString &opened, const CTextChanges &one, const CTextChanges &other)
{
    QVector<qsizetype> differ;
    qsizetype next[2] = {0, 0};
    qsizetype shift[2] = {0, 0};
    for (qsizetype at = opened.indexOf(kStandIn); at >= 0; at = opened.indexOf(kStandIn, at + 1)) {
        if (fateOf(one, at, &next[0], &shift[0]) != fateOf(other, at, &next[1], &shift[1]))
            differ << at;
    }
    return differ;
}

// Where the changes early, placed as early as they may, and those placed as
// late leave other stand-ins of opened, those bytes named: why no bytes are
// stored. Empty where the placement decides nothing.
QString untoldAmong(QTextCodec *codec, const QByteArray &bytes, const QString &opened, const QString &edited,
                    const CTextChanges &early)
{
    if (!opened.contains(kStandIn))
        return QString();
    const QVector<qsizetype> differ = fatesDiffer(opened, early, lateTextChanges(opened, edited));
    if (differ.isEmpty())
        return QString();
    const CReading reading = readingOf(codec, bytes);
    const CDocument document{reading, bytes.mid(reading.mark.size()), opened, QLatin1String(codec->name())};
    CUntext untext;
    auto next = differ.cbegin();
    for (const CPiece &piece : piecesOf(reading.codec, document.body, opened)) {
        while (next != differ.cend() && *next < piece.charFrom)
            ++next;
        if (next != differ.cend() && *next < piece.charTo && isUntext(document, piece))
            untext.note(document.body, piece);
    }
    if (untext.bytes == 0)
        return QString();
    return QStringLiteral("Изменения нельзя сохранить вместе: среди одинаково показанных байтов, которые не являются "
                          "текстом в кодировке %1, не различить, какие из них изменены: %2. Сохраните изменения по "
                          "одному")
        .arg(document.name, untextNamed(document, untext));
}

} // namespace

bool editedBytes(QTextCodec *codec, const QByteArray &bytes, const QString &opened, const QString &edited,
                 QByteArray *out, QString *why, bool *lacking, qsizetype changedFrom)
{
    bool rough = false;
    const CTextChanges changes = edited == opened ? CTextChanges() : textChanges(opened, edited, changedFrom, &rough);
    // One change whose start is known stands where it was made.
    const bool placed = changes.isEmpty() || (changedFrom >= 0 && changes.size() == 1);
    const QString untold = rough || placed ? QString() : untoldAmong(codec, bytes, opened, edited, changes);
    if (!untold.isEmpty()) {
        if (why)
            *why = untold;
        return false;
    }
    return storedAs(codec, bytes, opened, edited, changes, rough, out, why, lacking);
}

bool editedBytes(QTextCodec *codec, const QByteArray &bytes, const QString &opened, const QString &edited,
                 const CTextChanges &changes, QByteArray *out, QString *why, bool *lacking)
{
    return storedAs(codec, bytes, opened, edited, changes, false, out, why, lacking);
}

