// Times one character typed into a large ED501 document of bytes that are
// mostly no text, in the tree editor, as a user does it: the document's
// editor opened, a letter typed in the middle, the focus taken from the
// editor and given back three times, then another cell chosen, which stores
// the document.
//
//   documentedit_bench [charset ...]
//
// For each charset (default UTF-8, Shift_JIS and ISO-2022-JP) the document
// is 4 MiB of random bytes (no escape byte, so that ISO-2022-JP stays in
// ASCII) with "<mark>" in the middle, where the letter goes. It prints the
// time and the processor time from the letter to the store, and whether the
// bytes stored are the document with the letter put in. Under valgrind,
// `--tool=callgrind --collect-atstart=no --toggle-collect='*typedAndStored*'`
// counts only that.

#include "bench/bench.h"
#include "bench/windowbench.h"
#include "editors/edtreeform.h"
#include "messages/service/ed501.h"
#include "tests/support/randomtext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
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

// The letter typed at position, the focus taken and given back, another
// cell chosen.
__attribute__((noinline)) void typedAndStored(QTreeView *view, QPlainTextEdit *editor, int position,
                                              const QModelIndex &other)
{
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(position);
    editor->setTextCursor(cursor);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("Z"));
    QApplication::sendEvent(editor, &letter);
    for (int i = 0; i < 3; ++i) {
        view->setFocus();
        editor->setFocus();
    }
    view->setCurrentIndex(other);
    QCoreApplication::processEvents();
}

bool run(const QString &charset, QTextStream &out)
{
    auto message = std::make_unique<CED501>();
    message->EDNo = QStringLiteral("1");
    message->EDDate = QStringLiteral("2014-03-07");
    message->EDAuthor = QStringLiteral("4525000000");
    message->setCodec(QTextCodec::codecForName(charset.toLatin1()));
    const QByteArray document = binaryLike();
    message->setProprietoryDocument(document);
    EdTreeForm form(nullptr);
    form.resize(800, 600);
    form.show();
    QApplication::setActiveWindow(&form);
    auto *view = form.findChild<QTreeView *>(QStringLiteral("treeView"));
    form.setEd(nullptr, message.get(), 0);
    QCoreApplication::processEvents();
    const QModelIndex cell = valueCell(view->model(), "ProprietoryDocument");
    if (!cell.isValid())
        return false;
    view->setCurrentIndex(cell);
    view->edit(cell);
    QCoreApplication::processEvents();
    auto *editor = view->viewport()->findChild<QPlainTextEdit *>();
    if (!editor)
        return false;
    const QTextCursor found = editor->document()->find(QString::fromLatin1(kMark));
    if (found.isNull())
        return false;
    const qint64 cpuBefore = cpuNs();
    const qint64 ns = timed([&] {
        typedAndStored(view, editor, found.selectionStart() + kTypedAt, view->model()->index(0, 0));
    });
    const qint64 cpu = cpuNs() - cpuBefore;
    const int at = document.indexOf(kMark) + kTypedAt;
    const QByteArray expected = document.left(at) + "Z" + document.mid(at);
    const bool stored = cell.data(Qt::EditRole).toString() == QString::fromLatin1(expected.toBase64());
    out << QStringLiteral("%1, 4 MiB binary-like document, a letter typed and stored: %2 ms (processor %3 ms)%4\n")
               .arg(charset)
               .arg(milliseconds(ns), 0, 'f', 1)
               .arg(milliseconds(cpu), 0, 'f', 1)
               .arg(stored ? QString() : QStringLiteral(", NOT STORED AS TYPED"));
    out.flush();
    return stored;
}

} // namespace

int main(int argc, char **argv)
{
    chooseBenchPlatform();
    QApplication app(argc, argv);
    startLikeProgram(&app);
    QStringList charsets = app.arguments().mid(1);
    if (charsets.isEmpty())
        charsets = QStringList{QStringLiteral("UTF-8"), QStringLiteral("Shift_JIS"), QStringLiteral("ISO-2022-JP")};
    CPrintedBoxes boxes;
    setDialogs(&boxes);
    QTextStream out(stdout);
    bool ok = true;
    for (const QString &charset : charsets)
        ok = run(charset, out) && ok;
    setDialogs(nullptr);
    return ok ? 0 : 1;
}
