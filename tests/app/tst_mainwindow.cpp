#include "app/optionsform.h"
#include "messages/payment/ed101.h"
#include "model/formatting.h"
#include "model/savefile.h"
#include "shell/viewform.h"
#include "shell/workdatamodel.h"
#include "tests/app/mainwindowtest.h"
#include "tests/support/allocfailure.h"
#include "tests/support/documents.h"
#include "tests/support/filebytes.h"
#include "tests/support/fixtures.h"
#include "tests/support/fullfilesystem.h"
#include "tests/support/inifile.h"
#include "tests/support/pipewatchdog.h"
#include "tests/support/nonregularnode.h"
#include "tests/support/unwritablefiles.h"
#include "tests/support/windowtest.h"
#include "transport/factory.h"
#include "transport/packetepd.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QStatusBar>
#include <QTableView>
#include <QTextBlock>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(QMessageBox::StandardButton)
Q_DECLARE_METATYPE(CNewFile::Naming)

// What the user does to the tables before closing the window.
enum class TablePath {
    Opened,
    New,
    NewSaved,
    NewSavedAsPacket,
    Bound,
    Unbound,
    UnboundPacketSaved,
    Moved,
    MovedSavedApart,
    RemovedFromPacket,
    NewRemoved,
    ScriptMade,
    XmlSaved,
};
Q_DECLARE_METATYPE(TablePath)

namespace {

const QString kSingleFilter = QStringLiteral("Одиночные ЭС УФЭБС (*.xml)");
const QString kPacketFilter = QStringLiteral("Пакет ЭС УФЭБС (*.xml)");
const QString kNotWritten = QStringLiteral("Не удалось записать файлы:\n");
const QString kNoneWritten = QStringLiteral("Ни один файл не записан.");

int deletedPayments = 0;
int amountReads = 0;
int itemSearches = 0;

// A payment order that counts its deletion and the reads of its amount.
class CCountedED101 : public CED101
{
public:
    ~CCountedED101() override { ++deletedPayments; }
    QString &field(int id) override
    {
        amountReads += id == Field::Sum;
        return CED101::field(id);
    }
};

// A payment packet that counts its searches for a message.
class CCountedPacket : public CPacketEPD
{
public:
    int indexOfItem(CED *ed) override
    {
        ++itemSearches;
        return CPacketEPD::indexOfItem(ed);
    }
};

// Payment packets A of count orders, the last one's amount "abc" when bad,
// and B empty, among single orders; numbered and with amounts of their own.
void fillPackets(const std::function<void(CED *)> &add, int count, bool bad)
{
    int number = 0;
    auto document = [&number](CED *ed) {
        ed->EDNo = QString::number(++number);
        ed->EDDate = QStringLiteral("2014-03-07");
        ed->EDAuthor = QStringLiteral("4525000000");
        return ed;
    };
    auto order = [&](qint64 kopecks) {
        CED *ed = document(new CCountedED101);
        ed->field(Field::Sum) = QString::number(kopecks);
        return ed;
    };
    add(order(5));
    CED *a = document(new CCountedPacket);
    for (int i = 0; i < count; ++i)
        a->appendItem(order(100 + 7 * i));
    if (bad)
        a->item(count - 1)->field(Field::Sum) = QStringLiteral("abc");
    add(a);
    add(order(9));
    add(document(new CCountedPacket));
}

// Each message row as "packet:message" and each packet as
// "packet:quantity:sum".
QStringList contentsOf(const CWorkData &store)
{
    QStringList contents = rowsOf(store);
    for (CED *packet : store.packets)
        contents << packet->EDNo + QLatin1Char(':') + packet->field(Field::EDQuantity) + QLatin1Char(':')
                        + packet->field(Field::Sum);
    return contents;
}

QString paymentFixture(const char *name)
{
    return fixturePath(QStringLiteral("../messages/payment/") + QLatin1String(name));
}

QString shellFixture(const char *name)
{
    return fixturePath(QStringLiteral("../shell/") + QLatin1String(name));
}

QString harnessFixture(const QString &kind)
{
    const QString folder = kind == QLatin1String("ED206") ? QStringLiteral("statement") : QStringLiteral("service");
    return fixturePath(QStringLiteral("../messages/%1/harness/%2.xml").arg(folder, kind));
}

const char kSaveOptions[] = "--save-options";

// Child process: another copy of the program whose options dialog sets
// the operational day and the message number in the settings file of
// directory, answering yes to the question about repeated numbers.
int saveOptions(const QString &directory, const QString &day, const QString &edNo)
{
    Settings::init(directory);
    CScriptedDialogs answers;
    answers.buttons.enqueue(QMessageBox::Yes);
    OptionsForm form;
    form.load(0);
    form.findChild<QDateEdit *>(QStringLiteral("dateEditEdDate"))->setDate(QDate::fromString(day, Qt::ISODate));
    form.findChild<QLineEdit *>(QStringLiteral("lineEditEdNo"))->setText(edNo);
    form.accept();
    return form.result() == QDialog::Accepted && answers.messages.size() == 1 ? 0 : 1;
}

const char kStartWindow[] = "--start-window";

// Child process: the program's start in directory, as its main window
// makes it; prints the title and text of each box it shows, a line each.
int startWindow(const QString &directory)
{
    Settings::init(directory);
    CScriptedDialogs answers;
    MainWindow window;
    QTextStream out(stdout);
    for (const CMessage &box : answers.messages)
        out << box.title << ": " << box.text.simplified() << '\n';
    return 0;
}

// A saved file read back as a T; null when it cannot be read as one.
template <class T = CED>
T *readSaved(const QString &path)
{
    CUfebsReader reader(true);
    CNode *node = reader.readFile(path, false);
    T *typed = dynamic_cast<T *>(node);
    if (!typed)
        delete node;
    return typed;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The output folder of the settings, for the windows made after.
void setOutDir(const QString &path)
{
    QSettings(Settings::iniPath, QSettings::IniFormat).setValue(QStringLiteral("File/outDir"), path);
}

QString dayFile(const QString &directory, int number, const char *suffix = ".xml")
{
    return QStringLiteral("%1/ED_20140506_%2%3").arg(directory).arg(number, 6, 10, QLatin1Char('0')).arg(QLatin1String(suffix));
}

// Counts the files put in place under a name in a folder (renamed onto it,
// as every write of the settings file ends) from its making on.
class CPlacements
{
public:
    explicit CPlacements(const QString &directory) : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(fd, QFile::encodeName(directory).constData(), IN_MOVED_TO);
    }
    ~CPlacements() { ::close(fd); }
    CPlacements(const CPlacements &) = delete;
    CPlacements &operator=(const CPlacements &) = delete;

    int count(const QString &name)
    {
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t size;
        while ((size = ::read(fd, buffer, sizeof buffer)) > 0) {
            for (const char *at = buffer; at < buffer + size;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                counted += event->len && QFile::decodeName(event->name) == name;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return counted;
    }

private:
    int fd;
    int counted = 0;
};

// The main window as a user drives it: its widgets by name, focus, clicks
// on rows, and dialogs answered through the seam.
struct Window : MainWindowDriver
{
    Window() : MainWindowDriver(QSize(1100, 640)) {}

    QTableView *table(const char *name) const { return widget<QTableView>(name); }
    CWorkDataModel *model(const char *name) const
    {
        return static_cast<CWorkDataModel *>(table(name)->model());
    }
    QString label(int i) const { return field(i)->text(); }

    void focus(const char *name)
    {
        QTableView *view = table(name);
        tabs()->setCurrentWidget(view->parentWidget()->parentWidget());
        view->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }
    // Selects rows of a table as ctrl-clicks would, the last one current.
    void select(const char *name, std::initializer_list<int> rows)
    {
        focus(name);
        QTableView *view = table(name);
        view->selectionModel()->clearSelection();
        for (int row : rows)
            view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    CED *node(const char *name, int row) const { return model(name)->nodeAt(model(name)->index(row, 0)); }
    QStringList numbers(const char *name) const
    {
        QStringList texts;
        for (int row = 0; row < model(name)->rowCount(); ++row)
            texts << node(name, row)->EDNo;
        return texts;
    }
    QStringList names(const char *name) const
    {
        QStringList texts;
        for (int row = 0; row < model(name)->rowCount(); ++row)
            texts << node(name, row)->nodeName;
        return texts;
    }
    void open(const QStringList &paths, const char *actionName = "actionOpenEd")
    {
        answers.files.enqueue(paths.join(QLatin1Char('\n')));
        action(actionName)->trigger();
    }
    void save(const QString &fileName, const QString &filter)
    {
        answers.files.enqueue(fileName);
        answers.filters.enqueue(filter);
        action("actionSaveEd")->trigger();
    }
    void drop(const QStringList &paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        QDropEvent event(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Straight to the window: the application passes on drops only
        // while a drag of its own is under way.
        static_cast<QObject &>(window).event(&event);
    }
    QStringList consoleLines() const { return console()->toPlainText().split(QLatin1Char('\n')); }
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const CMessage &box : answers.messages)
            texts << box.text;
        return texts;
    }
    // Opens the settings dialog and, when typed, types 2500 as its timeout;
    // the timeout's field.
    QLineEdit *typeTimeout(bool typed)
    {
        action("actionOptions")->trigger();
        auto *timeout = window.findChild<OptionsForm *>()->findChild<QLineEdit *>(QStringLiteral("lineEditTimeout"));
        if (typed) {
            timeout->selectAll();
            QTest::keyClicks(timeout, QStringLiteral("2500"));
        }
        return timeout;
    }
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void form();
    void endToEnd();
    void openSkipOrStop_data();
    void openSkipOrStop();
    void outOfMemory();
    void refusedDocuments_data();
    void refusedDocuments();
    void readReports_data();
    void readReports();
    void droppedFilesStayInPlace_data();
    void droppedFilesStayInPlace();
    void optionDigitsCopyDrops_data();
    void optionDigitsCopyDrops();
    void saveFailuresReported();
    void fullDiskSaveReported();
    void counterFailuresReported();
    void dayThatIsNoDate_data();
    void dayThatIsNoDate();
    void dayTypedAtFirstStart();
    void dayTypedAfterReopening();
    void authorNotTenDigits_data();
    void authorNotTenDigits();
    void settingsPipeRefusedAtOnce();
    void unreadableSettingsNamed_data();
    void unreadableSettingsNamed();
    void saveFromPackets();
    void nameWithoutSuffixAsks_data();
    void nameWithoutSuffixAsks();
    void quotedNameSavedWhole_data();
    void quotedNameSavedWhole();
    void foreignFileAtDrawnName_data();
    void foreignFileAtDrawnName();
    void linksAtFurtherNamesTaken();
    void takenNamesCostOneWrite();
    void countersDrawnInBlocks();
    void nodesThatAreNoFilesKept_data();
    void nodesThatAreNoFilesKept();
    void linkAtChosenName_data();
    void linkAtChosenName();
    void fileUserMayNotWriteKept_data();
    void fileUserMayNotWriteKept();
    void cancelledSaveUsesUpNumber();
    void halfFailedSaveNamesEveryFile();
    void totalsPast18Digits_data();
    void totalsPast18Digits();
    void amountsThatAreNone_data();
    void amountsThatAreNone();
    void registersInPackets_data();
    void registersInPackets();
    void registerSumCountedAtSave_data();
    void registerSumCountedAtSave();
    void packetTotalsCountedAtSave();
    void visibleTabOnly();
    void editedDocument_data();
    void editedDocument();
    void newDocuments();
    void tablesAskedAtClose_data();
    void tablesAskedAtClose();
    void settingsAskedAtClose_data();
    void settingsAskedAtClose();
    void settingsShownAgainAsks_data();
    void settingsShownAgainAsks();
    void removeRuns();
    void manyRowsInOneAction_data();
    void manyRowsInOneAction();
    void bindingWarnings();
    void packetRefusesKinds_data();
    void packetRefusesKinds();
    void bindingNamesEveryRefused();
    void dayChangedElsewhere_data();
    void dayChangedElsewhere();
    void statusFollowsReloads_data();
    void statusFollowsReloads();
    void actionStates();
    void focusAndStatus();
    void columnsFitted_data();
    void columnsFitted();
    void startWhereNoFileLocksSaysSo();

private:
    QString outDir() const { return appDir.filePath(QStringLiteral("out")); }

    QTemporaryDir appDir;
};

void TestMainWindow::initTestCase()
{
    Settings::init(appDir.path());
    QDir(appDir.path()).mkpath(QStringLiteral("out"));
}

// Every test starts from the same settings and counters.
void TestMainWindow::init()
{
    writeIni({{"ED/EDNo", "100"},
              {"ED/EDDate", "2014-05-06"},
              {"ED/EDAuthor", "4525225000"},
              {"ED/SystemCode", "01"},
              {"File/fileNum", "40"},
              {"File/outDir", "out"},
              {"Mode/execMode", "0"}});
}

void TestMainWindow::form()
{
    Window w;
    QStringList menus;
    for (QAction *action : w.widget<QMenuBar>("menuBar")->actions())
        menus << action->text();
    QCOMPARE(menus, (QStringList{"Файл", "ЭС", "SWIFT", "Сценарии", "Сервис", "?"}));
    const QList<QAction *> actions = w.window.findChildren<QAction *>(QRegularExpression(QStringLiteral("^action")), Qt::FindDirectChildrenOnly);
    QCOMPARE(actions.size(), 29);
    for (QAction *action : actions) {
        QVERIFY2(!action->text().isEmpty() && !action->icon().isNull(), qPrintable(action->objectName()));
        QVERIFY2(action->objectName() == QLatin1String("actionExit") || !action->toolTip().isEmpty(),
                 qPrintable(action->objectName()));
    }
    QCOMPARE(w.action("actionRemoveEd")->icon().cacheKey(), w.action("actionRemoveTreeNode")->icon().cacheKey());
    QCOMPARE(w.action("actionExecScript")->shortcut(), QKeySequence(Qt::Key_F9));
    QCOMPARE(w.action("actionStopScript")->shortcut(), QKeySequence(Qt::Key_Escape));
    QVERIFY(!w.action("actionStopScript")->isEnabled());
    QCOMPARE(w.action("actionRemoveEd")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Del")));
    QCOMPARE(w.tabs()->tabText(0), QStringLiteral("ЭПС"));
    QCOMPARE(w.tabs()->tabText(2), QStringLiteral("Сценарий"));
    QVERIFY(w.console()->isHidden());
    QCOMPARE(w.console()->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::black));
    QVERIFY(w.action("actionFind")->isEnabled());
    w.action("actionAbstract")->trigger();
    auto *reconciliation = w.window.findChild<QMainWindow *>(QStringLiteral("AbstractForm"));
    QVERIFY(reconciliation && reconciliation->isVisible());
    reconciliation->close();
}

// The user's day: open files, build a packet, save it and the messages,
// open what was saved, and drop a broken file.
void TestMainWindow::endToEnd()
{
    Window w;
    w.open({paymentFixture("ed101.xml"), paymentFixture("ed103.xml"), paymentFixture("ed104.xml"),
            shellFixture("packetesid.xml")});
    QCOMPARE(w.names("tableViewEpd"), (QStringList{"ED101", "ED103", "ED104"}));
    QCOMPARE(w.model("tableViewEpdPack")->rowCount(), 0);
    QCOMPARE(w.model("tableViewEsidPack")->rowCount(), 1);
    QCOMPARE(w.model("tableViewEsid")->rowCount(), 3);
    // The last file filed is shown.
    QCOMPARE(w.tabs()->currentIndex(), 1);

    // A new packet in the left table, then two payments bound into it.
    w.focus("tableViewEpdPack");
    w.action("actionNewEd")->trigger();
    QCOMPARE(w.names("tableViewEpdPack"), QStringList{"PacketEPD"});
    auto *packet = dynamic_cast<CPacketEPD *>(w.node("tableViewEpdPack", 0));
    QVERIFY(packet);
    QCOMPARE(packet->EDNo, QStringLiteral("100"));
    w.select("tableViewEpd", {0, 2});
    QVERIFY(w.action("actionBindEd")->isEnabled());
    w.action("actionBindEd")->trigger();
    QCOMPARE(packet->itemCount(), 2);
    QCOMPARE(packet->EDQuantity, QStringLiteral("2"));
    const qint64 total = w.node("tableViewEpd", 0)->field(Field::Sum).toLongLong()
                         + w.node("tableViewEpd", 2)->field(Field::Sum).toLongLong();
    QCOMPARE(packet->Sum, QString::number(total));

    // The ED104 moves up past the single ED103 to the head of the packet.
    w.select("tableViewEpd", {2});
    QVERIFY(w.action("actionMoveUp")->isEnabled());
    w.action("actionMoveUp")->trigger();
    QCOMPARE(w.names("tableViewEpd"), (QStringList{"ED104", "ED101", "ED103"}));
    QCOMPARE(packet->item(0)->nodeName, QStringLiteral("ED104"));
    QCOMPARE(w.table("tableViewEpd")->currentIndex().row(), 0);

    // The packet to one file; the proposal takes the file counter's 40.
    const QString outPath = QDir(outDir()).absolutePath();
    w.select("tableViewEpdPack", {0});
    w.save(outDir() + QStringLiteral("/packet.xml"), kPacketFilter);
    QCOMPARE(w.answers.proposedPaths.last(), outPath + QStringLiteral("/ED_20140506_000040"));
    const QByteArray packetBytes = saved(*w.node("tableViewEpdPack", 0));
    QCOMPARE(fileBytes(outDir() + QStringLiteral("/packet.xml")), packetBytes);
    QCOMPARE(packet->EDNo, QStringLiteral("101"));

    // The three messages to single files; a file already holding the next
    // pattern name is left alone and the name after it taken.
    const QString taken = outDir() + QStringLiteral("/ED_20140506_000042.xml");
    QVERIFY(writeFile(taken, "keep"));
    w.select("tableViewEpd", {0, 1, 2});
    w.save(outDir() + QStringLiteral("/single"), kSingleFilter);
    const QStringList singles = {outDir() + QStringLiteral("/single.xml"),
                                 outDir() + QStringLiteral("/ED_20140506_000043.xml"),
                                 outDir() + QStringLiteral("/ED_20140506_000044.xml")};
    QList<QByteArray> singleBytes;
    for (int row = 0; row < 3; ++row) {
        singleBytes << saved(*w.node("tableViewEpd", row));
        QCOMPARE(fileBytes(singles.at(row)), singleBytes.last());
    }
    QCOMPARE(fileBytes(taken), QByteArray("keep"));
    QVERIFY(w.answers.messages.isEmpty());

    // Opening what was saved gives the same documents back; the service
    // tables keep theirs.
    w.open(QStringList{outDir() + QStringLiteral("/packet.xml")} + singles);
    QCOMPARE(w.model("tableViewEpdPack")->rowCount(), 1);
    QCOMPARE(saved(*w.node("tableViewEpdPack", 0)), packetBytes);
    QCOMPARE(w.names("tableViewEpd"), (QStringList{"ED104", "ED101", "ED104", "ED101", "ED103"}));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(saved(*w.node("tableViewEpd", i + 2)), singleBytes.at(i));
    QCOMPARE(w.model("tableViewEsid")->rowCount(), 3);

    // A broken file among dropped ones: two console lines, no box, and
    // the good file filed and shown.
    const QString broken = appDir.filePath(QStringLiteral("broken.xml"));
    QVERIFY(writeFile(broken, "<?xml version=\"1.0\"?>\n<ed:ED101 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"7\">\n"));
    w.drop({broken, shellFixture("ed205.xml")});
    CUfebsReader reader(true);
    QVERIFY(!reader.readFile(broken, true));
    QCOMPARE(w.console()->toPlainText(), broken + QStringLiteral(":\n") + reader.errorString());
    QVERIFY(w.console()->isVisible());
    QVERIFY(w.answers.messages.isEmpty());
    QCOMPARE(w.names("tableViewEsid").last(), QStringLiteral("ED205"));
    QCOMPARE(w.tabs()->currentIndex(), 1);
    QCOMPARE(w.table("tableViewEsid")->currentIndex().row(), 3);

    // A packet item of a kind the program does not read is named on the
    // console; the packet keeps what it could read.
    const QString foreign = appDir.filePath(QStringLiteral("foreign.xml"));
    QVERIFY(writeFile(foreign, "<?xml version=\"1.0\"?>\n<ed:PacketEPD xmlns:ed=\"urn:cbr-ru:ed:v2.0\" "
                               "EDNo=\"9\" EDDate=\"2014-03-07\" EDAuthor=\"4525225000\" EDQuantity=\"1\" "
                               "Sum=\"0\" SystemCode=\"01\"><ed:ED201 EDNo=\"2\"/></ed:PacketEPD>\n"));
    w.drop({foreign});
    QScopedPointer<CNode> read(reader.readFile(foreign, true));
    QVERIFY(read);
    // So is the count that the packet no longer holds.
    QCOMPARE(reader.warnings(), (QStringList{reader.warnings().first(), "PacketEPD: EDQuantity 1, ЭС в пакете: 0"}));
    QCOMPARE(w.consoleLines(), (QStringList{foreign + QStringLiteral(": ") + reader.warnings().first(),
                                            foreign + QStringLiteral(": ") + reader.warnings().last()}));

    w.tabs()->setCurrentIndex(0);
    w.select("tableViewEpd", {1});
    QVERIFY(saveScreenshot(&w.window, QStringLiteral("mainwindow")));
    w.tabs()->setCurrentIndex(1);
    w.select("tableViewEsid", {2});
    QVERIFY(saveScreenshot(&w.window, QStringLiteral("mainwindow_service")));
}

void TestMainWindow::openSkipOrStop_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QStringList>("filed");

    QTest::newRow("skip") << QMessageBox::Ok << QStringList{"ED101", "ED103"};
    QTest::newRow("stop") << QMessageBox::Cancel << QStringList{"ED101"};
}

// A file that cannot be read, second of three: skipped, or the end of the
// open with the text read so far on the console.
void TestMainWindow::openSkipOrStop()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QStringList, filed);
    Window w;
    const QString broken = appDir.filePath(QStringLiteral("half.xml"));
    QVERIFY(writeFile(broken, "<?xml version=\"1.0\"?>\n<ed:ED101 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"7\"><ed:AccDoc"));
    CUfebsReader reader(true);
    QVERIFY(!reader.readFile(broken, true));

