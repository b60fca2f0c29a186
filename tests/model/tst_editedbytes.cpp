#include "model/carriedtext.h"
#include "model/editedbytes.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextCodec>
#include <QtTest>

#include <algorithm>
#include <numeric>

namespace {

// "Счёт 170: " in UTF-8 (14 bytes), then "Привет" in windows-1251 and fe ff
// c3: 9 bytes that are not UTF-8, each shown as U+FFFD.
QByteArray notice()
{
    return QStringLiteral("Счёт 170: ").toUtf8() + QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2\xfe\xff\xc3");
}

// The refusal of bytes that are no text beside an edit.
QString beside(const QString &codec, int count, const QString &bytes, const QString &where, const QString &place)
{
    return QStringLiteral("Изменение нельзя сохранить рядом с байтами, которые не являются текстом в кодировке %1: "
                          "%2 байт (%3) в %4 документа; в тексте до изменения это %5. Документ читался бы иначе, "
                          "чем показан; эти байты можно заменить, выделив их вместе с изменяемым текстом")
        .arg(codec, QString::number(count), bytes, where, place);
}

QByteArray encoded(const char *codec, const QString &text)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return QTextCodec::codecForName(codec)->fromUnicode(text.constData(), text.size(), &state);
}

// Random bytes, mostly text of codec, some not: runs of printable text
// between runs of any bytes.
QByteArray randomDocument(QTextCodec *codec, QRandomGenerator *random)
{
    const QString text = QStringLiteral("Счёт 17, ИНН: 7701\n😀€あ");
    QByteArray bytes;
    for (int piece = random->bounded(6); piece > 0; --piece) {
        const int from = random->bounded(text.size());
        QString part = text.mid(from, random->bounded(text.size() - from + 1));
        if (!part.isEmpty() && part.at(part.size() - 1).isHighSurrogate())
            part.chop(1);
        if (!part.isEmpty() && part.at(0).isLowSurrogate())
            part.remove(0, 1);
        bytes += codec->fromUnicode(part);
        for (int n = random->bounded(4); n > 0; --n)
            bytes += char(random->bounded(256));
    }
    return bytes;
}

// A piece of a document: text the codec writes, or bytes of any kind.
struct CSegment
{
    QByteArray bytes;
    QString text;
    bool typed;
};

// The bytes a character of UTF-16 or UTF-32 takes, else 1.
int unitOf(QTextCodec *codec)
{
    const int mib = codec->mibEnum();
    return mib >= 1013 && mib <= 1015 ? 2 : (mib >= 1017 && mib <= 1019 ? 4 : 1);
}

QString carriedPart(QTextCodec *codec, QRandomGenerator *random)
{
    const QString sample = QStringLiteral("Счёт 17, ИНН: 7701\n😀€あ");
    const int from = random->bounded(sample.size());
    QString part;
    for (int i = from; i < from + random->bounded(sample.size() - from + 1); ++i) {
        const bool pair = sample.at(i).isHighSurrogate();
        const QString c = sample.mid(i, pair ? 2 : 1);
        if (!sample.at(i).isLowSurrogate() && carries(codec, c))
            part += c;
    }
    // Ends in ASCII, whatever the codec's mode was.
    return part + QLatin1Char('a');
}

// Text and random bytes in turn, starting with text; empty where the pieces
// would read otherwise together than alone.
QVector<CSegment> randomSegments(QTextCodec *codec, QRandomGenerator *random)
{
    QVector<CSegment> segments;
    QByteArray whole;
    QString text;
    for (int piece = 2 + random->bounded(5); piece > 0; --piece) {
        CSegment segment{QByteArray(), QString(), piece % 2 == 0};
        if (segment.typed) {
            QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
            segment.bytes = encodedText(codec, carriedPart(codec, random), &state);
        } else {
            for (int n = (1 + random->bounded(3)) * unitOf(codec); n > 0; --n)
                segment.bytes += char(random->bounded(256));
        }
        segment.text = textOfBytes(codec, segment.bytes);
        whole += segment.bytes;
        text += segment.text;
        segments << segment;
    }
    return textOfBytes(codec, whole) == text ? segments : QVector<CSegment>();
}

// A place between characters of a document of segments: at an end of a
// segment, or in text after an ASCII character.
struct CCut
{
    int character;
    int byte;
};

QVector<CCut> cutsOf(QTextCodec *codec, const QVector<CSegment> &segments)
{
    QVector<CCut> cuts{{0, 0}};
    CCut at{0, 0};
    for (const CSegment &segment : segments) {
        for (int c = 1; segment.typed && c < segment.text.size(); ++c) {
            QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
            const QByteArray head = encodedText(codec, QStringView(segment.text).left(c), &state);
            if (segment.text.at(c - 1).unicode() < 0x80 && segment.bytes.startsWith(head))
                cuts << CCut{at.character + c, at.byte + head.size()};
        }
        at.character += segment.text.size();
        at.byte += segment.bytes.size();
        cuts << at;
    }
    return cuts;
}

// An edit of a document: the characters between two cuts replaced.
struct CSpanEdit
{
    CCut from;
    CCut to;
    QString typed;
};

// Whether the edit could stand one character earlier or later and give the
// same text: a character beside it is among those it removes or types.
bool couldMove(const QString &opened, const CSpanEdit &edit)
{
    const QString touched = opened.mid(edit.from.character, edit.to.character - edit.from.character) + edit.typed;
    const bool before = edit.from.character > 0 && touched.contains(opened.at(edit.from.character - 1));
    const bool after = edit.to.character < opened.size() && touched.contains(opened.at(edit.to.character));
    return before || after;
}

