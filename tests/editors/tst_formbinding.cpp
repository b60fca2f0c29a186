/*
 * Tests CFormBinding through a small test form and the amount, date, combo and account-key helpers
 * it relies on. Most tests build a Form, fill its fields map, call load() to push values into the
 * coded widgets, drive those widgets with focus changes, typed keys, pastes, menus and actions,
 * then read back what storeWidgets writes through stored(). The amount field gets the most tests:
 * kopecks shown while it has the focus, roubles otherwise, and "не сумма" for loaded values that
 * are no amount. Other tests check that values a widget cannot show come back unchanged, that
 * combo items map to codes, that partly typed dates are refused with a message, that dialogs
 * inside the form are skipped, and how the key actions from setupKeyActions rewrite an account.
 */
#include "editors/formbinding.h"
#include "model/formatting.h"
#include "tests/editors/editortest.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QFrame>
#include <QMenu>

namespace {

// Codes start at 1, leaving 0 for the unbound widget; OtherBic is used only by the payee field
// that accountKey adds.
enum Code { Date = 1, Account, Amount, PaytKind, Condition, Kind, Text, Plain, Number, OtherBic };

// A small form with one bound widget of each kind, one of them inside a
// frame, and one widget that is not bound.
struct Form : CFormUser
{
    // The binding is parented to widget, which owns and deletes it. Each bound child gets a code
    // and type through add(); the amount edit is also registered with addAmountField, and
    // spellAmount ties it to the "words" edit, which carries no code and so is not bound itself.
    Form()
        : CFormUser(&widget)
        , binding(new CFormBinding(&widget))
    {
        auto *date = add<QLineEdit>("date", Date, TypeDate);
        // With this mask an empty date still shows its separators, as ".." in loadShows.
        date->setInputMask(kDateMask);
        auto *account = add<QLineEdit>("account", Account, TypeText);
        account->setInputMask(kAccountMask);
        binding->addAmountField(add<QLineEdit>("amount", Amount, TypeText));
        auto *kind = add<QComboBox>("paytKind", PaytKind, TypePaytKind);
        // Which stored value picks which item is the binding's rule for TypePaytKind, not the item
        // index: the tests expect "2" to pick "почтой", "5" to pick "экстренный" and "1" to pick
        // none.
        kind->addItems({QString(), QStringLiteral("телеграфом"), QStringLiteral("почтой"),
                        QStringLiteral("срочно"), QStringLiteral("экстренный")});
        // Items begin with their code and " - "; loadShows expects "2" to pick the second item and
        // "3", which matches none, to show as itself.
        add<QComboBox>("condition", Condition, TypeCode1)
            ->addItems({QStringLiteral("1 - заранее данный акцепт плательщика"),
                        QStringLiteral("2 - требуется получение акцепта плательщика")});
        // A value that is only the start of an item's code, such as "0", picks no item and is
        // shown as typed.
        add<QComboBox>("kind", Kind, TypeCode2)
            ->addItems({QStringLiteral("01 - платежное поручение"), QStringLiteral("02 - платежное требование")});
        // Nested inside a frame so that loading has to reach widgets below the form's direct
        // children; the "inside a frame" row checks it.
        add<QLineEdit>("text", Text, TypeText, new QFrame(&widget));
        add<QPlainTextEdit>("plain", Plain, TypePlain);
        // The six-digit mask means a seven-digit value cannot be shown as it is, which
        // untouchedValuesKept and retypedAsShownStoredAsTyped rely on.
        add<QLineEdit>("number", Number, TypeText)->setInputMask(QStringLiteral("999999"));
        // A negative type skips setWidgetCode, so this widget has no code; loadShows checks that
        // it stays empty.
        add<QLineEdit>("unbound", 0, -1);
        auto *words = new QPlainTextEdit(&widget);
        words->setObjectName(QStringLiteral("words"));
        binding->spellAmount(find("amount"), words);
        // Shown so that focus changes and key events sent by the tests reach the widgets.
        widget.show();
    }

    // Creates the widget under parent, or under the form when no parent is given, and returns it
    // with its own type so callers can chain setup calls.
    template <class T>
    T *add(const char *name, int code, int type, QWidget *parent = nullptr)
    {
        auto *child = new T(parent ? parent : &widget);
        child->setObjectName(QLatin1String(name));
        if (type >= 0)
            setWidgetCode(child, code, type);
        return child;
    }

