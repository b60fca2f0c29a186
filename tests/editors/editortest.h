#pragma once

// What the editor tests share: the payment table an editor is opened from,
// as the main window has it, and the user's keys and clicks on a form.

#include "app/viewform.h"
#include "app/workdata.h"
#include "app/workdatamodel.h"
#include "tests/support/fixtures.h"
#include "tests/support/windowtest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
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

// Types text key by key; characters beyond ASCII go as key events that
// carry only their text, as an input method delivers them.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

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
