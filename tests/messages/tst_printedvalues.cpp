#include "model/fields.h"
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

// The value with every character but its break characters and line feeds
// marked: it breaks as the value does and looks like nothing in a template.
QString neutral(QString value)
{
    for (QChar &c : value)
        if (!breaks(c) && c != QLatin1Char('\n'))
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

using FieldValues = QList<QPair<int, QString>>;

// The print form of a fixture with the fields given set.
QString printedWith(const QString &file, const FieldValues &values)
{
    std::unique_ptr<CED> message(readFixture(file));
    if (!message)
        return QStringLiteral("no %1").arg(file);
    for (const auto &value : values)
        message->field(value.first) = value.second;
    return message->printForm();
}

QString storedValue(const QString &file, int field)
{
    std::unique_ptr<CED> message(readFixture(file));
    return message ? message->field(field) : QString();
}

// The characters of a value that its neutral twin marks.
QString markedOf(QString value)
{
    return value.remove(QRegularExpression(QStringLiteral("[ -.;\\n]")));
}

// The characters of form where twin has marks, in order.
QString shownAtMarks(const QString &form, const QString &twin)
{
    QString shown;
    for (int i = 0; i < twin.size() && i < form.size(); ++i) {
        if (twin.at(i) == kMark)
            shown += form.at(i);
    }
    return shown;
}

// The lines of a print, marks blanked and trailing blanks dropped.
QStringList shownLines(QString print)
{
    QStringList lines = print.replace(kMark, QLatin1Char(' ')).split(QStringLiteral("\r\n"));
    for (QString &line : lines) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
    }
    return lines;
}

// Whether print holds every line of form in order, and between them only
// lines inserted for a value: blank but for column rules ('|'). Otherwise
// the first line that is neither.
QString foreignLine(const QStringList &print, const QStringList &form)
{
    int next = 0;
    for (const QString &line : print) {
        if (next < form.size() && line == form.at(next))
            ++next;
        else if (!QString(line).remove(QLatin1Char('|')).trimmed().isEmpty())
            return line;
    }
    return next == form.size() ? QString() : QStringLiteral("missing: ") + form.at(next);
}

// Short lines, one a line: "стр01", "стр02", …
QString shortLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("стр%1").arg(i, 2, 10, QLatin1Char('0'));
    return lines.join(QLatin1Char('\n'));
}

// A name of 160 characters: words of letters and digits.
QString longName()
{
    QString name = QStringLiteral("слово001");
    for (int i = 2; i <= 20; ++i)
        name += QStringLiteral(" слово%1").arg(i, 2, 10, QLatin1Char('0'));
    return name;
}

} // namespace

class TestPrintedValues : public QObject
{
    Q_OBJECT

private slots:
    void valueIsNeverPlaceholder_data();
    void valueIsNeverPlaceholder();
    void longValueWritesOverNothing_data();
    void longValueWritesOverNothing();
    void requestKeepsDispatchDate_data();
    void requestKeepsDispatchDate();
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

void TestPrintedValues::longValueWritesOverNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    // Lines the form grows by, or -1 when not counted.
    QTest::addColumn<int>("grows");

    struct Box
    {
        const char *name;
        const char *file;
        int field;
        // Short lines the box holds.
        int lines;
    };
    const Box boxes[] = {
        {"ED101 purpose", "payment/ed101.xml", Field::Purpose, 5},
        {"ED101 payer", "payment/ed101.xml", Field::PayerName, 8},
        {"ED101 payee", "payment/ed101.xml", Field::PayeeName, 10},
        {"ED103 purpose", "payment/ed103.xml", Field::Purpose, 3},
        {"ED103 payer", "payment/ed103.xml", Field::PayerName, 5},
        {"ED103 payee", "payment/ed103.xml", Field::PayeeName, 5},
        {"ED104 purpose", "payment/ed104.xml", Field::Purpose, 4},
        {"ED104 payer", "payment/ed104.xml", Field::PayerName, 5},
        {"ED104 payee", "payment/ed104.xml", Field::PayeeName, 4},
        {"ED105 purpose", "payment/ed105.xml", Field::Purpose, 5},
        {"ED105 payer", "payment/ed105.xml", Field::PayerName, 4},
        {"ED105 payee", "payment/ed105.xml", Field::PayeeName, 5},
        {"ED107 bank information", "payment/ed107.xml", Field::Sndr2RecvrInfo, 2},
        {"ED107 beneficiary", "payment/ed107.xml", Field::BeneficiaryName, 1},
        {"ED113 purpose", "payment/ed113.xml", Field::Purpose, 3},
        {"ED113 payer", "payment/ed113.xml", Field::PayerName, 5},
        {"ED113 payee", "payment/ed113.xml", Field::PayeeName, 5},
        {"ED114 purpose", "payment/ed114.xml", Field::Purpose, 4},
        {"ED114 payer", "payment/ed114.xml", Field::PayerName, 5},
        {"ED114 payee", "payment/ed114.xml", Field::PayeeName, 4},
    };
    for (const Box &box : boxes) {
        for (const int more : {0, 1, 7})
            QTest::addRow("%s, %d lines", box.name, box.lines + more)
                << box.file << box.field << shortLines(box.lines + more) << more;
        QTest::addRow("%s, 160 characters", box.name) << box.file << box.field << longName() << -1;
    }
    // A payment id flows down the column of "Код": 10 digits a line.
    const struct
    {
        const char *name;
        const char *file;
        int rows;
    } codes[] = {{"ED101", "payment/ed101.xml", 3}, {"ED103", "payment/ed103.xml", 3},
                 {"ED104", "payment/ed104.xml", 3}, {"ED105", "payment/ed105.xml", 1},
                 {"ED113", "payment/ed113.xml", 3}, {"ED114", "payment/ed114.xml", 3}};
    for (const auto &code : codes) {
        for (const int digits : {20, 60})
            QTest::addRow("%s payment id, %d digits", code.name, digits)
                << code.file << int(Field::PaymentID) << QStringLiteral("0123456789").repeated(digits / 10)
                << qMax(0, digits / 10 - code.rows);
    }
}