    w.answers.buttons.enqueue(answer);
    w.open({paymentFixture("ed101.xml"), broken, paymentFixture("ed103.xml")}, "actionOpenAddEd");
    QCOMPARE(w.names("tableViewEpd"), filed);
    QCOMPARE(w.answers.messages.size(), 1);
    const CMessage &box = w.answers.messages.first();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Добавить файл ЭС"));
    QCOMPARE(box.text, broken + QStringLiteral(":\n") + reader.errorString());
    QCOMPARE(box.labels.value(QMessageBox::Ok), QStringLiteral("Пропустить"));
    QCOMPARE(w.console()->toPlainText(), answer == QMessageBox::Cancel ? reader.rawData : QString());
}

// A packet whose second message finds no memory: opened, it is reported in
// the skip-or-stop box; dropped, on the console; nothing of it is filed.
void TestMainWindow::outOfMemory()
{
    Window w;
    const QString packet = shellFixture("packetepd.xml");
    const QString error = packet + QStringLiteral(":\nНедостаточно памяти для чтения файла ") + packet;

    AllocFailure::failAfter(2, sizeof(CED101));
    w.open({packet, paymentFixture("ed101.xml")});
    AllocFailure::disarm();
    QCOMPARE(w.boxTexts(), QStringList{error});
    QCOMPARE(w.model("tableViewEpdPack")->rowCount(), 0);
    QCOMPARE(w.names("tableViewEpd"), QStringList{"ED101"});

    AllocFailure::failAfter(2, sizeof(CED101));
    w.drop({packet});
    AllocFailure::disarm();
    QCOMPARE(w.console()->toPlainText(), error);
    QCOMPARE(w.model("tableViewEpdPack")->rowCount(), 0);
    QCOMPARE(w.boxTexts().size(), 1);
}

void TestMainWindow::refusedDocuments_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("text");

    QTest::newRow("envelope") << "Envelope" << "Невозможно прочесть содержимое служебного конверта \"Envelope\".";
    QTest::newRow("element") << "" << "ЭС неизвестного типа.";
}

void TestMainWindow::refusedDocuments()
{
    QFETCH(QString, root);
    QFETCH(QString, text);
    Window w;
    CNode *node = root.isEmpty() ? new CNode : createED(root);
    QVERIFY(node);
    QVERIFY(!w.window.addEd(node, false));
    QCOMPARE(w.boxTexts(), QStringList{text});
    QCOMPARE(w.answers.messages.first().title, QStringLiteral("Открытие файла ЭС"));
    QCOMPARE(w.model("tableViewEpd")->rowCount() + w.model("tableViewEsid")->rowCount(), 0);
}

void TestMainWindow::readReports_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<QString>("file");   // a fixture; empty: an ED710
    QTest::addColumn<QString>("report"); // after the file's path
    QTest::addColumn<bool>("boxed");     // or on the console

    const QString unread = ":\nЭС вида ED710 программа не читает";
    const QString ed206 = "../transport/v2018_ed206.xml";
    const QString passed = ": ED206: пропущен атрибут SystemCode — программа его не сохранит";
    QTest::newRow("kind not read, opened") << false << "" << unread << true;
    QTest::newRow("kind not read, dropped") << true << "" << unread << false;
    QTest::newRow("content passed over, opened") << false << ed206 << passed << false;
    QTest::newRow("content passed over, dropped") << true << ed206 << passed << false;
}

// What a file is when the program does not read it, and what of a file it
// will not keep, are said where the file is opened or dropped.
void TestMainWindow::readReports()
{
    QFETCH(bool, dropped);
    QFETCH(QString, file);
    QFETCH(QString, report);
    QFETCH(bool, boxed);
    Window w;
    QString path = fixturePath(file);
    if (file.isEmpty()) {
        path = appDir.filePath(QStringLiteral("ed710.xml"));
        QVERIFY(writeFile(path, "<?xml version=\"1.0\"?>\n<ed:ED710 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\"/>\n"));
    }
    if (dropped)
        w.drop({path});
    else
        w.open({path});
    QCOMPARE(w.boxTexts(), boxed ? QStringList{path + report} : QStringList());
    QCOMPARE(w.console()->toPlainText(), boxed ? QString() : path + report);
    QCOMPARE(w.console()->isVisible(), !boxed);
    QCOMPARE(w.model("tableViewEsid")->rowCount(), file.isEmpty() ? 0 : 1);
}

void TestMainWindow::droppedFilesStayInPlace_data()
{
    QTest::addColumn<bool>("message");  // or a file that is none
    QTest::addColumn<int>("offered");   // the actions the drag's source lets
    QTest::addColumn<int>("answered");  // while dragged over the tables
    QTest::addColumn<int>("dropped");   // the drop's answer
    const int copyOrMove = Qt::CopyAction | Qt::MoveAction;
    QTest::newRow("a message") << true << copyOrMove << int(Qt::CopyAction) << int(Qt::CopyAction);
    QTest::newRow("no message") << false << copyOrMove << int(Qt::CopyAction) << int(Qt::IgnoreAction);
    QTest::newRow("a message, only to move") << true << int(Qt::MoveAction) << int(Qt::IgnoreAction)
                                             << int(Qt::IgnoreAction);
}

// Files dropped are read, never taken: a file manager that drags them,
// with Shift held for a move, is answered a copy while they are over the
// tables and when they are dropped, so that it keeps them; a drop that
// files nothing is refused, and a drag that lets them only move is refused
// outright.
void TestMainWindow::droppedFilesStayInPlace()
{
    QFETCH(bool, message);
    QFETCH(int, offered);
    QFETCH(int, answered);
    QFETCH(int, dropped);
    Window w;
    QString path = shellFixture("ed205.xml");
    if (!message) {
        path = appDir.filePath(QStringLiteral("note.txt"));
        QVERIFY(writeFile(path, "не сообщение\n"));
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = w.tabs()->mapTo(&w.window, w.tabs()->rect().center());
    const auto actions = Qt::DropActions(offered);
    const auto answer = [](const QDropEvent &event) {
        return event.isAccepted() ? int(event.dropAction()) : int(Qt::IgnoreAction);
    };
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::ShiftModifier);
    static_cast<QObject &>(w.window).event(&enter);
    QCOMPARE(answer(enter), answered);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::ShiftModifier);
    static_cast<QObject &>(w.window).event(&move);
    QCOMPARE(answer(move), answered);
    QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::ShiftModifier);
    static_cast<QObject &>(w.window).event(&drop);
    QCOMPARE(answer(drop), dropped);
    QCOMPARE(w.model("tableViewEsid")->rowCount(), message ? 1 : 0);
    QVERIFY(QFileInfo::exists(path));
}

void TestMainWindow::optionDigitsCopyDrops_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::newRow("author, words") << "lineEditEdAuthor" << "автор" << false;
    QTest::newRow("message number, a digit") << "lineEditEdNo" << "7" << true;
    QTest::newRow("file number, words") << "lineEditFileNum" << "номер" << false;
}

