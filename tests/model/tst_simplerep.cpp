/*
 * Tests the report template class CSimpleRep: each case builds a report from a CR LF joined
 * template, fills bracketed placeholders by key with setValue and compares text() line by line.
 * Placeholder width, alignment, cutting, wrapping onto stacked or inserted lines, word and flowing
 * wrap, and raw mode are checked one value at a time. Repeated rows use a block: setBlock or
 * setBlockRange first, insertBlock before every element after the first, clearUnfilled to blank
 * leftover brackets, and resetBlock before filling the tail. The last tests cover out-of-range
 * block bounds and direct line access.
 */
#include <QtTest>

#include "model/simplerep.h"

namespace {

// Joins template or expected lines with CR LF, the separator the report splits on and text() joins
// with, so templates and expectations are written as plain string lists.
QString crlf(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

// A run of spaces; the expected lines use it to show how many columns a field pads or blanks.
QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

// Steps: "key=value" fills, "+" inserts the block, "!" clears what is
// unfilled; a key "Num" is aligned right.
void fill(CSimpleRep &rep, const QStringList &steps, bool wrap)
{
    // For a step "key=value", section 0,0 takes the text before the first '=' and section 1 takes
    // all of the text after it. Values may therefore contain '='. Align codes follow
    // setValue_data: 0 is left, 1 is centre and 2 is right.
    for (const QString &step : steps) {
        if (step == QLatin1String("+"))
            rep.insertBlock();
        else if (step == QLatin1String("!"))
            rep.clearUnfilled();
        else
            rep.setValue(step.section(QLatin1Char('='), 0, 0), step.section(QLatin1Char('='), 1), wrap,
                         step.startsWith(QLatin1String("Num")) ? 2 : 0);
    }
}

} // namespace

// Each slot with a _data twin runs once per row its twin adds; QFETCH takes that row's columns in
// the same order.
class TestSimpleRep : public QObject
{
    Q_OBJECT
private slots:
    void setValue_data();
    void setValue();
    void secondCallFillsNextPlaceholder();
    void valuesAreNeverPlaceholders_data();
    void valuesAreNeverPlaceholders();
    void wrappedValuesWriteOverNothing_data();
    void wrappedValuesWriteOverNothing();
    void utf8Value();
    void flowingWrap_data();
    void flowingWrap();
    void flowingValuesOfARowShareItsLines();
    void rows_data();
    void rows();
    void continuationLinesInRow();
    void headOutsideRangeAfterRows();
    void oneLineBlockGrowsByBlankedCopies();
    void ownLinesBeforeInsertedOnes();
    void textJoining_data();
    void textJoining();
    void rawMode();
    void zeroOrNegativeWidth_data();
    void zeroOrNegativeWidth();
    void blockRangeOutsideTemplate_data();
    void blockRangeOutsideTemplate();
    void lineAccess();
};

// One value into a small template: the template's lines, the call, the
// report's lines afterwards.
void TestSimpleRep::setValue_data()
{
    // The template's lines, the key and value, setValue's wrap flag and align code, the word-wrap
    // setting and the lines text() must give.
    QTest::addColumn<QStringList>("templ");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("align");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<QStringList>("expected");

    // The placeholder's width counts everything from '<' through '>', 20 columns here. That is why
    // "123" is padded with 17 blanks and a 25-letter value is cut to its first 20 letters.
    const QString edNo = QStringLiteral("No: <EDNo              >|");
    QTest::newRow("bracket width is the whole bracket")
            << QStringList{edNo} << "EDNo" << "123" << false << 0 << false
            << QStringList{"No: 123" + blanks(17) + "|"};
    QTest::newRow("wrap off cuts at the width")
            << QStringList{edNo} << "EDNo" << "ABCDEFGHIJKLMNOPQRSTUVWXY" << false << 0 << false
            << QStringList{"No: ABCDEFGHIJKLMNOPQRST|"};
    QTest::newRow("empty value blanks the bracket")
            << QStringList{edNo} << "EDNo" << "" << false << 0 << false
            << QStringList{"No: " + blanks(20) + "|"};
    // The number after the comma sets the field's width, and the bracket's own length is ignored.
    // "<#3,3>" takes 6 columns but yields a 3-column field, so " end" moves 3 columns left and the
    // line becomes "N 7   end".
    QTest::newRow("explicit width shifts the rest of the line")
            << QStringList{"N <#3,3> end"} << "#3" << "7" << false << 0 << false
            << QStringList{"N 7   end"};
    QTest::newRow("explicit width with blanks around it")
            << QStringList{"N <#3, 4 >|"} << "#3" << "123456" << false << 0 << false
            << QStringList{"N 1234|"};
    QTest::newRow("explicit width that is no number is 0")
            << QStringList{"N <#3,x>|"} << "#3" << "12" << false << 0 << false
            << QStringList{"N |"};
    // "<Sum     >" is 10 columns wide. Right alignment puts 9 blanks before "7". Centring "abc"
    // leaves 7 spare columns, split 3 before and 4 after.
    QTest::newRow("right alignment ends at the closing bracket")
            << QStringList{"<Sum     >|"} << "Sum" << "7" << false << 2 << false
            << QStringList{blanks(9) + "7|"};
    QTest::newRow("centre alignment puts the odd blank after")
            << QStringList{"<Sum     >|"} << "Sum" << "abc" << false << 1 << false
            << QStringList{blanks(3) + "abc" + blanks(4) + "|"};
    QTest::newRow("unknown alignment is left")
            << QStringList{"<Sum     >|"} << "Sum" << "abc" << false << 7 << false
            << QStringList{"abc" + blanks(7) + "|"};
    QTest::newRow("empty value right aligned is blanks")
            << QStringList{"<Sum     >|"} << "Sum" << "" << false << 2 << false
            << QStringList{blanks(10) + "|"};
    QTest::newRow("key of no line changes nothing")
            << QStringList{edNo} << "EDDate" << "x" << true << 0 << false << QStringList{edNo};
    // Only a bracket holding exactly the key is matched. "<InitialED_EDNo>" stays, and the
    // 8-column "<EDNo  >" after it gets "5" plus 7 blanks.
    QTest::newRow("key must stand alone: a longer key is passed over")
            << QStringList{"<InitialED_EDNo> <EDNo  >"} << "EDNo" << "5" << false << 0 << false
            << QStringList{"<InitialED_EDNo> 5" + blanks(7)};
    QTest::newRow("key in caption text without a bracket is passed over")
            << QStringList{"Total Sum <Sum >"} << "Sum" << "9" << false << 0 << false
            << QStringList{"Total Sum 9" + blanks(5)};
    QTest::newRow("key in caption text after another bracket is passed over")
            << QStringList{"<A > Sum <Sum >"} << "Sum" << "9" << false << 0 << false
            << QStringList{"<A > Sum 9" + blanks(5)};
    // "Sum" at the end of the first line is not a placeholder, yet it is expected to end the
    // search on that line without harm. The bracket on the next line is filled.
    QTest::newRow("key ending the line gives up the search")
            << QStringList{"x Sum", "<Sum >"} << "Sum" << "9" << false << 0 << false
            << QStringList{"x Sum", "9" + blanks(5)};

    // The brackets are 12 and 14 columns wide. The 29-letter value fills the first with the A's
    // and the second with the B's. The 3 C's left over go on an inserted line indented to the same
    // column, above the rule.
    const QStringList stacked{"A: <Annotation>", "   <Annotation  >", "-------------------"};
    QTest::newRow("wrap runs on stacked placeholders, then on an inserted line")
            << stacked << "Annotation" << "AAAAAAAAAAAABBBBBBBBBBBBBBCCC" << true << 0 << false
            << QStringList{"A: AAAAAAAAAAAA", "   BBBBBBBBBBBBBB", "   CCC", stacked.at(2)};
    // A stacked placeholder of the same key that the value does not reach is blanked over its full
    // 17 columns rather than left as a bracket.
    QTest::newRow("a short value blanks the stacked placeholder below")
            << stacked << "Annotation" << "abc" << true << 0 << false
            << QStringList{"A: abc" + blanks(9), blanks(17), stacked.at(2)};
    QTest::newRow("what the template cannot hold goes on inserted lines")
            << QStringList{"<A  >", "-----"} << "A" << "123456789abc" << true << 0 << false
            << QStringList{"12345", "6789a", "bc", "-----"};
    // The field sits at column 3 with 7 columns. "--" ends before column 3, so the wrap writes
    // "890AB" onto that line instead of inserting one. The following line is untouched because the
    // value is used up.
    QTest::newRow("wrap runs over a line blank at its column")
            << QStringList{"xx <A    >", "--", "  |"} << "A" << "1234567890AB" << true << 0 << false
            << QStringList{"xx 1234567", "-- 890AB", "  |"};
    QTest::newRow("text at its column is not written over")
            << QStringList{"<A    >", "--"} << "A" << "1234567890AB" << true << 0 << false
            << QStringList{"1234567", "890AB", "--"};
    // The second line is blank at column 2 only inside "<B        >". A bracket does not count as
    // room, so "67" goes on an inserted line and B's placeholder stays whole.
    QTest::newRow("blanks inside a bracket are not room")
            << QStringList{"x <A  >", "<B        >"} << "A" << "1234567" << true << 0 << false
            << QStringList{"x 12345", "  67", "<B        >"};
    QTest::newRow("an inserted line repeats the column rules")
            << QStringList{"| <A  > |", "|-------|"} << "A" << "1234567" << true << 0 << false
            << QStringList{"| 12345 |", "| 67    |", "|-------|"};
    // In non-flowing mode a line feed starts a new piece. The empty middle piece becomes an empty
    // inserted line and "cd" is not padded. Compare the next row, where a final line feed adds
    // nothing.
    QTest::newRow("an empty line of the value is inserted too")
            << QStringList{"<A  >", "-----"} << "A" << "ab\n\ncd" << true << 0 << false
            << QStringList{"ab   ", "", "cd", "-----"};
    QTest::newRow("a closing line feed inserts no line")
            << QStringList{"<A  >", "-----"} << "A" << "abc\n" << true << 0 << false
            << QStringList{"abc  ", "-----"};
    QTest::newRow("CR LF with wrap starts a new line")
            << QStringList{"<Text    >", "<Text    >", "<Text    >"} << "Text"
            << "one\r\ntwo\r\nthree" << true << 0 << false
            << QStringList{"one" + blanks(7), "two" + blanks(7), "three" + blanks(5)};
    QTest::newRow("CR LF without wrap keeps the first line only")
            << QStringList{"<Text    >", "<Text    >"} << "Text" << "one\r\ntwo" << false << 0
            << false << QStringList{"one" + blanks(7), "<Text    >"};
    // The field is 10 wide. The first chunk "abc def gh" is cut after its last blank, giving "abc
    // def", and "ghijk" moves to the next placeholder.
    QTest::newRow("word wrap cuts after the last break character")
            << QStringList{"<W       >|", "<W       >|"} << "W" << "abc def ghijk" << true << 0
            << true << QStringList{"abc def   |", "ghijk     |"};
    QTest::newRow("word wrap keeps a full chunk followed by a blank")
            << QStringList{"<W       >|", "<W       >|"} << "W" << "abcdefghij klm" << true << 0
            << true << QStringList{"abcdefghij|", "klm       |"};
    // ';' counts as a break character like a blank. "ab;cdefghi" is cut to "ab;", and the 10
    // letters after it fill the second line exactly.
    QTest::newRow("word wrap breaks after punctuation")
            << QStringList{"<W       >|", "<W       >|"} << "W" << "ab;cdefghijkl" << true << 0
            << true << QStringList{"ab;       |", "cdefghijkl|"};
    QTest::newRow("word wrap without a break character keeps the chunk")
            << QStringList{"<W       >|", "<W       >|"} << "W" << "abcdefghijklm" << true << 0
            << true << QStringList{"abcdefghij|", "klm       |"};
    QTest::newRow("word wrap also cuts with wrap off")
            << QStringList{"<W       >|"} << "W" << "abc def ghijk" << false << 0 << true
            << QStringList{"abc def   |"};
}

void TestSimpleRep::setValue()
{
    QFETCH(QStringList, templ);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, wrap);
    QFETCH(int, align);
    QFETCH(bool, wordWrap);
    QFETCH(QStringList, expected);

