#pragma once

// The main window shown, active and driven by name, with its dialogs
// answered through the seam; shared by the main window's tests.

#include "app/mainwindow.h"
#include "tests/support/nodeservices.h"
#include "tests/support/windowtest.h"

#include <QLabel>
#include <QStatusBar>
#include <QtTest>

#include <limits>

// Input as the window system gives it: to the window that shows the
// widget, so that Qt's own focus and shortcut handling take part.
inline void clickInWindow(QWidget *widget, Qt::MouseButton button = Qt::LeftButton)
{
    QWidget *top = widget->window();
    QTest::mouseClick(top->windowHandle(), button, Qt::NoModifier, widget->mapTo(top, widget->rect().center()));
}

inline void typeInWindow(QWidget *window, const QString &keys)
{
    for (const QChar key : keys)
        QTest::keyClick(window->windowHandle(), key.toLatin1());
}

struct MainWindowDriver
{
    explicit MainWindowDriver(const QSize &size)
    {
        window.resize(size);
        // The pause that ends a refused burst comes only when a test says.
        if (QTimer *burst = burstTimer())
            burst->setInterval(std::numeric_limits<int>::max());
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    template <class T = QWidget>
    T *widget(const char *name) const
    {
        return window.findChild<T *>(QLatin1String(name));
    }
    QAction *action(const char *name) const { return widget<QAction>(name); }
    QPlainTextEdit *console() const { return widget<QPlainTextEdit>("messageConsole"); }
    QTabWidget *tabs() const { return widget<QTabWidget>("tabWidget"); }
    // The i-th status-bar field, left to right.
    QLabel *field(int i) const { return window.statusBar()->findChildren<QLabel *>().value(i); }
    // The user has given no key, click or wheel turn for long enough.
    void quietTimeElapses() const
    {
        auto *quiet = window.findChild<QTimer *>(QStringLiteral("userQuietTimer"));
        if (quiet && quiet->isActive()) {
            quiet->stop();
            QMetaObject::invokeMethod(quiet, "timeout");
        }
    }

    QTimer *burstTimer() const { return window.findChild<QTimer *>(QStringLiteral("refusedBurstTimer")); }
    // The user pauses long enough to end a burst of refused input.
    void burstPauseElapses() const
    {
        QTimer *burst = burstTimer();
        QVERIFY(burst && burst->isActive());
        burst->stop();
        QMetaObject::invokeMethod(burst, "timeout");
    }

    CScriptedDialogs answers;
    MainWindow window;
};
