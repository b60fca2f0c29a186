#include "model/carriedtext.h"

#include <QTextCodec>
#include <QtTest>

class TestCarriedText : public QObject
{
    Q_OBJECT

private slots:
    void firstUncarried_data();
    void firstUncarried();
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

QTEST_MAIN(TestCarriedText)
#include "tst_carriedtext.moc"
