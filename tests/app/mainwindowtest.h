#pragma once

// The main window shown, active and driven by name, with its dialogs
// answered through the seam; shared by the main window's tests.

#include "app/mainwindow.h"
#include "tests/support/nodeservices.h"
#include "tests/support/windowtest.h"

#include <QLabel>
#include <QStatusBar>
#include <QtTest>

struct MainWindowDriver
{
    explicit MainWindowDriver(const QSize &size)
    {
        window.resize(size);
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

    CScriptedDialogs answers;
    MainWindow window;
};
