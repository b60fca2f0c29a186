#include "model/editedbytes.h"

#include "model/carriedtext.h"

#include <QStringView>
#include <QTextCodec>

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

QString textOf(QTextCodec *codec, const char *data, qsizetype size)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QString text = codec->toUnicode(data, int(size), &state);
    // An unfinished sequence at the end.
    if (state.remainingChars)
        text += codec->toUnicode("", 0, &state);
    return text;
}

QByteArray bytesOf(QTextCodec *codec, QStringView text)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return codec->fromUnicode(text.data(), int(text.size()), &state);
}

bool startsWith(const QByteArray &bytes, qsizetype at, const QByteArray &part)
{
    return !part.isEmpty() && at + part.size() <= bytes.size()
           && std::memcmp(bytes.constData() + at, part.constData(), size_t(part.size())) == 0;
}

// Whether the bytes are text of codec: their text gives them back.
bool isText(QTextCodec *codec, const QByteArray &bytes, qsizetype at, qsizetype size)
{
    const QByteArray back = bytesOf(codec, textOf(codec, bytes.constData() + at, size));
    return back.size() == size && (size == 0 || startsWith(bytes, at, back));
}

// Whether at falls between the two halves of a character of text.
bool splitsPair(QStringView text, qsizetype at)
{
    return at > 0 && at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate();
}

qsizetype commonStart(QStringView a, QStringView b)
{
    const qsizetype most = qMin(a.size(), b.size());
    const qsizetype n = std::mismatch(a.begin(), a.begin() + most, b.begin()).first - a.begin();
    return splitsPair(a, n) || splitsPair(b, n) ? n - 1 : n;
}

// The length of the end that a and b share after their first start
// characters.
qsizetype commonEnd(QStringView a, QStringView b, qsizetype start)
{
    const qsizetype most = qMin(a.size(), b.size()) - start;
    const qsizetype n = std::mismatch(a.rbegin(), a.rbegin() + most, b.rbegin()).first - a.rbegin();
    return splitsPair(a, a.size() - n) || splitsPair(b, b.size() - n) ? n - 1 : n;
}

// The bytes met on a walk that are not text of the codec.
struct CUntext
{
    void note(const QByteArray &all, qsizetype at, qsizetype size, qsizetype chars, qsizetype count)
    {
        if (first < 0) {
            first = at;
            firstChar = chars;
        }
        last = at + size - 1;
        lastChar = qMax(firstChar, chars + count - 1);
        shown += all.mid(at, qMin(size, qsizetype(kShownBytes - shown.size())));
        bytes += size;
    }

    qsizetype bytes = 0;
    qsizetype first = -1;
    qsizetype last = -1;
    // The characters they gave, in the text.
    qsizetype firstChar = -1;
    qsizetype lastChar = -1;
    QByteArray shown;
};

// Walks bytes and their text together: a run of characters whose own
// bytes they are, or a stand-in the codec made of a few bytes.
class CByteWalk
{
public:
    CByteWalk(QTextCodec *codec, const QByteArray &bytes, QStringView text)
        : codec(codec), bytes(bytes), text(text)
    {
    }

