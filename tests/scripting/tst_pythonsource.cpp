/*
 * Checks pythonStringLiteral and isPlainName. Each literals row states the exact literal expected.
 * The test then has the embedded interpreter write that literal to stdout, captured through the
 * pythonStdOut signal, so the literal must both match as text and decode back to the original
 * string. The plainNames rows list names that must be accepted or rejected.
 */
#include "scripting/pythonsource.h"
#include "scripting/scriptinterpreter.h"

#include <QtTest>

// Python source made from outside text: every value a literal that Python
// reads back as the same text, every name in code a plain identifier.

class TestPythonSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void literals_data();
    void literals();
    void plainNames_data();
    void plainNames();

private:
    // out and err accumulate text from the interpreter's signals. They are cleared before each
    // evaluation.
    QString out;
    QString err;
};

void TestPythonSource::initTestCase()
{
    CScriptInterpreter *python = CScriptInterpreter::instance();
    QVERIFY(python->init());
    // Using this as the context object disconnects the lambdas when the test object is destroyed.
    connect(python, &CScriptInterpreter::pythonStdOut, this, [this](const QString &text) { out += text; });
    connect(python, &CScriptInterpreter::pythonStdErr, this, [this](const QString &text) { err += text; });
}

void TestPythonSource::literals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("literal");

    QTest::newRow("plain") << "Invoice" << "'Invoice'";
    // Literals always use single quotes: apostrophes are escaped with a backslash, and double
    // quotes are left as they are.
    QTest::newRow("apostrophe") << "Payer's shop" << "'Payer\\'s shop'";
    QTest::newRow("quotes") << "ООО \"Ромашка\"" << "'ООО \"Ромашка\"'";
    // The text a\'b gives 'a\\\'b': the backslash is doubled, then the apostrophe is escaped.
    QTest::newRow("backslash before an apostrophe") << "a\\'b" << "'a\\\\\\'b'";
    QTest::newRow("trailing backslash") << "C:\\out\\" << "'C:\\\\out\\\\'";
    QTest::newRow("line breaks and tab") << "1\n2\r\n3\t4" << "'1\\n2\\r\\n3\\t4'";
    QTest::newRow("triple quotes") << "\"\"\" ''' \"\"\"" << "'\"\"\" \\'\\'\\' \"\"\"'";
    // Control characters become lowercase \xNN escapes, while the printable "[0m" between them
    // stays as it is.
    QTest::newRow("control characters") << QString::fromUtf8("\x01\x1b[0m\x7f") << "'\\x01\\x1b[0m\\x7f'";
    QTest::newRow("NUL") << QString(QChar(0)) << "'\\x00'";
    QTest::newRow("line and paragraph separators") << QString::fromUtf8("a\u2028b\u2029c\u0085")
                                                   << "'a\\u2028b\\u2029c\\x85'";
    QTest::newRow("no-break space and bidi override") << QString::fromUtf8("1\u00a02\u202e")
                                                      << "'1\\xa02\\u202e'";
    QTest::newRow("Cyrillic and a sign stay") << "Счёт №5 — 100₽" << "'Счёт №5 — 100₽'";
    // The first character is kept as is, while U+E0001 becomes \U000e0001, with eight lowercase
    // hex digits.
    QTest::newRow("beyond the BMP") << QString::fromUtf8("\U0001F4B0\U000E0001") << QString::fromUtf8("'\U0001F4B0\\U000e0001'");
    // The escaped apostrophes keep the whole text inside one string literal, so writing it out
    // prints the text and runs none of it.
    QTest::newRow("code that must stay text") << "'); import os; print('" << "'\\'); import os; print(\\''";
    QTest::newRow("empty") << "" << "''";
}

// The exact literal, and Python reads it back as the text.
void TestPythonSource::literals()
{
    QFETCH(QString, text);
    QFETCH(QString, literal);
    QCOMPARE(pythonStringLiteral(text), literal);
    out.clear();
    err.clear();
    // write adds no newline, so the output must equal the text exactly. The check below relies on
    // the signals having fired by the time evalScript returns.
    CScriptInterpreter::instance()->evalScript(QStringLiteral("import sys\nsys.stdout.write(%1)").arg(literal));
    // Checked first, so a literal that fails to parse shows up as stderr text rather than as a
    // mismatch.
    QCOMPARE(err, QString());
    QCOMPARE(out, text);
}

void TestPythonSource::plainNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");

    QTest::newRow("attribute") << "EDNo" << true;
    QTest::newRow("underscore and digits") << "_Acc2" << true;
    // A soft keyword is accepted, while hard and constant keywords are rejected. Names starting
    // with two underscores and non-ASCII letters are also rejected, even though Python allows
    // them.
    QTest::newRow("soft keyword") << "match" << true;
    QTest::newRow("dunder") << "__class__" << false;
    QTest::newRow("two underscores first") << "__x" << false;
    QTest::newRow("keyword") << "from" << false;
    QTest::newRow("constant keyword") << "None" << false;
    QTest::newRow("digit first") << "1st" << false;
    QTest::newRow("hyphen") << "Doc-No" << false;
    QTest::newRow("dot") << "a.b" << false;
    QTest::newRow("Cyrillic") << "Сумма" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("code") << "x=os.system('id')#" << false;
}

void TestPythonSource::plainNames()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(isPlainName(name), plain);
}

QTEST_GUILESS_MAIN(TestPythonSource)
#include "tst_pythonsource.moc"