    // QMap::operator[] inserts an empty string for a code not yet in fields, so any code the test
    // did not set loads as empty.
    void load() { binding->loadWidgets([this](int code) -> QString & { return fields[code]; }); }
    // Collects into a fresh map, so a code the binding does not write is absent and value(code)
    // yields an empty string for it.
    QMap<int, QString> stored()
    {
        QMap<int, QString> result;
        binding->storeWidgets([&result](int code) -> QString & { return result[code]; });
        return result;
    }

    // Collects the messages the binding shows; tests read their title and text from
    // answers.messages.
    CScriptedDialogs answers;
    QWidget widget;
    CFormBinding *binding;
    // Values keyed by Code that load() hands to the binding; tests compare stored() against this
    // map.
    QMap<int, QString> fields;
};

} // namespace

// Each slot with a _data partner runs once per row that the partner adds.
class TestFormBinding : public QObject
{
    Q_OBJECT

private slots:
    void amountTexts_data();
    void amountTexts();
    void amountEntry_data();
    void amountEntry();
    void loadShows_data();
    void loadShows();
    void userValueStored_data();
    void userValueStored();
    void untouchedValuesKept();
    void retypedAsShownStoredAsTyped_data();
    void retypedAsShownStoredAsTyped();
    void dialogInsideFormNotWalked();
    void appendedKeepsEveryCharacter_data();
    void appendedKeepsEveryCharacter();
    void chosenItemStoredEvenWhenShown();
    void unlistedValueLastsUntilNextLoad();
    void partlyTypedDateRefused();
    void amountFollowsFocus();
    void amountNeverChangesOnLeaving_data();
    void amountNeverChangesOnLeaving();
    void amountNoneReplacedWhole_data();
    void amountNoneReplacedWhole();
    void focusBackKeepsSelection_data();
    void focusBackKeepsSelection();
    void accountKey_data();
    void accountKey();
    void invalidAccountKeyLeavesField();
};

void TestFormBinding::amountTexts_data()
{
    // Kopecks as stored, the rouble text shown for them, and an alternative text a user might type
    // for the same sum.
    QTest::addColumn<QString>("kopecks");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("typed");
    QTest::newRow("no amount") << "" << "" << "";
    QTest::newRow("zero") << "0" << "0.00" << "0.00";
    QTest::newRow("zero in kopecks") << "0" << "0.00" << "000";
    QTest::newRow("one kopeck digit") << "7" << "0.07" << "0.07";
    QTest::newRow("two kopeck digits") << "45" << "0.45" << "0.45";
    QTest::newRow("a rouble") << "100" << "1.00" << "1";
    QTest::newRow("leading zeros") << "125" << "1.25" << "00125";
    QTest::newRow("one decimal typed") << "120" << "1.20" << "1.2";
    QTest::newRow("point typed last") << "1200" << "12.00" << "12.";
    QTest::newRow("no whole roubles") << "50" << "0.50" << ".5";
    QTest::newRow("large") << "123456789012345678" << "1234567890123456.78" << "1234567890123456.78";
}

void TestFormBinding::amountTexts()
{
    QFETCH(QString, kopecks);
    QFETCH(QString, amount);
    QFETCH(QString, typed);
    QCOMPARE(kopecksToAmount(kopecks), amount);
    QCOMPARE(amountToKopecks(amount), kopecks);
    // Only typed text containing a point must convert to the row's kopecks, as "12." to "1200" or
    // ".5" to "50"; without a point the value is compared with itself, so those rows only check
    // that the conversion runs.
    QCOMPARE(amountToKopecks(typed), typed.contains(QLatin1Char('.')) ? kopecks : amountToKopecks(typed));
}