// The options' fields of digits take of a text dropped what fits them: the
// drag's source is told a copy, with Shift held for a move too, so that it
// keeps the text, and a drop that changes nothing is refused.
void TestMainWindow::optionDigitsCopyDrops()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    Window w;
    w.action("actionOptions")->trigger();
    auto *edit = w.window.findChild<OptionsForm *>()->findChild<QLineEdit *>(field);
    const QString held = edit->text();
    QMimeData data;
    data.setText(text);
    const QPoint at(2, edit->height() / 2);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    const auto answer = [](const QDropEvent &event) {
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    };
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(edit, &enter);
    QCOMPARE(answer(enter), Qt::CopyAction);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(edit, &move);
    QCOMPARE(answer(move), Qt::CopyAction);
    QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(edit, &drop);
    QCOMPARE(answer(drop), taken ? Qt::CopyAction : Qt::IgnoreAction);
    QCOMPARE(edit->text() != held, taken);
}

// A folder that is not there is named in one box before a number is drawn,
// and no message is stamped.
void TestMainWindow::saveFailuresReported()
{
    Window w;
    w.open({paymentFixture("ed101.xml"), paymentFixture("ed103.xml")});
    w.select("tableViewEpd", {0, 1});
    const QStringList numbers = w.numbers("tableViewEpd");
    const QString missing = appDir.filePath(QStringLiteral("missing"));
    w.save(missing + QStringLiteral("/first.xml"), kSingleFilter);
    QCOMPARE(w.boxTexts(), QStringList{missing + QStringLiteral("/first.xml: каталога «%1» нет.\n").arg(missing)
                                       + kNoneWritten});
    QCOMPARE(w.answers.messages.first().title, QStringLiteral("Сохранение ЭС"));
    QVERIFY(!QFileInfo::exists(missing));
    QCOMPARE(w.numbers("tableViewEpd"), numbers);
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("100"));
    // Only the proposal's file number is used up, as by a cancelled dialog.
    QCOMPARE(readIni("File/fileNum"), QStringLiteral("41"));
}

// A save that the disk takes only part of is reported, and the file it was
// to replace stays as it was.
void TestMainWindow::fullDiskSaveReported()
{
    Window w;
    w.open({paymentFixture("ed101.xml")});
    w.select("tableViewEpd", {0});
    const QString path = outDir() + QStringLiteral("/packet.xml");
    w.save(path, kPacketFilter);
    const QByteArray before = fileBytes(path);
    QVERIFY(before.contains("<ed:PacketEPD"));
    const int room = before.size() / 2;
    // The counters still find room.
    QVERIFY(QFileInfo(Settings::iniPath).size() < room);
    {
        const CFullFileSystem full{rlim_t(room)};
        QVERIFY(full.isSet());
        w.save(path, kPacketFilter);
    }
    QCOMPARE(w.boxTexts(),
             QStringList{kNotWritten + path + QStringLiteral(": файл слишком велик\n") + kNoneWritten});
    QCOMPARE(w.answers.messages.first().title, QStringLiteral("Сохранение ЭС"));
    QCOMPARE(fileBytes(path), before);
}

// A counter that is no number stops the operation that draws from it, in a box.
void TestMainWindow::counterFailuresReported()
{
    Window w;
    w.open({paymentFixture("ed101.xml")});
    w.select("tableViewEpd", {0});
    const QString counterError = QStringLiteral("Счётчик %1 в файле настроек %2 должен быть положительным "
                                                "целым числом, а не \"%3\"");
    writeIni({{"ED/EDNo", "abc"},
              {"ED/EDDate", "2014-05-06"},
              {"ED/EDAuthor", "4525225000"},
              {"File/fileNum", "40"},
              {"File/outDir", "out"}});
    w.action("actionNewEd")->trigger();
    QCOMPARE(w.names("tableViewEpd"), QStringList{"ED101"});
    w.save(outDir() + QStringLiteral("/first.xml"), kSingleFilter);
    QVERIFY(!QFileInfo::exists(outDir() + QStringLiteral("/first.xml")));

    writeIni({{"ED/EDNo", "100"},
              {"ED/EDDate", "2014-05-06"},
              {"ED/EDAuthor", "4525225000"},
              {"File/fileNum", "-5"},
              {"File/outDir", "out"}});
    w.answers.files.clear();
    w.answers.filters.clear();
    w.save(outDir() + QStringLiteral("/second.xml"), kSingleFilter);
    QVERIFY(!QFileInfo::exists(outDir() + QStringLiteral("/second.xml")));

    QCOMPARE(w.answers.messages.size(), 3);
    QCOMPARE(w.answers.messages.at(0).title, QStringLiteral("Создание ЭС"));
    QCOMPARE(w.answers.messages.at(0).text, counterError.arg("ED/EDNo", Settings::iniPath, "abc"));
    QCOMPARE(w.answers.messages.at(1).title, QStringLiteral("Сохранение ЭС"));
    QCOMPARE(w.answers.messages.at(1).text, kNotWritten + outDir() + QStringLiteral("/first.xml: ")
                                                + counterError.arg("ED/EDNo", Settings::iniPath, "abc")
                                                + QLatin1Char('\n') + kNoneWritten);
    QCOMPARE(w.answers.messages.at(2).text, counterError.arg("File/fileNum", Settings::iniPath, "-5"));
}

void TestMainWindow::dayThatIsNoDate_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("shown");
    QTest::newRow("30 February") << "2026-02-30" << "ОД: ошибка \"2026-02-30\"";
    QTest::newRow("day first") << "15.12.2026" << "ОД: ошибка \"15.12.2026\"";
    QTest::newRow("empty") << "" << "ОД: не задан";
}

// An operational day that is no date is named from the start, and goes
// into no message and no file name: creating and saving say why.
void TestMainWindow::dayThatIsNoDate()
{
    QFETCH(QString, day);
    QFETCH(QString, shown);
    QSettings(Settings::iniPath, QSettings::IniFormat).setValue(QStringLiteral("ED/EDDate"), day);
    Window w;
    QCOMPARE(w.label(0), shown);
    const QString reason = Settings::edDateError();
    QVERIFY(reason.contains(QStringLiteral("EDDate")));
    QCOMPARE(w.field(0)->toolTip(), reason);
    QVERIFY(w.answers.messages.isEmpty());
    if (day.isEmpty())
        QVERIFY(saveScreenshot(w.window.statusBar(), QStringLiteral("mainwindow_day_unset")));
    else if (day.contains(QLatin1Char('-')))
        QVERIFY(saveScreenshot(w.window.statusBar(), QStringLiteral("mainwindow_day_no_date")));

    w.open({paymentFixture("ed101.xml")});
    w.select("tableViewEpd", {0});
    const QStringList files = QDir(outDir()).entryList(QDir::Files);
    w.save(outDir() + QStringLiteral("/day.xml"), kSingleFilter);
    w.action("actionNewEd")->trigger();
    QCOMPARE(w.boxTexts(), (QStringList{reason, reason}));
    QCOMPARE(w.answers.messages.at(0).title, QStringLiteral("Сохранение ЭС"));
    QCOMPARE(w.answers.messages.at(1).title, QStringLiteral("Создание ЭС"));
    QCOMPARE(w.names("tableViewEpd"), QStringList{"ED101"});
    QCOMPARE(QDir(outDir()).entryList(QDir::Files), files);
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("100"));
    QCOMPARE(readIni("File/fileNum"), QStringLiteral("40"));
}

// At a first start the day is typed into the options as a date is
// written: the status bar, the next message and its file name take it.
void TestMainWindow::dayTypedAtFirstStart()
{
    setIni({{"ED/EDDate", ""}});
    Window w;
    QCOMPARE(w.label(0), QStringLiteral("ОД: не задан"));
    QTest::mouseClick(w.field(0), Qt::LeftButton);
    auto *options = w.window.findChild<OptionsForm *>();
    QVERIFY(options->isVisible());
    auto *day = options->findChild<QDateEdit *>(QStringLiteral("dateEditEdDate"));
    QCOMPARE(options->focusWidget(), day);
    QTest::keyClicks(day, QStringLiteral("09.01.2027"));
    QTest::mouseClick(options->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(!options->isVisible());
    QCOMPARE(w.label(0), QStringLiteral("ОД: 09.01.2027"));

    w.open({paymentFixture("ed101.xml")});
    w.select("tableViewEpd", {0});
    w.save(outDir() + QStringLiteral("/day.xml"), kSingleFilter);
    QCOMPARE(w.answers.proposedPaths, QStringList{outDir() + QStringLiteral("/ED_20270109_000040")});
    std::unique_ptr<CED> saved(readSaved(outDir() + QStringLiteral("/day.xml")));
    QVERIFY(saved);
    QCOMPARE(saved->EDDate, QStringLiteral("2027-01-09"));
}

// "ОД:" opens the day at its start, wherever the cursor was left when the
// dialog closed; a Tab after a section that filled itself moves nothing
// into the author's field.
void TestMainWindow::dayTypedAfterReopening()
{
    setIni({{"ED/EDDate", "2026-11-30"}, {"ED/EDAuthor", "4525225000"}});
    Window w;
    auto *options = w.window.findChild<OptionsForm *>();
    const auto open = [&] {
        QTest::mouseClick(w.field(0), Qt::LeftButton);
        QVERIFY(options->isVisible());
        QApplication::setActiveWindow(options);
    };
    open();
    // The cursor left at the end of the year.
    for (const QChar key : QStringLiteral("15.03.2027\t"))
        enterKeys(QApplication::focusWidget(), key);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!options->isVisible());
    open();
    QCOMPARE(QApplication::focusWidget(), options->findChild<QDateEdit *>(QStringLiteral("dateEditEdDate")));
    for (const QChar key : QStringLiteral("5\t6\t2027"))
        enterKeys(QApplication::focusWidget(), key);
    QTest::mouseClick(options->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(!options->isVisible());
    QCOMPARE(w.label(0), QStringLiteral("ОД: 05.06.2027"));
    QCOMPARE(readIni("ED/EDDate"), QStringLiteral("2027-06-05"));
    QCOMPARE(readIni("ED/EDAuthor"), QStringLiteral("4525225000"));
}

void TestMainWindow::authorNotTenDigits_data()
{
    QTest::addColumn<QString>("author");
    QTest::newRow("3 digits") << "452";
    QTest::newRow("empty") << "";
    QTest::newRow("11 digits") << "45252250001";
}

// An author that is not ten digits goes into no message: a save is refused
// before its dialog and a new message is not made, each saying why, and no
// number is drawn.
void TestMainWindow::authorNotTenDigits()
{
    QFETCH(QString, author);
    setIni({{"ED/EDAuthor", qPrintable(author)}});
    Window w;
    w.open({paymentFixture("ed101.xml")});
    w.select("tableViewEpd", {0});
    const QString reason = Settings::edAuthorError();
    QVERIFY(reason.contains(QStringLiteral("EDAuthor")));
    const QString path = outDir() + QStringLiteral("/author.xml");
    w.save(path, kSingleFilter);
    w.action("actionNewEd")->trigger();
    QCOMPARE(w.boxTexts(), (QStringList{reason, reason}));
    QVERIFY(w.answers.proposedPaths.isEmpty());
    QCOMPARE(w.answers.messages.at(0).title, QStringLiteral("Сохранение ЭС"));
    QCOMPARE(w.answers.messages.at(1).title, QStringLiteral("Создание ЭС"));
    QCOMPARE(w.names("tableViewEpd"), QStringList{"ED101"});
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("100"));
    QCOMPARE(readIni("File/fileNum"), QStringLiteral("40"));
}

// A pipe in place of the settings file is never waited on: the start, a
// save and a new message each say so at once, and draw nothing.
void TestMainWindow::settingsPipeRefusedAtOnce()
{
    const QString refused = QStringLiteral("Не удалось прочитать файл настроек %1: именованный канал — не обычный файл")
                                .arg(Settings::iniPath);
    const auto makePipe = [] {
        return QFile::remove(Settings::iniPath)
               && mkfifo(QFile::encodeName(Settings::iniPath).constData(), 0600) == 0;
    };
    const auto removePipe = qScopeGuard([] { QFile::remove(Settings::iniPath); });
    {
        QVERIFY(makePipe());
        CPipeWatchdog watchdog(Settings::iniPath);
        Window w;
        QCOMPARE(w.boxTexts(), QStringList{refused});
        QCOMPARE(w.answers.messages.first().title, QStringLiteral("Настройки"));
        QVERIFY(!watchdog.fired());
    }
    QVERIFY(QFile::remove(Settings::iniPath));
    init();
    Window w;
    w.open({paymentFixture("ed101.xml")});
    w.select("tableViewEpd", {0});
    const QStringList files = QDir(outDir()).entryList(QDir::Files);
    QVERIFY(makePipe());
    CPipeWatchdog watchdog(Settings::iniPath);
    w.save(outDir() + QStringLiteral("/pipe.xml"), kSingleFilter);
    w.action("actionNewEd")->trigger();
    QVERIFY(!watchdog.fired());
    QCOMPARE(w.boxTexts(), (QStringList{refused, refused}));
    QCOMPARE(w.names("tableViewEpd"), QStringList{"ED101"});
    QCOMPARE(QDir(outDir()).entryList(QDir::Files), files);
}

void TestMainWindow::unreadableSettingsNamed_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::newRow("a value running on")
        << QByteArray("[ED]\nEDNo=100\nEDDate=2014-05-06\nEDAuthor=\"4525225000\n[File]\nfileNum=40\noutDir=out\n") << 4;
    QTest::newRow("a # line") << QByteArray("# Настройки\n[ED]\nEDNo=100\nEDDate=2014-05-06\n[File]\nfileNum=40\n")
                              << 1;
}

// Started on a settings file it cannot read, the program has no day; a
// save and a new message say why, naming the line, not that the day the
// file holds is missing.
void TestMainWindow::unreadableSettingsNamed()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    {
        QFile file(Settings::iniPath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size());
    }
    Settings::EDDate.clear(); // as in a program started on this file
    const QString refused = QStringLiteral("Не удалось прочитать файл настроек %1: нарушен формат ini-файла: строка %2")
                                .arg(Settings::iniPath)
                                .arg(line);
    Window w;
    QCOMPARE(w.boxTexts(), QStringList{refused});
    w.open({paymentFixture("ed101.xml")});
    w.select("tableViewEpd", {0});
    const QStringList files = QDir(outDir()).entryList(QDir::Files);
    w.save(outDir() + QStringLiteral("/broken.xml"), kSingleFilter);
    w.action("actionNewEd")->trigger();
    QCOMPARE(w.boxTexts(), (QStringList{refused, refused, refused}));
    QCOMPARE(w.names("tableViewEpd"), QStringList{"ED101"});
    QCOMPARE(QDir(outDir()).entryList(QDir::Files), files);
    QCOMPARE(fileBytes(Settings::iniPath), text);
}

