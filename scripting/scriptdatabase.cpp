#include "scripting/scriptdatabase.h"

#include "model/settings.h"
#include "model/systemerror.h"
#include "shell/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <cerrno>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

QString lastError;
// Whether the last failure was another connection holding the file.
bool lastBusy = false;

const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS Folders(Folder_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "Parent_id INTEGER NOT NULL DEFAULT 0, Name TEXT)",
    "CREATE TABLE IF NOT EXISTS Scripts(Script_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "Folder_id INTEGER NOT NULL DEFAULT 0, Name TEXT, Alias TEXT, Script TEXT)",
};

// The columns the statements use, by table.
struct Column
{
    const char *table;
    const char *name;
};

const Column kColumns[] = {
    {"Folders", "Folder_id"}, {"Folders", "Parent_id"}, {"Folders", "Name"},
    {"Scripts", "Script_id"}, {"Scripts", "Folder_id"}, {"Scripts", "Name"},
    {"Scripts", "Alias"},     {"Scripts", "Script"},
};

QSqlDatabase database()
{
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

const QString kOpenTitle = QStringLiteral("Ошибка открытия БД");

// Why the system refused what the store asked of it, in Russian: SQLite
// keeps errno's code of a read, write or open of its files that failed,
// and names a full disk itself. Empty for a failure of SQLite's own.
QString systemReason(int code)
{
    if (code == SQLITE_FULL)
        return systemErrorText(ENOSPC);
    if (code != SQLITE_IOERR && code != SQLITE_CANTOPEN)
        return QString();
    const QSqlDriver *driver = database().driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    sqlite3 *const *db = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                             ? static_cast<sqlite3 *const *>(handle.constData())
                             : nullptr;
    const int system = db && *db ? sqlite3_system_errno(*db) : 0;
    return system ? systemErrorText(system) : QString();
}

// Why SQLite could not open the store at path, which the driver forgets
// with its connection: the open SQLite makes, made again.
QString openReason(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return systemErrorText(errno);
    ::close(fd);
    return QString();
}

// The driver's words, after the system's reason when there is one.
void keepFailure(const QSqlError &error)
{
    // The primary code, whatever extended code the driver gives.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    const QString reason = systemReason(code);
    lastError = reason.isEmpty() ? error.text() : reason + QStringLiteral(" (") + error.text() + QLatin1Char(')');
    lastBusy = code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// Whether the rows were read without a failure: next() ends alike on the
// last row and on a page it cannot read.
bool readWell(const QSqlQuery &query)
{
    if (!query.lastError().isValid())
        return true;
    keepFailure(query.lastError());
    return false;
}

// Tells the user why the store cannot be used and leaves it closed. A
// store that another program holds is sound: the user is told to refresh
// once it is free.
void refuse(const QString &text)
{
    if (lastBusy)
        warningBox(kOpenTitle, QStringLiteral("БД \"%1\" занята другой программой, сценарии пока не загружены.\n"
                                              "Когда та программа освободит БД, нажмите \"Обновить\" (F5) "
                                              "в панели сценариев. Перезапускать программу не нужно.")
                                   .arg(database().databaseName()));
    else
        criticalBox(kOpenTitle, text);
    database().close();
}

// What is wrong with the file's pages, or nothing when they are sound.
// Loading reads only the rows of the tree, not the scripts' texts nor the
// free pages that new rows take, so the whole file is checked before
// anything is written to it.
QString damageFault(const QString &path)
{
    QStringList problems;
    const bool read = forEachRow(QStringLiteral("PRAGMA quick_check(10)"), [&](const QSqlRecord &record) {
        problems << record.value(0).toString();
    });
    if (!read)
        problems << lastError;
    if (problems == QStringList{QStringLiteral("ok")})
        return QString();
    return QStringLiteral("БД \"%1\" повреждена:\n%2").arg(path, problems.join(QLatin1Char('\n')));
}

// Makes the tables the store lacks; what keeps the store from use, or
// nothing when it is fit. A table made elsewhere may lack a column, which
// would show as an empty tree and fail at the first change.
QString schemaFault(const QSqlDatabase &db, const QString &path)
{
    for (const char *statement : kSchema) {
        QSqlQuery query(db);
        if (!runStatement(query, QLatin1String(statement)))
            return QStringLiteral("В БД \"%1\" нет таблиц сценариев, и создать их не удалось:\n%2")
                .arg(path, lastError);
    }
    for (const Column &column : kColumns) {
        const QString table = QLatin1String(column.table);
        const QString name = QLatin1String(column.name);
        if (!db.record(table).contains(name))
            return QStringLiteral("В БД \"%1\" в таблице %2 нет столбца %3.").arg(path, table, name);
    }
    return QString();
}

} // namespace

void setupScriptDatabase()
{
    QSqlDatabase db = QSqlDatabase::contains() ? database() : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setHostName(Settings::HostName);
    db.setDatabaseName(Settings::absolutePath(Settings::DatabaseName));
    db.setUserName(Settings::UserName);
}

bool openScriptDatabase()
{
    QSqlDatabase db = database();
    const QString path = db.databaseName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    lastBusy = false;
    if (!db.open()) {
        const QString reason = openReason(path);
        refuse(QStringLiteral("Невозможно открыть БД \"%1\":\n%2")
                   .arg(path, reason.isEmpty() ? db.lastError().text() : reason));
        return false;
    }
    QString fault = damageFault(path);
    if (fault.isEmpty())
        fault = schemaFault(db, path);
    if (!fault.isEmpty()) {
        refuse(fault);
        return false;
    }
    return true;
}

void closeUnreadableScriptDatabase()
{
    refuse(QStringLiteral("Невозможно прочитать сценарии из БД \"%1\":\n%2").arg(database().databaseName(), lastError));
}

void closeScriptDatabase()
{
    database().close();
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
}

QString scriptByAlias(const QString &alias, bool *ok)
{
    QVariant text;
    const bool read = firstValue(QStringLiteral("select Script from Scripts where Alias=:Alias"),
                                 {{":Alias", alias}}, &text);
    if (ok)
        *ok = read;
    return text.toString();
}

bool runStatement(QSqlQuery &query, const QString &statement, Bindings values)
{
    if (!query.driver() || !query.driver()->isOpen()) {
        lastError = QStringLiteral("БД сценариев не открыта.");
        lastBusy = false;
        return false;
    }
    bool done = query.prepare(statement);
    if (done) {
        for (const auto &value : values)
            query.bindValue(QLatin1String(value.first), value.second);
        done = query.exec();
    }
    if (!done)
        keepFailure(query.lastError());
    return done;
}

bool forEachRow(const QString &statement, const std::function<void(const QSqlRecord &)> &row)
{
    QSqlQuery query;
    if (!runStatement(query, statement))
        return false;
    while (query.next())
        row(query.record());
    return readWell(query);
}

bool firstValue(const QString &statement, Bindings values, QVariant *value)
{
    QSqlRecord record;
    const bool read = firstRecord(statement, values, &record);
    *value = record.value(0);
    return read;
}

bool firstRecord(const QString &statement, Bindings values, QSqlRecord *record)
{
    QSqlQuery query;
    if (!runStatement(query, statement, values))
        return false;
    *record = query.next() ? query.record() : QSqlRecord();
    return readWell(query);
}

QString scriptDatabaseError()
{
    // The driver says it in English.
    if (lastBusy)
        return QStringLiteral("БД сценариев занята другой программой. Повторите, когда та программа её освободит.");
    return lastError;
}
