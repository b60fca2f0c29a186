#pragma once

// What the editor tests share: the payment table an editor is opened from,
// as the main window has it, and the user's keys and clicks on a form.

#include "model/qttranslation.h"
#include "shell/viewform.h"
#include "shell/workdata.h"
#include "shell/workdatamodel.h"
#include "tests/support/fixtures.h"
#include "tests/support/windowtest.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTranslator>
#include <QtTest>

inline QString paymentFixture(const QString &name)
{
    return QStringLiteral("../messages/payment/") + name;
}

// A message's print form as the view window shows it.
inline QString shownPrint(CNode *ed)
{
    return ed->printForm().remove(QLatin1Char('\r'));
}

// The store, model and view of the payment messages; a message handed back
// by an editor replaces its row as the main window does it.
struct CPaymentTable
{
    CPaymentTable() { view.setModel(&model); }

    // Takes ed; its row.
    int add(CED *ed)
    {
        store.add(ed, false);
        return model.indexOf(ed).row();
    }
    CED *at(int row) const { return store.rows.value(row).document; }
    void replace(QTableView *table, CNode *ed, int row)
    {
        QVERIFY(table == &view);
        replaced << row;
        QVERIFY(model.replace(row, static_cast<CED *>(ed)));
    }

    CWorkData store;
    CEPDModel model{&store, nullptr};
    QTableView view;
    QList<int> replaced;
};

// Keys and clicks on the widgets of a form, found by object name.
struct CFormUser
{
    explicit CFormUser(QWidget *form)
        : form(form)
    {
    }

    template <class T = QLineEdit>
    T *find(const char *name) const
    {
        T *widget = form->findChild<T *>(QLatin1String(name));
        if (!widget)
            qWarning("no widget %s", name);
        return widget;
    }
    QString text(const char *name) const { return find(name)->text(); }
    QString plain(const char *name) const { return find<QPlainTextEdit>(name)->toPlainText(); }
    QString combo(const char *name) const { return find<QComboBox>(name)->currentText(); }

