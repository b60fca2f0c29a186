#include "model/node.h"
#include "shell/base64lines.h"
#include "tests/support/randomtext.h"

#include <QtTest>

namespace {

// count Base64 digits, not all alike.
QString digits(int count, uint seed = 1)
{
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        text += alphabet.at(int(seed >> 26));
    }
    return text;
}

// count digits broken by line feeds at random places, into lines of 1 to
// 150 digits.
QString brokenDigits(int count, uint seed = 5)
{
    return brokenAtRandom(digits(count, seed), QStringLiteral("\n"), seed);
}

QString element(const QString &name, const QString &content)
{
    return QStringLiteral("<%1>%2</%1>").arg(name, content);
}

// The shown text without its added breaks.
QString withoutAdded(const CShownText &shown)
{
    QString text = shown.text;
    for (auto at = shown.added.crbegin(); at != shown.added.crend(); ++at)
        text.remove(*at, 1);
    return text;
}

} // namespace

class TestBase64Lines : public QObject
{
    Q_OBJECT

private slots:
    void runsOfBase64Contents_data();
    void runsOfBase64Contents();
    void linesOfRun();
    void linesJoinedByWhiteSpace_data();
    void linesJoinedByWhiteSpace();
};

void TestBase64Lines::runsOfBase64Contents_data()
{
    QTest::addColumn<QString>("text");
    // The breaks added: between the lines of each run cut, and before
    // each such run that does not start a line.
    QTest::addColumn<int>("added");

    const QString run = digits(8000);
    const QString attachment = QStringLiteral("ed:ProprietoryAttachment");
    QTest::newRow("no run past the limit") << element(attachment, digits(kLongBase64Run)) << 0;
    QTest::newRow("attachment") << QStringLiteral("<ed:ED501>\n  ") + element(attachment, run) + "\n</ed:ED501>\n"
                                << 106;
    QTest::newRow("document, signature object and value, without a prefix")
        << element("ed:ProprietoryDocument", run) + element("sen:Object", digits(9000, 2))
               + element("dsig:MACValue", digits(4097, 3)) + element("ProprietoryAttachment", digits(5000, 4))
        << 106 + 119 + 54 + 66;
    QTest::newRow("content on lines of its own") << element(attachment, "\n" + run + "\n") << 105;
    QTest::newRow("padded") << element(attachment, digits(5001) + "==") << 66;
    QTest::newRow("own breaks at random places, some runs long")
        << element(attachment, brokenDigits(20000) + "\n" + run + "\r\n" + digits(6000, 9) + "\n" + brokenDigits(3000))
        << 105 + 78;
    QString mimeLines;
    for (int width = 76; width < 76 + 32; ++width)
        mimeLines += digits(width, uint(width)) + QLatin1Char('\n');
    QTest::newRow("lines of every width beside a run")
        << element("ed:ProprietoryDocument", mimeLines) + element(attachment, run) << 106;
    QTest::newRow("run in another element") << element("ed:Purpose", run) << 0;
    QTest::newRow("run in an element named alike") << element("ed:XObject", run) + element("ed:ObjectX", run)
                                                   << 0;
    QTest::newRow("run in an attribute") << QStringLiteral("<ed:ProprietoryAttachment a=\"%1\">QUJD</ed:ProprietoryAttachment>")
                                                .arg(run)
                                         << 0;
    QTest::newRow("run after an empty Base64 element")
        << QStringLiteral("<ed:ED501><ed:ProprietoryAttachment/>%1</ed:ED501>").arg(run) << 0;
    QTest::newRow("run after a Base64 element's end") << element(attachment, "QUJD") + run << 0;
    QTest::newRow("run in a comment, a CDATA section and an instruction")
        << element(attachment, QStringLiteral("<!-- %1 --><![CDATA[%1]]><?pi %1?>").arg(run)) << 0;
    QTest::newRow("a quoted '>' in the tag") << QStringLiteral("<ed:ProprietoryAttachment a=\"x>y\">%1</ed:ProprietoryAttachment>")
                                                    .arg(run)
                                             << 106;
}