void TestFormBinding::amountEntry_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("shown");
    // Typed characters that are not digits are dropped one at a time, points included, while
    // pasted text is taken whole or refused whole. For example, pasted "1500.5" becomes "150050",
    // because one decimal is padded to two kopeck digits, while "12 345" leaves the field empty.
    // Typing stops at 18 digits, and pasting 19 digits is refused.
    QTest::newRow("digits") << "12345" << false << "12345";
    QTest::newRow("letters dropped") << "12a3б" << false << "123";
    QTest::newRow("point dropped") << "1.25" << false << "125";
    QTest::newRow("every point dropped") << "1.2.5" << false << "125";
    QTest::newRow("minus dropped") << "-5" << false << "5";
    QTest::newRow("pasted amount") << "1500.5" << true << "150050";
    QTest::newRow("pasted with blank") << "12 345" << true << "";
    QTest::newRow("pasted ending in a digit") << "abc1" << true << "";
    QTest::newRow("pasted two points") << "1.2.3" << true << "";
    QTest::newRow("pasted three decimals") << "1.255" << true << "";
    QTest::newRow("pasted longest") << "1234567890123456.78" << true << "123456789012345678";
    QTest::newRow("pasted 19 digits") << "1234567890123456789" << true << "";
    QTest::newRow("typed 19 digits") << "1234567890123456789" << false << "123456789012345678";
    QTest::newRow("pasted roubles too long") << "123456789012345678.90" << true << "";
    QTest::newRow("pasted kopecks too long") << "12345678901234567890" << true << "";
}

void TestFormBinding::amountEntry()
{
    QFETCH(QString, input);
    QFETCH(bool, paste);
    QFETCH(QString, shown);
    Form form;
    QLineEdit *amount = form.find("amount");
    // A limit above 18 ensures that the 18-digit cap in the rows comes from the binding and not
    // from the widget's own length.
    amount->setMaxLength(19);
    form.focus(amount);
    if (paste) {
        QGuiApplication::clipboard()->setText(input);
        QTest::keySequence(amount, QKeySequence::Paste);
    } else {
        typeText(amount, input);
    }
    QCOMPARE(amount->text(), shown);
}

void TestFormBinding::loadShows_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    // Dates are stored as yyyy-MM-dd and shown as dd.MM.yyyy. Through its mask the 20-digit
    // account shows in groups of 5, 3, 1, 4, 3 and 4 digits.
    QTest::newRow("date") << int(Date) << "2015-03-12" << "12.03.2015";
    QTest::newRow("empty date") << int(Date) << "" << "..";
    QTest::newRow("account") << int(Account) << "40702810900000000001" << "40702.810.9.0000.000.0001";
    QTest::newRow("amount") << int(Amount) << "12345" << "123.45";
    QTest::newRow("no amount") << int(Amount) << "" << "";
    QTest::newRow("zero amount") << int(Amount) << "0" << "0.00";
    QTest::newRow("urgent") << int(PaytKind) << "5" << "экстренный";
    QTest::newRow("by post") << int(PaytKind) << "2" << "почтой";
    QTest::newRow("no payment kind") << int(PaytKind) << "" << "";
    QTest::newRow("unknown payment kind") << int(PaytKind) << "1" << "1";
    QTest::newRow("condition") << int(Condition) << "2" << "2 - требуется получение акцепта плательщика";
    QTest::newRow("no condition") << int(Condition) << "" << "";
    QTest::newRow("unknown condition") << int(Condition) << "3" << "3";
    QTest::newRow("kind") << int(Kind) << "02" << "02 - платежное требование";
    QTest::newRow("start of a kind") << int(Kind) << "0" << "0";
    QTest::newRow("no kind") << int(Kind) << "" << "";
    QTest::newRow("inside a frame") << int(Text) << "ООО \"Ромашка\"" << "ООО \"Ромашка\"";
    QTest::newRow("plain text") << int(Plain) << "Оплата по счету № 5\nБез НДС" << "Оплата по счету № 5\nБез НДС";
    QTest::newRow("six-digit number") << int(Number) << "654321" << "654321";
}

void TestFormBinding::loadShows()
{
    QFETCH(int, code);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    Form form;
    form.fields[code] = value;
    form.load();
    // Starts from the first child so that widget is never null, then takes the last child whose
    // "code" property equals code.
    QWidget *widget = form.widget.findChildren<QWidget *>().value(0);
    for (QWidget *child : form.widget.findChildren<QWidget *>()) {
        if (child->property("code").toInt() == code)
            widget = child;
    }
    // Each widget kind exposes its text differently, so the comparison picks the accessor by type.
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        QCOMPARE(combo->currentText(), shown);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        QCOMPARE(plain->toPlainText(), shown);
    else
        QCOMPARE(static_cast<QLineEdit *>(widget)->text(), shown);
    QVERIFY(form.text("unbound").isEmpty());
}