    CSimpleRep rep(crlf(templ));
    rep.setWordWrap(wordWrap);
    // Keeping a copy lets the last check confirm that setValue leaves the caller's string as it
    // was.
    const QString before = value;
    rep.setValue(key, value, wrap, align);
    QCOMPARE(rep.text(), crlf(expected));
    QCOMPARE(value, before);
}

// A flowing value: its own lines first, then lines inserted below them,
// blank but for the column rules; nothing cut, nothing written over.
void TestSimpleRep::flowingWrap_data()
{
    QTest::addColumn<QStringList>("templ");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("align");
    QTest::addColumn<QStringList>("expected");

    const QString rule(19, QLatin1Char('-'));
    // The stacked brackets are 12 and 17 columns wide. Twelve A's fill the first. The B's and C's
    // together make 17 and fill the second. "DDD" after the line feed goes on an inserted line
    // padded to that same 17 columns.
    const QStringList stacked{"A: <T         >", "   <T              >", rule};
    QTest::newRow("own lines, then inserted ones; the rule below kept")
            << stacked << "AAAAAAAAAAAABBBBBBBBBBBBBBCCC\nDDD" << 0
            << QStringList{"A: AAAAAAAAAAAA", "   BBBBBBBBBBBBBBCCC", "   DDD" + blanks(14), rule};
    QTest::newRow("a short value blanks its own lines below")
            << stacked << "abc" << 0 << QStringList{"A: abc" + blanks(9), blanks(20), rule};
    QTest::newRow("words stay whole")
            << QStringList{"Text: <T       >", "End"} << "one two three four" << 0
            << QStringList{"Text: one two   ", "      three four", "End"};
    QTest::newRow("a word longer than the line is broken, not cut")
            << QStringList{"<W   >|", "End"} << "abcdefghijklmn" << 0
            << QStringList{"abcdef|", "ghijkl|", "mn    |", "End"};
    // Unlike the non-flowing case, a trailing line feed here yields a last blank line. Each blank
    // line is padded to the field's 7 columns.
    QTest::newRow("line feeds end lines, empty lines kept")
            << QStringList{"<T    >", "End"} << "a\n\nb\n" << 0
            << QStringList{"a" + blanks(6), blanks(7), "b" + blanks(6), blanks(7), "End"};
    // Only the last piece takes the alignment. "aaaa" stays left in the 8-column field, and
    // "bbbbbb" gets 2 leading blanks.
    QTest::newRow("the last piece is aligned")
            << QStringList{"<S     >|"} << "aaaa bbbbbb" << 2
            << QStringList{"aaaa    |", "  bbbbbb|"};
    // Only a is filled, so "<b   >" stays on the first line. The inserted line "|zz   |      |"
    // copies the '|' rules and blanks the rest.
    QTest::newRow("a table row keeps its column rules")
            << QStringList{"|<a  >|<b   >|", "|-----|------|"} << "xx yy zz" << 0
            << QStringList{"|xx yy|<b   >|", "|zz   |      |", "|-----|------|"};
}

