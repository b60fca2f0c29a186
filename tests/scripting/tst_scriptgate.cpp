/*
 * Tests what Python scripts reach through the object "gate" of CScriptGateway: message and file
 * counters, settings values, conversions, message boxes, file probes, parameters, calls to stored
 * scripts and clearing of the document tables. Each test gets a new gateway in init that writes to
 * the shared console, and run() hands back that console's text as lines. initTestCase fixes the
 * day 2015-06-15 and the author 4525593000 both in the settings file and in the Settings statics,
 * and every test that changes either puts it back so later tests read the same values. Stored
 * scripts live in one CScriptCollectionModel kept for the whole run, which
 * evalScriptFromClosedStore rebuilds after closing its database; cleanup resets the view pairs the
 * gateway keeps statically.
 */
#include "model/settings.h"
#include "scripting/scriptcollectionmodel.h"
#include "scripting/scriptgateway.h"
#include "tests/scripting/fakedocuments.h"
#include "tests/support/folderevents.h"
#include "tests/support/inifile.h"
#include "tests/support/tempfolder.h"
#include "tests/support/windowtest.h"

#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

// What scripts see of the object "gate".

namespace {

// Reads the key from the settings file on disk rather than from the Settings statics, so a test
// sees what the gateway stored there; a key that is not in the file gives an empty text.
QString iniValue(const char *key)
{
    return QSettings(Settings::iniPath, QSettings::IniFormat).value(QLatin1String(key)).toString();
}

// cleanPath folds the ".." so the path that is passed and compared is plain, e.g.
// "<fixtures>/../transport/ed101.xml" becomes the ed101.xml of the transport folder beside the
// fixture folder.
QString transportFixture(const char *name)
{
    return QDir::cleanPath(QStringLiteral(PELMORA_FIXTURE_DIR "/../transport/") + QLatin1String(name));
}

} // namespace

class TestScriptGate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void slotsInOrder();
    void messageNumbersAdvance();
    void fileNamesAdvance();
    void counterFailures_data();
    void counterFailures();
    void dayOrAuthorWrong_data();
    void dayOrAuthorWrong();
    void settingsValues_data();
    void settingsValues();
    void dayAndAuthorOfTheFile();
    void readingDayWritesNothing_data();
    void readingDayWritesNothing();
    void attributesAreReadOnly();
    void conversions_data();
    void conversions();
    void messageBoxes_data();
    void messageBoxes();
    void fileProbes_data();
    void fileProbes();
    void parameters();
    void evalScriptRunsStoredScripts();
    void evalScriptNestingIsBounded();
    void evalScriptFromClosedStore();
    void clearStores();
    void nullArgumentsAreErrors_data();
    void nullArgumentsAreErrors();

private:
    QStringList run(const QString &script);
    QModelIndex storeScript(const QString &alias, const QString &text);

    // The folder handed to Settings::init; it and the settings file written in it last for every
    // test of the run.
    QTemporaryDir appDir;
    QPlainTextEdit console;
    QTreeView view;
    // Made in initTestCase once Settings are loaded; evalScriptFromClosedStore replaces it, so it
    // is held here and not as a plain member.
    std::unique_ptr<CScriptCollectionModel> store;
    // Held by pointer so init can make a new gateway for each test and run initPython on it.
    std::unique_ptr<CScriptGateway> gateway;
    // Receives the message boxes that scripts open, which messageBoxes reads from its list; init
    // empties that list so each test sees only its own boxes.
    CScriptedDialogs answers;
};

void TestScriptGate::initTestCase()
{
    Settings::init(appDir.path());
    Settings::load();
    // The file and the statics are set to the same day and author, since some reads go to the file
    // and others to the statics.
    setIni({{"ED/EDDate", "2015-06-15"}, {"ED/EDAuthor", "4525593000"}});
    Settings::EDDate = QStringLiteral("2015-06-15");
    Settings::EDAuthor = QStringLiteral("4525593000");
    Settings::SystemCode = QStringLiteral("05");
    // Kept relative, so settingsValues can check that a script gets inDir as stored and not made
    // absolute.
    Settings::inDir = QStringLiteral("./in");
    Settings::outDir = QStringLiteral("Выход");
    store.reset(new CScriptCollectionModel(&view));
}

void TestScriptGate::init()
{
    gateway.reset(new CScriptGateway);
    gateway->initPython();
    gateway->setOutput(&console, &console);
    answers.messages.clear();
}