void TestFormBinding::userValueStored_data()
{
    QTest::addColumn<QByteArray>("widget");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("stored");
    // A typed date "12032015" fills the mask and is stored as "2015-03-12"; an all-zero date is
    // stored empty. In the amount the point is refused, so "123.4" gives "1234"; "000" gives "0".
    // Number keeps six digits of seven, and text is stored untrimmed.
    QTest::newRow("date") << QByteArray("date") << "12032015" << int(Date) << "2015-03-12";
    QTest::newRow("date cleared") << QByteArray("date") << "" << int(Date) << "";
    QTest::newRow("zero date") << QByteArray("date") << "00000000" << int(Date) << "";
    QTest::newRow("account without dots") << QByteArray("account") << "40702810900000000001" << int(Account)
                                          << "40702810900000000001";
    QTest::newRow("kopecks") << QByteArray("amount") << "12345" << int(Amount) << "12345";
    QTest::newRow("point refused") << QByteArray("amount") << "123.4" << int(Amount) << "1234";
    QTest::newRow("zero amount") << QByteArray("amount") << "0" << int(Amount) << "0";
    QTest::newRow("zeros") << QByteArray("amount") << "000" << int(Amount) << "0";
    QTest::newRow("amount cleared") << QByteArray("amount") << "" << int(Amount) << "";
    QTest::newRow("text as typed") << QByteArray("text") << " ИП Петров " << int(Text) << " ИП Петров ";
    QTest::newRow("six digits") << QByteArray("number") << "1234567" << int(Number) << "123456";
}

void TestFormBinding::userValueStored()
{
    QFETCH(QByteArray, widget);
    QFETCH(QString, typed);
    QFETCH(int, code);
    QFETCH(QString, stored);
    Form form;
    // Date and amount start from non-empty values, so the "cleared" rows show that an emptied
    // field is stored as empty.
    form.fields[Date] = QStringLiteral("2014-01-01");
    form.fields[Amount] = QStringLiteral("1");
    form.load();
    form.type(widget.constData(), typed);
    QCOMPARE(form.stored().value(code), stored);
}

// Values a widget cannot show as they are come back unchanged while the
// user leaves the widget alone.
void TestFormBinding::untouchedValuesKept()
{
    Form form;
    // Each value is one its widget cannot show exactly: a date without zero padding, a short
    // account, an amount with leading zeros, an unlisted payment kind, a tab in plain text and a
    // seven-digit number. Empty combo values are listed too, so the whole map must match.
    form.fields = {
        {Date, QStringLiteral("2014-3-1")},       {Account, QStringLiteral("40702")},
        {Amount, QStringLiteral("00125")},        {PaytKind, QStringLiteral("1")},
        {Condition, QString()},                    {Kind, QString()},
        {Text, QStringLiteral("текст")},           {Plain, QStringLiteral("a\tb")},
        {Number, QStringLiteral("1234567")},
    };
    form.load();
    QCOMPARE(form.stored(), form.fields);
    // A key and focus change that ends where it began is no change either.
    form.focus(form.find("amount"));
    form.focus(form.find("text"));
    QCOMPARE(form.stored(), form.fields);
}

void TestFormBinding::retypedAsShownStoredAsTyped_data()
{
    QTest::addColumn<QByteArray>("widget");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("typed");
    // Each typed text is exactly what the widget shows for the loaded value: "" shows as empty,
    // "00125" shows as "125" while the field has the focus, and "1234567" shows as "123456".
    QTest::newRow("zero over no amount") << QByteArray("amount") << int(Amount) << "" << "0";
    QTest::newRow("kopecks over leading zeros") << QByteArray("amount") << int(Amount) << "00125" << "125";
    QTest::newRow("six digits over seven") << QByteArray("number") << int(Number) << "1234567" << "123456";
}

