#pragma once

// A print job handed to a printer's queue through CUPS one step at a time,
// each step's answer looked at, so that a queue that does not take the job
// is told. (Qt's own engine hands the job over when the painter ends, from
// a temporary file it checks no write of, and drops the queue's answer.)
// The steps go through one seam, CPrintQueue, that tests replace.

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

#include <cups/cups.h>

class QIODevice;
class QPrinter;

// What a job asks of its queue: what the print dialog chose on the printer.
struct CPrintJob
{
    // The printer as the dialog names it, an instance after "/".
    QString printer;
    // The queue CUPS knows: the printer without its instance.
    QByteArray queue;
    QByteArray title;
    // CUPS's options, name and value: the paper, copies and their
    // collation, the sides, the orientation, then the queue's own options
    // set in the dialog's properties.
    QVector<QPair<QByteArray, QByteArray>> options;
};

// The job the print dialog set up on printer; an empty queue where it
// names none.
CPrintJob printJob(QPrinter *printer);

// The steps of a job as CUPS takes them, through the system's scheduler;
// each answers as the CUPS call of its name does.
class CPrintQueue
{
public:
    virtual ~CPrintQueue() = default;

    // The job's number; 0 when the queue did not take the job.
    virtual int createJob(const char *queue, const char *title, int count, cups_option_t *options);
    // The one document of job, in PDF: HTTP_STATUS_CONTINUE when it may be sent.
    virtual http_status_t startDocument(const char *queue, int job, const char *title);
    virtual http_status_t writeDocument(const char *data, size_t size);
    virtual ipp_status_t finishDocument(const char *queue);
    virtual void cancelJob(const char *queue, int job);
    // Why the last step failed, as CUPS says it.
    virtual QString lastError();
    // Whether CUPS has the queue.
    virtual bool hasQueue(const char *queue);
};

CPrintQueue &printQueue();
// Installs steps in place of CUPS's (not owned); null restores CUPS's.
void setPrintQueue(CPrintQueue *steps);

// Hands job to its queue with document, read to its end, as its PDF; false,
// with *error naming the printer and the queue's reason, or that the queue
// is gone, when the queue did not take it whole. A job whose document the
// queue did not take is cancelled. A queue that holds the job (paused) has
// taken it.
bool submitJob(const CPrintJob &job, QIODevice *document, QString *error);
