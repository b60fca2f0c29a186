#pragma once

// A print job handed to a printer's queue through CUPS one step at a time,
// each step's answer looked at, so that a queue that does not take the job
// is told. (Qt's own engine hands the job over when the painter ends, from
// a temporary file it checks no write of, and drops the queue's answer.)
// The steps go through one seam, CPrintQueue, that tests replace. No wait
// on the scheduler holds the window for more than some seconds (see
// shell/printservice.h).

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

// How the scheduler took one step of a job.
struct CStepAnswer
{
    enum Kind {
        Done,
        // The scheduler said no; reason is its own.
        Refused,
        // The scheduler answered that it has no such queue.
        NoQueue,
        // No answer in time, or the connection was lost before one came:
        // whether the step was done is not known.
        Silent,
        // No connection could be made: the scheduler is not running, or
        // refused it.
        Unreachable,
    };
    Kind kind = Done;
    // The scheduler's reason, or the system's.
    QString reason;
};

// The steps of a job as CUPS takes them, each on the scheduler's answer.
class CPrintQueue
{
public:
    virtual ~CPrintQueue() = default;

    // *job is the job's number once the queue took it.
    virtual CStepAnswer createJob(const char *queue, const char *title, int count, cups_option_t *options,
                                  int *job) = 0;
    // The one document of job, in PDF, which may then be sent.
    virtual CStepAnswer startDocument(const char *queue, int job, const char *title) = 0;
    virtual CStepAnswer writeDocument(const char *data, size_t size) = 0;
    // Done only where the scheduler answered that it took the whole
    // document.
    virtual CStepAnswer finishDocument(const char *queue) = 0;
    virtual CStepAnswer cancelJob(const char *queue, int job) = 0;
};

// Installs steps in place of CUPS's (not owned); null restores CUPS's,
// which go on a connection of the program's own, each wait on it bounded
// (CCupsConnection).
void setPrintQueue(CPrintQueue *steps);

// Hands job to its queue with document, read to its end, as its PDF; false,
// with *error naming the printer and what the scheduler said (or that it
// did not answer), when the queue did not take it whole. A job whose
// document the queue did not take is cancelled, and said to be only where
// the scheduler answered so. A queue that holds the job (paused) has taken
// it.
bool submitJob(const CPrintJob &job, QIODevice *document, QString *error);