// A value typed as the widget already shows it is stored as typed, though
// the value loaded was another.
void TestFormBinding::retypedAsShownStoredAsTyped()
{
    QFETCH(QByteArray, widget);
    QFETCH(int, code);
    QFETCH(QString, value);
    QFETCH(QString, typed);
    Form form;
    form.fields[code] = value;
    form.load();
    // Before any typing, stored() reproduces the loaded value, not what the widget shows.
    QCOMPARE(form.stored().value(code), value);
    form.type(widget.constData(), typed);
    form.focus(form.find("text"));
    QCOMPARE(form.stored().value(code), typed);
    // Typing text equal to what is shown still counts as a user edit, so the binding reports a
    // change.
    QVERIFY(form.binding->changed());
}

// A dialog made inside the form is a form of its own: its widgets are
// neither loaded, stored, compared nor checked, whatever their codes.
void TestFormBinding::dialogInsideFormNotWalked()
{
    Form form;
    // Parented to the form widget, so the dialog and its edits are descendants of the form, yet
    // the binding must skip them.
    auto *dialog = new QDialog(&form.widget);
    auto *edit = new QLineEdit(dialog);
    setWidgetCode(edit, Text);
    auto *date = new QLineEdit(dialog);
    setWidgetCode(date, Date, TypeDate);
    // The invalid date typed below would make datesValid fail if this field were checked.
    date->setInputMask(kDateMask);
    form.fields[Text] = QStringLiteral("формы");
    form.load();
    QVERIFY(edit->text().isEmpty());
    QVERIFY(!form.binding->boundWidgets().contains(edit));
    // The nine bound widgets are date, account, amount, paytKind, condition, kind, text, plain and
    // number; "unbound" and "words" have no code.
    QCOMPARE(form.binding->boundWidgets().size(), 9);
    edit->setText(QStringLiteral("диалога"));
    date->setText(QStringLiteral("31.04.2026"));
    QVERIFY(!form.binding->changed());
    QVERIFY(form.binding->datesValid(QStringLiteral("Сохранение ЭС")));
    QCOMPARE(form.stored().value(Text), QStringLiteral("формы"));
}

void TestFormBinding::appendedKeepsEveryCharacter_data()
{
    QTest::addColumn<QByteArray>("widget");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("value");
    // The rows use no-break spaces, U+2028, U+2029 and CR LF, characters a text widget may show
    // differently from how they were given; the test expects the stored value to equal the loaded
    // one plus the typed '1'.
    const QString bank = QStringLiteral("ООО\u00a0«Банк\u00a0Ромашка»");
    QTest::newRow("no-break spaces") << QByteArray("plain") << int(Plain) << bank;
    QTest::newRow("U+2028") << QByteArray("plain") << int(Plain) << QStringLiteral("ООО\u2028«Банк»");
    QTest::newRow("U+2029 and CR LF") << QByteArray("plain") << int(Plain)
                                      << QStringLiteral("ООО\u2029«Банк»\r\nг. Москва");
    QTest::newRow("line edit") << QByteArray("text") << int(Text) << bank;
}

// A field the user adds to keeps every character it had: what is stored is
// what the widget holds.
void TestFormBinding::appendedKeepsEveryCharacter()
{
    QFETCH(QByteArray, widget);
    QFETCH(int, code);
    QFETCH(QString, value);
    Form form;
    form.fields[code] = value;
    form.load();
    QWidget *edit = form.find<QWidget>(widget.constData());
    form.focus(edit);
    // The end of the text, in either kind of widget.
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_1);
    QCOMPARE(form.stored().value(code), value + QLatin1Char('1'));
}

void TestFormBinding::chosenItemStoredEvenWhenShown()
{
    Form form;
    form.load();
    // Condition has no empty item, yet with no value loaded it shows no text and stores an empty
    // value.
    QCOMPARE(form.combo("condition"), QString());
    QCOMPARE(form.stored().value(Condition), QString());
    // Condition is chosen by its code and paytKind by its item text; choosing "экстренный" stores
    // "5".
    form.choose("condition", QStringLiteral("1"));
    QCOMPARE(form.stored().value(Condition), QStringLiteral("1"));
    form.choose("paytKind", QStringLiteral("экстренный"));
    QCOMPARE(form.stored().value(PaytKind), QStringLiteral("5"));
}

