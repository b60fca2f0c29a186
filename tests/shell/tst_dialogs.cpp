#include "model/qttranslation.h"
#include "shell/dialogs.h"
#include "tests/support/unwritablefiles.h"
#include "tests/support/windowtest.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <functional>

#include <pwd.h>
#include <unistd.h>

Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

void showFiles(QFileDialog *dialog, int files)
{
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(view);
    dialog->setViewMode(QFileDialog::Detail);
    QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), files);
}

// Runs look on the file dialog that the seam opens next, once it shows
// the files of its folder, then closes it as the user would, by accept
// or by cancel, whatever look found.
void onFileDialog(int files, bool accept, const std::function<void(QFileDialog *)> &look)
{
    QTimer::singleShot(0, [=] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            QFAIL("no file dialog");
        showFiles(dialog, files);
        if (!QTest::currentTestFailed())
            look(dialog);
        QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject");
    });
}

QString shownCell(QFileDialog *dialog, const QString &name, int column)
{
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
        if (view->model()->index(row, 0, root).data().toString() == name)
            return view->model()->index(row, column, root).data().toString();
    }
    return QString();
}

bool writeFile(const QString &path, int size, const QDateTime &modified)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'x')) == size && file.flush()
           && file.setFileTime(modified, QFileDevice::FileModificationTime);
}

enum class Chooser { Save, Open, Add, Statement, PrintTo };

// The file the print dialog prints to once its chooser ("…") is closed;
// empty when the chooser left the name it had, folder/print.pdf.
QString chosenForPrint(const QString &folder)
{
    QPrinter printer;
    const std::unique_ptr<QPrintDialog> dialog = newPrintDialog(&printer, nullptr);
    dialog->show();
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
    auto *browse = dialog->findChild<QToolButton *>(QStringLiteral("fileBrowser"));
    if (!name || !browse)
        return QStringLiteral("no chooser in the print dialog");
    const QString before = QDir(folder).filePath(QStringLiteral("print.pdf"));
    name->setText(before);
    QTest::mouseClick(browse, Qt::LeftButton);
    return name->text() == before ? QString() : name->text();
}

// The name chosen in the chooser, which opens on folder.
QString openChooser(Chooser chooser, const QString &folder)
{
    const QString units = QStringLiteral("Файл УФЭБС (*.dat *.xml);;Все файлы (*.*)");
    switch (chooser) {
    case Chooser::Save: {
        QString filter;
        return dialogs().saveFileName(nullptr, QStringLiteral("Сохранить ЭС в файл"),
                                      QDir(folder).filePath(QStringLiteral("ED_20261214_000001.xml")),
                                      QStringLiteral("Отдельные ЭС (*.xml);;Пакет ЭС (*.xml)"), &filter,
                                      QStringLiteral("xml"));
    }
    case Chooser::Open:
        return dialogs().openFileName(nullptr, QStringLiteral("Файл вложения"), folder, units);
    case Chooser::Add:
        return dialogs().openFileNames(nullptr, QStringLiteral("Добавить файл ЭС"), folder, units).join(QLatin1Char('|'));
    case Chooser::Statement:
        return dialogs().openFileName(nullptr, QStringLiteral("Открыть файл, содержащий выписку ED211"), folder,
                                      QStringLiteral("Файлы УФЭБС (*.xml)"));
    case Chooser::PrintTo:
        return chosenForPrint(folder);
    }
    return QString();
}

// The name chosen in the chooser, typed into its name field: the dialog
// opens on folder. What the dialog showed goes to seen.
QString chooseTyped(Chooser chooser, const QString &folder, const QString &typed, CFileDialogSeen *seen = nullptr)
{
    typeIntoFileDialog(typed, seen);
    return openChooser(chooser, folder);
}

// HOME names folder while it lives.
class CHomeAt
{
public:
    explicit CHomeAt(const QString &folder) : kept(qgetenv("HOME")) { qputenv("HOME", QFile::encodeName(folder)); }
    ~CHomeAt() { qputenv("HOME", kept); }

private:
    const QByteArray kept;
};

} // namespace

Q_DECLARE_METATYPE(Chooser)