// Whether out holds the bytes outside every edit, in order, the first at
// its start and the last at its end, whatever it wrote for what was typed.
bool keepsOutside(const QByteArray &out, const QByteArray &bytes, const QVector<CSpanEdit> &edits)
{
    int at = 0;
    int from = 0;
    for (const CSpanEdit &edit : edits) {
        const QByteArray kept = bytes.mid(from, edit.from.byte - from);
        const int found = &edit == &edits.first() ? (out.startsWith(kept) ? 0 : -1) : out.indexOf(kept, at);
        if (found < 0)
            return false;
        at = found + kept.size();
        from = edit.to.byte;
    }
    return out.mid(at).endsWith(bytes.mid(from));
}

// Whether why names bytes truly: bytes that are no text, at the place it
// gives in bytes, beside or in one of the edits.
bool namesBytesTruly(QTextCodec *codec, const QByteArray &bytes, const QVector<CSpanEdit> &edits, const QString &why)
{
    static const QRegularExpression named(QStringLiteral("(\\d+) байт \\(([0-9a-f ]+?)( …)?\\) в байт(?:е|ах) (\\d+)(?:–(\\d+))?"));
    const QRegularExpressionMatch match = named.match(why);
    if (!match.hasMatch())
        return false;
    const int first = match.captured(4).toInt() - 1;
    const int last = match.captured(5).isEmpty() ? first : match.captured(5).toInt() - 1;
    const QByteArray shown = QByteArray::fromHex(match.captured(2).toLatin1());
    const bool beside = std::any_of(edits.begin(), edits.end(), [&](const CSpanEdit &edit) {
        return first <= edit.to.byte && last + 1 >= edit.from.byte;
    });
    // The bytes shown are those of the pieces named, in order.
    const QByteArray place = bytes.mid(first, last - first + 1);
    int found = 0;
    for (int at = 0; at < place.size() && found < shown.size(); ++at)
        found += place.at(at) == shown.at(found) ? 1 : 0;
    return found == shown.size() && place.startsWith(shown.left(1)) && match.captured(1).toInt() >= shown.size()
           && beside && textOfBytes(codec, place).contains(QChar(0xfffd));
}

// Two to four spans of random text and bytes, each to be replaced by a
// typing, in order, and the bytes they are cut from; none where the bytes
// are too few.
QVector<CSpanEdit> randomSpanEdits(QTextCodec *codec, QRandomGenerator *random, QByteArray *bytes)
{
    static const QStringList typings = {QString(), QStringLiteral("x"), QStringLiteral("Ж2"), QStringLiteral("字\n")};
    const QVector<CSegment> segments = randomSegments(codec, random);
    const QVector<CCut> cuts = cutsOf(codec, segments);
    if (segments.isEmpty() || cuts.size() < 4)
        return {};
    bytes->clear();
    for (const CSegment &segment : segments)
        *bytes += segment.bytes;
    QVector<int> ends;
    for (int n = 2 * (2 + random->bounded(3)); n > 0; --n)
        ends << random->bounded(cuts.size());
    std::sort(ends.begin(), ends.end());
    QVector<CSpanEdit> edits;
    for (int i = 0; i < ends.size(); i += 2) {
        const CCut from = cuts.at(ends.at(i));
        const CCut to = cuts.at(ends.at(i + 1));
        QString typed = typings.at(random->bounded(typings.size()));
        if (typed.isEmpty() && from.character == to.character)
            typed = QStringLiteral("x");
        edits << CSpanEdit{from, to, typed};
    }
    return edits;
}

// What is wrong with the outcome of edits of bytes into edited: stored, out
// reads back as edited and keeps every byte outside the edits; refused, why
// names a character typed that codec lacks, or bytes truly. Empty when
// nothing is.
QString outcomeFault(QTextCodec *codec, const QByteArray &bytes, const QVector<CSpanEdit> &edits,
                     const QString &edited, bool stored, const QByteArray &out, const QString &why)
{
    const QString where = bytes.toHex(' ') + " → " + edited.toUtf8().toHex(' ') + ": ";
    if (stored) {
        if (textOfBytes(codec, out) != edited)
            return where + QStringLiteral("reads back otherwise: ") + out.toHex(' ');
        QByteArray expected = bytes;
        for (auto edit = edits.crbegin(); edit != edits.crend(); ++edit) {
            QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
            expected.replace(edit->from.byte, edit->to.byte - edit->from.byte, encodedText(codec, edit->typed, &state));
        }
        // A codec that switches modes may write what was typed in more
        // than one way.
        const bool kept = codec->name() == "ISO-2022-JP" ? keepsOutside(out, bytes, edits) : out == expected;
        return kept ? QString() : where + out.toHex(' ') + " ≠ " + expected.toHex(' ');
    }
    const bool lacks = std::any_of(edits.begin(), edits.end(), [&](const CSpanEdit &edit) {
        return !carries(codec, edit.typed) && why.startsWith(QStringLiteral("В кодировке"))
               && edit.typed.contains(why.section(QStringLiteral("«"), 1).section(QStringLiteral("»"), 0, 0));
    });
    return lacks || namesBytesTruly(codec, bytes, edits, why) ? QString() : where + why;
}

} // namespace

