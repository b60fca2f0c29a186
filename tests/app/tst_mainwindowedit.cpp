/*
 * Drives the main window through MainWindowDriver, with settings and message fixtures in a
 * temporary folder, and checks three things. Edit on a service row opens the tree editor, and a
 * type changed and saved there replaces that row. Find prefills the finder with the script
 * editor's selection and finds it again. Each dialog that was moved, closed and shown again comes
 * back where it was moved to. Window wraps the action triggers, tab and row selection and the
 * dialog lookups by object name that these checks share.
 */
#include "shell/workdatamodel.h"
#include "tests/app/mainwindowtest.h"
#include "tests/support/fixtures.h"
#include "tests/support/inifile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

namespace {

// Path of a message under the service harness fixtures; name is taken as Latin-1.
QString serviceFixture(const char *name)
{
    return fixturePath(QStringLiteral("../messages/service/harness/") + QLatin1String(name));
}

QString paymentFixture(const char *name)
{
    return fixturePath(QStringLiteral("../messages/payment/") + QLatin1String(name));
}

// The dialogs of the main window that it shows again, each time the user
// asks for one.
enum class Dialog { PaymentEditor, BankOrderEditor, TreeEditor, Finder, Options, About };

// The main window with the service table focused on its first row.
struct Window : MainWindowDriver
{
    Window() : MainWindowDriver(QSize(1000, 600)) {}