// Packets taken apart into single files, and a packet saved whole with the
// filter the packet table offers.
void TestMainWindow::saveFromPackets()
{
    Window w;
    const QString dir = appDir.filePath(QStringLiteral("packets"));
    QVERIFY(QDir().mkpath(dir));
    w.open({shellFixture("packetepd.xml"), shellFixture("packetepd.xml")});
    w.select("tableViewEpdPack", {0});
    w.answers.files.enqueue(dir + QStringLiteral("/whole.xml"));
    w.action("actionSaveEd")->trigger();
    auto *whole = readSaved<CPacketEPD>(dir + QStringLiteral("/whole.xml"));
    QVERIFY(whole);
    QCOMPARE(whole->itemCount(), 3);
    delete whole;

    w.select("tableViewEpdPack", {0, 1});
    w.save(dir + QStringLiteral("/six.dat"), kSingleFilter);
    const QStringList files = QDir(dir).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files.size(), 7);
    QSet<QString> numbers;
    for (const QString &file : files) {
        if (file == QLatin1String("whole.xml"))
            continue;
        QVERIFY2(file == QLatin1String("six.dat") || file.endsWith(QLatin1String(".dat")), qPrintable(file));
        CED *message = readSaved(dir + QLatin1Char('/') + file);
        QVERIFY(message);
        QCOMPARE(message->nodeName, QStringLiteral("ED101"));
        numbers << message->EDNo;
        delete message;
    }
    QCOMPARE(numbers.size(), 6);
}

void TestMainWindow::nameWithoutSuffixAsks_data()
{
    QTest::addColumn<QString>("typed"); // empty: the proposal as it stands
    QTest::addColumn<QString>("present"); // appears while the dialog is open
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("abc, abc.xml there") << "abc" << "abc.xml" << QMessageBox::No;
    QTest::newRow("abc., abc..xml there") << "abc." << "abc..xml" << QMessageBox::No;
    QTest::newRow("the proposal, its .xml there") << "" << "ED_20140506_000040.xml" << QMessageBox::No;
    QTest::newRow("abc replaced") << "abc" << "abc.xml" << QMessageBox::Yes;
}

// A name chosen without suffix names the file with ".xml" added: when that
// file is there, even one that appeared while the dialog was open, it is
// replaced only when the user says so.
void TestMainWindow::nameWithoutSuffixAsks()
{
    QFETCH(QString, typed);
    QFETCH(QString, present);
    QFETCH(QMessageBox::StandardButton, answer);
    QTemporaryDir out;
    setOutDir(out.path());
    Window w;
    w.open({paymentFixture("ed101.xml")});
    w.select("tableViewEpd", {0});
    const QString number = w.node("tableViewEpd", 0)->EDNo;
    const QString path = out.filePath(present);
    const QByteArray foreign("foreign");
    w.answers.beforeNextAnswer = [&] { QVERIFY(writeFile(path, foreign)); };
    w.answers.buttons.enqueue(answer);
    const QString proposal = dayFile(out.path(), 40, "");
    w.save(typed.isEmpty() ? proposal : out.filePath(typed), kSingleFilter);
    QCOMPARE(w.answers.proposedPaths, QStringList{proposal});
    QCOMPARE(w.answers.defaultSuffixes, QStringList{"xml"});
    QCOMPARE(w.boxTexts(), QStringList{QStringLiteral("Файл %1 уже существует. Заменить?").arg(path)});
    QCOMPARE(w.answers.messages.first().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{present});
    if (answer == QMessageBox::No) {
        QCOMPARE(fileBytes(path), foreign);
        QCOMPARE(w.node("tableViewEpd", 0)->EDNo, number);
        return;
    }
    std::unique_ptr<CED> saved(readSaved(path));
    QVERIFY(saved);
    QCOMPARE(saved->EDNo, w.node("tableViewEpd", 0)->EDNo);
}

void TestMainWindow::quotedNameSavedWhole_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("readAsList"); // the name Qt's list reading of it takes
    QTest::newRow("x \"y\" z.xml") << "x \"y\" z.xml" << "x \"y\" z.xml" << "y.xml";
    QTest::newRow("ООО \"Ромашка\" 1.xml") << "ООО \"Ромашка\" 1.xml" << "ООО \"Ромашка\" 1.xml" << "Ромашка.xml";
    QTest::newRow("no suffix") << "отчёт \"Альфа\" 2" << "отчёт \"Альфа\" 2.xml" << "Альфа.xml";
}

// A name with double quotes typed into the real save dialog: the message
// is written under that name whole, in the dialog's folder, and the file
// the list reading of the name would take is neither asked about nor
// touched.
void TestMainWindow::quotedNameSavedWhole()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, readAsList);
    QTemporaryDir out;
    setOutDir(out.path());
    const QString decoy = out.filePath(readAsList);
    QVERIFY(writeFile(decoy, "foreign"));
    Window w;
    w.open({paymentFixture("ed101.xml")});
    w.select("tableViewEpd", {0});
    // The save dialog as Qt shows it, every other one answered.
    class CTypedSave : public CDialogs
    {
    public:
        explicit CTypedSave(CScriptedDialogs &answers) : answers(answers) { setDialogs(this); }
        ~CTypedSave() override { setDialogs(&answers); }
        QMessageBox::StandardButton message(const CMessage &box) override { return answers.message(box); }

        CScriptedDialogs &answers;
    } typedSave(w.answers);
    CBoxesSeen qtBoxes;
    typeIntoFileDialog(typed);
    w.action("actionSaveEd")->trigger();
    QCOMPARE(qtBoxes.texts, QStringList());
    QCOMPARE(w.boxTexts(), QStringList());
    QCOMPARE(fileBytes(decoy), QByteArray("foreign"));
    std::unique_ptr<CED> saved(readSaved(out.filePath(written)));
    QVERIFY(saved);
    QCOMPARE(saved->EDNo, w.node("tableViewEpd", 0)->EDNo);
    QStringList files{readAsList, written};
    files.sort();
    QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name), files);
}

void TestMainWindow::foreignFileAtDrawnName_data()
{
    QTest::addColumn<CNewFile::Naming>("naming");
    QTest::newRow("written unnamed, then linked") << CNewFile::LinkUnnamed;
    QTest::newRow("written hidden, renamed unless taken") << CNewFile::RenameNoReplace;
    QTest::newRow("written hidden, linked") << CNewFile::LinkHidden;
    QTest::newRow("written hidden, renamed after a look") << CNewFile::CheckedRename;
}

// Another writer takes every other further name between its draw and the
// write: no file of its is replaced, and each message goes to a free name.
void TestMainWindow::foreignFileAtDrawnName()
{
    QFETCH(CNewFile::Naming, naming);
    CNewFile::bestNaming = naming;
    QTemporaryDir out;
    setOutDir(out.path());
    Window w;
    w.open({paymentFixture("ed101.xml"), paymentFixture("ed103.xml"), paymentFixture("ed104.xml")});
    w.select("tableViewEpd", {0, 1, 2});
    QStringList drawn;
    // The chosen name is the user's to replace; the settings file is no
    // message's.
    CNewFile::beforeNaming = [&drawn, &out](const QString &path) {
        if (path.endsWith(QStringLiteral("/chosen.xml")) || !path.startsWith(out.path() + QLatin1Char('/')))
            return;
        if (drawn.size() % 2 == 0)
            QVERIFY(writeFile(path, "foreign " + path.toUtf8()));
        drawn << path;
    };
    const auto unhook = qScopeGuard([] {
        CNewFile::beforeNaming = nullptr;
        CNewFile::bestNaming = CNewFile::LinkUnnamed;
    });
    w.save(out.filePath(QStringLiteral("chosen.xml")), kSingleFilter);
    QCOMPARE(w.boxTexts().join(QLatin1Char('\n')), QString());
    QCOMPARE(drawn, (QStringList{dayFile(out.path(), 41), dayFile(out.path(), 42), dayFile(out.path(), 43),
                                 dayFile(out.path(), 44)}));
    for (const QString &path : {dayFile(out.path(), 41), dayFile(out.path(), 43)})
        QCOMPARE(fileBytes(path), "foreign " + path.toUtf8());
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);
    const QString written[] = {out.filePath(QStringLiteral("chosen.xml")), dayFile(out.path(), 42), dayFile(out.path(), 44)};
    for (int row = 0; row < 3; ++row) {
        std::unique_ptr<CED> saved(readSaved(written[row]));
        QVERIFY(saved);
        QCOMPARE(saved->EDNo, w.node("tableViewEpd", row)->EDNo);
        // Open to others as the chosen file is.
        QCOMPARE(QFileInfo(written[row]).permissions(), QFileInfo(written[0]).permissions());
    }
    QCOMPARE(readIni("File/fileNum"), QStringLiteral("45"));
}

// Links at the further names, one to nowhere and one to a file outside the
// folder, are names taken: nothing goes through them.
void TestMainWindow::linksAtFurtherNamesTaken()
{
    QTemporaryDir out;
    QTemporaryDir elsewhere;
    setOutDir(out.path());
    const QString nowhere = elsewhere.filePath(QStringLiteral("nowhere.xml"));
    const QString outside = elsewhere.filePath(QStringLiteral("outside.xml"));
    QVERIFY(writeFile(outside, "outside"));
    QVERIFY(QFile::link(nowhere, dayFile(out.path(), 41)));
    QVERIFY(QFile::link(outside, dayFile(out.path(), 42)));
    Window w;
    w.open({paymentFixture("ed101.xml"), paymentFixture("ed103.xml")});
    w.select("tableViewEpd", {0, 1});
    w.save(out.filePath(QStringLiteral("first.xml")), kSingleFilter);
    QVERIFY(w.answers.messages.isEmpty());
    QCOMPARE(QFileInfo(dayFile(out.path(), 41)).symLinkTarget(), nowhere);
    QCOMPARE(QFileInfo(dayFile(out.path(), 42)).symLinkTarget(), outside);
    QVERIFY(!QFileInfo::exists(nowhere));
    QCOMPARE(fileBytes(outside), QByteArray("outside"));
    std::unique_ptr<CED> saved(readSaved(dayFile(out.path(), 43)));
    QVERIFY(saved);
    QCOMPARE(saved->EDNo, w.node("tableViewEpd", 1)->EDNo);
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{"outside.xml"});
}

// Files of the day already at the proposal and at the further name are
// passed over with one write of the settings file per name handed out.
void TestMainWindow::takenNamesCostOneWrite()
{
    QTemporaryDir out;
    setOutDir(out.path());
    for (int number = 40; number < 640; ++number) {
        if (number != 340)
            QVERIFY(writeFile(dayFile(out.path(), number), "taken"));
    }
    Window w;
    w.open({paymentFixture("ed101.xml"), paymentFixture("ed103.xml")});
    w.select("tableViewEpd", {0, 1});
    CPlacements placements(appDir.path());
    const QString proposal = dayFile(out.path(), 340, "");
    w.save(proposal, kSingleFilter);
    QCOMPARE(w.answers.proposedPaths, QStringList{proposal});
    QVERIFY(w.answers.messages.isEmpty());
    // The proposal, the further name and the block of two message numbers.
    QCOMPARE(placements.count(Settings::kIniFileName), 3);
    QCOMPARE(readIni("File/fileNum"), QStringLiteral("641"));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 601);
    int taken = 0;
    for (const QString &name : QDir(out.path()).entryList(QDir::Files))
        taken += fileBytes(out.filePath(name)) == "taken";
    QCOMPARE(taken, 599);
    for (int row = 0; row < 2; ++row) {
        std::unique_ptr<CED> saved(readSaved(dayFile(out.path(), row == 0 ? 340 : 640)));
        QVERIFY(saved);
        QCOMPARE(saved->EDNo, w.node("tableViewEpd", row)->EDNo);
    }
}

// Fifty payments of a packet saved singly take their numbers and names as
// one draw each would give them, the names of files already there passed
// over; the settings file is written for the proposal and once a block.
void TestMainWindow::countersDrawnInBlocks()
{
    const int count = 50;
    QTemporaryDir in;
    QTemporaryDir out;
    setOutDir(out.path());
    for (int number : {45, 60})
        QVERIFY(writeFile(dayFile(out.path(), number), "taken"));
    {
        std::unique_ptr<CED> payment(readSaved(paymentFixture("ed101.xml")));
        QVERIFY(payment);
        CPacketEPD packet;
        for (int i = 0; i < count; ++i)
            packet.appendItem(static_cast<CED *>(payment->clone()));
        QVERIFY(packet.updateTotals());
        QVERIFY(packet.saveToFile(in.filePath(QStringLiteral("packet.xml"))));
    }
    Window w;
    w.open({in.filePath(QStringLiteral("packet.xml"))});
    w.select("tableViewEpdPack", {0});
    CPlacements placements(appDir.path());
    w.save(out.filePath(QStringLiteral("first.xml")), kSingleFilter);
    QVERIFY(w.answers.messages.isEmpty());
    // The proposal, the message numbers, and the names in two blocks: the
    // first of 49, two of which were taken, then one of 2.
    QCOMPARE(placements.count(Settings::kIniFileName), 4);
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("150"));
    QCOMPARE(readIni("File/fileNum"), QStringLiteral("92"));
    QStringList expected{out.filePath(QStringLiteral("first.xml"))};
    for (int number = 41; expected.size() < count; ++number) {
        if (number != 45 && number != 60)
            expected << dayFile(out.path(), number);
    }
    QCOMPARE(expected.last(), dayFile(out.path(), 91));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), count + 2);
    CED *packet = w.node("tableViewEpdPack", 0);
    for (int i = 0; i < count; ++i) {
        CED *item = packet->item(i);
        QCOMPARE(item->EDNo, QString::number(100 + i));
        std::unique_ptr<CED> saved(readSaved(expected.at(i)));
        QVERIFY2(saved, qPrintable(expected.at(i)));
        QCOMPARE(saved->EDNo, item->EDNo);
    }
}

void TestMainWindow::nodesThatAreNoFilesKept_data()
{
    addNonRegularNodeRows();
}

