#include "shell/printqueue.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>

namespace {

CPrintQueue cupsQueue;
CPrintQueue *installed = nullptr;

// Where Qt's CUPS engine keeps the queue's own options that the print
// dialog's properties set, as name and value in turn.
const auto kQueueOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// IPP's successful answers, "successful-ok" and its kinds (some options
// ignored, say), run up to this code.
const ipp_status_t kLastSuccess = ipp_status_t(0x00FF);

// Whether an answer says the queue took what it was sent.
bool taken(ipp_status_t status)
{
    return status >= IPP_STATUS_OK && status <= kLastSuccess;
}

// Bytes of the document sent at once.
const qint64 kChunk = 1 << 16;

// CUPS's "sides" for the duplex chosen; the automatic one binds on the
// long edge of the page as it is read.
QByteArray sidesOf(QPrinter::DuplexMode duplex, QPageLayout::Orientation orientation)
{
    if (duplex == QPrinter::DuplexAuto)
        duplex = orientation == QPageLayout::Landscape ? QPrinter::DuplexShortSide : QPrinter::DuplexLongSide;
    switch (duplex) {
    case QPrinter::DuplexLongSide:
        return "two-sided-long-edge";
    case QPrinter::DuplexShortSide:
        return "two-sided-short-edge";
    default:
        return "one-sided";
    }
}

// The reason CUPS gave, to end a sentence of the program's.
QString reasonOf(QString text)
{
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// Sends document as the one document of job; false, with *reason, when
// the queue did not take it whole. Nothing is finished after a step that
// failed, so that no part of the document is printed as the whole.
bool sendDocument(CPrintQueue &queue, const CPrintJob &job, int id, QIODevice *document, QString *reason)
{
    const char *name = job.queue.constData();
    bool sent = queue.startDocument(name, id, job.title.constData()) == HTTP_STATUS_CONTINUE;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (qint64 read = 0; sent && (read = document->read(chunk.data(), chunk.size())) != 0;) {
        if (read < 0) {
            *reason = document->errorString();
            return false;
        }
        sent = queue.writeDocument(chunk.constData(), size_t(read)) == HTTP_STATUS_CONTINUE;
    }
    if (sent && taken(queue.finishDocument(name)))
        return true;
    *reason = reasonOf(queue.lastError());
    return false;
}

} // namespace

CPrintJob printJob(QPrinter *printer)
{
    CPrintJob job;
    job.printer = printer->printerName();
    job.queue = job.printer.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    job.title = printer->docName().toUtf8();
    const auto add = [&job](const QByteArray &name, const QByteArray &value) { job.options.append({name, value}); };
    const QPageLayout layout = printer->pageLayout();
    add("media", layout.pageSize().key().toLocal8Bit());
    if (printer->copyCount() > 1) {
        add("copies", QByteArray::number(printer->copyCount()));
        if (printer->collateCopies())
            add("Collate", "True");
    }
    add("sides", sidesOf(printer->duplex(), layout.orientation()));
    if (layout.orientation() == QPageLayout::Landscape)
        add("landscape", QByteArray());
    const QStringList own = printer->printEngine()->property(kQueueOptions).toStringList();
    for (int i = 0; i + 1 < own.size(); i += 2)
        add(own.at(i).toLocal8Bit(), own.at(i + 1).toLocal8Bit());
    return job;
}

int CPrintQueue::createJob(const char *queue, const char *title, int count, cups_option_t *options)
{
    return cupsCreateJob(CUPS_HTTP_DEFAULT, queue, title, count, options);
}

http_status_t CPrintQueue::startDocument(const char *queue, int job, const char *title)
{
    return cupsStartDocument(CUPS_HTTP_DEFAULT, queue, job, title, CUPS_FORMAT_PDF, 1);
}

http_status_t CPrintQueue::writeDocument(const char *data, size_t size)
{
    return cupsWriteRequestData(CUPS_HTTP_DEFAULT, data, size);
}

ipp_status_t CPrintQueue::finishDocument(const char *queue)
{
    return cupsFinishDocument(CUPS_HTTP_DEFAULT, queue);
}

void CPrintQueue::cancelJob(const char *queue, int job)
{
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue, job, 0);
}

QString CPrintQueue::lastError()
{
    const char *text = cupsLastErrorString();
    return QString::fromUtf8(text ? text : ippErrorString(cupsLastError()));
}

bool CPrintQueue::hasQueue(const char *queue)
{
    cups_dest_t *found = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue, nullptr);
    const bool there = found;
    cupsFreeDests(there ? 1 : 0, found);
    return there;
}

CPrintQueue &printQueue()
{
    return installed ? *installed : cupsQueue;
}

void setPrintQueue(CPrintQueue *steps)
{
    installed = steps;
}

bool submitJob(const CPrintJob &job, QIODevice *document, QString *error)
{
    QVector<cups_option_t> options;
    for (const auto &option : job.options)
        options.append(cups_option_t{const_cast<char *>(option.first.constData()),
                                     const_cast<char *>(option.second.constData())});
    CPrintQueue &queue = printQueue();
    const int id = queue.createJob(job.queue.constData(), job.title.constData(), options.size(), options.data());
    if (id <= 0) {
        // CUPS tells a queue removed meanwhile by the file it missed.
        const QString reason = reasonOf(queue.lastError());
        *error = queue.hasQueue(job.queue.constData())
                     ? QStringLiteral("Печать не начата: очередь «%1» не приняла задание: %2.").arg(job.printer, reason)
                     : QStringLiteral("Печать не начата: очереди «%1» больше нет.").arg(job.printer);
        return false;
    }
    QString reason;
    if (sendDocument(queue, job, id, document, &reason))
        return true;
    queue.cancelJob(job.queue.constData(), id);
    *error = QStringLiteral("Печать не завершена: очередь «%1» не приняла документ: %2. Задание %3 отменено.")
                 .arg(job.printer, reason)
                 .arg(id);
    return false;
}
