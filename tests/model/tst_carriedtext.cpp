/*
 * Tests the helpers that decide whether a QTextCodec can encode a text. The data slots feed rows
 * through QFETCH, and each test compares a helper against a second source: carries against
 * firstUncarried, writesAsciiAsIs against the bytes the codec really emits, encodedText sizes
 * across codecs and threads, and sinkText against an expected string built letter by letter. The
 * codec is looked up by name in each slot, and the test fails early if Qt lacks that codec.
 */
#include "model/carriedtext.h"
#include "model/documentsink.h"

#include <QRandomGenerator>
#include <QTextCodec>
#include <QtTest>

#include <thread>

class TestCarriedText : public QObject
{
    Q_OBJECT

private slots:
    void firstUncarried_data();
    void firstUncarried();
    void asciiAsIs_data();
    void asciiAsIs();
    void codecsToldApart();
    void referencesWhatIsLacking_data();
    void referencesWhatIsLacking();
};

void TestCarriedText::firstUncarried_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");

    QTest::newRow("all carried") << "windows-1251" << QStringLiteral("Сумма «5» — №1\nИНН") << "";
    QTest::newRow("empty") << "US-ASCII" << "" << "";
    // Positions count from 1 within the line: in "  за Ω", Ω follows two blanks, з, а and a blank,
    // so it is at position 6. Nothing after it is named.
    QTest::newRow("first of several") << "windows-1251" << QString::fromUtf8("Назначение\n  за Ω中😀")
                                      << "В кодировке windows-1251 нет символа «Ω» (U+03A9): строка 2, позиция 6";
    QTest::newRow("at the very start") << "ISO-8859-1" << QStringLiteral("Жук\n")
                                       << "В кодировке ISO-8859-1 нет символа «Ж» (U+0416): строка 1, позиция 1";
    // The emoji is a surrogate pair but is named whole as U+1F600 at position 2, right after c.
    // The empty second line still counts.
    QTest::newRow("beyond the BMP, whole") << "KOI8-R" << QString::fromUtf8("ab\n\nc😀")
                                           << "В кодировке KOI8-R нет символа «😀» (U+1F600): строка 3, позиция 2";
    // A control character has no glyph worth quoting, so only its number is named, with no
    // guillemets.
    QTest::newRow("control character by number") << "US-ASCII" << QString::fromUtf8("a\nb\xc2\x85")
                                                 << "В кодировке US-ASCII нет символа U+0085: строка 2, позиция 2";
    // A lone high surrogate has no code point to encode, so even UTF-8 lacks it, and it too is
    // named by number only.
    QTest::newRow("unpaired surrogate") << "UTF-8" << QString(QChar(0xd800))
                                        << "В кодировке UTF-8 нет символа U+D800: строка 1, позиция 1";
    QTest::newRow("UTF-16 carries all") << "UTF-16" << QString::fromUtf8("Ω中😀") << "";
}

void TestCarriedText::firstUncarried()
{
    QFETCH(QString, codec);
    QFETCH(QString, text);
    QFETCH(QString, named);
    QTextCodec *textCodec = QTextCodec::codecForName(codec.toLatin1());
    QVERIFY(textCodec);
    // An index into the QString, expected to be -1 whenever every character is carried.
    const qsizetype index = ::firstUncarried(textCodec, text);
    QCOMPARE(carries(textCodec, text), named.isEmpty());
    if (named.isEmpty()) {
        QCOMPARE(index, qsizetype(-1));
        return;
    }
    QVERIFY(index >= 0);
    QCOMPARE(uncarriedText(textCodec, text, index), named);
}

void TestCarriedText::asciiAsIs_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QString>("before"); // carried by the codec
    QTest::addColumn<bool>("asIs");

    QTest::newRow("windows-1251") << "windows-1251" << QStringLiteral("Банк") << true;
    QTest::newRow("KOI8-R") << "KOI8-R" << QStringLiteral("Банк") << true;
    QTest::newRow("UTF-8") << "UTF-8" << QString::fromUtf8("Банк 中😀") << true;
    QTest::newRow("switches modes") << "ISO-2022-JP" << QString::fromUtf8("中文") << false;
    QTest::newRow("two bytes a character") << "UTF-16LE" << QStringLiteral("Банк") << false;
    QTest::newRow("EBCDIC") << "IBM037" << QStringLiteral("Bank") << false;
}