void TestSimpleRep::flowingWrap()
{
    QFETCH(QStringList, templ);
    QFETCH(QString, value);
    QFETCH(int, align);
    QFETCH(QStringList, expected);

    CSimpleRep rep(crlf(templ));
    rep.setFlowingWrap(true);
    // The key is the single character after the first '<' of the first template line. This works
    // because every row of flowingWrap_data uses a one-letter key there.
    const QString key = templ.first().mid(templ.first().indexOf(QLatin1Char('<')) + 1, 1);
    rep.setValue(key, value, true, align);
    QCOMPARE(rep.text(), crlf(expected));
}

// The second value of a row uses the lines the first one inserted; a new
// row block starts below them.
void TestSimpleRep::flowingValuesOfARowShareItsLines()
{
    // Both fields are 4 wide. a needs three lines, and b's two lines reuse the first two of them.
    // insertBlock then starts the second row below all three, where b's three "zz" pieces make
    // that row three lines tall.
    CSimpleRep rep(crlf({"H", "|<a > <b >|", "Tail"}));
    rep.setFlowingWrap(true);
    rep.setBlockRange(1, 1);
    rep.setValue(QStringLiteral("a"), QStringLiteral("1234 5678 9012"), true);
    rep.setValue(QStringLiteral("b"), QStringLiteral("abcdefgh"), true);
    rep.insertBlock();
    rep.setValue(QStringLiteral("a"), QStringLiteral("xy"), true);
    rep.setValue(QStringLiteral("b"), QStringLiteral("zz zz zz"), true);
    QCOMPARE(rep.text(), crlf({"H",
                               "|1234 abcd|",
                               "|5678 efgh|",
                               "|9012     |",
                               "|xy   zz  |",
                               "|     zz  |",
                               "|     zz  |",
                               "Tail"}));
}

