#pragma once

// The frame of a reconciliation: its output (a log pane and two status
// captions), the file scan that reads the scanned directories into the
// document index, and the reports on what the index met.

#include <QElapsedTimer>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVector>

class CDocKey;
class CRepository;
class CDocIndex;
class CUfebsReader;
struct CAnalysisRecord;
struct CRefusedFile;
struct CRepositoryDir;
class QFileInfo;
class QLabel;
class QPlainTextEdit;

struct CAnalysisCounts
{
    int operations = 0; // statement entries reconciled
    int errors = 0;     // findings reported

    CAnalysisCounts &operator+=(const CAnalysisCounts &other);
};

class CAnalysis
{
public:
    CAnalysis() = default;
    virtual ~CAnalysis() = default;
    CAnalysis(const CAnalysis &) = delete;
    CAnalysis &operator=(const CAnalysis &) = delete;

    virtual CAnalysisCounts exec() = 0;

    // Attaches the widgets (not owned) and empties them. Without them every
    // output operation does nothing.
    void setOutput(QPlainTextEdit *log, QLabel *timeCaption, QLabel *countsCaption);
    void clearOutput();
    void clearLog();
    void clearCaptions();

    // "[dd.MM.yyyy hh:mm:ss] text".
    void log(const QString &text);
    // ">>> prefix (EDNo, DD.MM.YYYY, EDAuthor): text"; without a key
    // ">>> prefix" followed directly by the text.
    void reportLine(const QString &prefix, const CDocKey *key, const QString &text);
    // "Файл path не прочитан: reason", the reason on one line.
    void logUnreadFile(const QString &path, const QString &reason);
    // Shows the text in the counts caption and lets the window repaint.
    void showStatus(const QString &text);
    void showProgress(const QString &caption, const CAnalysisCounts &counts);
    void showProgress(const QString &caption, int milliseconds);

    // Lists both directories and reads every file not read before, or
    // changed since, into the index; the number of files read.
    int scanFiles();
    void reportDuplicates();
    // Confirmations and notices left out of matching for want of EDRefID.
    void reportUnreferenced();
    // The files the last scan left out, by name, with why.
    void reportUnread();
    // The files of kinds the program does not read, by name.
    void reportOtherKinds();
    // How many files the last scan left out.
    int unreadFiles() const;

    // Forgets every file read and empties the index.
    static void clearAll();

protected:
    // Milliseconds since the last scan started.
    int elapsed() const;

private:
    void logDirState(int index);
    bool readFile(CRepositoryDir &dir, const QFileInfo &file);
    bool skipFile(CRepositoryDir &dir, const QString &path, const QString &reason);
    bool leaveOut(CRepositoryDir &dir, const QString &path, const CRefusedFile &refused);
    void reportFiles(const QString &header, QMap<QString, QString> CRepositoryDir::*files);
    void reportRecords(const QString &header, const QVector<CAnalysisRecord> &records,
                       QString (*text)(const CAnalysisRecord &));

    QPointer<QPlainTextEdit> logView;
    QPointer<QLabel> timeCaption;
    QPointer<QLabel> countsCaption;
    QElapsedTimer runStart;
};

// Process-wide, constructed in this order and destroyed in reverse.
extern CRepository repository;
extern CUfebsReader scanReader;
extern CDocIndex docIndex;
