#include "model/editedbytes.h"

#include <QRandomGenerator>
#include <QTextCodec>
#include <QtTest>

namespace {

// "Счёт 170: " in UTF-8 (14 bytes), then "Привет" in windows-1251 and fe ff
// c3: 9 bytes that are not UTF-8, each shown as U+FFFD.
QByteArray notice()
{
    return QStringLiteral("Счёт 170: ").toUtf8() + QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2\xfe\xff\xc3");
}

QString untext(const QString &codec, int count, const QString &bytes, const QString &where, const QString &place)
{
    return QStringLiteral("Изменение затрагивает байты, которые не являются текстом в кодировке %1: %2 байт (%3) в %4 "
                          "документа; в тексте до изменения это %5. Сохранить их можно, только не изменяя текст на "
                          "их месте")
        .arg(codec, QString::number(count), bytes, where, place);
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

} // namespace

class TestEditedBytes : public QObject
{
    Q_OBJECT

private slots:
    void edits_data();
    void edits();
    void insertionKeepsEveryByte_data();
    void insertionKeepsEveryByte();
};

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
    QTest::newRow("typed over them") << utf8 << doc << 10 << 3 << "x" << QByteArray()
                                     << untext(utf8, 3, "cf f0 e8", "байтах 15–17", "строка 1, позиции 11–13");
    QTest::newRow("one deleted") << utf8 << doc << 18 << 1 << "" << QByteArray()
                                 << untext(utf8, 1, "c3", "байте 23", "строка 1, позиция 19");
    QTest::newRow("the whole replaced")
        << utf8 << doc << 0 << 19 << "Счёт 171" << QByteArray()
        << untext(utf8, 9, "cf f0 e8 e2 e5 f2 fe ff c3", "байтах 15–23", "строка 1, позиции 11–19");
    QTest::newRow("more than are shown")
        << utf8 << QByteArray(20, '\x80') << 0 << 20 << "x" << QByteArray()
        << untext(utf8, 20, QStringLiteral("80 ").repeated(16) + QStringLiteral("…"), "байтах 1–20", "строка 1, позиции 1–20");
    QTest::newRow("on two lines") << utf8 << QByteArray("a\xff\nb\xfe") << 0 << 5 << "z" << QByteArray()
                                  << untext(utf8, 2, "ff fe", "байтах 2–5", "строка 1, позиция 2 — строка 2, позиция 2");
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
    QTest::newRow("an empty document") << utf8 << QByteArray() << 0 << 0 << "abc" << QByteArray("abc") << "";
}

// Only the text typed is encoded; bytes it would take the place of that
// are not text of the codec are refused, named.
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
    const bool taken = editedBytes(textCodec, bytes, opened, edited, &out, &why);
    QCOMPARE(why, refusal);
    QCOMPARE(taken, refusal.isEmpty());
    QCOMPARE(out.toHex(' '), stored.toHex(' '));
}

void TestEditedBytes::insertionKeepsEveryByte_data()
{
    QTest::addColumn<QString>("codec");
    QTest::newRow("UTF-8") << "UTF-8";
    QTest::newRow("windows-1251") << "windows-1251";
    QTest::newRow("Shift_JIS") << "Shift_JIS";
    QTest::newRow("GB18030") << "GB18030";
}

// Text put in anywhere in random bytes, some of them no text, is taken,
// and every byte stays, in order, around the bytes of what was typed.
void TestEditedBytes::insertionKeepsEveryByte()
{
    QFETCH(QString, codec);
    QTextCodec *textCodec = QTextCodec::codecForName(codec.toLatin1());
    QVERIFY(textCodec);
    QRandomGenerator random(84);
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
        QVERIFY2(editedBytes(textCodec, bytes, opened, edited, &out, &why),
                 qPrintable(bytes.toHex(' ') + " at " + QString::number(at) + ": " + why));
        const QByteArray put = textCodec->fromUnicode(typed);
        bool kept = false;
        for (int split = 0; split <= bytes.size() && !kept; ++split)
            kept = out == bytes.left(split) + put + bytes.mid(split);
        QVERIFY2(kept, qPrintable(bytes.toHex(' ') + " at " + QString::number(at) + ": " + out.toHex(' ')));
    }
}

QTEST_MAIN(TestEditedBytes)
#include "tst_editedbytes.moc"
