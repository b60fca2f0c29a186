#pragma once

// The user's input while a script runs; no window is disabled for it, so
// focus, selections and open cell editors stay as they were.
// - Esc in the main window, and the stop button, stop the run at once.
// - F9 and a click on the toggle of automatic mode ask to end that mode;
//   neither starts a run.
// - Keys typed into a text field, and Esc typed in another window, are
//   kept and delivered in order to the widget that had the focus, once the
//   run has ended; a widget that is gone, hidden or disabled by then gets
//   nothing.
// - Everything else that would act (clicks, wheel turns, drops, shortcuts,
//   keys that are not text, closing a window) is dropped, as for a busy
//   control.
// A box that the script shows gets its input as usual.

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QAction;
class QEvent;
class QKeyEvent;
class QShortcutEvent;
class QWidget;

class CRunInput : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~CRunInput() override;

    // window: where Esc stops the run; stop: the action that stops it;
    // toggle: the action of automatic mode.
    void setControls(QWidget *window, QAction *stop, QAction *toggle);
    // Starts holding the input; until release, no widget gets it.
    void hold();
    // Stops holding it and delivers what was kept once the event loop runs
    // again.
    void release();

signals:
    void stopAsked();
    void automaticModeOffAsked();

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    enum class Verdict { Pass, Keep, Drop };

    struct Held
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    Verdict verdict(QObject *object, QEvent *event);
    Verdict shortcutVerdict(QObject *receiver, QShortcutEvent *event);
    Verdict keyVerdict(QWidget *widget, QKeyEvent *event);
    Verdict mouseVerdict(QWidget *widget, QEvent *event);
    void deliver();

    QPointer<QWidget> window;
    QPointer<QAction> stop;
    QPointer<QAction> toggle;
    std::vector<Held> held;
    bool holding = false;
};
