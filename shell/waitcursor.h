#pragma once

// The wait cursor over a long piece of work on the GUI thread: set, with
// pending events processed once so that it shows, and taken away at the
// end of the scope or for a box in between. The work is under way for the
// whole scope (see CBusyWork): what the user typed meanwhile acts after it.

#include "shell/busywork.h"

#include <QApplication>

class CWaitCursor
{
public:
    CWaitCursor() { show(); }
    ~CWaitCursor() { hide(); }
    CWaitCursor(const CWaitCursor &) = delete;
    CWaitCursor &operator=(const CWaitCursor &) = delete;

    void show()
    {
        if (shown)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        shown = true;
        CBusyWork::processEvents();
    }
    void hide()
    {
        if (!shown)
            return;
        QApplication::restoreOverrideCursor();
        shown = false;
    }

private:
    const CBusyWork work;
    bool shown = false;
};