class TestEditedBytes : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void textRoundTrips_data();
    void textRoundTrips();
    void edits_data();
    void edits();
    void insertionKeepsEveryByte_data();
    void insertionKeepsEveryByte();
    void editsReadBack_data();
    void editsReadBack();
    void severalEditsKeepEveryByte_data();
    void severalEditsKeepEveryByte();
    void knownEditsKeepEveryByte_data();
    void knownEditsKeepEveryByte();
    void undoneEditsKeepEveryByte();
    void modesSwitchedKeepTheEnd_data();
    void modesSwitchedKeepTheEnd();
    void untoldStandInsNamed_data();
    void untoldStandInsNamed();
    void editsTooManyToTellApart();
};

void TestEditedBytes::reads_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QString hello = QStringLiteral("Привет");
    const QByteArray big = encoded("UTF-16BE", hello);
    const QByteArray little = encoded("UTF-16LE", hello);
    QTest::newRow("UTF-16, a big-endian mark") << "UTF-16" << "\xfe\xff" + big << hello;
    QTest::newRow("UTF-16, a little-endian mark") << "UTF-16" << "\xff\xfe" + little << hello;
    QTest::newRow("UTF-16 without a mark") << "UTF-16" << little << hello;
    QTest::newRow("UTF-16, a mark and U+FEFF") << "UTF-16" << QByteArray("\xfe\xff\xfe\xff\x00\x41", 6)
                                                << QStringLiteral("\uFEFFA");
    QTest::newRow("UTF-16BE, its mark") << "UTF-16BE" << "\xfe\xff" + big << hello;
    QTest::newRow("UTF-16, an odd byte at the end") << "UTF-16" << "\xff\xfe" + little + "!"
                                                     << hello + QChar(0xfffd);
    QTest::newRow("UTF-32, a big-endian mark") << "UTF-32" << QByteArray("\x00\x00\xfe\xff\x00\x00\x00\x41", 8)
                                                << "A";
    QTest::newRow("UTF-8, a mark") << "UTF-8" << QByteArray("\xef\xbb\xbf" "A") << QStringLiteral("\uFEFFA");
    QTest::newRow("UTF-8, unfinished at the end") << "UTF-8" << QByteArray("A\xe2\x82") << QStringLiteral("A\uFFFD");
    QTest::newRow("Shift_JIS, a lead byte at the end") << "Shift_JIS" << QByteArray("ab\x82") << QStringLiteral("ab\uFFFD");
    QTest::newRow("GB18030, a four-byte sequence cut short") << "GB18030" << QByteArray("a\x81\x30")
                                                            << QStringLiteral("a\uFFFD0");
    QTest::newRow("ISO-2022-JP, half a kanji at the end") << "ISO-2022-JP" << QByteArray("a\x1b$B4")
                                                         << QStringLiteral("a\uFFFD");
    QTest::newRow("ISO-2022-JP, back to ASCII at the end") << "ISO-2022-JP" << QByteArray("a\x1b$B4A\x1b(B")
                                                          << QStringLiteral("a漢");
}

// A document's text, as the tree editor and scripts show it: the byte
// order of UTF-16 and UTF-32 from their mark, which is no text; UTF-8's
// mark a character; what the bytes end with unfinished a stand-in.
void TestEditedBytes::reads()
{
    QFETCH(QString, codec);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(textOfBytes(QTextCodec::codecForName(codec.toLatin1()), bytes), text);
}

void TestEditedBytes::textRoundTrips_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("UTF-8") << "UTF-8" << QStringLiteral("Счёт") << QStringLiteral("Счёт").toUtf8();
    QTest::newRow("UTF-8, starting with U+FEFF") << "UTF-8" << QStringLiteral("\uFEFFСчёт")
                                                 << "\xef\xbb\xbf" + QStringLiteral("Счёт").toUtf8();
    QTest::newRow("UTF-16") << "UTF-16" << QStringLiteral("Счёт") << "\xff\xfe" + encoded("UTF-16LE", "Счёт");
    QTest::newRow("UTF-16, starting with U+FEFF") << "UTF-16" << QStringLiteral("\uFEFFA")
                                                  << QByteArray("\xff\xfe\xff\xfe\x41\x00", 6);
    // It has no U+FEFF, and writes none.
    QTest::newRow("windows-1251, starting with U+FEFF") << "windows-1251" << QStringLiteral("\uFEFFA") << QByteArray("A");
    QTest::newRow("ISO-2022-JP") << "ISO-2022-JP" << QStringLiteral("ab漢字") << QByteArray("ab\x1b$B4A;z");
    QTest::newRow("UTF-32, beyond the BMP") << "UTF-32" << QStringLiteral("😀A")
                                           << QByteArray("\xff\xfe\x00\x00\x00\xf6\x01\x00\x41\x00\x00\x00", 12);
}

// Text written as bytes reads back as itself, a leading U+FEFF included,
// with no mark added where the codec has no byte order; a character the
// codec lacks is written as the codec writes it.
void TestEditedBytes::textRoundTrips()
{
    QFETCH(QString, codec);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QTextCodec *textCodec = QTextCodec::codecForName(codec.toLatin1());
    QCOMPARE(bytesOfText(textCodec, text).toHex(' '), bytes.toHex(' '));
    if (carries(textCodec, text))
        QCOMPARE(textOfBytes(textCodec, bytes), text);
}