void TestScriptGate::cleanup()
{
    // clearStores points the view pairs at locals that die when it returns; resetting them after
    // every test keeps a later clearEpd or clearEsid from reaching them.
    CScriptGateway::setViewPairs(nullptr, nullptr);
}

// An empty console gives an empty list rather than one empty line, so a test that expects silence
// compares with QStringList(); "a\nb" gives {"a", "b"}.
QStringList TestScriptGate::run(const QString &script)
{
    gateway->run(script);
    const QString text = console.toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// Adds a top-level row, puts the alias in column 1 and then the text; the alias is the name a
// script passes to gate.evalScript.
QModelIndex TestScriptGate::storeScript(const QString &alias, const QString &text)
{
    const QModelIndex index = store->createScript(QModelIndex());
    store->setData(index.sibling(index.row(), 1), alias);
    store->setScriptText(text, index);
    return index;
}

void TestScriptGate::slotsInOrder()
{
    const QStringList expected = {
        "stdOutSlot(QString)", "stdErrSlot(QString)", "clearOutList()", "clearEpd()", "clearEsid()",
        "genScript()", "updateKey(QString,QString,bool)", "warning(QString)", "error(QString)",
        "info(QString)", "toBase64(QByteArray)", "fromBase64(QByteArray)", "getFileName(QString)",
        "genBesp(CED101*,QStringList,QStringList)", "genBesp(CED103*,QStringList,QStringList)",
        "genBesp(CED104*,QStringList,QStringList)", "getEdNo()", "py_get_edNo(CScriptGateway*)",
        "getEdDate()", "py_get_edDate(CScriptGateway*)", "getEdAuthor()", "py_get_edAuthor(CScriptGateway*)",
        "getSystemCode()", "py_get_systemCode(CScriptGateway*)", "getInDir()", "py_get_inDir(CScriptGateway*)",
        "getOutDir()", "py_get_outDir(CScriptGateway*)", "getTime()", "py_get_time(CScriptGateway*)",
        "getTimeUtc()", "py_get_timeUtc(CScriptGateway*)", "encoding(QString)", "type(QString)",
        "evalScript(QString,QStringList)", "getParameters()", "setParameters(QStringList)",
        "py_get_parameters(CScriptGateway*)", "py_set_parameters(CScriptGateway*,QStringList)", "beep()",
    };
    // Starting at methodOffset leaves out the methods of the base classes, so the list holds only
    // what CScriptGateway declares, in its order; adding, removing or reordering a slot fails the
    // compare.
    const QMetaObject &meta = CScriptGateway::staticMetaObject;
    QStringList actual;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        actual << QString::fromLatin1(meta.method(i).methodSignature());
    QCOMPARE(actual, expected);
}

void TestScriptGate::messageNumbersAdvance()
{
    // Each read of edNo or call of getEdNo draws a number and stores the next one, e.g. a file
    // holding 41 prints 41, 42 and 43 and then holds 44.
    const qint64 first = iniValue("ED/EDNo").toLongLong();
    QCOMPARE(run(QStringLiteral("print(gate.edNo)\nprint(gate.edNo)\nprint(gate.getEdNo())")),
             QStringList({QString::number(first), QString::number(first + 1), QString::number(first + 2)}));
    QCOMPARE(iniValue("ED/EDNo").toLongLong(), first + 3);
}

void TestScriptGate::fileNamesAdvance()
{
    // Unlike the message number, the file number is checked only in what the script prints.
    const qint64 number = iniValue("File/fileNum").toLongLong();
    const auto name = [](qint64 n) {
        // The day of the settings, 2015-06-15, without dashes and the number padded to six digits,
        // e.g. 42 gives ED_20150615_000042.
        return QStringLiteral("ED_20150615_") + QString::number(n).rightJustified(6, QLatin1Char('0'));
    };
    QCOMPARE(run(QStringLiteral("print(gate.getFileName('ED'))\nprint(gate.getFileName('ED'))")),
             QStringList({name(number), name(number + 1)}));
}

void TestScriptGate::counterFailures_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expression");

    QTest::newRow("edNo") << "ED/EDNo" << "gate.edNo";
    QTest::newRow("getEdNo") << "ED/EDNo" << "gate.getEdNo()";
    QTest::newRow("getFileName") << "File/fileNum" << "gate.getFileName('ED')";
}

