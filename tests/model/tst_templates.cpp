/*
 * Checks the printable form templates against a text catalogue and against CSimpleRep, which fills
 * their placeholders. readCatalogue parses the fixture into one Expected per template, in the same
 * order as kTemplates, and layout_data pairs them by position with each template's bytes. brackets
 * finds each '<...>' placeholder with its key, width and column. The tests use these to compare a
 * template's layout with the catalogue, fill one key at a time with a marker, blank unfilled
 * fields, and push an oversized wrapped value through each field in both wrap modes.
 */
#include <QtTest>

#include "model/simplerep.h"
#include "model/templates.h"

namespace {

// Pairs a template's display name, used as the data row tag, with the accessor that returns its
// bytes.
struct Named
{
    const char *name;
    const QByteArray &(*text)();
};

// Every template in its numbering order.
const Named kTemplates[] = {
    {"kPrintFormED101", kPrintFormED101},
    {"kPrintFormED103_ED113", kPrintFormED103_ED113},
    {"kPrintFormED104_ED114", kPrintFormED104_ED114},
    {"kPrintFormED105", kPrintFormED105},
    {"kPrintFormED107", kPrintFormED107},
    {"kPrintFormED108", kPrintFormED108},
    {"kPrintFormED111", kPrintFormED111},
    {"kPrintFormED110", kPrintFormED110},
    {"kPrintFormED201", kPrintFormED201},
    {"kPrintFormED202", kPrintFormED202},
    {"kPrintFormED203", kPrintFormED203},
    {"kPrintFormED204", kPrintFormED204},
    {"kPrintFormED205", kPrintFormED205},
    {"kPrintFormED206", kPrintFormED206},
    {"kPrintFormED207", kPrintFormED207},
    {"kPrintFormED208", kPrintFormED208},
    {"kPrintFormED209", kPrintFormED209},
    {"kPrintFormED210", kPrintFormED210},
    {"kPrintFormED211", kPrintFormED211},
    {"kPrintFormED213", kPrintFormED213},
    {"kPrintFormED214", kPrintFormED214},
    {"kPrintFormED215", kPrintFormED215},
    {"kPrintFormED217", kPrintFormED217},
    {"kPrintFormED218", kPrintFormED218},
    {"kPrintFormED219", kPrintFormED219},
    {"kPrintFormED220", kPrintFormED220},
    {"kPrintFormED221", kPrintFormED221},
    {"kPrintFormED222", kPrintFormED222},
    {"kPrintFormNsiRequest", kPrintFormNsiRequest},
    {"kPrintFormED240", kPrintFormED240},
    {"kPrintFormED241", kPrintFormED241},
    {"kPrintFormED242", kPrintFormED242},
    {"kPrintFormED243", kPrintFormED243},
    {"kPrintFormED244", kPrintFormED244},
    {"kPrintFormED273", kPrintFormED273},
    {"kPrintFormED274", kPrintFormED274},
    {"kPrintFormED275", kPrintFormED275},
    {"kPrintFormED276", kPrintFormED276},
    {"kPrintFormED301", kPrintFormED301},
    {"kPrintFormED306", kPrintFormED306},
    {"kPrintFormED318", kPrintFormED318},
    {"kPrintFormED319", kPrintFormED319},
    {"kPrintFormED330", kPrintFormED330},
    {"kPrintFormED331", kPrintFormED331},
    {"kPrintFormED332", kPrintFormED332},
    {"kPrintFormED333", kPrintFormED333},
    {"kPrintFormED373", kPrintFormED373},
    {"kPrintFormED374", kPrintFormED374},
    {"kPrintFormED375", kPrintFormED375},
    {"kPrintFormED378", kPrintFormED378},
    {"kPrintFormED379", kPrintFormED379},
    {"kPrintFormED380", kPrintFormED380},
    {"kPrintFormED381", kPrintFormED381},
    {"kPrintFormED382", kPrintFormED382},
    {"kPrintFormED383", kPrintFormED383},
    {"kPrintFormED385", kPrintFormED385},
    {"kPrintFormED393", kPrintFormED393},
    {"kPrintFormED499", kPrintFormED499},
    {"kPrintFormED501", kPrintFormED501},
    {"kPrintFormED999", kPrintFormED999},
    {"kPrintFormEnvelope", kPrintFormEnvelope},
    {"kPrintFormReceipt", kPrintFormReceipt},
    {"kPrintFormPacketEPD", kPrintFormPacketEPD},
    {"kPrintFormPacketESID", kPrintFormPacketESID},
    {"kPrintFormPacketEID", kPrintFormPacketEID},
};

// One placeholder as either the catalogue or the template describes it. Equality covers all three
// members, so a wrong width or a wrong form fails the layout check.
struct Field
{
    QString key;
    // For the bracket form this counts the whole placeholder including its angle brackets; for the
    // explicit form it is the number written after the comma.
    int width = 0;
    bool explicitWidth = false;

