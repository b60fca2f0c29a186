#include "app/optionsform.h"
#include "model/formatting.h"
#include "model/settings.h"
#include "tests/support/filebytes.h"
#include "tests/support/inifile.h"
#include "tests/support/pasteroads.h"
#include "tests/support/pipewatchdog.h"
#include "tests/support/readonlyfile.h"
#include "tests/support/typeddays.h"
#include "tests/support/windowtest.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

namespace {

// The dialog as the user sees it, opened on the file's current content.
struct Dialog
{
    explicit Dialog(int page = 0)
    {
        form.load(page);
        QApplication::setActiveWindow(&form);
    }

    template <class T = QLineEdit>
    T *field(const char *name) const
    {
        return form.findChild<T *>(QLatin1String(name));
    }
    QString text(const char *name) const { return field(name)->text(); }
    void type(const char *name, const QString &text)
    {
        QLineEdit *edit = field(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void press(QDialogButtonBox::StandardButton button)
    {
        QTest::mouseClick(form.findChild<QDialogButtonBox *>()->button(button), Qt::LeftButton);
    }
    QString combo(const char *name) const { return field<QComboBox>(name)->currentText(); }
    int tab() const { return field<QTabWidget>("tabWidget")->currentIndex(); }

    OptionsForm form;
};

const Entries kFilled = {
    {"ED/EDNo", "41"},
    {"ED/EDDate", "2014-03-07"},
    {"ED/EDAuthor", "4525225000"},
    {"ED/SystemCode", "05"},
    {"ED/Encoding", "WINDOWS-1251"},
    {"DB/HostName", "127.0.0.1"},
    {"DB/DatabaseName", "./Data/scripts.db3"},
    {"DB/UserName", "operator"},
    {"Uarm/SndDir", "C:/UARM/Отправленные"},
    {"Uarm/ChkDir", "C:/UARM/Полученные"},
    {"File/fileNum", "7"},
    {"File/inDir", "C:/UARM/in"},
    {"File/outDir", "C:/UARM/out"},
    {"Mode/execMode", "1"},
    {"Mode/timeout", "2500"},
};

// Puts line, byte for byte, in place of the line of the settings file that
// holds its key.
void putIniLine(const QByteArray &line)
{
    const QByteArray key = line.left(line.indexOf('=') + 1);
    QList<QByteArray> lines = fileBytes(Settings::iniPath).split('\n');
    for (QByteArray &each : lines) {
        if (each.startsWith(key))
            each = line;
    }
    QFile file(Settings::iniPath);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.write(lines.join('\n')) > 0);
}

// A settings file as a user may write it: a comment, blank lines, a
// counter QSettings reads as a list, a timeout that is no number.
QList<QByteArray> handWritten(const QByteArray &author, const QByteArray &outDir)
{
    return {"; Таврик: настройки", "[ED]", "EDNo=1,500", "EDDate=2026-01-30", author, "SystemCode=01",
            "Encoding=UTF-8", "", "[DB]", "HostName=127.0.0.1", "DatabaseName=./Data/scripts.db3",
            "UserName=operator", "", "[Uarm]", "SndDir=C:/UARM/sent", "ChkDir=C:/UARM/checked", "", "[File]",
            "fileNum=70", "inDir=C:/UARM/in", outDir, "", "[Mode]", "execMode=0", "timeout=abc"};
}

// The lines, each ended by lineBreak.
QByteArray joined(const QList<QByteArray> &lines, const QByteArray &lineBreak)
{
    QByteArray text;
    for (const QByteArray &line : lines)
        text += line + lineBreak;
    return text;
}

// The keys as enterKeys takes them, each into the field that has the
// focus when it is typed.
void typeAtFocus(const QString &keys)
{
    for (int i = 0; i < keys.size(); ++i) {
        // A paste takes the rest of the keys.
        const bool paste = keys.at(i) == QLatin1Char('=');
        enterKeys(QApplication::focusWidget(), paste ? keys.mid(i) : keys.mid(i, 1));
        if (paste)
            return;
    }
}

// Keys written for a row's name: Tab, Escape and a paste in words.
QString keysNamed(QString keys)
{
    const int paste = keys.indexOf(QLatin1Char('='));
    if (paste >= 0)
        keys = keys.left(paste) + QStringLiteral("paste \"") + keys.mid(paste + 1) + QLatin1Char('"');
    return keys.replace(QLatin1Char('^'), QStringLiteral("Ctrl+A "))
        .replace(QLatin1Char('<'), QStringLiteral(" Left "))
        .replace(QLatin1Char('$'), QStringLiteral("End "))
        .replace(QLatin1Char('\t'), QStringLiteral(" Tab "))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\x1b'), QStringLiteral(" Escape, reopened, "))
        .replace(QLatin1Char('\x1c'), QStringLiteral(" Escape, reopened from the menu, "));
}

// The ways into the day once the dialog is open: as "ОД:" opens it;
// Tab from the field before it; Shift+Tab from the field after it; a date
// picked in the calendar; a click in the blank part right of the text, or
// at the start, the middle or the end of the day, the month or the year.
// Each with the section it shows selected: 0 the day, 1 the month, 2 the
// year.
const QString kOpened = QStringLiteral("ОД:");
const QList<QPair<QString, int>> kRoads = {
    {kOpened, 0},
    {QStringLiteral("Tab"), 0},
    {QStringLiteral("Shift+Tab"), 2},
    {QStringLiteral("the calendar"), 0},
    {QStringLiteral("click in the blank part"), 2},
    {QStringLiteral("click at the start of the day"), 0},
    {QStringLiteral("click in the middle of the day"), 0},
    {QStringLiteral("click at the end of the day"), 0},
    {QStringLiteral("click at the start of the month"), 1},
    {QStringLiteral("click in the middle of the month"), 1},
    {QStringLiteral("click at the end of the month"), 1},
    {QStringLiteral("click at the start of the year"), 2},
    {QStringLiteral("click in the middle of the year"), 2},
    {QStringLiteral("click at the end of the year"), 2},
};

// Where in "30.11.2026" the click of a road lands; -1 for a road that is
// no click at a place.
int placeOf(const QString &road)
{
    static const QStringList places = {
        QStringLiteral("click at the start of the day"),   QStringLiteral("click in the middle of the day"),
        QStringLiteral("click at the end of the day"),     QStringLiteral("click at the start of the month"),
        QStringLiteral("click in the middle of the month"), QStringLiteral("click at the end of the month"),
        QStringLiteral("click at the start of the year"),  QStringLiteral("click in the middle of the year"),
        QStringLiteral("click at the end of the year")};
    static const int at[] = {0, 1, 2, 3, 4, 5, 6, 8, 10};
    const int index = places.indexOf(road);
    return index < 0 ? -1 : at[index];
}

// Enters the day by road, the dialog open on it as "ОД:" opens it; the
// section the road goes to shows selected.
void enterDay(const Dialog &dialog, const QString &road)
{
    auto *date = dialog.field<QDateEdit>("dateEditEdDate");
    QLineEdit *text = textOf(date);
    if (road == QLatin1String("Tab")) {
        QLineEdit *number = dialog.field("lineEditEdNo");
        number->setFocus();
        QTest::keyClick(number, Qt::Key_Tab);
    } else if (road == QLatin1String("Shift+Tab")) {
        QLineEdit *author = dialog.field("lineEditEdAuthor");
        author->setFocus();
        QTest::keyClick(author, Qt::Key_Tab, Qt::ShiftModifier);
    } else if (road == QLatin1String("the calendar")) {
        // The date shown picked again.
        QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 4, date->height() / 2));
        QCalendarWidget *calendar = date->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        QTest::keyClick(calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview")), Qt::Key_Return);
        QTRY_VERIFY(!calendar->isVisible());
    } else if (road == QLatin1String("click in the blank part")) {
        dialog.field("lineEditEdNo")->setFocus();
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->width() - 3, text->height() / 2));
    } else if (placeOf(road) >= 0) {
        dialog.field("lineEditEdNo")->setFocus();
        text->setCursorPosition(placeOf(road));
        const QPoint at = text->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QTest::mouseClick(text, Qt::LeftButton, {}, at);
    }
    QCOMPARE(QApplication::focusWidget(), date);
    if (date->date() == date->minimumDate())
        return;
    for (const auto &each : kRoads) {
        if (each.first == road)
            QCOMPARE(text->selectedText(), text->text().split(QLatin1Char('.')).at(each.second));
    }
}

// OK closes the dialog, storing the day (yyyy-MM-dd) and the author as the
// file held it; no box beyond those shown before.
void okStoresDay(Dialog &dialog, const CScriptedDialogs &answers, const QString &day)
{
    const int boxes = answers.messages.size();
    dialog.press(QDialogButtonBox::Ok);
    QVERIFY(!dialog.form.isVisible());
    QCOMPARE(answers.messages.size(), boxes);
    QCOMPARE(readIni("ED/EDDate"), day);
    QCOMPARE(readIni("ED/EDAuthor"), QStringLiteral("4525225000"));
}

} // namespace

class TestOptionsForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsFileContent();
    void dayThatIsNoDate_data();
    void dayThatIsNoDate();
    void dayTyped_data();
    void dayTyped();
    void dayLeftByTab_data();
    void dayLeftByTab();
    void dayTypedByEveryRoad_data();
    void dayTypedByEveryRoad();
    void dayPasted_data();
    void dayPasted();
    void dayPastedOnX11_data();
    void dayPastedOnX11();
    void dayTypedByInputMethod_data();
    void dayTypedByInputMethod();
    void dayTabbedInto_data();
    void dayTabbedInto();
    void unsetDayCleared_data();
    void unsetDayCleared();
    void dayStepsAfterTyping();
    void dayDeletedThenReturn();
    void pages_data();
    void pages();
    void codes_data();
    void codes();
    void cancelStoresNothing();
    void okStoresEveryKeyOnce();
    void unchangedCounterIsNotWrittenBack();
    void raisedCounterIsNextNumber();
    void lowerCounterNeedsConfirmation();
    void counterRefused_data();
    void counterRefused();
    void authorTyped_data();
    void authorTyped();
    void numberTabbedInto_data();
    void numberTabbedInto();
    void wrongValueShownAndKept_data();
    void wrongValueShownAndKept();
    void okKeepsWhatWasNotChanged();
    void okChangesOnlyItsLines_data();
    void okChangesOnlyItsLines();
    void handWrittenFile_data();
    void handWrittenFile();
    void badTimeout_data();
    void badTimeout();
    void failedOkReportedEveryTime_data();
    void failedOkReportedEveryTime();
    void screenshot();

private:
    void checkDayPasted();

    QTemporaryDir m_dir;
};

void TestOptionsForm::initTestCase()
{
    QVERIFY(m_dir.isValid());
    Settings::init(m_dir.path());
}

void TestOptionsForm::showsFileContent()
{
    writeIni(kFilled);
    Dialog dialog;
    QVERIFY(dialog.form.isVisible());
    QCOMPARE(dialog.form.minimumSize(), dialog.form.maximumSize());
    QCOMPARE(dialog.text("lineEditEdNo"), QStringLiteral("41"));
    QCOMPARE(dialog.field<QDateEdit>("dateEditEdDate")->date(), QDate(2014, 3, 7));
    QCOMPARE(dialog.text("lineEditEdAuthor"), QStringLiteral("4525225000"));
    QCOMPARE(dialog.combo("comboBoxSystemCode"), QStringLiteral("05 - БЭСП"));
    QCOMPARE(dialog.text("lineEditSndDir"), QStringLiteral("C:/UARM/Отправленные"));
    QCOMPARE(dialog.text("lineEditFileNum"), QStringLiteral("7"));
    QCOMPARE(dialog.text("lineEditUserName"), QStringLiteral("operator"));
    QCOMPARE(dialog.combo("comboBoxMode"), QStringLiteral("1 - автоматический"));
    QCOMPARE(dialog.text("lineEditTimeout"), QStringLiteral("2500"));
}

void TestOptionsForm::dayThatIsNoDate_data()
{
    QTest::addColumn<QString>("day");
    QTest::newRow("30 February") << "2026-02-30";
    QTest::newRow("day first") << "15.12.2026";
    QTest::newRow("empty") << "";
}

// A stored day that is no date shows as unset, and OK keeps it as it is
// until the user picks a date.
void TestOptionsForm::dayThatIsNoDate()
{
    QFETCH(QString, day);
    writeIni(kFilled);
    QSettings(Settings::iniPath, QSettings::IniFormat).setValue(QStringLiteral("ED/EDDate"), day);
    CScriptedDialogs answers;
    Dialog dialog;
    auto *date = dialog.field<QDateEdit>("dateEditEdDate");
    QCOMPARE(date->text(), QStringLiteral("не задана"));
    dialog.type("lineEditTimeout", QStringLiteral("3000"));
    dialog.press(QDialogButtonBox::Ok);
    QVERIFY(!dialog.form.isVisible());
    QCOMPARE(readIni("Mode/timeout"), QStringLiteral("3000"));
    QCOMPARE(readIni("ED/EDDate"), day);
    QCOMPARE(Settings::EDDate, day);

    // A step from unset starts at today; typing over it is a date typed whole.
    dialog.form.load(1);
    QCOMPARE(date->text(), QStringLiteral("не задана"));
    QCOMPARE(dialog.form.focusWidget(), date);
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 4, date->height() / 2));
    QCalendarWidget *calendar = date->calendarWidget();
    QTRY_VERIFY(calendar->isVisible());
    QCOMPARE(calendar->yearShown(), QDate::currentDate().year());
    QCOMPARE(calendar->monthShown(), QDate::currentDate().month());
    QTest::keyClick(calendar, Qt::Key_Escape);
    QCOMPARE(date->text(), QStringLiteral("не задана"));
    QTest::keyClick(date, Qt::Key_Up);
    QCOMPARE(date->date(), QDate::currentDate());
    dialog.press(QDialogButtonBox::Cancel);
    QCOMPARE(readIni("ED/EDDate"), day);
    dialog.form.load(1);
    QCOMPARE(date->text(), QStringLiteral("не задана"));
    QTest::keyClicks(date, QStringLiteral("27022026"));
    QCOMPARE(date->date(), QDate(2026, 2, 27));
    dialog.press(QDialogButtonBox::Ok);
    QCOMPARE(readIni("ED/EDDate"), QStringLiteral("2026-02-27"));
    QVERIFY(answers.messages.isEmpty());
}