// The seam's own file dialogs, as the user gets them when no test answers.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installQtTranslator(QCoreApplication::instance());
        useRussianLocale();
    }
    void sizesAndDatesRussian();
    void saveProposesNameAndFilter();
    void saveAsksForNameWithDefaultSuffix();
    void saveAsksForLink_data();
    void saveAsksForLink();
    void saveRefusesFileUserMayNotWrite_data();
    void saveRefusesFileUserMayNotWrite();
    void typedNamesOpened_data();
    void typedNamesOpened();
    void quotedNameTakenWhole_data();
    void quotedNameTakenWhole();
    void quotedNameChosenForPrint_data();
    void quotedNameChosenForPrint();
    void quotedListStillOpens();
    void quotedNameMissingNamedWhole_data();
    void quotedNameMissingNamedWhole();
    void typedPathsTaken_data();
    void typedPathsTaken();
    void namesThatAreThereTakenAsTheyStand_data();
    void namesThatAreThereTakenAsTheyStand();
    void folderChosenInListOpens_data();
    void folderChosenInListOpens();
    void printFieldReadAsChoosersRead_data();
    void printFieldReadAsChoosersRead();
    void choosersAreTheProgramsOwn_data();
    void choosersAreTheProgramsOwn();
};

void TestDialogs::sizesAndDatesRussian()
{
    QTemporaryDir dir;
    const QDateTime modified(QDate(2026, 12, 14), QTime(9, 5));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("ED_small.xml")), 937, modified));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("ED_large.xml")), 1771, modified));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Sent")));
    onFileDialog(3, false, [](QFileDialog *dialog) {
        QCOMPARE(shownCell(dialog, QStringLiteral("ED_small.xml"), 1), QStringLiteral("937 байты"));
        QCOMPARE(shownCell(dialog, QStringLiteral("ED_large.xml"), 1), QStringLiteral("1,73 KiB"));
        QCOMPARE(shownCell(dialog, QStringLiteral("ED_large.xml"), 3), QStringLiteral("14.12.2026 09:05"));
        QCOMPARE(shownCell(dialog, QStringLiteral("Sent"), 1), QString());
        dialog->resize(760, 420);
        QVERIFY(saveScreenshot(dialog, QStringLiteral("filedialog")));
    });
    QCOMPARE(dialogs().openFileName(nullptr, QStringLiteral("Открыть файл"), dir.path(),
                                    QStringLiteral("Файл УФЭБС (*.dat *.xml);;Все файлы (*.*)")),
             QString());
}

// The name proposed is chosen and the filter asked for is offered; both
// come back as the user leaves them.
void TestDialogs::saveProposesNameAndFilter()
{
    QTemporaryDir dir;
    const QString proposed = dir.filePath(QStringLiteral("ED_20261214_000001.xml"));
    QString filter = QStringLiteral("Пакет ЭС (*.xml)");
    onFileDialog(0, true, [&proposed](QFileDialog *dialog) {
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->selectedFiles(), QStringList{proposed});
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Пакет ЭС (*.xml)"));
    });
    QCOMPARE(dialogs().saveFileName(nullptr, QStringLiteral("Сохранить ЭС в файл"), proposed,
                                    QStringLiteral("Отдельные ЭС (*.xml);;Пакет ЭС (*.xml)"), &filter),
             proposed);
    QCOMPARE(filter, QStringLiteral("Пакет ЭС (*.xml)"));
}

// A name without suffix gets the default one before the dialog checks it:
// the file of that name is not replaced without a question.
void TestDialogs::saveAsksForNameWithDefaultSuffix()
{
    QTemporaryDir dir;
    const QString proposed = dir.filePath(QStringLiteral("ED_20261214_000001"));
    QVERIFY(writeFile(proposed + QStringLiteral(".xml"), 10, QDateTime::currentDateTime()));
    QString box;
    onFileDialog(1, false, [&box](QFileDialog *dialog) {
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("xml"));
        QTimer::singleShot(0, [&box] {
            if (auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                box = shown->text();
                shown->reject();
            }
        });
        QMetaObject::invokeMethod(dialog, "accept");
        QVERIFY(dialog->isVisible());
    });
    QString filter;
    QCOMPARE(dialogs().saveFileName(nullptr, QStringLiteral("Сохранить ЭС в файл"), proposed,
                                    QStringLiteral("Отдельные ЭС (*.xml)"), &filter, QStringLiteral("xml")),
             QString());
    QVERIFY2(box.contains(QStringLiteral("ED_20261214_000001.xml")), qPrintable(box));
}

