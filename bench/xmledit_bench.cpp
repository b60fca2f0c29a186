// Times the XML edit in the view window: opening the text of a payment
// packet and saving it back into the packet table; and opening, repainting,
// typing into, scrolling to the end of and saving the text of an ED501 with
// a large attachment.
//
//   xmledit_bench [N ...] [attachment [MiB ...]]
//
// For each N (default 10000 and 100000) a packet of N payment orders ED101
// is put into a store shown by a packet table; its text is opened for
// editing, given a blank between two attributes and saved, which replaces
// the packet, five times.
// Printed per run: the time and the processor time of the open and of the
// save; then the median times of the size. For each MiB after "attachment"
// (default 1 and 16) an ED501 with an attachment of that many bytes is
// opened in the shown window, repainted (median of three), given a digit
// in the middle of the attachment (the key and its repaint; then undone),
// scrolled to its end with Ctrl+End, given a blank between two attributes
// and saved, three times; the saved message must keep its bytes. The attachment's Base64 is on one
// line; then on one line beside a document of 64 KiB whose Base64 digits
// break at random places, in lines of 1 to 150 digits; then in lines of 76
// joined by a CR (written "&#13;"), by blanks, by tabs; last on one line,
// its message's text pasted (Ctrl+A, Ctrl+V, timed in place of the open)
// over that of an ED501 of 1 MiB. Without arguments both parts run with their
// defaults; with sizes before "attachment" only, the packets alone. At the
// end the process's peak memory. Runs offscreen unless QT_QPA_PLATFORM says
// otherwise.

#include "bench/bench.h"
#include "bench/windowbench.h"
#include "shell/viewform.h"
#include "shell/workdata.h"
#include "shell/workdatamodel.h"

#include "messages/service/ed501.h"
#include "tests/support/randomtext.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextBlock>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace {

const QList<int> kDefaultSizes = {10000, 100000};
const int kMaxSize = 200000;
const int kRuns = 5;
const QList<int> kDefaultMiB = {1, 16};
const int kMaxMiB = 256;
const int kAttachmentRuns = 3;

// The phase's time and processor time, in milliseconds; its time is added
// to times.
template <class Phase>
QString measured(Phase phase, QList<qint64> *times)
{
    const qint64 cpu = cpuNs();
    const qint64 ns = timed(phase);
    *times << ns;
    return QStringLiteral("%1 ms (processor %2 ms)")
        .arg(milliseconds(ns), 0, 'f', 1)
        .arg(milliseconds(cpuNs() - cpu), 0, 'f', 1);
}

double median(QList<qint64> times)
{
    std::sort(times.begin(), times.end());
    return milliseconds(times.at(times.size() / 2));
}

// A blank before the first EDNo: the text changes, the document it reads
// as does not.
void addBlank(QPlainTextEdit *text)
{
    QTextCursor cursor(text->document()->find(QStringLiteral(" EDNo=")));
    cursor.setPosition(cursor.selectionStart());
    cursor.insertText(QStringLiteral(" "));
}

bool benchSize(int count, QTextStream &out)
{
    CWorkData store;
    if (!store.add(benchPacket(count), false))
        return false;
    CPacketEPDModel packets(&store, nullptr);
    QTableView table;
    table.setModel(&packets);
    ViewForm view;
    auto *text = view.findChild<QPlainTextEdit *>(QStringLiteral("textEdit"));
    bool saved = false;
    QObject::connect(&view, &ViewForm::edChanged, [&](QTableView *, CNode *ed, int row) {
        saved = packets.replace(row, static_cast<CED *>(ed));
        if (!saved)
            delete ed;
    });
    QList<qint64> opens;
    QList<qint64> saves;
    for (int run = 1; run <= kRuns; ++run) {
        saved = false;
        const QString open = measured([&] { view.showEd(&table, packets.nodeAt(packets.index(0, 0)), 0); }, &opens);
        // A text left as it was stores nothing.
        addBlank(text);
        const QString save = measured([&] { view.saveXmlSlot(); }, &saves);
        if (!saved)
            return false;
        out << count << " messages, run " << run << ": open " << open << ", save " << save << '\n';
        out.flush();
    }
    out << count << " messages, median: open " << median(opens) << " ms, save " << median(saves) << " ms\n";
    return true;
}

