#include "tests/support/fixtures.h"

#include <QtTest>

#include <memory>

namespace {

// Marks the characters of a value in the print of its neutral twin.
const QChar kMark(0x00A4);

// The characters after which a form may break a value: blank to '.', ';'.
bool breaks(QChar c)
{
    return (c >= QLatin1Char(' ') && c <= QLatin1Char('.')) || c == QLatin1Char(';');
}

// The value with every character but its break characters marked: it
// breaks as the value does and looks like nothing in a template.
QString neutral(QString value)
{
    for (QChar &c : value)
        if (!breaks(c))
            c = kMark;
    return value;
}

// The print form of a fixture in which the text stored is replaced by value.
QString printed(const QString &file, const QString &stored, const QString &value)
{
    QString text = decodeText(fixture(file));
    if (!text.contains(stored))
        return QStringLiteral("no %1 in %2").arg(stored, file);
    text.replace(stored, value.toHtmlEscaped());
    QString error;
    QByteArray data = encodeText(text, &error);
    CUfebsReader reader(true);
    std::unique_ptr<CNode> node(reader.readData(&data, false));
    return node ? node->printForm() : reader.errorString();
}

} // namespace

class TestPrintedValues : public QObject
{
    Q_OBJECT

private slots:
    void valueIsNeverPlaceholder_data();
    void valueIsNeverPlaceholder();
};

void TestPrintedValues::valueIsNeverPlaceholder_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("value");
    // The print of an ordinary value, as it has always been; or empty.
    QTest::addColumn<QString>("golden");

    struct Form
    {
        const char *name;
        const char *file;
        const char *stored;
        // A value that reads like a key of the form.
        const char *keyLike;
    };
    const Form forms[] = {
        {"ED107 remark", "payment/ed107.xml",
         "/ACC/Расчёты по сделкам CLS за 12.02.2013, валюта USD, контрагент CLS Bank International",
         "/REC/CLS Value Date 12.02.2013 -> USD 10,000,000.00"},
        {"ED107 bank", "payment/ed107.xml", "Agent Bank &amp; Trust", "Bank Value > Trust"},
        {"ED108 transfer", "payment/ed108.xml", "Оплата электроэнергии за февраль",
         "see RemittanceInfo > 1"},
        {"ED101 payer", "payment/ed101.xml",
         "Общество с ограниченной ответственностью &quot;Ромашка &amp; Лютик&quot;",
         "оплата по счету #24 > 5 шт"},
        {"ED374 participant", "besp/harness/ED374.xml", "Расчетно-кассовый центр Невский", "Банк BIC > 1"},
        {"ED211 entry", "statement/harness/ED211.xml", "000187", "#05 > 1"},
    };
    const char *const tricky[] = {"x Value > y", "<Name>", "#24 > 5", "a <b> c", "Num >", "ООО <Name> банк"};
    for (const Form &form : forms) {
        const QString stored = QString::fromUtf8(form.stored);
        QStringList values{QString::fromUtf8(form.keyLike)};
        for (const char *value : tricky)
            values << QString::fromUtf8(value);
        for (const QString &value : qAsConst(values))
            QTest::addRow("%s: %s", form.name, qPrintable(value)) << form.file << stored << value << QString();
        QTest::addRow("%s: ordinary value", form.name)
            << form.file << stored << QStringLiteral("Value Date 12.02.2013 Num 5 #24 BIC 1")
            << QStringLiteral("printedvalues/%1.txt").arg(QString::fromLatin1(form.name).replace(' ', '_'));
    }
}

// The value prints where a value without brackets or keys of the same
// shape prints, as far as its field allows; every other character of the
// form stays, and no placeholder is left.
void TestPrintedValues::valueIsNeverPlaceholder()
{
    QFETCH(QString, file);
    QFETCH(QString, stored);
    QFETCH(QString, value);
    QFETCH(QString, golden);
    const QString form = printed(file, stored, value);
    const QString twin = printed(file, stored, neutral(value));
    QVERIFY2(!twin.contains(QRegularExpression(QStringLiteral("<[^<>\r\n]*>"))), qPrintable(twin));
    QCOMPARE(form.size(), twin.size());
    QString shown;
    for (int i = 0; i < form.size(); ++i) {
        if (twin.at(i) == kMark)
            shown += form.at(i);
        else
            QVERIFY2(form.at(i) == twin.at(i), qPrintable(QStringLiteral("at %1:\n%2").arg(i).arg(form)));
    }
    QString marked = value;
    marked.remove(QRegularExpression(QStringLiteral("[ -.;]")));
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown, marked.left(shown.size()));
    if (!golden.isEmpty())
        QCOMPARE(form.toUtf8(), fixture(golden));
}

QTEST_GUILESS_MAIN(TestPrintedValues)
#include "tst_printedvalues.moc"