    bool operator==(const Field &o) const
    {
        return key == o.key && width == o.width && explicitWidth == o.explicitWidth;
    }
};

// Everything the catalogue states about one template.
struct Expected
{
    int number = 0;
    QString name;
    int lines = 0;
    // -1 means the catalogue row gave no character count, and that check is skipped.
    int characters = -1;
    QStringList titles;
    // Placeholders keyed by zero-based line index; a line with no entry must contain no
    // placeholders.
    QMap<int, QList<Field>> fields;
    // Inclusive line ranges, each of which must include at least one line that has placeholders.
    QList<QPair<int, int>> blocks;
};

// "key[20]" is a bracket of width 20, "key,3" an explicit width of 3.
Field parseField(const QString &token)
{
    Field field;
    // The comma form is tested first, so a token holding both a comma and a bracket is read as
    // explicit.
    const int comma = token.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        field.key = token.left(comma);
        field.width = token.mid(comma + 1).toInt();
        field.explicitWidth = true;
    } else {
        const int open = token.indexOf(QLatin1Char('['));
        field.key = token.left(open);
        // Takes the text between '[' and the final character, so 'sum[20]' gives width 20.
        field.width = token.mid(open + 1, token.size() - open - 2).toInt();
    }
    return field;
}

// A 'template N name lines [characters]' row opens an entry, and 'title', 'block a-b' and numbered
// field rows attach to the latest entry, so they must follow a template row. A missing file yields
// an empty list, which numberedInDefinitionOrder then rejects against the table size.
QList<Expected> readCatalogue()
{
    QFile file(QStringLiteral(PELMORA_FIXTURE_DIR "/template_catalogue.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<Expected> catalogue;
    const QStringList rows = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &row : rows) {
        if (row.isEmpty() || row.startsWith(QLatin1Char('#')))
            continue;
        const QStringList words = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.first() == QLatin1String("template")) {
            Expected entry;
            entry.number = words.at(1).toInt();
            entry.name = words.at(2);
            entry.lines = words.at(3).toInt();
            if (words.size() > 4)
                entry.characters = words.at(4).toInt();
            catalogue << entry;
        } else if (words.first() == QLatin1String("title")) {
            // Drops the six-character 'title ' prefix but keeps the title's inner spacing, since
            // the raw row is used rather than the split words.
            catalogue.last().titles << row.mid(6);
        } else if (words.first() == QLatin1String("block")) {
            const QStringList range = words.at(1).split(QLatin1Char('-'));
            catalogue.last().blocks << qMakePair(range.at(0).toInt(), range.at(1).toInt());
        } else {
            // Any other row is a line index followed by field tokens: chopped(1) removes the first
            // word's last character before it is read as the index.
            QList<Field> &line = catalogue.last().fields[words.first().chopped(1).toInt()];
            for (int i = 1; i < words.size(); ++i)
                line << parseField(words.at(i));
        }
    }
    return catalogue;
}

// A placeholder found in template text, along with the column of its opening '<' in that line.
struct Bracket
{
    Field field;
    int pos = 0;
};

