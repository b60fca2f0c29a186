/*
 * Runs CScriptCollectionModel against SQLite script stores on disk and checks how it behaves in
 * each case: stores that are missing, that are a directory, that lack a column, that have a
 * damaged page, or that another connection holds. It also covers script texts changed or deleted
 * by another program, renames, creating and removing items, and the model's item-model contract.
 * init gives each test slot a fresh store file under a temporary application directory. cleanup
 * destroys the model and requires that no default connection remain, so each test starts with
 * nothing open. The model's boxes are recorded in `boxes` instead of being shown, so tests assert
 * on their icon, title, text and buttons.
 */
#include "model/settings.h"
#include "scripting/scriptcollectionmodel.h"
#include "scripting/scriptdatabase.h"
#include "tests/support/scriptstorefile.h"
#include "tests/support/windowtest.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QIcon>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {

// A statement run on the store behind the model's back.
QVariant sql(const QString &statement)
{
    // With no database given, the query uses the default connection, the one cleanup expects the
    // model to remove. These statements therefore see and change exactly what the model works on.
    QSqlQuery query;
    // A failing statement is only logged. The next line then returns an invalid QVariant, which
    // callers turn into 0 or an empty string.
    if (!query.exec(statement))
        qWarning("%s", qPrintable(statement));
    // Only the first column of the first row is returned. Statements with no result set, such as
    // CREATE TRIGGER, give an invalid QVariant.
    return query.next() ? query.value(0) : QVariant();
}

// Counts a table's rows through the default connection. A failed query also gives 0, because an
// invalid QVariant converts to 0.
int rows(const QString &table)
{
    return sql(QStringLiteral("select count(*) from ") + table).toInt();
}

// All of these scripts go into one folder of the large store. Tests read the middle one at
// kScripts / 2, which is 1500, and its neighbour, 1501.
const int kScripts = 3000;

} // namespace

// Registered so that both types can serve as QTest::addColumn columns and be read back with
// QFETCH.
Q_DECLARE_METATYPE(StorePage)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class TestScriptStore : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, then runs each slot in declaration order, with init before
    // it and cleanup after it. A slot ending in _data supplies the rows for the slot of the same
    // name.
    void initTestCase();
    void init();
    void cleanup();
    void defaultStoreIsCreated();
    void unopenableStore();
    void storeLackingColumn_data();
    void storeLackingColumn();
    void soundStoreOfThousands();
    void damagedStoreStaysClosed_data();
    void damagedStoreStaysClosed();
    void treeUnreadableOnRefresh();
    void busyStore_data();
    void busyStore();
    void scriptChangedElsewhere_data();
    void scriptChangedElsewhere();
    void scriptRemovedElsewhere();
    void unreadScriptTakesNoText();
    void scriptTextUnreadable();
    void treeUnderTester();
    void createPlacesItems();
    void refreshKeepsCurrent();
    void renames_data();
    void renames();
    void failedRenameNamesTheReason();
    void removeFolderSubtree();
    void failedRemovalChangesNothing();
    void failedInsertShowsNothing();
    void idZeroIsRefused();
    void scriptTexts();
    void headersAndFlags();
    void iconsMadeOnce();
    void screenshot();

private:
    // A new store of kScripts scripts, named as the setting is; its file.
    QString thousandsStore();
    // The first index of the tree that shows the text.
    QModelIndex shown(const QString &text, const QModelIndex &parent = QModelIndex());
    // The box of a store that cannot be read, naming the file and the reason.
    void verifyUnreadableBox(const QString &path, const QString &reason);

    // A script under parent with a name and an alias, stored.
    QModelIndex script(const QModelIndex &parent, const QString &name, const QString &alias = QString());
    // The new folder comes from createFolder(after), so where it lands depends on what after is.
    // createPlacesItems and refreshKeepsCurrent check that placement.
    QModelIndex folder(const QModelIndex &after, const QString &name);

    // Relative store names such as "./Data/..." resolve against this directory and not the working
    // directory. QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir appDir;
    // A single view serves every test. Each new model is parented to it, and init sets the model
    // on it.
    QTreeView view;
    std::unique_ptr<CScriptCollectionModel> model;
    // The store's boxes, answered with Ok.
    CScriptedDialogs answers;
    // A reference to the list that answers fills, so clearing or reading boxes acts on the
    // recorded messages themselves.
    QList<CMessage> &boxes = answers.messages;
    // Incremented for each new store file, so no test opens a file that an earlier test wrote,
    // damaged or left locked.
    int storeNumber = 0;
};

// Creates a script under parent and names it through column 0. The alias goes into column 1 only
// when one is given, so an omitted alias leaves the cell as the model created it. Returns the
// column-0 index.
QModelIndex TestScriptStore::script(const QModelIndex &parent, const QString &name, const QString &alias)
{
    const QModelIndex index = model->createScript(parent);
    model->setData(index, name);
    if (!alias.isEmpty())
        model->setData(index.sibling(index.row(), 1), alias);
    return index;
}