// A counter that cannot be drawn is an error line; the script goes on with
// an empty text.
void TestScriptGate::counterFailures()
{
    QFETCH(QString, key);
    QFETCH(QString, expression);
    // The value is kept and written back right after the run, before any compare, so a failing
    // check does not leave "abc" in the file for later tests.
    const QString kept = iniValue(key.toLatin1().constData());
    QSettings(Settings::iniPath, QSettings::IniFormat).setValue(key, QStringLiteral("abc"));
    const QStringList lines = run(QStringLiteral("print(repr(%1))").arg(expression));
    QSettings(Settings::iniPath, QSettings::IniFormat).setValue(key, kept);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Ошибка: номер не получен: ")) && lines[0].contains(QLatin1String("\"abc\"")),
             qPrintable(lines[0]));
    // The error line names the bad value "abc", and the expression itself gives the script an
    // empty text, not an exception.
    QCOMPARE(lines[1], QStringLiteral("''"));
}

void TestScriptGate::dayOrAuthorWrong_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("error");
    const QString day = QStringLiteral("Ошибка: операционный день не получен: ");
    const QString author = QStringLiteral("Ошибка: УИС составителя не получен: ");
    // 2026-02-30 has the form of a date but is no day of the calendar.
    QTest::newRow("edDate") << "ED/EDDate" << "2026-02-30" << "gate.edDate" << day;
    QTest::newRow("getEdDate") << "ED/EDDate" << "2026-02-30" << "gate.getEdDate()" << day;
    QTest::newRow("getFileName") << "ED/EDDate" << "2026-02-30" << "gate.getFileName('ED')"
                                 << "Ошибка: номер не получен: ";
    // The author must be exactly ten digits, so three, none and eleven are each refused.
    QTest::newRow("edAuthor of 3 digits") << "ED/EDAuthor" << "452" << "gate.edAuthor" << author;
    QTest::newRow("getEdAuthor, empty") << "ED/EDAuthor" << "" << "gate.getEdAuthor()" << author;
    QTest::newRow("edAuthor of 11 digits") << "ED/EDAuthor" << "45255930001" << "gate.edAuthor" << author;
}

// An operational day that is no date reaches no script, nor a file name,
// and an author that is not ten digits no script: an error line, and the
// script goes on with an empty text.
void TestScriptGate::dayOrAuthorWrong()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, expression);
    QFETCH(QString, error);
    // Kept to show that a refused day draws no file number from the counter either.
    const QString fileNum = iniValue("File/fileNum");
    const QByteArray path = key.toLatin1();
    const QString kept = iniValue(path.constData());
    setIni({{path.constData(), qPrintable(value)}});
    const QStringList lines = run(QStringLiteral("print(repr(%1))").arg(expression));
    // The reason is read while the bad value is still in the file, since it describes that value.
    const QString reason = key.endsWith(QLatin1String("EDDate")) ? Settings::edDateError() : Settings::edAuthorError();
    setIni({{path.constData(), qPrintable(kept)}});
    // After the file is restored, the Settings statics are loaded again so later tests see the
    // good day and author.
    QVERIFY(Settings::reloadIdentity());
    // The reason names the key without its section in parentheses, e.g. "(EDDate)" for ED/EDDate.
    QVERIFY(reason.contains(QLatin1Char('(') + key.section(QLatin1Char('/'), 1) + QLatin1Char(')')));
    QCOMPARE(lines, QStringList({error + reason, "''"}));
    QCOMPARE(iniValue("File/fileNum"), fileNum);
}

void TestScriptGate::settingsValues_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("value");

    QTest::newRow("edDate") << "edDate" << "getEdDate" << "2015-06-15";
    QTest::newRow("edAuthor") << "edAuthor" << "getEdAuthor" << "4525593000";
    QTest::newRow("systemCode") << "systemCode" << "getSystemCode" << "05";
    QTest::newRow("inDir as stored") << "inDir" << "getInDir" << "./in";
    QTest::newRow("outDir") << "outDir" << "getOutDir" << "Выход";
}

void TestScriptGate::settingsValues()
{
    QFETCH(QString, attribute);
    QFETCH(QString, method);
    QFETCH(QString, value);
    // Each value is read three ways: as an attribute, with its getter, and with its py_get_
    // function given gate explicitly.
    const QString script = QStringLiteral("print(gate.%1)\nprint(gate.%2())\nprint(gate.py_get_%1(gate))");
    QCOMPARE(run(script.arg(attribute, method)), QStringList({value, value, value}));
}

