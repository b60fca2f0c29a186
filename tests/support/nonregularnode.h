#pragma once

// Nodes that are no regular files, made at a name for tests: a folder, a
// named pipe, a socket (listened on while the object lives) or a character
// device like /dev/null, which only root can make.

#include <QDir>
#include <QFile>
#include <QString>
#include <QtTest>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

// The kinds, with the reason a save gives for each, as _data() rows.
inline void addNonRegularNodeRows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "folder" << "это каталог, а не файл";
    QTest::newRow("named pipe") << "pipe" << "именованный канал — не обычный файл";
    QTest::newRow("socket") << "socket" << "сокет — не обычный файл";
    QTest::newRow("character device") << "device" << "устройство — не обычный файл";
}

class CNonRegularNode
{
public:
    CNonRegularNode(const QString &path, const QString &kind) : name(QFile::encodeName(path))
    {
        if (kind == QLatin1String("folder"))
            made = QDir().mkdir(path);
        else if (kind == QLatin1String("pipe"))
            made = ::mkfifo(name.constData(), 0600) == 0;
        else if (kind == QLatin1String("socket"))
            made = listen();
        else
            made = ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
        made = made && ::lstat(name.constData(), &status) == 0;
    }
    ~CNonRegularNode()
    {
        if (socket >= 0)
            ::close(socket);
    }
    CNonRegularNode(const CNonRegularNode &) = delete;
    CNonRegularNode &operator=(const CNonRegularNode &) = delete;

    bool isMade() const { return made; }
    // The same node, of the same kind, is at the name.
    bool unchanged() const
    {
        struct stat now;
        return ::lstat(name.constData(), &now) == 0 && now.st_mode == status.st_mode && now.st_ino == status.st_ino
               && now.st_rdev == status.st_rdev;
    }

private:
    bool listen()
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        return socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
               && ::listen(socket, 1) == 0;
    }

    QByteArray name;
    struct stat status = {};
    int socket = -1;
    bool made = false;
};

// Makes the node of the row at path, or skips the row of a device when the
// test does not run as root.
#define MAKE_NON_REGULAR_NODE(node, path, kind)                                                                           \
    CNonRegularNode node(path, kind);                                                                                    \
    if (!node.isMade() && kind == QLatin1String("device") && ::geteuid() != 0)                                        \
        QSKIP("a device is made only by root");                                                                       \
    QVERIFY(node.isMade())
