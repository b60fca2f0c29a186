/*
 * Watches every event of the application from construction on, and judges input at the QWindow,
 * before Qt hands it to widgets. watch() runs for each window event at all times, restarting the
 * quiet timer on each key, click, wheel turn or drop and tracking drags, which is what userPauses
 * reads. While refuse() is in force, or the burst timer runs, judge() and its key and mouse
 * helpers swallow input, let the stop and toggle controls act, and call refused(), which starts or
 * extends the burst. CBusyWork's refused flag stays on while a run or a burst is on.
 */
#include "app/userinput.h"

#include "shell/busywork.h"
#include "shell/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

namespace {

const int kQuietTime = 2000; // ms without a key, click or wheel turn
const int kBurstPause = 750; // ms without one, that end a refused burst

// Modifier presses still extend a burst but never beep, so Ctrl or Shift alone does not sound.
bool isModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::ShortcutOverride: // a key, before any shortcut acts
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

// The filter is installed at once, so watching begins before setControls; until that call window,
// stop and toggle are null and no control is recognised.
CUserInput::CUserInput(QObject *parent) : QObject(parent), quiet(this), burst(this)
{
    quiet.setObjectName(QStringLiteral("userQuietTimer"));
    quiet.setSingleShot(true);
    quiet.setInterval(kQuietTime);
    connect(&quiet, &QTimer::timeout, this, &CUserInput::pauseMayBegin);
    burst.setObjectName(QStringLiteral("refusedBurstTimer"));
    burst.setSingleShot(true);
    burst.setInterval(kBurstPause);
    connect(&burst, &QTimer::timeout, this, &CUserInput::burstPaused);
    qApp->installEventFilter(this);
}

CUserInput::~CUserInput()
{
    // Clears CBusyWork's refused flag only when this object may have set it: during a run or an
    // unfinished burst.
    if (refusing || burst.isActive())
        CBusyWork::setInputRefused(false);
}

void CUserInput::setControls(QWidget *window, QAction *stop, QAction *toggle)
{
    this->window = window;
    this->stop = stop;
    this->toggle = toggle;
}

void CUserInput::refuse()
{
    refusing = true;
    // Resets stopPressed so that a release left over from an earlier run is not let through.
    stopPressed = false;
    CBusyWork::setInputRefused(true);
}

void CUserInput::accept()
{
    refusing = false;
    stopPressed = false;
    // The refused flag stays on while a burst that began in the run still runs; burstPaused clears
    // it later.
    CBusyWork::setInputRefused(burst.isActive());
}

bool CUserInput::userPauses() const
{
    // The quiet timer is active for 2000 ms after the last key, click, wheel turn or drop, so any
    // input in that span means no pause.
    return !QApplication::activeModalWidget() && !QApplication::activePopupWidget()
           && QGuiApplication::mouseButtons() == Qt::NoButton && !dragging && !quiet.isActive();
}

bool CUserInput::eventFilter(QObject *object, QEvent *event)
{
    // A widget gets only input-method text judged here; every other event is handled once, at its
    // window, so the same key or click is not watched twice.
    if (!object->isWindowType()) {
        // An input method hands its text to the focus widget itself.
        const bool text = event->type() == QEvent::InputMethod;
        if (!text || !(refusing || burst.isActive()) || QApplication::activeModalWidget())
            return false;
        refused();
        return true;
    }
    auto *handle = static_cast<QWindow *>(object);
    // watch runs on every window event whether or not input is refused, so userPauses stays
    // current outside runs too.
    watch(event);
    return (refusing || burst.isActive()) && !QApplication::activeModalWidget() && judge(handle, event);
}

void CUserInput::watch(QEvent *event)
{
    if (isUserInput(event->type())) {
        quiet.start();
        // Input during a burst restarts it, so the burst ends only 750 ms after the last key,
        // click or wheel turn.
        if (burst.isActive())
            burst.start();
    }
    switch (event->type()) {
    case QEvent::DragEnter:
        dragging = true;
        break;
    case QEvent::DragLeave:
    case QEvent::Drop:
        dragging = false;
        // A drop or a drag that leaves ends dragging; listeners check userPauses again.
        emit pauseMayBegin();
        break;
    case QEvent::Hide: // a dialog, a menu or a popup closed
        emit pauseMayBegin();
        break;
    default:
        break;
    }
}

bool CUserInput::judge(QWindow *handle, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken by the window: no shortcut acts, and the key comes as a
        // press, judged below.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return judgeKey(handle, event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return judgeMouse(handle, event);
    case QEvent::MouseMove:
        // With a button held, a move drags or selects.
        return static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton;
    case QEvent::Wheel:
        // A wheel turn extends the burst without a beep.
        refused(false);
        return true;
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        // Frame clicks, context menus, touch and tablet input are swallowed without a beep and
        // start no burst.
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Ignored so that the drag's source sees the drop as refused.
        event->ignore();
        return true;
    case QEvent::Close:
        // The main window asks whether to stop the run; other windows stay.
        if (window && handle == window->windowHandle())
            return false;
        refused();
        event->ignore();
        return true;
    default:
        return false;
    }
}

