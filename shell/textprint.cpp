#include "shell/textprint.h"

#include "model/memoryfile.h"
#include "model/savefile.h"
#include "shell/printqueue.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTemporaryFile>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <limits>

namespace {

// Print lines shrink down to this size (points) to fit the page, no further.
const qreal kSmallestPrintSize = 6;
// Pages of lines laid out at once: far below where Qt's layout positions
// run out of range, even should lines come out a few times taller.
const int kPartPages = 100;

// The width of line, measured in pieces: a single measure of a very long
// line passes the range of Qt's fixed-point widths and comes back wrong.
qreal lineWidth(const QFontMetricsF &metrics, const QString &line)
{
    const int piece = 4096;
    qreal width = 0;
    for (int at = 0; at < line.size();) {
        int length = qMin(piece, line.size() - at);
        // A surrogate pair is measured whole.
        if (at + length < line.size() && line.at(at + length - 1).isHighSurrogate())
            ++length;
        width += metrics.horizontalAdvance(line.mid(at, length));
        at += length;
    }
    return width;
}

// The widths of the characters of a font, each measured once.
class CharWidths
{
public:
    CharWidths(const QFont &font, QPaintDevice *device)
        : metrics(font, device)
    {
    }

    // The width of the character at *i, which moves past it (both halves
    // of a surrogate pair).
    qreal next(const QString &text, int *i)
    {
        uint code = text.at(*i).unicode();
        int length = 1;
        if (text.at(*i).isHighSurrogate() && *i + 1 < text.size() && text.at(*i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(*i), text.at(*i + 1));
            length = 2;
        }
        auto found = known.constFind(code);
        if (found == known.constEnd())
            found = known.insert(code, metrics.horizontalAdvance(text.mid(*i, length)));
        *i += length;
        return *found;
    }

    qreal of(const QString &text, int first, int last)
    {
        qreal width = 0;
        for (int i = first; i < last;)
            width += next(text, &i);
        return width;
    }

private:
    QFontMetricsF metrics;
    QHash<uint, qreal> known;
};

// Appends line in pieces no wider than width. A piece ends at the last
// break opportunity that keeps it within the width, the blanks before the
// break taking no room; a run without one that is wider than the width is
// cut where it fills it.
void appendBroken(const QString &line, qreal width, CharWidths &widths, QStringList *pieces)
{
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line);
    int start = 0;
    qreal taken = 0;
    for (int from = 0; from < line.size();) {
        breaks.setPosition(from);
        const int next = breaks.toNextBoundary();
        const int to = next < 0 ? line.size() : next;
        int end = to;
        while (end > from && line.at(end - 1).isSpace())
            --end;
        const qreal word = widths.of(line, from, end);
        if (from > start && taken + word > width) {
            *pieces << line.mid(start, from - start);
            start = from;
            taken = 0;
        }
        if (from == start && word > width) {
            for (int i = from; i < end;) {
                const int at = i;
                const qreal advance = widths.next(line, &i);
                if (at > start && taken + advance > width) {
                    *pieces << line.mid(start, at - start);
                    start = at;
                    taken = 0;
                }
                taken += advance;
            }
        } else {
            taken += word;
        }
        taken += widths.of(line, end, to);
        from = to;
    }
    *pieces << line.mid(start);
}

// The resolution of a document's lengths: Qt scales them from it to the
// device it lays the document out for. An image made without one has it.
QPointF documentDpi()
{
    const QImage probe(1, 1, QImage::Format_Mono);
    return QPointF(probe.logicalDpiX(), probe.logicalDpiY());
}

// Where the first line of block stands in its document.
qreal lineTop(const QTextBlock &block)
{
    const QTextLayout *layout = block.layout();
    return layout->position().y() + (layout->lineCount() > 0 ? layout->lineAt(0).y() : 0);
}

} // namespace

// A part of the printed lines laid out on pages, and the pages of it to print.
struct CTextPrint::Part
{
    std::unique_ptr<QTextDocument> document;
    int pages = 0;
    // The first line of the next part.
    int next = 0;
};

