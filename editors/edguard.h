#pragma once

// A message an editor works on while the main window's store owns it. The
// guard watches the table the message was opened from and forgets the
// message as soon as the table no longer lists it (removed, replaced, or
// the store cleared), before anything new can take its address.

#include <QObject>
#include <QPointer>
#include <QTableView>

class CED;
class CWorkDataModel;

class CEdGuard : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Watches ed, shown at row of the table view; with no view, nothing
    // removes it.
    void watch(QTableView *view, CED *ed, int row);
    // The message, or null once it is gone.
    CED *ed() const { return message; }
    QTableView *view() const { return table; }
    // The message's row now (rows move as packets are bound), or the row
    // it was opened at when there is no table.
    int row() const;

signals:
    void lost();

private:
    CWorkDataModel *model() const;
    void check();
    void forget();

    CED *message = nullptr;
    QPointer<QTableView> table;
    int openedRow = -1;
    QList<QMetaObject::Connection> connections;
};
