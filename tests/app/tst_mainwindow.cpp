#include "app/mainwindow.h"
#include "app/viewform.h"
#include "app/workdatamodel.h"
#include "messages/payment/ed101.h"
#include "tests/app/inifile.h"
#include "tests/support/fixtures.h"
#include "tests/support/windowtest.h"
#include "transport/packetepd.h"

#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {

const QString kSingleFilter = QStringLiteral("Одиночные ЭС УФЭБС (*.xml)");
const QString kPacketFilter = QStringLiteral("Пакет ЭС УФЭБС (*.xml)");

int deletedPayments = 0;

// A payment order that counts its deletion.
class CCountedED101 : public CED101
{
public:
    ~CCountedED101() override { ++deletedPayments; }
};

QString paymentFixture(const char *name)
{
    return fixturePath(QStringLiteral("../messages/payment/") + QLatin1String(name));
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The main window as a user drives it: its widgets by name, focus, clicks
// on rows, and dialogs answered through the seam.
struct Window
{
    Window()
    {
        window.resize(1100, 640);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    template <class T = QWidget>
    T *widget(const char *name) const
    {
        return window.findChild<T *>(QLatin1String(name));
    }
    QAction *action(const char *name) const { return widget<QAction>(name); }
    QTableView *table(const char *name) const { return widget<QTableView>(name); }
    CWorkDataModel *model(const char *name) const
    {
        return static_cast<CWorkDataModel *>(table(name)->model());
    }
    QPlainTextEdit *console() const { return widget<QPlainTextEdit>("messageConsole"); }
    QTabWidget *tabs() const { return widget<QTabWidget>("tabWidget"); }
    QString label(int i) const { return window.statusBar()->findChildren<QLabel *>().value(i)->text(); }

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

    CScriptedDialogs answers;
    MainWindow window;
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
    QCOMPARE(actions.size(), 28);
    for (QAction *action : actions) {
        QVERIFY2(!action->text().isEmpty() && !action->icon().isNull(), qPrintable(action->objectName()));
        QVERIFY2(action->objectName() == QLatin1String("actionExit") || !action->toolTip().isEmpty(),
                 qPrintable(action->objectName()));
    }
    QCOMPARE(w.action("actionRemoveEd")->icon().cacheKey(), w.action("actionRemoveTreeNode")->icon().cacheKey());
    QCOMPARE(w.action("actionExecScript")->shortcut(), QKeySequence(Qt::Key_F9));
    QCOMPARE(w.action("actionRemoveEd")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Del")));
    QCOMPARE(w.tabs()->tabText(0), QStringLiteral("ЭПС"));
    QCOMPARE(w.tabs()->tabText(2), QStringLiteral("Сценарий"));
    QVERIFY(w.console()->isHidden());
    QCOMPARE(w.console()->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::black));
    // Windows that have not landed leave their actions disabled.
    QVERIFY(!w.action("actionAbstract")->isEnabled());
    QVERIFY(!w.action("actionFind")->isEnabled());
}

// The user's day: open files, build a packet, save it and the messages,
// open what was saved, and drop a broken file.
void TestMainWindow::endToEnd()
{
    Window w;
    w.open({paymentFixture("ed101.xml"), paymentFixture("ed103.xml"), paymentFixture("ed104.xml"),
            fixturePath(QStringLiteral("packetesid.xml"))});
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
    w.drop({broken, fixturePath(QStringLiteral("ed205.xml"))});
    CUfebsReader reader(true);
    QVERIFY(!reader.readFile(broken, true));
    QCOMPARE(w.console()->toPlainText(), broken + QStringLiteral(":\n") + reader.errorString());
    QVERIFY(w.console()->isVisible());
    QVERIFY(w.answers.messages.isEmpty());
    QCOMPARE(w.names("tableViewEsid").last(), QStringLiteral("ED205"));
    QCOMPARE(w.tabs()->currentIndex(), 1);
    QCOMPARE(w.table("tableViewEsid")->currentIndex().row(), 3);

    w.tabs()->setCurrentIndex(0);
    w.select("tableViewEpd", {1});
    QVERIFY(saveScreenshot(&w.window, QStringLiteral("mainwindow")));
    w.tabs()->setCurrentIndex(1);
    w.select("tableViewEsid", {2});
    QVERIFY(saveScreenshot(&w.window, QStringLiteral("mainwindow_service")));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