// The day and author a script reads are those its next number takes: the
// settings file's, also when they changed there since they were read.
void TestScriptGate::dayAndAuthorOfTheFile()
{
    // Only the file changes here; the statics still hold 2015-06-15 and 4525593000, and EDNo=1
    // makes the drawn number known.
    setIni({{"ED/EDDate", "2015-06-16"}, {"ED/EDAuthor", "4525000000"}, {"ED/EDNo", "1"}});
    const QStringList lines = run(QStringLiteral("print(gate.edDate, gate.edAuthor)\nprint(gate.edNo)"));
    // Read after the run: the statics now hold the file's values, the ones the script printed.
    const QString day = Settings::EDDate;
    const QString author = Settings::EDAuthor;
    // Both the file and the statics are put back, as initTestCase set them.
    setIni({{"ED/EDDate", "2015-06-15"}, {"ED/EDAuthor", "4525593000"}});
    Settings::EDDate = QStringLiteral("2015-06-15");
    Settings::EDAuthor = QStringLiteral("4525593000");
    QCOMPARE(lines, (QStringList{"2015-06-16 4525000000", "1"}));
    QCOMPARE(day, QStringLiteral("2015-06-16"));
    QCOMPARE(author, QStringLiteral("4525000000"));
}

void TestScriptGate::readingDayWritesNothing_data()
{
    QTest::addColumn<QByteArray>("text"); // of the settings file
    QTest::addColumn<QString>("read");    // the day and author, or the error
    QTest::newRow("a day") << QByteArray("[ED]\nEDDate=2015-06-16\nEDAuthor=4525000000\n") << "2015-06-16 4525000000";
    QTest::newRow("byte order mark")
        << QByteArray("\xEF\xBB\xBF; \xD0\x96\n[ED]\nEDDate=2015-06-16\nEDAuthor=4525000000\n") << "2015-06-16 4525000000";
    QTest::newRow("a day that is no date")
        << QByteArray("[ED]\nEDDate=16.06.2015\nEDAuthor=4525000000\n")
        << "Ошибка: операционный день не получен: Операционный день (EDDate) \"16.06.2015\" в файле настроек %1 "
           "не является датой вида ГГГГ-ММ-ДД. Задайте его в настройках.";
}

// A script reading the day and author again and again writes no file, not
// even a temporary one, and reads the settings file once.
void TestScriptGate::readingDayWritesNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, read);
    const QString ini = QFileInfo(Settings::iniPath).fileName();
    QFile file(Settings::iniPath);
    // The raw bytes are written, so the byte order mark and the comment before the section reach
    // the reader as they are.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size());
    file.close();
    QStringList lines;
    {
        const CTempFolder temp;
        // Counts openings in the settings folder; the next watcher counts every way a file there
        // could be made, changed, moved in or removed.
        CFolderEvents opened(Settings::appDir, IN_OPEN);
        CFolderEvents written(Settings::appDir, IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE);
        CFolderEvents made(temp.path(), IN_CREATE);
        // 500 rounds of reading the day and the author give 1000 reads in all.
        lines = run(QStringLiteral("for i in range(500):\n"
                                   "    day, author = gate.edDate, gate.getEdAuthor()\n"
                                   "print(day, author)"));
        // Neither the settings folder nor the temporary folder may see a single write or new file
        // during all these reads.
        QCOMPARE(written.take() + made.take(), 0);
        // The settings file is opened once for all 1000 reads.
        QCOMPARE(opened.take(ini, IN_OPEN), 1);
    }
    setIni({{"ED/EDDate", "2015-06-15"}, {"ED/EDAuthor", "4525593000"}});
    Settings::EDDate = QStringLiteral("2015-06-15");
    Settings::EDAuthor = QStringLiteral("4525593000");
    // With a bad day each of the 500 reads of gate.edDate prints one error line, and the final
    // print shows an empty day, a space and the author, which makes 501 lines.
    if (read.startsWith(QStringLiteral("Ошибка"))) {
        QCOMPARE(lines.size(), 501);
        // All error lines are the same, with the settings file path put into the %1 of the
        // expected text.
        QCOMPARE(QSet<QString>(lines.begin(), lines.end() - 1), QSet<QString>{read.arg(Settings::iniPath)});
        QCOMPARE(lines.last(), QStringLiteral(" 4525000000"));
    } else {
        QCOMPARE(lines, QStringList{read});
    }
}