bool CUserInput::judgeKey(QWindow *handle, QEvent *event)
{
    auto *key = static_cast<QKeyEvent *>(event);
    // Releases are always swallowed; only the press is judged, so one key gives at most one
    // refusal.
    if (event->type() != QEvent::KeyPress)
        return true;
    // Auto-repeat and modifiers extend the burst silently, so holding a key down beeps once.
    if (key->isAutoRepeat() || isModifier(key->key())) {
        refused(false);
        return true;
    }
    if (window && handle == window->windowHandle()) {
        // The keypad flag is stripped so a key pressed on the keypad matches the shortcut as
        // written.
        const QKeySequence pressed(key->key() | (key->modifiers() & ~Qt::KeypadModifier));
        // Stop acts only during a run; in a burst after the run it is refused like any key.
        // Neither control calls refused(), so neither begins a burst.
        if (refusing && stop && stop->shortcuts().contains(pressed)) {
            emit stopAsked();
            return true;
        }
        if (automaticModeOn() && toggle->shortcuts().contains(pressed)) {
            emit automaticModeOffAsked();
            return true;
        }
    }
    refused();
    return true;
}

bool CUserInput::judgeMouse(QWindow *handle, QEvent *event)
{
    // The press on the stop button was let through, so its release must be too, or the button
    // would stay down without acting.
    if (event->type() == QEvent::MouseButtonRelease && stopPressed) {
        stopPressed = false;
        return false;
    }
    if (event->type() != QEvent::MouseButtonPress)
        return true;
    QAction *action = nullptr;
    if (window && handle == window->windowHandle()) {
        // childAt returns the deepest child at the point, so only a click directly on a tool
        // button counts as a control.
        auto *button = qobject_cast<QToolButton *>(window->childAt(static_cast<QMouseEvent *>(event)->pos()));
        action = button ? button->defaultAction() : nullptr;
    }
    if (refusing && action && action == stop) {
        stopPressed = true;
        return false;
    }
    if (action && action == toggle && automaticModeOn())
        emit automaticModeOffAsked();
    else
        refused();
    return true;
}

bool CUserInput::automaticModeOn() const
{
    return toggle && toggle->isCheckable() && toggle->isChecked();
}

void CUserInput::refused(bool beep)
{
    if (beep)
        dialogs().beep();
    // Taken before the restart, so refusedBurstBegan is emitted once per burst.
    const bool began = !burst.isActive();
    burst.start();
    CBusyWork::setInputRefused(true);
    if (began)
        emit refusedBurstBegan();
}

// A button still held ends no burst: its release belongs to it.
void CUserInput::burstPaused()
{
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        // While any button is held, the burst is extended by another 750 ms.
        burst.start();
        return;
    }
    // The refused flag falls back to whether a run is still on.
    CBusyWork::setInputRefused(refusing);
    emit refusedBurstEnded();
}