void TestEditedBytes::edits_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QByteArray>("bytes");
    // The edit: at this character of the text opened, so many removed and
    // this typed.
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("refusal");

    const QByteArray doc = notice();
    const QString utf8 = QStringLiteral("UTF-8");
    QTest::newRow("typed at the end") << utf8 << doc << 19 << 0 << "x" << doc + "x" << "";
    QTest::newRow("typed at the start") << utf8 << doc << 0 << 0 << "x" << "x" + doc << "";
    QTest::newRow("typed between them") << utf8 << doc << 13 << 0 << "Ж" << doc.left(17) + "Ж" + doc.mid(17) << "";
    QTest::newRow("text beside them changed")
        << utf8 << doc << 9 << 1 << "\n" << doc.left(13) + "\n" + doc.mid(14) << "";
    QTest::newRow("typed over them") << utf8 << doc << 10 << 3 << "x" << doc.left(14) + "x" + doc.mid(17) << "";
    QTest::newRow("one deleted") << utf8 << doc << 18 << 1 << "" << doc.left(22) << "";
    QTest::newRow("the whole replaced")
        << utf8 << doc << 0 << 19 << "Счёт 171" << QStringLiteral("Счёт 171").toUtf8() << "";
    QTest::newRow("on two lines, replaced") << utf8 << QByteArray("a\xff\nb\xfe") << 0 << 5 << "z" << QByteArray("z")
                                            << "";
    QTest::newRow("typed after an unfinished sequence")
        << utf8 << QByteArray("abc\xe2\x82") << 4 << 0 << "x" << QByteArray()
        << beside(utf8, 2, "e2 82", "байтах 4–5", "строка 1, позиция 4");
    QTest::newRow("a deletion that joins them into a character")
        << utf8 << QByteArray("a\xe2X\x82\xac") << 2 << 1 << "" << QByteArray()
        << beside(utf8, 2, "e2 82", "байтах 2–4", "строка 1, позиции 2–4");
    QTest::newRow("a line break between them deleted")
        << utf8 << QByteArray("\xe2\n\x82") << 1 << 1 << "" << QByteArray()
        << beside(utf8, 2, "e2 82", "байтах 1–3", "строка 1, позиция 1 — строка 2, позиция 1");
    QTest::newRow("a character the codec lacks")
        << "windows-1251" << QStringLiteral("Счет 17").toLocal8Bit() << 7 << 0 << "\nΩ" << QByteArray()
        << "В кодировке windows-1251 нет символа «Ω» (U+03A9): строка 2, позиция 1";
    QTest::newRow("a byte windows-1251 does not define")
        << "windows-1251" << QByteArray("\xd1\xf3\xec\xec\xe0 \x98 \xf0\xf3\xe1") << 11 << 0 << "."
        << QByteArray("\xd1\xf3\xec\xec\xe0 \x98 \xf0\xf3\xe1.") << "";
    const QByteArray mark = "\xef\xbb\xbf" + QStringLiteral("Отчёт").toUtf8();
    QTest::newRow("a byte order mark") << utf8 << mark << 6 << 0 << "!" << mark + "!" << "";
    QTest::newRow("an unfinished sequence at the end")
        << utf8 << QByteArray("abc\xe2\x82") << 3 << 0 << "x" << QByteArray("abcx\xe2\x82") << "";
    QTest::newRow("a replacement character of the document's own")
        << utf8 << QByteArray("a\xef\xbf\xbd\xff") << 3 << 0 << "b" << QByteArray("a\xef\xbf\xbd\xff" "b") << "";
    QTest::newRow("a character beyond the BMP changed")
        << utf8 << QByteArray("\xf0\x9f\x98\x80\xff") << 0 << 2 << "😁" << QByteArray("\xf0\x9f\x98\x81\xff") << "";
    QTest::newRow("Shift_JIS") << "Shift_JIS" << QByteArray("\x82\xa0\x82\x41") << 1 << 0 << "x"
                               << QByteArray("\x82\xa0x\x82\x41") << "";
    QTest::newRow("Shift_JIS, typed after a lead byte at the end")
        << "Shift_JIS" << QByteArray("ab\x82") << 3 << 0 << "x" << QByteArray()
        << beside("Shift_JIS", 1, "82", "байте 3", "строка 1, позиция 3");
    QTest::newRow("an empty document") << utf8 << QByteArray() << 0 << 0 << "abc" << QByteArray("abc") << "";
    QTest::newRow("an empty UTF-16 document gets a mark")
        << "UTF-16" << QByteArray() << 0 << 0 << "A" << QByteArray("\xff\xfe\x41\x00", 4) << "";
    QTest::newRow("UTF-16 without a mark stays without")
        << "UTF-16" << QByteArray("\x41\x00", 2) << 1 << 0 << "B" << QByteArray("\x41\x00\x42\x00", 4) << "";
    QTest::newRow("UTF-16, U+FEFF typed at the start takes a mark")
        << "UTF-16" << QByteArray("\x41\x00", 2) << 0 << 0 << QStringLiteral("\uFEFF")
        << QByteArray("\xff\xfe\xff\xfe\x41\x00", 6) << "";
    // Its bytes would start with a mark and read without U+FEFF.
    QTest::newRow("UTF-16, U+FEFF typed where it would be a mark")
        << "UTF-16" << QByteArray("\x41\x00\x42", 3) << 0 << 0 << QStringLiteral("\uFEFF") << QByteArray()
        << "Изменение нельзя сохранить так, чтобы документ в кодировке UTF-16 читался, как показан: иначе читалась "
           "бы строка 1, позиция 1";
    QTest::newRow("UTF-16, all deleted, the mark stays")
        << "UTF-16" << QByteArray("\xfe\xff\x00\x41", 4) << 0 << 1 << "" << QByteArray("\xfe\xff") << "";
    QTest::newRow("UTF-32, a big-endian mark")
        << "UTF-32" << QByteArray("\x00\x00\xfe\xff\x00\x00\x00\x41", 8) << 1 << 0 << "B"
        << QByteArray("\x00\x00\xfe\xff\x00\x00\x00\x41\x00\x00\x00\x42", 12) << "";
    QTest::newRow("UTF-32, a character beyond the BMP typed")
        << "UTF-32" << QByteArray("\x00\x00\xfe\xff\x00\x00\x00\x41", 8) << 1 << 0 << "😀"
        << QByteArray("\x00\x00\xfe\xff\x00\x00\x00\x41\x00\x01\xf6\x00", 12) << "";
    QTest::newRow("UTF-32BE, a character beyond the BMP typed over one")
        << "UTF-32BE" << QByteArray("\x00\x01\xf6\x00\x00\x00\x00\x41", 8) << 0 << 2 << "😁"
        << QByteArray("\x00\x01\xf6\x01\x00\x00\x00\x41", 8) << "";
    for (const char *codec : {"UTF-16", "UTF-32"}) {
        QTest::addRow("an empty %s document left empty keeps its bytes", codec)
            << codec << QByteArray() << 0 << 0 << "" << QByteArray() << "";
    }
    // As another program writes it, back to ASCII at the end, which stays.
    QTest::newRow("ISO-2022-JP, back to ASCII at the end")
        << "ISO-2022-JP" << QByteArray("ab\x1b$B4A;z\x1b(B") << 0 << 0 << "x" << QByteArray("xab\x1b$B4A;z\x1b(B")
        << "";
}

