// Times binding many single payments into one packet in the shown main
// window, as a user does it: all rows of the payment table selected, then
// "Включить в пакет".
//
//   bind_bench [N ...]
//
// For each N (default 10000 and 50000) the window files an empty payment
// packet and N payment orders, each with a number and an amount of its own
// (not timed); then it binds them all with one action and processes the
// events that follow (the painting, the fitting of the columns). It prints
// the time, the processor time, and the packet's count and total, which
// must be N and the sum of the amounts. The window is offscreen unless
// QT_QPA_PLATFORM names another platform.

#include "app/mainwindow.h"
#include "bench/bench.h"
#include "bench/windowbench.h"
#include "model/ced.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const int kMaxCount = 200000;

CNode *readText(const QByteArray &text)
{
    QByteArray bytes(text);
    return CUfebsReader(true).readData(&bytes, false);
}

qint64 amountOf(int i)
{
    return 100 + qint64(i) * 7919;
}

// The i-th payment: the bench payment with its own number and amount.
CNode *payment(int i)
{
    QByteArray text(kBenchPayment);
    text.replace("EDNo=\"1\"", "EDNo=\"" + QByteArray::number(i + 1) + '"');
    text.replace("Sum=\"1234567\"", "Sum=\"" + QByteArray::number(amountOf(i)) + '"');
    return readText(text);
}

CNode *emptyPacket()
{
    return readText(R"(<?xml version="1.0" encoding="UTF-8"?>
<ed:PacketEPD xmlns:ed="urn:cbr-ru:ed:v2.0" EDNo="1" EDDate="2014-03-07" EDAuthor="4525000000" EDQuantity="0" Sum="0" SystemCode="01"/>
)");
}

// Selects a table's rows, as a click on the first and a shift-click on the
// last would, with the focus on it.
void selectAll(MainWindow &window, const char *name)
{
    auto *view = window.findChild<QTableView *>(QLatin1String(name));
    window.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(0);
    view->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    view->selectAll();
    view->selectionModel()->setCurrentIndex(view->model()->index(0, 0), QItemSelectionModel::NoUpdate);
}

// Binds count payments into one packet; false when they were not bound.
bool run(int count, QTextStream &out)
{
    MainWindow window;
    window.resize(1000, 600);
    window.show();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    CNode *packet = emptyPacket();
    if (!packet || !window.addEd(packet, false))
        return false;
    qint64 total = 0;
    for (int i = 0; i < count; ++i) {
        if (!window.addEd(payment(i), false))
            return false;
        total += amountOf(i);
    }
    QCoreApplication::processEvents();
    selectAll(window, "tableViewEpdPack");
    selectAll(window, "tableViewEpd");

    const qint64 cpuStart = cpuNs();
    const qint64 ns = timed([&] {
        window.findChild<QAction *>(QStringLiteral("actionBindEd"))->trigger();
        QCoreApplication::processEvents();
    });
    const qint64 cpu = cpuNs() - cpuStart;
    auto *ed = static_cast<CED *>(packet);
    const QString quantity = ed->field(Field::EDQuantity);
    const QString sum = ed->field(Field::Sum);
    out << QStringLiteral("%1 payments: %2 ms, processor %3 ms; EDQuantity %4, Sum %5\n")
               .arg(count)
               .arg(milliseconds(ns), 0, 'f', 1)
               .arg(milliseconds(cpu), 0, 'f', 1)
               .arg(quantity, sum);
    out.flush();
    return quantity == QString::number(count) && sum == QString::number(total);
}

} // namespace

int main(int argc, char **argv)
{
    chooseBenchPlatform();
    QApplication app(argc, argv);
    startLikeProgram(&app);
    const QList<int> counts = benchSizes(app.arguments(), {10000, 50000}, kMaxCount);
    QTextStream out(stdout);
    if (counts.isEmpty()) {
        out << "usage: bind_bench [N ...]\n";
        return 2;
    }
    QTemporaryDir appDir;
    setUpBenchSettings(appDir.path(), {{"ED/EDDate", "2014-03-07"}, {"Mode/execMode", "0"}});
    CPrintedBoxes boxes;
    setDialogs(&boxes);
    out << "binding payments into one packet, platform " << QGuiApplication::platformName() << "\n";
    bool bound = true;
    for (int count : counts) {
        bound = run(count, out) && bound;
        if (!bound)
            out << "the payments were not all bound\n";
    }
    setDialogs(nullptr);
    return bound ? 0 : 1;
}