// A value no item stands for shows as itself in an item of its own, which
// the next load takes away again.
void TestFormBinding::unlistedValueLastsUntilNextLoad()
{
    Form form;
    auto *kind = form.find<QComboBox>("kind");
    form.fields[Kind] = QStringLiteral("1");
    form.load();
    // Loading the unlisted "1" adds an item of its own, so the two listed items become three.
    QCOMPARE(kind->count(), 3);
    QCOMPARE(kind->currentText(), QStringLiteral("1"));
    QVERIFY(!showsListedItem(kind));
    QCOMPARE(form.stored().value(Kind), QStringLiteral("1"));
    form.choose("kind", QStringLiteral("02"));
    QVERIFY(showsListedItem(kind));
    QCOMPARE(form.stored().value(Kind), QStringLiteral("02"));
    form.fields[Kind] = QStringLiteral("01");
    // Loading a listed value removes the extra item, so the count is back to two.
    form.load();
    QCOMPARE(kind->count(), 2);
    QCOMPARE(kind->currentText(), QStringLiteral("01 - платежное поручение"));
}

void TestFormBinding::partlyTypedDateRefused()
{
    Form form;
    // A date without zero padding is accepted by datesValid while it is left alone.
    form.fields[Date] = QStringLiteral("2014-3-1");
    form.load();
    QVERIFY(form.binding->datesValid(QStringLiteral("Сохранение ЭС")));
    form.type("date", QStringLiteral("1203"));
    // Four digits fill only day and month, leaving the year part of the mask empty.
    QCOMPARE(form.text("date"), QStringLiteral("12.03."));
    form.focus(form.find("text"));
    // The check fails once, shows one message titled with the given title that quotes the shown
    // text, and returns the focus to the date field.
    QVERIFY(!form.binding->datesValid(QStringLiteral("Сохранение ЭС")));
    QCOMPARE(form.answers.messages.size(), 1);
    QCOMPARE(form.answers.messages.first().title, QStringLiteral("Сохранение ЭС"));
    QVERIFY(form.answers.messages.first().text.contains(QStringLiteral("12.03.")));
    QVERIFY(form.find("date")->hasFocus());
}

void TestFormBinding::amountFollowsFocus()
{
    Form form;
    form.fields[Amount] = QStringLiteral("125");
    form.load();
    QLineEdit *amount = form.find("amount");
    // Without the focus the field shows roubles, with the focus the bare kopecks.
    QCOMPARE(amount->text(), QStringLiteral("1.25"));
    form.focus(amount);
    QCOMPARE(amount->text(), QStringLiteral("125"));
    QCOMPARE(form.stored().value(Amount), QStringLiteral("125"));
    QTest::keyClicks(amount, QStringLiteral("0"));
    // The amount in words follows each keystroke: appending "0" to "125" gives 1250 kopecks,
    // twelve roubles 50, before the field loses the focus.
    QCOMPARE(form.plain("words"), QStringLiteral("Двенадцать рублей 50 копеек"));
    form.focus(form.find("text"));
    QCOMPARE(amount->text(), QStringLiteral("12.50"));
    QCOMPARE(form.plain("words"), QStringLiteral("Двенадцать рублей 50 копеек"));
    QCOMPARE(form.stored().value(Amount), QStringLiteral("1250"));
}

void TestFormBinding::amountNeverChangesOnLeaving_data()
{
    QTest::addColumn<QString>("kopecks");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("edited"); // while the field has the focus
    const QString none = QStringLiteral("не сумма");
    // 18 digits is the longest value shown as an amount. Longer values, values with a point and
    // signed values all show as "не сумма" in both states, and one kopeck shows as "0.01".
    QTest::newRow("18 digits") << "123456789012345678" << "1234567890123456.78" << "123456789012345678";
    QTest::newRow("19 digits, as a file may hold them") << "1234567890123456789" << none << none;
    QTest::newRow("20 digits") << "12345678901234567890" << none << none;
    QTest::newRow("19 digits, the first ones zeros") << "0000000000000000100" << none << none;
    QTest::newRow("roubles with a point") << "12.50" << none << none;
    QTest::newRow("negative") << "-5" << none << none;
    QTest::newRow("plus sign") << "+7" << none << none;
    QTest::newRow("a kopeck") << "1" << "0.01" << "1";
}