void TestOptionsForm::dayTyped_data()
{
    QTest::addColumn<QString>("held"); // as the file holds it; empty: none
    QTest::addColumn<QString>("keys"); // as enterKeys takes them
    QTest::addColumn<QString>("shown"); // before OK
    QTest::addColumn<QString>("stored"); // empty: refused
    forEachTypedDay([](const CTypedDay &day) {
        QTest::addRow("%s, %s", day.heldName, qPrintable(day.keys))
            << day.held << day.keys << fromXmlDate(day.stored) << day.stored;
    });
    QTest::newRow("sections by points and Tab") << "2026-11-30" << "9.1\t2027" << "09.01.2027" << "2027-01-09";
    QTest::newRow("keypad commas") << "2026-11-30" << "31,12,2026" << "31.12.2026" << "2026-12-31";
    QTest::newRow("day alone, Tab, the rest") << "2026-11-30" << "31\t12\t2026" << "31.12.2026" << "2026-12-31";
    QTest::newRow("one digit of the month, Tab") << "2026-11-30" << "31\t1\t2027" << "31.01.2027" << "2027-01-31";
    QTest::newRow("digits that begin no day or month") << "2026-12-29" << "4.5.2027" << "04.05.2027" << "2027-05-04";
    QTest::newRow("one digit, then OK") << "2026-12-29" << "3" << "03.12.2026" << "2026-12-03";
    QTest::newRow("a day and a month, then OK") << "2026-12-29" << "0901" << "09.01." << "";
    QTest::newRow("a day, Tab, Tab, a year") << "2026-12-29" << "09\t\t2027" << "09..2027" << "";
    QTest::newRow("digits past the year") << "2026-12-29" << "090120275" << "09.01.20275" << "";
    QTest::newRow("31 February refused") << "2026-11-30" << "31.02.2027" << "31.02.2027" << "";
    QTest::newRow("29 February 2027 refused") << "" << "29.02.2027" << "29.02.2027" << "";
    QTest::newRow("31 over November refused") << "2026-11-30" << "31" << "31.11.2026" << "";
    QTest::newRow("year 0 refused") << "2026-12-29" << "^01010000" << "01.01.0000" << "";
    QTest::newRow("30 February pasted, refused") << "2026-12-29" << "^=30.02.2027" << "30.02.2027" << "";
    QTest::newRow("a digit deleted, read as shown") << "2026-12-15" << "$<<<<<\b" << "15.1.2026" << "2026-01-15";
    QTest::newRow("a digit of the month deleted, retyped") << "2026-12-15" << "$<<<<<\b1" << "15.11.2026" << "2026-11-15";
    QTest::newRow("day deleted, retyped") << "2026-12-15" << "15\b\b2" << "2.12.2026" << "2026-12-02";
    QTest::newRow("all deleted, retyped with points") << "2026-12-15" << "^\x7f" "9.1.2027" << "09.01.2027" << "2027-01-09";
    QTest::newRow("all deleted, retyped in digits") << "2026-12-15" << "^\x7f" "09012027" << "09.01.2027" << "2027-01-09";
    QTest::newRow("month deleted, refused") << "2026-12-15" << "$<<<<<\b\b" << "15..2026" << "";
    QTest::newRow("month deleted, Tab, refused") << "2026-12-15" << "$<<<<<\b\b\t" << "15..2026" << "";
    QTest::newRow("day deleted, refused") << "2026-12-15" << "15\b\b" << ".12.2026" << "";
    QTest::newRow("a digit of the year deleted, refused") << "2026-12-15" << "15.12.2026\b" << "15.12.202" << "";
    QTest::newRow("all deleted, refused") << "2026-12-15" << "^\x7f" << "" << "";
    QTest::newRow("31 February left by a deletion, refused") << "2026-12-31" << "$<<<<<<\b" << "31.2.2026" << "";

    // Each rhythm over no day, the end of November and the first of March;
    // a paste alone goes over the day section, selected at the opening.
    const struct
    {
        const char *name;
        const char *held;
    } helds[] = {{"none", ""}, {"30.11.2026", "2026-11-30"}, {"01.03.2027", "2027-03-01"}};
    const struct
    {
        const char *keys;
        const char *shown;
        const char *stored;
    } typed[] = {{"5\t6\t2027", "05.06.2027", "2027-06-05"},
                 {"9\t2\t2027", "09.02.2027", "2027-02-09"},
                 {"30\t4\t2027", "30.04.2027", "2027-04-30"},
                 {"4.5.2027", "04.05.2027", "2027-05-04"},
                 {"5.\t6\t2027", "05.06.2027", "2027-06-05"},
                 {"09.01.27", "09.01.27", "2027-01-09"},
                 {"0901\t27", "09.01.27", "2027-01-09"},
                 {"=09.01.2027", "09.01.2027", "2027-01-09"},
                 {"=9.1.2027", "09.01.2027", "2027-01-09"},
                 {"=2027-01-09", "09.01.2027", "2027-01-09"},
                 {"=09/01/2027", "09.01.2027", "2027-01-09"},
                 {"= 09.01.2027 ", "09.01.2027", "2027-01-09"},
                 {"^=2027-01-09", "09.01.2027", "2027-01-09"},
                 {"^=9.1.2027", "09.01.2027", "2027-01-09"},
                 {"^=\t09/01/2027\n", "09.01.2027", "2027-01-09"},
                 {"5\x1b" "9.1.2027", "09.01.2027", "2027-01-09"},
                 {"4\t5\t\x1b" "9.1.2027", "09.01.2027", "2027-01-09"},
                 {"15.03.20\x1b" "9.1.2027", "09.01.2027", "2027-01-09"},
                 {"15.03.2027\t\x1b" "9.1.2027", "09.01.2027", "2027-01-09"},
                 {"15.03.20\x1c" "9.1.2027", "09.01.2027", "2027-01-09"},
                 {"4\t5\t2027\x1b" "9.1.2027", "09.01.2027", "2027-01-09"}};
    for (const auto &held : helds) {
        for (const auto &keys : typed) {
            QTest::addRow("%s, %s", held.name, qPrintable(keysNamed(QString::fromLatin1(keys.keys))))
                << QString::fromLatin1(held.held) << QString::fromLatin1(keys.keys) << keys.shown << keys.stored;
        }
    }
    QTest::newRow("a year of three digits refused") << "2026-11-30" << "9.1.202" << "09.01.202" << "";
    QTest::newRow("a year of one digit refused") << "2027-03-01" << "9\t1\t2" << "09.01.2" << "";
}

// A day typed, with points, Tab or digits only, or pasted, into the unset
// day or over a set one, is shown and stored as typed, whatever month the
// field showed, and nothing typed reaches the next field; one that is no
// date is shown as typed and refused by OK, naming it. Keys after an
// Escape are typed once the dialog is opened again, as "ОД:" opens it
// (\x1b) or as the menu does (\x1c).
void TestOptionsForm::dayTyped()
{
    QFETCH(QString, held);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    writeIni(kFilled);
    setIni({{"ED/EDDate", held.toLatin1().constData()}});
    const QByteArray heldLine = "EDDate=" + held.toLatin1();
    const QByteArray authorLine = "EDAuthor=4525225000";
    CScriptedDialogs answers;
    Dialog dialog(1);
    auto *date = dialog.field<QDateEdit>("dateEditEdDate");
    QCOMPARE(dialog.form.focusWidget(), date);
    const int escape = keys.indexOf(QRegularExpression(QStringLiteral("[\x1b\x1c]")));
    if (escape >= 0) {
        typeAtFocus(keys.left(escape));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!dialog.form.isVisible());
        dialog.form.load(keys.at(escape) == QLatin1Char('\x1b') ? 1 : 0);
        QApplication::setActiveWindow(&dialog.form);
        QCOMPARE(dialog.form.focusWidget(), date);
    }
    typeAtFocus(keys.mid(escape + 1));
    QCOMPARE(date->text(), shown);
    QCOMPARE(dialog.text("lineEditEdAuthor"), QStringLiteral("4525225000"));
    dialog.press(QDialogButtonBox::Ok);
    const QList<QByteArray> lines = fileBytes(Settings::iniPath).split('\n');
    QVERIFY2(lines.contains(authorLine), fileBytes(Settings::iniPath).constData());
    if (!stored.isEmpty()) {
        QCOMPARE(answers.messages.size(), 0);
        QVERIFY(!dialog.form.isVisible());
        QVERIFY2(lines.contains("EDDate=" + stored.toLatin1()), fileBytes(Settings::iniPath).constData());
        QCOMPARE(Settings::EDDate, stored);
        return;
    }
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY2(answers.messages.first().text.contains(QStringLiteral("«%1»").arg(shown)),
             qPrintable(answers.messages.first().text));
    QVERIFY(dialog.form.isVisible());
    QVERIFY(dialog.form.holdsChanges());
    QCOMPARE(dialog.tab(), 0);
    QCOMPARE(dialog.form.focusWidget(), date);
    QCOMPARE(date->text(), shown);
    QVERIFY2(lines.contains(heldLine), fileBytes(Settings::iniPath).constData());
    QVERIFY(saveScreenshot(&dialog.form, QStringLiteral("optionsform_day_refused")));

    // A date typed in its place is taken.
    QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(date, QStringLiteral("28.02.2027"));
    dialog.press(QDialogButtonBox::Ok);
    QVERIFY(!dialog.form.isVisible());
    QCOMPARE(readIni("ED/EDDate"), QStringLiteral("2027-02-28"));
}

void TestOptionsForm::dayLeftByTab_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("keys"); // as enterKeys takes them
    QTest::addColumn<bool>("leaves");
    QTest::addColumn<QString>("shown"); // once the keys are typed
    QTest::addColumn<QString>("selected"); // where the field kept the focus
    QTest::addColumn<QString>("stored"); // empty: refused
    QTest::newRow("Shift+Tab, the year whole, Tab") << "Shift+Tab" << "2027\t" << true << "30.11.2027" << ""
                                                   << "2027-11-30";
    QTest::newRow("Shift+Tab, two digits, Tab") << "Shift+Tab" << "27\t" << true << "30.11.2027" << ""
                                               << "2027-11-30";
    QTest::newRow("Shift+Tab, Tab") << "Shift+Tab" << "\t" << true << "30.11.2026" << "" << "2026-11-30";
    QTest::newRow("Shift+Tab, a year before 1900, Tab")
        << "Shift+Tab" << "0901\t" << false << "09.01." << "" << "";
    QTest::newRow("the year's end, one digit, Tab")
        << "click at the end of the year" << "7\t" << false << "07.." << "" << "";
    QTest::newRow("the blank part, the year whole, Tab") << "click in the blank part" << "2027\t" << true
                                                         << "30.11.2027" << "" << "2027-11-30";
    QTest::newRow("the month, Tab") << "click at the start of the month" << "03\t" << false << "30.03.2026"
                                    << "2026" << "2026-03-30";
    QTest::newRow("the month, Tab, Tab") << "click at the start of the month" << "03\t\t" << true << "30.03.2026"
                                         << "" << "2026-03-30";
    QTest::newRow("the month and the year, Tab") << "click at the start of the month" << "03\t2027\t" << true
                                                 << "03.02.027" << "" << "";
    QTest::newRow("ОД:, the day, Tab") << kOpened << "27\t" << false << "27.11.2026" << "11" << "2026-11-27";
    QTest::newRow("ОД:, a point, Tab") << kOpened << "5.\t" << false << "05.11.2026" << "11" << "2026-11-05";
    QTest::newRow("ОД:, a day and a month, Tab") << kOpened << "0901\t" << false << "09.01." << "" << "";
    QTest::newRow("ОД:, a year of two digits, Tab") << kOpened << "9\t1\t27\t" << true << "09.01.2027" << ""
                                                    << "2027-01-09";
    QTest::newRow("ОД:, a date, Tab") << kOpened << "15.03.2027\t" << true << "15.03.2027" << "" << "2027-03-15";
}