// A node that is no regular file at the chosen name is neither replaced
// nor written into: the save says why before a number is drawn, and the
// node stays what it was.
void TestMainWindow::nodesThatAreNoFilesKept()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir out;
    setOutDir(out.path());
    const QString path = out.filePath(QStringLiteral("node.xml"));
    MAKE_NON_REGULAR_NODE(node, path, kind);
    Window w;
    w.open({paymentFixture("ed101.xml")});
    w.select("tableViewEpd", {0});
    w.save(path, kSingleFilter);
    QCOMPARE(w.boxTexts(), QStringList{path + QStringLiteral(": ") + reason + QStringLiteral(".\n") + kNoneWritten});
    QVERIFY(node.unchanged());
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("100"));
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"node.xml"});
}

void TestMainWindow::linkAtChosenName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("dangling");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    for (const bool dangling : {true, false}) {
        const char *const link = dangling ? "to nowhere" : "to a file";
        // The dialog itself has asked about a name with its suffix.
        QTest::addRow("link %s, with suffix", link) << "link.xml" << dangling << QMessageBox::NoButton;
        QTest::addRow("link %s, suffix added, yes", link) << "link" << dangling << QMessageBox::Yes;
        QTest::addRow("link %s, suffix added, no", link) << "link" << dangling << QMessageBox::No;
    }
}

// A link at the chosen name is asked about, naming the file it leads to;
// "Нет" leaves it and its target as they were, "Да" writes the file it
// names (makes it, when missing), and the link stays.
void TestMainWindow::linkAtChosenName()
{
    QFETCH(QString, typed);
    QFETCH(bool, dangling);
    QFETCH(QMessageBox::StandardButton, answer);
    QTemporaryDir out;
    QTemporaryDir elsewhere;
    setOutDir(out.path());
    const QString target = elsewhere.filePath(QStringLiteral("target.xml"));
    if (!dangling)
        QVERIFY(writeFile(target, "target"));
    const QString path = out.filePath(QStringLiteral("link.xml"));
    QVERIFY(QFile::link(target, path));
    Window w;
    w.open({paymentFixture("ed101.xml")});
    w.select("tableViewEpd", {0});
    if (answer != QMessageBox::NoButton)
        w.answers.buttons.enqueue(answer);
    w.save(out.filePath(typed), kSingleFilter);
    const QString question = dangling ? QStringLiteral("Файла %1, к которому ведёт имя %2, нет. Создать его?")
                                      : QStringLiteral("Файл %1, к которому ведёт имя %2, уже существует. Заменить?");
    QCOMPARE(w.boxTexts(), answer == QMessageBox::NoButton ? QStringList() : QStringList{question.arg(target, path)});
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"link.xml"});
    QCOMPARE(QFileInfo(path).symLinkTarget(), target);
    if (answer == QMessageBox::No) {
        QCOMPARE(fileBytes(target), dangling ? QByteArray("no file") : QByteArray("target"));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), dangling ? QStringList() : QStringList{"target.xml"});
        return;
    }
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"target.xml"});
    std::unique_ptr<CED> saved(readSaved(target));
    QVERIFY(saved);
    QCOMPARE(saved->EDNo, w.node("tableViewEpd", 0)->EDNo);
}

void TestMainWindow::fileUserMayNotWriteKept_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // %1: the file kept, %2: its folder
    for (const char *typed : {"kept.xml", "kept"}) {
        const char *suffix = typed[4] ? "with suffix" : "suffix added";
        QTest::addRow("a file, %s", suffix) << typed << "file" << "нет прав на запись в файл";
        QTest::addRow("a link to such a file, %s", suffix)
            << typed << "link" << "нет прав на запись в файл «%1», на который указывает ссылка";
        QTest::addRow("a file in a folder the user may not write, %s", suffix)
            << typed << "folder" << "нет прав на запись в каталог «%2»";
    }
    QTest::newRow("a new file in such a folder") << "new.xml" << "folder" << "нет прав на запись в каталог «%2»";
    QTest::newRow("a link of another user in a shared folder")
        << "kept.xml" << "planted link"
        << "ссылка «%2/kept.xml» на файл «%1» принадлежит пользователю «4244», а в её каталог могут писать и другие "
           "пользователи; по такой ссылке файл не записывается";
}

// A name the user may not write, or a link there that another user may
// have put in the way, whatever dialog named it, is refused in a box that
// names it, and what it cannot write, before any question whether to
// replace it: the files and links stay, the messages keep their numbers
// and no number is drawn.
void TestMainWindow::fileUserMayNotWriteKept()
{
    QFETCH(QString, typed);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir out;
    setOutDir(out.path());
    const QString file = out.filePath(QStringLiteral("kept.xml"));
    QVERIFY(writeFile(file, "kept"));
    const bool link = kind.contains(QLatin1String("link"));
    if (link) {
        QVERIFY(QFile::rename(file, out.filePath(QStringLiteral("target.xml"))));
        QVERIFY(QFile::link(out.filePath(QStringLiteral("target.xml")), file));
    }
    if (kind == QLatin1String("planted link"))
        QVERIFY(::lchown(QFile::encodeName(file).constData(), kPlanter, kPlanter) == 0
                && ::chmod(QFile::encodeName(out.path()).constData(), 01777) == 0);
    const QString written = link ? out.filePath(QStringLiteral("target.xml")) : file;
    const QStringList names =
        QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // A link of another user leads to a file the user may write.
    const CUnwritableFiles unwritable(kind == QLatin1String("planted link") ? QStringList()
                                      : kind == QLatin1String("folder")     ? QStringList{out.path()}
                                                                            : QStringList{written});
    Window w;
    w.open({paymentFixture("ed101.xml")});
    w.select("tableViewEpd", {0});
    const QString number = w.node("tableViewEpd", 0)->EDNo;
    const QString chosen = out.filePath(typed.endsWith(QLatin1String(".xml")) ? typed : typed + QStringLiteral(".xml"));
    w.save(out.filePath(typed), kSingleFilter);
    QCOMPARE(w.boxTexts(),
             QStringList{chosen + QStringLiteral(": ")
                         + QString(reason).replace(QStringLiteral("%1"), written).replace(QStringLiteral("%2"), out.path())
                         + QStringLiteral(".\nНи один файл не записан.")});
    QCOMPARE(w.answers.messages.first().title, QStringLiteral("Сохранение ЭС"));
    QCOMPARE(fileBytes(written), QByteArray("kept"));
    QCOMPARE(w.node("tableViewEpd", 0)->EDNo, number);
    QVERIFY(!w.node("tableViewEpd", 0)->changedSinceFiled());
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("100"));
    // Only the proposal's file number is used up, as by a cancelled dialog.
    QCOMPARE(readIni("File/fileNum"), QStringLiteral("41"));
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), names);
    if (link)
        QCOMPARE(QFileInfo(file).symLinkTarget(), written);
}

// A save cancelled in its dialog uses up the file number of the name it
// proposed, and draws no message number.
void TestMainWindow::cancelledSaveUsesUpNumber()
{
    Window w;
    w.open({paymentFixture("ed101.xml")});
    w.select("tableViewEpd", {0});
    w.save(QString(), kSingleFilter);
    w.save(QString(), kSingleFilter);
    QCOMPARE(w.answers.proposedPaths, QStringList({dayFile(outDir(), 40, ""), dayFile(outDir(), 41, "")}));
    QCOMPARE(readIni("File/fileNum"), QStringLiteral("42"));
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("100"));
    QVERIFY(w.answers.messages.isEmpty());
}

// A save of which one message is refused names it with its reason, and
// each file written; the message refused takes no number and no name.
void TestMainWindow::halfFailedSaveNamesEveryFile()
{
    QTemporaryDir out;
    setOutDir(out.path());
    Window w;
    w.open({paymentFixture("ed101.xml"), shellFixture("ed101_sum_19_digits.xml"), paymentFixture("ed103.xml")});
    QCOMPARE(w.node("tableViewEpd", 1)->field(Field::Sum), QStringLiteral("1000000000000000000"));
    w.select("tableViewEpd", {0, 1, 2});
    const QString chosen = out.filePath(QStringLiteral("chosen.xml"));
    CPlacements placements(appDir.path());
    w.save(chosen, kSingleFilter);
    // The numbers reserved for the message refused go back with the last write.
    QCOMPARE(placements.count(Settings::kIniFileName), 4);
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("102"));
    QCOMPARE(readIni("File/fileNum"), QStringLiteral("42"));
    QCOMPARE(w.node("tableViewEpd", 1)->EDNo, QStringLiteral("41"));
    QCOMPARE(w.node("tableViewEpd", 2)->EDNo, QStringLiteral("101"));
    QCOMPARE(w.boxTexts(),
             QStringList{kNotWritten
                         + QStringLiteral("ЭС № 41: ED101: Sum \"1000000000000000000\" — не сумма в копейках (нужно "
                                          "целое число от 1 до 18 цифр, без знака).\nЗаписаны файлы:\n")
                         + chosen + QLatin1Char('\n') + dayFile(out.path(), 41)});
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), (QStringList{"chosen.xml", "ED_20140506_000041.xml"}));
}

void TestMainWindow::totalsPast18Digits_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("filter");

    QTest::newRow("payment packet") << "packetepd_ten_at_maximum.xml" << "tableViewEpdPack" << kPacketFilter;
    QTest::newRow("transfer register") << "ed108_ten_at_maximum.xml" << "tableViewEpd" << kSingleFilter;
}

// Ten amounts of 18 nines: a save, which counts the total again, refuses
// it in its box and writes nothing, rather than a total that wrapped.
void TestMainWindow::totalsPast18Digits()
{
    QFETCH(QString, fixture);
    QFETCH(QString, table);
    QFETCH(QString, filter);
    Window w;
    w.open({shellFixture(qPrintable(fixture))});
    w.select(qPrintable(table), {0});
    const QString path = outDir() + QStringLiteral("/total.xml");
    w.save(path, filter);
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(w.boxTexts().size(), 1);
    const QString text = w.boxTexts().first();
    QVERIFY2(text.startsWith(kNotWritten + path + QStringLiteral(": Сумма ")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("больше 18 цифр")), qPrintable(text));

    // Nor does such a packet take one more payment.
    if (table != QLatin1String("tableViewEpdPack"))
        return;
    w.open({paymentFixture("ed101.xml")}, "actionOpenAddEd");
    w.answers.messages.clear();
    w.select("tableViewEpd", {10});
    w.select("tableViewEpdPack", {0});
    w.focus("tableViewEpd");
    QMetaObject::invokeMethod(&w.window, "bindEdSlot");
    QCOMPARE(w.answers.messages.size(), 1);
    QCOMPARE(w.answers.messages.first().title, QStringLiteral("Включение ЭС в пакет"));
    QVERIFY2(w.boxTexts().first().contains(QStringLiteral("больше 18 цифр")), qPrintable(w.boxTexts().first()));
    QVERIFY(!w.model("tableViewEpd")->isBound(w.model("tableViewEpd")->index(10, 0)));
    QCOMPARE(w.node("tableViewEpdPack", 0)->itemCount(), 10);
}

void TestMainWindow::amountsThatAreNone_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("refusal"); // what the save names

    const QString payment = QStringLiteral("Sum \"1000000000000000000\"");
    QTest::newRow("a payment of 19 digits")
        << "ed101_sum_19_digits.xml" << "ED101: " + payment << kSingleFilter << "ED101: " + payment;
    QTest::newRow("the same saved as a packet") << "ed101_sum_19_digits.xml" << "ED101: " + payment << kPacketFilter
                                                << "PacketEPD, ЭС № 1 (ED101): " + payment;
    const QString transfer = QStringLiteral("ED108, перевод № 2: TransactionSum \"99999999999999999999\"");
    QTest::newRow("a transfer of 20 digits") << "ed108_transfer_20_digits.xml" << transfer << kSingleFilter << transfer;
}

// A payment whose amount is none is named on the console when read, and
// refused, with the reason, when saved: it takes no number and no file is
// written.
void TestMainWindow::amountsThatAreNone()
{
    QFETCH(QString, fixture);
    QFETCH(QString, place);
    QFETCH(QString, filter);
    QFETCH(QString, refusal);
    const QString notAmount = QStringLiteral(" — не сумма в копейках (нужно целое число от 1 до 18 цифр, без знака).");
    Window w;
    const QString path = shellFixture(qPrintable(fixture));
    w.open({path});
    QCOMPARE(w.console()->toPlainText(), path + QStringLiteral(": ") + place + notAmount);
    QCOMPARE(w.model("tableViewEpd")->rowCount(), 1);

    w.select("tableViewEpd", {0});
    const QString number = w.node("tableViewEpd", 0)->EDNo;
    const QString target = outDir() + QStringLiteral("/amount.xml");
    w.save(target, filter);
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(w.boxTexts(), QStringList{kNotWritten + target + QStringLiteral(": ") + refusal + notAmount
                                       + QLatin1Char('\n') + kNoneWritten});
    QCOMPARE(w.node("tableViewEpd", 0)->EDNo, number);
}

void TestMainWindow::registersInPackets_data()
{
    QTest::addColumn<QString>("packet"); // a packet holding the register
    QTest::addColumn<QString>("single"); // the same register alone
    QTest::addColumn<QString>("reason"); // what is wrong with its transfers

    QTest::newRow("a transfer of 20 digits")
        << "packetepd_ed108_transfer_20_digits.xml" << "ed108_transfer_20_digits.xml"
        << notAmountText("перевод № 2", "TransactionSum", "99999999999999999999");
    QTest::newRow("transfers past 18 digits")
        << "packetepd_ed108_ten_at_maximum.xml" << "ed108_sum_5_ten_at_maximum.xml"
        << QStringLiteral("перевод № 2: Сумма переводов реестра ED108 больше 18 цифр: итог в поле Sum не "
                          "помещается (не больше 999999999999999999 коп.).");
}

// A register inside a packet is held to what it is held to alone: binding
// it is refused, and so is saving a packet that holds it, each naming the
// packet, the message and the transfer.
void TestMainWindow::registersInPackets()
{
    QFETCH(QString, packet);
    QFETCH(QString, single);
    QFETCH(QString, reason);
    Window w;
    w.open({shellFixture(qPrintable(packet)), shellFixture(qPrintable(single))});
    QCOMPARE(w.names("tableViewEpd"), (QStringList{"ED108", "ED108"}));
    w.answers.messages.clear();

    w.select("tableViewEpdPack", {0});
    w.select("tableViewEpd", {1});
    w.action("actionBindEd")->trigger();
    QCOMPARE(w.boxTexts(), QStringList{QStringLiteral("Не включено в пакет ЭС: 1 из 1.\nED108 № %1: ")
                                           .arg(w.node("tableViewEpd", 1)->EDNo)
                                       + "PacketEPD, включаемая ЭС ED108, " + reason});
    QVERIFY(!w.model("tableViewEpd")->isBound(w.model("tableViewEpd")->index(1, 0)));
    QCOMPARE(w.node("tableViewEpdPack", 0)->itemCount(), 1);

    w.answers.messages.clear();
    w.select("tableViewEpdPack", {0});
    const QString target = outDir() + QStringLiteral("/register.xml");
    w.save(target, kPacketFilter);
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(w.boxTexts(), QStringList{kNotWritten + target + QStringLiteral(": PacketEPD, ЭС № 1 (ED108), ")
                                       + reason + QLatin1Char('\n') + kNoneWritten});
    QCOMPARE(w.node("tableViewEpdPack", 0)->EDNo, QStringLiteral("32"));
}