QModelIndex TestScriptStore::folder(const QModelIndex &after, const QString &name)
{
    const QModelIndex index = model->createFolder(after);
    model->setData(index, name);
    return index;
}

// Runs once before any test.
void TestScriptStore::initTestCase()
{
    // Settings must point at the temporary directory before the first load, so that every relative
    // store name resolves under it.
    Settings::init(appDir.path());
    Settings::load();
}

// Each test has a store of its own, named relative to the application
// directory as the setting is.
void TestScriptStore::init()
{
    // Each test counts only its own boxes.
    boxes.clear();
    // For example, the third store made gets "./Data/store3.db3". The number keeps rising across
    // all tests, including stores made by helpers.
    Settings::DatabaseName = QStringLiteral("./Data/store%1.db3").arg(++storeNumber);
    // The model opens the store as it is constructed, so DatabaseName has to be set first.
    model.reset(new CScriptCollectionModel(&view));
    view.setModel(model.get());
}

void TestScriptStore::cleanup()
{
    // The view is detached before the model is destroyed, so it never refers to a deleted model.
    view.setModel(nullptr);
    model.reset();
    // Destroying the model has to remove the default connection entirely, not merely close it.
    // This keeps the next test from inheriting it.
    QVERIFY(!QSqlDatabase::contains());
}

void TestScriptStore::defaultStoreIsCreated()
{
    // Drops init's model and store. The cleanup that follows this test then runs again on an empty
    // pointer, which reset and setModel(nullptr) tolerate.
    cleanup();
    // Reloading replaces the storeN name set by init with the loaded value. The test expects that
    // value to resolve to Data/scripts.db3 in the application directory.
    Settings::load();
    // Moving the working directory away shows that the store is found relative to the application
    // directory.
    QDir::setCurrent(QDir::tempPath());
    model.reset(new CScriptCollectionModel(&view));
    QVERIFY(model->isOpen());
    QVERIFY(QFile::exists(appDir.filePath(QStringLiteral("Data/scripts.db3"))));
    // A newly created store has both tables, and both are empty.
    QCOMPARE(rows(QStringLiteral("Folders")) + rows(QStringLiteral("Scripts")), 0);
    QVERIFY(boxes.isEmpty());
}

void TestScriptStore::unopenableStore()
{
    cleanup();
    // init's model already opened ./Data/storeN.db3, so the Data directory exists. This name
    // therefore points at a directory, not a file.
    Settings::DatabaseName = QStringLiteral("./Data");
    model.reset(new CScriptCollectionModel(&view));
    QVERIFY(!model->isOpen());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].title, QStringLiteral("Ошибка открытия БД"));
    QCOMPARE(boxes[0].text, QStringLiteral("Невозможно открыть БД \"%1\":\nэто каталог, а не файл")
                                .arg(appDir.filePath(QStringLiteral("Data"))));
    // A refused store shows no rows, and alias lookups return an empty string instead of failing.
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(scriptByAlias(QStringLiteral("any")), QString());
}

void TestScriptStore::storeLackingColumn_data()
{
    QTest::addColumn<QString>("folders");
    QTest::addColumn<QString>("scripts");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    const QString folders =
        QStringLiteral("CREATE TABLE Folders(Folder_id INTEGER PRIMARY KEY, Parent_id INTEGER, Name TEXT)");
    const QString scripts = QStringLiteral("CREATE TABLE Scripts(Script_id INTEGER PRIMARY KEY, Folder_id INTEGER, "
                                           "Name TEXT, Alias TEXT, Script TEXT)");
    // Each row drops one column that the model's statements use, Name from Folders or Alias from
    // Scripts. The last two values are the table and column the box must name.
    QTest::newRow("folder names") << "CREATE TABLE Folders(Folder_id INTEGER PRIMARY KEY, Parent_id INTEGER)"
                                  << scripts << "Folders" << "Name";
    QTest::newRow("aliases") << folders
                             << "CREATE TABLE Scripts(Script_id INTEGER PRIMARY KEY, Folder_id INTEGER, "
                                "Name TEXT, Script TEXT)"
                             << "Scripts" << "Alias";
}