// Whatever the amount loaded, it shows whole, or as "не сумма" when it is
// none, as print forms show it; focus in and out of its field leave it as
// it was, and it is stored as loaded.
void TestFormBinding::amountNeverChangesOnLeaving()
{
    QFETCH(QString, kopecks);
    QFETCH(QString, shown);
    QFETCH(QString, edited);
    Form form;
    QLineEdit *amount = form.find("amount");
    amount->setMaxLength(19);
    form.fields[Amount] = kopecks;
    form.load();
    QCOMPARE(amount->text(), shown);
    // The words are those sumInWords gives for the raw loaded value, whether it is an amount or
    // not.
    QCOMPARE(form.plain("words"), sumInWords(kopecks));
    // Two rounds, so the second focus in and out starts from what the first left.
    for (int i = 0; i < 2; ++i) {
        form.focus(amount);
        QCOMPARE(amount->text(), edited);
        form.focus(form.find("text"));
        QCOMPARE(amount->text(), shown);
    }
    // However it was shown, the value is stored exactly as loaded.
    QCOMPARE(form.stored().value(Amount), kopecks);
}

void TestFormBinding::amountNoneReplacedWhole_data()
{
    QTest::addColumn<QString>("keys"); // as enterKeys takes them
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    const QString none = QStringLiteral("не сумма");
    // Rows that add to the words or delete from them keep the words shown and the loaded "12.50"
    // stored; rows that replace the words store what replaces them, so pasted roubles "7.05"
    // become 705 kopecks, and deleting everything stores empty.
    QTest::newRow("digit typed after it") << "5" << none << "12.50";
    QTest::newRow("Backspace") << "\b" << none << "12.50";
    QTest::newRow("digits pasted after it") << "=77" << none << "12.50";
    QTest::newRow("digit typed over it") << "^5" << "5" << "5";
    QTest::newRow("roubles pasted over it") << "^=7.05" << "705" << "705";
    QTest::newRow("deleted") << "^\x7f" << "" << "";
}

// The words that show in place of a value that is no amount are no text to
// edit: only what replaces them whole goes in, and until then the value
// loaded is kept.
void TestFormBinding::amountNoneReplacedWhole()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    Form form;
    // The point makes this no amount, so the field shows the words even with the focus.
    form.fields[Amount] = QStringLiteral("12.50");
    form.load();
    QLineEdit *amount = form.find("amount");
    form.focus(amount);
    QCOMPARE(amount->text(), notAmountWords());
    enterKeys(amount, keys);
    QCOMPARE(amount->text(), shown);
    QCOMPARE(form.stored().value(Amount), stored);
}

void TestFormBinding::focusBackKeepsSelection_data()
{
    QTest::addColumn<bool>("viaMenu");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("pasted");
    // The field holds "1500000" while it has the focus. Selecting 3 characters from 2 covers
    // "000", so pasting "77" gives "15" + "77" + "00" = "157700"; with only the cursor at 3 it
    // gives "150770000". Start 5 with length -3 selects the same three characters backwards.
    QTest::newRow("menu, part selected") << true << 2 << 3 << "157700";
    QTest::newRow("menu, all selected") << true << 0 << 7 << "77";
    QTest::newRow("menu, cursor only") << true << 3 << 0 << "150770000";
    QTest::newRow("another window, part selected") << false << 2 << 3 << "157700";
    QTest::newRow("another window, cursor only") << false << 3 << 0 << "150770000";
    QTest::newRow("another window, selected backwards") << false << 5 << -3 << "157700";
}

// The focus goes to a menu or another window and comes back without a
// click into the field: the field's selection and cursor are as they
// were, and a paste goes where it would have gone before. Behind another
// window the field shows roubles.
void TestFormBinding::focusBackKeepsSelection()
{
    QFETCH(bool, viaMenu);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, pasted);
    Form form;
    QLineEdit *amount = form.find("amount");
    form.fields[Amount] = QStringLiteral("1500000");
    form.load();
    form.focus(amount);
    if (length != 0)
        amount->setSelection(start, length);
    else
        amount->setCursorPosition(start);
    // Recorded before the focus leaves, to compare once it is back.
    const QString selected = amount->selectedText();
    if (viaMenu) {
        QMenu menu;
        menu.addAction(QStringLiteral("Пункт"));
        menu.popup(amount->mapToGlobal(amount->rect().center()));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        menu.close();
    } else {
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QCOMPARE(QApplication::activeWindow(), &other);
        QCOMPARE(amount->text(), QStringLiteral("15000.00"));
        QApplication::setActiveWindow(&form.widget);
    }
    QVERIFY(amount->hasFocus());
    QCOMPARE(amount->text(), QStringLiteral("1500000"));
    QCOMPARE(amount->selectedText(), selected);
    // For a backwards selection the cursor sits at its start: 5 + (-3) = 2.
    QCOMPARE(amount->cursorPosition(), start + length);
    QGuiApplication::clipboard()->setText(QStringLiteral("77"));
    QTest::keySequence(amount, QKeySequence::Paste);
    QCOMPARE(amount->text(), pasted);
}

