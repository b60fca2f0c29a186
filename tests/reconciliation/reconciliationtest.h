#pragma once

// Shared by the reconciliation tests: scratch directory trees, and the log
// pane and captions that the reconciliation writes to.

#include "model/settings.h"
#include "reconciliation/analysis.h"
#include "reconciliation/repository.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

// The fixture tree of sent and received directories.
inline QString treePath()
{
    return fixturePath(QStringLiteral("tree"));
}

// The reader's own words for why a file cannot be read, as the log gives them.
inline QString readerReason(const QString &path)
{
    CUfebsReader reader(true);
    delete reader.readFile(path, true);
    return reader.errorString().simplified();
}

// The log with its time stamps written as "[time]" and the given paths as
// placeholders, so that it can be compared with a golden text.
inline QString normalisedLog(const QPlainTextEdit &log, const QList<QPair<QString, QString>> &names = {})
{
    static const QRegularExpression stamp(QStringLiteral("^\\[\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\]"),
                                          QRegularExpression::MultilineOption);
    QString text = log.toPlainText();
    text.replace(stamp, QStringLiteral("[time]"));
    for (const auto &name : names)
        text.replace(name.first, name.second);
    return text;
}

// Writes a file, making its directory; false when it cannot.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A scratch copy of the fixture tree with SndDir and ChkDir pointing at it.
class CScratchTree
{
public:
    CScratchTree()
    {
        QDirIterator it(treePath(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString target = path(QDir(treePath()).relativeFilePath(source));
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(source, target);
        }
        QDir().mkpath(sent());
        QDir().mkpath(received());
        Settings::SndDir = sent();
        Settings::ChkDir = received();
    }

    QString path() const { return dir.path(); }
    QString path(const QString &relative) const { return dir.filePath(relative); }
    QString sent() const { return path(QStringLiteral("sent")); }
    QString received() const { return path(QStringLiteral("received")); }

private:
    QTemporaryDir dir;
};

// The widgets an analysis writes to.
struct CAnalysisOutput
{
    explicit CAnalysisOutput(CAnalysis &analysis) { analysis.setOutput(&log, &time, &counts); }

    QPlainTextEdit log;
    QLabel time;
    QLabel counts;
};