CTextPrint::CTextPrint(const QString &text, const QFont &font, QPrinter *printer)
    : printer(printer),
      printFont(font)
{
    // QTextDocument::print's margins: 2 cm at the document's resolution,
    // scaled to the printer's.
    const QPointF dpi = documentDpi();
    margins = QPoint(int(2 / 2.54 * dpi.x()), int(2 / 2.54 * dpi.y()));
    scaled = QPointF(margins.x() * printer->logicalDpiX() / dpi.x(), margins.y() * printer->logicalDpiY() / dpi.y());
    body = printer->width() - 2 * scaled.x();

    const QStringList lines = text.split(QLatin1Char('\n'));
    chooseFont(lines);
    const QFontMetricsF metrics(printFont, printer);
    CharWidths widths(printFont, printer);
    for (const QString &line : lines) {
        if (lineWidth(metrics, line) <= body)
            printed << line;
        else
            appendBroken(line, body, widths, &printed);
    }
    const int perPage = int((printer->height() - 2 * scaled.y()) / metrics.lineSpacing());
    partLines = kPartPages * qMax(1, perPage);
}

// Glyph widths do not scale quite linearly, so the size found by
// proportion is stepped down until the widest line fits, but not below
// the smallest readable size.
void CTextPrint::chooseFont(const QStringList &lines)
{
    auto widest = [&lines, this](const QFont &font) {
        const QFontMetricsF metrics(font, printer);
        qreal width = 0;
        for (const QString &line : lines)
            width = qMax(width, lineWidth(metrics, line));
        return width;
    };
    const qreal smallest = qMin(kSmallestPrintSize, printFont.pointSizeF());
    qreal width = widest(printFont);
    while (width > body && printFont.pointSizeF() > smallest) {
        const qreal size = printFont.pointSizeF();
        printFont.setPointSizeF(qMax(smallest, qMin(size - 0.05, size * body / width)));
        width = widest(printFont);
    }
}

// A file is written whole under a hidden name beside the chosen one, which
// it takes at the end, as saved files are: a folder, pipe, socket or device
// there is refused before anything opens it. The printer's engine opens
// the file it writes by name and looks at none of its writes, so it writes
// in memory, and the pages reach the file through the device of the new
// file, which says when the disk took less; only without a memory file
// does the engine write the hidden file itself. The preview writes no file.
// A print to a printer goes to its queue (printToQueue).
bool CTextPrint::print(QString *error) const
{
    if (printer->paintEngine()->type() == QPaintEngine::Picture)
        return printPages(printerName(), error);
    const QString file = printer->outputFileName();
    return file.isEmpty() ? printToQueue(error) : printToFile(file, error);
}

bool CTextPrint::printToFile(const QString &file, QString *error) const
{
    CNewFile output(file, CNewFile::Replace);
    if (!output.device()) {
        *error = QStringLiteral("Печать не начата: «%1»: %2.").arg(file, output.errorString());
        return false;
    }
    const CMemoryFile pages;
    printer->setOutputFileName(pages.name().isEmpty() ? output.writtenName() : pages.name());
    const bool printed = printPages(file, error);
    printer->setOutputFileName(file);
    if (!printed)
        return false;
    // Without a memory file the engine wrote the file itself: only the
    // limit of a file's size can be seen to have cut it short.
    QString reason = pages.name().isEmpty() ? sizeLimitRefusal(output.device()->handle()) : QString();
    if (reason.isEmpty() && (pages.name().isEmpty() || pages.copyTo(output.device(), &reason)) && output.commit())
        return true;
    *error = QStringLiteral("Печать не завершена: «%1» не записан: %2.")
                 .arg(file, reason.isEmpty() ? output.errorString() : reason);
    return false;
}

// The pages are made in memory as for a file, then handed to the queue as
// a job whose every step is checked (submitJob): the printer's engine
// would hand them over from a temporary file it checks no write of, and
// drop the queue's answer. Without a memory file they are written to a
// temporary file, where only the limit of a file's size can be seen to
// cut them short. The engine keeps the queue and what the dialog chose.
bool CTextPrint::printToQueue(QString *error) const
{
    const CPrintJob job = printJob(printer);
    if (job.queue.isEmpty()) {
        *error = QStringLiteral("Печать не начата: принтер не выбран.");
        return false;
    }
    const CMemoryFile memory;
    // No ".pdf" at its end: Qt would take the printer's engine for a PDF one.
    QTemporaryFile temporary(QDir::temp().filePath(QStringLiteral("pelmora-print-XXXXXX")));
    QString pages = memory.name();
    if (pages.isEmpty() && temporary.open())
        pages = temporary.fileName();
    QFile document(pages);
    if (pages.isEmpty() || !document.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Печать не начата: для «%1» нет временного файла: %2.")
                     .arg(job.printer, pages.isEmpty() ? temporary.errorString() : document.errorString());
        return false;
    }
    printer->setOutputFileName(pages);
    const bool printed = printPages(job.printer, error);
    printer->setOutputFileName(QString());
    if (!printed)
        return false;
    const QString cut = sizeLimitRefusal(document.handle());
    if (!cut.isEmpty()) {
        *error = QStringLiteral("Печать не начата: страницы для «%1» записаны не целиком: %2.").arg(job.printer, cut);
        return false;
    }
    return submitJob(job, &document, error);
}