void TestScriptGate::attributesAreReadOnly()
{
    // The attribute has no setter, so the assignment raises AttributeError and the traceback ends
    // the output.
    const QStringList lines = run(QStringLiteral("gate.edDate = '2000-01-01'"));
    QVERIFY2(lines.last().startsWith(QLatin1String("AttributeError")), qPrintable(lines.join('\n')));
    // The refused assignment left the day as the settings hold it.
    QCOMPARE(run(QStringLiteral("print(gate.edDate)")), QStringList{"2015-06-15"});
    // Both the local and the UTC clock print as hours, minutes and seconds of two digits each.
    const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    for (const QString &line : run(QStringLiteral("print(gate.time)\nprint(gate.getTimeUtc())")))
        QVERIFY2(clock.match(line).hasMatch(), qPrintable(line));
}

void TestScriptGate::conversions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("printed");

    QTest::newRow("toBase64") << "gate.toBase64('Счёт'.encode('cp1251'))" << "b'0fe48g=='";
    // Characters outside the Base64 alphabet, here a newline and "*", are skipped, so the bytes
    // are those of the encoding in the row above.
    QTest::newRow("fromBase64 skips foreign characters") << "gate.fromBase64(b'0fe\\n48*g==')"
                                                         << "b'\\xd1\\xf7\\xb8\\xf2'";
    // The account comes back with its ninth digit replaced by the computed key: 0 becomes 2 here,
    // and 0 becomes 9 in the row that follows, where True is passed.
    QTest::newRow("updateKey, ordinary rule") << "gate.updateKey('044525225', '40702810000000000001', False)"
                                              << "40702810200000000001";
    QTest::newRow("updateKey, settlement centre") << "gate.updateKey('044525000', '30101810000000000000', True)"
                                                  << "30101810900000000000";
    // A bank code that is too short gives a message text instead of an exception.
    QTest::newRow("updateKey of a bad code") << "gate.updateKey('0445', '40702810000000000001', False)"
                                             << "Недопустимый код";
    QTest::newRow("beep returns None") << "gate.beep()" << "None";
}

void TestScriptGate::conversions()
{
    QFETCH(QString, expression);
    QFETCH(QString, printed);
    QCOMPARE(run(QStringLiteral("print(%1)").arg(expression)), QStringList{printed});
}

void TestScriptGate::messageBoxes_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("icon");

    QTest::newRow("warning") << "warning" << int(QMessageBox::Warning);
    QTest::newRow("error") << "error" << int(QMessageBox::Critical);
    QTest::newRow("info") << "info" << int(QMessageBox::Information);
}

void TestScriptGate::messageBoxes()
{
    QFETCH(QString, method);
    QFETCH(int, icon);
    // The method prints nothing; the box shows the text under the title "Сценарий" with only an Ok
    // button and the icon of its row.
    QCOMPARE(run(QStringLiteral("gate.%1('Платёж 17 отправлен')").arg(method)), QStringList());
    QCOMPARE(answers.messages.size(), 1);
    QCOMPARE(int(answers.messages[0].icon), icon);
    QCOMPARE(answers.messages[0].title, QStringLiteral("Сценарий"));
    QCOMPARE(answers.messages[0].text, QStringLiteral("Платёж 17 отправлен"));
    QCOMPARE(answers.messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestScriptGate::fileProbes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("type");

    // Every fixture here is in windows-1251; the type is the name of the root element.
    QTest::newRow("message") << transportFixture("ed101.xml") << "windows-1251" << "ED101";
    QTest::newRow("packet") << transportFixture("packetepd.xml") << "windows-1251" << "PacketEPD";
    QTest::newRow("envelope is not opened") << transportFixture("envelope.xml") << "windows-1251" << "Envelope";
    // A file that is not there gives empty texts for both probes.
    QTest::newRow("missing file") << appDir.filePath("нет.xml") << "" << "";
}

void TestScriptGate::fileProbes()
{
    QFETCH(QString, file);
    QFETCH(QString, encoding);
    QFETCH(QString, type);
    // The path is passed as a parameter so the script does not have to quote it.
    gateway->setParameters({file});
    QCOMPARE(run(QStringLiteral("print(repr(gate.encoding(gate.parameters[0])))\n"
                                "print(repr(gate.type(gate.parameters[0])))")),
             QStringList({"'" + encoding + "'", "'" + type + "'"}));
}

void TestScriptGate::parameters()
{
    // The attribute, the getter and setter, and the py_ functions given gate all reach the same
    // list.
    QCOMPARE(run(QStringLiteral("gate.parameters = ['1']\nprint(gate.getParameters())\n"
                                "gate.setParameters(['x', 'я'])\nprint(gate.parameters)\n"
                                "gate.py_set_parameters(gate, [])\nprint(gate.py_get_parameters(gate))")),
             QStringList({"['1']", "['x', 'я']", "[]"}));
    // The attribute is the gateway's own, kept from run to run.
    run(QStringLiteral("gate.parameters = ['kept']"));
    // A value the script sets is the gateway's, as read from C++ after the run.
    QCOMPARE(gateway->getParameters(), QStringList{"kept"});
}

void TestScriptGate::evalScriptRunsStoredScripts()
{
    // The called script adds to "shared", which the caller set, and writes "partial" through
    // stdOutSlot, a line of its own in the output.
    storeScript(QStringLiteral("callee"), QStringLiteral("print('called with', gate.parameters)\nshared += 1\n"
                                                         "gate.stdOutSlot('partial')"));
    const QStringList lines = run(QStringLiteral("shared = 1\n"
                                                 "result = gate.evalScript('callee', ['a', 'b'])\n"
                                                 "print(result, shared, gate.parameters)\n"
                                                 "print(gate.evalScript('nobody', ['c']), gate.parameters)"));
    // evalScript returns None; the parameters stay as last passed to it, also for a name that is
    // not stored, which prints nothing.
    QCOMPARE(lines, QStringList({"called with ['a', 'b']", "partial", "None 2 ['a', 'b']", "None ['c']"}));
}

void TestScriptGate::evalScriptNestingIsBounded()
{
    // The script calls itself with no end; the gateway stops it after 32 levels with one error
    // line, and the caller's print runs.
    storeScript(QStringLiteral("again"), QStringLiteral("depth += 1\ngate.evalScript('again', [])"));
    const QStringList lines = run(QStringLiteral("depth = 0\ngate.evalScript('again', [])\nprint(depth)"));
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Ошибка: сценарий \"again\" не выполнен")), qPrintable(lines[0]));
    QCOMPARE(lines[1], QStringLiteral("32"));
}

