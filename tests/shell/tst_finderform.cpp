/*
 * Drives the search dialog against a plain-text editor holding a fixed script and checks its
 * default state, where it starts its search text, forward and backward stepping, the case and
 * whole-word options, and hiding. Each test builds a fresh Fixture, calls findIn to show the
 * dialog over the editor, then fills the line edit and clicks the find button. Matches are read
 * back from the editor's selection. Dialogs the form raises land in answers.messages, which the
 * tests count and inspect.
 */
#include "shell/finderform.h"
#include "tests/support/windowtest.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Match positions below are indexOf offsets into this text: the first line is 20 characters, so
// the second line's "ed = " starts at 20, and "gate." occurs exactly twice.
const QString kScript = QStringLiteral(
    "ED101Wrapper = None\n"
    "ed = CED101()  # ED101 payment order\n"
    "ed.EDNo = gate.getEdNo()\n"
    "ed.Purpose = u\"Оплата по счету 12\"\n"
    "gate.save(ed)\n");

// The dialog over a script editor, as the main window has it.
struct Fixture
{
    Fixture()
    {
        editor.setPlainText(kScript);
        finder.resize(340, 121);
    }

    template <class T>
    T *widget(const char *name) const
    {
        // Widgets are looked up by object name, so renaming one in the form breaks the lookup and
        // the test dereferences null.
        return finder.findChild<T *>(QLatin1String(name));
    }
    QLineEdit *text() const { return widget<QLineEdit>("lineEdit"); }
    void findNext() { QTest::mouseClick(widget<QPushButton>("pushButtonFind"), Qt::LeftButton); }
    // Where the selection starts, -1 for none.
    int found() const
    {
        const QTextCursor cursor = editor.textCursor();
        // A search that finds nothing leaves no selection here, which the tests read as -1.
        return cursor.hasSelection() ? cursor.selectionStart() : -1;
    }

    QPlainTextEdit editor;
    FinderForm finder;
    // Records each message box the form shows, with its icon, title and text.
    CScriptedDialogs answers;
};

} // namespace

class TestFinderForm : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void takesSelection();
    void forwardsToTheEnd();
    void backwards();
    void options_data();
    void options();
    void emptyText();
    void cancelHides();
};

void TestFinderForm::form()
{
    Fixture f;
    QCOMPARE(f.finder.windowTitle(), QStringLiteral("Поиск"));
    QVERIFY(!f.finder.isVisible());
    QVERIFY(f.widget<QRadioButton>("radioButtonForward")->isChecked());
    QVERIFY(!f.widget<QRadioButton>("radioButtonBack")->isChecked());
    QVERIFY(!f.widget<QCheckBox>("checkBoxCase")->isChecked());
    QVERIFY(!f.widget<QCheckBox>("checkBoxWord")->isChecked());
    QVERIFY(!f.widget<QPushButton>("pushButtonFind")->isDefault());
    QCOMPARE(f.finder.minimumWidth(), 340);
    QCOMPARE(f.finder.maximumWidth(), 340);
    f.editor.show();
    // findIn is the call that shows the dialog, so it must come before the search text is typed.
    f.finder.findIn(&f.editor);
    f.text()->setText(QStringLiteral("gate"));
    QVERIFY(saveScreenshot(&f.finder, QStringLiteral("finderform")));
}

void TestFinderForm::takesSelection()
{
    Fixture f;
    QTextCursor cursor = f.editor.textCursor();
    cursor.setPosition(kScript.indexOf(QStringLiteral("Оплата")));
    // NextWord moves to the start of the following word, so the selection takes the trailing space
    // too, which is why the expected text ends in a space.
    cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    f.editor.setTextCursor(cursor);
    f.finder.findIn(&f.editor);
    QVERIFY(f.finder.isVisible());
    QCOMPARE(f.text()->text(), QStringLiteral("Оплата "));

    // A search text already there stays.
    f.text()->setText(QStringLiteral("gate"));
    // A second findIn with a non-empty search text keeps that text rather than taking the editor's
    // selection again.
    f.finder.findIn(&f.editor);
    QCOMPARE(f.text()->text(), QStringLiteral("gate"));
}

