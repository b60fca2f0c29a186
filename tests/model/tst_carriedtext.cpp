#include "model/carriedtext.h"

#include <QTextCodec>
#include <QtTest>

class TestCarriedText : public QObject
{
    Q_OBJECT

private slots:
    void firstUncarried_data();
    void firstUncarried();
    void asciiAsIs_data();
    void asciiAsIs();
};

void TestCarriedText::firstUncarried_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");

    QTest::newRow("all carried") << "windows-1251" << QStringLiteral("Сумма «5» — №1\nИНН") << "";
    QTest::newRow("empty") << "US-ASCII" << "" << "";
    QTest::newRow("first of several") << "windows-1251" << QString::fromUtf8("Назначение\n  за Ω中😀")
                                      << "В кодировке windows-1251 нет символа «Ω» (U+03A9): строка 2, позиция 6";
    QTest::newRow("at the very start") << "ISO-8859-1" << QStringLiteral("Жук\n")
                                       << "В кодировке ISO-8859-1 нет символа «Ж» (U+0416): строка 1, позиция 1";
    QTest::newRow("beyond the BMP, whole") << "KOI8-R" << QString::fromUtf8("ab\n\nc😀")
                                           << "В кодировке KOI8-R нет символа «😀» (U+1F600): строка 3, позиция 2";
    QTest::newRow("control character by number") << "US-ASCII" << QString::fromUtf8("a\nb\xc2\x85")
                                                 << "В кодировке US-ASCII нет символа U+0085: строка 2, позиция 2";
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
    for (ushort c = 0x20; c < 0x7f; ++c)
        ascii += QChar(c);
    ascii += QStringLiteral("\t\r\n");
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    textCodec->fromUnicode(before.constData(), before.size(), &state);
    const QByteArray after = textCodec->fromUnicode(ascii.constData(), ascii.size(), &state);
    QCOMPARE(after == ascii.toLatin1(), asIs);
}

QTEST_MAIN(TestCarriedText)
#include "tst_carriedtext.moc"