// A codec said to write ASCII as it is does so after any text it carries.
void TestCarriedText::asciiAsIs()
{
    QFETCH(QString, codec);
    QFETCH(QString, before);
    QFETCH(bool, asIs);
    QTextCodec *textCodec = QTextCodec::codecForName(codec.toLatin1());
    QVERIFY(textCodec);
    QCOMPARE(writesAsciiAsIs(textCodec), asIs);
    QString ascii;
    // Every printable ASCII character from 0x20 to 0x7e, plus tab, CR and LF below.
    for (ushort c = 0x20; c < 0x7f; ++c)
        ascii += QChar(c);
    ascii += QStringLiteral("\t\r\n");
    // IgnoreHeader keeps a byte order mark out of the bytes, and the one state spans both calls. A
    // mode switched on by "before" therefore still holds for the ASCII: after ISO-2022-JP writes
    // 中文, plain ASCII bytes are not what follows.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    textCodec->fromUnicode(before.constData(), before.size(), &state);
    const QByteArray after = textCodec->fromUnicode(ascii.constData(), ascii.size(), &state);
    QCOMPARE(after == ascii.toLatin1(), asIs);
}

// What is known of one codec is never taken for another's, asked in turn
// and in another thread: a UTF-32 encoder's unwritten bytes are cut, and
// only there.
void TestCarriedText::codecsToldApart()
{
    // Four code points: a, U+1F600, a blank and Ω. In UTF-8 that is 1+4+1+2 = 8 bytes, and in
    // UTF-16 it is 5 units, or 10 bytes, with no header.
    const QString text = QString::fromUtf8("a\xf0\x9f\x98\x80 Ω");
    // UTF-32 is asked first and again last, with other codecs in between, so anything one codec
    // leaves behind would change a later size.
    const QVector<QPair<QByteArray, int>> sizes = {{"UTF-32", 16}, {"windows-1251", 4}, {"UTF-32BE", 16},
                                                   {"UTF-8", 8},   {"UTF-32LE", 16},    {"UTF-16", 10},
                                                   {"UTF-32", 16}};
    const auto sizesRight = [&] {
        for (const auto &size : sizes) {
            QTextCodec *codec = QTextCodec::codecForName(size.first);
            QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
            if (!codec || encodedText(codec, text, &state).size() != size.second)
                return false;
        }
        return true;
    };
    QVERIFY(sizesRight());
    bool inThread = false;
    // The thread is joined before inThread is read, so the flag is read only after the thread has
    // finished.
    std::thread([&] { inThread = sizesRight(); }).join();
    QVERIFY(inThread);
}

void TestCarriedText::referencesWhatIsLacking_data()
{
    QTest::addColumn<QByteArray>("codec");
    for (const char *codec : {"windows-1251", "KOI8-R", "ISO-8859-1", "US-ASCII", "IBM037", "UTF-8", "UTF-16",
                              "UTF-32", "Shift_JIS", "GB18030", "ISO-2022-JP"})
        QTest::newRow(codec) << QByteArray(codec);
}

// Random texts of letters some codecs lack: a text is carried when it
// reads back from its bytes as itself, and a save writes each character
// that does not as its reference, and a CR, and nothing else.
void TestCarriedText::referencesWhatIsLacking()
{
    QFETCH(QByteArray, codec);
    QTextCodec *textCodec = QTextCodec::codecForName(codec);
    QVERIFY(textCodec);
    const QStringList letters = {QStringLiteral("a"),  QStringLiteral("Z"),  QStringLiteral("0"),
                                 QStringLiteral(" "),  QStringLiteral("\""), QStringLiteral("\n"),
                                 QStringLiteral("\r"), QStringLiteral("\t"), QStringLiteral("Ё"),
                                 QStringLiteral("ж"),  QStringLiteral("é"),  QStringLiteral("€"),
                                 QStringLiteral("✓"),  QStringLiteral("Ω"),  QStringLiteral("中"),
                                 QStringLiteral("ｶ"),  QStringLiteral("\u00a0"), QStringLiteral("\ufeff"),
                                 QStringLiteral("\ufffd"), QString::fromUtf8("\xf0\x9d\x84\x9e")};
    // A fixed seed makes the 300 rounds the same on every run, so a failure can be repeated.
    QRandomGenerator random(1251);
    for (int round = 0; round < 300; ++round) {
        QString text;
        QString written;
        // bounded's upper limit is excluded, so each text has 1 to 23 letters.
        for (int i = random.bounded(1, 24); i > 0; --i) {
            const QString &letter = letters.at(random.bounded(int(letters.size())));
            text += letter;
            // CR is written as a reference even where the codec carries it.
            if (letter == QLatin1String("\r"))
                written += QStringLiteral("&#13;");
            else if (::firstUncarried(textCodec, letter) < 0)
                written += letter;
            else
                written += QStringLiteral("&#%1;").arg(letter.toUcs4().first());
        }
        QCOMPARE(carries(textCodec, text), ::firstUncarried(textCodec, text) < 0);
        QCOMPARE(sinkText(text, textCodec), written);
        // The written text holds only carried letters and ASCII references, so the codec must
        // carry it whole.
        QVERIFY(carries(textCodec, written));
    }
}

QTEST_MAIN(TestCarriedText)
#include "tst_carriedtext.moc"