// The text typed is encoded, and in the place of bytes that are no text of
// the codec where it was typed over them; the rest keeps its bytes. An edit
// that would read otherwise beside such bytes is refused, naming them.
void TestEditedBytes::edits()
{
    QFETCH(QString, codec);
    QFETCH(QByteArray, bytes);
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    QFETCH(QString, refusal);

    QTextCodec *textCodec = QTextCodec::codecForName(codec.toLatin1());
    QVERIFY(textCodec);
    const QString opened = textOfBytes(textCodec, bytes);
    QString edited = opened;
    edited.replace(position, removed, typed);
    QByteArray out;
    QString why;
    // Where the edit began, as the editor knows it.
    const bool taken = editedBytes(textCodec, bytes, opened, edited, &out, &why, nullptr, position);
    QCOMPARE(why, refusal);
    QCOMPARE(taken, refusal.isEmpty());
    QCOMPARE(out.toHex(' '), stored.toHex(' '));
}

void TestEditedBytes::insertionKeepsEveryByte_data()
{
    QTest::addColumn<QString>("codec");
    for (const char *codec : {"UTF-8", "windows-1251", "Shift_JIS", "GB18030", "UTF-16"})
        QTest::newRow(codec) << codec;
}

// Text put in anywhere in random bytes, some of them no text, is taken
// with every byte kept, in order, around the bytes of what was typed, and
// reads back as the text edited; only an insertion beside a stand-in may be
// refused, for it would read otherwise there.
void TestEditedBytes::insertionKeepsEveryByte()
{
    QFETCH(QString, codec);
    QTextCodec *textCodec = QTextCodec::codecForName(codec.toLatin1());
    QVERIFY(textCodec);
    QRandomGenerator random(84);
    int refused = 0;
    for (int round = 0; round < 500; ++round) {
        const QByteArray bytes = randomDocument(textCodec, &random);
        const QString opened = textOfBytes(textCodec, bytes);
        int at = random.bounded(opened.size() + 1);
        if (at > 0 && at < opened.size() && opened.at(at).isLowSurrogate())
            --at;
        const QString typed = random.bounded(2) ? QStringLiteral("x") : QStringLiteral("Ж2");
        QString edited = opened;
        edited.insert(at, typed);
        QByteArray out;
        QString why;
        const QString where = bytes.toHex(' ') + " at " + QString::number(at) + ": ";
        if (!editedBytes(textCodec, bytes, opened, edited, &out, &why)) {
            const bool besideStandIn = (at > 0 && opened.at(at - 1) == QChar(0xfffd))
                                       || (at < opened.size() && opened.at(at) == QChar(0xfffd));
            QVERIFY2(besideStandIn && why.startsWith(QStringLiteral("Изменение нельзя сохранить рядом с байтами")),
                     qPrintable(where + why));
            ++refused;
            continue;
        }
        QCOMPARE(textOfBytes(textCodec, out), edited);
        QTextCodec::ConverterState noMark(QTextCodec::IgnoreHeader);
        const QByteArray put = textCodec->fromUnicode(typed.constData(), typed.size(), &noMark);
        // An empty document gets the codec's byte order mark, if any.
        bool kept = bytes.isEmpty() && out == bytesOfText(textCodec, QString()) + put;
        for (int split = 0; split <= bytes.size() && !kept; ++split)
            kept = out == bytes.left(split) + put + bytes.mid(split);
        QVERIFY2(kept, qPrintable(where + out.toHex(' ')));
    }
    QVERIFY(refused < 100);
}

void TestEditedBytes::editsReadBack_data()
{
    QTest::addColumn<QString>("codec");
    for (const char *codec : {"UTF-8", "windows-1251", "Shift_JIS", "GB18030", "UTF-16", "ISO-2022-JP"})
        QTest::newRow(codec) << codec;
}

