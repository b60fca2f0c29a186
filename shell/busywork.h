#pragma once

// Work under way on the GUI thread that lets pending events through
// part-way: a wait cursor, a console being shown, a script run, a long
// check. While any is under way, what must not start inside it (a tick of
// automatic mode) waits for it with whenDone. The events it lets through
// with processEvents carry no user input and fire no timer: input from the
// window system stays queued, and input posted meanwhile is kept and posted
// again, in order, once the outermost work has ended; input to a modal
// dialog opened meanwhile goes through. A script run refuses the user's
// input itself (setInputRefused); work inside it then lets that input
// through to be refused.

#include <QObject>

#include <functional>
#include <memory>

class QEvent;

class CBusyWork
{
public:
    CBusyWork();
    ~CBusyWork();
    CBusyWork(const CBusyWork &) = delete;
    CBusyWork &operator=(const CBusyWork &) = delete;

    static bool active();
    // Calls call from the event loop once no work is under way; nothing
    // when context has gone by then.
    static void whenDone(QObject *context, std::function<void()> call);
    // Processes the pending events once, as part of work under way.
    static void processEvents();
    static void setInputRefused(bool refused);
};

// A copy of a key, shortcut, mouse button, wheel or input method event;
// null for any other event.
std::unique_ptr<QEvent> copyOfUserInput(const QEvent *event);
