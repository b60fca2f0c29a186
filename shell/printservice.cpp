#include "shell/printservice.h"

#include <cerrno>
#include <cstring>

#include <linux/sockios.h>
#include <sys/ioctl.h>

namespace {

// A local socket that cannot be: connecting to it fails at once.
const char kNoServer[] = "/dev/null/cups";

// libcups' server and port while a CSchedulerHidden lives on this thread;
// libcups keeps them per thread too.
struct Hidden
{
    int depth = 0;
    QByteArray server;
    int port = 0;
    // How the scheduler took the question, and why, where a CPrintService
    // hid it.
    CServiceState state = CServiceState::Silent;
    QString reason;
};
thread_local Hidden hidden;

QByteArray schedulerServer()
{
    return hidden.depth > 0 ? hidden.server : QByteArray(cupsServer());
}

int schedulerPort()
{
    return hidden.depth > 0 ? hidden.port : ippPort();
}

// A wait goes on while the scheduler takes what was sent, however slowly:
// only one that has moved nothing for a whole period gives up.
int keepWaiting(http_t *http, void *data)
{
    auto *unsent = static_cast<int *>(data);
    int now = 0;
    if (::ioctl(httpGetFd(http), SIOCOUTQ, &now) != 0)
        return 0;
    const bool moved = now < *unsent;
    *unsent = now;
    return moved ? 1 : 0;
}

// Errors of a connection that was never made, rather than one that went
// unanswered.
bool unreachable(int error)
{
    switch (error) {
    case ECONNREFUSED:
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETUNREACH:
        return true;
    default:
        return false;
    }
}

// What the clerk is told a reason by: the system's words.
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

CCupsConnection::CCupsConnection()
{
    open();
}

CCupsConnection::~CCupsConnection()
{
    httpClose(http);
}

void CCupsConnection::open()
{
    httpClose(http);
    refusal = 0;
    unresolved.clear();
    // Made without connecting, so that the reason a connection fails is
    // the connection's own.
    http = httpConnect2(schedulerServer().constData(), schedulerPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 0,
                        nullptr);
    if (!http) {
        unresolved = QString::fromUtf8(cupsLastErrorString());
        refusal = EHOSTDOWN;
        return;
    }
    if (httpReconnect2(http, kPatienceMs, nullptr) != 0) {
        // libcups says EHOSTDOWN where every address refused at once.
        refusal = httpError(http) == EHOSTDOWN ? ECONNREFUSED : httpError(http);
        httpClose(http);
        http = nullptr;
        return;
    }
    httpSetTimeout(http, kPatienceMs / 1000.0, keepWaiting, &unsent);
}

http_t *CCupsConnection::ready()
{
    const bool fit = http && httpGetState(http) == HTTP_STATE_WAITING && httpGetStatus(http) != HTTP_STATUS_ERROR
                     && httpGetStatus(http) < HTTP_STATUS_BAD_REQUEST
                     && qstricmp(httpGetField(http, HTTP_FIELD_CONNECTION), "close") != 0;
    if (!fit)
        open();
    return current();
}

http_t *CCupsConnection::current()
{
    if (http && ::ioctl(httpGetFd(http), SIOCOUTQ, &unsent) != 0)
        unsent = 0;
    return http;
}

CServiceState CCupsConnection::state() const
{
    if (!http)
        return refusal == ETIMEDOUT ? CServiceState::Silent : CServiceState::Unreachable;
    if (httpGetStatus(http) != HTTP_STATUS_ERROR && httpError(http) == 0)
        return CServiceState::Answering;
    return unreachable(httpError(http)) ? CServiceState::Unreachable : CServiceState::Silent;
}

QString CCupsConnection::failure() const
{
    if (!unresolved.isEmpty())
        return unresolved;
    return systemReason(http ? httpError(http) : refusal);
}

QString printServiceName()
{
    const QByteArray server = schedulerServer();
    const QString name = QString::fromLocal8Bit(server);
    return server.startsWith('/') ? QStringLiteral("CUPS (%1)").arg(name)
                                  : QStringLiteral("CUPS (%1:%2)").arg(name).arg(schedulerPort());
}

CPrintService::CPrintService()
{
    if (CSchedulerHidden::active()) {
        answer = hidden.state;
        why = hidden.reason;
        inherited = true;
    } else {
        // CUPS-Get-Default: a small question any scheduler answers.
        CCupsConnection connection;
        if (http_t *http = connection.ready()) {
            ipp_t *request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
            ippDelete(cupsDoRequest(http, request, "/"));
        }
        answer = connection.state();
        why = connection.failure();
    }
    if (answer == CServiceState::Answering)
        return;
    hide.emplace();
    hidden.state = answer;
    hidden.reason = why;
}

QString CPrintService::silence() const
{
    if (answer != CServiceState::Silent || inherited)
        return QString();
    return QStringLiteral("Служба печати %1 не отвечает (%2): список принтеров не получен, печатать можно "
                          "только в файл.")
        .arg(printServiceName(), why);
}

CSchedulerHidden::CSchedulerHidden()
{
    if (hidden.depth++ > 0)
        return;
    hidden.state = CServiceState::Silent;
    hidden.reason.clear();
    hidden.server = cupsServer();
    hidden.port = ippPort();
    cupsSetServer(kNoServer);
}

CSchedulerHidden::~CSchedulerHidden()
{
    if (--hidden.depth > 0)
        return;
    cupsSetServer(hidden.server.constData());
    ippSetPort(hidden.port);
}

bool CSchedulerHidden::active()
{
    return hidden.depth > 0;
}
