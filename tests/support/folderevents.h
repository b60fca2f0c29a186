#pragma once

// What happens to the entries of a folder from the object's making on, as
// inotify reports it: each event with the name it concerns. Events are
// queued as they happen, so those of a step are all there once it
// returns.

#include <QFile>
#include <QList>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

class CFolderEvents
{
public:
    // mask: the kinds watched (IN_OPEN, IN_CREATE, …).
    CFolderEvents(const QString &folder, uint32_t mask) : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        watched = inotify_add_watch(fd, QFile::encodeName(folder).constData(), mask) >= 0;
    }
    ~CFolderEvents() { ::close(fd); }
    CFolderEvents(const CFolderEvents &) = delete;
    CFolderEvents &operator=(const CFolderEvents &) = delete;

    bool isWatching() const { return watched; }

    // How many events of the kinds given concerned name (any name when
    // empty) since the last call. Each kind is watched for itself: the
    // system merges an event into the one before when they are alike.
    int take(const QString &name = QString(), uint32_t kinds = IN_ALL_EVENTS)
    {
        alignas(inotify_event) char buffer[64 * 1024];
        int count = 0;
        ssize_t size;
        while ((size = ::read(fd, buffer, sizeof buffer)) > 0) {
            for (const char *at = buffer; at < buffer + size;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                count += (event->mask & kinds)
                         && (name.isEmpty() || (event->len && QFile::decodeName(event->name) == name));
                at += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    }

private:
    int fd;
    bool watched = false;
};
