#pragma once

// The main window of a benchmark, shown and driven as a user drives it.

#include "app/mainwindow.h"
#include "bench/bench.h"
#include "model/ced.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>

#include <algorithm>

// The main window shown, with a table's rows selected as a click on the
// first and a shift-click on the last would.
struct CShownWindow
{
    CShownWindow()
    {
        window.resize(1000, 600);
        window.show();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }

    bool add(CED *ed) { return ed && window.addEd(ed, false); }

    // All rows of the table, or only row when one is given.
    void select(const char *name, int row = -1)
    {
        auto *view = window.findChild<QTableView *>(QLatin1String(name));
        window.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(0);
        view->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        if (row < 0)
            view->selectAll();
        else
            view->selectRow(row);
        view->selectionModel()->setCurrentIndex(view->model()->index(std::max(row, 0), 0),
                                                QItemSelectionModel::NoUpdate);
    }

    // Runs the action and the events after it; prints its times.
    void act(const char *action, const QString &what, QTextStream &out)
    {
        const qint64 cpuStart = cpuNs();
        const qint64 ns = timed([&] {
            window.findChild<QAction *>(QLatin1String(action))->trigger();
            QCoreApplication::processEvents();
        });
        const qint64 cpu = cpuNs() - cpuStart;
        out << QStringLiteral("%1: %2 ms, processor %3 ms").arg(what).arg(milliseconds(ns), 0, 'f', 1)
                   .arg(milliseconds(cpu), 0, 'f', 1);
    }

    MainWindow window;
};