    // The paths go into the file answer queue as one newline-joined answer before the action
    // fires, so the file dialog it shows takes them all at once.
    void open(const QStringList &paths)
    {
        answers.files.enqueue(paths.join(QLatin1Char('\n')));
        action("actionOpenEd")->trigger();
    }
    QTableView *services() const { return widget<QTableView>("tableViewEsid"); }
    // The static_cast relies on the table's model being a CWorkDataModel; row is looked up in
    // column 0.
    CED *service(int row) const
    {
        auto *model = static_cast<CWorkDataModel *>(services()->model());
        return model->nodeAt(model->index(row, 0));
    }
    // Switches to tab 1 and focuses the table, then processes events before the row becomes
    // current, so the focus change is handled first; row 1 of two opened files is the second file.
    void selectService(int row)
    {
        tabs()->setCurrentIndex(1);
        services()->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        services()->selectionModel()->setCurrentIndex(services()->model()->index(row, 0),
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    QDialog *treeEditor() const { return window.findChild<QDialog *>(QStringLiteral("EdTreeForm")); }
    QDialog *finder() const { return window.findChild<QDialog *>(QStringLiteral("FinderForm")); }
    // Same order of steps as selectService, on tab 0 and the payment table.
    void selectPayment(int row)
    {
        auto *payments = widget<QTableView>("tableViewEpd");
        tabs()->setCurrentIndex(0);
        payments->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        payments->selectionModel()->setCurrentIndex(payments->model()->index(row, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Opens the dialog as the user does; the dialog.
    QDialog *show(Dialog dialog)
    {
        switch (dialog) {
        case Dialog::PaymentEditor:
        case Dialog::BankOrderEditor:
            // The payment editor comes from row 0 and the bank order editor from row 1; the dialog
            // is then found by object name, so nullptr comes back when the action opened none.
            selectPayment(dialog == Dialog::PaymentEditor ? 0 : 1);
            action("actionEditEd")->trigger();
            return window.findChild<QDialog *>(dialog == Dialog::PaymentEditor ? QStringLiteral("EpdForm")
                                                                                : QStringLiteral("ClsEpdForm"));
        case Dialog::TreeEditor:
            selectService(0);
            action("actionEditEd")->trigger();
            return treeEditor();
        case Dialog::Finder:
            action("actionFind")->trigger();
            return finder();
        case Dialog::Options:
            action("actionOptions")->trigger();
            return window.findChild<QDialog *>(QStringLiteral("OptionsForm"));
        case Dialog::About:
            // About leaves the switch, so the trigger below serves it and every path returns.
            break;
        }
        action("actionAbout")->trigger();
        return window.findChild<QDialog *>(QStringLiteral("AboutForm"));
    }
};

} // namespace

Q_DECLARE_METATYPE(Dialog)

class TestMainWindowEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void treeEditorReplacesRow();
    void findInScriptEditor();
    void dialogShownAgainStaysPut_data();
    void dialogShownAgainStaysPut();

private:
    QTemporaryDir appDir;
};

void TestMainWindowEdit::initTestCase()
{
    // Settings are rooted in the test's own temporary folder and seeded before any window is made.
    Settings::init(appDir.path());
    writeIni({{"ED/EDNo", "100"}, {"ED/EDDate", "2024-03-15"}, {"ED/EDAuthor", "4525225000"}});
}

// Edit on a service message opens the tree editor; a new type saved takes
// the message's row.
void TestMainWindowEdit::treeEditorReplacesRow()
{
    Window w;
    w.open({serviceFixture("ED205.xml"), serviceFixture("ED201.xml")});
    w.selectService(1);
    QVERIFY(w.action("actionEditEd")->isEnabled());
    w.action("actionEditEd")->trigger();
    QDialog *editor = w.treeEditor();
    QVERIFY(editor && editor->isVisible());
    auto *types = editor->findChild<QComboBox *>(QStringLiteral("comboBoxEsid"));
    QCOMPARE(types->currentText().left(5), QStringLiteral("ED201"));

    // The values of the ED201 that an ED208 lacks go once the user says so.
    w.answers.buttons << QMessageBox::Yes;
    // Yes is queued before the type changes because the question box comes up during
    // setCurrentIndex; exactly one box must have been asked.
    types->setCurrentIndex(types->findText(QStringLiteral("ED208"), Qt::MatchStartsWith));
    QCOMPARE(w.answers.messages.size(), 1);
    QVERIFY(w.answers.messages.takeFirst().text.endsWith(QStringLiteral(" не войдут в ЭС ED208. Продолжить?")));
    editor->findChild<QPushButton *>(QStringLiteral("pushButtonSave"))->click();
    QVERIFY(!editor->isVisible());
    QCOMPARE(w.service(0)->nodeName, QStringLiteral("ED205"));
    QCOMPARE(w.service(1)->nodeName, QStringLiteral("ED208"));
    QCOMPARE(w.service(1)->EDNo, QStringLiteral("702"));
    QCOMPARE(w.services()->currentIndex().row(), 1);
    QVERIFY(w.answers.messages.isEmpty());
}

void TestMainWindowEdit::findInScriptEditor()
{
    Window w;
    QVERIFY(w.action("actionFind")->isEnabled());
    w.tabs()->setCurrentIndex(2);
    auto *script = w.widget<QPlainTextEdit>("scriptEditor");
    // The cursor keeps CtrlCode selected when Find fires, which is what the finder's field must
    // show.
    script->setPlainText(QStringLiteral("ed = CED201()\ned.CtrlCode = \"0212\"\ngate.save(ed)\n"));
    QTextCursor cursor = script->document()->find(QStringLiteral("CtrlCode"));
    script->setTextCursor(cursor);
    w.action("actionFind")->trigger();
    QDialog *finder = w.finder();
    QVERIFY(finder && finder->isVisible());
    QCOMPARE(finder->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->text(), QStringLiteral("CtrlCode"));
    // Moving to the start first means the selection checked below can only come from the Find
    // click.
    script->moveCursor(QTextCursor::Start);
    QTest::mouseClick(finder->findChild<QPushButton *>(QStringLiteral("pushButtonFind")), Qt::LeftButton);
    QCOMPARE(script->textCursor().selectionStart(), cursor.selectionStart());
}

void TestMainWindowEdit::dialogShownAgainStaysPut_data()
{
    QTest::addColumn<Dialog>("dialog");
    QTest::newRow("payment editor") << Dialog::PaymentEditor;
    QTest::newRow("bank order editor") << Dialog::BankOrderEditor;
    QTest::newRow("tree editor") << Dialog::TreeEditor;
    QTest::newRow("find dialog") << Dialog::Finder;
    QTest::newRow("settings") << Dialog::Options;
    QTest::newRow("about") << Dialog::About;
}

// A dialog the user moved, closed and opened again comes back where the
// user put it, not over the main window's middle.
void TestMainWindowEdit::dialogShownAgainStaysPut()
{
    QFETCH(Dialog, dialog);
    Window w;
    w.open({paymentFixture("ed101.xml"), paymentFixture("ed107.xml"), serviceFixture("ED205.xml")});
    QDialog *shown = w.show(dialog);
    QVERIFY(shown && shown->isVisible());
    // The offset of 120 by 70 puts the dialog away from where it was shown, so a dialog shown
    // again over the window's middle fails the comparison.
    const QPoint placed = shown->geometry().topLeft() + QPoint(120, 70);
    QVERIFY(moveAsWindowManager(shown, placed));
    shown->close();
    QVERIFY(!shown->isVisible());

    // The main window is made active again before the second show, as after a close.
    QApplication::setActiveWindow(&w.window);
    // The same pointer back means the dialog was reused rather than made anew.
    QCOMPARE(w.show(dialog), shown);
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->geometry().topLeft(), placed);
    QVERIFY(w.answers.messages.isEmpty());
}

QTEST_MAIN(TestMainWindowEdit)
#include "tst_mainwindowedit.moc"
