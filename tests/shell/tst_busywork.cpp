#include "shell/busywork.h"

#include <QMessageBox>
#include <QtTest>

class TestBusyWork : public QObject
{
    Q_OBJECT

private slots:
    void modalBoxInPassTakesKeys();
    void keysPostedInPassWait();
};

// A posted call shows a box inside a pass of work under way: the box takes
// the Esc the user gives it.
void TestBusyWork::modalBoxInPassTakesKeys()
{
    bool closedByEsc = false;
    QMetaObject::invokeMethod(
        qApp,
        [&closedByEsc] {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Проверка"), QStringLiteral("Текст"),
                            QMessageBox::Ok);
            QTimer::singleShot(0, &box, [&box, &closedByEsc] {
                QVERIFY(QTest::qWaitForWindowExposed(&box));
                QTest::keyClick(box.windowHandle(), Qt::Key_Escape);
                closedByEsc = box.isHidden();
                if (!closedByEsc)
                    box.done(QMessageBox::Cancel);
            });
            box.exec();
        },
        Qt::QueuedConnection);
    CBusyWork::processEvents();
    QVERIFY(closedByEsc);
}

// Outside a modal box of its own, a key posted while work is under way
// waits for the end of the work.
void TestBusyWork::keysPostedInPassWait()
{
    QWidget field;
    int keys = 0;
    struct Counter : QObject
    {
        int *keys;
        explicit Counter(int *keys) : keys(keys) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            *keys += event->type() == QEvent::KeyPress;
            return false;
        }
    } counter(&keys);
    field.installEventFilter(&counter);
    {
        const CBusyWork work;
        QMetaObject::invokeMethod(
            qApp, [&field] { QCoreApplication::postEvent(&field, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, {})); },
            Qt::QueuedConnection);
        CBusyWork::processEvents();
        CBusyWork::processEvents();
        QCOMPARE(keys, 0);
    }
    QCoreApplication::processEvents();
    QCOMPARE(keys, 1);
}

QTEST_MAIN(TestBusyWork)
#include "tst_busywork.moc"