// Long runs of digits in Base64 contents show on lines of their own,
// whatever breaks the rest of the text holds, and nowhere else; the text
// without the breaks added is the text given.
void TestBase64Lines::runsOfBase64Contents()
{
    QFETCH(QString, text);
    QFETCH(int, added);
    const CShownText shown = base64Lines(text);
    QCOMPARE(withoutAdded(shown), text);
    for (int at : shown.added)
        QCOMPARE(shown.text.at(at), QLatin1Char('\n'));
    QCOMPARE(shown.added.size(), added);
    if (added == 0)
        QCOMPARE(shown.text, text);
    for (const QStringRef &line : shown.text.splitRef(QLatin1Char('\n')))
        QVERIFY2(line.size() < 200 || added == 0, qPrintable(line.left(200).toString()));
}

// A run's lines start a line of their own and are kBase64LineWidth long
// but the last, and each break between them is one added.
void TestBase64Lines::linesOfRun()
{
    const QString run = digits(kBase64LineWidth * 60 + 30);
    const QString text =
        QStringLiteral("<a>\n  <ed:ProprietoryAttachment>") + run + QStringLiteral("</ed:ProprietoryAttachment>\n</a>\n");
    const CShownText shown = base64Lines(text);
    QStringList lines;
    for (int at = 0; at < run.size(); at += kBase64LineWidth)
        lines << run.mid(at, kBase64LineWidth);
    QCOMPARE(shown.text, QStringLiteral("<a>\n  <ed:ProprietoryAttachment>\n") + lines.join(QLatin1Char('\n'))
                             + QStringLiteral("</ed:ProprietoryAttachment>\n</a>\n"));
    QCOMPARE(shown.added.size(), 61);
    QCOMPARE(shown.added.first(), text.indexOf(run));
}

void TestBase64Lines::linesJoinedByWhiteSpace_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("width"); // of the content's runs of digits
    QTest::addColumn<QStringList>("lines"); // the lines of the content shown, all but the last

    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << digits(kBase64LineWidth, uint(i + 1));
    const auto shown = [](QStringList lines, const QString &separator) {
        lines.removeLast();
        for (QString &line : lines)
            line += separator;
        return lines;
    };
    for (const char *separator : {"&#13;", "&#xD;", "&#xd;", "&#10;", "&#9;", "&#x20;", " ", "\t", "  \t "})
        QTest::addRow("lines of 76 joined by \"%s\"", separator)
            << QString::fromLatin1(separator) << kBase64LineWidth
            << shown(lines, QString::fromLatin1(separator));
    QStringList groups;
    for (int i = 0; i < 100; ++i)
        groups << digits(64, uint(i + 1));
    QTest::newRow("groups of 64 joined by blanks") << QStringLiteral(" ") << 64 << shown(groups, QStringLiteral(" "));
    QStringList wideShown;
    for (int i = 0; i < 100; ++i) {
        const QString run = digits(100, uint(i + 1));
        wideShown << run.left(kBase64LineWidth) << run.mid(kBase64LineWidth) + QLatin1Char(' ');
    }
    wideShown.removeLast();
    QTest::newRow("runs wider than a line joined by blanks") << QStringLiteral(" ") << 100 << wideShown;
}

// A long line of a Base64 content whose runs are joined by white space, a
// blank, a tab or a reference to a CR, a line feed, a tab or a blank,
// shows on lines that end after its white space, or at the width where a
// run is wider; the text without the breaks added is the text given.
void TestBase64Lines::linesJoinedByWhiteSpace()
{
    QFETCH(QString, separator);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    QStringList runs;
    for (int i = 0; i < 100; ++i)
        runs << digits(width, uint(i + 1));
    const QString content = runs.join(separator);
    const QString text = QStringLiteral("<a>\n  <ed:ProprietoryAttachment>") + content
                         + QStringLiteral("</ed:ProprietoryAttachment>\n</a>\n");
    const CShownText shown = base64Lines(text);
    QCOMPARE(withoutAdded(shown), text);
    const QStringList shownLines = shown.text.split(QLatin1Char('\n'));
    QCOMPARE(shownLines.at(1), QStringLiteral("  <ed:ProprietoryAttachment>"));
    QCOMPARE(shownLines.mid(2, lines.size()), lines);
    QCOMPARE(shown.added.size(), lines.size() + 1);
}

QTEST_APPLESS_MAIN(TestBase64Lines)

#include "tst_base64lines.moc"