void TestDialogs::saveAsksForLink_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    for (const QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::No}) {
        const char *const said = answer == QMessageBox::Yes ? "yes" : "no";
        for (const char *const kind : {"to nowhere", "to a file"}) {
            QTest::addRow("link %s, %s", kind, said) << kind << "link.xml" << answer;
            QTest::addRow("link %s, suffix added, %s", kind, said) << kind << "link" << answer;
        }
        QTest::addRow("a file in a linked folder, %s", said) << "folder" << "out/target.xml" << answer;
    }
}

// A name chosen that leads through a link, to a file or to none, is asked
// about once, naming the file it leads to: "Да" chooses the name, "Нет"
// leaves the dialog open.
void TestDialogs::saveAsksForLink()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QMessageBox::StandardButton, answer);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("target.xml"));
    const bool dangling = kind == QLatin1String("to nowhere");
    if (!dangling)
        QVERIFY(writeFile(target, 10, QDateTime::currentDateTime()));
    const bool folder = kind == QLatin1String("folder");
    const QString link = dir.filePath(folder ? QStringLiteral("out") : QStringLiteral("link.xml"));
    QVERIFY(QFile::link(folder ? elsewhere.path() : target, link));
    const QString name = folder ? dir.filePath(typed) : link;
    QStringList boxes;
    // Answers every box while the dialog is open.
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&boxes, answer] {
        if (auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes << shown->text();
            shown->button(boxes.size() == 1 ? answer : QMessageBox::No)->click();
        }
    });
    answering.start(10);
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            QFAIL("no file dialog");
        // A link to nowhere is not listed.
        showFiles(dialog, dangling ? 0 : 1);
        QMetaObject::invokeMethod(dialog, "accept");
        if (dialog->isVisible())
            dialog->reject();
    });
    QString filter;
    const QString chosen = dialogs().saveFileName(nullptr, QStringLiteral("Сохранить ЭС в файл"), dir.filePath(typed),
                                                  QStringLiteral("Отдельные ЭС (*.xml)"), &filter, QStringLiteral("xml"));
    answering.stop();
    const QString question = dangling ? QStringLiteral("Файла %1, к которому ведёт имя %2, нет. Создать его?")
                                      : QStringLiteral("Файл %1, к которому ведёт имя %2, уже существует. Заменить?");
    QCOMPARE(boxes, QStringList{question.arg(target, name)});
    QCOMPARE(chosen, answer == QMessageBox::Yes ? name : QString());
    QCOMPARE(QFileInfo(link).symLinkTarget(), folder ? elsewhere.path() : target);
}

void TestDialogs::saveRefusesFileUserMayNotWrite_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // %1: the file kept, %2: its folder
    QTest::newRow("with suffix") << "kept.xml" << "file" << "нет прав на запись в файл";
    QTest::newRow("suffix added") << "kept" << "file" << "нет прав на запись в файл";
    QTest::newRow("a link to it") << "link.xml" << "link" << "нет прав на запись в файл «%1», на который указывает ссылка";
    QTest::newRow("a file in a folder the user may not write")
        << "kept.xml" << "folder" << "нет прав на запись в каталог «%2»";
}

// A name the user may not write (the file, the one a link names, or its
// folder) is refused, named, before Qt asks whether to replace the file;
// the dialog stays for another name.
void TestDialogs::saveRefusesFileUserMayNotWrite()
{
    QFETCH(QString, typed);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.xml"));
    QVERIFY(writeFile(path, 4, QDateTime::currentDateTime()));
    if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(path, dir.filePath(typed)));
    const CUnwritableFiles unwritable({kind == QLatin1String("folder") ? dir.path() : path});
    QStringList boxes;
    onFileDialog(1, false, [&boxes](QFileDialog *dialog) {
        QTimer::singleShot(0, [&boxes] {
            if (auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxes << shown->windowTitle() + QLatin1Char('|') + shown->text();
                shown->reject();
            }
        });
        QMetaObject::invokeMethod(dialog, "accept");
        QVERIFY(dialog->isVisible());
    });
    QString filter;
    QCOMPARE(dialogs().saveFileName(nullptr, QStringLiteral("Сохранить ЭС в файл"), dir.filePath(typed),
                                    QStringLiteral("Отдельные ЭС (*.xml)"), &filter, QStringLiteral("xml")),
             QString());
    reason.replace(QStringLiteral("%1"), path).replace(QStringLiteral("%2"), dir.path());
    QCOMPARE(boxes, QStringList{QStringLiteral("Сохранить ЭС в файл|%1: %2. Выберите другое имя.")
                                    .arg(kind == QLatin1String("link") ? dir.filePath(typed) : path, reason)});
}

