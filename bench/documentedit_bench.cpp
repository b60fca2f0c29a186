// Times one character typed into a large ED501 document of bytes that are
// mostly no text, in the tree editor, as a user does it; and measures the
// memory a long session of edits in one document cell takes.
//
//   documentedit_bench [stored|refused] [charset ...]
//   documentedit_bench session [count ...]
//
// For each charset (default UTF-8, Shift_JIS and ISO-2022-JP) the document
// is 4 MiB of random bytes (no escape byte, so that ISO-2022-JP stays in
// ASCII) with "<mark>" in the middle. Stored: the document's editor opened,
// a letter typed after "<ma", the focus taken to a button of the window and
// given back three times, then another cell chosen, which stores it.
// Refused: the document ends with the start of a character, a letter typed
// after it, then the same focus changes, Tab and a click in the tree, each
// refused with a box (printed). Each prints the time and the processor time
// from the letter on, and whether the document stored, or kept with the
// letter still in its editor, is as it should be. Under valgrind,
// `--tool=callgrind --collect-atstart=no --toggle-collect='*typedAnd*'`
// counts only that.
//
// Session: for each count (default 1,000 and 4,000) a UTF-8 document of
// 4 KiB of random bytes in short lines, each line shown once, then count
// letters typed into it, each at another place and so each an undo step
// of its own, shown after each as between a user's keys; then another cell
// chosen, which stores it. It prints the heap the letters took and their
// time, and whether the document stored is the one typed; then the heap of
// the last count against that of the first, which must grow no faster
// than the count: at most 1.1 times as fast (4.4 for 4,000 against 1,000),
// else the bench fails. Under valgrind, `--toggle-collect='*typedApart*'`
// counts the letters alone, for one count at a time.

#include "bench/bench.h"
#include "bench/windowbench.h"
#include "editors/edtreeform.h"
#include "messages/service/ed501.h"
#include "tests/support/randomtext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCodec>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextStream>
#include <QTreeView>

#include <algorithm>
#include <malloc.h>
#include <memory>

namespace {

const int kDocumentBytes = 4 * 1024 * 1024;
const QByteArray kMark = "<mark>";
// The letter goes after "<ma".
const int kTypedAt = 3;

QByteArray binaryLike()
{
    QByteArray half = randomBytes(kDocumentBytes / 2, 93);
    half.replace('\x1b', '.');
    return half + kMark + randomBytes(kDocumentBytes / 2, 39).replace('\x1b', '.');
}

QModelIndex valueCell(const QAbstractItemModel *model, const char *name)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex cell = model->index(row, 0);
        if (cell.data().toString() == QLatin1String(name))
            return cell.siblingAtColumn(1);
    }
    return QModelIndex();
}

// The letter typed at position, the focus taken to away and given back,
// another cell chosen.
__attribute__((noinline)) void typedAndStored(QTreeView *view, QPlainTextEdit *editor, QWidget *away, int position,
                                              const QModelIndex &other)
{
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(position);
    editor->setTextCursor(cursor);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("Z"));
    QApplication::sendEvent(editor, &letter);
    for (int i = 0; i < 3; ++i) {
        away->setFocus();
        editor->setFocus();
    }
    view->setCurrentIndex(other);
    QCoreApplication::processEvents();
}

// A document that ends with the start of a character of charset: a
// letter typed after it would read otherwise, and is refused.
QByteArray unfinishedEnd(const QString &charset)
{
    if (charset == QLatin1String("Shift_JIS"))
        return ".\x82";
    if (charset == QLatin1String("ISO-2022-JP"))
        return ".\x1b$B4";
    return ".\xe2\x82";
}

// The letter typed at the end, the focus taken to away and given back,
// Tab, a click in the tree: each refused.
__attribute__((noinline)) void typedAndRefused(QTreeView *view, QPlainTextEdit *editor, QWidget *away)
{
    QTextCursor cursor = editor->textCursor();
    cursor.movePosition(QTextCursor::End);
    editor->setTextCursor(cursor);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("Z"));
    QApplication::sendEvent(editor, &letter);
    for (int i = 0; i < 3; ++i) {
        away->setFocus();
        editor->setFocus();
    }
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(editor, &tab);
    const QPoint row = view->visualRect(view->model()->index(0, 1)).center();
    QMouseEvent press(QEvent::MouseButtonPress, row, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, row, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    QApplication::sendEvent(view->viewport(), &release);
    QCoreApplication::processEvents();
}

