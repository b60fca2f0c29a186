#pragma once

// A script store of some thousands of scripts, written by the program's
// own connection, and a page of its file damaged in place, as a failing
// disk leaves it: the header intact, one page of the middle unreadable.
// Another program's connection to the same file, which changes rows or
// holds the file locked.

#include "scripting/scriptdatabase.h"
#include "tests/support/filebytes.h"

#include <QFile>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QtEndian>

// The folders of the store, in the order of their ids; all scripts are in
// the second.
inline const QStringList &storeFolders()
{
    static const QStringList names = {QStringLiteral("Входящие"), QStringLiteral("Платежи"),
                                      QStringLiteral("Выписки")};
    return names;
}

// The text of the script in the middle, long enough to take pages of its
// own after the row.
inline QString longScriptText()
{
    return QStringLiteral("# ") + QString(20000, QLatin1Char('Z')) + QLatin1Char('\n');
}

// Writes the store of the setting DatabaseName: the folders above and, in
// the second, scripts "Платёж 0000"… with aliases "pay0"…; false when a
// statement fails.
inline bool writeScriptStore(int scripts)
{
    setupScriptDatabase();
    bool done = openScriptDatabase();
    {
        QSqlDatabase db = QSqlDatabase::database();
        QSqlQuery query(db);
        done = done && db.transaction();
        for (const QString &name : storeFolders()) {
            done = done && query.prepare(QStringLiteral("INSERT INTO Folders(Parent_id,Name) VALUES (0,:Name)"));
            query.bindValue(QStringLiteral(":Name"), name);
            done = done && query.exec();
        }
        done = done && query.prepare(QStringLiteral(
                           "INSERT INTO Scripts(Folder_id,Name,Alias,Script) VALUES (2,:Name,:Alias,:Script)"));
        for (int i = 0; done && i < scripts; ++i) {
            query.bindValue(QStringLiteral(":Name"), QStringLiteral("Платёж %1").arg(i, 4, 10, QLatin1Char('0')));
            query.bindValue(QStringLiteral(":Alias"), QStringLiteral("pay%1").arg(i));
            query.bindValue(QStringLiteral(":Script"), i == scripts / 2 ? longScriptText()
                                                                        : QStringLiteral("print('Платёж %1')\n").arg(i));
            done = query.exec();
        }
        done = done && db.commit();
    }
    closeScriptDatabase();
    return done;
}

enum class StorePage { Tree, ScriptText };

// Overwrites in place the first bytes of a page of the kind in the middle
// of those the file has: a leaf of a table's tree, or a page that holds
// only the rest of the long script's text. False when there is none.
inline bool damageStorePage(const QString &path, StorePage kind)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray bytes = file.readAll();
    const int pageSize = qFromBigEndian<quint16>(bytes.constData() + 16);
    const QByteArray text = longScriptText().toUtf8().mid(2, 16);
    QList<int> pages;
    // The first page holds the header.
    for (int page = 1; (page + 1) * pageSize <= bytes.size(); ++page) {
        const QByteArray content = bytes.mid(page * pageSize, pageSize);
        if (kind == StorePage::Tree ? content.at(0) == 0x0d : content.mid(4, text.size()) == text)
            pages << page;
    }
    if (pages.isEmpty())
        return false;
    return file.seek(qint64(pages.at(pages.size() / 2)) * pageSize) && file.write(QByteArray(16, '\xff')) == 16;
}

// Raises the file's change counter, as a write by another program does, so
// that a connection open on it reads its pages afresh.
inline bool markStoreChanged(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(24))
        return false;
    QByteArray raised = file.read(4);
    qToBigEndian(qFromBigEndian<quint32>(raised.constData()) + 1, raised.data());
    // The counter stands at 24 and again, as the version the header is valid
    // for, at 92.
    return file.seek(24) && file.write(raised) == 4 && file.seek(92) && file.write(raised) == 4;
}

// The program's connection, registered before the program sets it up (it
// takes a connection it finds), that does not wait for a store another
// connection holds: such a store is busy at once.
inline void registerUnwaitingStoreConnection()
{
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE")).setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
}

// Another program's connection to the store file, for as long as it lives.
class CStoreConnection
{
public:
    explicit CStoreConnection(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        db.setDatabaseName(path);
        db.open();
    }
    ~CStoreConnection()
    {
        QSqlDatabase::database(name(), false).close();
        QSqlDatabase::removeDatabase(name());
    }
    CStoreConnection(const CStoreConnection &) = delete;
    CStoreConnection &operator=(const CStoreConnection &) = delete;

    // Runs a statement with its values bound; false when it fails.
    bool exec(const QString &statement, const QVariantList &values = {})
    {
        QSqlQuery query(QSqlDatabase::database(name(), false));
        return run(query, statement, values);
    }
    // The first value of the first row.
    QVariant value(const QString &statement, const QVariantList &values = {})
    {
        QSqlQuery query(QSqlDatabase::database(name(), false));
        return run(query, statement, values) && query.next() ? query.value(0) : QVariant();
    }

private:
    static QString name() { return QStringLiteral("other program"); }
    static bool run(QSqlQuery &query, const QString &statement, const QVariantList &values)
    {
        if (!query.prepare(statement))
            return false;
        for (const QVariant &value : values)
            query.addBindValue(value);
        return query.exec();
    }
};
