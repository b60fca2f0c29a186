#include "editors/epdform.h"
#include "messages/payment/ed108.h"
#include "model/fields.h"
#include "tests/editors/editortest.h"

#include <QSignalSpy>
#include <QTableWidget>

#include <memory>

namespace {

// The payment order editor opened on a fixture in the payment table.
struct Editor : CFormUser
{
    explicit Editor(const QString &fixture = paymentFixture(QStringLiteral("ed101.xml")))
        : CFormUser(nullptr)
        , form(&viewForm, nullptr)
    {
        CFormUser::form = &form;
        QObject::connect(&form, &EpdForm::edChanged, &viewForm,
                         [this](QTableView *view, CNode *ed, int row) { table.replace(view, ed, row); });
        if (!fixture.isEmpty())
            open(readFixture(fixture));
    }
    void open(CED *ed)
    {
        QVERIFY(ed);
        row = table.add(ed);
        form.setEd(&table.view, ed, row);
    }
    CED *ed() const { return table.at(row); }
    QTableWidget *transfers() const { return find<QTableWidget>("tableWidget"); }
    TransactionForm *transfer() const { return form.transferEditor(); }

    CScriptedDialogs answers;
    CPaymentTable table;
    ViewForm viewForm;
    EpdForm form;
    int row = -1;
};

} // namespace

class TestEpdForm : public QObject
{
    Q_OBJECT

private slots:
    void screenshots();
};

void TestEpdForm::screenshots()
{
    Editor order;
    QVERIFY(saveScreenshot(&order.form, QStringLiteral("epdform_ed101")));
    Editor registerOrder(paymentFixture(QStringLiteral("ed108.xml")));
    QVERIFY(saveScreenshot(&registerOrder.form, QStringLiteral("epdform_ed108")));
    registerOrder.transfers()->selectRow(0);
    registerOrder.click("pushButtonEditTransaction");
    QVERIFY(registerOrder.transfer()->isVisible());
    QVERIFY(saveScreenshot(registerOrder.transfer(), QStringLiteral("transactionform")));
    for (const char *name : {"ed103.xml", "ed104.xml", "ed105.xml", "ed111.xml"}) {
        Editor editor(paymentFixture(QLatin1String(name)));
        QVERIFY(saveScreenshot(&editor.form, QStringLiteral("epdform_") + QLatin1String(name).left(5)));
    }
}

QTEST_MAIN(TestEpdForm)
#include "tst_epdform.moc"