void TestMainWindow::registerSumCountedAtSave_data()
{
    QTest::addColumn<bool>("inPacket"); // the register is a packet's, saved from the packet's row
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("filter");
    QTest::newRow("alone") << false << QList<int>{0} << kSingleFilter;
    QTest::newRow("with a payment, as one packet") << false << QList<int>{0, 1} << kPacketFilter;
    QTest::newRow("in a packet") << true << QList<int>{0} << kPacketFilter;
}

// An ED108 whose Sum is not its register's total is written with the total
// however it is saved, the packet's total follows, and the save says which
// amounts it changed, from what to what.
void TestMainWindow::registerSumCountedAtSave()
{
    QFETCH(bool, inPacket);
    QFETCH(QList<int>, rows);
    QFETCH(QString, filter);
    Window w;
    CED108 *reg = registerOrder(QStringLiteral("7"), QStringLiteral("999"), {"100", "200", "300"});
    CED *order = payment(QStringLiteral("8"), 100);
    CED *packet = inPacket ? packetOf(QStringLiteral("9"), {reg, order}) : nullptr;
    // As a file written from the register's Sum holds it.
    if (packet)
        packet->field(Field::Sum) = QStringLiteral("1099");
    for (CED *document : inPacket ? QList<CED *>{packet} : QList<CED *>{reg, order})
        QVERIFY(w.window.addEd(document, false));
    const char *table = inPacket ? "tableViewEpdPack" : "tableViewEpd";
    QCOMPARE(w.model("tableViewEpd")->index(0, 4).data().toString(), QStringLiteral("9-99 ≠ 6-00"));
    w.focus(table);
    QItemSelectionModel *selection = w.table(table)->selectionModel();
    selection->clearSelection();
    for (int row : qAsConst(rows))
        selection->setCurrentIndex(w.model(table)->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QString path = outDir() + QStringLiteral("/register.xml");
    w.save(path, filter);

    const std::unique_ptr<CED> written(readSaved(path));
    QVERIFY(written);
    CED *writtenRegister = filter == kPacketFilter ? written->item(0) : written.get();
    QCOMPARE(writtenRegister->nodeName, QStringLiteral("ED108"));
    QCOMPARE(writtenRegister->field(Field::Sum), QStringLiteral("600"));
    if (filter == kPacketFilter)
        QCOMPARE(written->field(Field::Sum), QStringLiteral("700"));
    QCOMPARE(reg->Sum, QStringLiteral("600"));
    QCOMPARE(w.model("tableViewEpd")->index(0, 4).data().toString(), QStringLiteral("6-00"));
    QStringList changed;
    if (inPacket)
        changed << QStringLiteral("PacketEPD № %1: сумма 10.99 заменена на 7.00 — итог его ЭС.").arg(packet->EDNo);
    changed << QStringLiteral("ED108 № %1: сумма 9.99 заменена на 6.00 — итог его реестра.").arg(reg->EDNo);
    QCOMPARE(w.boxTexts(), QStringList{QStringLiteral("Суммы пересчитаны при сохранении:\n") + changed.join('\n')});
    QCOMPARE(w.answers.messages.first().icon, QMessageBox::Warning);
}

// A packet whose EDQuantity and Sum its payments do not give: opening names
// it, the table shows both figures, and the save writes its payments' and
// names each figure it replaced, the count as the sum.
void TestMainWindow::packetTotalsCountedAtSave()
{
    Window w;
    const QString file = fixturePath(QStringLiteral("../transport/packetepd_totals_off.xml"));
    w.open({file});
    const QString named = QStringLiteral("Sum 0.00 не равна итогу ЭС 130001.50; EDQuantity 1, ЭС в пакете: 2");
    QCOMPARE(w.consoleLines(), QStringList{file + QStringLiteral(": PacketEPD: ") + named});
    CWorkDataModel *packets = w.model("tableViewEpdPack");
    QCOMPARE(packets->index(0, 3).data().toString(), QStringLiteral("1 ≠ 2"));
    QCOMPARE(packets->index(0, 4).data().toString(), QStringLiteral("0-00 ≠ 130001-50"));
    QCOMPARE(packets->index(0, 4).data(Qt::ToolTipRole).toString(), named);

    w.select("tableViewEpdPack", {0});
    const QString path = outDir() + QStringLiteral("/totals.xml");
    w.save(path, kPacketFilter);
    const std::unique_ptr<CED> written(readSaved(path));
    QVERIFY(written);
    QCOMPARE(written->field(Field::EDQuantity), QStringLiteral("2"));
    QCOMPARE(written->field(Field::Sum), QStringLiteral("13000150"));
    QCOMPARE(packets->index(0, 3).data().toString(), QStringLiteral("2"));
    QCOMPARE(packets->index(0, 4).data().toString(), QStringLiteral("130001-50"));
    QVERIFY(!packets->index(0, 4).data(Qt::ToolTipRole).isValid());
    const QString number = w.node("tableViewEpdPack", 0)->EDNo;
    QCOMPARE(w.boxTexts(), QStringList{QStringLiteral("Суммы и количество ЭС пересчитаны при сохранении:\n"
                                                      "PacketEPD № %1: сумма 0.00 заменена на 130001.50 — итог его ЭС.\n"
                                                      "PacketEPD № %1: количество 1 заменено на 2 — число его ЭС.")
                                           .arg(number)});
}

// After the focus left the tables and the tab changed, the hidden tab's
// table is out of reach of Save and Remove.
void TestMainWindow::visibleTabOnly()
{
    Window w;
    w.open({paymentFixture("ed101.xml")});
    QVERIFY(w.window.addEd(readFixture(QStringLiteral("../shell/ed205.xml")), false));
    w.select("tableViewEpd", {0});
    w.widget("scriptTree")->setFocus();
    w.tabs()->setCurrentIndex(1);
    QVERIFY(!w.action("actionSaveEd")->isEnabled());
    QVERIFY(!w.action("actionRemoveEd")->isEnabled());
    QMetaObject::invokeMethod(&w.window, "saveEdSlot");
    QMetaObject::invokeMethod(&w.window, "removeEdSlot");
    QCOMPARE(w.boxTexts(),
             QStringList{"Выберите табличное представление (ЭПД или ЭСИД), содержащее нужные ЭС."});
    QVERIFY(w.answers.proposedPaths.isEmpty());
    QCOMPARE(w.model("tableViewEpd")->rowCount(), 1);

    // A table of the visible tab, once chosen, is the one acted on.
    w.select("tableViewEsid", {0});
    const QString file = appDir.filePath(QStringLiteral("visible.xml"));
    w.save(file, kSingleFilter);
    CED *written = readSaved(file);
    QVERIFY(written);
    QCOMPARE(written->nodeName, QStringLiteral("ED205"));
    delete written;
    w.action("actionRemoveEd")->trigger();
    QCOMPARE(w.model("tableViewEsid")->rowCount(), 0);
    QCOMPARE(w.model("tableViewEpd")->rowCount(), 1);
}

void TestMainWindow::editedDocument_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("box");

    QTest::newRow("its own row") << "tableViewEpd" << 0 << true << false;
    QTest::newRow("a row that is gone") << "tableViewEpd" << 5 << false << true;
    QTest::newRow("the other store's table") << "tableViewEsid" << 0 << false << true;
    QTest::newRow("no table") << "" << 0 << false << false;
}

// An edited document takes its row, or is deleted: never filed elsewhere,
// never leaked.
void TestMainWindow::editedDocument()
{
    QFETCH(QString, table);
    QFETCH(int, row);
    QFETCH(bool, taken);
    QFETCH(bool, box);
    Window w;
    w.open({paymentFixture("ed103.xml"), shellFixture("ed205.xml")});
    auto *edited = new CCountedED101;
    edited->EDNo = QStringLiteral("900");
    deletedPayments = 0;
    QTableView *view = table.isEmpty() ? nullptr : w.table(table.toLatin1().constData());
    emit w.window.findChild<ViewForm *>()->edChanged(view, edited, row);
    QCOMPARE(deletedPayments, taken ? 0 : 1);
    QCOMPARE(w.answers.messages.size(), box ? 1 : 0);
    QCOMPARE(w.numbers("tableViewEpd"), QStringList{taken ? "900" : "1031"});
    QCOMPARE(w.names("tableViewEsid"), QStringList{"ED205"});
    if (taken)
        QCOMPARE(w.table("tableViewEpd")->currentIndex().row(), 0);
}

void TestMainWindow::newDocuments()
{
    Window w;
    w.open({paymentFixture("ed101.xml")});
    CED *original = w.node("tableViewEpd", 0);
    const QByteArray before = saved(*original);
    w.action("actionNewEd")->trigger();
    QCOMPARE(w.names("tableViewEpd"), (QStringList{"ED101", "ED101"}));
    CED *copy = w.node("tableViewEpd", 1);
    QCOMPARE(copy->EDNo, QStringLiteral("100"));
    QCOMPARE(copy->field(Field::Sum), original->field(Field::Sum));
    QCOMPARE(saved(*original), before);
    QCOMPARE(w.table("tableViewEpd")->currentIndex().row(), 1);

    // A bank order is never copied into a payment order, nor the reverse.
    w.action("actionNewClsEpd")->trigger();
    QCOMPARE(w.names("tableViewEpd").last(), QStringLiteral("ED107"));
    w.action("actionNewEd")->trigger();
    QCOMPARE(w.names("tableViewEpd").last(), QStringLiteral("ED101"));
    QVERIFY(w.node("tableViewEpd", 3)->field(Field::Sum).isEmpty());

    // A packet copies its header only.
    w.open({shellFixture("packetepd.xml")}, "actionOpenAddEd");
    w.select("tableViewEpdPack", {0});
    w.action("actionNewEd")->trigger();
    auto *packet = dynamic_cast<CPacketEPD *>(w.node("tableViewEpdPack", 1));
    QVERIFY(packet);
    QCOMPARE(packet->itemCount(), 0);
    QCOMPARE(packet->EDReceiver, QStringLiteral("4583001999"));

    // An empty service table gets a new ED202; the script tab nothing.
    w.focus("tableViewEsid");
    w.action("actionNewEd")->trigger();
    QCOMPARE(w.names("tableViewEsid"), QStringList{"ED202"});
    w.tabs()->setCurrentIndex(2);
    QVERIFY(!w.action("actionNewEd")->isEnabled());
}

void TestMainWindow::tablesAskedAtClose_data()
{
    QTest::addColumn<TablePath>("path");
    // The packets and single messages asked about; 0: nothing asked.
    QTest::addColumn<int>("changed");
    QTest::newRow("opened, untouched") << TablePath::Opened << 0;
    QTest::newRow("two new messages") << TablePath::New << 2;
    QTest::newRow("new messages saved") << TablePath::NewSaved << 0;
    QTest::newRow("new messages saved as a packet") << TablePath::NewSavedAsPacket << 0;
    QTest::newRow("message bound into a packet") << TablePath::Bound << 1;
    QTest::newRow("message taken out of its packet") << TablePath::Unbound << 1;
    QTest::newRow("packet saved after a message left it") << TablePath::UnboundPacketSaved << 0;
    QTest::newRow("message moved in its packet") << TablePath::Moved << 1;
    QTest::newRow("messages saved apart after a move") << TablePath::MovedSavedApart << 1;
    QTest::newRow("message removed from its packet") << TablePath::RemovedFromPacket << 1;
    QTest::newRow("new message removed") << TablePath::NewRemoved << 0;
    QTest::newRow("messages of a script") << TablePath::ScriptMade << 2;
    QTest::newRow("XML window's save") << TablePath::XmlSaved << 1;
}

// Closing the window asks once about the packets and single messages that
// changed after they were read from or written to a file: "Отмена" keeps
// the window, "Да" closes it. A packet's messages saved apart leave the
// packet's own change in no file.
void TestMainWindow::tablesAskedAtClose()
{
    QFETCH(TablePath, path);
    QFETCH(int, changed);
    Window w;
    // The single order is row 0, the packet's three orders rows 1 to 3.
    w.open({paymentFixture("ed101.xml"), shellFixture("packetepd.xml")});
    const auto addNew = [&w] {
        w.select("tableViewEpd", {0});
        w.action("actionNewEd")->trigger();
        w.action("actionNewEd")->trigger();
        QCOMPARE(w.model("tableViewEpd")->rowCount(), 6);
    };
    const auto onRow = [&w](int row, const char *action) {
        w.select("tableViewEpd", {row});
        w.action(action)->trigger();
    };
    const auto savePacket = [&](const QString &filter) {
        w.select("tableViewEpdPack", {0});
        w.save(outDir() + QStringLiteral("/packet.xml"), filter);
    };
    switch (path) {
    case TablePath::Opened:
        break;
    case TablePath::New:
        addNew();
        break;
    case TablePath::NewSaved:
    case TablePath::NewSavedAsPacket:
        addNew();
        w.select("tableViewEpd", {4, 5});
        w.save(outDir() + QStringLiteral("/new.xml"), path == TablePath::NewSaved ? kSingleFilter : kPacketFilter);
        QVERIFY(QFile::exists(outDir() + QStringLiteral("/new.xml")));
        break;
    case TablePath::Bound:
        w.select("tableViewEpdPack", {0});
        onRow(0, "actionBindEd");
        QCOMPARE(w.node("tableViewEpdPack", 0)->itemCount(), 4);
        break;
    case TablePath::Unbound:
    case TablePath::UnboundPacketSaved:
        onRow(1, "actionUnbindEd");
        QCOMPARE(w.node("tableViewEpdPack", 0)->itemCount(), 2);
        if (path == TablePath::UnboundPacketSaved)
            savePacket(kPacketFilter);
        break;
    case TablePath::Moved:
    case TablePath::MovedSavedApart:
        onRow(1, "actionMoveDown");
        QCOMPARE(w.table("tableViewEpd")->currentIndex().row(), 2);
        if (path == TablePath::MovedSavedApart)
            savePacket(kSingleFilter);
        break;
    case TablePath::RemovedFromPacket:
        onRow(1, "actionRemoveEd");
        QCOMPARE(w.model("tableViewEpd")->rowCount(), 3);
        break;
    case TablePath::NewRemoved:
        addNew();
        w.select("tableViewEpd", {4, 5});
        w.action("actionRemoveEd")->trigger();
        QCOMPARE(w.model("tableViewEpd")->rowCount(), 4);
        break;
    case TablePath::ScriptMade: {
        auto *script = w.widget<QPlainTextEdit>("scriptEditor");
        script->setPlainText(QStringLiteral("for number in ('11', '12'):\n"
                                            "    ed = CED101()\n"
                                            "    ed.EDNo = number\n"
                                            "    ed.save()\n"));
        script->document()->setModified(false);
        w.action("actionExecScript")->trigger();
        QCOMPARE(w.model("tableViewEpd")->rowCount(), 6);
        break;
    }
    case TablePath::XmlSaved: {
        onRow(0, "actionEditXml");
        auto *xml = w.window.findChild<ViewForm *>();
        auto *text = xml->findChild<QPlainTextEdit *>(QStringLiteral("textEdit"));
        QTextCursor cursor = text->document()->find(QStringLiteral("Sum=\""));
        QVERIFY(!cursor.isNull());
        cursor.clearSelection();
        text->setTextCursor(cursor);
        text->insertPlainText(QStringLiteral("9"));
        xml->findChild<QAction *>(QStringLiteral("actionSaveXml"))->trigger();
        QVERIFY(!xml->isVisible());
        QVERIFY(w.node("tableViewEpd", 0)->field(Field::Sum).startsWith(QLatin1Char('9')));
        break;
    }
    }
    QCOMPARE(w.boxTexts(), QStringList());

    if (changed > 0) {
        w.answers.buttons << QMessageBox::Cancel;
        QVERIFY(!w.window.close());
        QVERIFY(w.window.isVisible());
        QCOMPARE(w.boxTexts(), QStringList(QStringLiteral("В таблицах изменённых и не сохранённых в файл ЭС: %1. "
                                                          "Выйти без сохранения?")
                                               .arg(changed)));
        QCOMPARE(w.answers.messages.first().buttons, QMessageBox::Yes | QMessageBox::Cancel);
        QCOMPARE(w.answers.messages.first().defaultButton, QMessageBox::Cancel);
        w.answers.buttons << QMessageBox::Yes;
    }
    QVERIFY(w.window.close());
    QCOMPARE(w.answers.messages.size(), changed > 0 ? 2 : 0);
}