// The placeholders of a line, left to right.
QList<Bracket> brackets(const QString &line)
{
    // The pattern excludes '<' and '>' inside a match, so each match is one innermost pair.
    static const QRegularExpression pattern(QStringLiteral("<([^<>]*)>"));
    QList<Bracket> found;
    for (auto it = pattern.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString inner = match.captured(1);
        Bracket bracket;
        bracket.pos = match.capturedStart();
        const int comma = inner.indexOf(QLatin1Char(','));
        bracket.field.explicitWidth = comma >= 0;
        // Without a comma, the key ends at the first space and the width is the full match length
        // including the angle brackets: '<sum' plus five spaces and '>' gives key 'sum' and width
        // 10.
        bracket.field.key = inner.left(comma >= 0 ? comma : inner.indexOf(QLatin1Char(' ')));
        bracket.field.width = comma >= 0 ? inner.mid(comma + 1).trimmed().toInt()
                                         : match.capturedLength();
        found << bracket;
    }
    return found;
}

QList<Field> fieldsOf(const QList<Bracket> &found)
{
    QList<Field> fields;
    for (const Bracket &bracket : found)
        fields << bracket.field;
    return fields;
}

} // namespace

// Registers Expected so it can travel in a QTest data column.
Q_DECLARE_METATYPE(Expected)

class TestTemplates : public QObject
{
    Q_OBJECT
private slots:
    void numberedInDefinitionOrder();
    void layout_data();
    void layout();
    // Each of these tests reuses the layout rows, so every template is checked by every test.
    void everyKeyReachesItsPlaceholder_data() { layout_data(); }
    void everyKeyReachesItsPlaceholder();
    void blankedTemplateKeepsItsFrame_data() { layout_data(); }
    void blankedTemplateKeepsItsFrame();
    void longValueWritesOverNothing_data() { layout_data(); }
    void longValueWritesOverNothing();
};

// Catalogue numbers must run 1, 2, 3 and so on, and each must name the same template as kTemplates
// at that position, because layout_data pairs the two lists by index alone.
void TestTemplates::numberedInDefinitionOrder()
{
    const QList<Expected> catalogue = readCatalogue();
    QCOMPARE(catalogue.size(), int(std::size(kTemplates)));
    for (int i = 0; i < catalogue.size(); ++i) {
        QCOMPARE(catalogue.at(i).number, i + 1);
        QCOMPARE(catalogue.at(i).name, QString::fromLatin1(kTemplates[i].name));
    }
}

void TestTemplates::layout_data()
{
    QTest::addColumn<Expected>("expected");
    QTest::addColumn<QByteArray>("bytes");

    const QList<Expected> catalogue = readCatalogue();
    // Rows stop at the shorter list; a length mismatch is reported by numberedInDefinitionOrder.
    for (int i = 0; i < catalogue.size() && i < int(std::size(kTemplates)); ++i)
        QTest::newRow(kTemplates[i].name) << catalogue.at(i) << kTemplates[i].text();
}

void TestTemplates::layout()
{
    QFETCH(Expected, expected);
    QFETCH(QByteArray, bytes);

    QVERIFY(!bytes.isEmpty());
    QVERIFY(!bytes.contains('\0'));
    // Every CR and every LF must belong to a CRLF pair, so splitting on CRLF accounts for every
    // line break.
    QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    const QString text = QString::fromUtf8(bytes);
    // The round trip through QString shows the bytes are valid UTF-8.
    QCOMPARE(text.toUtf8(), bytes);
    // The count is in QString units, not bytes.
    if (expected.characters >= 0)
        QCOMPARE(text.size(), expected.characters);
    for (const QString &title : qAsConst(expected.titles))
        QVERIFY2(text.contains(title), qPrintable(title));

    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), expected.lines);
    // value() returns an empty list for lines the catalogue omits, so those lines must have no
    // placeholders. Listed lines must match key, width and form, in order.
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(fieldsOf(brackets(lines.at(i))) == expected.fields.value(i),
                 qPrintable(QStringLiteral("line %1: %2").arg(i).arg(lines.at(i))));
    for (const auto &block : qAsConst(expected.blocks)) {
        // Each block must lie inside the template and include at least one line that the catalogue
        // gives fields for.
        QVERIFY(0 <= block.first && block.first <= block.second && block.second < lines.size());
        bool holdsField = false;
        for (int i = block.first; i <= block.second; ++i)
            holdsField = holdsField || expected.fields.contains(i);
        QVERIFY(holdsField);
    }
}

