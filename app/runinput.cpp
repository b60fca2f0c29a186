/*
 * Holds the user's input while a run goes on, through one application-wide event filter that
 * hold() installs and release() removes, each step mirrored in CBusyWork's held flag. Every
 * filtered event gets a verdict: pass it on, keep it for later, or drop it. Shortcuts, keys and
 * mouse presses are judged by their own helpers, which also emit the stop and automatic-mode
 * requests. Kept events go into held in arrival order, each paired with a guarded receiver. After
 * release, deliver runs from the event loop and sends each event to its receiver if that receiver
 * can still take it.
 */
#include "app/runinput.h"

#include "shell/busywork.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>
#include <QToolButton>

#include <utility>

namespace {

// The widget an input event is for: the widget itself, or the widget an
// action or a shortcut belongs to.
QWidget *widgetOf(QObject *object)
{
    if (!object)
        return nullptr;
    if (object->isWidgetType())
        return static_cast<QWidget *>(object);
    if (auto *action = qobject_cast<QAction *>(object))
        return action->parentWidget();
    if (auto *shortcut = qobject_cast<QShortcut *>(object))
        return shortcut->parentWidget();
    return nullptr;
}

// Null when the object maps to no widget; otherwise the top-level window, which the verdicts
// compare with the main window to tell an Esc there from one elsewhere.
QWidget *windowOf(QObject *object)
{
    QWidget *widget = widgetOf(object);
    return widget ? widget->window() : nullptr;
}

// An editor where Return and Tab are text too.
bool isTextEditor(QWidget *widget)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (auto *rich = qobject_cast<QTextEdit *>(widget))
        return !rich->isReadOnly();
    return false;
}

// Read-only lines, read-only spin boxes and non-editable combo boxes are not text fields, so keys
// typed there are dropped rather than kept; multi-line editors are checked last.
bool isTextField(QWidget *widget)
{
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return !line->isReadOnly();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
        return !spin->isReadOnly();
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->isEditable();
    return isTextEditor(widget);
}

// A key that edits the text of the field it is typed into; Return in a
// line moves on or presses a button, and a table's keys act on rows.
bool isTextKey(QWidget *widget, const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return isTextEditor(widget);
    case Qt::Key_Menu:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        // A lone modifier is never kept; a combination such as Shift+A arrives with the letter's
        // key and is judged by the field under the default case.
        return false;
    default:
        return isTextField(widget);
    }
}

// Only a tool button is recognised, so the stop and toggle actions are matched through the tool
// button that shows them.
QAction *buttonAction(QWidget *widget)
{
    auto *button = qobject_cast<QToolButton *>(widget);
    return button ? button->defaultAction() : nullptr;
}

// Still there to take a key: not gone, hidden, in a closed window, or
// disabled.
bool canReceive(QObject *receiver)
{
    // Checked at delivery time, not when the event was kept; a destroyed receiver leaves a null
    // QPointer, which widgetOf turns into null and so false.
    QWidget *widget = widgetOf(receiver);
    auto *action = qobject_cast<QAction *>(receiver);
    return widget && !widget->isHidden() && widget->window()->isVisible() && widget->isEnabled()
           && (!action || action->isEnabled());
}

} // namespace

// Undoes the held flag only if hold() was not yet matched by release(), so that flag is never
// cleared twice.
CRunInput::~CRunInput()
{
    if (holding)
        CBusyWork::setInputHeld(false);
}

void CRunInput::setControls(QWidget *window, QAction *stop, QAction *toggle)
{
    this->window = window;
    this->stop = stop;
    this->toggle = toggle;
}

void CRunInput::hold()
{
    // A second hold before release neither sets the flag again nor installs the filter twice, so
    // one release undoes it.
    if (holding)
        return;
    holding = true;
    CBusyWork::setInputHeld(true);
    qApp->installEventFilter(this);
}

void CRunInput::release()
{
    if (!holding)
        return;
    holding = false;
    CBusyWork::setInputHeld(false);
    qApp->removeEventFilter(this);
    // Queued, not called directly, so delivery happens after the run's own handling returns; if
    // hold() comes again first, deliver returns early and the next release queues it again.
    if (!held.empty())
        QMetaObject::invokeMethod(this, &CRunInput::deliver, Qt::QueuedConnection);
}