void TestSimpleRep::secondCallFillsNextPlaceholder()
{
    // Each call fills the first bracket of the key not yet filled, left to right and then
    // downward. Each bracket is 5 wide, so "1" and "2" share the first line with one blank between
    // the fields.
    CSimpleRep rep(crlf({"<A  > <A  >", "<A  >"}));
    rep.setValue(QStringLiteral("A"), QStringLiteral("1"));
    rep.setValue(QStringLiteral("A"), QStringLiteral("2"));
    rep.setValue(QStringLiteral("A"), QStringLiteral("3"));
    QCOMPARE(rep.text(), crlf({"1     2    ", "3    "}));
}

// Steps: "key=value" fills, "+" inserts the block, "!" clears what is unfilled.
void TestSimpleRep::valuesAreNeverPlaceholders_data()
{
    QTest::addColumn<QStringList>("templ");
    QTest::addColumn<int>("block"); // the one block line, or -1
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("flowing");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");

    // The Num steps are right-aligned in the 6-column field, hence "    74". After insertBlock,
    // Num and Value must fill the copied row and not match text already written into the row
    // above.
    const QStringList rows{"Head", "|<Num >|<Value          >|", "+------+-----------------+"};
    QTest::newRow("key and '>' in the row above")
            << rows << 1 << true << false
            << QStringList{"Num=74", "Value=a Value > b", "+", "Num=75", "Value=next"}
            << QStringList{"Head", "|    74|a Value > b      |", "|    75|next             |", rows.at(2)};
    QTest::newRow("value as a bracket of the next key")
            << rows << 1 << true << false
            << QStringList{"Num=1", "Value=<Num>", "+", "Num=2", "Value=x"}
            << QStringList{"Head", "|     1|<Num>            |", "|     2|x                |", rows.at(2)};
    // A is 12 wide, so "x B > y" plus 5 blanks, a separator blank and B's 6 columns give the
    // expected line. Text reading like B's key and '>' inside A's value is not taken for B's
    // bracket.
    QTest::newRow("key and '>' before the key's bracket")
            << QStringList{"<A         > <B   >"} << -1 << false << false
            << QStringList{"A=x B > y", "B=1"} << QStringList{"x B > y" + blanks(6) + "1" + blanks(5)};
    // The value is 12 characters and the field 11, so with wrap off it ends at "#24 > ". "#24"
    // then still finds its own bracket on the second line.
    QTest::newRow("key and '>' in the line above")
            << QStringList{"<#8       >", "<#24      >"} << -1 << false << false
            << QStringList{"#8=счет #24 > 5", "#24=x"} << QStringList{"счет #24 > ", "x" + blanks(10)};
    // clearUnfilled blanks the 4 columns of "<B >" but leaves "<b>", which is part of A's value.
    QTest::newRow("a bracket in a value stays when the rest is cleared")
            << QStringList{"<A         >|<B >"} << -1 << false << false
            << QStringList{"A=a <b> c", "!"} << QStringList{"a <b> c     |    "};
    // "<A>" and "<B>" are written onto A's two own lines as text. B's step then fills the third
    // line's bracket, not the "<B>" written by A.
    QTest::newRow("flowing value over its own lines")
            << QStringList{"|<A  >|", "|<A  >|", "|<B  >|"} << -1 << true << true
            << QStringList{"A=<A> <B>", "B=y"} << QStringList{"|<A>  |", "|<B>  |", "|y    |"};
}

