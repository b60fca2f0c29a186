// Times the element tree editor with a large ED501 content: opening the
// message, repainting the tree, and picking a new attachment file of the
// same size, as a user does them.
//
//   attachment_bench [MiB ...]
//
// For each size (default 1 and 16 MiB) an ED501 carrying an attachment of
// that many bytes is opened in the editor and its tree painted; then the
// tree is repainted three times (the median counts); then the attachment
// cell is edited, the file picked through the dialog seam, and the tree
// painted again. Then an ED501 carrying a document (text) of that size is
// opened and repainted the same way. Last an ED501 whose document is one
// line of XML of that size, as many programs write it, is opened, and the
// document's own editor is opened on it and painted, then taken to the
// document's end with Ctrl+End and painted; a letter typed there must be
// stored with the rest of the document. Each phase prints its time (and
// the processor time of opening and picking); the picked attachment must
// be the whole file. The window is offscreen unless QT_QPA_PLATFORM names
// another platform.

#include "bench/bench.h"
#include "bench/windowbench.h"
#include "editors/edtreeform.h"
#include "messages/service/ed501.h"
#include "tests/support/randomtext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace {

const int kMaxMiB = 256;

// Answers the file dialog with one file.
class CPickedFile : public CPrintedBoxes
{
public:
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        asked = true;
        return file;
    }

    QString file;
    bool asked = false;
};

// Bytes of an attachment of mib MiB, not all alike.
QByteArray content(int mib, char seed)
{
    return randomBytes(mib * 1024 * 1024, quint32(seed) * 2654435761u + 1);
}

// A document of text lines.
QByteArray document(int mib)
{
    QByteArray text;
    text.reserve(mib * 1024 * 1024);
    for (int line = 0; text.size() < mib * 1024 * 1024; ++line)
        text += "<Line n=\"" + QByteArray::number(line) + "\">report text of the participants</Line>\r\n";
    text.truncate(mib * 1024 * 1024);
    return text;
}

