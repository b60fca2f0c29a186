#pragma once

// Files and folders the user may not write, while it lives: the tests run
// as root, whom access(2) lets write anything, so they answer in its place.

#include "model/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

class CUnwritableFiles
{
public:
    // code: why each may not be written (EACCES, EROFS, ...).
    explicit CUnwritableFiles(const QStringList &paths, int code = EACCES) : previous(writeAccess)
    {
        QStringList absolute;
        for (const QString &path : paths)
            absolute << QFileInfo(path).absoluteFilePath();
        writeAccess = [absolute, code](const QString &path, bool) {
            return absolute.contains(QFileInfo(path).absoluteFilePath()) ? code : 0;
        };
    }
    ~CUnwritableFiles() { writeAccess = previous; }
    CUnwritableFiles(const CUnwritableFiles &) = delete;
    CUnwritableFiles &operator=(const CUnwritableFiles &) = delete;

private:
    std::function<int(const QString &, bool)> previous;
};

// The names at which a write is refused, as rows of "kind" and "reason"
// (%1: the file kept, %2: its folder), for CRefusedName.
inline void addRefusedNameRows()
{
    QTest::newRow("a file") << "file" << "нет прав на запись в файл";
    QTest::newRow("a link to such a file") << "link" << "нет прав на запись в файл «%1», на который указывает ссылка";
    QTest::newRow("a file in a folder the user may not write") << "folder" << "нет прав на запись в каталог «%2»";
    QTest::newRow("a new file in such a folder") << "new in folder" << "нет прав на запись в каталог «%2»";
}

// The owner given to a link that another user may have put in a shared
// folder, one that names no user.
const uid_t kPlanter = 4244;

// The row of a link to the file, of another user, in a folder everyone may
// write (%3: the link), for CRefusedName; only root makes it.
inline void addPlantedLinkRow()
{
    QTest::newRow("a link of another user in a shared folder")
        << "planted link"
        << "ссылка «%3» на файл «%1» принадлежит пользователю «4244», а в её каталог могут писать и другие "
           "пользователи; по такой ссылке файл не записывается";
}

// A folder holding kept.<suffix> with "kept", and a name a write is refused
// at, of a kind of addRefusedNameRows or addPlantedLinkRow: the file
// itself, a link to it (the file may not be written, or the link is of
// another user in a folder everyone may write), or it or a new name in a
// folder that may not be written.
class CRefusedName
{
public:
    CRefusedName(const QString &kind, const QString &suffix)
        : keptFile(dir.filePath(QStringLiteral("kept.") + suffix)),
          name(kind == QLatin1String("file") || kind == QLatin1String("folder")
                   ? keptFile
                   : dir.filePath(QStringLiteral("link.") + suffix)),
          link(kind.contains(QLatin1String("link")))
    {
        QFile kept(keptFile);
        made = kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4;
        kept.close();
        if (link)
            made = made && QFile::link(keptFile, name);
        if (kind == QLatin1String("planted link"))
            made = made && ::lchown(QFile::encodeName(name).constData(), kPlanter, kPlanter) == 0
                   && ::chmod(QFile::encodeName(dir.path()).constData(), 01777) == 0;
        before = entries();
        if (kind != QLatin1String("planted link"))
            unwritable = std::make_unique<CUnwritableFiles>(
                QStringList{kind.contains(QLatin1String("folder")) ? dir.path() : keptFile});
    }

    // The file kept, and the name written.
    QString file() const { return keptFile; }
    QString path() const { return name; }
    // The reason of a row, naming the file, its folder and the name.
    QString reason(QString text) const
    {
        return text.replace(QStringLiteral("%1"), keptFile)
            .replace(QStringLiteral("%2"), dir.path())
            .replace(QStringLiteral("%3"), name);
    }
    // Whether the file, the link and the folder are as they were made.
    bool kept() const
    {
        QFile kept(keptFile);
        return made && kept.open(QIODevice::ReadOnly) && kept.readAll() == "kept" && entries() == before
               && (!link || QFileInfo(name).symLinkTarget() == keptFile);
    }

private:
    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    const QString keptFile;
    const QString name;
    const bool link;
    bool made = false;
    QStringList before;
    std::unique_ptr<CUnwritableFiles> unwritable;
};