// How the attachment's Base64 stands in the text.
enum class Layout { OneLine, BesideBrokenDocument, JoinedByCr, JoinedByBlanks, JoinedByTabs, Pasted };

const struct
{
    Layout layout;
    const char *name;
} kLayouts[] = {
    {Layout::OneLine, "on one line"},
    {Layout::BesideBrokenDocument, "on one line beside a broken document"},
    {Layout::JoinedByCr, "in lines joined by CR"},
    {Layout::JoinedByBlanks, "in lines joined by blanks"},
    {Layout::JoinedByTabs, "in lines joined by tabs"},
    {Layout::Pasted, "on one line, its message pasted over another's"},
};

// The Base64 of bytes in lines of 76 digits joined by separator.
QByteArray joinedBase64(const QByteArray &bytes, const QByteArray &separator)
{
    const QByteArray digits = bytes.toBase64();
    QByteArrayList lines;
    for (int at = 0; at < digits.size(); at += 76)
        lines << digits.mid(at, 76);
    return lines.join(separator);
}

// An ED501 with an attachment of mib MiB as layout has it.
CED501 *attachmentMessage(int mib, Layout layout)
{
    auto *message = new CED501;
    message->EDNo = QStringLiteral("1");
    message->EDDate = QStringLiteral("2014-03-07");
    message->EDAuthor = QStringLiteral("4525000000");
    const QByteArray bytes = randomBytes(mib * 1024 * 1024);
    switch (layout) {
    case Layout::JoinedByCr:
        message->ProprietoryAttachment = joinedBase64(bytes, "\r");
        break;
    case Layout::JoinedByBlanks:
        message->ProprietoryAttachment = joinedBase64(bytes, " ");
        break;
    case Layout::JoinedByTabs:
        message->ProprietoryAttachment = joinedBase64(bytes, "\t");
        break;
    case Layout::BesideBrokenDocument:
        message->ProprietoryDocument = brokenAtRandom(randomBytes(64 * 1024).toBase64(), QByteArray("\n"), 11);
        Q_FALLTHROUGH();
    case Layout::OneLine:
    case Layout::Pasted:
        message->setProprietoryAttachment(bytes);
        break;
    }
    return message;
}

void pressKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

// The key and the repaint that follows it.
void typed(QPlainTextEdit *text, int key, Qt::KeyboardModifiers modifiers, const QString &typedText = QString())
{
    pressKey(text, key, modifiers, typedText);
    QCoreApplication::processEvents();
    text->viewport()->repaint();
}

