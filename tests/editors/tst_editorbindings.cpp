// Every editor that binds widgets to message fields: the payment order
// editor, its transfer dialog and the CLS bank order editor. Every input
// of a form is bound, but for those listed as showing only; each bound
// widget belongs to its own form alone, under a code of its own, and what
// is typed into it alone, as long as its field takes, is what Save stores,
// in its field and nowhere else.

#include "editors/clsepdform.h"
#include "editors/epdform.h"
#include "editors/formbinding.h"
#include "messages/payment/ed108.h"
#include "model/fields.h"
#include "model/formatting.h"
#include "shell/dayedit.h"
#include "tests/editors/editortest.h"
#include "tests/support/pasteroads.h"
#include "tests/support/textdragsource.h"
#include "tests/support/typeddays.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTableWidget>
#include <QTextEdit>

#include <memory>

namespace {

enum class FormKind { Payment, Transfer, BankOrder };

const char kCode[] = "code";

CFormBinding *bindingOf(QWidget *form)
{
    return form->findChild<CFormBinding *>(QString(), Qt::FindDirectChildrenOnly);
}

int codeOf(const QWidget *widget)
{
    return widget->property(kCode).toInt();
}

// An editor opened on a message of the payment table, as the main window
// opens it: the editors are windows of one owner. The transfer dialog is
// opened on the first transfer.
struct OpenEditor
{
    // With code given, the message's field of that code holds held.
    OpenEditor(FormKind kind, const QString &fixture, int code = 0, const QString &held = QString())
        : kind(kind)
    {
        ed = readFixture(paymentFixture(fixture));
        if (!ed)
            return;
        if (code != 0)
            field(ed, code) = held;
        row = table.add(ed);
        if (kind == FormKind::BankOrder) {
            bankOrder = std::make_unique<ClsEpdForm>(&viewForm, &owner);
            bankOrder->setEd(&table.view, ed, row);
            return;
        }
        payment = std::make_unique<EpdForm>(&viewForm, &owner);
        QObject::connect(payment.get(), &EpdForm::edChanged, &viewForm,
                         [this](QTableView *view, CNode *changed, int at) { table.replace(view, changed, at); });
        payment->setEd(&table.view, ed, row);
        if (kind == FormKind::Transfer) {
            payment->findChild<QTableWidget *>(QStringLiteral("tableWidget"))->setCurrentCell(0, 0);
            CFormUser(payment.get()).click("pushButtonEditTransaction");
        }
    }

    QWidget *form() const
    {
        switch (kind) {
        case FormKind::Payment:
            return payment.get();
        case FormKind::Transfer:
            return payment->transferEditor();
        case FormKind::BankOrder:
            break;
        }
        return bankOrder.get();
    }
    // Save of the form; the transfer's then the payment's.
    void save() const
    {
        CFormUser(form()).click("pushButtonSave");
        if (kind == FormKind::Transfer)
            CFormUser(payment.get()).click("pushButtonSave");
    }
    // Saves, with as many boxes as came before: the form closes, no box
    // comes more, and the message is stored as expected.
    void savesAs(CED &expected, int boxes) const
    {
        save();
        QCOMPARE(answers.messages.size(), boxes);
        QVERIFY(!form()->isVisible());
        QCOMPARE(QString::fromUtf8(saved(*ed)), QString::fromUtf8(saved(expected)));
    }
    // The field the widget's code names, in ed: the first transfer's for
    // the transfer dialog.
    QString &field(CED *message, int code) const
    {
        if (kind == FormKind::Transfer)
            return static_cast<CED108 *>(message)->transactions.first()->field(code);
        return message->field(code);
    }