// A store whose tables lack a column the statements use is not taken for an
// empty one: it is refused at opening, naming what is missing.
void TestScriptStore::storeLackingColumn()
{
    QFETCH(QString, folders);
    QFETCH(QString, scripts);
    QFETCH(QString, table);
    QFETCH(QString, column);
    cleanup();
    // Unlike the other stores, this one is built by hand and named by absolute path, so its schema
    // is exactly the row's.
    const QString path = appDir.filePath(QStringLiteral("Data/lacking%1.db3").arg(++storeNumber));
    {
        // A named connection, so it never becomes the default one that cleanup checks.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lacking"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        const QString script = QStringLiteral("INSERT INTO Scripts(Name) VALUES ('Выписка')");
        for (const QString &statement : {folders, scripts, script})
            QVERIFY2(query.exec(statement), qPrintable(statement));
    }
    // This runs after the block closes, so no QSqlDatabase or QSqlQuery still uses the connection
    // when it is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("lacking"));
    // The expected box text quotes this same absolute path.
    Settings::DatabaseName = path;
    model.reset(new CScriptCollectionModel(&view));
    QVERIFY(!model->isOpen());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].title, QStringLiteral("Ошибка открытия БД"));
    QCOMPARE(boxes[0].text, QStringLiteral("В БД \"%1\" в таблице %2 нет столбца %3.").arg(path, table, column));
    QCOMPARE(model->rowCount(), 0);
}

// Destroys the current model first, so the file is written while no other connection is open. The
// caller must create the model afterwards. The absolute path it returns is what box texts quote
// and what damageStorePage takes.
QString TestScriptStore::thousandsStore()
{
    cleanup();
    Settings::DatabaseName = QStringLiteral("./Data/thousands%1.db3").arg(++storeNumber);
    // A failure is only logged, and the test's later comparisons then fail.
    if (!writeScriptStore(kScripts))
        qWarning("the store of %d scripts was not written: %s", kScripts, qPrintable(scriptDatabaseError()));
    return Settings::absolutePath(Settings::DatabaseName);
}

QModelIndex TestScriptStore::shown(const QString &text, const QModelIndex &parent)
{
    // Searches only the rows under parent, since no recursive flag is given, and takes the first
    // exact match. When nothing matches, value(0) on the empty list gives an invalid index.
    return model->match(model->index(0, 0, parent), Qt::DisplayRole, text, 1, Qt::MatchExactly).value(0);
}

void TestScriptStore::verifyUnreadableBox(const QString &path, const QString &reason)
{
    // Only the quoted path and the reason are checked as substrings. The rest of the text is not
    // fixed here.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].title, QStringLiteral("Ошибка открытия БД"));
    QVERIFY2(boxes[0].text.contains(QLatin1Char('"') + path + QLatin1Char('"')), qPrintable(boxes[0].text));
    QVERIFY2(boxes[0].text.contains(reason), qPrintable(boxes[0].text));
}

void TestScriptStore::soundStoreOfThousands()
{
    thousandsStore();
    model.reset(new CScriptCollectionModel(&view));
    QVERIFY(model->isOpen());
    QVERIFY(boxes.isEmpty());
    // The top level holds only the store's folders.
    QCOMPARE(model->rowCount(), storeFolders().size());
    // The second folder holds all kScripts scripts.
    const QModelIndex payments = shown(storeFolders().at(1));
    QCOMPARE(model->rowCount(payments), kScripts);
    // With kScripts = 3000 this finds the script numbered 1500.
    const QModelIndex middle = shown(QStringLiteral("Платёж %1").arg(kScripts / 2), payments);
    QCOMPARE(model->scriptText(middle), longScriptText());
    // Lookup by alias reaches a script that the model never displayed or read.
    QCOMPARE(scriptByAlias(QStringLiteral("pay7")), QStringLiteral("print('Платёж 7')\n"));
}

void TestScriptStore::damagedStoreStaysClosed_data()
{
    QTest::addColumn<StorePage>("page");
    QTest::addColumn<QString>("reason");
    // page chooses which page damageStorePage breaks. reason is the substring the opening box must
    // contain.
    QTest::newRow("a page of the scripts' rows") << StorePage::Tree << "malformed";
    // Loading never reads it: only the check at opening finds it.
    QTest::newRow("a page of a script's text") << StorePage::ScriptText << "invalid page number";
}

// A store with an intact header and one damaged page is refused at opening,
// naming the reason; nothing is shown, and nothing is written into it.
void TestScriptStore::damagedStoreStaysClosed()
{
    QFETCH(StorePage, page);
    QFETCH(QString, reason);
    const QString path = thousandsStore();
    QVERIFY(damageStorePage(path, page));
    // Snapshot taken after the damage. The final comparison proves the refused store was never
    // written.
    const QByteArray damaged = fileBytes(path);
    model.reset(new CScriptCollectionModel(&view));
    QVERIFY(!model->isOpen());
    verifyUnreadableBox(path, reason);
    QCOMPARE(model->rowCount(), 0);
    // Each create on a closed store is refused with a box of its own. With the opening box, that
    // makes four, and the last one says the store is not open.
    QVERIFY(!model->createFolder(QModelIndex()).isValid());
    QVERIFY(!model->createSubFolder(QModelIndex()).isValid());
    QVERIFY(!model->createScript(QModelIndex()).isValid());
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(boxes.size(), 4);
    QVERIFY2(boxes[3].text.contains(QStringLiteral("БД сценариев не открыта.")), qPrintable(boxes[3].text));
    // Nor does removing a folder of the file open the store again.
    CScriptItem payments(storeFolders().at(1), QString(), model->getItem(QModelIndex()));
    payments.folderId = 2;
    QVERIFY(!payments.remove());
    // Passing false fetches the connection without opening it, so this checks it stayed closed.
    QVERIFY(!QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).isOpen());
    QCOMPARE(scriptByAlias(QStringLiteral("pay7")), QString());
    QVERIFY(fileBytes(path) == damaged);
}