bool benchAttachment(int mib, Layout layout, const char *layoutName, QTextStream &out)
{
    const QString name = QStringLiteral("%1 MiB attachment %2").arg(mib).arg(QLatin1String(layoutName));
    const bool pasted = layout == Layout::Pasted;
    CWorkData store;
    std::unique_ptr<CED501> message(attachmentMessage(mib, layout));
    QByteArray before;
    if (!message->saveToBuffer(&before) || !store.add(pasted ? attachmentMessage(1, Layout::JoinedByCr) : message.release(), false))
        return false;
    CESIDModel messages(&store, nullptr);
    QTableView table;
    table.setModel(&messages);
    ViewForm view;
    view.resize(900, 700);
    auto *text = view.findChild<QPlainTextEdit *>(QStringLiteral("textEdit"));
    bool saved = false;
    QObject::connect(&view, &ViewForm::edChanged, [&](QTableView *, CNode *ed, int row) {
        saved = messages.replace(row, static_cast<CED *>(ed));
        if (!saved)
            delete ed;
    });
    QList<qint64> opens;
    QList<qint64> repaints;
    QList<qint64> keys;
    QList<qint64> ends;
    QList<qint64> saves;
    for (int run = 1; run <= kAttachmentRuns; ++run) {
        saved = false;
        const auto open = [&] {
            view.showEd(&table, messages.nodeAt(messages.index(0, 0)), 0);
            QCoreApplication::processEvents();
            text->viewport()->repaint();
        };
        QString opened;
        if (pasted) {
            open();
            QApplication::clipboard()->setText(decodeText(before));
            opened = measured(
                [&] {
                    typed(text, Qt::Key_A, Qt::ControlModifier);
                    typed(text, Qt::Key_V, Qt::ControlModifier);
                },
                &opens);
        } else {
            opened = measured(open, &opens);
        }
        QList<qint64> three;
        for (int i = 0; i < 3; ++i)
            measured([&] { text->viewport()->repaint(); }, &three);
        repaints << three;
        // A digit typed into the middle of the content, then undone.
        QTextCursor cursor(text->document()->findBlockByNumber(text->document()->blockCount() / 2));
        cursor.setPosition(cursor.position() + 10);
        text->setTextCursor(cursor);
        const QString key = measured([&] { typed(text, Qt::Key_Q, Qt::NoModifier, QStringLiteral("Q")); }, &keys);
        typed(text, Qt::Key_Z, Qt::ControlModifier);
        const QString end = measured([&] { typed(text, Qt::Key_End, Qt::ControlModifier); }, &ends);
        addBlank(text);
        const QString save = measured([&] { view.saveXmlSlot(); }, &saves);
        QByteArray after;
        if (!saved || !messages.nodeAt(messages.index(0, 0))->saveToBuffer(&after) || after != before)
            return false;
        out << name << ", run " << run << ": " << (pasted ? "paste " : "open ") << opened << ", repaint "
            << median(three) << " ms (median of 3), key " << key << ", Ctrl+End " << end << ", save " << save << '\n';
        out.flush();
    }
    out << name << ", median: " << (pasted ? "paste " : "open ") << median(opens) << " ms, repaint "
        << median(repaints) << " ms, key " << median(keys) << " ms, Ctrl+End " << median(ends) << " ms, save "
        << median(saves) << " ms\n";
    return true;
}

// The sizes of the two parts, from the arguments; false when one is not a
// whole number in its range.
bool partSizes(const QStringList &arguments, QList<int> *packets, QList<int> *attachments)
{
    const QStringList given = arguments.mid(1);
    const int split = given.indexOf(QStringLiteral("attachment"));
    const QStringList packetSizes = given.mid(0, split);
    // benchSizes() passes over the program's name.
    if (split < 0 || !packetSizes.isEmpty()) {
        *packets = benchSizes(QStringList{QString()} + packetSizes, kDefaultSizes, kMaxSize);
        if (packets->isEmpty())
            return false;
    }
    if (split >= 0 || given.isEmpty()) {
        const QStringList mibSizes = split < 0 ? QStringList() : given.mid(split + 1);
        *attachments = benchSizes(QStringList{QString()} + mibSizes, kDefaultMiB, kMaxMiB);
        if (attachments->isEmpty())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    chooseBenchPlatform();
    QApplication app(argc, argv);
    startLikeProgram(&app);
    QTextStream out(stdout);
    QList<int> sizes;
    QList<int> mibs;
    if (!partSizes(app.arguments(), &sizes, &mibs)) {
        out << "usage: xmledit_bench [N ...] [attachment [MiB ...]], N from 1 to " << kMaxSize << ", MiB from 1 to "
            << kMaxMiB << '\n';
        return 2;
    }
    for (int count : sizes) {
        if (!benchSize(count, out)) {
            out << count << " messages: the text was not saved\n";
            return 1;
        }
    }
    for (const auto &layout : kLayouts) {
        for (int mib : mibs) {
            if (!benchAttachment(mib, layout.layout, layout.name, out)) {
                out << mib << " MiB attachment: the text was not saved as it was\n";
                return 1;
            }
        }
    }
    out << "peak memory " << peakKib() / 1024 << " MiB\n";
    return 0;
}