void TestDialogs::typedNamesOpened_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("absolute");
    QTest::addColumn<QString>("missing");

    QTest::newRow("three names") << 3 << false << QString();
    QTest::newRow("six absolute paths") << 6 << true << QString();
    QTest::newRow("one names no file") << 3 << false << "ED_20261219.xml";
}

// Names typed into the name field, each in double quotes: every one is
// chosen, or the dialog stays open with a box that names the one missing.
void TestDialogs::typedNamesOpened()
{
    QFETCH(int, count);
    QFETCH(bool, absolute);
    QFETCH(QString, missing);
    QTemporaryDir dir;
    QStringList paths;
    QString typed;
    for (int i = 1; i <= count; ++i) {
        const QString name = QStringLiteral("ED_2026121%1.xml").arg(i);
        paths << dir.filePath(name);
        QVERIFY(writeFile(paths.last(), 100 * i, QDateTime::currentDateTime()));
        typed += QStringLiteral("\"%1\" ").arg(absolute ? paths.last() : name);
    }
    if (!missing.isEmpty())
        typed += QStringLiteral("\"%1\"").arg(missing);
    QString box;
    onFileDialog(count, missing.isEmpty(), [&](QFileDialog *dialog) {
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        name->setFocus();
        QTest::keyClicks(name, typed);
        if (missing.isEmpty())
            return;
        QTimer::singleShot(0, [&box] {
            if (auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                box = shown->text();
                shown->accept();
            }
        });
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
    });
    QStringList chosen = dialogs().openFileNames(nullptr, QStringLiteral("Открыть файл ЭС"), dir.path(),
                                                 QStringLiteral("Файл УФЭБС (*.dat *.xml);;Все файлы (*.*)"));
    chosen.sort();
    QCOMPARE(chosen, missing.isEmpty() ? paths : QStringList());
    QCOMPARE(box.section(QLatin1Char('\n'), 0, 0), missing);
}

// Typed names with double quotes, and what Qt's reading of them as a list
// of names takes instead.
const struct
{
    const char *typed;
    const char *readAsList;
} kQuotedNames[] = {{"x \"y\" z.xml", "y"}, {"ООО \"Ромашка\" 1.xml", "Ромашка"}};

void addQuotedRows(const char *chooserName, Chooser chooser)
{
    for (const auto &name : kQuotedNames) {
        QTest::addRow("%s: %s", chooserName, name.typed)
            << chooser << QString::fromUtf8(name.typed) << QString::fromUtf8(name.readAsList);
    }
}

void addQuotedColumns()
{
    QTest::addColumn<Chooser>("chooser");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("readAsList");
}

// Files under names that Qt's list reading makes of a typed name: a name
// taken whole never leads to them.
QStringList writeDecoys(const QTemporaryDir &dir, const QStringList &names)
{
    QStringList decoys;
    for (const QString &name : names) {
        decoys << dir.filePath(name);
        writeFile(decoys.last(), 5, QDateTime::currentDateTime());
    }
    return decoys;
}

void checkDecoys(const QStringList &decoys)
{
    for (const QString &decoy : decoys)
        QCOMPARE(QFileInfo(decoy).size(), qint64(5));
}

void TestDialogs::quotedNameTakenWhole_data()
{
    addQuotedColumns();
    addQuotedRows("save", Chooser::Save);
    addQuotedRows("open", Chooser::Open);
    addQuotedRows("add", Chooser::Add);
}