    void focus(QWidget *widget) const
    {
        QApplication::setActiveWindow(widget->window());
        widget->setFocus();
    }
    // Replaces the field's text as a user would: select all, delete, type.
    void type(const char *name, const QString &text) const { retype(find(name), text); }
    void typePlain(const char *name, const QString &text) const
    {
        retype(find<QPlainTextEdit>(name), text);
    }
    template <class Edit>
    void retype(Edit *edit, const QString &text) const
    {
        focus(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        typeText(edit, text);
    }
    // Chooses the combo box item that starts with prefix, as from its list.
    void choose(const char *name, const QString &prefix) const
    {
        auto *box = find<QComboBox>(name);
        const int index = box->findText(prefix, Qt::MatchStartsWith);
        QVERIFY2(index >= 0, qPrintable(prefix));
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    void click(const char *name) const { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }

    QWidget *form;
};

// Qt's own texts in Russian, as the program has them: the line edits'
// menus read "Выделить всё" and "Вставить".
inline void installRussianTexts()
{
    static const QTranslator *translator = installQtTranslator(QCoreApplication::instance());
    QVERIFY2(translator, "Qt's Russian translations are not installed");
}

// How an amount reaches its field: typed or pasted after what the field
// keeps, or pasted over all of it once it is selected, by keys (Ctrl+A,
// Ctrl+V) or from the field's menu.
enum class AmountInput { Typed, Pasted, PastedFromMenu, ReplacedByKeys, ReplacedFromMenu };
Q_DECLARE_METATYPE(AmountInput)

// Rows of an amount test for one field: what the field keeps of its
// kopecks, what is then typed or pasted after it, the kopecks that field
// shows while it has the focus and the message is saved with.
inline void addAmountRows(const char *field, const char *attribute)
{
    static const struct
    {
        const char *name;
        AmountInput input;
        const char *kept;
        const char *text;
        const char *kopecks;
    } cases[] = {
        {"typed roubles", AmountInput::Typed, "", "12.5", "125"},
        {"typed point after kopecks", AmountInput::Typed, "1", ".00", "100"},
        {"pasted roubles", AmountInput::Pasted, "", "12.5", "1250"},
        {"pasted roubles and kopecks", AmountInput::Pasted, "", "12.50", "1250"},
        {"pasted kopecks only", AmountInput::Pasted, "", "0.05", "5"},
        {"pasted digits", AmountInput::Pasted, "", "705", "705"},
        {"pasted roubles after kopecks", AmountInput::Pasted, "1", ".05", "1"},
        {"pasted from the menu", AmountInput::PastedFromMenu, "", "0.05", "5"},
        {"menu: all selected, digits pasted", AmountInput::ReplacedFromMenu, "150000", "1250", "1250"},
        {"menu: all selected, roubles pasted", AmountInput::ReplacedFromMenu, "150000", "12.50", "1250"},
        {"menu: all selected, 18 digits pasted", AmountInput::ReplacedFromMenu, "150000", "1234567890123456.78",
         "123456789012345678"},
        {"menu: all selected, 19 digits refused", AmountInput::ReplacedFromMenu, "150000", "1234567890123456789",
         "150000"},
        {"keys: all selected, digits pasted", AmountInput::ReplacedByKeys, "150000", "1250", "1250"},
        {"keys: all selected, roubles pasted", AmountInput::ReplacedByKeys, "150000", "12.50", "1250"},
        {"keys: all selected, nothing pasted", AmountInput::ReplacedByKeys, "150000", "", "150000"},
        {"menu: all selected, blanks pasted", AmountInput::ReplacedFromMenu, "150000", "  ", "150000"},
        {"typed 19 digits", AmountInput::Typed, "", "1234567890123456789", "123456789012345678"},
        {"pasted past 18 digits", AmountInput::Pasted, "5", "123456789012345678", "5"},
    };
    for (const auto &c : cases) {
        QTest::addRow("%s: %s", field, c.name)
            << QByteArray(field) << QByteArray(attribute) << c.input << QString::fromLatin1(c.kept)
            << QString::fromLatin1(c.text) << QString::fromLatin1(c.kopecks);
    }
}

inline void addAmountColumns()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("attribute");
    QTest::addColumn<AmountInput>("input");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kopecks");
}

// Amounts typed key by key into an amount field, where a point is not
// taken ("0.00" goes in as "000"), and the kopecks Save stores of each; a
// zero where the field takes none is refused (stored empty), and so is the
// field emptied.
inline void addTypedAmountRows(const char *attribute, bool zeroRefused)
{
    if (zeroRefused)
        QTest::addRow("%s: emptied", attribute) << QByteArray(attribute) << QString() << QString();
    static const struct
    {
        const char *typed;
        const char *kopecks;
    } amounts[] = {
        {"0", "0"}, {"000", "0"}, {"0.00", "0"}, {"0.01", "1"}, {"1", "1"},
        {"999999999999999999", "999999999999999999"},
    };
    for (const auto &amount : amounts) {
        const bool refused = zeroRefused && QByteArray(amount.kopecks) == "0";
        QTest::addRow("%s: %s", attribute, amount.typed)
            << QByteArray(attribute) << QString::fromLatin1(amount.typed)
            << (refused ? QString() : QString::fromLatin1(amount.kopecks));
    }
}

inline void addTypedAmountColumns()
{
    QTest::addColumn<QByteArray>("attribute");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: refused
}

// The attribute as the saved message has it.
inline QByteArray savedAttribute(const QByteArray &name, const QString &value)
{
    return ' ' + name + "=\"" + value.toUtf8() + '"';
}

// The text of a menu action without its shortcut and accelerator mark.
inline QString menuText(const QAction *action)
{
    return action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

// Opens the field's context menu as a right click does and chooses the
// action of that text in it, as a user does: the menu closes, the focus
// comes back to the field, and the action runs.
inline void chooseFromMenu(QLineEdit *edit, const QString &text)
{
    const QPoint at = edit->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
    QApplication::sendEvent(edit, &event);
    QMenu *menu = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qobject_cast<QMenu *>(widget))
            menu = static_cast<QMenu *>(widget);
    }
    QVERIFY(menu);
    // The offscreen platform asks to activate every window it shows, a
    // menu too; while the menu is open the request is dropped, and the
    // menu stays the popup it is on a desktop.
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    for (QAction *action : menu->actions()) {
        if (menuText(action) == text)
            menu->setActiveAction(action);
    }
    QVERIFY2(menu->activeAction() && menu->activeAction()->isEnabled(), qPrintable(text));
    QTest::keyClick(menu, Qt::Key_Return);
    QVERIFY(!menu->isVisible());
    QVERIFY(edit->hasFocus());
}

// Focuses the amount field, leaves kept in it with the cursor at its end
// and enters text after it, or over all of it, as the row says.
inline void enterAmount(QLineEdit *edit, AmountInput input, const QString &kept, const QString &text)
{
    QApplication::setActiveWindow(edit->window());
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, kept);
    QCOMPARE(edit->text(), kept);
    switch (input) {
    case AmountInput::Typed:
        QTest::keyClicks(edit, text);
        break;
    case AmountInput::Pasted:
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(edit, QKeySequence::Paste);
        break;
    case AmountInput::PastedFromMenu:
        QGuiApplication::clipboard()->setText(text);
        chooseFromMenu(edit, QStringLiteral("Вставить"));
        break;
    case AmountInput::ReplacedByKeys:
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(edit, QKeySequence::SelectAll);
        QTest::keySequence(edit, QKeySequence::Paste);
        break;
    case AmountInput::ReplacedFromMenu:
        QGuiApplication::clipboard()->setText(text);
        chooseFromMenu(edit, QStringLiteral("Выделить всё"));
        QCOMPARE(edit->selectedText(), kept);
        chooseFromMenu(edit, QStringLiteral("Вставить"));
        break;
    }
}