    const FormKind kind;
    CScriptedDialogs answers;
    CPaymentTable table;
    ViewForm viewForm;
    QWidget owner;
    std::unique_ptr<EpdForm> payment;
    std::unique_ptr<ClsEpdForm> bankOrder;
    CED *ed = nullptr;
    int row = -1;
};

// The most characters the message takes in each field a line edit shows
// as typed: the form must take a value of that length whole.
const QHash<int, int> &fullLengths()
{
    static const QHash<int, int> lengths = {
        // The payment order.
        {Field::AccDocNo, 6}, {Field::Sum, 18}, {Field::PayerINN, 12}, {Field::PayerKPP, 9},
        {Field::PayerPersonalAcc, 20}, {Field::PayerBIC, 9}, {Field::PayerCorrespAcc, 20},
        {Field::PayeeINN, 12}, {Field::PayeeKPP, 9}, {Field::PayeePersonalAcc, 20}, {Field::PayeeBIC, 9},
        {Field::PayeeCorrespAcc, 20}, {Field::Priority, 1}, {Field::PaymentID, 25}, {Field::AcptTerm, 1},
        {Field::PartialPaytNo, 3}, {Field::PartialTransKind, 2}, {Field::PartialAccDocNo, 6},
        {Field::SumResidualPayt, 18}, {Field::TransContent, 16}, {Field::DrawerStatus, 2}, {Field::CBC, 20},
        {Field::OKATO, 11}, {Field::PaytReason, 2}, {Field::TaxPeriod, 10}, {Field::DocNo, 15},
        {Field::DocDate, 10}, {Field::TaxPaytKind, 2},
        // A transfer of its register.
        {Field::PayerDocNo, 6}, {Field::OperationID, 32}, {Field::TransactionSum, 18},
        {Field::TransactionPayerPersonalID, 25}, {Field::TransactionPayerAcc, 20},
        {Field::TransactionPayerINN, 12}, {Field::TransactionPayerPersonName, 70},
        {Field::TransactionPayerPersonAddress, 70}, {Field::TransactionPayeePersonalID, 25},
        {Field::TransactionPayeeAcc, 20}, {Field::TransactionPayeeINN, 12},
        {Field::TransactionPayeePersonName, 70}, {Field::TransactionPayeePersonAddress, 70}, {Field::F101R, 2},
        {Field::F106R, 2}, {Field::F107R, 10}, {Field::F108R, 15}, {Field::F109R, 10}, {Field::F110R, 2},
        {Field::F111R, 11}, {Field::F112R, 16},
        // The bank order.
        {Field::RelatedDocNo, 16}, {Field::OrderingBankBIC, 9}, {Field::OrderingBankSWBIC, 11},
        {Field::OrderingBankAccount, 34}, {Field::PrevInstrAgentBIC, 9}, {Field::PrevInstrAgentSWBIC, 11},
        {Field::PrevInstrAgentAccount, 34}, {Field::InstructingAgentBIC, 9}, {Field::InstructingAgentSWBIC, 11},
        {Field::InstructingAgentCorrespAcc, 20}, {Field::InstructedAgentBIC, 9}, {Field::InstructedAgentSWBIC, 11},
        {Field::InstructedAgentCorrespAcc, 20}, {Field::AcctWithInstBIC, 9}, {Field::AcctWithInstSWBIC, 11},
        {Field::AcctWithInstAccount, 34}, {Field::BeneficiaryBIC, 9}, {Field::BeneficiarySWBIC, 11},
        {Field::BeneficiaryAccount, 34},
    };
    return lengths;
}

// Input widgets of the forms that show a value and store none.
const QStringList kUnboundInputs = {QStringLiteral("plainTextEdit_SumPropis")};

bool isInput(const QWidget *widget)
{
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget)
           || qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QAbstractSlider *>(widget)
           || (button && button->isCheckable());
}

// A part of another input or of a view (a combo box's line edit, a cell's
// editor), not a field of the form.
bool insideInput(const QWidget *widget, const QWidget *form)
{
    for (const QWidget *up = widget->parentWidget(); up && up != form; up = up->parentWidget()) {
        if (isInput(up) || qobject_cast<const QAbstractItemView *>(up))
            return true;
    }
    return false;
}

// The stored form of a combo box item, as storing it gives it.
QString itemCode(const QComboBox *combo, int index)
{
    const QString text = combo->itemText(index);
    switch (combo->property("type").toInt()) {
    case TypeCode1:
        return text.left(1);
    case TypeCode2:
        return text.left(2);
    default:
        return paytKindText(text, false);
    }
}

// Characters an input mask takes, one for each of its places: digits
// from digits, 'Q' where only a letter fits.
QString maskFilling(const QString &mask, const QString &digits)
{
    QString text;
    int next = 0;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('\\')) {
            ++i;
        } else if (QStringLiteral("AaXx").contains(c)) {
            text += QLatin1Char('Q');
        } else if (QStringLiteral("9#0DdNnHhBb").contains(c)) {
            text += digits.at(next++ % digits.size());
        }
    }
    return text;
}

struct Typed
{
    QString text;   // typed, or the item chosen
    QString stored; // what Save stores
};

// n characters of digits repeated from pattern.
QString repeated(const QString &pattern, int n)
{
    return pattern.repeated(n / pattern.size() + 1).left(n);
}