// The pages of the printer's range, numbered as in the whole text; every
// page when it has none.
bool CTextPrint::printPages(const QString &name, QString *error) const
{
    const int from = qMax(1, printer->fromPage());
    const int to = printer->toPage() > 0 ? printer->toPage() : std::numeric_limits<int>::max();
    QPainter painter;
    int number = 0;
    for (int first = 0; first < printed.size() && number < to;) {
        const Part part = layOutPart(first);
        for (int i = 0; i < part.pages && number < to; ++i) {
            if (++number < from)
                continue;
            if (!painter.isActive()) {
                if (!painter.begin(printer)) {
                    *error = QStringLiteral("Печать не начата: «%1» не принимает страницы.").arg(name);
                    return false;
                }
            } else if (!printer->newPage()) {
                *error = QStringLiteral("Печать прервана: «%1» не принял страницу %2, копия неполная.")
                             .arg(name)
                             .arg(number);
                return false;
            }
            paintPage(&painter, part.document.get(), i, number);
        }
        first = part.next;
    }
    if (!painter.isActive()) {
        *error = QStringLiteral("Печать не начата: в тексте страниц %1, а выбраны страницы с %2 по %3.")
                     .arg(number)
                     .arg(from)
                     .arg(to);
        return false;
    }
    if (!painter.end()) {
        *error = QStringLiteral("Печать не завершена: «%1» не принял документ.").arg(name);
        return false;
    }
    return true;
}

// The lines from first on, as many as some hundred pages hold, laid out as
// QTextDocument::print lays them out. Unless they end the text, the last
// page is left to the next part, which starts with its first line, so that
// every page but the last is full.
CTextPrint::Part CTextPrint::layOutPart(int first) const
{
    Part part;
    const int last = first + qMin(partLines, printed.size() - first);
    part.document = std::make_unique<QTextDocument>();
    QTextDocument *document = part.document.get();
    document->setDefaultFont(printFont);
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    document->setDefaultTextOption(option);
    document->documentLayout()->setPaintDevice(printer);
    document->setPageSize(QSizeF(printer->width(), printer->height()));
    document->setPlainText(printed.mid(first, last - first).join(QLatin1Char('\n')));
    QTextFrameFormat frame = document->rootFrame()->frameFormat();
    frame.setLeftMargin(margins.x());
    frame.setRightMargin(margins.x());
    frame.setTopMargin(margins.y());
    frame.setBottomMargin(margins.y());
    document->rootFrame()->setFrameFormat(frame);
    part.pages = document->pageCount();
    part.next = last;
    if (last < printed.size() && part.pages > 1) {
        --part.pages;
        const qreal top = part.pages * qreal(printer->height());
        QTextBlock block = document->lastBlock();
        while (block.previous().isValid() && lineTop(block.previous()) >= top)
            block = block.previous();
        part.next = first + block.blockNumber();
    }
    return part;
}

// Page index of part, numbered number, as QTextDocument::print paints it.
void CTextPrint::paintPage(QPainter *painter, QTextDocument *part, int index, int number) const
{
    const QRectF view(0, index * qreal(printer->height()), printer->width(), printer->height());
    painter->save();
    painter->translate(0, -view.top());
    painter->setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    context.palette.setColor(QPalette::Text, Qt::black);
    part->documentLayout()->draw(painter, context);
    painter->restore();

    const QString digits = QString::number(number);
    const int dpi = printer->logicalDpiY();
    painter->setFont(printFont);
    const qreal right = printer->width() - scaled.x();
    const qreal baseline =
        printer->height() - scaled.y() + QFontMetrics(printFont, printer).ascent() + 5 * dpi / 72.0;
    painter->drawText(qRound(right - painter->fontMetrics().horizontalAdvance(digits)), qRound(baseline), digits);
}

QString CTextPrint::printerName() const
{
    return printer->outputFileName().isEmpty() ? printer->printerName() : printer->outputFileName();
}