// A store that could not be read is closed: a script calling another is
// told so, not left to think the called one did nothing.
void TestScriptGate::evalScriptFromClosedStore()
{
    storeScript(QStringLiteral("stored"), QStringLiteral("print('stored ran')"));
    // The default connection is closed, without opening it if it is not open, so the store can no
    // longer be read.
    QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).close();
    const QStringList lines = run(QStringLiteral("print(gate.evalScript('stored', []))"));
    // The store is rebuilt before the compares, so a failing one does not leave later tests with a
    // closed store.
    store.reset();
    store.reset(new CScriptCollectionModel(&view));
    QCOMPARE(lines, QStringList({"Ошибка: сценарий \"stored\" не прочитан из хранилища: БД сценариев не открыта.",
                                 "None"}));
    // With the store open again, a name that is not stored gives only None, with no error line.
    QCOMPARE(run(QStringLiteral("print(gate.evalScript('nobody', []))")), QStringList{"None"});
}

void TestScriptGate::clearStores()
{
    // No view pairs are set yet, so both calls do nothing and print nothing.
    run(QStringLiteral("gate.clearEpd()\ngate.clearEsid()")); // no tables yet: nothing happens
    CFakeDocuments payments, services;
    // The fakes die with this test; cleanup resets the view pairs afterwards.
    CScriptGateway::setViewPairs(&payments, &services);
    run(QStringLiteral("gate.clearEpd()"));
    // clearEpd reaches only the payment documents, clearEsid only the service ones, once per call.
    QCOMPARE(payments.clears, 1);
    QCOMPARE(services.clears, 0);
    run(QStringLiteral("gate.clearEsid()\ngate.clearEsid()"));
    QCOMPARE(services.clears, 2);
}

void TestScriptGate::nullArgumentsAreErrors_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("error");

    // A None where an object is needed gives one error line instead of a traceback.
    QTest::newRow("genBesp(None)") << "gate.genBesp(None, [], [])" << "Ошибка: genBesp вызван без образца платежа (None).";
    QTest::newRow("attribute of None") << "gate.py_get_edNo(None)" << "Ошибка: атрибут edNo запрошен у None вместо gate.";
    QTest::newRow("parameters of None") << "gate.py_set_parameters(None, ['a'])"
                                        << "Ошибка: атрибут parameters запрошен у None вместо gate.";
}

void TestScriptGate::nullArgumentsAreErrors()
{
    QFETCH(QString, script);
    QFETCH(QString, error);
    // The printed "continued" shows that the script goes on after the error line.
    QCOMPARE(run(script + QStringLiteral("\nprint('continued')")), QStringList({error, "continued"}));
}

QTEST_MAIN(TestScriptGate)
#include "tst_scriptgate.moc"