void TestSimpleRep::valuesAreNeverPlaceholders()
{
    QFETCH(QStringList, templ);
    QFETCH(int, block);
    QFETCH(bool, wrap);
    QFETCH(bool, flowing);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);

    CSimpleRep rep(crlf(templ));
    rep.setWordWrap(true);
    rep.setFlowingWrap(flowing);
    if (block >= 0)
        rep.setBlock(block, 1);
    fill(rep, steps, wrap);
    QCOMPARE(rep.text(), crlf(expected));
}

// Wrapped values, "key=value" in order: each one whole, in order, and every
// other line and value of the template in its place.
void TestSimpleRep::wrappedValuesWriteOverNothing_data()
{
    QTest::addColumn<QStringList>("templ");
    QTest::addColumn<int>("first"); // the block's lines, or -1
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");

    // Both fields are 10 wide at column 6. "three four" cannot go into B's line because a bracket
    // is not room, so a line is inserted above "Date:". The next row fills B first, and its "7" at
    // column 6 is likewise not written over.
    QTest::newRow("into the bracket of the next key")
            << QStringList{"Name: <A       >", "Date: <B       >", "End"} << -1 << -1
            << QStringList{"A=one two three four", "B=7; d h"}
            << QStringList{"Name: one two   ", "      three four", "Date: 7; d h    ", "End"};
    QTest::newRow("into the bracket of a key filled before")
            << QStringList{"Name: <A       >", "Date: <B       >", "End"} << -1 << -1
            << QStringList{"B=7; d h", "A=one two three four"}
            << QStringList{"Name: one two   ", "      three four", "Date: 7; d h    ", "End"};
    QTest::newRow("values of one line share the lines inserted")
            << QStringList{"|<A  >|<B  >|", "|-----|-----|"} << -1 << -1
            << QStringList{"A=aaaaaccc", "B=bbbbbdd"}
            << QStringList{"|aaaaa|bbbbb|", "|ccc  |dd   |", "|-----|-----|"};
    // P is 5 wide at column 7. The blank second line takes "67890". The rule line has text at
    // column 7, so "12345" and "6" go on inserted lines above it, and Q still finds its own
    // bracket further down.
    QTest::newRow("down its column into a later row")
            << QStringList{"|Code |<P  >|", "|     |     |", "|-----|-----|", "|<Q       >|", "End"} << -1 << -1
            << QStringList{"P=1234567890123456", "Q=period"}
            << QStringList{"|Code |12345|", "|     |67890|", "|     |12345|", "|     |6    |", "|-----|-----|",
                           "|period    |", "End"};
    QTest::newRow("rows of several lines")
            << QStringList{"H", "<A  >", "<B  >", "end <C >", "T"} << 1 << 3
            << QStringList{"A=1234567890xy", "B=abcdefg", "C=z"}
            << QStringList{"H", "12345", "67890", "xy   ", "abcde", "fg   ", "end z   ", "T"};
}

