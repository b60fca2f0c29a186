#include "editors/clsepdform.h"
#include "editors/epdform.h"
#include "model/settings.h"
#include "scripting/scriptgateway.h"
#include "shell/scriptdocuments.h"
#include "shell/viewpair.h"
#include "tests/app/mainwindowtest.h"
#include "tests/editors/editortest.h"

#include <QTemporaryDir>

namespace {

// The main window with the payment messages of the given fixtures.
struct Window : MainWindowDriver
{
    explicit Window(const QStringList &fixtures)
        : MainWindowDriver(QSize(1100, 640))
    {
        for (const QString &name : fixtures)
            QVERIFY(window.addEd(readFixture(paymentFixture(name)), false));
    }
    QTableView *payments() const { return widget<QTableView>("tableViewEpd"); }
    CWorkDataModel *model() const { return static_cast<CWorkDataModel *>(payments()->model()); }
    CED *at(int row) const { return model()->nodeAt(model()->index(row, 0)); }
    // Makes row current in the payment table and triggers the edit action.
    void edit(int row)
    {
        payments()->setFocus(Qt::MouseFocusReason);
        payments()->selectionModel()->setCurrentIndex(model()->index(row, 0),
                                                      QItemSelectionModel::ClearAndSelect
                                                          | QItemSelectionModel::Rows);
        QCoreApplication::processEvents();
        QVERIFY(action("actionEditEd")->isEnabled());
        action("actionEditEd")->trigger();
    }
    template <class Form>
    CFormUser editor() const
    {
        return CFormUser(window.findChild<Form *>());
    }
};

} // namespace

class TestEditRouting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void editorByMessage_data();
    void editorByMessage();
    void newMessageTakesItsRow();
    void clearedStoreIsNeverWritten();

private:
    QTemporaryDir appDir;
};

void TestEditRouting::initTestCase()
{
    QVERIFY(appDir.isValid());
    Settings::init(appDir.path());
}

void TestEditRouting::editorByMessage_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("bankOrder");
    QTest::newRow("payment order") << 0 << false;
    QTest::newRow("bank order") << 1 << true;
    QTest::newRow("payment request") << 2 << false;
}

void TestEditRouting::editorByMessage()
{
    QFETCH(int, row);
    QFETCH(bool, bankOrder);
    Window w({QStringLiteral("ed101.xml"), QStringLiteral("ed107.xml"), QStringLiteral("ed103.xml")});
    w.edit(row);
    auto *payment = w.window.findChild<EpdForm *>();
    auto *cls = w.window.findChild<ClsEpdForm *>();
    QCOMPARE(payment->isVisible(), !bankOrder);
    QCOMPARE(cls->isVisible(), bankOrder);
    const CFormUser editor(bankOrder ? static_cast<QWidget *>(cls) : payment);
    QCOMPARE(editor.text("lineEdit_AccDocNo"), w.at(row)->field(Field::AccDocNo));
}

void TestEditRouting::newMessageTakesItsRow()
{
    Window w({QStringLiteral("ed103.xml"), QStringLiteral("ed101.xml")});
    CED *request = w.at(0);
    w.edit(1);
    const CFormUser editor = w.editor<EpdForm>();
    editor.choose("comboBox_TransKind", QStringLiteral("06"));
    editor.click("pushButtonSave");
    QCOMPARE(w.at(0), request);
    QCOMPARE(w.at(1)->nodeName, QStringLiteral("ED104"));
    QCOMPARE(w.at(1)->EDNo, QStringLiteral("1001"));
    QCOMPARE(w.payments()->currentIndex().row(), 1);
    QVERIFY(w.answers.messages.isEmpty());
}

// What a script's gate.clearEpd() does while both editors are open.
void TestEditRouting::clearedStoreIsNeverWritten()
{
    Window w({QStringLiteral("ed101.xml"), QStringLiteral("ed107.xml")});
    w.edit(0);
    w.edit(1);
    const CFormUser payment = w.editor<EpdForm>();
    const CFormUser cls = w.editor<ClsEpdForm>();
    payment.type("lineEdit_Payee_INN", QStringLiteral("7701234567"));
    cls.type("lineEdit_Priority", QStringLiteral("3"));
    QVERIFY(epdViewPair);
    epdViewPair->clearStore();
    QCOMPARE(w.model()->rowCount(), 0);
    payment.click("pushButtonSave");
    cls.click("pushButtonSave");
    QCOMPARE(w.answers.messages.size(), 2);
    for (const CMessage &box : qAsConst(w.answers.messages))
        QVERIFY(box.text.startsWith(QStringLiteral("Редактируемый ЭС удален")));
    QCOMPARE(w.model()->rowCount(), 0);
}

QTEST_MAIN(TestEditRouting)
#include "tst_editrouting.moc"