// Any piece of random bytes, some of them no text, replaced by any text:
// stored only as bytes that read back as the text edited, else refused
// with the reason.
void TestEditedBytes::editsReadBack()
{
    QFETCH(QString, codec);
    QTextCodec *textCodec = QTextCodec::codecForName(codec.toLatin1());
    QVERIFY(textCodec);
    QRandomGenerator random(88);
    const QStringList typings = {QString(), QStringLiteral("x"), QStringLiteral("Ж2"), QStringLiteral("字\n")};
    int taken = 0;
    for (int round = 0; round < 500; ++round) {
        const QByteArray bytes = randomDocument(textCodec, &random);
        const QString opened = textOfBytes(textCodec, bytes);
        int from = random.bounded(opened.size() + 1);
        int to = from + random.bounded(opened.size() - from + 1);
        for (int *at : {&from, &to}) {
            if (*at > 0 && *at < opened.size() && opened.at(*at).isLowSurrogate())
                --*at;
        }
        QString edited = opened;
        edited.replace(from, to - from, typings.at(random.bounded(typings.size())));
        if (edited == opened)
            continue;
        QByteArray out;
        QString why;
        if (editedBytes(textCodec, bytes, opened, edited, &out, &why)) {
            QCOMPARE(textOfBytes(textCodec, out), edited);
            ++taken;
        } else {
            QVERIFY2(!why.isEmpty(), qPrintable(bytes.toHex(' ')));
        }
    }
    QVERIFY(taken > 250);
}

void TestEditedBytes::severalEditsKeepEveryByte_data()
{
    QTest::addColumn<QString>("codec");
    for (const char *codec : {"UTF-8", "windows-1251", "Shift_JIS", "GB18030", "UTF-16", "UTF-32", "ISO-2022-JP"})
        QTest::newRow(codec) << codec;
}

// Text and random bytes in turn, two to four spans of them replaced in one
// Save: stored as the bytes of what was typed in place of the bytes of each
// span, and every other byte as it was; else refused for a character the
// codec lacks that was typed, or naming bytes that are no text beside an
// edit.
void TestEditedBytes::severalEditsKeepEveryByte()
{
    QFETCH(QString, codec);
    QTextCodec *textCodec = QTextCodec::codecForName(codec.toLatin1());
    QVERIFY(textCodec);
    QRandomGenerator random(93);
    int taken = 0;
    int tried = 0;
    for (int round = 0; round < 3000 && tried < 400; ++round) {
        QByteArray bytes;
        const QVector<CSpanEdit> edits = randomSpanEdits(textCodec, &random, &bytes);
        if (edits.isEmpty())
            continue;
        const QString opened = textOfBytes(textCodec, bytes);
        bool apart = true;
        for (int i = 0; i < edits.size(); ++i)
            apart = apart && !couldMove(opened, edits.at(i))
                    && (i == 0 || edits.at(i - 1).to.character < edits.at(i).from.character);
        if (!apart)
            continue;
        ++tried;
        QString edited = opened;
        for (auto edit = edits.crbegin(); edit != edits.crend(); ++edit)
            edited.replace(edit->from.character, edit->to.character - edit->from.character, edit->typed);
        QByteArray out;
        QString why;
        const bool stored = editedBytes(textCodec, bytes, opened, edited, &out, &why);
        const QString fault = outcomeFault(textCodec, bytes, edits, edited, stored, out, why);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        taken += stored;
    }
    QVERIFY2(tried >= 400 && taken > tried / 3, qPrintable(QStringLiteral("%1 of %2").arg(taken).arg(tried)));
}

void TestEditedBytes::knownEditsKeepEveryByte_data()
{
    severalEditsKeepEveryByte_data();
}

// As severalEditsKeepEveryByte, the edits made one by one in any order,
// however alike the characters beside them, and followed as made: stored
// with every byte outside them as it was, else refused for a character the
// codec lacks, or naming bytes that are no text beside an edit.
void TestEditedBytes::knownEditsKeepEveryByte()
{
    QFETCH(QString, codec);
    QTextCodec *textCodec = QTextCodec::codecForName(codec.toLatin1());
    QRandomGenerator random(931);
    int taken = 0;
    int tried = 0;
    for (int round = 0; round < 3000 && tried < 400; ++round) {
        QByteArray bytes;
        const QVector<CSpanEdit> edits = randomSpanEdits(textCodec, &random, &bytes);
        if (edits.isEmpty())
            continue;
        const QString opened = textOfBytes(textCodec, bytes);
        bool apart = true;
        for (int i = 1; i < edits.size(); ++i)
            apart = apart && edits.at(i - 1).to.character < edits.at(i).from.character;
        if (!apart)
            continue;
        ++tried;
        // Made in a random order, each where the ones made before put it.
        QVector<int> order(edits.size());
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        CTextEdits made(opened);
        QString edited = opened;
        for (const int index : order) {
            const CSpanEdit &edit = edits.at(index);
            qsizetype at = edit.from.character;
            for (int before = 0; before < index; ++before) {
                if (order.indexOf(before) < order.indexOf(index))
                    at += edits.at(before).typed.size() - (edits.at(before).to.character - edits.at(before).from.character);
            }
            QVERIFY(made.replace(at, edit.to.character - edit.from.character, edit.typed));
            edited.replace(at, edit.to.character - edit.from.character, edit.typed);
        }
        QCOMPARE(made.text(), edited);
        QByteArray out;
        QString why;
        const bool stored = editedBytes(textCodec, bytes, opened, edited, made.changes(edited), &out, &why);
        const QString fault = outcomeFault(textCodec, bytes, edits, edited, stored, out, why);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        taken += stored;
    }
    QVERIFY2(tried >= 400 && taken > tried / 3, qPrintable(QStringLiteral("%1 of %2").arg(taken).arg(tried)));
}