// A value the widget takes as a user types or chooses it, other than the
// one it holds: the first of two candidates that differs. A line edit's
// takes the most characters its field takes.
Typed typedValue(QWidget *widget, const QString &held)
{
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        for (int i = combo->count() - 1; i >= 0; --i) {
            const QString code = itemCode(combo, i);
            if (!code.isEmpty() && code != held)
                return {combo->itemText(i), code};
        }
        return {};
    }
    // Two of each kind, in case the first is the one held.
    const QString digits[] = {QStringLiteral("9876543210"), QStringLiteral("1357913579")};
    const QString days[] = {QStringLiteral("15.02.2019"), QStringLiteral("16.03.2018")};
    QList<Typed> candidates;
    for (int i = 0; i < 2; ++i) {
        if (qobject_cast<QPlainTextEdit *>(widget)) {
            const QString text = i == 0 ? QStringLiteral("Оплата по договору № 7") : QStringLiteral("Пени");
            candidates << Typed{text, text};
            continue;
        }
        auto *edit = static_cast<QLineEdit *>(widget);
        const QString mask = edit->inputMask().section(QLatin1Char(';'), 0, 0);
        if (widget->property("type").toInt() == TypeDate) {
            candidates << Typed{QString(days[i]).remove(QLatin1Char('.')), toXmlDate(days[i])};
            continue;
        }
        const int length = fullLengths().value(codeOf(widget));
        // A mask shorter than the field takes the rest as typed, and drops it.
        QString text = mask.isEmpty() ? QString() : maskFilling(mask, digits[i]).left(length);
        text += repeated(digits[i], length - text.size());
        candidates << Typed{text, text};
    }
    for (const Typed &candidate : qAsConst(candidates)) {
        if (candidate.stored != held)
            return candidate;
    }
    return {};
}

bool typeable(QWidget *widget)
{
    if (!widget->isVisible() || !widget->isEnabled())
        return false;
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return !edit->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    return true;
}

void enter(const CFormUser &user, QWidget *widget, const Typed &typed)
{
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        const int index = combo->findText(typed.text, Qt::MatchExactly);
        QVERIFY(index >= 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
        user.retype(plain, typed.text);
    } else {
        user.retype(static_cast<QLineEdit *>(widget), typed.text);
    }
}

// Each of the 12 date fields once, in the first message whose form lets
// it be typed: visit(kind, fixture, widget name, code).
template <class Visit>
void forEachDateField(const Visit &visit)
{
    const struct
    {
        FormKind kind;
        const char *fixture;
    } editors[] = {
        {FormKind::Payment, "ed101.xml"}, {FormKind::Payment, "ed103.xml"}, {FormKind::Payment, "ed104.xml"},
        {FormKind::Payment, "ed105.xml"}, {FormKind::Payment, "ed108.xml"}, {FormKind::Transfer, "ed108.xml"},
        {FormKind::BankOrder, "ed107.xml"},
    };
    QSet<QString> found;
    for (const auto &editor : editors) {
        OpenEditor open(editor.kind, QLatin1String(editor.fixture));
        QVERIFY(open.ed);
        for (QWidget *widget : bindingOf(open.form())->boundWidgets()) {
            const QString name = QString::number(int(editor.kind)) + widget->objectName();
            if (widget->property("type").toInt() != TypeDate || !typeable(widget) || found.contains(name))
                continue;
            found.insert(name);
            visit(editor.kind, editor.fixture, widget->objectName().toLatin1(), codeOf(widget));
        }
    }
    QCOMPARE(found.size(), 12);
}

// Rows of each date field with the paste table by each road.
void addPastedRows(std::initializer_list<PasteRoad> roads)
{
    QTest::addColumn<FormKind>("kind");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("widget");
    QTest::addColumn<int>("code");
    QTest::addColumn<PasteRoad>("road");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // empty: refused with a box, or nothing pasted
    forEachDateField([roads](FormKind kind, const char *fixture, const QByteArray &widget, int code) {
        forEachPaste(roads, [&](PasteRoad road, const CPastedDay &day) {
            QTest::addRow("%s %s, %s, \"%s\"", fixture, widget.constData(), roadName(road), qPrintable(day.text))
                << kind << QString::fromLatin1(fixture) << widget << code << road << day.text << day.stored;
        });
    });
}

// The amount fields, each in a message whose form shows it.
const struct AmountField
{
    FormKind kind;
    const char *fixture;
    const char *widget;
    int code;
} kAmountFields[] = {
    {FormKind::Payment, "ed101.xml", "lineEdit_Sum", Field::Sum},
    {FormKind::Payment, "ed105.xml", "lineEdit_PartialPayt_SumResidualPayt", Field::SumResidualPayt},
    {FormKind::Transfer, "ed108.xml", "lineEdit_TransactionSum", Field::TransactionSum},
    {FormKind::BankOrder, "ed107.xml", "lineEdit_Sum", Field::Sum},
};