    // On to the last end of a character at or before target, or with past
    // to the first at or after it; bytes after the last character go with
    // it. Bytes on the way that are not text are noted in untext when
    // given. False when the bytes do not give the text.
    bool to(qsizetype target, bool past, CUntext *untext = nullptr)
    {
        while (chars < target) {
            qsizetype length = qMin(run, target - chars);
            if (splitsPair(text, chars + length))
                length += length == 1 ? 1 : -1;
            if (ownBytes(length)) {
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
            note(untext, size, count);
            chars += count;
            at += size;
        }
        if (target == text.size() && at < bytes.size()) {
            note(untext, bytes.size() - at, 0);
            at = bytes.size();
        }
        return true;
    }

    qsizetype chars = 0;
    qsizetype at = 0;

private:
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
            const QString made = textOf(codec, bytes.constData() + at, n);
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

    void note(CUntext *untext, qsizetype size, qsizetype count) const
    {
        if (untext && !isText(codec, bytes, at, size))
            untext->note(bytes, at, size, chars, count);
    }

    QTextCodec *codec;
    const QByteArray &bytes;
    QStringView text;
    qsizetype run = 1;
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

// The bytes from head that give opened[start, end), and that are not all
// text of codec, named.
QString untextText(QTextCodec *codec, const QByteArray &bytes, const QString &opened, qsizetype start,
                   qsizetype head, qsizetype end)
{
    const QString name = QLatin1String(codec->name());
    CByteWalk walk(codec, bytes, opened);
    walk.chars = start;
    walk.at = head;
    CUntext untext;
    if (!walk.to(end, true, &untext) || untext.bytes == 0)
        return QStringLiteral("Документ содержит байты, которые не являются текстом в кодировке %1, "
                              "и изменённый текст их не сохранит")
            .arg(name);
    QString shown = QString::fromLatin1(untext.shown.toHex(' '));
    if (untext.bytes > untext.shown.size())
        shown += QStringLiteral(" …");
    const QString where = untext.first == untext.last
                              ? QStringLiteral("байте %1").arg(untext.first + 1)
                              : QStringLiteral("байтах %1–%2").arg(untext.first + 1).arg(untext.last + 1);
    return QStringLiteral("Изменение затрагивает байты, которые не являются текстом в кодировке %1: "
                          "%2 байт (%3) в %4 документа; в тексте до изменения это %5. "
                          "Сохранить их можно, только не изменяя текст на их месте")
        .arg(name, QString::number(untext.bytes), shown, where,
             placeText(opened, untext.firstChar, untext.lastChar));
}

// The bytes [*head, *tail) that give opened[*start, *end), the span
// widened to the ends of characters; false when the bytes do not give the
// text there.
bool spanOf(QTextCodec *codec, const QByteArray &bytes, const QString &opened, qsizetype *start, qsizetype *end,
            qsizetype *head, qsizetype *tail)
{
    CByteWalk walk(codec, bytes, opened);
    if (*start == opened.size()) {
        walk.chars = opened.size();
        walk.at = bytes.size();
    } else if (!walk.to(*start, false)) {
        return false;
    }
    *start = walk.chars;
    *head = walk.at;
    *tail = bytes.size();
    if (*end == opened.size())
        return true;
    if (!walk.to(*end, true))
        return false;
    *end = walk.chars;
    *tail = walk.at;
    return true;
}

} // namespace

QString textOfBytes(QTextCodec *codec, const QByteArray &bytes)
{
    return textOf(codec, bytes.constData(), bytes.size());
}

bool editedBytes(QTextCodec *codec, const QByteArray &bytes, const QString &opened, const QString &edited,
                 QByteArray *out, QString *why, bool *lacking)
{
    qsizetype start = commonStart(opened, edited);
    qsizetype end = opened.size() - commonEnd(opened, edited, start);
    qsizetype head = 0;
    qsizetype tail = bytes.size();
    // Where the bytes cannot be told apart so, the whole text is typed.
    if (!spanOf(codec, bytes, opened, &start, &end, &head, &tail)) {
        start = 0;
        end = opened.size();
        head = 0;
        tail = bytes.size();
    }
    const QStringView typed = QStringView(edited).mid(start, edited.size() - (opened.size() - end) - start);
    const qsizetype uncarried = firstUncarried(codec, typed);
    if (lacking)
        *lacking = uncarried >= 0;
    if (uncarried >= 0) {
        *why = uncarriedText(codec, edited, start + uncarried);
        return false;
    }
    if (!isText(codec, bytes, head, tail - head)) {
        *why = untextText(codec, bytes, opened, start, head, end);
        return false;
    }
    *out = bytes.left(int(head)) + bytesOf(codec, typed) + bytes.mid(int(tail));
    return true;
}