// A Tab never waits: it leaves the day, the date shown as typed, or
// selects the section it goes to, where the keys that follow go.
void TestOptionsForm::dayLeftByTab()
{
    QFETCH(QString, road);
    QFETCH(QString, keys);
    QFETCH(bool, leaves);
    QFETCH(QString, shown);
    QFETCH(QString, selected);
    QFETCH(QString, stored);
    writeIni(kFilled);
    setIni({{"ED/EDDate", "2026-11-30"}});
    CScriptedDialogs answers;
    Dialog dialog(1);
    auto *date = dialog.field<QDateEdit>("dateEditEdDate");
    enterDay(dialog, road);
    typeAtFocus(keys);
    QCOMPARE(QApplication::focusWidget(), leaves ? dialog.field("lineEditEdAuthor") : static_cast<QWidget *>(date));
    QCOMPARE(date->text(), shown);
    if (!leaves)
        QCOMPARE(textOf(date)->selectedText(), selected);
    QCOMPARE(answers.messages.size(), 0);
    if (!stored.isEmpty()) {
        okStoresDay(dialog, answers, stored);
        return;
    }
    dialog.press(QDialogButtonBox::Ok);
    QVERIFY(dialog.form.isVisible());
    QCOMPARE(answers.messages.size(), 1);
    QCOMPARE(readIni("ED/EDDate"), QStringLiteral("2026-11-30"));
}