// Rows of each amount field with texts given by each road: over the field
// emptied, digits, roubles and the most digits it takes; over the amount
// held, more digits than it takes and words, both refused. A drop onto the
// field that has not the focus, and so shows roubles, is read over the
// whole amount: there also digits over the amount held.
void addAmountPastedRows(std::initializer_list<PasteRoad> roads)
{
    QTest::addColumn<FormKind>("kind");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("widget");
    QTest::addColumn<int>("code");
    QTest::addColumn<PasteRoad>("road");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("emptied");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kopecks"); // empty: refused, the amount held kept
    const struct
    {
        bool emptied;
        bool focusedOnly;
        const char *text;
        const char *kopecks;
    } texts[] = {
        {true, false, "705", "705"},
        {true, false, "12.5", "1250"},
        {true, false, "123456789012345678", "123456789012345678"},
        {false, false, "12345678901234567890", ""},
        {false, false, "сто рублей", ""},
        {false, true, "705", "705"},
    };
    for (const AmountField &field : kAmountFields) {
        for (const PasteRoad road : roads) {
            for (const bool focused : {true, false}) {
                if (!focused && road != PasteRoad::Drop)
                    continue;
                for (const auto &text : texts) {
                    if (text.focusedOnly && focused)
                        continue;
                    QTest::addRow("%s %s, %s%s, %s\"%s\"", field.fixture, field.widget, roadName(road),
                                  focused ? "" : " unfocused", text.emptied ? "emptied, " : "", text.text)
                        << field.kind << QString::fromLatin1(field.fixture) << QByteArray(field.widget)
                        << field.code << road << focused << text.emptied << QString::fromUtf8(text.text)
                        << QString::fromLatin1(text.kopecks);
                }
            }
        }
    }
}

} // namespace

Q_DECLARE_METATYPE(FormKind)

class TestEditorBindings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerEdChangedTypes(); }
    void eachWidgetBoundOnce_data();
    void eachWidgetBoundOnce();
    void eachInputBoundOrListed();
    void typedAloneSavedAlone_data();
    void typedAloneSavedAlone();
    void datesTypedWhole_data();
    void datesTypedWhole();
    void datesPasted_data();
    void datesPasted();
    void datesPastedOnX11_data();
    void datesPastedOnX11();
    void amountsPasted_data();
    void amountsPasted();
    void amountsPastedOnX11_data();
    void amountsPastedOnX11();
    void dropsFromAnotherProgram_data();
    void dropsFromAnotherProgram();
    void dayTakesNoDropFromAnotherProgram();
    void maskedFieldsKeepDropSources_data();
    void maskedFieldsKeepDropSources();

private:
    void checkPasted();
    void checkAmountPasted();
};

void TestEditorBindings::eachWidgetBoundOnce_data()
{
    QTest::addColumn<bool>("owned");
    QTest::newRow("windows of the main window") << true;
    QTest::newRow("windows of their own") << false;
}

// No binding walks another form's widgets, and within one form no two
// widgets share a code: the payment's own field 47 (PaymentID) is its
// "Код", the transfer's field 47 the transfer's.
void TestEditorBindings::eachWidgetBoundOnce()
{
    QFETCH(bool, owned);
    ViewForm viewForm;
    QWidget owner;
    QWidget *parent = owned ? &owner : nullptr;
    EpdForm payment(&viewForm, parent);
    ClsEpdForm bankOrder(&viewForm, parent);
    const struct
    {
        QWidget *form;
        int bound;
    } forms[] = {{&payment, 42}, {payment.transferEditor(), 29}, {&bankOrder, 31}};
    QSet<QWidget *> all;
    for (const auto &entry : forms) {
        const CFormBinding *binding = bindingOf(entry.form);
        QVERIFY(binding);
        const QList<QWidget *> widgets = binding->boundWidgets();
        QSet<int> codes;
        for (QWidget *widget : widgets) {
            const QByteArray name = widget->objectName().toLatin1();
            QVERIFY2(widget->window() == entry.form, name.constData());
            QVERIFY2(!all.contains(widget), name.constData());
            QVERIFY2(!codes.contains(codeOf(widget)), name.constData());
            all.insert(widget);
            codes.insert(codeOf(widget));
        }
        QCOMPARE(widgets.size(), entry.bound);
    }
    QVERIFY(payment.transferEditor()->parent() == parent);
}