// Keys that stand as words in caption text would be filled there instead.
void TestTemplates::everyKeyReachesItsPlaceholder()
{
    QFETCH(QByteArray, bytes);

    const QString text = QString::fromUtf8(bytes);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // A single marker character stands in for the value so that the column where it lands can be
    // checked.
    const QChar mark(0x2588);
    QSet<QString> seen;
    for (int i = 0; i < lines.size(); ++i) {
        for (const Bracket &bracket : brackets(lines.at(i))) {
            // Only a key's first occurrence is checked, and each key gets a new CSimpleRep so
            // earlier fills do not remain.
            if (seen.contains(bracket.field.key))
                continue;
            seen << bracket.field.key;
            CSimpleRep rep(text);
            rep.setValue(bracket.field.key, QString(mark));
            const QStringList filled = rep.text().split(QStringLiteral("\r\n"));
            // The filled text must match the template on every other line and put the marker
            // exactly at the placeholder's '<' column on this one.
            for (int j = 0; j < lines.size(); ++j) {
                if (j != i)
                    QCOMPARE(filled.at(j), lines.at(j));
            }
            QVERIFY2(filled.at(i).at(bracket.pos) == mark, qPrintable(bracket.field.key));
        }
    }
}

void TestTemplates::blankedTemplateKeepsItsFrame()
{
    QFETCH(Expected, expected);
    QFETCH(QByteArray, bytes);

    CSimpleRep rep(QString::fromUtf8(bytes));
    // After blanking, no '<' may remain, and each line must be at least as long as the sum of its
    // catalogue field widths.
    rep.clearUnfilled();
    const QStringList lines = rep.text().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), expected.lines);
    for (int i = 0; i < lines.size(); ++i) {
        QVERIFY(!lines.at(i).contains(QLatin1Char('<')));
        int width = 0;
        for (const Field &field : expected.fields.value(i))
            width += field.width;
        QVERIFY(lines.at(i).size() >= width);
    }
}

// A wrapped value far longer than its field, in each field of each
// template: every character of it prints, and every line of the template
// prints in order, changed only where the value stands, with lines of
// blanks and column rules ('|') inserted between them.
void TestTemplates::longValueWritesOverNothing()
{
    QFETCH(QByteArray, bytes);

    const QString text = QString::fromUtf8(bytes);
    const QChar mark(0x2588);
    const QString value(400, mark);
    QSet<QString> seen;
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        for (const Bracket &bracket : brackets(line)) {
            const QString key = bracket.field.key;
            if (seen.contains(key))
                continue;
            seen << key;
            CSimpleRep blank(text);
            // Blanking the same key with the same third argument gives the reference lines that
            // the printed output must contain in order.
            blank.setValue(key, QString(), true);
            const QStringList expected = blank.text().split(QStringLiteral("\r\n"));
            // The payment forms' wrap, and the service forms' flowing one.
            for (const bool flowing : {false, true}) {
                CSimpleRep rep(text);
                rep.setWordWrap(true);
                rep.setFlowingWrap(flowing);
                rep.setValue(key, value, true);
                const QString printed = rep.text();
                // All 400 markers must appear, so none is dropped by the wrap.
                QCOMPARE(printed.count(mark), value.size());
                int next = 0;
                // Markers become spaces and trailing spaces are dropped on both sides, so a line
                // that carries part of the value compares equal to its blanked reference.
                for (QString shown : printed.split(QStringLiteral("\r\n"))) {
                    shown.replace(mark, QLatin1Char(' '));
                    while (shown.endsWith(QLatin1Char(' ')))
                        shown.chop(1);
                    QString want = expected.value(next);
                    while (want.endsWith(QLatin1Char(' ')))
                        want.chop(1);
                    // A line equal to the next reference advances the cursor; any other line must
                    // hold nothing but blanks and '|' rules. value() returns an empty string past
                    // the end, which is why the size check is made first.
                    if (next < expected.size() && shown == want)
                        ++next;
                    else
                        QVERIFY2(QString(shown).remove(QLatin1Char('|')).trimmed().isEmpty(),
                                 qPrintable(QStringLiteral("%1: %2").arg(key, shown)));
                }
                // Every reference line must have been met, in order.
                QVERIFY2(next == expected.size(), qPrintable(key));
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestTemplates)
#include "tst_templates.moc"
