#pragma once

// A print system's scheduler for tests: a local socket in a folder of its
// own, which libcups on the test's thread is pointed at while it lives
// (cupsSetServer), served by a thread that reads each IPP request and
// answers it as the test says, or says nothing and keeps the connection
// open. Answers are made with libcups' own functions.

#include <cups/cups.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class CFakeScheduler
{
public:
    // The answer to a request, or null for none.
    using Answer = std::function<ipp_t *(ipp_t *request)>;

    // listening false: nothing at the socket's name, as where no scheduler
    // runs.
    explicit CFakeScheduler(Answer answer, bool listening = true) : answer(std::move(answer))
    {
        socketPath = QFile::encodeName(folder.filePath(QStringLiteral("cups.sock")));
        if (listening && ::pipe(stopPipe) == 0 && listen())
            thread = std::thread([this] { serve(); });
        cupsSetServer(socketPath.constData());
    }
    ~CFakeScheduler()
    {
        cupsSetServer(nullptr);
        if (thread.joinable()) {
            const char stop = 0;
            if (::write(stopPipe[1], &stop, 1) == 1)
                thread.join();
            else
                thread.detach();
        }
        for (const int fd : {stopPipe[0], stopPipe[1], listener})
            if (fd >= 0)
                ::close(fd);
    }
    CFakeScheduler(const CFakeScheduler &) = delete;
    CFakeScheduler &operator=(const CFakeScheduler &) = delete;

    QByteArray path() const { return socketPath; }
    // The operations asked, in order.
    QList<ipp_op_t> operations() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return asked;
    }
    // The data that followed the last request that had any: a document.
    QByteArray document() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return data;
    }
    // The job attributes of the last Create-Job, "name=value".
    QStringList jobAttributes() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return attributes;
    }

private:
    bool listen()
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(socketPath.size()) >= sizeof(address.sun_path))
            return false;
        qstrcpy(address.sun_path, socketPath.constData());
        listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        return listener >= 0 && ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0
               && ::listen(listener, 16) == 0;
    }

    void serve()
    {
        std::vector<http_t *> clients;
        for (;;) {
            std::vector<pollfd> fds{{stopPipe[0], POLLIN, 0}, {listener, POLLIN, 0}};
            for (http_t *client : clients)
                fds.push_back({httpGetFd(client), POLLIN, 0});
            if (::poll(fds.data(), fds.size(), -1) < 0 || fds[0].revents)
                break;
            for (size_t i = clients.size(); i-- > 0;) {
                if (fds[i + 2].revents && !serveRequest(clients[i])) {
                    httpClose(clients[i]);
                    clients.erase(clients.begin() + long(i));
                }
            }
            if (fds[1].revents)
                if (http_t *client = httpAcceptConnection(listener, 1))
                    clients.push_back(client);
        }
        for (http_t *client : clients)
            httpClose(client);
    }

    // Reads one request and answers it, or not; false once the connection
    // is done with.
    bool serveRequest(http_t *client)
    {
        char uri[1024];
        const http_state_t state = httpReadRequest(client, uri, sizeof(uri));
        if (state == HTTP_STATE_ERROR || state >= HTTP_STATE_UNKNOWN_METHOD)
            return false;
        http_status_t status;
        while ((status = httpUpdate(client)) == HTTP_STATUS_CONTINUE) {
        }
        if (status != HTTP_STATUS_OK)
            return false;
        if (state != HTTP_STATE_POST) {
            // A PPD asked for, say: there is none. Length 0 is a chunked
            // body to libcups, ended by an empty chunk.
            httpClearFields(client);
            httpSetLength(client, 0);
            return httpWriteResponse(client, HTTP_STATUS_NOT_FOUND) == 0 && httpWrite2(client, "", 0) == 0
                   && httpFlushWrite(client) >= 0;
        }
        if (httpGetExpect(client) == HTTP_STATUS_CONTINUE)
            httpWriteResponse(client, HTTP_STATUS_CONTINUE);
        ipp_t *request = ippNew();
        ipp_state_t read;
        while ((read = ippRead(client, request)) != IPP_STATE_DATA) {
            if (read == IPP_STATE_ERROR) {
                ippDelete(request);
                return false;
            }
        }
        record(client, request);
        ipp_t *response = answer(request);
        ippDelete(request);
        if (!response)
            return true;
        httpClearFields(client);
        httpSetField(client, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
        httpSetLength(client, ippLength(response));
        bool written = httpWriteResponse(client, HTTP_STATUS_OK) == 0;
        ipp_state_t sent = IPP_STATE_IDLE;
        while (written && (sent = ippWrite(client, response)) != IPP_STATE_DATA)
            written = sent != IPP_STATE_ERROR;
        ippDelete(response);
        return written && httpFlushWrite(client) >= 0;
    }

    void record(http_t *client, ipp_t *request)
    {
        QByteArray following;
        char buffer[65536];
        for (ssize_t bytes; (bytes = httpRead2(client, buffer, sizeof(buffer))) > 0;)
            following.append(buffer, int(bytes));
        QStringList job;
        for (ipp_attribute_t *attribute = ippFirstAttribute(request); attribute;
             attribute = ippNextAttribute(request)) {
            if (ippGetGroupTag(attribute) != IPP_TAG_JOB)
                continue;
            char value[1024];
            ippAttributeString(attribute, value, sizeof(value));
            job << QStringLiteral("%1=%2").arg(QString::fromUtf8(ippGetName(attribute)), QString::fromUtf8(value));
        }
        const std::lock_guard<std::mutex> lock(mutex);
        asked << ippGetOperation(request);
        if (!following.isEmpty())
            data = following;
        if (ippGetOperation(request) == IPP_OP_CREATE_JOB)
            attributes = job;
    }

    QTemporaryDir folder;
    QByteArray socketPath;
    Answer answer;
    int listener = -1;
    int stopPipe[2] = {-1, -1};
    std::thread thread;
    mutable std::mutex mutex;
    QList<ipp_op_t> asked;
    QByteArray data;
    QStringList attributes;
};

// An answer to request with status, and message as its status-message.
inline ipp_t *answerTo(ipp_t *request, ipp_status_t status, const char *message = nullptr)
{
    ipp_t *response = ippNewResponse(request);
    ippSetStatusCode(response, status);
    if (message)
        ippAddString(response, IPP_TAG_OPERATION, IPP_TAG_TEXT, "status-message", nullptr, message);
    return response;
}

// Adds the description of the queue name that accepts jobs, as libcups
// reads a printer from an answer.
inline void addQueue(ipp_t *response, const char *name)
{
    char uri[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     name);
    ippAddSeparator(response);
    ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, name);
    ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_URI, "printer-uri-supported", nullptr, uri);
    ippAddInteger(response, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
    ippAddBoolean(response, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    ippAddInteger(response, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-type", CUPS_PRINTER_LOCAL);
}

// The queue a request names by its printer-uri; empty where it names none.
inline QByteArray queueOf(ipp_t *request)
{
    const char *uri = ippGetString(ippFindAttribute(request, "printer-uri", IPP_TAG_URI), 0, nullptr);
    char scheme[32], user[256], host[256], resource[1024];
    int port = 0;
    if (!uri
        || httpSeparateURI(HTTP_URI_CODING_ALL, uri, scheme, sizeof(scheme), user, sizeof(user), host, sizeof(host),
                           &port, resource, sizeof(resource))
               < HTTP_URI_STATUS_OK)
        return QByteArray();
    const QByteArray path(resource);
    return path.startsWith("/printers/") ? path.mid(10) : QByteArray();
}