// A name with double quotes typed into a chooser of one file, or of files
// to open, is the one name chosen, in the dialog's folder: saved under it
// without a question, opened when there; no file the list reading of it
// names is asked about or touched.
void TestDialogs::quotedNameTakenWhole()
{
    QFETCH(Chooser, chooser);
    QFETCH(QString, typed);
    QFETCH(QString, readAsList);
    QTemporaryDir dir;
    const QString path = dir.filePath(typed);
    const QStringList decoys = writeDecoys(dir, {readAsList + QStringLiteral(".xml")});
    if (chooser != Chooser::Save)
        QVERIFY(writeFile(path, 30, QDateTime::currentDateTime()));
    CBoxesSeen boxes;
    CFileDialogSeen seen;
    const QString chosen = chooseTyped(chooser, dir.path(), typed, &seen);
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(chosen, path);
    QVERIFY(seen.buttonEnabled);
    checkDecoys(decoys);
}

void TestDialogs::quotedNameChosenForPrint_data()
{
    addQuotedColumns();
    addQuotedRows("print to file", Chooser::PrintTo);
}

// The print dialog's own chooser of its output file: the name typed is the
// file printed to.
void TestDialogs::quotedNameChosenForPrint()
{
    QFETCH(QString, typed);
    QFETCH(QString, readAsList);
    QTemporaryDir dir;
    const QString path = dir.filePath(typed);
    const QStringList decoys = writeDecoys(dir, {readAsList + QStringLiteral(".xml")});
    CBoxesSeen boxes;
    QPrinter printer;
    const std::unique_ptr<QPrintDialog> dialog = newPrintDialog(&printer, nullptr);
    dialog->show();
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
    auto *browse = dialog->findChild<QToolButton *>(QStringLiteral("fileBrowser"));
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(name && browse && buttons);
    name->setText(dir.filePath(QStringLiteral("print.pdf")));
    typeIntoFileDialog(typed);
    QTest::mouseClick(browse, Qt::LeftButton);
    QCOMPARE(name->text(), path);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(printer.outputFileName(), path);
    {
        QPainter painter(&printer);
        painter.drawText(100, 100, typed);
    }
    QCOMPARE(boxes.texts, QStringList());
    QFile printed(path);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QCOMPARE(printed.read(4), QByteArray("%PDF"));
    checkDecoys(decoys);
}

// Files to open typed as a list, each in quotes, are opened each, names
// with quotes among them too when the whole text is one.
void TestDialogs::quotedListStillOpens()
{
    QTemporaryDir dir;
    const QStringList paths = {dir.filePath(QStringLiteral("a.xml")), dir.filePath(QStringLiteral("b.xml"))};
    for (const QString &path : paths)
        QVERIFY(writeFile(path, 10, QDateTime::currentDateTime()));
    CBoxesSeen boxes;
    QCOMPARE(chooseTyped(Chooser::Add, dir.path(), QStringLiteral("\"a.xml\" \"b.xml\"")), paths.join(QLatin1Char('|')));
    const QString listLike = dir.filePath(QStringLiteral("\"a.xml\" \"b.xml\""));
    QVERIFY(writeFile(listLike, 10, QDateTime::currentDateTime()));
    QCOMPARE(chooseTyped(Chooser::Add, dir.path(), QStringLiteral("\"a.xml\" \"b.xml\"")), listLike);
    QCOMPARE(boxes.texts, QStringList());
}

void TestDialogs::quotedNameMissingNamedWhole_data()
{
    QTest::addColumn<Chooser>("chooser");
    QTest::newRow("open") << Chooser::Open;
    QTest::newRow("add") << Chooser::Add;
}

// A name with quotes that names no file is refused as such, named whole,
// even where its list reading names a file.
void TestDialogs::quotedNameMissingNamedWhole()
{
    QFETCH(Chooser, chooser);
    QTemporaryDir dir;
    const QString typed = QStringLiteral("п-п №5 «срочно» \"ИП Иванов\".xml");
    const QStringList decoys = writeDecoys(dir, {QStringLiteral("ИП Иванов")});
    CBoxesSeen boxes;
    CFileDialogSeen seen;
    seen.buttonEnabled = true;
    QCOMPARE(chooseTyped(chooser, dir.path(), typed, &seen), QString());
    QVERIFY(!seen.buttonEnabled);
    QCOMPARE(boxes.texts.size(), 1);
    QCOMPARE(boxes.texts.first().section(QLatin1Char('\n'), 0, 0), typed);
    checkDecoys(decoys);
}

