// Another program's editable text, for the tests of drops between
// programs: a small window holding a text, all of it selected, that drags
// it as a user does, pressing the mouse on it and moving it, with a move
// offered. It drops the text on a point of the screen once the window
// there has answered the drag, and prints the text it holds once the drag
// is over.
//
//     textdragsource TEXT X,Y LEFT,TOP
//
// X,Y: the point dropped on; LEFT,TOP: where the window goes.

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

QPoint pointOf(const QString &text)
{
    return QPoint(text.section(QLatin1Char(','), 0, 0).toInt(), text.section(QLatin1Char(','), 1, 1).toInt());
}

// The atom of an X message by name, from a connection of its own.
xcb_atom_t atomNamed(const char *name)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, static_cast<uint16_t>(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    xcb_disconnect(connection);
    return atom;
}

// The first answer of the window dragged over (its XdndStatus), once Qt
// has read it, whether it takes the drop or not.
class CAnswerWatch : public QAbstractNativeEventFilter
{
public:
    CAnswerWatch(const std::function<void()> &answered)
        : status(atomNamed("XdndStatus"))
        , answered(answered)
    {
    }

    bool nativeEventFilter(const QByteArray &type, void *message, long *) override
    {
        const auto *event = static_cast<const xcb_client_message_event_t *>(message);
        if (!seen && type == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE
            && event->type == status) {
            seen = true;
            QTimer::singleShot(0, answered);
        }
        return false;
    }

private:
    bool seen = false;
    const xcb_atom_t status;
    const std::function<void()> answered;
};

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &global, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, widget->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fputs("usage: textdragsource TEXT X,Y LEFT,TOP\n", stderr);
        return 2;
    }
    const QPoint target = pointOf(args.at(2));

    QWidget window;
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    window.setGeometry(QRect(pointOf(args.at(3)), QSize(200, 80)));
    QPlainTextEdit source(&window);
    source.resize(window.size());
    source.setPlainText(args.at(1));
    source.selectAll();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fputs("the window was not shown\n", stderr);
        return 2;
    }

    QWidget *viewport = source.viewport();
    QTextCursor first = source.textCursor();
    first.setPosition(1);
    const QPoint from = viewport->mapToGlobal(source.cursorRect(first).center());
    // The drag goes first where the pointer stands, and stays there: the
    // press and the moves that begin it are this program's own.
    QCursor::setPos(target);

    bool dragged = false;
    CAnswerWatch watch([&] {
        auto *drag = source.findChild<QDrag *>();
        if (!drag)
            return;
        dragged = true;
        // The drag is over when the window dropped on has read the drop.
        QObject::connect(drag, &QObject::destroyed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        sendMouse(viewport, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
    });
    app.installNativeEventFilter(&watch);
    sendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // QDrag::exec runs its own loop, until the release.
    sendMouse(viewport, QEvent::MouseMove, from + QPoint(QApplication::startDragDistance() + 10, 0), Qt::NoButton,
              Qt::LeftButton);
    if (!dragged) {
        std::fputs("no drag began\n", stderr);
        return 2;
    }
    app.exec();
    std::fputs(source.toPlainText().toUtf8().constData(), stdout);
    return 0;
}
