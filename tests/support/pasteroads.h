#pragma once

// The roads by which a text comes into a field at once, taken as a user
// takes them: the paste keys, the field's menu, an input method or a key
// that gives several characters, and, on an X display, the X11 selection
// pasted with the middle button and a text dragged from another window.

#include "tests/support/typeddays.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

#include <initializer_list>

enum class PasteRoad { CtrlV, ShiftInsert, Menu, InputMethod, OneKey, MiddleButton, Drop };
Q_DECLARE_METATYPE(PasteRoad)

inline const char *roadName(PasteRoad road)
{
    static const char *const names[] = {"Ctrl+V",       "Shift+Insert",  "menu", "input method",
                                        "one key",      "middle button", "drop"};
    return names[int(road)];
}

// Whether the road takes the text from the clipboard or the selection,
// where an empty text is a paste of nothing.
inline bool roadFromClipboard(PasteRoad road)
{
    return road == PasteRoad::CtrlV || road == PasteRoad::ShiftInsert || road == PasteRoad::Menu
           || road == PasteRoad::MiddleButton;
}

// The text of a field, or of the date edit it is: where the mouse goes.
inline QLineEdit *textOf(QWidget *field)
{
    auto *edit = qobject_cast<QLineEdit *>(field);
    return edit ? edit : field->findChild<QLineEdit *>();
}

// A window of its own beside the target's, holding text, all of it
// selected, to be dragged as a user drags it.
class CDragSource
{
public:
    CDragSource(QWidget *target, const QString &text)
    {
        window.resize(200, 80);
        source.setParent(&window);
        source.resize(window.size());
        source.setPlainText(text);
        source.selectAll();
        window.move(target->window()->frameGeometry().topRight() + QPoint(20, 0));
        window.show();
    }

    // Drags the text onto the middle of target, pressing the mouse on it
    // and moving it, and drops it there. Whether the drag ran.
    bool dragTo(QWidget *target)
    {
        if (!QTest::qWaitForWindowExposed(&window) || !QTest::qWaitForWindowExposed(target->window()))
            return false;
        QWidget *viewport = source.viewport();
        QTextCursor first = source.textCursor();
        first.setPosition(1);
        const QPoint from = source.cursorRect(first).center();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        bool dropped = false;
        // QDrag::exec runs its own loop: the mouse goes on in it.
        QTimer::singleShot(0, target, [target, &dropped] {
            const QPoint at = target->rect().center();
            for (const QPoint &to : {at, at + QPoint(1, 0)}) {
                QMouseEvent move(QEvent::MouseMove, to, target->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(target, &move);
            }
            QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(target, &release);
            dropped = true;
        });
        const QPoint away = from + QPoint(QApplication::startDragDistance() + 10, 0);
        QMouseEvent move(QEvent::MouseMove, away, viewport->mapToGlobal(away), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        return QTest::qWaitFor([&dropped] { return dropped; });
    }
    QString text() const { return source.toPlainText(); }

private:
    QWidget window;
    QPlainTextEdit source;
};

// Pastes the field's menu's "Paste", from the menu it opens.
inline bool pasteByMenu(QWidget *field)
{
    bool pasted = false;
    // A spin box's menu runs its own loop.
    QTimer::singleShot(0, field, [&pasted] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // The platform's request to activate the menu, once shown, is
        // dropped while it is open; after it closed, it would take the
        // field's window from the field.
        if (!menu || !QTest::qWaitForWindowExposed(menu))
            return;
        for (QAction *action : menu->actions()) {
            if (action->text().startsWith(QLatin1String("&Paste")))
                menu->setActiveAction(action);
        }
        // A Paste the menu disables is not taken: the menu closes.
        QTest::keyClick(menu, Qt::Key_Return);
        menu->close();
        pasted = true;
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4), field->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(field, &event);
    return QTest::qWaitFor([&pasted] { return pasted; });
}

// Gives text to field, the widget with the focus, by road; the mouse goes
// to its text. The text left where it came from: what a drop's source
// kept, or the text itself.
inline QString pasteBy(PasteRoad road, QWidget *field, const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    switch (road) {
    case PasteRoad::CtrlV:
    case PasteRoad::ShiftInsert:
        clipboard->setText(text);
        if (road == PasteRoad::CtrlV)
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        else
            QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case PasteRoad::Menu:
        clipboard->setText(text);
        if (!pasteByMenu(field))
            qWarning("no menu with Paste");
        break;
    case PasteRoad::InputMethod: {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(field, &event);
        break;
    }
    case PasteRoad::OneKey:
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, text, Qt::NoModifier);
        break;
    case PasteRoad::MiddleButton:
        clipboard->setText(text, QClipboard::Selection);
        QTest::mouseClick(textOf(field), Qt::MiddleButton);
        break;
    case PasteRoad::Drop: {
        CDragSource source(field, text);
        if (!source.dragTo(textOf(field)))
            qWarning("the drag did not run");
        return source.text();
    }
    }
    return text;
}

// Each text of the paste table by each road: by Ctrl+V and the roads of an
// X display every one; by the others a date the mask would misplace, one
// in the field's own form, words, a year before 1900, and nothing (by the
// roads of the clipboard alone).
template <class Row>
void forEachPaste(std::initializer_list<PasteRoad> roads, const Row &row)
{
    const QStringList few = {QStringLiteral("2001-01-09"), QStringLiteral("31.12.2026"),
                             QStringLiteral("9 января 2027"), QStringLiteral("01021899"), QString()};
    for (const PasteRoad road : roads) {
        const bool every = road == PasteRoad::CtrlV || road == PasteRoad::MiddleButton || road == PasteRoad::Drop;
        forEachPastedDay([&](const CPastedDay &day) {
            if ((every || few.contains(day.text)) && (!day.text.isEmpty() || roadFromClipboard(road)))
                row(road, day);
        });
    }
}

// The words that refuse text pasted into a date field.
inline bool refusesPaste(const QString &box, const QString &text)
{
    return box.startsWith(QStringLiteral("Вставленный текст не дата: «%1»").arg(text.trimmed()))
           && box.endsWith(QStringLiteral("\nВставьте дату в виде 09.01.2027, 9.1.2027, 2027-01-09 или 09/01/2027."));
}