// The date a run of keys spells, yyyy-MM-dd, read from the keys alone: a
// day, a month and a year, with points or Tabs between them or with none,
// or a day and a month with none, then a Tab and the year; the year in
// four digits or in two, of this century. Empty where the keys spell none.
QString spelledDate(const QString &keys)
{
    static const QRegularExpression forms[] = {
        QRegularExpression(QStringLiteral("^([0-9]{1,2})[.\t]([0-9]{1,2})[.\t]([0-9]{4}|[0-9]{2})$")),
        QRegularExpression(QStringLiteral("^([0-9]{2})([0-9]{2})([0-9]{4}|[0-9]{2})$")),
        QRegularExpression(QStringLiteral("^([0-9]{2})([0-9]{2})\t([0-9]{4}|[0-9]{2})$")),
    };
    for (const QRegularExpression &form : forms) {
        const QRegularExpressionMatch match = form.match(keys);
        if (!match.hasMatch())
            continue;
        const QString year = match.captured(3);
        const QDate date(year.toInt() + (year.size() == 2 ? 2000 : 0), match.captured(2).toInt(),
                         match.captured(1).toInt());
        return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    return QString();
}

// The day held with one section given the keys, where they are digits
// alone that the section takes (a day or a month of one or two, a year of
// four or two); yyyy-MM-dd, empty where there is none.
QString dayWithSection(const QString &held, int section, const QString &keys)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QDate day = QDate::fromString(held, QStringLiteral("yyyy-MM-dd"));
    const int size = keys.size();
    if (!day.isValid() || !digits.match(keys).hasMatch()
        || (section < 2 ? size > 2 : size != 2 && size != 4))
        return QString();
    int parts[] = {day.day(), day.month(), day.year()};
    parts[section] = keys.toInt() + (section == 2 && size == 2 ? 2000 : 0);
    const QDate date(parts[2], parts[1], parts[0]);
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

void TestOptionsForm::dayTypedByEveryRoad_data()
{
    QTest::addColumn<QString>("held"); // yyyy-MM-dd; empty: none
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("keys"); // as enterKeys takes them
    const char *const helds[] = {"2026-11-30", "2027-01-01", ""};
    const char *const rhythms[] = {"09.01.2027", "09012027", "090127",     "9\t1\t2027", "09\t01\t27",
                                   "0901\t27",   "27",       "2027",       "15032027"};
    for (const char *held : helds) {
        for (const auto &road : kRoads) {
            // Over none there are no sections to click.
            if (!*held && placeOf(road.first) >= 0)
                continue;
            for (const char *keys : rhythms) {
                QTest::addRow("%s, %s, %s", *held ? held : "none", qPrintable(road.first),
                              qPrintable(keysNamed(QString::fromLatin1(keys))))
                    << QString::fromLatin1(held) << road.first << QString::fromLatin1(keys);
            }
        }
    }
}

// However the day is entered and whatever rhythm is typed there, then Tab,
// a new author and OK: OK stores the date the keys spell, or, for digits
// typed into the one section the way in selected, the day held with that
// section changed, and the new author with it; or it refuses, with a box,
// storing nothing. No other date is ever stored. Typed from the day, a
// date spelled is stored; a year typed alone over the year selected
// changes just the year.
void TestOptionsForm::dayTypedByEveryRoad()
{
    QFETCH(QString, held);
    QFETCH(QString, road);
    QFETCH(QString, keys);
    const QString author = QStringLiteral("4030702000");
    writeIni(kFilled);
    setIni({{"ED/EDDate", held.toLatin1().constData()}});
    CScriptedDialogs answers;
    Dialog dialog(1);
    enterDay(dialog, road);
    typeAtFocus(keys + QLatin1Char('\t') + author);
    dialog.press(QDialogButtonBox::Ok);

    int section = 0;
    for (const auto &each : kRoads) {
        if (each.first == road)
            section = each.second;
    }
    const QString spelled = spelledDate(keys);
    const QString alone = dayWithSection(held, section, keys);
    QString must;
    if (section == 0 || held.isEmpty())
        must = spelled;
    else if (section == 2 && keys.size() <= 4)
        must = alone;
    if (dialog.form.isVisible()) {
        QVERIFY2(must.isEmpty(), qPrintable(QStringLiteral("refused, not %1").arg(must)));
        QCOMPARE(answers.messages.size(), 1);
        QCOMPARE(readIni("ED/EDDate"), held);
        QCOMPARE(readIni("ED/EDAuthor"), QStringLiteral("4525225000"));
        return;
    }
    const QString stored = readIni("ED/EDDate");
    QCOMPARE(answers.messages.size(), 0);
    QCOMPARE(readIni("ED/EDAuthor"), author);
    QVERIFY2(!stored.isEmpty() && (stored == spelled || stored == alone),
             qPrintable(QStringLiteral("stored %1; spelled %2, the section alone %3").arg(stored, spelled, alone)));
    if (!must.isEmpty())
        QCOMPARE(stored, must);
}

void TestOptionsForm::dayPasted_data()
{
    QTest::addColumn<PasteRoad>("road");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // empty: refused with a box, or nothing pasted
    forEachPaste({PasteRoad::CtrlV, PasteRoad::ShiftInsert, PasteRoad::Menu, PasteRoad::InputMethod,
                  PasteRoad::OneKey},
                 [](PasteRoad road, const CPastedDay &day) {
                     QTest::addRow("%s, \"%s\"", roadName(road), qPrintable(day.text))
                         << road << day.text << day.stored;
                 });
}

// A date pasted or given at once, by any road, takes the place of the day
// selected as the dialog opens; a text that is no date is refused with a
// box naming it, and the day shown stays; nothing pasted changes nothing,
// silently.
void TestOptionsForm::dayPasted()
{
    checkDayPasted();
}

void TestOptionsForm::dayPastedOnX11_data()
{
    if (!QGuiApplication::clipboard()->supportsSelection())
        QSKIP("needs an X display: the test tst_optionsform_x11 runs it under Xvfb");
    QTest::addColumn<PasteRoad>("road");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    forEachPaste({PasteRoad::MiddleButton, PasteRoad::Drop}, [](PasteRoad road, const CPastedDay &day) {
        // The day takes no drop: the text stays where it was.
        QTest::addRow("%s, \"%s\"", roadName(road), qPrintable(day.text))
            << road << day.text << (road == PasteRoad::Drop ? QString() : day.stored);
    });
}

// The same by the X11 selection pasted with the middle button; a text
// dragged onto the day is not taken.
void TestOptionsForm::dayPastedOnX11()
{
    checkDayPasted();
}

void TestOptionsForm::dayTypedByInputMethod_data()
{
    QTest::addColumn<QString>("held"); // empty: none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::newRow("30.11.2026, 09.01.2027") << "2026-11-30" << "09.01.2027" << "09.01.2027" << "2027-01-09";
    QTest::newRow("30.11.2026, 4.5.2027") << "2026-11-30" << "4.5.2027" << "04.05.2027" << "2027-05-04";
    QTest::newRow("30.11.2026, 9.1.27") << "2026-11-30" << "9.1.27" << "09.01.27" << "2027-01-09";
    QTest::newRow("none, 4.5.2027") << "" << "4.5.2027" << "04.05.2027" << "2027-05-04";
}

// A character an input method gives alone is typed as its key: the day
// typed so is taken as typed with the keys.
void TestOptionsForm::dayTypedByInputMethod()
{
    QFETCH(QString, held);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    writeIni(kFilled);
    setIni({{"ED/EDDate", held.toLatin1().constData()}});
    CScriptedDialogs answers;
    Dialog dialog(1);
    auto *date = dialog.field<QDateEdit>("dateEditEdDate");
    for (const QChar c : typed) {
        QInputMethodEvent event;
        event.setCommitString(c);
        QApplication::sendEvent(date, &event);
    }
    QCOMPARE(date->text(), shown);
    QCOMPARE(answers.messages.size(), 0);
    okStoresDay(dialog, answers, stored);
}

void TestOptionsForm::checkDayPasted()
{
    QFETCH(PasteRoad, road);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    writeIni(kFilled);
    setIni({{"ED/EDDate", "2026-11-30"}});
    CScriptedDialogs answers;
    Dialog dialog(1);
    auto *date = dialog.field<QDateEdit>("dateEditEdDate");
    const QString left = pasteBy(road, date, text);
    QCOMPARE(date->text(), stored.isEmpty() ? QStringLiteral("30.11.2026") : fromXmlDate(stored));
    const int boxes = stored.isEmpty() && !text.trimmed().isEmpty() && road != PasteRoad::Drop ? 1 : 0;
    QTRY_COMPARE(answers.messages.size(), boxes);
    if (boxes)
        QVERIFY2(refusesPaste(answers.messages.first().text, text), qPrintable(answers.messages.first().text));
    QCOMPARE(left, text);
    okStoresDay(dialog, answers, stored.isEmpty() ? QStringLiteral("2026-11-30") : stored);
}

void TestOptionsForm::dayTabbedInto_data()
{
    QTest::addColumn<QString>("left"); // typed before the focus left
    QTest::newRow("a date") << "15.03.2027";
    QTest::newRow("a year begun") << "15.03.20";
    QTest::newRow("no date") << "31.11.2027";
}

// Tab into the day from the field before it starts at the day, wherever
// the cursor was left.
void TestOptionsForm::dayTabbedInto()
{
    QFETCH(QString, left);
    writeIni(kFilled);
    Dialog dialog(1);
    typeAtFocus(left);
    dialog.field("lineEditEdNo")->setFocus();
    typeAtFocus(QStringLiteral("\t9.1.2027"));
    QCOMPARE(dialog.field<QDateEdit>("dateEditEdDate")->text(), QStringLiteral("09.01.2027"));
    dialog.press(QDialogButtonBox::Ok);
    QVERIFY(!dialog.form.isVisible());
    QCOMPARE(readIni("ED/EDDate"), QStringLiteral("2027-01-09"));
    QCOMPARE(readIni("ED/EDAuthor"), QStringLiteral("4525225000"));
}

void TestOptionsForm::unsetDayCleared_data()
{
    QTest::addColumn<QString>("keys"); // as enterKeys takes them
    QTest::addColumn<QString>("stored"); // empty: left unset
    QTest::newRow("Backspace") << "\b" << "";
    QTest::newRow("Delete") << "\x7f" << "";
    QTest::newRow("Ctrl+A Backspace") << "^\b" << "";
    QTest::newRow("Ctrl+A Delete") << "^\x7f" << "";
    QTest::newRow("Backspace, then a day") << "\b09.01.2027" << "2027-01-09";
}

// Clearing the unset day leaves it unset, and OK takes the dialog.
void TestOptionsForm::unsetDayCleared()
{
    QFETCH(QString, keys);
    QFETCH(QString, stored);
    writeIni(kFilled);
    setIni({{"ED/EDDate", ""}});
    CScriptedDialogs answers;
    Dialog dialog(1);
    auto *date = dialog.field<QDateEdit>("dateEditEdDate");
    QTest::keyClick(date, Qt::Key_End);
    enterKeys(date, keys);
    QCOMPARE(date->text(), stored.isEmpty() ? QStringLiteral("не задана") : fromXmlDate(stored));
    dialog.type("lineEditTimeout", QStringLiteral("3000"));
    dialog.press(QDialogButtonBox::Ok);
    QVERIFY(answers.messages.isEmpty());
    QVERIFY(!dialog.form.isVisible());
    QCOMPARE(readIni("ED/EDDate"), stored);
    QCOMPARE(readIni("Mode/timeout"), QStringLiteral("3000"));
}

// The arrows step the date typed in the section of the cursor; over a
// text typed that is no date, the date held.
void TestOptionsForm::dayStepsAfterTyping()
{
    writeIni(kFilled);
    setIni({{"ED/EDDate", "2026-11-30"}});
    Dialog dialog(1);
    auto *date = dialog.field<QDateEdit>("dateEditEdDate");
    QTest::keyClicks(date, QStringLiteral("15.01.2027"));
    QTest::keyClick(date, Qt::Key_Up);
    QCOMPARE(date->text(), QStringLiteral("15.01.2028"));
    QTest::keyClick(date, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(date, Qt::Key_Up);
    QCOMPARE(date->text(), QStringLiteral("15.02.2028"));
    QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(date, QStringLiteral("31.11.2028"));
    QCOMPARE(date->text(), QStringLiteral("31.11.2028"));
    // From 15.02.2028, the date held.
    QTest::keyClick(date, Qt::Key_Down);
    QCOMPARE(date->text(), QStringLiteral("15.02.2027"));
    dialog.press(QDialogButtonBox::Ok);
    QCOMPARE(readIni("ED/EDDate"), QStringLiteral("2027-02-15"));

    // A year typed in two digits steps as the year meant.
    dialog.form.load(1);
    QTest::keyClicks(date, QStringLiteral("30.11.29"));
    QTest::keyClick(date, Qt::Key_Up);
    QCOMPARE(date->text(), QStringLiteral("30.11.2030"));
}

// Return over a text a digit was deleted from is OK over the text shown;
// a second opening shows the day held.
void TestOptionsForm::dayDeletedThenReturn()
{
    writeIni(kFilled);
    setIni({{"ED/EDDate", "2026-12-15"}});
    CScriptedDialogs answers;
    Dialog dialog(1);
    auto *date = dialog.field<QDateEdit>("dateEditEdDate");
    enterKeys(date, QStringLiteral("$<<<<<\b\b\r"));
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY2(answers.messages.first().text.startsWith(QStringLiteral("Дата введена не полностью: «15..2026»")),
             qPrintable(answers.messages.first().text));
    QVERIFY(dialog.form.isVisible());
    QCOMPARE(date->text(), QStringLiteral("15..2026"));
    QCOMPARE(readIni("ED/EDDate"), QStringLiteral("2026-12-15"));

    dialog.press(QDialogButtonBox::Cancel);
    dialog.form.load(1);
    QCOMPARE(date->text(), QStringLiteral("15.12.2026"));
    QVERIFY(!dialog.form.holdsChanges());
}

void TestOptionsForm::pages_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("focus");
    QTest::newRow("operational day") << 1 << 0 << "dateEditEdDate";
    QTest::newRow("processing system") << 2 << 0 << "comboBoxSystemCode";
    QTest::newRow("execution mode") << 3 << 3 << "comboBoxMode";
    QTest::newRow("options action: the tab last shown") << 0 << 2 << "";
}

void TestOptionsForm::pages()
{
    QFETCH(int, page);
    QFETCH(int, tab);
    QFETCH(QString, focus);
    writeIni(kFilled);
    OptionsForm form;
    form.findChild<QTabWidget *>()->setCurrentIndex(2);
    form.load(page);
    QCOMPARE(form.findChild<QTabWidget *>()->currentIndex(), tab);
    if (!focus.isEmpty())
        QCOMPARE(form.focusWidget()->objectName(), focus);
}

void TestOptionsForm::codes_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("items");
    QTest::newRow("listed system") << "ED/SystemCode" << "02" << "02 - дискретная" << 3;
    QTest::newRow("unlisted system") << "ED/SystemCode" << "5" << "5 - нет в списке" << 4;
    QTest::newRow("prefix of a listed system") << "ED/SystemCode" << "0" << "0 - нет в списке" << 4;
    QTest::newRow("empty system") << "ED/SystemCode" << "" << "(не задан)" << 4;
    QTest::newRow("listed mode") << "Mode/execMode" << "1" << "1 - автоматический" << 2;
    QTest::newRow("unlisted mode") << "Mode/execMode" << "2" << "2 - нет в списке" << 3;
}