// Every input of a form is bound, but for those listed as showing only:
// a field added to a form and left unbound would drop what is typed.
void TestEditorBindings::eachInputBoundOrListed()
{
    ViewForm viewForm;
    QWidget owner;
    EpdForm payment(&viewForm, &owner);
    ClsEpdForm bankOrder(&viewForm, &owner);
    for (QWidget *form : {static_cast<QWidget *>(&payment), static_cast<QWidget *>(payment.transferEditor()),
                          static_cast<QWidget *>(&bankOrder)}) {
        const QList<QWidget *> bound = bindingOf(form)->boundWidgets();
        QList<QWidget *> inputs;
        for (QWidget *widget : form->findChildren<QWidget *>()) {
            if (!isInput(widget) || widget->window() != form || insideInput(widget, form))
                continue;
            inputs << widget;
            const bool listed = kUnboundInputs.contains(widget->objectName());
            QVERIFY2(bound.contains(widget) != listed, qPrintable(widget->objectName()));
        }
        for (QWidget *widget : bound)
            QVERIFY2(inputs.contains(widget), qPrintable(widget->objectName()));
    }
}

void TestEditorBindings::typedAloneSavedAlone_data()
{
    QTest::addColumn<FormKind>("kind");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("widget"); // empty: nothing typed
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    const struct
    {
        FormKind kind;
        const char *fixture;
    } editors[] = {
        {FormKind::Payment, "ed101.xml"}, {FormKind::Payment, "ed108.xml"}, {FormKind::Payment, "ed103.xml"},
        {FormKind::Payment, "ed104.xml"}, {FormKind::Payment, "ed105.xml"}, {FormKind::Payment, "ed111.xml"},
        {FormKind::Payment, "ed110.xml"}, {FormKind::Payment, "ed113.xml"}, {FormKind::Payment, "ed114.xml"},
        {FormKind::Transfer, "ed108.xml"}, {FormKind::BankOrder, "ed107.xml"},
    };
    const char *const names[] = {"payment", "transfer", "bank order"};
    for (const auto &editor : editors) {
        const QString fixture = QLatin1String(editor.fixture);
        const char *formName = names[int(editor.kind)];
        QTest::addRow("%s %s: nothing typed", formName, editor.fixture)
            << editor.kind << fixture << QByteArray() << QString() << QString();
        OpenEditor open(editor.kind, fixture);
        QVERIFY(open.ed);
        for (QWidget *widget : bindingOf(open.form())->boundWidgets()) {
            const int code = codeOf(widget);
            // The kind chooses the message's class; a field the class does
            // not have is asked about on Save (tst_epdform).
            if (code == Field::TransKind || !typeable(widget)
                || &open.field(open.ed, code) == &CED::emptyField())
                continue;
            QVERIFY2(!qobject_cast<QLineEdit *>(widget) || widget->property("type").toInt() == TypeDate
                         || fullLengths().contains(code),
                     qPrintable(widget->objectName() + QStringLiteral(": no length")));
            const Typed typed = typedValue(widget, bindingOf(open.form())->storedValue(widget));
            QVERIFY2(!typed.stored.isEmpty(), qPrintable(widget->objectName()));
            QTest::addRow("%s %s: %s", formName, editor.fixture, qPrintable(widget->objectName()))
                << editor.kind << fixture << widget->objectName().toLatin1() << typed.text << typed.stored;
        }
    }
}

// One widget typed into, Save: the message holds that value in that field
// and is otherwise as it was (a transfer's amount gives the payment's
// total). Nothing typed: Save changes nothing, and asks nothing.
void TestEditorBindings::typedAloneSavedAlone()
{
    QFETCH(FormKind, kind);
    QFETCH(QString, fixture);
    QFETCH(QByteArray, widget);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    OpenEditor open(kind, fixture);
    QVERIFY(open.ed);
    const std::unique_ptr<CED> expected(static_cast<CED *>(open.ed->clone()));
    const CFormUser user(open.form());
    if (!widget.isEmpty()) {
        QWidget *bound = user.find<QWidget>(widget.constData());
        enter(user, bound, {typed, stored});
        open.field(expected.get(), codeOf(bound)) = stored;
        if (codeOf(bound) == Field::TransactionSum)
            expected->updateTotals();
    }
    open.savesAs(*expected, 0);
    QCOMPARE(open.table.at(open.row), open.ed);
}

