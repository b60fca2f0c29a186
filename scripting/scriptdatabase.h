#pragma once

// The script store: the SQLite file of the setting DatabaseName (relative
// to the application directory) with the tables Folders and Scripts, on the
// default connection. Every statement binds its values.

#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>

class QSqlQuery;
class QSqlRecord;

using Bindings = std::initializer_list<std::pair<const char *, QVariant>>;

// Adds the connection and sets it from the settings; no password is kept.
void setupScriptDatabase();
// Opens the store, creating its folder and the tables it lacks, and checks
// that no page of the file is damaged and that the tables have every
// column the statements use; on failure the user is told, the store is
// left closed and false returned. A store that another program holds is
// reported as busy, not damaged, and may be opened again later.
bool openScriptDatabase();
// Closes a store whose scripts could not be read, telling the user why
// (scriptDatabaseError, or that another program holds it), so that nothing
// is written into it.
void closeUnreadableScriptDatabase();
// Closes the store and removes its connection.
void closeScriptDatabase();

// The text of the script with that alias; empty when none has it. ok, when
// given, is false when the store could not be read.
QString scriptByAlias(const QString &alias, bool *ok = nullptr);

// Runs a statement with its named values bound; a failure's text is kept
// for scriptDatabaseError. A closed store runs nothing.
bool runStatement(QSqlQuery &query, const QString &statement, Bindings values = {});
// Hands each row of a query to row; false when the query or the reading
// of a row fails, so that a damaged store is not taken for a short one.
bool forEachRow(const QString &statement, const std::function<void(const QSqlRecord &)> &row);
// The first value of the first row, null when there is no row; false when
// the statement or the reading fails.
bool firstValue(const QString &statement, Bindings values, QVariant *value);
// The same for the whole first row; empty when there is none.
bool firstRecord(const QString &statement, Bindings values, QSqlRecord *record);
QString scriptDatabaseError();