// A stored code the list lacks is shown and kept by OK; the user may still
// pick a listed one.
void TestOptionsForm::codes()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(int, items);
    const QByteArray keyName = key.toLatin1();
    const QByteArray value = stored.toUtf8();
    const bool system = key == QLatin1String("ED/SystemCode");
    writeIni({{keyName.constData(), value.constData()}});
    Dialog dialog;
    auto *combo = dialog.field<QComboBox>(system ? "comboBoxSystemCode" : "comboBoxMode");
    QCOMPARE(combo->currentText(), shown);
    dialog.press(QDialogButtonBox::Ok);
    QCOMPARE(readIni(keyName.constData()), stored);

    dialog.form.load(0);
    QCOMPARE(combo->count(), items);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    dialog.press(QDialogButtonBox::Ok);
    QCOMPARE(readIni(keyName.constData()), system ? QStringLiteral("01") : QStringLiteral("0"));
}

void TestOptionsForm::cancelStoresNothing()
{
    writeIni(kFilled);
    Dialog dialog;
    QSignalSpy changed(&dialog.form, &OptionsForm::optionsChanged);
    dialog.type("lineEditEdNo", QStringLiteral("900"));
    dialog.type("lineEditOutDir", QStringLiteral("D:/other"));
    dialog.press(QDialogButtonBox::Cancel);
    QVERIFY(!dialog.form.isVisible());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("41"));
    QCOMPARE(readIni("File/outDir"), QStringLiteral("C:/UARM/out"));

    dialog.form.load(0);
    QCOMPARE(dialog.text("lineEditOutDir"), QStringLiteral("C:/UARM/out"));
    QTest::keyClick(&dialog.form, Qt::Key_Escape);
    QCOMPARE(changed.count(), 0);
}

void TestOptionsForm::okStoresEveryKeyOnce()
{
    writeIni({{"ED/EDNo", "3"}, {"File/fileNum", "4"}});
    Dialog dialog;
    QSignalSpy changed(&dialog.form, &OptionsForm::optionsChanged);
    dialog.type("lineEditOutDir", QStringLiteral("  C:/out  "));
    dialog.press(QDialogButtonBox::Ok);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(QSettings(Settings::iniPath, QSettings::IniFormat).allKeys().size(), 15);
    QCOMPARE(readIni("File/outDir"), QStringLiteral("C:/out"));
    QCOMPARE(readIni("DB/HostName"), QStringLiteral("127.0.0.1"));
    QCOMPARE(readIni("ED/SystemCode"), QStringLiteral("01"));
    QCOMPARE(Settings::outDir, QStringLiteral("C:/out"));
}

// Numbers used while the dialog is open stay used.
void TestOptionsForm::unchangedCounterIsNotWrittenBack()
{
    writeIni(kFilled);
    Dialog dialog;
    QCOMPARE(Settings::nextEdNo(), QStringLiteral("41"));
    Settings::nextFileName(QStringLiteral("ED"));
    dialog.press(QDialogButtonBox::Ok);
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("42"));
    QCOMPARE(readIni("File/fileNum"), QStringLiteral("8"));
}

void TestOptionsForm::raisedCounterIsNextNumber()
{
    writeIni(kFilled);
    CScriptedDialogs answers;
    Dialog dialog;
    dialog.type("lineEditEdNo", QStringLiteral("500"));
    dialog.type("lineEditFileNum", QStringLiteral("70"));
    dialog.press(QDialogButtonBox::Ok);
    QVERIFY(answers.messages.isEmpty());
    QCOMPARE(Settings::nextEdNo(), QStringLiteral("500"));
    QCOMPARE(Settings::nextFileName(QStringLiteral("ED")), QStringLiteral("ED_20140307_000070"));
}

void TestOptionsForm::lowerCounterNeedsConfirmation()
{
    writeIni(kFilled);
    CScriptedDialogs answers;
    Dialog dialog;
    dialog.type("lineEditEdNo", QStringLiteral("10"));
    answers.buttons << QMessageBox::No;
    dialog.press(QDialogButtonBox::Ok);
    QCOMPARE(answers.messages.size(), 1);
    const CMessage &question = answers.messages.first();
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.defaultButton, QMessageBox::No);
    QVERIFY2(question.text.contains(QStringLiteral("номера с 10 по 40")), qPrintable(question.text));
    QVERIFY(dialog.form.isVisible());
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("41"));

    answers.buttons << QMessageBox::Yes;
    dialog.press(QDialogButtonBox::Ok);
    QVERIFY(!dialog.form.isVisible());
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("10"));
    QCOMPARE(readIni("File/fileNum"), QStringLiteral("7"));
}

void TestOptionsForm::counterRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty file number") << "lineEditFileNum" << "" << 1 << "Номер файла не задан.";
    QTest::newRow("message number 0") << "lineEditEdNo" << "0" << 0 << "Номер ЭД должен быть не меньше 1.";
    QTest::newRow("file number 000") << "lineEditFileNum" << "000" << 1 << "Номер файла должен быть не меньше 1.";
}

void TestOptionsForm::counterRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, tab);
    QFETCH(QString, reason);
    writeIni(kFilled);
    CScriptedDialogs answers;
    Dialog dialog;
    const QByteArray name = field.toLatin1();
    dialog.type(name.constData(), typed);
    dialog.press(QDialogButtonBox::Ok);
    QCOMPARE(answers.messages.size(), 1);
    QCOMPARE(answers.messages.first().text, reason);
    QCOMPARE(dialog.tab(), tab);
    QCOMPARE(dialog.form.focusWidget(), dialog.field(name.constData()));
    QVERIFY(dialog.form.isVisible());
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("41"));
    QCOMPARE(readIni("File/fileNum"), QStringLiteral("7"));
}

void TestOptionsForm::authorTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("reason"); // empty: written
    QTest::newRow("3 digits") << "452" << "452" << "УИС составителя ЭД должен состоять из 10 цифр.";
    QTest::newRow("empty") << "" << "" << "УИС составителя ЭД не задан.";
    // The field takes ten.
    QTest::newRow("11 digits") << "45255930001" << "4525593000" << "";
    QTest::newRow("10 digits") << "4525593000" << "4525593000" << "";
}

// An author typed is written only when it is ten digits; else OK says why
// on the field, and the file keeps the author it holds.
void TestOptionsForm::authorTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, reason);
    writeIni(kFilled);
    CScriptedDialogs answers;
    Dialog dialog;
    dialog.field<QTabWidget>("tabWidget")->setCurrentIndex(2);
    dialog.type("lineEditEdAuthor", typed);
    QCOMPARE(dialog.text("lineEditEdAuthor"), shown);
    dialog.press(QDialogButtonBox::Ok);
    QCOMPARE(dialog.form.isVisible(), !reason.isEmpty());
    QCOMPARE(readIni("ED/EDAuthor"), reason.isEmpty() ? shown : QStringLiteral("4525225000"));
    if (reason.isEmpty()) {
        QVERIFY(answers.messages.isEmpty());
        return;
    }
    QCOMPARE(answers.messages.size(), 1);
    QCOMPARE(answers.messages.first().text, reason);
    QCOMPARE(dialog.tab(), 0);
    QCOMPARE(dialog.form.focusWidget(), dialog.field("lineEditEdAuthor"));
    if (typed.size() == 3)
        QVERIFY(saveScreenshot(&dialog.form, QStringLiteral("optionsform_author_refused")));
}

void TestOptionsForm::numberTabbedInto_data()
{
    QTest::addColumn<QByteArray>("from"); // the field the focus leaves
    QTest::addColumn<QString>("steps"); // "\t" Tab, "<" Shift+Tab
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored"); // empty: refused with a box, the file's kept
    QTest::newRow("Номер ЭД, Shift+Tab from the day") << QByteArray("dateEditEdDate") << "<" << QByteArray("lineEditEdNo")
                                                     << "500" << "ED/EDNo" << "500";
    QTest::newRow("УИС, Shift+Tab from the code") << QByteArray("lineEditEncoding") << "<<"
                                                   << QByteArray("lineEditEdAuthor") << "4030" << "ED/EDAuthor" << "";
    QTest::newRow("УИС, digits whole") << QByteArray("lineEditEncoding") << "<<" << QByteArray("lineEditEdAuthor")
                                       << "4030702000" << "ED/EDAuthor" << "4030702000";
    QTest::newRow("Номер файла, Tab") << QByteArray("lineEditOutDir") << "\t" << QByteArray("lineEditFileNum") << "900"
                                      << "File/fileNum" << "900";
}

