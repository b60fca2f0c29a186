#pragma once

// The program's configuration: the values of Tavrik.ini in the application
// directory, held process-wide. EDNo and fileNum are counters that live in
// the file: each use reads, advances and rewrites them there, under a lock,
// through a draft beside the file; the drafts of a process killed meanwhile
// go with a write ten minutes later. Where Tavrik.ini is a link, the file
// it names is the one written, and the lock and drafts are beside that
// file, so that copies reaching one file by links of their own take turns.
// The lock is one the system releases with its holder (CFileLock), on a
// lock file that stays, and the file keeps its group and permissions
// through every write. A write changes only the
// lines of the values it changes, and puts a new value after the last
// line of its group: every other byte of the file stays, a UTF-8 byte
// order mark included (when the file so changed would not read back with
// the values written, QSettings' own text is written instead, after the
// mark). A write replaces the file only while it is as the write read it:
// a change another hand makes meanwhile is read, and the write made again
// on it.
// A counter that is no whole number from 1, or that cannot be stored, is
// an error: the operation then fails and says why (error, when given).
// The file is read only when it is a regular file of at most kMaxIniSize
// bytes in which every value ends on its own line and every line is one
// QSettings takes in; the text after a UTF-8 byte order mark reads as UTF-8.
// Until it is read the values are the defaults. A value holding a comma,
// which QSettings reads as a list, is taken as its text.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace Settings {

extern const QString kIniFileName;
extern const qint64 kMaxIniSize;

extern QString appDir;
extern QString iniPath;
// How long a counter use waits for the update lock while one holder keeps
// it, and writes again while another hand keeps changing the file (10 s).
extern int lockWaitMs;
// For tests: called by each write under the lock once the new text is on
// disk, just before the last look that the file is still as read; only
// the rename comes after that look.
extern std::function<void()> beforeReplace;

extern QString EDNo;
extern QString EDDate;
extern QString EDAuthor;
extern QString SystemCode;
extern QString Encoding;
extern QString HostName;
extern QString DatabaseName;
extern QString UserName;
extern QString SndDir;
extern QString ChkDir;
extern QString fileNum;
extern QString inDir;
extern QString outDir;
extern QString execMode;
extern QString timeout;

// Sets the paths and makes sure the counters exist; only the first call of
// a process does anything. The second form takes the directory to use in
// place of the application's.
void init();
void init(const QString &directory);
void initCounters();
// Why no number can be drawn at all, found by init: the folder of the
// settings file locks no file, or takes no lock file. Empty otherwise; any
// other failure shows at the first draw.
QString startWarning();

// False, with the values left as they were, when the file cannot be read.
bool load(QString *error = nullptr);
// Writes every value back; a counter is never set below what the file holds.
// False when the file cannot be written.
bool save(QString *error = nullptr);

// Every number is drawn together with the EDDate and EDAuthor the file
// holds at that moment, under the same lock: those that differ from the
// values held become them, and notifier() says so.

// A message number with the operational day and author it belongs to.
struct CEdIdentity
{
    QString number;
    QString day;
    QString author;
};
// The identity to give a message now; the file keeps the next number.
// False on failure, and when the file's EDDate is no date or its EDAuthor
// is not ten digits: then no number is drawn.
bool nextEdIdentity(CEdIdentity *identity, QString *error = nullptr);
// The number alone, whatever the day. Empty on failure.
QString nextEdNo(QString *error = nullptr);
// prefix_YYYYMMDD_NNNNNN from the file's EDDate and the file counter, which
// advances. Empty on failure, and when EDDate is no date: then no number is
// drawn.
QString nextFileName(const QString &prefix, QString *error = nullptr);
// What a draw of a file name asks of the file besides a day that is a
// date: for a file of messages, an author of ten digits too.
enum class NameUse { AnyFile, Messages };
// The same, passing over the names for which taken is true: the counter
// is written once, past the name handed out.
QString nextFreeFileName(const QString &prefix, const std::function<bool(const QString &name)> &taken,
                         QString *error = nullptr, NameUse use = NameUse::AnyFile);
// Takes the file's EDDate and EDAuthor as a draw does, without drawing.
// The file is read only when it changed since it was last read (another
// file at the name, another size or time), and nothing is written. False
// when the file cannot be read.
bool reloadIdentity(QString *error = nullptr);

// Says when values held were read again from the file: by load, or by a
// draw or reloadIdentity that found another day or author there.
class CNotifier : public QObject
{
    Q_OBJECT

signals:
    void reloaded();
};
CNotifier *notifier();

// While one lives, the draws hand out the numbers of blocks that it
// reserves, one write of the file a block, as many numbers as are still
// wanted of the counter (at least one), each with the day and author of
// its block. At its end the numbers of a block not handed out go back,
// with one write, when the file still holds the number past the block and
// the block's day; those handed out stay used.
class CCounterBlocks
{
public:
    CCounterBlocks(qint64 edNos, qint64 fileNums);
    ~CCounterBlocks();
    CCounterBlocks(const CCounterBlocks &) = delete;
    CCounterBlocks &operator=(const CCounterBlocks &) = delete;
};

// The options dialog's write: the values edited as they stand, a counter
// even below what the file holds (the dialog has asked the user), and the
// values but the counters that the file lacks; every other key stays as
// the file holds it. False when the file cannot be written.
bool saveEdited(const QList<const QString *> &edited, QString *error = nullptr);
// Every value in memory, and the same put back (after a write that failed).
QStringList values();
void restore(const QStringList &values);
enum Counter { EdNoCounter = 1, FileNumCounter = 2 };
// The number a counter holds in the file now (0 when absent, not a number,
// or the file cannot be read).
qint64 storedCounter(Counter counter);
// The number a counter's text stands for: a whole number from 1, digits
// only; -1 for any other text, which the counter operations refuse.
qint64 counterValue(const QString &text);
// Why EDDate cannot be the operational day of messages and file names: it
// is empty or no date written YYYY-MM-DD, or, when the settings file cannot
// be read, why not. Empty when it is such a date.
QString edDateError();
// Whether a text is an author's identifier (UIS): ten digits.
bool authorValid(const QString &author);
// Why EDAuthor cannot be the author of messages: it is not ten digits.
// Empty when it is.
QString edAuthorError();
// The automatic-mode interval: timeout when it is a positive whole number
// of milliseconds, else 1000.
int timeoutInterval();

QString absolutePath(const QString &path);
QString systemCodeName();
QString modeName();

} // namespace Settings
