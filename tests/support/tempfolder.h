#pragma once

// While it lives, temporary files are made in a folder of its own, empty
// at first (TMPDIR names it), so that a test can watch what is made there.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

class CTempFolder
{
public:
    CTempFolder() : kept(qgetenv("TMPDIR")), wasSet(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(folder.path()));
    }
    ~CTempFolder()
    {
        if (wasSet)
            qputenv("TMPDIR", kept);
        else
            qunsetenv("TMPDIR");
    }
    CTempFolder(const CTempFolder &) = delete;
    CTempFolder &operator=(const CTempFolder &) = delete;

    QString path() const { return folder.path(); }

private:
    const QTemporaryDir folder;
    const QByteArray kept;
    const bool wasSet;
};