// Tab or Shift+Tab into a number field shows its number selected: what is
// typed replaces it whole, rather than going over its first digits or
// after its last and keeping the rest.
void TestOptionsForm::numberTabbedInto()
{
    QFETCH(QByteArray, from);
    QFETCH(QString, steps);
    QFETCH(QByteArray, field);
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    writeIni(kFilled);
    const QString held = readIni(qPrintable(key));
    CScriptedDialogs answers;
    Dialog dialog;
    dialog.field<QTabWidget>("tabWidget")->setCurrentWidget(dialog.field<QWidget>(from.constData())->parentWidget());
    dialog.field<QWidget>(from.constData())->setFocus();
    for (const QChar step : steps)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        step == QLatin1Char('<') ? Qt::ShiftModifier : Qt::NoModifier);
    QLineEdit *edit = dialog.field(field.constData());
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->selectedText().trimmed(), edit->text());
    QTest::keyClicks(edit, typed);
    dialog.press(QDialogButtonBox::Ok);
    QCOMPARE(dialog.form.isVisible(), stored.isEmpty());
    QCOMPARE(answers.messages.size(), stored.isEmpty() ? 1 : 0);
    QCOMPARE(readIni(qPrintable(key)), stored.isEmpty() ? held : stored);
}

void TestOptionsForm::wrongValueShownAndKept_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("line"); // in the file
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("typed"); // then, in its place
    QTest::addColumn<QString>("written");

    const QString counter = QStringLiteral("Счётчик в файле настроек записан неверно: \"%1\".");
    const QString author = QStringLiteral("УИС составителя в файле настроек записан неверно: \"%1\" (нужно 10 цифр).");
    const QString timeout =
        QStringLiteral("Таймаут выполнения в файле настроек записан неверно: \"%1\"; действует 1000 мс.");
    QTest::newRow("message number -5") << "lineEditEdNo" << "ED/EDNo"
        << QByteArray("EDNo=-5") << "-5" << counter.arg("-5") << "-12x" << "12";
    QTest::newRow("file number abc") << "lineEditFileNum" << "File/fileNum"
        << QByteArray("fileNum=abc") << "abc" << counter.arg("abc") << "-12x" << "12";
    // QSettings reads a value holding a comma as a list.
    QTest::newRow("message number 1,500") << "lineEditEdNo" << "ED/EDNo"
        << QByteArray("EDNo=1, 500") << "1,500" << counter.arg("1,500") << "1500" << "1500";
    QTest::newRow("file number 70,") << "lineEditFileNum" << "File/fileNum"
        << QByteArray("fileNum=70, ") << "70," << counter.arg("70,") << "70" << "70";
    QTest::newRow("author of 11 digits") << "lineEditEdAuthor" << "ED/EDAuthor"
        << QByteArray("EDAuthor=45250000001") << "45250000001" << author.arg("45250000001") << "-4525000001x" << "4525000001";
    QTest::newRow("author in letters") << "lineEditEdAuthor" << "ED/EDAuthor"
        << QByteArray("EDAuthor=\\x411\\x410\\x41d\\x41a") << "БАНК" << author.arg("БАНК") << "4525000001" << "4525000001";
    QTest::newRow("author with a blank") << "lineEditEdAuthor" << "ED/EDAuthor"
        << QByteArray("EDAuthor=452500000 1") << "452500000 1" << author.arg("452500000 1") << "4525000001" << "4525000001";
    QTest::newRow("author of 9 digits") << "lineEditEdAuthor" << "ED/EDAuthor"
        << QByteArray("EDAuthor=452500000") << "452500000" << author.arg("452500000") << "4525000001" << "4525000001";
    QTest::newRow("timeout abc") << "lineEditTimeout" << "Mode/timeout"
        << QByteArray("timeout=abc") << "abc" << timeout.arg("abc") << "3000" << "3000";
    QTest::newRow("timeout 0") << "lineEditTimeout" << "Mode/timeout"
        << QByteArray("timeout=0") << "0" << timeout.arg("0") << "250" << "250";
}

// A value the file holds wrongly is shown as it stands there, marked as
// wrong; an OK that changes something else leaves its line byte for byte.
void TestOptionsForm::wrongValueShownAndKept()
{
    QFETCH(QString, field);
    QFETCH(QString, key);
    QFETCH(QByteArray, line);
    QFETCH(QString, shown);
    QFETCH(QString, fault);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    writeIni(kFilled);
    putIniLine(line);
    CScriptedDialogs answers;
    Dialog dialog;
    const QByteArray name = field.toLatin1();
    QLineEdit *edit = dialog.field(name.constData());
    QCOMPARE(edit->text(), shown);
    QCOMPARE(edit->toolTip(), fault);
    QCOMPARE(edit->palette().color(QPalette::Text), QColor(Qt::red));
    dialog.field<QTabWidget>("tabWidget")->setCurrentWidget(edit->parentWidget());
    QVERIFY(saveScreenshot(&dialog.form, QStringLiteral("optionsform_wrong_") + key.section(QLatin1Char('/'), 1)));
    dialog.type("lineEditOutDir", QStringLiteral("D:/other"));
    dialog.press(QDialogButtonBox::Ok);
    QVERIFY(answers.messages.isEmpty());
    QVERIFY(!dialog.form.isVisible());
    QVERIFY2(fileBytes(Settings::iniPath).split('\n').contains(line), fileBytes(Settings::iniPath).constData());
    QCOMPARE(readIni("File/outDir"), QStringLiteral("D:/other"));

    // What is typed in its place is written; the next opening shows it plainly.
    dialog.form.load(0);
    dialog.type(name.constData(), typed);
    QCOMPARE(edit->text(), written);
    dialog.press(QDialogButtonBox::Ok);
    QVERIFY(answers.messages.isEmpty());
    QCOMPARE(readIni(qPrintable(key)), written);
    dialog.form.load(0);
    QVERIFY(edit->toolTip().isEmpty());
    QCOMPARE(edit->palette().color(QPalette::Text), QPalette().color(QPalette::Text));
    if (!edit->inputMask().isEmpty())
        QCOMPARE(edit->validator(), nullptr);
}

// An OK that changes one field leaves every other value as the file holds
// it, also those no field shows as they stand there: a value holding a
// comma, blanks kept by quotes, a counter past the mask's digits.
void TestOptionsForm::okKeepsWhatWasNotChanged()
{
    writeIni(kFilled);
    {
        QSettings file(Settings::iniPath, QSettings::IniFormat);
        file.setValue(QStringLiteral("Uarm/SndDir"), QStringList{"C:/UARM/Отправленные", "копии"});
        file.setValue(QStringLiteral("ED/Encoding"), QStringLiteral(" WINDOWS-1251 "));
        file.setValue(QStringLiteral("ED/EDNo"), QStringLiteral("12345678901"));
        file.setValue(QStringLiteral("DB/HostName"), QStringLiteral("host,name"));
    }
    const QByteArray before = fileBytes(Settings::iniPath);
    CScriptedDialogs answers;
    Dialog dialog;
    QCOMPARE(dialog.text("lineEditEdNo"), QStringLiteral("12345678901"));
    dialog.type("lineEditUserName", QStringLiteral("other"));
    dialog.press(QDialogButtonBox::Ok);
    QVERIFY(answers.messages.isEmpty());
    QVERIFY(!dialog.form.isVisible());

    QTemporaryDir dir;
    const QString expected = dir.filePath(QStringLiteral("expected.ini"));
    {
        QFile file(expected);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(before) == before.size());
    }
    QSettings(expected, QSettings::IniFormat).setValue(QStringLiteral("DB/UserName"), QStringLiteral("other"));
    QCOMPARE(fileBytes(Settings::iniPath), fileBytes(expected));
}

void TestOptionsForm::okChangesOnlyItsLines_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after"); // once the output folder is changed
    // Each row also after the UTF-8 byte order mark of Windows Notepad,
    // which stays as every other line does.
    const auto row = [](const char *name, const QByteArray &before, const QByteArray &after) {
        QTest::newRow(name) << before << after;
        const QByteArray mark("\xEF\xBB\xBF");
        const QByteArray marked = QByteArray(name) + ", after a byte order mark";
        QTest::newRow(marked.constData()) << mark + before << mark + after;
    };
    const QByteArray out("outDir=C:/UARM/out");
    const QByteArray other("outDir=D:/other");
    const QByteArray letters("EDAuthor=БАНК"); // raw UTF-8
    row("author in letters, CR LF", joined(handWritten(letters, out), "\r\n"),
        joined(handWritten(letters, other), "\r\n"));
    const QByteArray digits("EDAuthor=45250000001");
    row("author of 11 digits, LF", joined(handWritten(digits, out), "\n"), joined(handWritten(digits, other), "\n"));
    // What the file lacks is written at the end of its group.
    row("values the file lacks",
        joined({"; Таврик: настройки", "[ED]", "EDNo=1,500", "EDDate=2026-01-30", "EDAuthor=БАНК",
                "SystemCode=01", "", "[DB]", "HostName=127.0.0.1", "DatabaseName=./Data/scripts.db3",
                "UserName=operator", "", "[File]", "fileNum=70", "inDir=C:/UARM/in", out, "", "[Mode]",
                "timeout=abc"},
               "\r\n"),
        joined({"; Таврик: настройки", "[ED]", "EDNo=1,500", "EDDate=2026-01-30", "EDAuthor=БАНК",
                "SystemCode=01", "Encoding=UTF-8", "", "[DB]", "HostName=127.0.0.1",
                "DatabaseName=./Data/scripts.db3", "UserName=operator", "", "[File]", "fileNum=70",
                "inDir=C:/UARM/in", other, "", "[Mode]", "timeout=abc", "execMode=0", "", "[Uarm]", "ChkDir=",
                "SndDir="},
               "\r\n"));
}