// A page damaged while the program runs shows when the tree is reloaded:
// the store is closed then, as at opening.
void TestScriptStore::treeUnreadableOnRefresh()
{
    const QString path = thousandsStore();
    model.reset(new CScriptCollectionModel(&view));
    const QModelIndex payments = shown(storeFolders().at(1));
    QCOMPARE(model->rowCount(payments), kScripts);
    // Both the damage and the change mark happen after the tree has loaded, so the damage is first
    // met by refresh rather than at opening.
    QVERIFY(damageStorePage(path, StorePage::Tree));
    QVERIFY(markStoreChanged(path));
    const QByteArray damaged = fileBytes(path);
    // A refresh that cannot read the tree returns an invalid index and closes the store.
    QVERIFY(!model->refresh(payments).isValid());
    QVERIFY(!model->isOpen());
    verifyUnreadableBox(path, QStringLiteral("malformed"));
    // The reload failure has its own wording, different from the opening failure's, but keeps the
    // same title and the quoted path.
    QVERIFY2(boxes[0].text.startsWith(QStringLiteral("Невозможно прочитать сценарии")), qPrintable(boxes[0].text));
    QCOMPARE(model->rowCount(), 0);
    QVERIFY(!model->createFolder(QModelIndex()).isValid());
    QVERIFY(fileBytes(path) == damaged);
}

// A script whose text cannot be read is not shown as an empty one.
void TestScriptStore::busyStore_data()
{
    // true takes the lock before the model opens. false takes it after the tree has loaded, so the
    // refresh meets it.
    QTest::addColumn<bool>("atStart");

    QTest::newRow("at start") << true;
    QTest::newRow("on refresh") << false;
}

// A store that another program holds in an exclusive transaction is sound:
// it is reported as busy, never as damaged, and once free a refresh opens
// it and shows its scripts.
void TestScriptStore::busyStore()
{
    QFETCH(bool, atStart);
    cleanup();
    Settings::DatabaseName = QStringLiteral("./Data/busy%1.db3").arg(++storeNumber);
    // Three scripts are enough to count once the lock lifts.
    QVERIFY(writeScriptStore(3));
    const QString path = Settings::absolutePath(Settings::DatabaseName);
    registerUnwaitingStoreConnection();
    // A second connection to the same file plays the other program.
    CStoreConnection other(path);
    if (!atStart) {
        model.reset(new CScriptCollectionModel(&view));
        QCOMPARE(model->rowCount(), storeFolders().size());
    }
    // In SQLite, an exclusive transaction stops other connections from reading until it ends.
    QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    if (atStart)
        model.reset(new CScriptCollectionModel(&view));
    else
        QVERIFY(!model->refresh(shown(storeFolders().at(1))).isValid());
    QVERIFY(!model->isOpen());
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(boxes.size(), 1);
    // Warning rather than Critical separates a busy store from a damaged one.
    QCOMPARE(boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes[0].title, QStringLiteral("Ошибка открытия БД"));
    QCOMPARE(boxes[0].text, QStringLiteral("БД \"%1\" занята другой программой, сценарии пока не загружены.\n"
                                           "Когда та программа освободит БД, нажмите \"Обновить\" (F5) "
                                           "в панели сценариев. Перезапускать программу не нужно.")
                                .arg(path));

    // Rolling back frees the file. The refresh has no current item, so it returns an invalid index
    // even though it reopens the store.
    QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
    QVERIFY(!model->refresh(QModelIndex()).isValid());
    QVERIFY(model->isOpen());
    QCOMPARE(model->rowCount(), storeFolders().size());
    QCOMPARE(model->rowCount(shown(storeFolders().at(1))), 3);
    QCOMPARE(scriptByAlias(QStringLiteral("pay2")), QStringLiteral("print('Платёж 2')\n"));
    // Reopening adds no box.
    QCOMPARE(boxes.size(), 1);
}

void TestScriptStore::scriptChangedElsewhere_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");

    QTest::newRow("Да") << QMessageBox::Yes;
    QTest::newRow("Нет") << QMessageBox::No;
}