void TestDialogs::typedPathsTaken_data()
{
    QTest::addColumn<Chooser>("chooser");
    QTest::addColumn<QString>("typed"); // "<root>": the folder that holds the dialog's own, work
    QTest::addColumn<QString>("folder"); // under <root>: the one shown after the Return, if the dialog stays
    QTest::addColumn<QString>("file"); // under <root>: the one chosen, if any
    QTest::addColumn<QString>("refusal"); // the words of the box, if any

    const QString tooLong = QString(252, QLatin1Char('a')) + QStringLiteral(".xml");
    const QString tooLongInCyrillic = QString(126, QChar(0x44F)) + QStringLiteral(".xml");
    const struct
    {
        const char *row;
        QString typed;
        const char *folder;
        const char *file;
        const char *refusal;
    } kTexts[] = {
        {"a folder's name", QStringLiteral("sub"), "work/sub", "", ""},
        {"a folder's name in quotes", QStringLiteral("\"sub\""), "work/sub", "", ""},
        {"a folder's path", QStringLiteral("<root>/other/deeper"), "other/deeper", "", ""},
        {"a folder's relative path", QStringLiteral("../other"), "other", "", ""},
        {"..", QStringLiteral(".."), ".", "", ""},
        {"~", QStringLiteral("~"), "home", "", ""},
        {"one name in quotes", QStringLiteral("\"report.xml\""), "", "work/report.xml", ""},
        {"an absolute path in quotes", QStringLiteral("\"<root>/other/statement.xml\""), "",
         "other/statement.xml", ""},
        {"~ and quotes inside", QStringLiteral("~/x \"y\".xml"), "", "home/x \"y\".xml", ""},
        {"a path in outer quotes, quotes inside", QStringLiteral("\"<root>/other/выписка \"ЦБ\" 1.xml\""), "",
         "other/выписка \"ЦБ\" 1.xml", ""},
        {"~ in outer quotes, quotes inside", QStringLiteral("\"~/выписка \"ЦБ\" 1.xml\""), "",
         "home/выписка \"ЦБ\" 1.xml", ""},
        {"a name of 256 bytes", tooLong, "work", "", "слишком длинное имя файла"},
        {"a name of 256 bytes in Cyrillic", tooLongInCyrillic, "work", "", "слишком длинное имя файла"},
    };
    const struct
    {
        const char *name;
        Chooser chooser;
    } kChoosers[] = {{"save", Chooser::Save},
                     {"open", Chooser::Add},
                     {"print chooser", Chooser::PrintTo},
                     {"statement chooser", Chooser::Statement}};
    for (const auto &chooser : kChoosers) {
        for (const auto &text : kTexts) {
            QTest::addRow("%s: %s", chooser.name, text.row)
                << chooser.chooser << text.typed << QString::fromUtf8(text.folder) << QString::fromUtf8(text.file)
                << QString::fromUtf8(text.refusal);
        }
    }
}

// What a user types into a chooser's name field with Return, as Qt's own
// dialog reads it save for quotes: a folder's name or path, quoted or not,
// opens the folder; a text that is one quoted name is that name; "~" is
// home; a name the system cannot take is refused with the reason, and the
// dialog stays.
void TestDialogs::typedPathsTaken()
{
    QFETCH(Chooser, chooser);
    QFETCH(QString, typed);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QDir root(dir.path());
    for (const char *const made : {"work/sub", "other/deeper", "home"})
        QVERIFY(root.mkpath(QString::fromUtf8(made)));
    // Files to open are there; names to save to are free.
    if (chooser == Chooser::Add || chooser == Chooser::Statement) {
        for (const char *const made : {"work/report.xml", "other/statement.xml", "home/x \"y\".xml",
                                       "other/выписка \"ЦБ\" 1.xml", "home/выписка \"ЦБ\" 1.xml"})
            QVERIFY(writeFile(root.filePath(QString::fromUtf8(made)), 10, QDateTime::currentDateTime()));
    }
    const CHomeAt home(root.filePath(QStringLiteral("home")));
    CBoxesSeen boxes;
    CFileDialogSeen seen;
    const QString chosen = chooseTyped(chooser, root.filePath(QStringLiteral("work")),
                                       typed.replace(QStringLiteral("<root>"), root.path()), &seen);
    QCOMPARE(chosen, file.isEmpty() ? QString() : root.filePath(file));
    QCOMPARE(seen.folder, folder.isEmpty() ? QString() : QDir::cleanPath(root.filePath(folder)));
    // The button says what it does: a folder opens, a name to save to saves.
    const bool opens =
        chooser == Chooser::Add || chooser == Chooser::Statement || (!folder.isEmpty() && refusal.isEmpty());
    QCOMPARE(seen.buttonText, opens ? QStringLiteral("&Открыть") : QStringLiteral("&Сохранить"));
    QCOMPARE(boxes.texts.size(), refusal.isEmpty() ? 0 : 1);
    if (!refusal.isEmpty())
        QVERIFY2(boxes.texts.first().contains(refusal), qPrintable(boxes.texts.first()));
}