// OK rewrites the lines of the values it writes, and adds those of values
// the file lacks in their groups; every other byte of the file stays.
void TestOptionsForm::okChangesOnlyItsLines()
{
    QFETCH(QByteArray, before);
    {
        QFile file(Settings::iniPath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(before), qint64(before.size()));
    }
    CScriptedDialogs answers;
    Dialog dialog;
    dialog.type("lineEditOutDir", QStringLiteral("D:/other"));
    dialog.press(QDialogButtonBox::Ok);
    QVERIFY(answers.messages.isEmpty());
    QVERIFY(!dialog.form.isVisible());
    QTEST(fileBytes(Settings::iniPath), "after");
}

void TestOptionsForm::handWrittenFile_data()
{
    QTest::addColumn<QByteArray>("edNo");
    QTest::addColumn<QString>("handed"); // by the next draw; empty: refused
    QTest::newRow("byte order mark") << QByteArray("500") << "500";
    QTest::newRow("message number 0") << QByteArray("0") << "";
}

// A file saved by Windows Notepad as "UTF-8 with BOM" is shown as read, and
// OK keeps its mark and every value; a counter of 0 the user leaves alone
// stays refused by the draws.
void TestOptionsForm::handWrittenFile()
{
    QFETCH(QByteArray, edNo);
    QFETCH(QString, handed);
    const QByteArray text = "\xEF\xBB\xBF[ED]\r\nEDNo=" + edNo
                            + "\r\nEDDate=2026-01-30\r\n\r\n[Uarm]\r\nSndDir=C:/"
                              "\xD0\x9E\xD1\x82\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xBD"
                              "\xD1\x8B\xD0\xB5\r\n\r\n[File]\r\nfileNum=70\r\n";
    {
        QFile file(Settings::iniPath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(text), qint64(text.size()));
    }
    CScriptedDialogs answers;
    Dialog dialog;
    QCOMPARE(dialog.text("lineEditEdNo"), QString::fromLatin1(edNo));
    QCOMPARE(dialog.text("lineEditFileNum"), QStringLiteral("70"));
    QCOMPARE(dialog.text("lineEditSndDir"), QStringLiteral("C:/Отправленные"));
    dialog.press(QDialogButtonBox::Ok);
    QVERIFY(answers.messages.isEmpty());
    QVERIFY(!dialog.form.isVisible());
    QVERIFY(fileBytes(Settings::iniPath).startsWith(text.left(text.indexOf("\r\n\r\n"))));
    QCOMPARE(readIni("ED/EDNo"), QString::fromLatin1(edNo));
    QCOMPARE(readIni("ED/EDDate"), QStringLiteral("2026-01-30"));
    QCOMPARE(readIni("Uarm/SndDir"), QStringLiteral("C:/Отправленные"));
    QString error;
    QCOMPARE(Settings::nextEdNo(&error), handed);
    QCOMPARE(error.isEmpty(), !handed.isEmpty());
    if (!handed.isEmpty())
        QCOMPARE(Settings::nextFileName(QStringLiteral("ED")), QStringLiteral("ED_20260130_000070"));
}

void TestOptionsForm::badTimeout_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("text") << "abc" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("negative") << "-5" << false;
    QTest::newRow("fraction") << "1.5" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("beyond int") << "99999999999" << false;
    QTest::newRow("whole") << "250" << true;
}

void TestOptionsForm::badTimeout()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    writeIni(kFilled);
    CScriptedDialogs answers;
    Dialog dialog;
    dialog.type("lineEditTimeout", typed);
    dialog.press(QDialogButtonBox::Ok);
    QCOMPARE(dialog.form.isVisible(), !accepted);
    QCOMPARE(answers.messages.size(), accepted ? 0 : 1);
    QCOMPARE(readIni("Mode/timeout"), accepted ? typed : QStringLiteral("2500"));
    if (!accepted) {
        QCOMPARE(dialog.tab(), 3);
        QCOMPARE(dialog.form.focusWidget(), dialog.field("lineEditTimeout"));
    }
}

void TestOptionsForm::failedOkReportedEveryTime_data()
{
    QTest::addColumn<QString>("kind"); // of what stands at the file's place
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only file") << "read-only" << ": нет прав на запись в файл";
    QTest::newRow("folder") << "folder" << ": это каталог, а не файл";
    QTest::newRow("named pipe") << "pipe" << ": именованный канал — не обычный файл";
    QTest::newRow("open quote") << "quote" << ": нарушен формат ini-файла: строка 3";
}

// Every OK whose write fails says so, and the dialog stays open with the
// user's edits: the settings in memory stay those of the file.
void TestOptionsForm::failedOkReportedEveryTime()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    writeIni(kFilled);
    CScriptedDialogs answers;
    Dialog dialog;
    QSignalSpy changed(&dialog.form, &OptionsForm::optionsChanged);
    dialog.type("lineEditOutDir", QStringLiteral("D:/other"));
    dialog.type("lineEditEdNo", QStringLiteral("900"));
    const QByteArray before = fileBytes(Settings::iniPath);
    {
        std::unique_ptr<CReadOnlyFile> readOnly;
        std::unique_ptr<CPipeWatchdog> watchdog;
        if (kind == QLatin1String("read-only")) {
            readOnly = std::make_unique<CReadOnlyFile>(Settings::iniPath);
            if (!readOnly->isReadOnly())
                QSKIP("no way to make a file read-only here");
        } else {
            QVERIFY(QFile::rename(Settings::iniPath, Settings::iniPath + QStringLiteral(".kept")));
            if (kind == QLatin1String("folder")) {
                QVERIFY(QDir().mkdir(Settings::iniPath));
            } else if (kind == QLatin1String("quote")) {
                QFile file(Settings::iniPath);
                QVERIFY(file.open(QIODevice::WriteOnly));
                QVERIFY(file.write("[ED]\nEDNo=41\nEDAuthor=\"4525225000\n[File]\nfileNum=7\n") > 0);
            } else {
                QCOMPARE(mkfifo(QFile::encodeName(Settings::iniPath).constData(), 0600), 0);
                watchdog = std::make_unique<CPipeWatchdog>(Settings::iniPath);
            }
        }
        dialog.press(QDialogButtonBox::Ok);
        dialog.press(QDialogButtonBox::Ok);
        QVERIFY(!watchdog || !watchdog->fired());
    }
    if (kind != QLatin1String("read-only")) {
        QVERIFY(QDir().rmdir(Settings::iniPath) || QFile::remove(Settings::iniPath));
        QVERIFY(QFile::rename(Settings::iniPath + QStringLiteral(".kept"), Settings::iniPath));
    }
    const QString failed = kind == QLatin1String("read-only") ? QStringLiteral("Не удалось записать файл настроек %1")
                                                              : QStringLiteral("Не удалось прочитать файл настроек %1");
    const QString box = failed.arg(Settings::iniPath) + reason + QStringLiteral(".\nНастройки не сохранены.");
    QCOMPARE(answers.messages.size(), 2);
    for (const CMessage &message : qAsConst(answers.messages))
        QCOMPARE(message.text, box);
    QVERIFY(dialog.form.isVisible());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(Settings::outDir, QStringLiteral("C:/UARM/out"));
    QCOMPARE(Settings::EDNo, QStringLiteral("41"));
    QCOMPARE(fileBytes(Settings::iniPath), before);

    dialog.press(QDialogButtonBox::Ok);
    QVERIFY(!dialog.form.isVisible());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(readIni("File/outDir"), QStringLiteral("D:/other"));
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("900"));
}

void TestOptionsForm::screenshot()
{
    writeIni(kFilled);
    Dialog dialog(1);
    QVERIFY(saveScreenshot(&dialog.form, QStringLiteral("optionsform")));
    dialog.field<QTabWidget>("tabWidget")->setCurrentIndex(1);
    QVERIFY(saveScreenshot(&dialog.form, QStringLiteral("optionsform_directories")));
    QSettings(Settings::iniPath, QSettings::IniFormat).setValue(QStringLiteral("ED/EDDate"), QString());
    dialog.form.load(1);
    QVERIFY(saveScreenshot(&dialog.form, QStringLiteral("optionsform_day_unset")));
    typeAtFocus(QStringLiteral("5\t6\t2027"));
    QVERIFY(saveScreenshot(&dialog.form, QStringLiteral("optionsform_day_typed")));
}

QTEST_MAIN(TestOptionsForm)
#include "tst_optionsform.moc"