// Two programs on one store read a script; one stores its text, then the
// other stores its own. The second is asked before it overwrites, and stores
// nothing unless told to.
void TestScriptStore::scriptChangedElsewhere()
{
    QFETCH(QMessageBox::StandardButton, answer);
    // Only Yes lets this program overwrite the other one's text.
    const bool overwrite = answer == QMessageBox::Yes;
    const QModelIndex index = script(QModelIndex(), QStringLiteral("Выписка"));
    // Storing once here makes print(1) the text this program last wrote.
    QVERIFY(model->setScriptText(QStringLiteral("print(1)\n"), index));
    CStoreConnection other(Settings::absolutePath(Settings::DatabaseName));
    // The script's id lets the other connection address its row.
    const int id = model->getItem(index)->scriptId;
    const QString select = QStringLiteral("select Script from Scripts where Script_id=?");

    QCOMPARE(model->scriptText(index), QStringLiteral("print(1)\n"));
    QCOMPARE(other.value(select, {id}).toString(), QStringLiteral("print(1)\n"));
    const QString theirs = QStringLiteral("print(1)\nprint('их')\n");
    // The other program changes the row, and the model is not told.
    QVERIFY(other.exec(QStringLiteral("update Scripts set Script=? where Script_id=?"), {theirs, id}));
    const QString mine = QStringLiteral("print(1)\nprint('мой')\n");
    // Queues the button that the conflict box will be answered with.
    answers.buttons << answer;
    // setScriptText returns true only when the text was stored, which here means answered Yes.
    QCOMPARE(model->setScriptText(mine, index), overwrite);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes[0].title, QStringLiteral("Хранилище сценариев"));
    QCOMPARE(boxes[0].text,
             QStringLiteral("Сценарий \"Выписка\" изменён в хранилище другой программой. Перезаписать?"));
    QCOMPARE(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(other.value(select, {id}).toString(), overwrite ? mine : theirs);

    // Overwritten, the text is this program's own: the next store asks
    // nothing. Refused, the next store asks again.
    answers.buttons << QMessageBox::No;
    QCOMPARE(model->setScriptText(mine + QStringLiteral("# ещё\n"), index), overwrite);
    // Yes: the text is now this program's own, so it is stored without a box. No: the text still
    // differs, so the model asks again, is refused again, and stores nothing.
    QCOMPARE(boxes.size(), overwrite ? 1 : 2);
    QCOMPARE(other.value(select, {id}).toString(), overwrite ? mine + QStringLiteral("# ещё\n") : theirs);
}

// A script deleted by another program takes no text, and the box says so.
void TestScriptStore::scriptRemovedElsewhere()
{
    const QModelIndex index = script(QModelIndex(), QStringLiteral("Выписка"));
    // Reading the text first matters. unreadScriptTakesNoText shows that a script whose text was
    // not read here refuses any text.
    QCOMPARE(model->scriptText(index), QString());
    CStoreConnection other(Settings::absolutePath(Settings::DatabaseName));
    // Deletes every row, including this script's.
    QVERIFY(other.exec(QStringLiteral("delete from Scripts")));
    QVERIFY(!model->setScriptText(QStringLiteral("print(1)\n"), index));
    // The refusal does not recreate the row.
    QCOMPARE(rows(QStringLiteral("Scripts")), 0);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Сценарий \"Выписка\" удалён из хранилища другой программой. "
                                           "Текст не сохранён."));
}

// A script of a reloaded tree whose text was not read here takes no text:
// the editor never loaded it.
void TestScriptStore::unreadScriptTakesNoText()
{
    const QModelIndex index = script(QModelIndex(), QStringLiteral("Выписка"));
    QVERIFY(model->setScriptText(QStringLiteral("print(1)\n"), index));
    // Refresh rebuilds the items. The index it returns is the same script in the new tree, with
    // its text not yet read.
    const QModelIndex reloaded = model->refresh(index);
    // Even an empty text is refused.
    QVERIFY(!model->setScriptText(QString(), reloaded));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Текст сценария \"Выписка\" не был прочитан из хранилища. "
                                           "Текст не сохранён."));
    CStoreConnection other(Settings::absolutePath(Settings::DatabaseName));
    QCOMPARE(other.value(QStringLiteral("select Script from Scripts")).toString(), QStringLiteral("print(1)\n"));
    // Once the text has been read, storing is accepted, and no further box appears.
    QCOMPARE(model->scriptText(reloaded), QStringLiteral("print(1)\n"));
    QVERIFY(model->setScriptText(QString(), reloaded));
    QCOMPARE(boxes.size(), 1);
}