void TestSimpleRep::wrappedValuesWriteOverNothing()
{
    QFETCH(QStringList, templ);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);

    CSimpleRep rep(crlf(templ));
    rep.setWordWrap(true);
    if (first >= 0)
        rep.setBlockRange(first, last);
    fill(rep, steps, true);
    QCOMPARE(rep.text(), crlf(expected));
}

void TestSimpleRep::utf8Value()
{
    // A is 9 columns wide. The ten-character Cyrillic value is expected to come out as its first
    // nine characters.
    CSimpleRep rep(QStringLiteral("<A      >|<B  >|"));
    rep.setValue(QStringLiteral("A"), "Сто рублей");
    // A null char pointer is expected to act as an empty value, blanking B's 5 columns.
    rep.setValue(QStringLiteral("B"), static_cast<const char *>(nullptr));
    QCOMPARE(rep.text(), QStringLiteral("Сто рубле|     |"));
}

// A head, a one-line row block and a tail; n list elements.
void TestSimpleRep::rows_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("expected");

    // With no element, the single row's "<r>" is left for clearUnfilled, which blanks it to 3
    // columns.
    QTest::newRow("no element leaves one empty row")
            << 0 << QStringList{"H 1  ", "| " + blanks(3) + " |", "T 2  "};
    QTest::newRow("one element inserts no copy")
            << 1 << QStringList{"H 1  ", "| r0  |", "T 2  "};
    QTest::newRow("three elements insert two copies")
            << 3 << QStringList{"H 1  ", "| r0  |", "| r1  |", "| r2  |", "T 2  "};
}

void TestSimpleRep::rows()
{
    QFETCH(int, count);
    QFETCH(QStringList, expected);

    CSimpleRep rep(crlf({"H <h>", "| <r> |", "T <t>"}));
    rep.setValue(QStringLiteral("h"), QStringLiteral("1"));
    // h is filled before the block is set, because afterwards filling is expected to stay within
    // the block's rows.
    rep.setBlock(1, 1);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            rep.insertBlock();
        rep.setValue(QStringLiteral("r"), QStringLiteral("r%1").arg(i));
    }
    // Blanks any "<r>" still unfilled; only the zero-element case has one. resetBlock then lets
    // the t step reach the tail line.
    rep.clearUnfilled();
    rep.resetBlock();
    rep.setValue(QStringLiteral("t"), QStringLiteral("2"));
    QCOMPARE(rep.text(), crlf(expected));
}

