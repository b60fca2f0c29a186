#include "shell/base64lines.h"

#include <QtTest>

#include <functional>

namespace {

using CEdit = std::function<void(QString &shown)>;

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

// Lines of the given widths, each of digits and ending in end.
QString linesOf(const QList<int> &widths, const QString &end = QStringLiteral("\n"))
{
    QString text;
    for (int width : widths)
        text += digits(width, uint(width)) + end;
    return text;
}

int longestLine(const QString &text)
{
    int longest = 0;
    for (const QStringRef &line : text.splitRef(QLatin1Char('\n')))
        longest = std::max(longest, line.size());
    return longest;
}

// The content of the edits' text, 60 whole lines and a part.
const QString kContent = digits(76 * 60 + 30);
const QString kText = QStringLiteral("<a>\n  <b>") + kContent + QStringLiteral("</b>\n</a>\n");

// Where the content's digit at stands in the shown text: the digits after
// it are on its line.
int lineStart(const QString &shown, int digit)
{
    return shown.indexOf(kContent.mid(digit, 20));
}

} // namespace

Q_DECLARE_METATYPE(CEdit)

class TestBase64Lines : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void edits_data();
    void edits();
};

void TestBase64Lines::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    const QString run = digits(8000);
    QTest::newRow("no run past the limit")
        << QStringLiteral("<b>") + digits(CBase64Lines::kLongRun) + QStringLiteral("</b>") << 0;
    QTest::newRow("content between tags") << QStringLiteral("<a>\n  <b>") + run + QStringLiteral("</b>\n</a>\n") << 76;
    QTest::newRow("run starting the text") << run + QStringLiteral("<x/>") << 76;
    QTest::newRow("run on lines of its own") << QStringLiteral("<b>\n") + run + QStringLiteral("\n</b>") << 76;
    QTest::newRow("run padded") << QStringLiteral("<b>") + digits(5001) + QStringLiteral("==</b>") << 76;
    QTest::newRow("two runs, the same line before each")
        << QStringLiteral("<b>") + run + QStringLiteral("</b>\n<b>") + digits(9000, 7) + QStringLiteral("</b>") << 76;
    QTest::newRow("a line of the text before a run and before a break too")
        << QStringLiteral("<b>\n<c/>\n<b>") + run + QStringLiteral("</b>") << 76;
    // Its last line is whole and a digit follows the text's own break.
    QTest::newRow("run of whole lines ending a line")
        << QStringLiteral("<b>") + digits(76 * 100) + QStringLiteral("\n") + digits(50, 3) + QStringLiteral("</b>")
        << 77;
    QTest::newRow("MIME lines beside a run")
        << QStringLiteral("<d>\n") + linesOf({76, 76, 76, 20}) + QStringLiteral("</d><e>") + run + QStringLiteral("</e>")
        << 77;
    QTest::newRow("MIME lines ending in CR") << QStringLiteral("<d>\r\n") + linesOf({76, 76, 12}, QStringLiteral("\r\n"))
                                                    + QStringLiteral("</d><e>") + run + QStringLiteral("</e>")
                                             << 76;
    QList<int> everyWidth;
    for (int width = 76; width < 76 + 32; ++width)
        everyWidth << width;
    QTest::newRow("every width taken") << linesOf(everyWidth) + QStringLiteral("<e>") + run + QStringLiteral("</e>")
                                       << 0;
}

// A text given back untouched is the text wrapped; cut, its lines are short.
void TestBase64Lines::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    CBase64Lines lines;
    const QString shown = lines.wrap(text);
    QCOMPARE(lines.width(), width);
    if (width == 0)
        QCOMPARE(shown, text);
    else
        QVERIFY(longestLine(shown) < 200);
    QCOMPARE(lines.unwrap(shown), text);
}

void TestBase64Lines::edits_data()
{
    QTest::addColumn<CEdit>("edit");
    QTest::addColumn<QString>("expected");
    const auto withContent = [](const QString &content) {
        return QString(kText).replace(kContent, content);
    };
    QTest::newRow("digit replaced") << CEdit([](QString &shown) { shown[lineStart(shown, 76 * 20) + 5] = QLatin1Char('+'); })
                                    << withContent(QString(kContent).replace(76 * 20 + 5, 1, QLatin1Char('+')));
    QTest::newRow("digits replaced on both sides of a break")
        << CEdit([](QString &shown) {
               const int at = lineStart(shown, 76 * 21);
               shown[at - 2] = QLatin1Char('/');
               shown[at] = QLatin1Char('/');
           })
        << withContent(QString(kContent).replace(76 * 21 - 1, 2, QStringLiteral("//")));
    QTest::newRow("digit typed into a line")
        << CEdit([](QString &shown) { shown.insert(lineStart(shown, 76 * 7) + 3, QLatin1Char('Q')); })
        << withContent(QString(kContent).insert(76 * 7 + 3, QLatin1Char('Q')));
    QTest::newRow("digit deleted from the first line")
        << CEdit([](QString &shown) { shown.remove(lineStart(shown, 0), 1); }) << withContent(kContent.mid(1));
    QTest::newRow("digit typed into the last line")
        << CEdit([](QString &shown) { shown.insert(lineStart(shown, 76 * 60) + 1, QLatin1Char('Q')); })
        << withContent(QString(kContent).insert(76 * 60 + 1, QLatin1Char('Q')));
    QTest::newRow("line break typed") << CEdit([](QString &shown) { shown.insert(lineStart(shown, 76 * 9) + 30, QLatin1Char('\n')); })
                                      << withContent(QString(kContent).insert(76 * 9 + 30, QLatin1Char('\n')));
    QTest::newRow("lines deleted") << CEdit([](QString &shown) { shown.remove(lineStart(shown, 76 * 3), 77 * 4); })
                                   << withContent(QString(kContent).remove(76 * 3, 76 * 4));
    QTest::newRow("content replaced") << CEdit([](QString &shown) {
        const int first = lineStart(shown, 0);
        shown.replace(first, shown.indexOf(QLatin1String("</b>")) - first, QStringLiteral("QUJD"));
    }) << withContent(QStringLiteral("QUJD"));
    QTest::newRow("break typed after the tags") << CEdit([](QString &shown) { shown.replace(QLatin1String("</b>"), QLatin1String("</b>\n")); })
                                                << QString(kText).replace(QLatin1String("</b>"), QLatin1String("</b>\n"));
}

// Edits keep what was typed; the breaks the wrap added go wherever a line
// next to them shows them for its own.
void TestBase64Lines::edits()
{
    QFETCH(CEdit, edit);
    QFETCH(QString, expected);
    CBase64Lines lines;
    QString shown = lines.wrap(kText);
    QCOMPARE(lines.width(), 76);
    edit(shown);
    QCOMPARE(lines.unwrap(shown), expected);
}

QTEST_APPLESS_MAIN(TestBase64Lines)

#include "tst_base64lines.moc"