void TestScriptStore::scriptTextUnreadable()
{
    const QString path = thousandsStore();
    model.reset(new CScriptCollectionModel(&view));
    // Found before the damage, while the tree can still be read.
    const QModelIndex middle =
        shown(QStringLiteral("Платёж %1").arg(kScripts / 2), shown(storeFolders().at(1)));
    QVERIFY(damageStorePage(path, StorePage::ScriptText));
    QVERIFY(markStoreChanged(path));
    // The unreadable text comes back as an empty string together with a box.
    QCOMPARE(model->scriptText(middle), QString());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("Хранилище сценариев"));
    QVERIFY2(boxes[0].text.startsWith(QStringLiteral("Не удалось прочитать сценарий \"Платёж %1\"").arg(kScripts / 2)),
             qPrintable(boxes[0].text));
    QVERIFY2(boxes[0].text.contains(QStringLiteral("malformed")), qPrintable(boxes[0].text));
    // Its neighbours still read.
    QCOMPARE(model->scriptText(middle.sibling(middle.row() + 1, 0)),
             QStringLiteral("print('Платёж %1')\n").arg(kScripts / 2 + 1));
}

void TestScriptStore::treeUnderTester()
{
    // In QtTest mode, any breach of the item-model contract during the inserts, refresh and
    // removal below fails this test.
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QModelIndex top = folder(QModelIndex(), QStringLiteral("Платежи"));
    const QModelIndex sub = model->createSubFolder(top);
    script(sub, QStringLiteral("ED101 в пакете"), QStringLiteral("pack"));
    script(QModelIndex(), QStringLiteral("Очистка"));
    view.expandAll();
    // The tree is fully expanded, so the tester also checks what refresh emits for visible nested
    // rows.
    model->refresh(sub);
    // The folder comes first, as in refreshKeepsCurrent. Removing it takes its subfolder and
    // script with it and leaves only the top-level script.
    QVERIFY(model->removeNode(model->index(0, 0)));
    QCOMPARE(model->rowCount(), 1);
}

void TestScriptStore::createPlacesItems()
{
    const QModelIndex first = model->createFolder(QModelIndex());
    QCOMPARE(first.row(), 0);
    QCOMPARE(model->displayText(first), QStringLiteral("Новая папка"));
    // A new top-level script takes row 0, ahead of the folder, and is stored with folder id 0.
    const QModelIndex topScript = model->createScript(QModelIndex());
    QCOMPARE(topScript.row(), 0);
    QCOMPARE(model->getItem(topScript)->folderId, 0);
    // A folder made while a script is selected follows it in the script's folder.
    const QModelIndex inner = model->createScript(model->index(1, 0));
    const QModelIndex beside = model->createFolder(inner);
    QCOMPARE(beside.parent(), inner.parent());
    QCOMPARE(beside.row(), inner.row() + 1);
    // In the store, the new folder's Parent_id is the folder that holds the script.
    QCOMPARE(sql(QStringLiteral("select Parent_id from Folders where Folder_id=%1").arg(model->getItem(beside)->folderId)),
             QVariant(model->getItem(inner.parent())->folderId));
    // No subfolder of a script.
    QCOMPARE(model->createSubFolder(inner), inner);
    QCOMPARE(rows(QStringLiteral("Folders")), 2);
    QCOMPARE(rows(QStringLiteral("Scripts")), 2);
    // The top-level script is stored with Folder_id 0 and with NULL, not empty strings, for alias
    // and text. SQLite gives 1 for the true expression.
    QCOMPARE(sql(QStringLiteral("select Alias is null and Script is null from Scripts where Folder_id=0")), QVariant(1));
    QVERIFY(boxes.isEmpty());
}

void TestScriptStore::refreshKeepsCurrent()
{
    const QModelIndex a = folder(QModelIndex(), QStringLiteral("Б"));
    // A second folder with the same name. Given the count of two below, it also sits at the top
    // level.
    folder(a, QStringLiteral("Б"));
    const QModelIndex kept = script(model->index(0, 0), QStringLiteral("Выписка"));
    // Made while the script is selected, so it goes into the script's folder after the script.
    // After the refresh it must still come first.
    folder(kept, QStringLiteral("А"));
    const int scriptId = model->getItem(kept)->scriptId;
    // Refresh finds the current item again by its script id, not by its row.
    const QModelIndex found = model->refresh(kept);
    QCOMPARE(model->getItem(found)->scriptId, scriptId);
    // Both folders of one name stay; subfolders come before scripts.
    QCOMPARE(model->rowCount(), 2);
    const QModelIndex holder = found.parent();
    QCOMPARE(model->displayText(model->index(0, 0, holder)), QStringLiteral("А"));
    QCOMPARE(found.row(), 1);
    // With a top-level folder current, refresh returns an index at the top level.
    QVERIFY(!model->refresh(model->index(0, 0)).parent().isValid());
}

void TestScriptStore::renames_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");

    // Aliases must be unique, except the empty alias, which many scripts may share. A name may
    // equal another script's alias.
    QTest::newRow("another script's alias") << 1 << "taken" << false;
    QTest::newRow("its own alias again") << 1 << "mine" << true;
    QTest::newRow("a new alias") << 1 << "fresh" << true;
    QTest::newRow("an empty alias, shared") << 1 << "" << true;
    QTest::newRow("a name equal to an alias") << 0 << "taken" << true;
}