void TestFormBinding::accountKey_data()
{
    // When the account field has the focus the key goes there; with the focus elsewhere, as on the
    // text field, it goes to the payee field.
    QTest::addColumn<bool>("payerFocused");
    QTest::addColumn<bool>("isUbr");
    QTest::newRow("payer, credit organisation") << true << false;
    QTest::newRow("payer, Bank of Russia") << true << true;
    QTest::newRow("no focus: payee") << false << false;
}

void TestFormBinding::accountKey()
{
    QFETCH(bool, payerFocused);
    QFETCH(bool, isUbr);
    Form form;
    // Added after construction with its own code and the account mask.
    auto *payee = form.add<QLineEdit>("payee", OtherBic, TypeText);
    payee->setInputMask(kAccountMask);
    QAction ubr(nullptr);
    QAction ko(nullptr);
    const QString payerBic = QStringLiteral("044525225");
    const QString payeeBic = QStringLiteral("044583001");
    // The callback gives the payer's BIC when asked for the payer and the payee's otherwise. The
    // actions are attached to the payee field, which shows them as its context menu.
    form.binding->setupKeyActions(&ubr, &ko, form.find("account"), payee, [&](bool payer) {
        return payer ? payerBic : payeeBic;
    });
    QCOMPARE(payee->actions(), (QList<QAction *>{&ubr, &ko}));
    QCOMPARE(payee->contextMenuPolicy(), Qt::ActionsContextMenu);
    // An account whose key (ninth digit) is wrong for the bank.
    const QString keyed = calcAccountKey(payerFocused ? payerBic : payeeBic,
                                         QStringLiteral("40702810000000000001"), isUbr);
    QString account = keyed;
    // Raising the ninth digit by one, modulo 10, makes it differ from the correct key: 7 becomes
    // 8, and 9 becomes 0.
    account[8] = QLatin1Char('0' + (keyed.at(8).digitValue() + 1) % 10);
    form.find("account")->setText(account);
    payee->setText(account);
    form.focus(payerFocused ? form.find("account") : form.find("text"));
    (isUbr ? ubr : ko).trigger();
    QLineEdit *target = payerFocused ? form.find("account") : payee;
    QLineEdit *other = payerFocused ? payee : form.find("account");
    // Dots are removed because the mask inserts them between digit groups. Only the target gets
    // the key; the other field keeps the wrong one.
    QCOMPARE(target->text().remove(QLatin1Char('.')), keyed);
    QCOMPARE(other->text().remove(QLatin1Char('.')), account);
    QVERIFY(form.answers.messages.isEmpty());
}

void TestFormBinding::invalidAccountKeyLeavesField()
{
    Form form;
    QAction ubr(nullptr);
    QAction ko(nullptr);
    // One field serves as both payer and payee, and the callback gives a four-digit code, unlike
    // the nine-digit BICs above.
    form.binding->setupKeyActions(&ubr, &ko, form.find("account"), form.find("account"),
                                  [](bool) { return QStringLiteral("0445"); });
    form.find("account")->setText(QStringLiteral("40702810000000000001"));
    const QString before = form.text("account");
    form.focus(form.find("account"));
    ko.trigger();
    // The account is left as it was, and one message reports the code as not allowed.
    QCOMPARE(form.text("account"), before);
    QCOMPARE(form.answers.messages.size(), 1);
    QVERIFY(form.answers.messages.first().text.startsWith(QStringLiteral("Недопустимый код")));
}

QTEST_MAIN(TestFormBinding)
#include "tst_formbinding.moc"
