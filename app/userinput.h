#pragma once

// The user's input to the program's windows, watched where the window
// system hands it over, before Qt gives it to a widget.
//
// While a script runs, nothing the user types or clicks acts, in any
// window, and nothing is kept for later; a click moves no focus either:
// - Esc in the main window, and a click on the stop button, stop the run;
// - F9 and a click on the toggle of automatic mode end that mode while it
//   is on; neither starts a run;
// - a modal dialog or box takes its input as usual;
// - closing the main window is left to the window, which asks.
// Input is refused in whole bursts: the first refused key, click or wheel
// turn of a run begins a burst, and every key, click and wheel turn after
// it is refused too, during the run and after it, until the user pauses
// for 0.75 s with no button held. The controls above begin no burst; after
// the run, only ending automatic mode still acts. Each refused key or
// click beeps.
//
// At any time it tells whether the user pauses: no modal dialog, menu or
// popup is open, no mouse button is held, nothing is dragged over a
// window, and no key, click or wheel turn came in the last 2 seconds.

#include <QObject>
#include <QPointer>
#include <QTimer>

class QAction;
class QEvent;
class QWidget;
class QWindow;

class CUserInput : public QObject
{
    Q_OBJECT

public:
    // Watches the input of the whole application from now on.
    explicit CUserInput(QObject *parent = nullptr);
    ~CUserInput() override;

    // window: where Esc stops a run; stop: the action that stops it;
    // toggle: the action of automatic mode.
    void setControls(QWidget *window, QAction *stop, QAction *toggle);
    // From the start of a run to its end, the input is refused; a burst
    // that met the run goes on being refused after it.
    void refuse();
    void accept();

    bool userPauses() const;

signals:
    void stopAsked();
    void automaticModeOffAsked();
    // A burst of refused input begins, and ends with the user's pause.
    void refusedBurstBegan();
    void refusedBurstEnded();
    // Something that kept the user busy has ended; userPauses() may hold.
    void pauseMayBegin();

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void watch(QEvent *event);
    // True when the event goes no further.
    bool judge(QWindow *window, QEvent *event);
    bool judgeKey(QWindow *window, QEvent *event);
    bool judgeMouse(QWindow *window, QEvent *event);
    bool automaticModeOn() const;
    // A key, click or wheel turn is refused: the burst begins or goes on.
    void refused(bool beep = true);
    void burstPaused();

    QPointer<QWidget> window;
    QPointer<QAction> stop;
    QPointer<QAction> toggle;
    QTimer quiet;
    // Runs from a refused input until the user pauses.
    QTimer burst;
    bool refusing = false;
    bool dragging = false;
    // The stop button got the press: its release goes there too.
    bool stopPressed = false;
};
