#include "scripting/scriptdatabase.h"

#include "app/settings.h"
#include "app/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString lastError;

const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS Folders(Folder_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "Parent_id INTEGER NOT NULL DEFAULT 0, Name TEXT)",
    "CREATE TABLE IF NOT EXISTS Scripts(Script_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "Folder_id INTEGER NOT NULL DEFAULT 0, Name TEXT, Alias TEXT, Script TEXT)",
};

QSqlDatabase database()
{
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

void openFailed(const QString &text)
{
    criticalBox(QStringLiteral("Ошибка открытия БД"), text);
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
    if (!db.open()) {
        openFailed(QStringLiteral("Невозможно открыть БД \"%1\".").arg(path));
        return false;
    }
    for (const char *statement : kSchema) {
        QSqlQuery query(db);
        if (!runStatement(query, QLatin1String(statement))) {
            openFailed(QStringLiteral("В БД \"%1\" нет таблиц сценариев, и создать их не удалось:\n%2")
                           .arg(path, lastError));
            db.close();
            return false;
        }
    }
    return true;
}

void closeScriptDatabase()
{
    database().close();
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
}

QString scriptByAlias(const QString &alias)
{
    QSqlQuery query(database());
    if (!runStatement(query, QStringLiteral("select Script from Scripts where Alias=:Alias"),
                      {{":Alias", alias}}) ||
        !query.next())
        return QString();
    return query.value(0).toString();
}

bool runStatement(QSqlQuery &query, const QString &statement,
                  std::initializer_list<std::pair<const char *, QVariant>> values)
{
    bool done = query.prepare(statement);
    if (done) {
        for (const auto &value : values)
            query.bindValue(QLatin1String(value.first), value.second);
        done = query.exec();
    }
    if (!done)
        lastError = query.lastError().text();
    return done;
}

QString scriptDatabaseError()
{
    return lastError;
}