void TestSimpleRep::continuationLinesInRow()
{
    // The range is as long as the template: enough head lines keep the
    // row inside it while continuation lines are inserted.
    CSimpleRep rep(crlf({"H1", "H2", "H3", "|<a > <b >|", "Tail"}));
    rep.setBlockRange(3, 3);
    rep.setValue(QStringLiteral("a"), QStringLiteral("123456789012"), true);
    rep.setValue(QStringLiteral("b"), QStringLiteral("abcdefgh"), true);
    rep.insertBlock();
    rep.setValue(QStringLiteral("a"), QStringLiteral("xy"), true);
    rep.setValue(QStringLiteral("b"), QStringLiteral("zzzzzz"), true);
    QCOMPARE(rep.text(), crlf({"H1", "H2", "H3",
                               "|1234 abcd|",
                               "|5678 efgh|",
                               "|9012     |",
                               "|xy   zzzz|",
                               "|     zz  |",
                               "Tail"}));
}

void TestSimpleRep::headOutsideRangeAfterRows()
{
    CSimpleRep rep(crlf({"<h>", "<r>", "<t>"}));
    // After resetBlock, h's bracket above the rows is expected to stay unfilled, while t below the
    // two inserted copies is filled. The copies keep their "<r>" brackets because nothing fills
    // them.
    rep.setBlock(1, 1);
    rep.insertBlock();
    rep.insertBlock();
    rep.resetBlock();
    rep.setValue(QStringLiteral("h"), QStringLiteral("x"));
    rep.setValue(QStringLiteral("t"), QStringLiteral("y"));
    QCOMPARE(rep.text(), crlf({"<h>", "<r>", "<r>", "<r>", "y  "}));
}

void TestSimpleRep::oneLineBlockGrowsByBlankedCopies()
{
    CSimpleRep rep(crlf({"Text:", "  <Long    > <x>", "End"}));
    // insertBlockRange copies the line below itself unchanged, brackets included.
    rep.insertBlockRange(1, 1);
    QCOMPARE(rep.text(), crlf({"Text:", "  <Long    > <x>", "  <Long    > <x>", "End"}));

    CSimpleRep grown(crlf({"Text:", "  <Long    > <x>", "End"}));
    grown.setWordWrap(true);
    // Long is 10 wide at column 2, so "one two" and "three four" take two lines. The inserted line
    // keeps the layout of the first, and clearUnfilled then blanks "<x>" to 3 columns on both
    // lines.
    grown.setBlockRange(1, 1);
    grown.setValue(QStringLiteral("Long"), QStringLiteral("one two three four"), true);
    grown.resetBlock();
    grown.clearUnfilled();
    QCOMPARE(grown.text(), crlf({"Text:",
                                 "  one two    " + blanks(3),
                                 "  three four " + blanks(3),
                                 "End"}));
}

// A value over several template lines of its key fills them first and
// grows below the last one, leaving the lines after it as they were.
void TestSimpleRep::ownLinesBeforeInsertedOnes()
{
    // Both k brackets are 5 wide. The 17 letters fill "Kind:" and the stacked line, and then put
    // "ccccc" and "dd" on inserted lines at column 2. "Next:" is filled after resetBlock, still
    // below them.
    CSimpleRep rep(crlf({"Kind: <k  >", "  <k  >", "Next: <n>", "End"}));
    rep.setBlockRange(1, 1);
    rep.setValue(QStringLiteral("k"), QStringLiteral("aaaaabbbbbcccccdd"), true);
    rep.resetBlock();
    rep.setValue(QStringLiteral("n"), QStringLiteral("x"));
    QCOMPARE(rep.text(), crlf({"Kind: aaaaa", "  bbbbb", "  ccccc", "  dd   ", "Next: x  ", "End"}));
}

void TestSimpleRep::textJoining_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<int>("separators");

    QTest::newRow("one line") << "a" << 0;
    QTest::newRow("k lines have k - 1 separators") << "a\r\nb\r\nc" << 2;
    // The trailing CR LF gives an empty third line, which text() joins back, so the input returns
    // unchanged with 2 separators.
    QTest::newRow("a trailing CR LF keeps its empty line") << "a\r\nb\r\n" << 2;
}

void TestSimpleRep::textJoining()
{
    QFETCH(QString, templ);
    QFETCH(int, separators);

    CSimpleRep rep(templ);
    QCOMPARE(rep.text(), templ);
    QCOMPARE(rep.text().count(QStringLiteral("\r\n")), separators);
}