void TestMainWindow::settingsAskedAtClose_data()
{
    // NoButton: the dialog open, nothing typed, nothing asked.
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Да") << QMessageBox::Yes;
    QTest::newRow("Нет") << QMessageBox::No;
    QTest::newRow("Отмена") << QMessageBox::Cancel;
    QTest::newRow("untouched") << QMessageBox::NoButton;
}

// A timeout typed into the open settings dialog is asked about at the
// close: "Да" writes it as OK does, "Нет" writes nothing, "Отмена" keeps
// the window and the dialog with the value.
void TestMainWindow::settingsAskedAtClose()
{
    QFETCH(QMessageBox::StandardButton, answer);
    Window w;
    const bool typed = answer != QMessageBox::NoButton;
    QLineEdit *timeout = w.typeTimeout(typed);
    auto *options = w.window.findChild<OptionsForm *>();
    QVERIFY(options->isVisible());
    const QByteArray ini = fileBytes(Settings::iniPath);

    w.answers.buttons << answer;
    QCOMPARE(w.window.close(), answer != QMessageBox::Cancel);
    QCOMPARE(w.boxTexts(), typed ? QStringList(QStringLiteral("Сохранить изменения настроек?")) : QStringList());
    if (answer == QMessageBox::Yes) {
        QVERIFY(fileBytes(Settings::iniPath).contains("timeout=2500"));
        QCOMPARE(Settings::timeout, QStringLiteral("2500"));
    } else {
        QCOMPARE(fileBytes(Settings::iniPath), ini);
    }
    if (answer == QMessageBox::Cancel) {
        QVERIFY(options->isVisible());
        QCOMPARE(timeout->text(), QStringLiteral("2500"));
    }
}

void TestMainWindow::settingsShownAgainAsks_data()
{
    settingsAskedAtClose_data();
}

// The settings shown again, by the action or a click on the status bar,
// while the open dialog holds a typed timeout ask about it first: "Да"
// writes it, "Нет" shows the file's, "Отмена" keeps the dialog with it.
void TestMainWindow::settingsShownAgainAsks()
{
    QFETCH(QMessageBox::StandardButton, answer);
    Window w;
    const QString stored = Settings::timeout;
    const bool typed = answer != QMessageBox::NoButton;
    QLineEdit *timeout = w.typeTimeout(typed);
    auto *options = w.window.findChild<OptionsForm *>();
    const QByteArray ini = fileBytes(Settings::iniPath);

    w.answers.buttons << answer;
    QTest::mouseClick(w.field(0), Qt::LeftButton);
    QCOMPARE(w.boxTexts(), typed ? QStringList(QStringLiteral("Сохранить изменения настроек?")) : QStringList());
    QVERIFY(options->isVisible());
    QCOMPARE(timeout->text(), answer == QMessageBox::Yes || answer == QMessageBox::Cancel ? QStringLiteral("2500")
                                                                                          : stored);
    QCOMPARE(fileBytes(Settings::iniPath).contains("timeout=2500"), answer == QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        QCOMPARE(fileBytes(Settings::iniPath), ini);
}

// Rows 5, 6 and 3 go in two passes; the row after them is selected.
void TestMainWindow::removeRuns()
{
    Window w;
    w.open({shellFixture("packetepd.xml"), paymentFixture("ed101.xml"), paymentFixture("ed103.xml"),
            paymentFixture("ed104.xml"), paymentFixture("ed105.xml")});
    const QStringList numbers = w.numbers("tableViewEpd");
    QCOMPARE(numbers.size(), 7);
    w.select("tableViewEpd", {5, 6, 3});
    w.action("actionRemoveEd")->trigger();
    QCOMPARE(w.numbers("tableViewEpd"), (QStringList{numbers[0], numbers[1], numbers[2], numbers[4]}));
    QCOMPARE(w.table("tableViewEpd")->currentIndex().row(), 3);

    w.action("actionRemoveEd")->trigger();
    QCOMPARE(w.table("tableViewEpd")->currentIndex().row(), 2);
    w.select("tableViewEpd", {0, 1, 2});
    w.action("actionRemoveEd")->trigger();
    QCOMPARE(w.model("tableViewEpd")->rowCount(), 0);
    QVERIFY(!w.table("tableViewEpd")->currentIndex().isValid());
    // The packet lost its messages, not itself.
    QCOMPARE(w.model("tableViewEpdPack")->rowCount(), 1);
}

void TestMainWindow::manyRowsInOneAction_data()
{
    QTest::addColumn<QString>("action");
    // Every step-th message of packet A is selected, 2,000 in all.
    QTest::addColumn<int>("step");
    QTest::newRow("unbind a run") << "actionUnbindEd" << 1;
    QTest::newRow("unbind rows apart") << "actionUnbindEd" << 3;
    QTest::newRow("remove a run") << "actionRemoveEd" << 1;
    QTest::newRow("remove rows apart") << "actionRemoveEd" << 3;
    QTest::newRow("move out of a packet with an amount that is none") << "actionBindEd" << 1;
}

// Thousands of selected rows change in one action as they would one by one
// through the store; their packets count their totals once, without a
// search for each message.
void TestMainWindow::manyRowsInOneAction()
{
    QFETCH(QString, action);
    QFETCH(int, step);
    const int selected = 2000;
    const int count = selected * step;
    const bool moving = action == QLatin1String("actionBindEd");
    Window w;
    fillPackets([&w](CED *ed) { QVERIFY(w.window.addEd(ed, false)); }, count, moving);
    CWorkData expected;
    fillPackets([&expected](CED *ed) { expected.add(ed, false); }, count, moving);
    QList<int> rows;
    for (int i = 0; i < count; i += step)
        rows << 1 + i;

    QString refusal;
    if (moving) {
        for (int row : qAsConst(rows)) {
            QString why;
            if (expected.bind(1, row, &why) < 0)
                refusal = QStringLiteral("Не включено в пакет ЭС: 1 из %1.\n").arg(rows.size()) + why;
        }
    } else if (action == QLatin1String("actionUnbindEd")) {
        for (int row : qAsConst(rows))
            expected.unbind(row);
    } else {
        for (auto row = rows.crbegin(); row != rows.crend(); ++row)
            expected.remove(*row, 4);
    }
    QVERIFY(refusal.contains(QStringLiteral("Sum \"abc\"")) == moving);

    if (moving)
        w.select("tableViewEpdPack", {1});
    w.focus("tableViewEpd");
    QItemSelection selection;
    for (int row : qAsConst(rows))
        selection.select(w.model("tableViewEpd")->index(row, 0), w.model("tableViewEpd")->index(row, 0));
    w.table("tableViewEpd")->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect
                                                                      | QItemSelectionModel::Rows);
    w.answers.messages.clear();
    amountReads = 0;
    itemSearches = 0;
    w.action(qPrintable(action))->trigger();
    QVERIFY2(amountReads <= 10 * (count + 2), qPrintable(QString::number(amountReads)));
    QCOMPARE(itemSearches, 0);

    QCOMPARE(w.boxTexts(), moving ? QStringList{refusal} : QStringList());
    QStringList contents;
    auto *messages = w.model("tableViewEpd");
    for (int row = 0; row < messages->rowCount(); ++row)
        contents << messages->index(row, 0).data().toString() + QLatin1Char(':') + w.node("tableViewEpd", row)->EDNo;
    for (int row = 0; row < w.model("tableViewEpdPack")->rowCount(); ++row) {
        CED *packet = w.node("tableViewEpdPack", row);
        contents << packet->EDNo + QLatin1Char(':') + packet->field(Field::EDQuantity) + QLatin1Char(':')
                        + packet->field(Field::Sum);
    }
    QCOMPARE(contents, contentsOf(expected));
}

void TestMainWindow::bindingWarnings()
{
    Window w;
    w.open({paymentFixture("ed101.xml"), paymentFixture("ed103.xml")});
    const auto lastBox = [&w](const char *slot) {
        w.answers.messages.clear();
        QMetaObject::invokeMethod(&w.window, slot);
        return w.boxTexts().value(0);
    };
    w.select("tableViewEpd", {0});
    QCOMPARE(lastBox("bindEdSlot"),
             QStringLiteral("Не создано ни одного пакета ЭС. Перейдите в левую таблицу и создайте новый пакет."));
    w.open({shellFixture("packetepd.xml"), shellFixture("packetepd.xml")},
           "actionOpenAddEd");
    w.select("tableViewEpdPack", {0, 1});
    QCOMPARE(lastBox("bindEdSlot"), QStringLiteral("Выберите в табличном представлении один из пакетов."));
    w.select("tableViewEpd", {});
    w.select("tableViewEpdPack", {0});
    QCOMPARE(lastBox("bindEdSlot"), QStringLiteral("Выделите одиночные ЭС, которые необходимо включить в пакет."));
    QCOMPARE(lastBox("unbindEdSlot"), QStringLiteral("Выделите ЭС, которые необходимо исключить из пакетов."));
    w.select("tableViewEpd", {0, 1});
    QCOMPARE(lastBox("moveUpSlot"), QStringLiteral("Допускается перемещение только одного документа."));
    QCOMPARE(w.answers.messages.first().title, QStringLiteral("Перемещение документа в пакете"));
}

void TestMainWindow::packetRefusesKinds_data()
{
    QTest::addColumn<bool>("bind"); // else saved as one packet
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"ED501", "ED999", "ED499"}) {
        QTest::addRow("bind %s", kind) << true << kind;
        QTest::addRow("save %s in one packet", kind) << false << kind;
    }
}

// A service packet takes only the kinds it reads back: another is refused
// when bound and when saved in one packet, naming it, and nothing of it is
// written or numbered. The kinds it takes save and read back whole.
void TestMainWindow::packetRefusesKinds()
{
    QFETCH(bool, bind);
    QFETCH(QString, kind);
    Window w;
    w.open({harnessFixture("ED206"), harnessFixture("ED201"), harnessFixture(kind)});
    QCOMPARE(w.names("tableViewEsid"), (QStringList{"ED206", "ED201", kind}));
    QCOMPARE(w.boxTexts(), QStringList());
    const QString reason = QStringLiteral("ЭС %1 не может входить в пакет ЭСИС").arg(kind);
    const QString edNo = readIni("ED/EDNo");
    if (bind) {
        w.focus("tableViewEsidPack");
        w.action("actionNewEd")->trigger();
        CED *packet = w.node("tableViewEsidPack", 0);
        w.select("tableViewEsid", {2});
        w.action("actionBindEd")->trigger();
        QCOMPARE(w.boxTexts(), QStringList{QStringLiteral("Не включено в пакет ЭС: 1 из 1.\n%1 № %2: ")
                                               .arg(kind, w.node("tableViewEsid", 2)->EDNo)
                                           + reason});
        w.answers.messages.clear();
        QCOMPARE(packet->itemCount(), 0);
        QVERIFY(!w.model("tableViewEsid")->isBound(w.model("tableViewEsid")->index(2, 0)));
        w.select("tableViewEsid", {0, 1});
        w.action("actionBindEd")->trigger();
        QCOMPARE(packet->itemCount(), 2);
        w.select("tableViewEsidPack", {0});
        w.save(outDir() + QStringLiteral("/packet.xml"), kPacketFilter);
    } else {
        w.select("tableViewEsid", {0, 1, 2});
        const QString path = outDir() + QStringLiteral("/refused.xml");
        w.save(path, kPacketFilter);
        QCOMPARE(w.boxTexts(),
                 QStringList{kNotWritten + QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason + '\n'
                             + kNoneWritten});
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(readIni("ED/EDNo"), edNo);
        w.answers.messages.clear();
        w.select("tableViewEsid", {0, 1});
        w.save(outDir() + QStringLiteral("/packet.xml"), kPacketFilter);
    }
    QCOMPARE(w.boxTexts(), QStringList());
    std::unique_ptr<CED> back(readSaved(outDir() + QStringLiteral("/packet.xml")));
    QVERIFY(back);
    QCOMPARE(back->nodeName, QStringLiteral("PacketESID"));
    QCOMPARE(back->itemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        CED *message = w.node("tableViewEsid", i);
        QCOMPARE(back->item(i)->nodeName, message->nodeName);
        QCOMPARE(saved(*back->item(i)), saved(*message));
    }
}

