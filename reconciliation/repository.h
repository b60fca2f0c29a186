#pragma once

// The directories of sent and received message files that the
// reconciliation reads, with what each held when it was last read.

#include <QDateTime>
#include <QFileInfoList>
#include <QMap>
#include <QString>

#include <vector>

// How a file looked when it was read, and the number its documents carry
// in the document index.
struct CFileStamp
{
    qint64 size = -1;
    QDateTime modified;
    QDateTime changed;
    int fileId = 0;

    static CFileStamp of(const QFileInfo &file, int fileId = 0);
    // Same size and times: the file was not written, replaced or renamed over.
    bool sameFile(const CFileStamp &other) const;
};

// What the last listing of a directory found.
enum class CDirState {
    Listed,
    NotConfigured, // empty or relative path
    Missing,
    Unreadable,
};

// A file the reader refused, as it was then, and why.
struct CRefusedFile
{
    CFileStamp stamp;
    QString reason;
    bool kindNotRead = false; // CUfebsReader::kindNotRead
};

struct CRepositoryDir
{
    // The setting naming the directory, read at every rescan.
    const QString *path = nullptr;
    // The listing: sentFiles or receivedFiles of the repository.
    QFileInfoList *files = nullptr;
    // Absolute paths of the files read into the index.
    QMap<QString, CFileStamp> readNames;
    // Absolute paths of the files the reader refused for what they hold:
    // not read again while they stay as they were.
    QMap<QString, CRefusedFile> refused;
    // Absolute paths of the listed files that the last scan left out, with
    // why; emptied by every listing.
    QMap<QString, QString> unread;
    // The same for the files whose kind the program does not read: no
    // document a statement names can be in them.
    QMap<QString, QString> otherKinds;
    CDirState state = CDirState::Listed;
};

class CRepository
{
public:
    CRepository();
    virtual ~CRepository();

    // Lists one directory anew, files only, by name; the number listed.
    // An empty or relative path lists nothing: never the current directory.
    static int rescanDir(CRepositoryDir &dir);
    // Both directories; the number of files listed in both.
    int rescan();
    // Forgets both listings and every file read.
    void clear();

    // A number for the documents of the next file read.
    int nextFileId() { return ++lastFileId; }

    QFileInfoList sentFiles;
    QFileInfoList receivedFiles;
    // Index 0 the sent directory (SndDir), 1 the received one (ChkDir).
    std::vector<CRepositoryDir> dirs;
    // Larger files are not read.
    qint64 maxFileSize;

private:
    int lastFileId = 0;
};

// The default for maxFileSize: the largest file the reader reads.
extern const qint64 kMaxFileSize;