void TestSimpleRep::rawMode()
{
    CSimpleRep rep(crlf({"<A  >|", "<B       >|"}));
    // In raw mode the value is written whole, wrap or not. The 9 digits push the '|' right, and
    // right alignment still pads "xy" with 8 blanks in B's 10 columns.
    rep.setRawMode(true);
    rep.setValue(QStringLiteral("A"), QStringLiteral("123456789"), true);
    rep.setValue(QStringLiteral("B"), QStringLiteral("xy"), false, 2);
    QCOMPARE(rep.text(), crlf({"123456789|", "        xy|"}));

    CSimpleRep cut(QStringLiteral("<A  >|"));
    cut.setRawMode(true);
    // reset() is expected to turn raw mode off again, so the 9 digits are cut to the bracket's 5
    // columns.
    cut.reset();
    cut.setValue(QStringLiteral("A"), QStringLiteral("123456789"));
    QCOMPARE(cut.text(), QStringLiteral("12345|"));
}

void TestSimpleRep::zeroOrNegativeWidth_data()
{
    QTest::addColumn<QString>("placeholder");

    // "<A,0>" and "<A,-3>" both give no columns. The expected "||" shows the bracket removed and
    // no line added.
    QTest::newRow("zero") << "<A,0>";
    QTest::newRow("negative") << "<A,-3>";
}

// A field without width must neither loop nor grow the report.
void TestSimpleRep::zeroOrNegativeWidth()
{
    QFETCH(QString, placeholder);

    CSimpleRep rep(crlf({"head", "|" + placeholder + "|", "tail"}));
    rep.setWordWrap(true);
    rep.setBlockRange(1, 1);
    rep.setValue(QStringLiteral("A"), QStringLiteral("some long value"), true);
    rep.resetBlock();
    rep.clearUnfilled();
    QCOMPARE(rep.text(), crlf({"head", "||", "tail"}));
}

void TestSimpleRep::blockRangeOutsideTemplate_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("last past the end is taken to the end")
            << 1 << 9
            << QStringList{"1  ", "1  ", "1  ", "2  ", "2  ", "3  ", "3  ", "4  ", "4  "};
    // first is clamped to 0, so the block is "<h>" alone. Each copy takes h's next number, and r
    // and t outside the block stay unfilled.
    QTest::newRow("negative first starts at the first line")
            << -2 << 0 << QStringList{"1  ", "2  ", "3  ", "4  ", "<r>", "<t>"};
    // An inverted range inserts nothing. h and r are filled once with "1", and t is never reached.
    QTest::newRow("first after last is an empty block")
            << 2 << 1 << QStringList{"1  ", "1  ", "<t>"};
    // A range wholly before the template leaves every placeholder unfilled and inserts no lines.
    QTest::newRow("range before the template")
            << -5 << -4 << QStringList{"<h>", "<r>", "<t>"};
}

void TestSimpleRep::blockRangeOutsideTemplate()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, expected);

    CSimpleRep rep(crlf({"<h>", "<r>", "<t>"}));
    rep.setBlockRange(first, last);
    const QStringList keys{"h", "r", "t"};
    for (int i = 1; i <= 4; ++i) {
        if (i > 1)
            rep.insertBlock();
        for (const QString &key : keys)
            rep.setValue(key, QString::number(i));
    }
    QCOMPARE(rep.text(), crlf(expected));
}

void TestSimpleRep::lineAccess()
{
    CSimpleRep rep(crlf({"a", "b"}));
    // Index 1 inserts between "a" and "b". Index 9 is past the end and appends, and -1 prepends.
    rep.insertLine(1, QStringLiteral("x"));
    rep.insertLine(9, QStringLiteral("end"));
    rep.insertLine(-1, QStringLiteral("start"));
    // Removing at 7 or -1 is out of range and is expected to change nothing. line() likewise gives
    // a null QString outside 0 to 4.
    rep.removeLine(7);
    rep.removeLine(-1);
    QCOMPARE(rep.text(), crlf({"start", "a", "x", "b", "end"}));
    QCOMPARE(rep.line(2), QStringLiteral("x"));
    QCOMPARE(rep.line(5), QString());
    QCOMPARE(rep.line(-1), QString());

    // A report shorter than its template still fills what it has.
    CSimpleRep shorter(crlf({"<a>", "b"}));
    // Removing the template's second line leaves a one-line report, and setValue still fills "<a>"
    // to 3 columns.
    shorter.removeLine(1);
    shorter.setValue(QStringLiteral("a"), QStringLiteral("1"));
    QCOMPARE(shorter.text(), QStringLiteral("1  "));
}

// Runs the tests under a core application with no GUI.
QTEST_GUILESS_MAIN(TestSimpleRep)
#include "tst_simplerep.moc"