void TestScriptStore::renames()
{
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    script(QModelIndex(), QStringLiteral("Первый"), QStringLiteral("taken"));
    script(QModelIndex(), QStringLiteral("Пустой"));
    // Gives row 0 an empty alias, so the store already holds one when the "empty alias" row sets
    // another.
    model->setData(model->index(0, 1), QString());
    const QModelIndex mine = script(QModelIndex(), QStringLiteral("Мой"), QStringLiteral("mine"));
    const QModelIndex cell = mine.sibling(mine.row(), column);
    const QString before = model->displayText(cell);
    // Discards boxes from setup, so only the rename's box is counted.
    boxes.clear();
    QCOMPARE(model->setData(cell, value), accepted);
    QCOMPARE(model->displayText(cell), accepted ? value : before);
    // Reads back the stored value by script id. In both outcomes the store and the display must
    // agree.
    const QString stored = sql(QStringLiteral("select %1 from Scripts where Script_id=%2")
                                   .arg(column ? "Alias" : "Name")
                                   .arg(model->getItem(mine)->scriptId))
                               .toString();
    QCOMPARE(stored, model->displayText(cell));
    QCOMPARE(boxes.size(), accepted ? 0 : 1);
    if (!accepted) {
        QCOMPARE(boxes[0].title, QStringLiteral("Изменения отменены"));
        QCOMPARE(boxes[0].text, QStringLiteral("Сценарий с идентификатором \"taken\" уже существует в хранилище.\n"
                                               "Введите другое значение идентификатора."));
    }
}

void TestScriptStore::failedRenameNamesTheReason()
{
    const QModelIndex index = script(QModelIndex(), QStringLiteral("Старое"));
    // Aborts every update of Scripts with the message 'frozen', while the store itself stays open.
    sql(QStringLiteral("CREATE TRIGGER frozen BEFORE UPDATE ON Scripts BEGIN SELECT RAISE(ABORT, 'frozen'); END"));
    QVERIFY(!model->setData(index, QStringLiteral("Новое")));
    QCOMPARE(model->displayText(index), QStringLiteral("Старое"));
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].text.startsWith(QStringLiteral("Не удалось сохранить изменение")), qPrintable(boxes[0].text));
    QVERIFY(boxes[0].text.contains(QStringLiteral("frozen")));
    // Storing the text is also refused while the trigger stands, with a second box.
    QVERIFY(!model->setScriptText(QStringLiteral("print(1)"), index));
    QCOMPARE(boxes.size(), 2);
}

void TestScriptStore::removeFolderSubtree()
{
    // Persistent, because the top-level script added later can shift rows.
    const QPersistentModelIndex top = folder(QModelIndex(), QStringLiteral("Верх"));
    QModelIndex level = top;
    // Builds Верх with three nested subfolders and a script at each of four levels: 4 folders and
    // 4 scripts, plus one script outside.
    for (int depth = 0; depth < 3; ++depth) {
        script(level, QStringLiteral("Сценарий %1").arg(depth));
        level = model->createSubFolder(level);
    }
    script(level, QStringLiteral("Самый нижний"));
    script(QModelIndex(), QStringLiteral("Снаружи"));
    QCOMPARE(rows(QStringLiteral("Folders")), 4);
    // One removal deletes all four folders and their four scripts.
    QVERIFY(model->removeNode(top));
    QCOMPARE(rows(QStringLiteral("Folders")), 0);
    QCOMPARE(rows(QStringLiteral("Scripts")), 1);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->displayText(model->index(0, 0)), QStringLiteral("Снаружи"));
    QVERIFY(model->removeNode(model->index(0, 0)));
    QCOMPARE(rows(QStringLiteral("Scripts")), 0);
}

void TestScriptStore::failedRemovalChangesNothing()
{
    const QModelIndex top = folder(QModelIndex(), QStringLiteral("Верх"));
    script(model->createSubFolder(top), QStringLiteral("Защищённый"));
    // Any script deletion aborts, so removing the folder fails at its subfolder's script.
    sql(QStringLiteral("CREATE TRIGGER kept BEFORE DELETE ON Scripts BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    QVERIFY(!model->removeNode(top));
    // The transaction is undone whole: no folder is gone either.
    QCOMPARE(rows(QStringLiteral("Folders")), 2);
    // The tree also keeps the subfolder.
    QCOMPARE(model->rowCount(top), 1);
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].text.contains(QStringLiteral("kept")));
}

