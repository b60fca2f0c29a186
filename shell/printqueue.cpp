#include "shell/printqueue.h"

#include "shell/printservice.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>

#include <memory>

namespace {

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

// The steps through the scheduler, on a connection of the program's own.
class CCupsQueue : public CPrintQueue
{
public:
    CStepAnswer createJob(const char *queue, const char *title, int count, cups_option_t *options,
                          int *job) override;
    CStepAnswer startDocument(const char *queue, int job, const char *title) override;
    CStepAnswer writeDocument(const char *data, size_t size) override;
    CStepAnswer finishDocument(const char *queue) override;
    CStepAnswer cancelJob(const char *queue, int job) override;

private:
    // How the request just made went; where the scheduler answered, done
    // tells whether it did what was asked.
    CStepAnswer answerOf(bool done) const;

    CCupsConnection connection;
};

// The steps of cupsCreateJob, each answer looked at: cupsCreateJob gives
// the same "No such file or directory" for a queue that is gone and for a
// scheduler that did not answer its lookup.
CStepAnswer CCupsQueue::createJob(const char *queue, const char *title, int count, cups_option_t *options,
                                  int *job)
{
    *job = 0;
    http_t *http = connection.ready();
    if (!http)
        return answerOf(false);
    cups_dest_t *dest = nullptr;
    {
        // A queue the scheduler does not have is looked for among the
        // network's printers too, and on libcups' default connection, with
        // its long waits: there it is not found, at once.
        const CSchedulerHidden hidden;
        dest = cupsGetNamedDest(http, queue, nullptr);
    }
    if (!dest) {
        if (connection.state() == CServiceState::Answering)
            return {CStepAnswer::NoQueue, QString()};
        return answerOf(false);
    }
    cups_dinfo_t *info = cupsCopyDestInfo(http, dest);
    const ipp_status_t status = info ? cupsCreateDestJob(http, dest, info, job, title, count, options)
                                     : cupsLastError();
    cupsFreeDestInfo(info);
    cupsFreeDests(1, dest);
    return answerOf(taken(status) && *job > 0);
}

CStepAnswer CCupsQueue::startDocument(const char *queue, int job, const char *title)
{
    http_t *http = connection.ready();
    return answerOf(http && cupsStartDocument(http, queue, job, title, CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE);
}

CStepAnswer CCupsQueue::writeDocument(const char *data, size_t size)
{
    http_t *http = connection.current();
    return answerOf(http && cupsWriteRequestData(http, data, size) == HTTP_STATUS_CONTINUE);
}

// cupsFinishDocument gives the last status libcups saw, which after a wait
// that ran out is still Create-Job's success: the answer itself is looked
// at, read as cupsFinishDocument reads it.
CStepAnswer CCupsQueue::finishDocument(const char *queue)
{
    http_t *http = connection.current();
    if (!http)
        return answerOf(false);
    const QByteArray resource = QByteArrayLiteral("/printers/") + queue;
    ipp_t *response = cupsGetResponse(http, resource.constData());
    const bool done = response && taken(ippGetStatusCode(response));
    ippDelete(response);
    return answerOf(done);
}

CStepAnswer CCupsQueue::cancelJob(const char *queue, int job)
{
    http_t *http = connection.ready();
    return answerOf(http && taken(cupsCancelJob2(http, queue, job, 0)));
}

CStepAnswer CCupsQueue::answerOf(bool done) const
{
    switch (connection.state()) {
    case CServiceState::Unreachable:
        return {CStepAnswer::Unreachable, connection.failure()};
    case CServiceState::Silent:
        return {CStepAnswer::Silent, connection.failure()};
    case CServiceState::Answering:
        break;
    }
    if (done)
        return {};
    const char *text = cupsLastErrorString();
    return {CStepAnswer::Refused, reasonOf(QString::fromUtf8(text ? text : ippErrorString(cupsLastError())))};
}

// Sends document as the one document of job; false, with *error, when the
// queue did not take it whole. Nothing is finished after a step that
// failed, so that no part of the document is printed as the whole.
bool sendDocument(CPrintQueue &queue, const CPrintJob &job, int id, QIODevice *document, QString *error)
{
    const char *name = job.queue.constData();
    CStepAnswer answer = queue.startDocument(name, id, job.title.constData());
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (qint64 read = 0;
         answer.kind == CStepAnswer::Done && (read = document->read(chunk.data(), chunk.size())) != 0;) {
        if (read < 0) {
            *error = QStringLiteral("Печать не завершена: страницы для «%1» не прочитаны: %2.")
                         .arg(job.printer, document->errorString());
            return false;
        }
        answer = queue.writeDocument(chunk.constData(), size_t(read));
    }
    if (answer.kind == CStepAnswer::Done)
        answer = queue.finishDocument(name);
    if (answer.kind == CStepAnswer::Done)
        return true;
    *error = answer.kind == CStepAnswer::Refused || answer.kind == CStepAnswer::NoQueue
                 ? QStringLiteral("Печать не завершена: очередь «%1» не приняла документ: %2.")
                       .arg(job.printer, reasonOf(answer.reason))
                 : QStringLiteral("Печать не завершена: служба печати %1 не подтвердила, что приняла документ "
                                  "для «%2»: %3.")
                       .arg(printServiceName(), job.printer, answer.reason);
    return false;
}

// Why the queue took no job.
QString notStarted(const QString &printer, const CStepAnswer &answer)
{
    switch (answer.kind) {
    case CStepAnswer::NoQueue:
        return QStringLiteral("Печать не начата: очереди «%1» больше нет.").arg(printer);
    case CStepAnswer::Unreachable:
        return QStringLiteral("Печать на «%1» не начата: служба печати %2 не запущена или недоступна: %3.")
            .arg(printer, printServiceName(), answer.reason);
    case CStepAnswer::Silent:
        return QStringLiteral("Печать на «%1» не начата: служба печати %2 не ответила: %3. Если задание успело "
                              "создаться, оно может остаться в очереди.")
            .arg(printer, printServiceName(), answer.reason);
    case CStepAnswer::Refused:
    case CStepAnswer::Done:
        break;
    }
    return QStringLiteral("Печать не начата: очередь «%1» не приняла задание: %2.").arg(printer, reasonOf(answer.reason));
}

// What became of job id, whose cancel was asked for: cancelled only where
// the scheduler said so.
QString cancelOutcome(int id, const CStepAnswer &answer)
{
    switch (answer.kind) {
    case CStepAnswer::Done:
        return QStringLiteral(" Задание %1 отменено.").arg(id);
    case CStepAnswer::Refused:
    case CStepAnswer::NoQueue:
        return QStringLiteral(" Задание %1 не отменено: %2.").arg(id).arg(reasonOf(answer.reason));
    case CStepAnswer::Silent:
    case CStepAnswer::Unreachable:
        break;
    }
    return QStringLiteral(" Задание %1 может остаться в очереди: служба печати не ответила на его отмену (%2).")
        .arg(id)
        .arg(answer.reason);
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
    std::unique_ptr<CPrintQueue> own;
    CPrintQueue *queue = installed;
    if (!queue) {
        own = std::make_unique<CCupsQueue>();
        queue = own.get();
    }
    const char *name = job.queue.constData();
    int id = 0;
    const CStepAnswer created = queue->createJob(name, job.title.constData(), options.size(), options.data(), &id);
    if (created.kind != CStepAnswer::Done) {
        *error = notStarted(job.printer, created);
        return false;
    }
    if (sendDocument(*queue, job, id, document, error))
        return true;
    *error += cancelOutcome(id, queue->cancelJob(name, id));
    return false;
}
