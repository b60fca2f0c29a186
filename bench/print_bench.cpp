// Times printing from the view window to a PDF file, as Ctrl+P does:
//   the print form of an ED374 participants directory of 5,000 participants
//   (as besp_bench makes them);
//   the print form of a payment packet of 100,000 payment orders;
//   single lines of 1, 4 and 11 million characters of Base64 text (the last
//   as long as the XML line of an ED501 with an 8 MiB attachment).
//
//   print_bench [CASE ...]
//
// CASE is ed374, packet, line1m, line4m or line11m; all of them by default.
// Each case runs in a process of its own, so that its peak memory is its
// own. Printed per case: the time the window takes to show the form or the
// line, the time of the print, the pages and bytes of the PDF, and the peak
// memory. Runs offscreen unless QT_QPA_PLATFORM says otherwise.

#include "bench/bench.h"
#include "bench/benchdirectory.h"
#include "bench/windowbench.h"
#include "shell/viewform.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <memory>

namespace {

const int kParticipants = 5000;
const int kPayments = 100000;

// Base64 text of characters characters, from bytes that do not repeat.
QString base64Line(int characters)
{
    QByteArray bytes(characters / 4 * 3, '\0');
    quint32 state = 12345;
    for (char &byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    return QString::fromLatin1(bytes.toBase64());
}

struct Case
{
    const char *name;
    std::function<void(ViewForm *)> show;
};

const Case kCases[] = {
    {"ed374",
     [](ViewForm *view) {
         CED374 message;
         fillBenchDirectory(message, kParticipants);
         view->report(&message);
     }},
    {"packet", [](ViewForm *view) { view->report(std::unique_ptr<CPacketEPD>(benchPacket(kPayments)).get()); }},
    {"line1m", [](ViewForm *view) { view->showText(base64Line(1000000), QString()); }},
    {"line4m", [](ViewForm *view) { view->showText(base64Line(4000000), QString()); }},
    {"line11m", [](ViewForm *view) { view->showText(base64Line(11000000), QString()); }},
};

// Runs one case in this process: one line of results.
int measure(const Case &what, QTextStream &out)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
    ViewForm view;
    const qint64 showNs = timed([&] { what.show(&view); });
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    const qint64 printNs = timed([&] { view.printPreview(&printer); });
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    out << QStringLiteral("%1: shown %2 s, printed %3 s, %4 pages, %5 MB, peak %6 MiB\n")
               .arg(QLatin1String(what.name), -8)
               .arg(milliseconds(showNs) / 1000, 0, 'f', 1)
               .arg(milliseconds(printNs) / 1000, 0, 'f', 1)
               .arg(bytes.count("/Type /Page\n"))
               .arg(bytes.size() / 1e6, 0, 'f', 1)
               .arg(peakKib() / 1024);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    chooseBenchPlatform();
    QApplication app(argc, argv);
    startLikeProgram(&app);
    CPrintedBoxes boxes;
    setDialogs(&boxes);
    QTextStream out(stdout);
    QStringList names = app.arguments().mid(1);
    const bool child = names.size() == 2 && names.first() == QLatin1String("--measure");
    if (child)
        names.removeFirst();
    if (names.isEmpty()) {
        for (const Case &what : kCases)
            names << QLatin1String(what.name);
    }
    for (const QString &name : qAsConst(names)) {
        const Case *found = nullptr;
        for (const Case &what : kCases)
            found = name == QLatin1String(what.name) ? &what : found;
        if (!found) {
            out << "usage: print_bench [ed374|packet|line1m|line4m|line11m ...]\n";
            return 1;
        }
        if (child)
            return measure(*found, out);
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure"), name});
        if (!run.waitForFinished(-1) || run.exitCode() != 0) {
            out << name << ": failed\n";
            return 1;
        }
        out << run.readAllStandardOutput();
        out.flush();
    }
    return 0;
}
