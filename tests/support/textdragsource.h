#pragma once

// A text dragged from another program onto a widget, on an X display: the
// program is textdragsource, whose path the test's CMake entry gives as
// TEXT_DRAG_SOURCE.

#include <QProcess>
#include <QWidget>
#include <QtTest>

#include <optional>

// Drags text from another program's window beside target's and drops it on
// the middle of target, with a move offered, once target's window has
// answered the drag. The text the other program kept when the drag was
// over; none where the drag did not run.
inline std::optional<QString> dragFromAnotherProgram(QWidget *target, const QString &text)
{
    if (!QTest::qWaitForWindowExposed(target->window()))
        return std::nullopt;
    const auto point = [](const QPoint &at) { return QStringLiteral("%1,%2").arg(at.x()).arg(at.y()); };
    const QPoint at = target->mapToGlobal(target->rect().center());
    const QPoint beside = target->window()->frameGeometry().topRight() + QPoint(20, 0);
    QProcess source;
    source.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    source.start(QString::fromUtf8(TEXT_DRAG_SOURCE), {text, point(at), point(beside)});
    // The drag goes on as this program's window answers it, while the
    // events come in here; only a hang outlasts the wait.
    if (!QTest::qWaitFor([&source] { return source.state() == QProcess::NotRunning; }, 120000)) {
        source.kill();
        source.waitForFinished();
        qWarning("the other program's drag hung");
        return std::nullopt;
    }
    if (source.exitStatus() != QProcess::NormalExit || source.exitCode() != 0) {
        qWarning("the other program's drag did not run");
        return std::nullopt;
    }
    return QString::fromUtf8(source.readAllStandardOutput());
}