void TestEditorBindings::datesTypedWhole_data()
{
    QTest::addColumn<FormKind>("kind");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("widget");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("held"); // empty: none
    QTest::addColumn<QString>("keys"); // as enterKeys takes them; "menu:": pasted by the menu
    QTest::addColumn<QString>("stored"); // empty: refused, the day held kept
    const struct
    {
        const char *keys;
        const char *stored;
    } pastes[] = {{"menu:2027-01-09", "2027-01-09"}, {"^=9 января 2027", ""}, {"menu:09.01.2027 10:00", ""}};
    forEachDateField([&pastes](FormKind kind, const char *fixture, const QByteArray &widget, int code) {
        forEachTypedDay([&](const CTypedDay &day) {
            QTest::addRow("%s %s, %s, %s", fixture, widget.constData(), day.heldName, qPrintable(day.keys))
                << kind << QString::fromLatin1(fixture) << widget << code << day.held << day.keys << day.stored;
        });
        for (const auto &paste : pastes) {
            QTest::addRow("%s %s, 30.11.2026, %s", fixture, widget.constData(), paste.keys)
                << kind << QString::fromLatin1(fixture) << widget << code << "2026-11-30"
                << QString::fromUtf8(paste.keys) << paste.stored;
        }
    });
}

// A date typed into a date field of an editor, into an empty one or over a
// date, with points or digits only, or pasted by keys or the menu, is
// shown and saved as typed; a text pasted that is no date is refused with
// a box, and the day held stays.
void TestEditorBindings::datesTypedWhole()
{
    QFETCH(FormKind, kind);
    QFETCH(QString, fixture);
    QFETCH(QByteArray, widget);
    QFETCH(int, code);
    QFETCH(QString, held);
    QFETCH(QString, keys);
    QFETCH(QString, stored);
    OpenEditor open(kind, fixture, code, held);
    QVERIFY(open.ed);
    const std::unique_ptr<CED> expected(static_cast<CED *>(open.ed->clone()));
    if (!stored.isEmpty())
        open.field(expected.get(), code) = stored;
    const CFormUser user(open.form());
    QLineEdit *edit = user.find(widget.constData());
    QCOMPARE(edit->text(), held.isEmpty() ? QStringLiteral("..") : fromXmlDate(held));
    user.focus(edit);
    const QString menu = QStringLiteral("menu:");
    if (keys.startsWith(menu))
        pasteBy(PasteRoad::Menu, edit, keys.mid(menu.size()));
    else
        enterKeys(edit, keys);
    QCOMPARE(edit->text(), fromXmlDate(stored.isEmpty() ? held : stored));
    const int boxes = stored.isEmpty() ? 1 : 0;
    QCOMPARE(open.answers.messages.size(), boxes);
    if (boxes)
        QVERIFY2(open.answers.messages.first().text.startsWith(QStringLiteral("Вставленный текст не дата: «")),
                 qPrintable(open.answers.messages.first().text));
    open.savesAs(*expected, boxes);
}

void TestEditorBindings::datesPasted_data()
{
    addPastedRows({PasteRoad::CtrlV, PasteRoad::ShiftInsert, PasteRoad::Menu, PasteRoad::InputMethod,
                   PasteRoad::OneKey});
}

// A text pasted or given at once into a date field of an editor over a day
// held, by any road, is read as a date and shown and saved as it reads;
// any other text is refused with a box naming it, and the day held stays;
// nothing pasted changes nothing, silently.
void TestEditorBindings::datesPasted()
{
    checkPasted();
}

void TestEditorBindings::datesPastedOnX11_data()
{
    if (!QGuiApplication::clipboard()->supportsSelection())
        QSKIP("needs an X display: the test tst_editorbindings_x11 runs it under Xvfb");
    addPastedRows({PasteRoad::MiddleButton, PasteRoad::Drop});
}

// The same, by the X11 selection pasted with the middle button, and by a
// text dragged from another window: a date taken is moved from it, a text
// refused stays there.
void TestEditorBindings::datesPastedOnX11()
{
    checkPasted();
}

void TestEditorBindings::checkPasted()
{
    QFETCH(FormKind, kind);
    QFETCH(QString, fixture);
    QFETCH(QByteArray, widget);
    QFETCH(int, code);
    QFETCH(PasteRoad, road);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    const QString held = QStringLiteral("2026-11-30");
    OpenEditor open(kind, fixture, code, held);
    QVERIFY(open.ed);
    const std::unique_ptr<CED> expected(static_cast<CED *>(open.ed->clone()));
    if (!stored.isEmpty())
        open.field(expected.get(), code) = stored;
    const CFormUser user(open.form());
    QLineEdit *edit = user.find(widget.constData());
    user.focus(edit);
    const QString left = pasteBy(road, edit, text);
    QCOMPARE(edit->text(), fromXmlDate(stored.isEmpty() ? held : stored));
    const int boxes = stored.isEmpty() && !text.trimmed().isEmpty() ? 1 : 0;
    QTRY_COMPARE(open.answers.messages.size(), boxes);
    if (boxes)
        QVERIFY2(refusesPaste(open.answers.messages.first().text, text),
                 qPrintable(open.answers.messages.first().text));
    QCOMPARE(left, road == PasteRoad::Drop && !stored.isEmpty() ? QString() : text);
    open.savesAs(*expected, boxes);
}