// The tree editor on an ED501 of document in charset, the document's own
// editor open in it.
struct COpenDocument
{
    COpenDocument(const QString &charset, const QByteArray &document)
    {
        message->EDNo = QStringLiteral("1");
        message->EDDate = QStringLiteral("2014-03-07");
        message->EDAuthor = QStringLiteral("4525000000");
        message->setCodec(QTextCodec::codecForName(charset.toLatin1()));
        message->setProprietoryDocument(document);
        form.resize(800, 600);
        form.show();
        QApplication::setActiveWindow(&form);
        view = form.findChild<QTreeView *>(QStringLiteral("treeView"));
        away = form.findChild<QPushButton *>(QStringLiteral("pushButtonCancel"));
        form.setEd(nullptr, message.get(), 0);
        QCoreApplication::processEvents();
        cell = valueCell(view->model(), "ProprietoryDocument");
        view->setCurrentIndex(cell);
        view->edit(cell);
        QCoreApplication::processEvents();
        editor = view->viewport()->findChild<QPlainTextEdit *>();
    }

    bool isOpen() const { return cell.isValid() && editor && away; }

    std::unique_ptr<CED501> message = std::make_unique<CED501>();
    EdTreeForm form{nullptr};
    QTreeView *view = nullptr;
    QWidget *away = nullptr;
    QModelIndex cell;
    QPlainTextEdit *editor = nullptr;
};

void print(QTextStream &out, const QString &charset, const char *what, qint64 ns, qint64 cpu, bool ok)
{
    out << QStringLiteral("%1, 4 MiB binary-like document, a letter typed and %2: %3 ms (processor %4 ms)%5\n")
               .arg(charset, QLatin1String(what))
               .arg(milliseconds(ns), 0, 'f', 1)
               .arg(milliseconds(cpu), 0, 'f', 1)
               .arg(ok ? QString() : QStringLiteral(", NOT AS TYPED"));
    out.flush();
}

bool runStored(const QString &charset, QTextStream &out)
{
    const QByteArray document = binaryLike();
    COpenDocument open(charset, document);
    if (!open.isOpen())
        return false;
    const QTextCursor found = open.editor->document()->find(QString::fromLatin1(kMark));
    if (found.isNull())
        return false;
    const qint64 cpuBefore = cpuNs();
    const qint64 ns = timed([&] {
        typedAndStored(open.view, open.editor, open.away, found.selectionStart() + kTypedAt,
                       open.view->model()->index(0, 0));
    });
    const qint64 cpu = cpuNs() - cpuBefore;
    const int at = document.indexOf(kMark) + kTypedAt;
    const QByteArray expected = document.left(at) + "Z" + document.mid(at);
    const bool stored = open.cell.data(Qt::EditRole).toString() == QString::fromLatin1(expected.toBase64());
    print(out, charset, "stored", ns, cpu, stored);
    return stored;
}

bool runRefused(const QString &charset, QTextStream &out)
{
    const QByteArray document = binaryLike() + unfinishedEnd(charset);
    COpenDocument open(charset, document);
    if (!open.isOpen())
        return false;
    const qint64 cpuBefore = cpuNs();
    const qint64 ns = timed([&] { typedAndRefused(open.view, open.editor, open.away); });
    const qint64 cpu = cpuNs() - cpuBefore;
    const bool kept = open.cell.data(Qt::EditRole).toString() == QString::fromLatin1(document.toBase64())
                      && open.editor->isVisible() && open.editor->toPlainText().endsWith(QLatin1Char('Z'));
    print(out, charset, "refused at every turn", ns, cpu, kept);
    return kept;
}

// The session's document and its lines; how far apart the letters typed
// into it go; and how much faster than the count its heap may grow.
const int kSessionBytes = 4 * 1024;
const int kSessionLine = 64;
const qsizetype kSessionStride = 2749;
const double kMostGrowth = 1.1;

// The bytes the heap holds now.
qint64 heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// Where the letter typed after count others goes in a document of size
// characters: each far from the one before.
int sessionPlace(int count, int size)
{
    return int((count * kSessionStride) % (size + count + 1));
}

