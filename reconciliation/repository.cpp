/*
 * Lists the sent and received message directories named in the settings and keeps what each held.
 * The constructor ties dirs[0] to SndDir and sentFiles, and dirs[1] to ChkDir and receivedFiles,
 * so rescanDir fills the public lists through each record's pointers. rescan relists both
 * directories but keeps readNames and refused; clear empties those too.
 */
#include "reconciliation/repository.h"

#include "model/settings.h"
#include "transport/xmlinput.h"

#include <QDir>

const qint64 kMaxFileSize = kMaxInputSize;

CFileStamp CFileStamp::of(const QFileInfo &file, int fileId)
{
    CFileStamp stamp;
    stamp.size = file.size();
    stamp.modified = file.lastModified();
    stamp.changed = file.metadataChangeTime();
    stamp.fileId = fileId;
    return stamp;
}

bool CFileStamp::sameFile(const CFileStamp &other) const
{
    // fileId is left out of the comparison, so a stamp taken now matches one stored with its index
    // number.
    return size == other.size && modified == other.modified && changed == other.changed;
}

CRepository::CRepository() : maxFileSize(kMaxFileSize)
{
    dirs.resize(2);
    dirs[0].path = &Settings::SndDir;
    dirs[0].files = &sentFiles;
    dirs[1].path = &Settings::ChkDir;
    dirs[1].files = &receivedFiles;
}

CRepository::~CRepository()
{
    clear();
}

int CRepository::rescanDir(CRepositoryDir &dir)
{
    // These are emptied before any check, so a directory that cannot be listed leaves an empty
    // listing rather than the previous one.
    dir.files->clear();
    dir.unread.clear();
    dir.otherKinds.clear();
    const QString &path = *dir.path;
    if (path.isEmpty() || QDir::isRelativePath(path)) {
        dir.state = CDirState::NotConfigured;
        return 0;
    }
    const QFileInfo info(path);
    if (!info.isDir()) {
        dir.state = CDirState::Missing;
        return 0;
    }
    if (!info.isReadable() || !info.isExecutable()) {
        dir.state = CDirState::Unreadable;
        return 0;
    }
    dir.state = CDirState::Listed;
    *dir.files = QDir(path).entryInfoList(QDir::Files, QDir::Name);
    return dir.files->size();
}

int CRepository::rescan()
{
    int total = 0;
    for (CRepositoryDir &dir : dirs)
        total += rescanDir(dir);
    return total;
}

void CRepository::clear()
{
    for (CRepositoryDir &dir : dirs) {
        dir.files->clear();
        dir.readNames.clear();
        dir.refused.clear();
        dir.unread.clear();
        dir.otherKinds.clear();
    }
}
