/*
 * Counts nested busy work in one shared state and holds back both calls and user input until the
 * outermost work ends. Each processEvents pass is itself busy work. Unless input is refused, it
 * installs a keeper on the application that copies posted user input into the shared list and
 * swallows the original. Once the depth falls to zero, the kept events are posted again in the
 * order caught, and then the waiting calls are queued.
 */
#include "shell/busywork.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <QWheelEvent>

#include <utility>
#include <vector>

namespace {

struct CBusyState
{
    // Number of live CBusyWork objects; work is under way while this is above zero.
    int depth = 0;
    bool inputRefused = false;
    // QPointer lets the destructor skip a receiver or context that has been destroyed meanwhile.
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> kept;
};

CBusyState &state()
{
    // One state for the GUI thread, created at first use.
    static CBusyState busy;
    return busy;
}

// Keeps the input posted while work processes events, but for a modal
// dialog opened meanwhile.
class CInputKeeper : public QObject
{
protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (forNewModal(object))
            return false;
        // Events that are not input give null and pass through unchanged; returning true drops the
        // original.
        std::unique_ptr<QEvent> copy = copyOfUserInput(event);
        if (!copy)
            return false;
        state().kept.emplace_back(object, std::move(copy));
        return true;
    }

private:
    // For a modal dialog opened since the pass began, or for a popup of it.
    bool forNewModal(QObject *receiver) const
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == modalBefore)
            return false;
        QWidget *window = nullptr;
        if (receiver->isWidgetType())
            window = static_cast<QWidget *>(receiver)->window();
        else if (auto *handle = qobject_cast<QWindow *>(receiver))
            window = QWidget::find(handle->winId());
        return window && (window == modal || window->windowType() == Qt::Popup);
    }

    // Taken when the keeper is made at the start of a pass, so only a modal dialog opened during
    // the pass counts as new.
    const QPointer<QWidget> modalBefore = QApplication::activeModalWidget();
};

} // namespace

CBusyWork::CBusyWork()
{
    ++state().depth;
}

CBusyWork::~CBusyWork()
{
    CBusyState &busy = state();
    if (--busy.depth > 0)
        return;
    // Input is posted again before the waiting calls are queued, so it is handled first; postEvent
    // takes ownership of each released copy.
    auto kept = std::exchange(busy.kept, {});
    for (auto &entry : kept) {
        if (entry.first)
            QCoreApplication::postEvent(entry.first, entry.second.release());
    }
    const auto waiting = std::exchange(busy.waiting, {});
    for (const auto &entry : waiting) {
        if (entry.first)
            QMetaObject::invokeMethod(entry.first, entry.second, Qt::QueuedConnection);
    }
}

bool CBusyWork::active()
{
    return state().depth > 0;
}

void CBusyWork::whenDone(QObject *context, std::function<void()> call)
{
    // Even outside work, the call is queued rather than made at once.
    if (active())
        state().waiting.emplace_back(context, std::move(call));
    else
        QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}

void CBusyWork::processEvents()
{
    // The pass counts as work, so whenDone calls and input kept during it wait for the outermost
    // work to end.
    const CBusyWork work;
    if (state().inputRefused) {
        // A script run refuses input itself, so here the input is let through to reach that
        // refusal.
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
        return;
    }
    CInputKeeper keeper;
    QCoreApplication::instance()->installEventFilter(&keeper);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
    QCoreApplication::instance()->removeEventFilter(&keeper);
}

void CBusyWork::setInputRefused(bool refused)
{
    state().inputRefused = refused;
}

std::unique_ptr<QEvent> copyOfUserInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // The switch picks each static_cast, so the copy keeps the event's own class.
        return std::make_unique<QKeyEvent>(*static_cast<const QKeyEvent *>(event));
    case QEvent::Shortcut:
        return std::make_unique<QShortcutEvent>(*static_cast<const QShortcutEvent *>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return std::make_unique<QMouseEvent>(*static_cast<const QMouseEvent *>(event));
    case QEvent::Wheel:
        return std::make_unique<QWheelEvent>(*static_cast<const QWheelEvent *>(event));
    case QEvent::InputMethod:
        return std::make_unique<QInputMethodEvent>(*static_cast<const QInputMethodEvent *>(event));
    default:
        return nullptr;
    }
}