namespace {

// A text and the bytes of each of its characters.
struct CUnits
{
    QString text;
    QVector<QByteArray> bytes;

    QByteArray joined() const { return std::accumulate(bytes.begin(), bytes.end(), QByteArray()); }
    void replace(int at, int removed, const QString &typed)
    {
        text.replace(at, removed, typed);
        bytes.remove(at, removed);
        for (int i = 0; i < typed.size(); ++i)
            bytes.insert(at + i, typed.mid(i, 1).toLatin1());
    }
};

} // namespace

// Letters typed, characters deleted and typed over among stray bytes that
// show alike, in undo steps of one edit or several, some steps skipped (a
// character typed over takes two); then steps taken back and made again
// at random, and edits made after them: the text is the one each step
// left, and the bytes stored keep every stray byte the steps left where
// they left it.
void TestEditedBytes::undoneEditsKeepEveryByte()
{
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    // Each byte of windows-1251 letters is a stand-in of UTF-8 of its own:
    // none of them continues a sequence.
    const QByteArray document = QTextCodec::codecForName("windows-1251")->fromUnicode(
        QStringLiteral("Счет 15 на сумму 100 руб.\nОплата по счету 17"));
    CUnits opened{textOfBytes(utf8, document), {}};
    for (const char byte : document)
        opened.bytes << QByteArray(1, byte);
    QCOMPARE(opened.text.size(), document.size());
    // The steps made, each with the text it left; then those taken back.
    QVector<QPair<int, CUnits>> steps{{0, opened}};
    int done = 0;
    int typedTo = 0;
    CTextEdits made(opened.text);
    QRandomGenerator random(100);
    for (int round = 0; round < 3000; ++round) {
        const int choice = random.bounded(10);
        if (choice < 2 && done > 0) {
            done = random.bounded(done);
            QVERIFY(made.toStep(steps.at(done).first));
        } else if (choice < 3 && done + 1 < steps.size()) {
            done += 1 + random.bounded(steps.size() - done - 1);
            QVERIFY(made.toStep(steps.at(done).first));
        } else {
            CUnits units = steps.at(done).second;
            // Often right after the edit before, as typing goes on.
            const int at = random.bounded(4) == 0 ? qMin(typedTo, units.text.size())
                                                  : random.bounded(units.text.size() + 1);
            const int removed = random.bounded(qMin(2, units.text.size() - at) + 1);
            const QString typed = random.bounded(3) ? QString(QChar(ushort('a' + random.bounded(26)))) : QString();
            units.replace(at, removed, typed);
            typedTo = at + typed.size();
            // Joined to the step before, or a step of its own, one skipped.
            const int step = steps.at(done).first + (done > 0 && random.bounded(3) == 0 ? 0 : 1 + random.bounded(2));
            QVERIFY(made.replace(at, removed, typed, step));
            steps.resize(done + 1);
            if (step == steps.last().first)
                steps.last().second = units;
            else
                steps << qMakePair(step, units);
            done = steps.size() - 1;
        }
        const CUnits &now = steps.at(done).second;
        QCOMPARE(made.text(), now.text);
        if (round % 100 == 0 || round == 2999) {
            QByteArray out;
            QString why;
            QVERIFY2(editedBytes(utf8, document, opened.text, now.text, made.changes(now.text), &out, &why),
                     qPrintable(why));
            QCOMPARE(out.toHex(' '), now.joined().toHex(' '));
        }
    }
    // A step none was made in is not reached.
    const int last = steps.last().first;
    QVERIFY(made.replace(0, 0, QStringLiteral("x"), last + 2));
    QVERIFY(!made.toStep(last + 1));
}

void TestEditedBytes::modesSwitchedKeepTheEnd_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The edit: at this character of the text opened, so many removed and
    // this typed.
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored");

    const QByteArray toKanji("\x1b$B");
    const QByteArray toAscii("\x1b(B");
    // "ab漢字", back to ASCII at the end.
    const QByteArray line = "ab" + toKanji + "4A;z" + toAscii;
    QTest::newRow("two letters typed at the start") << line << 0 << 0 << "xy" << "xy" + line;
    QTest::newRow("a letter typed between the kanji")
        << line << 3 << 0 << "x" << "ab" + toKanji + "4A" + toAscii + "x" + toKanji + ";z" + toAscii;
    QTest::newRow("the first kanji deleted") << line << 2 << 1 << "" << "ab" + toKanji + ";z" + toAscii;
    QTest::newRow("a kanji typed at the end") << line << 4 << 0 << "漢" << "ab" + toKanji + "4A;z4A" + toAscii;
    // "ab漢" and "字" on two lines, each back to ASCII.
    const QByteArray lines = "ab" + toKanji + "4A" + toAscii + "\n" + toKanji + ";z" + toAscii;
    QTest::newRow("two lines, two letters typed at the start") << lines << 0 << 0 << "xy" << "xy" + lines;
    QTest::newRow("two lines, a kanji typed at the end of the first")
        << lines << 3 << 0 << "字" << "ab" + toKanji + "4A;z" + toAscii + "\n" + toKanji + ";z" + toAscii;
    QTest::newRow("two lines, the first deleted with its break") << lines << 0 << 4 << "" << toKanji + ";z" + toAscii;
    // The second line as older programs write it, JIS C 6226-1978: the
    // bytes after the edit stay as they are.
    const QByteArray older = "ab\n\x1b$@4A" + toAscii;
    QTest::newRow("an older escape in the second line") << older << 1 << 0 << "x" << "axb\n\x1b$@4A" + toAscii;
    // 80 is no text of it.
    const QByteArray stray = "ab" + toKanji + "4A" + toAscii + "c\x80\n" + toKanji + ";z" + toAscii;
    QTest::newRow("a stray byte in the first line") << stray << 1 << 1 << "x" << "ax" + stray.mid(2);
}