void TestEditorBindings::amountsPasted_data()
{
    addAmountPastedRows({PasteRoad::CtrlV, PasteRoad::ShiftInsert, PasteRoad::Menu, PasteRoad::InputMethod,
                         PasteRoad::OneKey});
}

// A text pasted or given at once into an amount field of an editor, by any
// road, is read as a paste: digits as typed, roubles with a point as their
// kopecks in place of the whole text, and nothing cut to fit; a text the
// field takes not changes nothing, silently.
void TestEditorBindings::amountsPasted()
{
    checkAmountPasted();
}

void TestEditorBindings::amountsPastedOnX11_data()
{
    if (!QGuiApplication::clipboard()->supportsSelection())
        QSKIP("needs an X display: the test tst_editorbindings_x11 runs it under Xvfb");
    addAmountPastedRows({PasteRoad::MiddleButton, PasteRoad::Drop});
}

// The same, by the X11 selection pasted with the middle button, and by a
// text dragged from another window onto the field, with the focus or
// without: a text taken is moved from its source, one refused stays there.
void TestEditorBindings::amountsPastedOnX11()
{
    checkAmountPasted();
}

void TestEditorBindings::checkAmountPasted()
{
    QFETCH(FormKind, kind);
    QFETCH(QString, fixture);
    QFETCH(QByteArray, widget);
    QFETCH(int, code);
    QFETCH(PasteRoad, road);
    QFETCH(bool, focused);
    QFETCH(bool, emptied);
    QFETCH(QString, text);
    QFETCH(QString, kopecks);
    OpenEditor open(kind, fixture);
    QVERIFY(open.ed);
    const std::unique_ptr<CED> expected(static_cast<CED *>(open.ed->clone()));
    const QString held = open.field(open.ed, code);
    const QString stored = kopecks.isEmpty() ? (emptied ? QString() : held) : kopecks;
    open.field(expected.get(), code) = stored;
    if (kind == FormKind::Transfer)
        expected->updateTotals();
    const CFormUser user(open.form());
    QLineEdit *edit = user.find(widget.constData());
    user.focus(edit);
    if (emptied) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
    }
    if (!focused)
        user.focus(user.find<QWidget>("pushButtonSave"));
    QCOMPARE(edit->text(), focused ? (emptied ? QString() : held) : kopecksToAmount(emptied ? QString() : held));
    const QString left = pasteBy(road, edit, text);
    QCOMPARE(edit->text(), focused ? stored : kopecksToAmount(stored));
    QCOMPARE(left, road == PasteRoad::Drop && !kopecks.isEmpty() ? QString() : text);
    if (!focused && !emptied && !kopecks.isEmpty())
        QVERIFY(saveScreenshot(open.form(), QStringLiteral("amount_dropped_%1_%2").arg(fixture.section('.', 0, 0),
                                                                                    QString::fromLatin1(widget))));
    QCOMPARE(open.answers.messages.size(), 0);
    open.savesAs(*expected, 0);
}

void TestEditorBindings::dropsFromAnotherProgram_data()
{
    if (!QGuiApplication::clipboard()->supportsSelection())
        QSKIP("needs an X display: the test tst_editorbindings_x11 runs it under Xvfb");
    QTest::addColumn<FormKind>("kind");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("widget");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // empty: refused, the value held kept
    const auto row = [](FormKind kind, const char *fixture, const QByteArray &widget, int code, bool focused,
                        const QString &text, const QString &stored) {
        QTest::addRow("%s %s%s, \"%s\"", fixture, widget.constData(), focused ? "" : " unfocused", qPrintable(text))
            << kind << QString::fromLatin1(fixture) << widget << code << focused << text << stored;
    };
    forEachDateField([&row](FormKind kind, const char *fixture, const QByteArray &widget, int code) {
        row(kind, fixture, widget, code, true, QStringLiteral("01021899"), QString());
    });
    const QByteArray date("lineEdit_AccDocDate");
    row(FormKind::Payment, "ed101.xml", date, Field::AccDocDate, true,
        QStringLiteral("Оплата по договору № 7 от 09.01.2027"), QString());
    row(FormKind::Payment, "ed101.xml", date, Field::AccDocDate, true, QStringLiteral("2001-01-09"),
        QStringLiteral("2001-01-09"));
    for (const AmountField &field : kAmountFields) {
        for (const bool focused : {true, false})
            row(field.kind, field.fixture, field.widget, field.code, focused, QStringLiteral("сто рублей"),
                QString());
    }
    row(FormKind::Payment, "ed101.xml", "lineEdit_Sum", Field::Sum, false, QStringLiteral("705"),
        QStringLiteral("705"));
}