// A value that does not fit its box: every character of it prints, in
// order, and so does every character of the other values that run down the
// form; the form grows below it by lines that hold nothing but values and
// column rules; every other line of the form, values and captions alike,
// prints as with a one-character value.
void TestPrintedValues::longValueWritesOverNothing()
{
    QFETCH(QString, file);
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(int, grows);
    QCOMPARE(longName().size(), 160);
    // The bank order's values have rows of their own.
    const QList<int> running = file.contains(QLatin1String("ed107"))
        ? QList<int>()
        : QList<int>{Field::Purpose, Field::PayerName, Field::PayeeName, Field::PaymentID};
    FieldValues values{{field, value}};
    FieldValues neutralOthers;
    for (const int other : running) {
        if (other == field)
            continue;
        values << qMakePair(other, storedValue(file, other));
        neutralOthers << qMakePair(other, neutral(values.last().second));
    }
    const QString form = printedWith(file, {{field, value}});
    QVERIFY2(!form.contains(QLatin1Char('<')), qPrintable(form));
    for (const auto &shown : qAsConst(values)) {
        FieldValues twin{{field, value}, {shown.first, neutral(shown.second)}};
        QCOMPARE(shownAtMarks(form, printedWith(file, twin)), markedOf(shown.second));
    }

    const QStringList lines = shownLines(printedWith(file, neutralOthers + FieldValues{{field, neutral(value)}}));
    const QStringList shortForm = shownLines(printedWith(file, neutralOthers + FieldValues{{field, QString(kMark)}}));
    const QString foreign = foreignLine(lines, shortForm);
    QVERIFY2(foreign.isEmpty(), qPrintable(foreign + QStringLiteral("\n") + form));
    if (grows >= 0)
        QCOMPARE(lines.size() - shortForm.size(), grows);
}

void TestPrintedValues::requestKeepsDispatchDate_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("ED103") << "payment/ed103.xml";
    QTest::newRow("ED113") << "payment/ed113.xml";
}

// The purpose of five short lines on a payment request: the date of
// dispatch stays under its caption.
void TestPrintedValues::requestKeepsDispatchDate()
{
    QFETCH(QString, file);
    const QString purpose = QStringLiteral("Оплата по счету 15\nза январь\nза февраль\nза март\nНДС не облагается");
    const QStringList lines = printedWith(file, {{Field::Purpose, purpose}}).split(QStringLiteral("\r\n"));
    const int purposeAt = lines.indexOf(QRegularExpression(QStringLiteral("^Оплата по счету 15 *$")));
    QVERIFY(purposeAt > 0);
    QCOMPARE(lines.at(purposeAt - 1), QStringLiteral("Назначение платежа"));
    const QStringList purposeLines = purpose.split(QLatin1Char('\n'));
    for (int i = 0; i < purposeLines.size(); ++i)
        QCOMPARE(lines.at(purposeAt + i).trimmed(), purposeLines.at(i));
    const int captionAt = lines.indexOf(
        QStringLiteral("Дата отсылки (вручения) плательщику предусмотренных договором документов"));
    QVERIFY(captionAt > purposeAt + 4);
    QCOMPARE(lines.at(captionAt + 1), QStringLiteral("21.01.2013"));
}

QTEST_GUILESS_MAIN(TestPrintedValues)
#include "tst_printedvalues.moc"
