#include "app/runinput.h"

#include "shell/busywork.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace {

// A copy of an input event that is kept; null for any other event.
std::unique_ptr<QEvent> copyOfInput(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return std::make_unique<QKeyEvent>(*static_cast<QKeyEvent *>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return std::make_unique<QMouseEvent>(*static_cast<QMouseEvent *>(event));
    case QEvent::Wheel:
        return std::make_unique<QWheelEvent>(*static_cast<QWheelEvent *>(event));
    default:
        return nullptr;
    }
}

bool isKey(const QEvent *event)
{
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
}

bool isDisabledWidget(QObject *object)
{
    return object->isWidgetType() && !static_cast<QWidget *>(object)->isEnabled();
}

} // namespace

CRunInput::~CRunInput()
{
    if (holding) {
        CBusyWork::setInputHeld(false);
        qApp->removeEventFilter(this);
    }
}

void CRunInput::hold()
{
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
    if (!held.empty())
        QMetaObject::invokeMethod(this, &CRunInput::deliver, Qt::QueuedConnection);
}

bool CRunInput::eventFilter(QObject *object, QEvent *event)
{
    if (QApplication::activeModalWidget())
        return false;
    if (isKey(event) && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (event->type() == QEvent::KeyPress)
            emit escapePressed();
        return true;
    }
    if (!isKey(event) && !isDisabledWidget(object))
        return false;
    std::unique_ptr<QEvent> copy = copyOfInput(event);
    if (!copy)
        return false;
    held.push_back({object, std::move(copy)});
    return true;
}

void CRunInput::deliver()
{
    // Asked for from inside a later run: its release delivers them.
    if (holding)
        return;
    std::vector<Held> events;
    events.swap(held);
    for (const Held &entry : events) {
        if (entry.receiver)
            QCoreApplication::instance()->notify(entry.receiver, entry.event.get());
    }
}