void TestScriptStore::failedInsertShowsNothing()
{
    // Every folder insert aborts.
    sql(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON Folders BEGIN SELECT RAISE(ABORT, 'full'); END"));
    // No row enters the model when the store refuses the insert.
    QVERIFY(!model->createFolder(QModelIndex()).isValid());
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("Хранилище сценариев"));
    QVERIFY(boxes[0].text.contains(QStringLiteral("новую папку")));
}

// An item that has no row must never reach rows of others.
void TestScriptStore::idZeroIsRefused()
{
    script(QModelIndex(), QStringLiteral("Верхний"));
    // Constructed directly, so it has no stored row. remove, update and saveScript must each
    // refuse it without touching any row.
    CScriptItem stray(QStringLiteral("Без строки"), QString(), model->getItem(QModelIndex()));
    QVERIFY(!stray.remove());
    QCOMPARE(stray.update(0), CScriptItem::Update::Failed);
    QCOMPARE(stray.saveScript(QStringLiteral("x")), CScriptItem::Save::Failed);
    // The real script is untouched.
    QCOMPARE(rows(QStringLiteral("Scripts")), 1);
}

void TestScriptStore::scriptTexts()
{
    const QModelIndex index = script(QModelIndex(), QStringLiteral("Привет"), QStringLiteral("hello"));
    // A new script's text reads as empty.
    QCOMPARE(model->scriptText(index), QString());
    const QString text = QStringLiteral("print('Привет')\n");
    QVERIFY(model->setScriptText(text, index));
    QCOMPARE(model->scriptText(index), text);
    QCOMPARE(scriptByAlias(QStringLiteral("hello")), text);
    QCOMPARE(scriptByAlias(QStringLiteral("nobody")), QString());
    // The whole string is looked up as one alias, so quote characters in it match nothing.
    QCOMPARE(scriptByAlias(QStringLiteral("hello' or '1'='1")), QString());
    // The folder made beside the script takes no text.
    QVERIFY(!model->setScriptText(text, model->createFolder(index)));
    QCOMPARE(model->scriptText(QModelIndex()), QString());
}

void TestScriptStore::headersAndFlags()
{
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Хранилище сценариев"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Идентификатор"));
    const QPersistentModelIndex folderIndex = model->createFolder(QModelIndex());
    const QPersistentModelIndex scriptIndex = model->createScript(QModelIndex());
    // A folder's name is editable, but its second column is not. A script's alias column is
    // editable.
    QVERIFY(model->flags(folderIndex) & Qt::ItemIsEditable);
    QVERIFY(!(model->flags(folderIndex.sibling(folderIndex.row(), 1)) & Qt::ItemIsEditable));
    QVERIFY(model->flags(scriptIndex.sibling(scriptIndex.row(), 1)) & Qt::ItemIsEditable);
    QCOMPARE(model->displayText(scriptIndex.sibling(scriptIndex.row(), 1)), QString());
    // Only the default edit role changes data. DisplayRole is refused, even on an editable cell.
    QVERIFY(!model->setData(folderIndex, QStringLiteral("x"), Qt::DisplayRole));
}

// Each paint of the tree asks for the icons: they are the same every time,
// or a long automatic run fills the pixmap cache with copies of them.
void TestScriptStore::iconsMadeOnce()
{
    const QModelIndex folderIndex = model->createFolder(QModelIndex());
    const QModelIndex scriptIndex = model->createScript(QModelIndex());
    for (const QModelIndex &cell : {folderIndex, scriptIndex, scriptIndex.sibling(scriptIndex.row(), 1)}) {
        const QIcon icon = model->data(cell, Qt::DecorationRole).value<QIcon>();
        QVERIFY(!icon.isNull());
        // An equal cacheKey means the same shared icon is returned on each call, not a new one.
        QCOMPARE(model->data(cell, Qt::DecorationRole).value<QIcon>().cacheKey(), icon.cacheKey());
    }
}

void TestScriptStore::screenshot()
{
    const QModelIndex payments = folder(QModelIndex(), QStringLiteral("Платёжные поручения"));
    script(payments, QStringLiteral("Пакет из трёх ED101"), QStringLiteral("pack101"));
    script(payments, QStringLiteral("Срочные платежи БЭСП"), QStringLiteral("besp"));
    const QModelIndex service = folder(payments, QStringLiteral("Служебные ЭС"));
    script(service, QStringLiteral("Запрос выписки ED210"), QStringLiteral("ed210"));
    view.expandAll();
    // Fixed sizes keep the image the same from run to run.
    view.resize(460, 220);
    view.setColumnWidth(0, 280);
    QDir().mkpath(QStringLiteral(PELMORA_BINARY_DIR "/screenshots"));
    // grab renders the widget even though it is never shown.
    QVERIFY(view.grab().save(QStringLiteral(PELMORA_BINARY_DIR "/screenshots/script_tree.png")));
}

// Creates the application object and runs the slots. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestScriptStore)
#include "tst_scriptstore.moc"