void TestFinderForm::forwardsToTheEnd()
{
    Fixture f;
    f.finder.findIn(&f.editor);
    f.text()->setText(QStringLiteral("gate."));
    f.findNext();
    QCOMPARE(f.found(), kScript.indexOf(QStringLiteral("gate.")));
    f.findNext();
    const int last = kScript.lastIndexOf(QStringLiteral("gate."));
    QCOMPARE(f.found(), last);
    QVERIFY(f.answers.messages.isEmpty());

    // No wrap-around: each further click reports the end and stays.
    for (int i = 1; i <= 2; ++i) {
        // The first click here is the third overall; with both matches used up, each click adds
        // exactly one message while the selection stays on the last match.
        f.findNext();
        QCOMPARE(f.answers.messages.size(), i);
        QCOMPARE(f.found(), last);
    }
    const CMessage &box = f.answers.messages.at(0);
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.title, QStringLiteral("Закончен просмотр текста"));
    QCOMPARE(box.text, QStringLiteral("Искомый текст не найден."));
}

void TestFinderForm::backwards()
{
    Fixture f;
    f.editor.moveCursor(QTextCursor::End);
    f.finder.findIn(&f.editor);
    f.text()->setText(QStringLiteral("ed."));
    // Clicking the back button must clear the forward one, as the two are exclusive.
    QTest::mouseClick(f.widget<QRadioButton>("radioButtonBack"), Qt::LeftButton);
    QVERIFY(!f.widget<QRadioButton>("radioButtonForward")->isChecked());
    f.findNext();
    // Starting from the end, the search meets "ed.Purpose" before "ed.EDNo"; case-insensitive
    // "ed." occurs nowhere else.
    QCOMPARE(f.found(), kScript.indexOf(QStringLiteral("ed.Purpose")));
    f.findNext();
    QCOMPARE(f.found(), kScript.indexOf(QStringLiteral("ed.EDNo")));
}

void TestFinderForm::options_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<QString>("expected");

    QTest::newRow("any case") << "ed101" << false << false << "ED101Wrapper";
    // With case on, the capitals in the first line are skipped, so the first match is at 20.
    QTest::newRow("case") << "ed" << true << false << "ed = ";
    QTest::newRow("case, not there") << "ed101" << true << false << "";
    // "ED101Wrapper" and "CED101" are inside longer words, so only the standalone ED101 matches.
    QTest::newRow("whole words") << "ED101" << false << true << "ED101 payment";
    QTest::newRow("Cyrillic, any case") << "оплата" << false << false << "Оплата";
}

// expected: the text that the first match starts; empty when nothing is
// found.
void TestFinderForm::options()
{
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWords);
    QFETCH(QString, expected);

    Fixture f;
    f.finder.findIn(&f.editor);
    f.text()->setText(text);
    f.widget<QCheckBox>("checkBoxCase")->setChecked(matchCase);
    f.widget<QCheckBox>("checkBoxWord")->setChecked(wholeWords);
    f.findNext();
    // An empty expected string means a failed search: no selection and exactly one message box.
    if (expected.isEmpty()) {
        QCOMPARE(f.found(), -1);
        QCOMPARE(f.answers.messages.size(), 1);
    } else {
        QCOMPARE(f.found(), kScript.indexOf(expected));
    }
}

void TestFinderForm::emptyText()
{
    Fixture f;
    f.finder.findIn(&f.editor);
    QCOMPARE(f.text()->text(), QString());
    // Searching with an empty text yields one message box.
    f.findNext();
    QCOMPARE(f.answers.messages.size(), 1);
}

void TestFinderForm::cancelHides()
{
    Fixture f;
    f.finder.findIn(&f.editor);
    f.text()->setText(QStringLiteral("gate"));
    f.widget<QCheckBox>("checkBoxCase")->setChecked(true);
    // Cancel hides the dialog but keeps its text and options, which the next findIn shows again.
    QTest::mouseClick(f.widget<QPushButton>("pushButtonCancel"), Qt::LeftButton);
    QVERIFY(!f.finder.isVisible());
    // Text and options are there for the next use.
    f.finder.findIn(&f.editor);
    QCOMPARE(f.text()->text(), QStringLiteral("gate"));
    QVERIFY(f.widget<QCheckBox>("checkBoxCase")->isChecked());
}

QTEST_MAIN(TestFinderForm)
#include "tst_finderform.moc"