bool CRunInput::eventFilter(QObject *object, QEvent *event)
{
    // While a modal widget is active, every event passes untouched.
    if (QApplication::activeModalWidget())
        return false;
    switch (verdict(object, event)) {
    case Verdict::Pass:
        return false;
    case Verdict::Keep:
        // Kept in the order they arrive, which deliver preserves; the event itself is returned as
        // handled, so the widget does not see it now.
        held.push_back({object, copyOfUserInput(event)});
        return true;
    case Verdict::Drop:
        break;
    }
    // A refused drag or close; anything else goes no further up.
    const bool refuse = event->type() == QEvent::Close || event->type() == QEvent::DragEnter
                        || event->type() == QEvent::DragMove || event->type() == QEvent::Drop;
    // For Close, an ignored event leaves the window open; for a drag, it shows the drop as refused
    // to its source.
    event->setAccepted(!refuse);
    return true;
}

CRunInput::Verdict CRunInput::verdict(QObject *object, QEvent *event)
{
    // Shortcut receivers are QShortcut or QAction objects rather than widgets, so they are judged
    // before the widget check below.
    if (event->type() == QEvent::Shortcut)
        return shortcutVerdict(object, static_cast<QShortcutEvent *>(event));
    // What reaches a window goes on to its widgets and is judged there.
    if (!object->isWidgetType())
        return Verdict::Pass;
    auto *widget = static_cast<QWidget *>(object);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return keyVerdict(widget, static_cast<QKeyEvent *>(event));
    case QEvent::InputMethod:
        // Input-method text is kept only for a field that takes text; anywhere else it is dropped.
        return isTextField(widget) ? Verdict::Keep : Verdict::Drop;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return mouseVerdict(widget, event);
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return Verdict::Drop;
    case QEvent::Close:
        // A close from the window system is dropped; a close the program sends itself is not
        // spontaneous and passes.
        return event->spontaneous() ? Verdict::Drop : Verdict::Pass;
    default:
        return Verdict::Pass;
    }
}

CRunInput::Verdict CRunInput::shortcutVerdict(QObject *receiver, QShortcutEvent *event)
{
    // The stop action's shortcut passes, so the action fires and the run stops.
    if (receiver == stop)
        return Verdict::Pass;
    if (receiver == toggle) {
        emit automaticModeOffAsked();
        return Verdict::Drop;
    }
    const bool escape = event->key() == QKeySequence(Qt::Key_Escape);
    // Escape in a window other than the main one is kept for after the run; every other shortcut,
    // and Escape in the main window, is dropped.
    return escape && windowOf(receiver) != window ? Verdict::Keep : Verdict::Drop;
}

CRunInput::Verdict CRunInput::keyVerdict(QWidget *widget, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return isTextKey(widget, event) ? Verdict::Keep : Verdict::Drop;
    if (widget->window() != window)
        return Verdict::Keep;
    // Only the press emits, so one Esc asks once; its release is dropped too.
    if (event->type() == QEvent::KeyPress)
        emit stopAsked();
    return Verdict::Drop;
}

CRunInput::Verdict CRunInput::mouseVerdict(QWidget *widget, QEvent *event)
{
    QAction *action = buttonAction(widget);
    if (action && action == stop)
        return Verdict::Pass;
    // Only the press asks, so a click does not ask twice; a click on the stop button passed above
    // so that the button itself acts.
    if (action && action == toggle && event->type() == QEvent::MouseButtonPress)
        emit automaticModeOffAsked();
    return Verdict::Drop;
}

void CRunInput::deliver()
{
    // Asked for from inside a later run: its release delivers them.
    if (holding)
        return;
    // held is emptied before sending, so anything kept again during delivery lands in a fresh list
    // rather than the one being walked.
    const std::vector<Held> events = std::exchange(held, {});
    for (const Held &entry : events) {
        if (canReceive(entry.receiver))
            QCoreApplication::sendEvent(entry.receiver, entry.event.get());
    }
}