// count letters typed into editor, each at its place.
__attribute__((noinline)) void typedApart(QPlainTextEdit *editor, int count)
{
    const int size = editor->document()->characterCount() - 1;
    for (int i = 0; i < count; ++i) {
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(sessionPlace(i, size));
        editor->setTextCursor(cursor);
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("Z"));
        QApplication::sendEvent(editor, &letter);
        // Shown, as between the keys of a user.
        QCoreApplication::processEvents();
    }
}

// A session of count letters: the heap they took, and whether the
// document stored is the one typed.
struct CSession
{
    qint64 heap;
    bool ok;
};

CSession runSession(int count, QTextStream &out)
{
    // Lines of lead bytes of UTF-8 without their trail: each a stand-in of
    // its own, as the letters typed between them keep it, and a character
    // of the editor, as the lines are short.
    QByteArray document = randomBytes(kSessionBytes, 100);
    for (int i = 0; i < document.size(); ++i)
        document[i] = i % kSessionLine == kSessionLine - 1 ? '\n' : char(document.at(i) | 0xc0);
    COpenDocument open(QStringLiteral("UTF-8"), document);
    if (!open.isOpen())
        return {0, false};
    const int size = open.editor->document()->characterCount() - 1;
    // Every line shown once, as the letters show them.
    for (QTextBlock line = open.editor->document()->begin(); line.isValid(); line = line.next()) {
        QTextCursor cursor = open.editor->textCursor();
        cursor.setPosition(line.position());
        open.editor->setTextCursor(cursor);
        QCoreApplication::processEvents();
    }
    const qint64 heapBefore = heapBytes();
    const qint64 ns = timed([&] { typedApart(open.editor, count); });
    const qint64 heap = heapBytes() - heapBefore;
    open.view->setCurrentIndex(open.view->model()->index(0, 0));
    QCoreApplication::processEvents();
    QByteArray typed = document;
    for (int i = 0; i < count; ++i)
        typed.insert(sessionPlace(i, size), 'Z');
    const bool ok = size == document.size()
                    && open.cell.data(Qt::EditRole).toString() == QString::fromLatin1(typed.toBase64());
    out << count << " letters apart, each an undo step, in a document of " << kSessionBytes / 1024 << " KiB: heap "
        << QString::number(heap / 1048576.0, 'f', 2) << " MiB, " << QString::number(milliseconds(ns), 'f', 0) << " ms"
        << (ok ? "" : ", NOT AS TYPED") << "\n";
    out.flush();
    return {heap, ok};
}

bool runSessions(const QList<int> &counts, QTextStream &out)
{
    QList<CSession> sessions;
    for (const int count : counts)
        sessions << runSession(count, out);
    const double growth = double(sessions.last().heap) / double(qMax(qint64(1), sessions.first().heap));
    const double most = kMostGrowth * counts.last() / counts.first();
    out << "heap after " << counts.last() << " letters against " << counts.first() << ": "
        << QString::number(growth, 'f', 2) << " (at most " << QString::number(most, 'f', 2) << ")\n";
    return growth <= most && std::all_of(sessions.begin(), sessions.end(), [](const CSession &s) { return s.ok; });
}

} // namespace

int main(int argc, char **argv)
{
    chooseBenchPlatform();
    QApplication app(argc, argv);
    startLikeProgram(&app);
    const QStringList arguments = app.arguments().mid(1);
    const QString phase = arguments.value(0);
    CPrintedBoxes boxes;
    setDialogs(&boxes);
    QTextStream out(stdout);
    bool ok = true;
    if (phase == QLatin1String("session")) {
        // The counts after the phase.
        const QList<int> counts = benchSizes(arguments, {1000, 4000}, 1000000);
        if (counts.isEmpty())
            out << "usage: documentedit_bench session [count ...]\n";
        ok = !counts.isEmpty() && runSessions(counts, out);
    } else {
        const bool stored = phase != QLatin1String("refused");
        const bool refused = phase != QLatin1String("stored");
        QStringList charsets = arguments;
        if (phase == QLatin1String("stored") || phase == QLatin1String("refused"))
            charsets.removeFirst();
        if (charsets.isEmpty())
            charsets = QStringList{QStringLiteral("UTF-8"), QStringLiteral("Shift_JIS"), QStringLiteral("ISO-2022-JP")};
        for (const QString &charset : charsets) {
            if (stored)
                ok = runStored(charset, out) && ok;
            if (refused)
                ok = runRefused(charset, out) && ok;
        }
    }
    setDialogs(nullptr);
    return ok ? 0 : 1;
}
