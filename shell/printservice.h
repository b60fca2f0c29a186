#pragma once

// The print system's scheduler (CUPS), asked within a bound. libcups waits
// 60 s for each answer on its default connection, and Qt's print support
// asks it there several times for a printer, a print dialog and the
// dialog's Print: a scheduler that does not answer froze the window for
// minutes. The program asks on connections of its own, where a wait ends
// once nothing has moved for a few seconds, and asks before Qt does.

#include <QByteArray>
#include <QString>

#include <optional>

#include <cups/cups.h>

// How the scheduler took the last request.
enum class CServiceState {
    // It answered, whatever it said.
    Answering,
    // No connection could be made: not running, refused, or no way there.
    Unreachable,
    // No answer in time, or the connection was lost before one came.
    Silent,
};

// A connection of the program's own to the scheduler (the one libcups was
// set to before a CPrintService hid it); every wait on it ends once the
// scheduler has neither answered nor taken more of what was sent for
// kPatienceMs.
class CCupsConnection
{
public:
    // Connects within kPatienceMs.
    CCupsConnection();
    ~CCupsConnection();
    CCupsConnection(const CCupsConnection &) = delete;
    CCupsConnection &operator=(const CCupsConnection &) = delete;

    static constexpr int kPatienceMs = 4000;

    // The connection for a new request, connected anew within the bound
    // where the last request left it unfit (libcups would take up to 30 s
    // for that); null where the scheduler cannot be reached.
    http_t *ready();
    // The connection for the rest of a request under way.
    http_t *current();
    // How the last request on it went (or the connection, where none could
    // be made).
    CServiceState state() const;
    // The system's reason where the state is not Answering.
    QString failure() const;

private:
    void open();

    http_t *http = nullptr;
    // errno of a connection that could not be made.
    int refusal = 0;
    QString unresolved;
    // Bytes sent that the scheduler had not taken at the last look.
    int unsent = 0;
};

// The scheduler as the clerk is told of it: "CUPS (/run/cups/cups.sock)".
QString printServiceName();

// While one lives, libcups' default connection on this thread goes to a
// server that refuses at once; CCupsConnection still reaches the scheduler.
class CSchedulerHidden
{
public:
    CSchedulerHidden();
    ~CSchedulerHidden();
    CSchedulerHidden(const CSchedulerHidden &) = delete;
    CSchedulerHidden &operator=(const CSchedulerHidden &) = delete;

    // Whether one lives on this thread.
    static bool active();
};

// While one lives, Qt's print support on this thread (which asks on
// libcups' default connection) is kept from waiting on a scheduler that
// did not answer a request of the program's own, made first: libcups is
// pointed for the while at a server that refuses at once (the setting is
// the thread's own in libcups), so that a print dialog lists no printers
// and offers a file. Nested ones take the outer one's answer where it hid
// the scheduler, and ask again where it did not.
class CPrintService
{
public:
    CPrintService();

    CServiceState state() const { return answer; }
    // The system's reason where it did not answer.
    QString reason() const { return why; }
    // What the clerk is told where the scheduler did not answer this one:
    // empty where it answered, or could not be reached at all (then Qt
    // finds no printers at once, as where there is no print system), and
    // in one nested in one that told it.
    QString silence() const;

private:
    CServiceState answer = CServiceState::Answering;
    QString why;
    bool inherited = false;
    std::optional<CSchedulerHidden> hide;
};