void TestDialogs::namesThatAreThereTakenAsTheyStand_data()
{
    QTest::addColumn<Chooser>("chooser");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("made"); // in the dialog's folder: a folder when it ends in "/"
    QTest::addColumn<QString>("folder"); // the folder shown after the Return, if the dialog stays
    QTest::addColumn<QString>("file"); // the file chosen, if any

    const QString user = QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name);
    const QString userHome = QString::fromLocal8Bit(::getpwuid(::getuid())->pw_dir);
    const struct
    {
        const char *name;
        Chooser chooser;
    } kChoosers[] = {
        {"open", Chooser::Add}, {"print chooser", Chooser::PrintTo}, {"statement chooser", Chooser::Statement}};
    for (const auto &chooser : kChoosers) {
        QTest::addRow("%s: a file named with its quotes", chooser.name)
            << chooser.chooser << "\"named.xml\"" << "\"named.xml\"" << QString() << "<work>/\"named.xml\"";
        QTest::addRow("%s: a folder named ~", chooser.name)
            << chooser.chooser << "~" << "~/" << "<work>/~" << QString();
        if (QFileInfo(userHome).isDir()) {
            QTest::addRow("%s: ~user", chooser.name)
                << chooser.chooser << QLatin1Char('~') + user << QString() << QDir::cleanPath(userHome) << QString();
        }
    }
}

// A text that names a file or folder in the dialog's folder as it stands
// is that name, as Qt takes it; "~user" is that user's home folder.
void TestDialogs::namesThatAreThereTakenAsTheyStand()
{
    QFETCH(Chooser, chooser);
    QFETCH(QString, typed);
    QFETCH(QString, made);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QDir work(dir.path());
    if (made.endsWith(QLatin1Char('/')))
        QVERIFY(work.mkpath(made));
    else if (!made.isEmpty())
        QVERIFY(writeFile(work.filePath(made), 10, QDateTime::currentDateTime()));
    QTemporaryDir elsewhere;
    const CHomeAt home(elsewhere.path());
    CBoxesSeen boxes;
    CFileDialogSeen seen;
    QCOMPARE(chooseTyped(chooser, dir.path(), typed, &seen), file.replace(QStringLiteral("<work>"), dir.path()));
    QCOMPARE(seen.folder, folder.replace(QStringLiteral("<work>"), dir.path()));
    QCOMPARE(boxes.texts, QStringList());
}

void TestDialogs::folderChosenInListOpens_data()
{
    QTest::addColumn<Chooser>("chooser");
    QTest::addColumn<QString>("typed"); // into the name field first, if given
    QTest::addColumn<QString>("name"); // the name the field keeps
    QTest::addColumn<QString>("file"); // the file then chosen, in the folder
    QTest::newRow("save, the name proposed") << Chooser::Save << QString() << "ED.xml" << "ED.xml";
    QTest::newRow("save, a name typed") << Chooser::Save << "выписка 5" << "выписка 5" << "выписка 5.xml";
    QTest::newRow("print chooser, the name proposed") << Chooser::PrintTo << QString() << "print.pdf" << "print.pdf";
    QTest::newRow("print chooser, a name typed")
        << Chooser::PrintTo << "отчёт \"ЦБ\".pdf" << "отчёт \"ЦБ\".pdf" << "отчёт \"ЦБ\".pdf";
}