// A document of XML on one line.
QByteArray oneLineDocument(int mib)
{
    QByteArray text = "<?xml version=\"1.0\"?><Report>";
    for (int row = 0; text.size() < mib * 1024 * 1024; ++row)
        text += "<Line n=\"" + QByteArray::number(row) + "\">report text of the participants</Line>";
    return text + "</Report>";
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

QModelIndex attachmentCell(const QAbstractItemModel *model)
{
    return valueCell(model, "ProprietoryAttachment");
}

std::unique_ptr<CED501> ed501()
{
    auto message = std::make_unique<CED501>();
    message->EDNo = QStringLiteral("1");
    message->EDDate = QStringLiteral("2014-03-07");
    message->EDAuthor = QStringLiteral("4525000000");
    return message;
}

// The open's time and processor time, and the median repaint.
struct COpened
{
    qint64 openNs;
    qint64 openCpuNs;
    qint64 repaintNs;
};

// Opens message in form, with the tree painted; then repaints it three
// times.
COpened openAndRepaint(EdTreeForm &form, CED501 *message)
{
    auto *view = form.findChild<QTreeView *>(QStringLiteral("treeView"));
    COpened opened{};
    const qint64 openCpu = cpuNs();
    opened.openNs = timed([&] {
        form.setEd(nullptr, message, 0);
        QCoreApplication::processEvents();
        view->viewport()->repaint();
    });
    opened.openCpuNs = cpuNs() - openCpu;
    qint64 repaints[3];
    for (qint64 &ns : repaints)
        ns = timed([&] { view->viewport()->repaint(); });
    std::sort(std::begin(repaints), std::end(repaints));
    opened.repaintNs = repaints[1];
    return opened;
}

void runDocument(int mib, QTextStream &out)
{
    auto message = ed501();
    message->setProprietoryDocument(document(mib));
    EdTreeForm form(nullptr);
    form.resize(800, 600);
    const COpened opened = openAndRepaint(form, message.get());
    out << QStringLiteral("%1 MiB document: open %2 ms (processor %3 ms), repaint %4 ms (median of 3)\n")
               .arg(mib)
               .arg(milliseconds(opened.openNs), 0, 'f', 1)
               .arg(milliseconds(opened.openCpuNs), 0, 'f', 1)
               .arg(milliseconds(opened.repaintNs), 0, 'f', 1);
    out.flush();
}

void pressCtrlEnd(QWidget *widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

// The document's editor on a one-line document: its open and its Ctrl+End,
// each painted; false when the letter typed at the end is not stored with
// the rest.
bool runOneLineDocument(int mib, QTextStream &out)
{
    auto message = ed501();
    const QByteArray document = oneLineDocument(mib);
    message->setProprietoryDocument(document);
    EdTreeForm form(nullptr);
    form.resize(800, 600);
    auto *view = form.findChild<QTreeView *>(QStringLiteral("treeView"));
    form.setEd(nullptr, message.get(), 0);
    QCoreApplication::processEvents();
    const QModelIndex cell = valueCell(view->model(), "ProprietoryDocument");
    if (!cell.isValid())
        return false;
    view->setCurrentIndex(cell);
    QPlainTextEdit *editor = nullptr;
    const qint64 openCpu = cpuNs();
    const qint64 openNs = timed([&] {
        view->edit(cell);
        QCoreApplication::processEvents();
        editor = view->viewport()->findChild<QPlainTextEdit *>();
        if (editor)
            editor->viewport()->repaint();
    });
    const qint64 openCpuNs = cpuNs() - openCpu;
    if (!editor)
        return false;
    const qint64 endNs = timed([&] {
        pressCtrlEnd(editor);
        QCoreApplication::processEvents();
        editor->viewport()->repaint();
    });
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("Z"));
    QApplication::sendEvent(editor, &letter);
    view->setCurrentIndex(view->model()->index(0, 0));
    QCoreApplication::processEvents();
    const bool stored = cell.data(Qt::EditRole).toString() == QString::fromLatin1((document + "Z").toBase64());
    out << QStringLiteral("%1 MiB document on one line, its editor: open %2 ms (processor %3 ms), Ctrl+End %4 ms%5\n")
               .arg(mib)
               .arg(milliseconds(openNs), 0, 'f', 1)
               .arg(milliseconds(openCpuNs), 0, 'f', 1)
               .arg(milliseconds(endNs), 0, 'f', 1)
               .arg(stored ? QString() : QStringLiteral(", NOT STORED AS TYPED"));
    out.flush();
    return stored;
}

bool run(int mib, CPickedFile *dialogs, QTextStream &out)
{
    auto message = ed501();
    message->setProprietoryAttachment(content(mib, 'a'));
    EdTreeForm form(nullptr);
    form.resize(800, 600);
    auto *view = form.findChild<QTreeView *>(QStringLiteral("treeView"));
    const COpened opened = openAndRepaint(form, message.get());

    QTemporaryDir dir;
    const QByteArray picked = content(mib, 'b');
    dialogs->file = dir.filePath(QStringLiteral("picked.bin"));
    dialogs->asked = false;
    QFile file(dialogs->file);
    if (!file.open(QIODevice::WriteOnly) || file.write(picked) != picked.size())
        return false;
    file.close();
    const QModelIndex cell = attachmentCell(view->model());
    if (!cell.isValid())
        return false;
    view->setCurrentIndex(cell);
    const qint64 pickCpu = cpuNs();
    const qint64 pickNs = timed([&] {
        view->edit(cell);
        while (!dialogs->asked || !view->viewport()->findChildren<QLabel *>().isEmpty()) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        view->viewport()->repaint();
    });
    const qint64 pickCpuNs = cpuNs() - pickCpu;
    const bool whole = cell.data(Qt::EditRole).toString() == QString::fromLatin1(picked.toBase64());
    out << QStringLiteral("%1 MiB attachment: open %2 ms (processor %3 ms), repaint %4 ms (median of 3), pick %5 ms "
                          "(processor %6 ms)%7\n")
               .arg(mib)
               .arg(milliseconds(opened.openNs), 0, 'f', 1)
               .arg(milliseconds(opened.openCpuNs), 0, 'f', 1)
               .arg(milliseconds(opened.repaintNs), 0, 'f', 1)
               .arg(milliseconds(pickNs), 0, 'f', 1)
               .arg(milliseconds(pickCpuNs), 0, 'f', 1)
               .arg(whole ? QString() : QStringLiteral(", NOT TAKEN WHOLE"));
    out.flush();
    return whole;
}

} // namespace

int main(int argc, char **argv)
{
    chooseBenchPlatform();
    QApplication app(argc, argv);
    startLikeProgram(&app);
    const QList<int> sizes = benchSizes(app.arguments(), {1, 16}, kMaxMiB);
    QTextStream out(stdout);
    if (sizes.isEmpty()) {
        out << "usage: attachment_bench [MiB ...]\n";
        return 2;
    }
    CPickedFile dialogs;
    setDialogs(&dialogs);
    out << "ED501 contents in the tree editor, platform " << QGuiApplication::platformName() << "\n";
    bool ok = true;
    for (int mib : sizes) {
        ok = run(mib, &dialogs, out) && ok;
        runDocument(mib, out);
        ok = runOneLineDocument(mib, out) && ok;
    }
    setDialogs(nullptr);
    return ok ? 0 : 1;
}