// An edit of a document in an encoding that switches modes keeps the bytes
// after it as they were, the escape back to ASCII that ends it included,
// whether the edit is told apart by comparing the texts or followed.
void TestEditedBytes::modesSwitchedKeepTheEnd()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);

    QTextCodec *jis = QTextCodec::codecForName("ISO-2022-JP");
    const QString opened = textOfBytes(jis, bytes);
    QString edited = opened;
    edited.replace(position, removed, typed);
    CTextEdits made(opened);
    QVERIFY(made.replace(position, removed, typed));
    for (const bool followed : {false, true}) {
        QByteArray out;
        QString why;
        const bool taken = followed ? editedBytes(jis, bytes, opened, edited, made.changes(edited), &out, &why)
                                    : editedBytes(jis, bytes, opened, edited, &out, &why, nullptr, position);
        QVERIFY2(taken, qPrintable(why));
        QCOMPARE(out.toHex(' '), stored.toHex(' '));
        QCOMPARE(out.right(3).toHex(' '), QByteArray("1b 28 42"));
        QCOMPARE(textOfBytes(jis, out), edited);
    }
}

void TestEditedBytes::untoldStandInsNamed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("why");

    // "сумму" in windows-1251, in a UTF-8 document.
    const QByteArray sum("15 \xf1\xf3\xec\xec\xf3 100");
    const QString run(5, QChar(0xfffd));
    const QString untold = QStringLiteral("Изменения нельзя сохранить вместе: среди одинаково показанных байтов, "
                                          "которые не являются текстом в кодировке UTF-8, не различить, какие из них "
                                          "изменены: %1. Сохраните изменения по одному");
    QTest::newRow("a number changed") << sum << "16 " + run + " 100" << QString();
    QTest::newRow("the stray bytes all typed over") << sum << "15 x 100" << QString();
    QTest::newRow("a number changed and a stray byte in the middle typed over")
        << sum << "16 " + run.left(2) + "Y" + run.left(2) + " 100"
        << untold.arg(QStringLiteral("3 байт (f1 f3 ec) в байтах 4–6 документа; в тексте до изменения это "
                                     "строка 1, позиции 4–6"));
    QTest::newRow("a stray byte deleted")
        << sum << "15 " + run.left(4) + " 100"
        << untold.arg(QStringLiteral("5 байт (f1 f3 ec ec f3) в байтах 4–8 документа; в тексте до изменения это "
                                     "строка 1, позиции 4–8"));
    QTest::newRow("a letter typed between two alike")
        << QByteArray("a\xff\xff" "b") << QStringLiteral("a\uFFFDx\uFFFDb") << QString();
}

// Where comparing the texts cannot tell which of stray bytes that show
// alike an edit took, nothing is stored and the bytes at stake are named.
void TestEditedBytes::untoldStandInsNamed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, edited);
    QFETCH(QString, why);
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QByteArray stored;
    QString refusal;
    QCOMPARE(editedBytes(utf8, bytes, textOfBytes(utf8, bytes), edited, &stored, &refusal), why.isEmpty());
    QCOMPARE(why.isEmpty() ? QString() : refusal, why);
}

// Edits of thousands of characters on both sides of a byte that is no text:
// which stand-in is that byte cannot be told, so the Save is refused naming
// it; with the byte typed over too, nothing is left to tell and it is stored.
void TestEditedBytes::editsTooManyToTellApart()
{
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    const QByteArray run(1500, 'a');
    const QByteArray bytes = "<" + run + "\xff" + run + ">";
    const QString opened = textOfBytes(utf8, bytes);
    QString edited = opened;
    edited.replace(QLatin1Char('a'), QLatin1Char('b'));
    QByteArray out;
    QString why;
    QVERIFY(!editedBytes(utf8, bytes, opened, edited, &out, &why));
    QCOMPARE(why, QStringLiteral("Изменения слишком велики, чтобы различить среди них байты, которые не являются "
                                 "текстом в кодировке UTF-8: 1 байт (ff) в байте 1502 документа; в тексте до изменения "
                                 "это строка 1, позиция 1502. Их нельзя сохранить, не зная, какие из них изменены; "
                                 "сохраните изменения по частям"));
    edited.replace(QChar(0xfffd), QLatin1Char('-'));
    QVERIFY2(editedBytes(utf8, bytes, opened, edited, &out, &why), qPrintable(why));
    QCOMPARE(out, "<" + QByteArray(1500, 'b') + "-" + QByteArray(1500, 'b') + ">");
}

QTEST_MAIN(TestEditedBytes)
#include "tst_editedbytes.moc"