// Several messages bound at once: the packet takes each it can, and one box
// names every one it refuses, in the order selected.
void TestMainWindow::bindingNamesEveryRefused()
{
    Window w;
    w.open({harnessFixture("ED206"), harnessFixture("ED501"), harnessFixture("ED201"), harnessFixture("ED999")});
    QCOMPARE(w.names("tableViewEsid"), (QStringList{"ED206", "ED501", "ED201", "ED999"}));
    w.focus("tableViewEsidPack");
    w.action("actionNewEd")->trigger();
    CED *packet = w.node("tableViewEsidPack", 0);
    w.select("tableViewEsid", {3, 0, 1, 2});
    w.action("actionBindEd")->trigger();

    QCOMPARE(packet->itemCount(), 2);
    QCOMPARE(packet->item(0)->nodeName, QStringLiteral("ED206"));
    QCOMPARE(packet->item(1)->nodeName, QStringLiteral("ED201"));
    const QString line = QStringLiteral("%1 № %2: ЭС %1 не может входить в пакет ЭСИС");
    QCOMPARE(w.boxTexts(), QStringList{QStringLiteral("Не включено в пакет ЭС: 2 из 4.\n")
                                       + line.arg(QStringLiteral("ED999"), w.node("tableViewEsid", 3)->EDNo)
                                       + QLatin1Char('\n')
                                       + line.arg(QStringLiteral("ED501"), w.node("tableViewEsid", 1)->EDNo)});
    QCOMPARE(w.answers.messages.first().title, QStringLiteral("Включение ЭС в пакет"));
    for (int row : {1, 3})
        QVERIFY(!w.model("tableViewEsid")->isBound(w.model("tableViewEsid")->index(row, 0)));
}

void TestMainWindow::dayChangedElsewhere_data()
{
    QTest::addColumn<bool>("otherCopy"); // else by hand
    QTest::newRow("by hand") << false;
    QTest::newRow("another copy's options") << true;
}

// The operational day moved on in the settings file and the message number
// set back to where the first save began: the running window stamps the
// file's day with each number, so no identity is given twice, and its
// status bar shows the day it used.
void TestMainWindow::dayChangedElsewhere()
{
    QFETCH(bool, otherCopy);
    Window w;
    w.open({paymentFixture("ed101.xml"), paymentFixture("ed103.xml"), paymentFixture("ed104.xml")});
    const QTemporaryDir folder(outDir() + QStringLiteral("/day-XXXXXX"));
    QStringList identities;
    const auto saveAll = [&](const char *name) {
        w.select("tableViewEpd", {0, 1, 2});
        w.save(folder.filePath(QLatin1String(name)), kSingleFilter);
        for (int row = 0; row < 3; ++row) {
            CED *ed = w.node("tableViewEpd", row);
            identities << ed->EDNo + QLatin1Char(' ') + ed->EDDate + QLatin1Char(' ') + ed->EDAuthor;
        }
    };
    saveAll("first.xml");
    QCOMPARE(identities.first(), QStringLiteral("100 2014-05-06 4525225000"));
    if (otherCopy) {
        QProcess copy;
        copy.start(QCoreApplication::applicationFilePath(),
                   {QLatin1String(kSaveOptions), appDir.path(), QStringLiteral("2014-05-07"), QStringLiteral("100")});
        QVERIFY(copy.waitForFinished(60000));
        QCOMPARE(copy.exitCode(), 0);
    } else {
        QSettings file(Settings::iniPath, QSettings::IniFormat);
        file.setValue(QStringLiteral("ED/EDDate"), QStringLiteral("2014-05-07"));
        file.setValue(QStringLiteral("ED/EDNo"), 100);
    }
    QCOMPARE(readIni("ED/EDDate"), QStringLiteral("2014-05-07"));
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("100"));
    QCOMPARE(w.label(0), QStringLiteral("ОД: 06.05.2014"));
    saveAll("second.xml");
    QCOMPARE(w.boxTexts(), QStringList());
    QCOMPARE(identities.mid(3), (QStringList{"100 2014-05-07 4525225000", "101 2014-05-07 4525225000",
                                             "102 2014-05-07 4525225000"}));
    QCOMPARE(QSet<QString>(identities.begin(), identities.end()).size(), 6);
    QCOMPARE(w.label(0), QStringLiteral("ОД: 07.05.2014"));
    QVERIFY(saveScreenshot(w.window.statusBar(), QStringLiteral("mainwindow_status_day_taken")));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
             (QStringList{"ED_20140506_000041.xml", "ED_20140506_000042.xml", "ED_20140507_000044.xml",
                          "ED_20140507_000045.xml", "first.xml", "second.xml"}));
}

// The first start in a folder whose file system locks no file (a network
// file system without its lock service) tells the clerk once, naming the
// folder, that no number can be drawn there, and leaves no settings file.
void TestMainWindow::startWhereNoFileLocksSaysSo()
{
    QTemporaryDir folder;
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(NFS_CLIENT_SHIM));
    environment.insert(QStringLiteral("NFS_CLIENT_LOCKS"), QStringLiteral("none"));
    copy.setProcessEnvironment(environment);
    copy.start(QCoreApplication::applicationFilePath(), {QLatin1String(kStartWindow), folder.path()});
    QVERIFY(copy.waitForFinished(60000));
    QCOMPARE(copy.exitCode(), 0);
    const QStringList boxes = QString::fromUtf8(copy.readAllStandardOutput()).split(QLatin1Char('\n'));
    const QString ini = folder.filePath(Settings::kIniFileName);
    QCOMPARE(boxes.filter(QStringLiteral("Настройки: ")),
             QStringList{QStringLiteral("Настройки: Не удалось заблокировать файл настроек %1: в каталоге «%2» файлы "
                                        "не блокируются (нет свободных блокировок), и номера из файла настроек там "
                                        "брать нельзя: другие копии программы могут взять те же")
                             .arg(ini, folder.path())});
    QCOMPARE(QDir(folder.path()).entryList({Settings::kIniFileName + QLatin1Char('*')},
                                           QDir::AllEntries | QDir::Hidden | QDir::System),
             QStringList());
}

void TestMainWindow::statusFollowsReloads_data()
{
    QTest::addColumn<QString>("reload");
    QTest::newRow("options dialog cancelled") << "options";
    QTest::newRow("reconciliation run") << "reconciliation";
}

// Whatever reads the settings again, the status bar then shows the day
// and settings that the next save takes.
void TestMainWindow::statusFollowsReloads()
{
    QFETCH(QString, reload);
    Window w;
    QCOMPARE(w.label(0), QStringLiteral("ОД: 06.05.2014"));
    QCOMPARE(w.label(1), QStringLiteral("Система: 01-НОП"));
    {
        QSettings file(Settings::iniPath, QSettings::IniFormat);
        file.setValue(QStringLiteral("ED/EDDate"), QStringLiteral("2014-05-07"));
        file.setValue(QStringLiteral("ED/SystemCode"), QStringLiteral("05"));
    }
    if (reload == QLatin1String("options")) {
        w.action("actionOptions")->trigger();
        auto *options = w.window.findChild<OptionsForm *>();
        QVERIFY(options && options->isVisible());
        options->reject();
    } else {
        w.action("actionAbstract")->trigger();
        auto *reconciliation = w.window.findChild<QMainWindow *>(QStringLiteral("AbstractForm"));
        QVERIFY(reconciliation);
        reconciliation->findChild<QAction *>(QStringLiteral("actionExec"))->trigger();
        reconciliation->close();
    }
    QCOMPARE(w.label(0), QStringLiteral("ОД: 07.05.2014"));
    QCOMPARE(w.label(1), QStringLiteral("Система: 05-БЭСП"));
    CED101 payment;
    QVERIFY(assignEdIdentity(&payment));
    QCOMPARE(payment.EDDate, QStringLiteral("2014-05-07"));
}

void TestMainWindow::actionStates()
{
    Window w;
    w.open({shellFixture("packetepd.xml"), paymentFixture("ed101.xml")});
    const auto enabled = [&w](std::initializer_list<const char *> names) {
        QStringList on;
        for (const char *name : names)
            if (w.action(name)->isEnabled())
                on << QLatin1String(name);
        return on;
    };
    const auto binding = {"actionBindEd", "actionUnbindEd", "actionMoveUp", "actionMoveDown"};
    w.select("tableViewEpd", {1});
    QCOMPARE(enabled(binding), (QStringList{"actionUnbindEd", "actionMoveUp", "actionMoveDown"}));
    w.select("tableViewEpd", {3});
    QCOMPARE(enabled(binding), QStringList{"actionBindEd"});
    w.select("tableViewEpd", {});
    QCOMPARE(enabled(binding), QStringList());
    w.select("tableViewEpd", {3});
    QCOMPARE(enabled({"actionSaveEd", "actionReport", "actionEditXml", "actionRemoveEd", "actionNewEd",
                      "actionNewClsEpd", "actionRemoveAll"})
                 .size(),
             7);
    QVERIFY(w.action("actionEditEd")->isEnabled());
    w.tabs()->setCurrentIndex(2);
    QCOMPARE(enabled({"actionSaveEd", "actionReport", "actionEditXml", "actionGenScript", "actionRemoveEd",
                      "actionEditEd", "actionNewEd", "actionNewClsEpd", "actionRemoveAll", "actionBindEd",
                      "actionUnbindEd", "actionMoveUp", "actionMoveDown"}),
             QStringList());
}

void TestMainWindow::focusAndStatus()
{
    Window w;
    QCOMPARE(w.label(0), QStringLiteral("ОД: 06.05.2014"));
    QCOMPARE(w.label(1), QStringLiteral("Система: 01-НОП"));
    QCOMPARE(w.label(2), QStringLiteral("Режим: РУЧНОЙ"));
    w.open({shellFixture("packetepd.xml"), paymentFixture("ed101.xml"), paymentFixture("ed103.xml")});
    w.select("tableViewEpdPack", {0});
    QCOMPARE(w.tabs()->tabText(0), QStringLiteral("Пакет ЭПС"));
    w.select("tableViewEpd", {2});
    QCOMPARE(w.tabs()->tabText(0), QStringLiteral("ЭПС"));
    QCOMPARE(w.label(4), QStringLiteral("3 / 5"));
    w.table("tableViewEpd")->selectionModel()->clearCurrentIndex();
    QCOMPARE(w.label(4), QStringLiteral("0 / 5"));
    QVERIFY(w.action("actionSaveEd")->isVisible());
    QVERIFY(!w.action("actionSaveScript")->isVisible());

    // The script tab: its save, its removal, the cursor's line and column.
    w.tabs()->setCurrentIndex(2);
    auto *editor = w.widget<QPlainTextEdit>("scriptEditor");
    editor->setFocus();
    editor->setPlainText(QStringLiteral("a = 1\nb = 2\nc = 3\nprint(a)\n"));
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(editor->document()->findBlockByNumber(3).position());
    editor->setTextCursor(cursor);
    QCOMPARE(w.label(4), QStringLiteral("4 : 1"));
    QVERIFY(w.action("actionSaveScript")->isVisible());
    QVERIFY(!w.action("actionSaveEd")->isVisible());
    QVERIFY(w.action("actionRemoveTreeNode")->isVisible());
    QVERIFY(!w.action("actionRemoveEd")->isVisible());

    // A click on a status field opens the settings at its page.
    QTest::mouseClick(w.field(2), Qt::LeftButton);
    auto *options = w.window.findChild<QDialog *>(QStringLiteral("OptionsForm"));
    QVERIFY(options && options->isVisible());
    QCOMPARE(options->findChild<QTabWidget *>()->currentIndex(), 3);
    options->hide();

    // Return on a packet row shows its print form.
    w.select("tableViewEpdPack", {0});
    QTest::keyClick(w.table("tableViewEpdPack"), Qt::Key_Return);
    auto *view = w.window.findChild<ViewForm *>();
    QVERIFY(view->isVisible());
    QVERIFY(view->findChild<QPlainTextEdit *>(QStringLiteral("textEdit"))->toPlainText().contains(QStringLiteral("27")));
}

void TestMainWindow::columnsFitted_data()
{
    QTest::addColumn<QByteArray>("action");
    QTest::newRow("opened") << QByteArray("actionOpenEd");
    QTest::newRow("added") << QByteArray("actionOpenAddEd");
    QTest::newRow("dropped") << QByteArray();
}

// After several files are opened or dropped, each column is as wide as its
// title and its widest cell need, and no column is narrower than before.
void TestMainWindow::columnsFitted()
{
    QFETCH(QByteArray, action);
    Window w;
    const QByteArray payment = fileBytes(paymentFixture("ed101.xml"));
    QStringList paths;
    for (const QByteArray sum : {"1234567", "999999999999999999", "12345678901234"}) {
        QByteArray text = payment;
        text.replace("Sum=\"1234567\"", "Sum=\"" + sum + '"');
        paths << appDir.filePath(QStringLiteral("sum%1.xml").arg(QString::fromLatin1(sum)));
        QVERIFY(writeFile(paths.last(), text));
    }
    paths << shellFixture("packetesid.xml");
    const char *const tables[] = {"tableViewEpdPack", "tableViewEpd", "tableViewEsidPack", "tableViewEsid"};
    QList<QList<int>> before;
    for (const char *name : tables) {
        QList<int> widths;
        for (int i = 0; i < w.table(name)->horizontalHeader()->count(); ++i)
            widths << w.table(name)->horizontalHeader()->sectionSize(i);
        before << widths;
    }

    if (action.isEmpty())
        w.drop(paths);
    else
        w.open(paths, action.constData());
    QCOMPARE(w.model("tableViewEpd")->rowCount(), 3);
    QCOMPARE(w.model("tableViewEsid")->rowCount(), 3);
    // The amount of 18 digits is wider than the column was.
    QHeaderView *payments = w.table("tableViewEpd")->horizontalHeader();
    QTRY_VERIFY_WITH_TIMEOUT(payments->sectionSize(4) > before.at(1).at(4), 30000);
    for (int t = 0; t < 4; ++t) {
        QTableView *table = w.table(tables[t]);
        QHeaderView *header = table->horizontalHeader();
        for (int i = 0; i < header->count(); ++i) {
            const int needed = std::max(static_cast<QAbstractItemView *>(table)->sizeHintForColumn(i),
                                        header->sectionSizeHint(i));
            QCOMPARE(header->sectionSize(i), std::max(before.at(t).at(i), needed));
        }
    }
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (argc == 3 && qstrcmp(argv[1], kStartWindow) == 0)
        return startWindow(QString::fromLocal8Bit(argv[2]));
    if (argc == 5 && qstrcmp(argv[1], kSaveOptions) == 0)
        return saveOptions(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]),
                           QString::fromLatin1(argv[4]));
    TestMainWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