// A folder clicked once in the list of a chooser of a file to save, then
// its button: the folder opens, as a double click opens it, and the name
// proposed or typed stays, for the button to save there.
void TestDialogs::folderChosenInListOpens()
{
    QFETCH(Chooser, chooser);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QString, file);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    CBoxesSeen boxes;
    QString folderShown;
    QString nameShown;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            QFAIL("no file dialog");
        showFiles(dialog, 1);
        QApplication::setActiveWindow(dialog);
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!typed.isEmpty()) {
            field->setFocus();
            QVERIFY(QTest::qWaitFor([field] { return field->hasFocus(); }));
            field->selectAll();
            typeText(field, typed);
        }
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        const QModelIndex sub = view->model()->index(0, 0, view->rootIndex());
        QCOMPARE(sub.data().toString(), QStringLiteral("sub"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(sub).center());
        QPushButton *save = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save);
        QTest::mouseClick(save, Qt::LeftButton);
        folderShown = dialog->isVisible() ? dialog->directory().absolutePath() : QString();
        nameShown = field->text();
        QTest::mouseClick(save, Qt::LeftButton);
        if (dialog->isVisible())
            dialog->reject();
    });
    QCOMPARE(chooser == Chooser::PrintTo ? chosenForPrint(dir.path())
                                         : dialogs().saveFileName(nullptr, QStringLiteral("Сохранить ЭС в файл"),
                                                                  dir.filePath(QStringLiteral("ED.xml")),
                                                                  QStringLiteral("Отдельные ЭС (*.xml)"), nullptr,
                                                                  QStringLiteral("xml")),
             dir.filePath(QStringLiteral("sub/") + file));
    QCOMPARE(folderShown, dir.filePath(QStringLiteral("sub")));
    QCOMPARE(nameShown, name);
    QCOMPARE(boxes.texts, QStringList());
}

void TestDialogs::printFieldReadAsChoosersRead_data()
{
    QTest::addColumn<QString>("typed"); // "<home>": the home folder
    QTest::addColumn<QString>("file"); // in the home folder: the file printed to
    QTest::newRow("a relative name") << "p.pdf" << "p.pdf";
    QTest::newRow("one name in quotes") << "\"p.pdf\"" << "p.pdf";
    QTest::newRow("~ at the start") << "~/work/p.pdf" << "work/p.pdf";
    QTest::newRow("~ and quotes inside") << "~/work/x \"y\".pdf" << "work/x \"y\".pdf";
    QTest::newRow("a path in outer quotes, quotes inside")
        << "\"<home>/work/выписка \"ЦБ\" 1.pdf\"" << "work/выписка \"ЦБ\" 1.pdf";
}

// A name typed into the print dialog's own file name field is read as the
// choosers read a typed name, a relative one in the home folder: the print
// goes to that file, and nothing is refused.
void TestDialogs::printFieldReadAsChoosersRead()
{
    QFETCH(QString, typed);
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QDir home(dir.filePath(QStringLiteral("home")));
    QVERIFY(home.mkpath(QStringLiteral("work")));
    const CHomeAt homeAt(home.path());
    CBoxesSeen boxes;
    QPrinter printer;
    const std::unique_ptr<QPrintDialog> dialog = newPrintDialog(&printer, nullptr);
    dialog->show();
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(name && buttons);
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    typeText(name, typed.replace(QStringLiteral("<home>"), home.path()));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    const QString path = home.filePath(file);
    QCOMPARE(printer.outputFileName(), path);
    {
        QPainter painter(&printer);
        painter.drawText(100, 100, typed);
    }
    QFile printed(path);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QCOMPARE(printed.read(4), QByteArray("%PDF"));
}

void TestDialogs::choosersAreTheProgramsOwn_data()
{
    QTest::addColumn<Chooser>("chooser");
    QTest::newRow("save") << Chooser::Save;
    QTest::newRow("open") << Chooser::Open;
    QTest::newRow("add") << Chooser::Add;
    QTest::newRow("statement chooser") << Chooser::Statement;
    QTest::newRow("print chooser") << Chooser::PrintTo;
}

// Every chooser is the program's own dialog, with its name field, also on a
// desktop whose own dialogs Qt would show in its place (GTK's under GNOME):
// none of the program's reading of names would run there, and a name that
// is there would be asked about twice.
void TestDialogs::choosersAreTheProgramsOwn()
{
    QFETCH(Chooser, chooser);
    QTemporaryDir dir;
    bool own = false;
    bool nameField = false;
    onFileDialog(0, false, [&](QFileDialog *dialog) {
        own = dialog->testOption(QFileDialog::DontUseNativeDialog);
        nameField = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    });
    openChooser(chooser, dir.path());
    QVERIFY(own);
    QVERIFY(nameField);
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