// A text dragged from another program's window, which offers to move it,
// onto a date or an amount field: a text the field refuses stays in that
// program (with the date fields' box), one it takes is moved from it.
void TestEditorBindings::dropsFromAnotherProgram()
{
    QFETCH(FormKind, kind);
    QFETCH(QString, fixture);
    QFETCH(QByteArray, widget);
    QFETCH(int, code);
    QFETCH(bool, focused);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    OpenEditor open(kind, fixture);
    QVERIFY(open.ed);
    const std::unique_ptr<CED> expected(static_cast<CED *>(open.ed->clone()));
    if (!stored.isEmpty())
        open.field(expected.get(), code) = stored;
    const CFormUser user(open.form());
    QLineEdit *edit = user.find(widget.constData());
    const bool isDate = edit->property("type").toInt() == TypeDate;
    user.focus(focused ? static_cast<QWidget *>(edit) : user.find<QWidget>("pushButtonSave"));
    QString shown = edit->text();
    if (!stored.isEmpty())
        shown = isDate ? fromXmlDate(stored) : (focused ? stored : kopecksToAmount(stored));
    const std::optional<QString> left = dragFromAnotherProgram(edit, text);
    QVERIFY(left);
    QCOMPARE(*left, stored.isEmpty() ? text : QString());
    QCOMPARE(edit->hasFocus(), focused);
    QCOMPARE(edit->text(), shown);
    const int boxes = isDate && stored.isEmpty() ? 1 : 0;
    QTRY_COMPARE(open.answers.messages.size(), boxes);
    if (boxes)
        QVERIFY2(refusesPaste(open.answers.messages.first().text, text),
                 qPrintable(open.answers.messages.first().text));
    open.savesAs(*expected, boxes);
}

// The day field takes no drop: a date dragged onto it from another program
// stays there, and the day held stays.
void TestEditorBindings::dayTakesNoDropFromAnotherProgram()
{
    if (!QGuiApplication::clipboard()->supportsSelection())
        QSKIP("needs an X display: the test tst_editorbindings_x11 runs it under Xvfb");
    CScriptedDialogs answers;
    CDayEdit day;
    day.setDate(QDate(2026, 11, 30));
    day.show();
    const std::optional<QString> left = dragFromAnotherProgram(&day, QStringLiteral("09.01.2027"));
    QVERIFY(left);
    QCOMPARE(*left, QStringLiteral("09.01.2027"));
    QCOMPARE(day.date(), QDate(2026, 11, 30));
    QCOMPARE(answers.messages.size(), 0);
}

void TestEditorBindings::maskedFieldsKeepDropSources_data()
{
    if (!QGuiApplication::clipboard()->supportsSelection())
        QSKIP("needs an X display: the test tst_editorbindings_x11 runs it under Xvfb");
    QTest::addColumn<bool>("otherProgram"); // or a window of this one
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    for (const bool otherProgram : {false, true}) {
        const char *from = otherProgram ? "another program" : "this program";
        QTest::addRow("from %s, words", from) << otherProgram << QStringLiteral("БИК банка") << false;
        QTest::addRow("from %s, digits", from) << otherProgram << QStringLiteral("77") << true;
    }
}

// A masked field takes of a text dropped what fits its mask, over the
// characters from the drop point on: the drag's source, a window of this
// program or another program's, keeps the text whole, whether the field
// took it or nothing of it.
void TestEditorBindings::maskedFieldsKeepDropSources()
{
    QFETCH(bool, otherProgram);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    OpenEditor open(FormKind::Payment, QStringLiteral("ed101.xml"));
    QVERIFY(open.ed);
    const CFormUser user(open.form());
    QLineEdit *edit = user.find("lineEdit_Payer_Bank_BIC");
    user.focus(edit);
    const QString held = edit->text();
    const std::optional<QString> left =
        otherProgram ? dragFromAnotherProgram(edit, text) : pasteBy(PasteRoad::Drop, edit, text);
    QVERIFY(left);
    QCOMPARE(*left, text);
    QCOMPARE(edit->text() != held, taken);
    QCOMPARE(open.answers.messages.size(), 0);
}

QTEST_MAIN(TestEditorBindings)
#include "tst_editorbindings.moc"
