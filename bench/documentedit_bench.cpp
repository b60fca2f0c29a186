// Times one character typed into a large ED501 document of bytes that are
// mostly no text, in the tree editor, as a user does it.
//
//   documentedit_bench [stored|refused] [charset ...]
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
#include <QTextDocument>
#include <QTextStream>
#include <QTreeView>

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

} // namespace

int main(int argc, char **argv)
{
    chooseBenchPlatform();
    QApplication app(argc, argv);
    startLikeProgram(&app);
    QStringList charsets = app.arguments().mid(1);
    const QString phase = charsets.value(0);
    const bool stored = phase != QLatin1String("refused");
    const bool refused = phase != QLatin1String("stored");
    if (phase == QLatin1String("stored") || phase == QLatin1String("refused"))
        charsets.removeFirst();
    if (charsets.isEmpty())
        charsets = QStringList{QStringLiteral("UTF-8"), QStringLiteral("Shift_JIS"), QStringLiteral("ISO-2022-JP")};
    CPrintedBoxes boxes;
    setDialogs(&boxes);
    QTextStream out(stdout);
    bool ok = true;
    for (const QString &charset : charsets) {
        if (stored)
            ok = runStored(charset, out) && ok;
        if (refused)
            ok = runRefused(charset, out) && ok;
    }
    setDialogs(nullptr);
    return ok ? 0 : 1;
}
