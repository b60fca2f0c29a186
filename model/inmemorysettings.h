#pragma once

// QSettings over a settings text held in memory, read exactly as QSettings
// reads that text from a file, with no file written or read. QSettings
// reads only what QFile opens, and keeps what it read of each name for as
// long as the name's size and time stay: the text is lent to it as a Qt
// resource under a name no other text had, for the object's life.

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <memory>

class CInMemorySettings
{
public:
    explicit CInMemorySettings(const QByteArray &text);
    ~CInMemorySettings();
    CInMemorySettings(const CInMemorySettings &) = delete;
    CInMemorySettings &operator=(const CInMemorySettings &) = delete;

    // False when Qt did not take the text as a resource: then nothing is read.
    bool isLent() const { return lent; }
    const QSettings &settings() const { return *read; }

private:
    QByteArray resource;
    QString root;
    bool lent = false;
    std::unique_ptr<const QSettings> read;
};
