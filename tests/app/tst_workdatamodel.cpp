/*
 * Tests the packet and message table models that share one CWorkData store, alone and as a
 * master/detail pair joined by CViewPair inside a splitter. The helpers fill a store from fixture
 * files or built documents and read back cell texts, column titles and the vertical-header markers
 * that tie selected rows to their packet or messages. Each test creates the store and its models
 * first and fills the store afterwards, so the models pick up every addition as a change. The
 * tests drive the tables with real mouse events and check cells, markers, emitted signals and what
 * the pair reports.
 */
#include "app/viewpair.h"
#include "app/workdatamodel.h"
#include "tests/app/documents.h"
#include "tests/support/fixtures.h"
#include "tests/support/windowtest.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// A service message for the service tables.
class CTestService : public CESID
{
public:
    // Only the node name is set, which is the message kind shown in the ES column.
    explicit CTestService(const char *name)
    {
        nodeName = QLatin1String(name);
    }
};

// Date and author are fixed, so service rows differ only in kind and number; serviceCells expects
// the numbers 501, 502 and 503 in the order they are created here. The new document is returned to
// the caller as a raw pointer.
CED *service(const char *name, const QString &edNo)
{
    auto *ed = new CTestService(name);
    ed->EDNo = edNo;
    ed->EDDate = QStringLiteral("2013-06-20");
    ed->EDAuthor = QStringLiteral("4525000000");
    return ed;
}

// The payment store as a user sees it after opening files: a packet of
// three payment orders, a single bank order and a single payment order.
void fillPayments(CWorkData &store)
{
    // The order of the adds sets the message rows: the three orders of packet 27 first, then
    // ED107, then ED101, which is what paymentCells checks.
    store.add(readFixture(QStringLiteral("packetepd.xml")), false);
    store.add(readFixture(QStringLiteral("../messages/payment/ed107.xml")), false);
    store.add(readFixture(QStringLiteral("../messages/payment/ed101.xml")), false);
}

void fillServices(CWorkData &store)
{
    // Two service messages are appended before the packet is stored, giving the two rows of packet
    // 12; the PacketEID packet adds no message rows, and the lone ED208 has an empty packet cell.
    CED *packet = readFixture(QStringLiteral("../transport/packetesid.xml"));
    packet->appendItem(service("ED201", QStringLiteral("501")));
    packet->appendItem(service("ED206", QStringLiteral("502")));
    store.add(packet, false);
    store.add(readFixture(QStringLiteral("../transport/packeteid.xml")), false);
    store.add(service("ED208", QStringLiteral("503")), false);
}

// Reads each row's display text; an invalid value turns into an empty string, so an unbound row
// reads as "".
QStringList column(const QAbstractItemModel &model, int column)
{
    QStringList cells;
    for (int row = 0; row < model.rowCount(); ++row)
        cells << model.index(row, column).data().toString();
    return cells;
}

// Reads the vertical header of each row, where the models put their selection markers.
QStringList markers(const QAbstractItemModel &model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.headerData(row, Qt::Vertical).toString();
    return texts;
}

QStringList titles(const QAbstractItemModel &model)
{
    QStringList texts;
    for (int section = 0; section < model.columnCount(); ++section)
        texts << model.headerData(section, Qt::Horizontal).toString();
    return texts;
}

// Marked and unmarked header texts as compared against markers().
const QString m = QStringLiteral(">");
const QString n = QStringLiteral("  ");

// The two tables of one pair in a splitter, as a message tab shows them.
struct PairWindow
{
    // The views go into the splitter before pair.setup, which receives both models, both views and
    // the splitter. Only the detail pane is made non-collapsible, so dragging the handle to 0
    // collapses the master table.
    PairWindow(CWorkDataModel *master, CWorkDataModel *detail)
    {
        splitter.addWidget(masterView);
        splitter.addWidget(detailView);
        splitter.setChildrenCollapsible(true);
        splitter.setCollapsible(1, false);
        for (QTableView *view : {masterView, detailView}) {
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        }
        pair.setup(master, masterView, &splitter, detail, detailView);
        splitter.resize(1400, 260);
        splitter.setSizes({520, 880});
        splitter.show();
        masterView->resizeColumnsToContents();
        detailView->resizeColumnsToContents();
    }

    // Drags the handle between the tables to x, as a mouse does.
    void dragSplitter(int x)
    {
        // handle(1) lies between the two tables. The end point is x in splitter coordinates plus
        // the press offset inside the handle; the splitter subtracts that offset again, so the
        // handle ends exactly at x.
        QSplitterHandle *handle = splitter.handle(1);
        const QPoint start = handle->rect().center();
        const QPoint end = handle->mapFrom(&splitter, QPoint(x, handle->geometry().center().y()))
                           + QPoint(start.x(), 0);
        // sendEvent delivers synchronously, so the three events act in press, move, release order
        // before the method returns.
        auto send = [handle](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, handle->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(QEvent::MouseMove, end, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, end, Qt::NoButton);
    }

    // Clicks the centre of column 0 in the given row; Ctrl or Shift modifiers extend the row
    // selection.
    void click(QTableView *view, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    QSplitter splitter;
    // The splitter takes over both views when they are added, and deletes them itself.
    QTableView *masterView = new QTableView;
    QTableView *detailView = new QTableView;
    // Declared last, so it is destroyed first, before the splitter deletes the views it refers to.
    CViewPair pair;
};

} // namespace

// Each private slot runs as one test function.
class TestWorkDataModel : public QObject
{
    Q_OBJECT

private slots:
    void modelsPassTester_data();
    void modelsPassTester();
    void paymentCells();
    void serviceCells();
    void markersFollowSelection();
    void ctrlClickKeepsRemainingMarkers();
    void splitterHidesMarkers();
    void removingPacketsResetsMessages();
    void unbindRepaintsPacket();
    void lookupsAndPacketModelOperations();
    void replaceRefusesOtherKinds();
    void pairQueries();
    void screenshots();
};

// Kinds 1 and 4 use the payment models and 2 and 5 the service models; below 4 the master model is
// checked, otherwise the detail model. The same numbers pick the master or detail view in
// pairQueries.
void TestWorkDataModel::modelsPassTester_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("payment packets") << 1;
    QTest::newRow("service packets") << 2;
    QTest::newRow("payment messages") << 4;
    QTest::newRow("service messages") << 5;
}

// Every change a user can make through the tables, watched by Qt's tester.
void TestWorkDataModel::modelsPassTester()
{
    QFETCH(int, kind);
    CWorkData store;
    std::unique_ptr<CWorkDataModel> master;
    std::unique_ptr<CWorkDataModel> detail;
    if (kind == 1 || kind == 4) {
        master = std::make_unique<CPacketEPDModel>(&store, nullptr);
        detail = std::make_unique<CEPDModel>(&store, nullptr);
    } else {
        master = std::make_unique<CPacketESIDModel>(&store, nullptr);
        detail = std::make_unique<CESIDModel>(&store, nullptr);
    }
    CWorkDataModel *model = kind < 4 ? master.get() : detail.get();
    // The tester is attached before the window and the fill, so every insert, reset and header
    // change is checked.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    PairWindow window(master.get(), detail.get());
    kind == 1 || kind == 4 ? fillPayments(store) : fillServices(store);
    QVERIFY(model->rowCount() > 0);

    // Selecting in both tables sets markers in both models before the edits below.
    window.click(window.masterView, 0);
    window.click(window.detailView, 1);
    // Unbinding row 0 and binding it back to packet row 0, then moving it down and up again,
    // returns the rows to their starting order.
    detail->unbind(detail->index(0, 0));
    detail->bind(master->index(0, 0), detail->index(0, 0));
    detail->move(detail->index(0, 0), 1);
    detail->move(detail->index(1, 0), -1);
    // Collapsing the master table changes the marker headers while the tester watches.
    window.dragSplitter(0);
    // Removing the last row succeeds; zero rows or more rows than exist are refused.
    QVERIFY(model->removeRows(model->rowCount() - 1, 1));
    QVERIFY(!model->removeRows(0, 0));
    QVERIFY(!model->removeRows(0, model->rowCount() + 1));
    model->resetModelSlot();
    model->clearStore();
    QCOMPARE(model->rowCount(), 0);
}

void TestWorkDataModel::paymentCells()
{
    CWorkData store;
    CPacketEPDModel packets(&store, nullptr);
    CEPDModel messages(&store, nullptr);
    fillPayments(store);

    QCOMPARE(titles(packets), (QStringList{"Номер", "Дата", "УИС", "Кол-во", "Сумма", "Система"}));
    QCOMPARE(titles(messages), (QStringList{"Пакет", "ЭС", "№", "Дата", "Сумма", "БИК", "Корр. счет", "Счет"}));
    // Packet 27 holds 3 orders, and its sum 147350-00 is 125000 + 19850 + 2500 from its message
    // rows below.
    const QStringList packetRow{"27", "07.03.2014", "4525225000", "3", "147350-00", "01"};
    for (int i = 0; i < packetRow.size(); ++i)
        QCOMPARE(packets.index(0, i).data().toString(), packetRow.at(i));

    // The lone ED107 and ED101 have no packet; row 3's cell is an invalid value rather than empty
    // text.
    QCOMPARE(column(messages, 0), (QStringList{"27", "27", "27", "", ""}));
    QVERIFY(!messages.index(3, 0).data().isValid());
    QCOMPARE(column(messages, 1), (QStringList{"ED101", "ED101", "ED101", "ED107", "ED101"}));
    QCOMPARE(column(messages, 3).at(0), QStringLiteral("06.03.2014"));
    QCOMPARE(column(messages, 4), (QStringList{"125000-00", "19850-00", "2500-00", "75000-75", "12345-67"}));
    // A bank order shows its instructed agent, a payment order the payee's bank.
    QCOMPARE(column(messages, 5).mid(2), (QStringList{"044583001", "044525004", "044583001"}));
    QCOMPARE(column(messages, 6).at(3), QStringLiteral("30101810000000000014"));
    QCOMPARE(column(messages, 7).at(4), QStringLiteral("40101810800000010041"));

    // Sums align right in the packet table but are centred in the message table.
    QCOMPARE(packets.index(0, 4).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(messages.index(0, 4).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QVERIFY(!messages.index(0, 0).data(Qt::ToolTipRole).isValid());
    // With eight titles, section 8 lies past the last column.
    QVERIFY(!messages.headerData(8, Qt::Horizontal).isValid());
    QVERIFY(!messages.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

void TestWorkDataModel::serviceCells()
{
    CWorkData store;
    CPacketESIDModel packets(&store, nullptr);
    CESIDModel messages(&store, nullptr);
    fillServices(store);

    QCOMPARE(titles(packets), (QStringList{"Номер", "ЭС", "Дата", "УИС", "Время"}));
    QCOMPARE(titles(messages), (QStringList{"Пакет", "ЭС", "Номер ЭС", "Дата ЭС", "УИС"}));
    // Packets keep the order they were added in.
    QCOMPARE(column(packets, 1), (QStringList{"PacketESID", "PacketEID"}));
    QCOMPARE(column(packets, 2), (QStringList{"20.06.2013", "20.06.2013"}));
    QCOMPARE(column(packets, 4), (QStringList{"10:15:00", "10:16:00"}));
    QCOMPARE(column(messages, 0), (QStringList{"12", "12", ""}));
    QCOMPARE(column(messages, 1), (QStringList{"ED201", "ED206", "ED208"}));
    QCOMPARE(column(messages, 2), (QStringList{"501", "502", "503"}));
}

void TestWorkDataModel::markersFollowSelection()
{
    CWorkData store;
    CPacketEPDModel packets(&store, nullptr);
    CEPDModel messages(&store, nullptr);
    PairWindow window(&packets, &messages);
    fillPayments(store);
    // No marker appears before anything is selected.
    QCOMPARE(markers(messages), (QStringList{n, n, n, n, n}));

    // Selecting a packet marks its three messages; selecting one of them marks the packet, and
    // selecting the packetless row 4 clears the packet marker.
    window.click(window.masterView, 0);
    QCOMPARE(markers(messages), (QStringList{m, m, m, n, n}));
    window.click(window.detailView, 1);
    QCOMPARE(markers(packets), QStringList{m});
    window.click(window.detailView, 4);
    QCOMPARE(markers(packets), QStringList{n});

    // A wholesale change clears the markers until the next selection.
    store.add(payment(QStringLiteral("9")), false);
    QCOMPARE(markers(messages), (QStringList{n, n, n, n, n, n}));
}

void TestWorkDataModel::ctrlClickKeepsRemainingMarkers()
{
    CWorkData store;
    CPacketEPDModel packets(&store, nullptr);
    CEPDModel messages(&store, nullptr);
    PairWindow window(&packets, &messages);
    store.add(packetOf(QStringLiteral("A"), {payment(QStringLiteral("1"))}), false);
    store.add(packetOf(QStringLiteral("B"), {payment(QStringLiteral("2")), payment(QStringLiteral("3"))}), false);

    // With packet A holding message 1 and B holding 2 and 3, a Ctrl-click marks the clicked
    // packet's messages; deselecting B falls back to A, still selected, and deselecting A clears
    // every marker.
    window.click(window.masterView, 0);
    QCOMPARE(markers(messages), (QStringList{m, n, n}));
    window.click(window.masterView, 1, Qt::ControlModifier);
    QCOMPARE(markers(messages), (QStringList{n, m, m}));
    window.click(window.masterView, 1, Qt::ControlModifier);
    QCOMPARE(markers(messages), (QStringList{m, n, n}));
    window.click(window.masterView, 0, Qt::ControlModifier);
    QCOMPARE(markers(messages), (QStringList{n, n, n}));
}

void TestWorkDataModel::splitterHidesMarkers()
{
    CWorkData store;
    CPacketEPDModel packets(&store, nullptr);
    CEPDModel messages(&store, nullptr);
    PairWindow window(&packets, &messages);
    fillPayments(store);
    window.click(window.masterView, 0);
    // Registered so the spy can record the orientation argument of headerDataChanged.
    qRegisterMetaType<Qt::Orientation>();
    QSignalSpy headers(&messages, &QAbstractItemModel::headerDataChanged);

    // Collapsing the master table hides the message markers and reopening it restores them, with
    // exactly one header change each.
    window.dragSplitter(0);
    QCOMPARE(markers(messages), (QStringList{n, n, n, n, n}));
    window.dragSplitter(200);
    QCOMPARE(markers(messages), (QStringList{m, m, m, n, n}));
    QCOMPARE(headers.count(), 2);
    // The packet's own marker stays while its table is collapsed.
    window.click(window.detailView, 0);
    window.dragSplitter(0);
    QCOMPARE(markers(packets), QStringList{m});
}

void TestWorkDataModel::removingPacketsResetsMessages()
{
    CWorkData store;
    CPacketEPDModel packets(&store, nullptr);
    CEPDModel messages(&store, nullptr);
    PairWindow window(&packets, &messages);
    fillPayments(store);
    // Shift-click selects both packets, so one removeRows call takes the two rows.
    store.add(packetOf(QStringLiteral("B"), {payment(QStringLiteral("2"))}), false);
    window.click(window.masterView, 0);
    window.click(window.masterView, 1, Qt::ShiftModifier);
    QSignalSpy reset(&messages, &QAbstractItemModel::modelReset);

    // Removing packets resets the message model once; only the two lone messages stay, and none is
    // marked.
    QVERIFY(packets.removeRows(0, 2));
    QCOMPARE(reset.count(), 1);
    QCOMPARE(packets.rowCount(), 0);
    QCOMPARE(column(messages, 1), (QStringList{"ED107", "ED101"}));
    QCOMPARE(markers(messages), (QStringList{n, n}));
}

void TestWorkDataModel::unbindRepaintsPacket()
{
    CWorkData store;
    CPacketEPDModel packets(&store, nullptr);
    CEPDModel messages(&store, nullptr);
    PairWindow window(&packets, &messages);
    fillPayments(store);
    QSignalSpy repainted(&packets, &QAbstractItemModel::dataChanged);

    // Unbinding works from any column of the row. Packet 27 repaints its row 0 only once, its
    // count drops from 3 to 2 and its sum from 147350-00 to 22350-00, the 125000 of row 0.
    messages.unbind(messages.index(0, 3));
    QCOMPARE(repainted.count(), 1);
    QCOMPARE(repainted.at(0).at(0).toModelIndex().row(), 0);
    QCOMPARE(packets.index(0, 3).data().toString(), QStringLiteral("2"));
    QCOMPARE(packets.index(0, 4).data().toString(), QStringLiteral("22350-00"));
    QVERIFY(!messages.index(0, 0).data().isValid());
    QVERIFY(!messages.isBound(messages.index(0, 0)));
    QVERIFY(messages.isBound(messages.index(1, 0)));
}

void TestWorkDataModel::lookupsAndPacketModelOperations()
{
    CWorkData store;
    CPacketEPDModel packets(&store, nullptr);
    CEPDModel messages(&store, nullptr);
    fillPayments(store);
    // Never added to the store, so neither model can find it.
    std::unique_ptr<CED> stranger(payment(QStringLiteral("0")));

    QVERIFY(!messages.nodeAt(QModelIndex()));
    QVERIFY(!packets.nodeAt(QModelIndex()));
    QVERIFY(!messages.indexOf(stranger.get()).isValid());
    QVERIFY(!packets.indexOf(stranger.get()).isValid());
    // Row 3 holds the lone ED107; nodeAt ignores the column of the index.
    CED *order = store.rows.at(3).document;
    QCOMPARE(messages.indexOf(order).row(), 3);
    QCOMPARE(messages.nodeAt(messages.index(3, 2)), order);
    QCOMPARE(packets.nodeAt(packets.index(0, 0)), store.packets.at(0));
    QCOMPARE(packets.indexOf(store.packets.at(0)).row(), 0);
    // Packets can be neither moved nor bound, and moving an invalid message index moves nothing.
    QCOMPARE(packets.move(packets.index(0, 0), 1), 0);
    QVERIFY(!packets.isBound(packets.index(0, 0)));
    QCOMPARE(messages.move(QModelIndex(), 1), 0);
}

void TestWorkDataModel::replaceRefusesOtherKinds()
{
    CWorkData store;
    CPacketEPDModel packets(&store, nullptr);
    CEPDModel messages(&store, nullptr);
    fillPayments(store);
    std::unique_ptr<CED> servicePacket(newDocument("PacketESID", QStringLiteral("7")));
    std::unique_ptr<CED> notice(service("ED201", QStringLiteral("8")));
    std::unique_ptr<CED> paymentPacket(packetOf(QStringLiteral("9"), {}));

    // A different kind is refused in either table, as is row 9, past the five rows, even for a
    // payment order.
    QVERIFY(!packets.replace(0, servicePacket.get()));
    QVERIFY(!messages.replace(0, notice.get()));
    QVERIFY(!messages.replace(0, paymentPacket.get()));
    QVERIFY(!messages.replace(9, paymentPacket.get()));
    std::unique_ptr<CED> late(payment(QStringLiteral("late")));
    QVERIFY(!messages.replace(9, late.get()));
    // Only the accepted replacement is handed over without a unique_ptr; the refused ones stay
    // owned by the test.
    QVERIFY(messages.replace(3, payment(QStringLiteral("10"))));
    QCOMPARE(messages.index(3, 1).data().toString(), QStringLiteral("ED101"));
    QVERIFY(packets.accepts(paymentPacket.get()));
    QVERIFY(!packets.accepts(notice.get()));
}

void TestWorkDataModel::pairQueries()
{
    CWorkData store;
    CPacketEPDModel packets(&store, nullptr);
    CEPDModel messages(&store, nullptr);
    PairWindow window(&packets, &messages);
    fillPayments(store);
    QLineEdit elsewhere;
    elsewhere.show();

    // No current row yet. Kinds 1 and 2 give the master view and 5 the detail view.
    QVERIFY(!window.pair.current(4));
    QCOMPARE(window.pair.view(1), window.masterView);
    QCOMPARE(window.pair.view(2), window.masterView);
    QCOMPARE(window.pair.view(5), window.detailView);
    // current() follows the current index even when the selection is cleared.
    window.detailView->setCurrentIndex(messages.index(3, 0));
    window.detailView->selectionModel()->clearSelection();
    QCOMPARE(window.pair.current(4), store.rows.at(3).document);

    // selected(i, kind) returns the i-th selected row, here row 4 as the second one; indexes 2 and
    // -1 are out of range and give null, and the master table has nothing selected.
    window.click(window.detailView, 1);
    window.click(window.detailView, 4, Qt::ControlModifier);
    QCOMPARE(window.pair.selectedCount(4), 2);
    QCOMPARE(window.pair.selected(1, 4), store.rows.at(4).document);
    QVERIFY(!window.pair.selected(2, 4));
    QVERIFY(!window.pair.selected(-1, 4));
    QCOMPARE(window.pair.selectedCount(1), 0);

    // Focus arrives through the window system, so QTRY_VERIFY waits for it. focused() returns the
    // current row of the focused table and null once focus leaves the pair.
    window.detailView->setFocus();
    QTRY_VERIFY(window.detailView->hasFocus());
    QCOMPARE(window.pair.focused(), store.rows.at(4).document);
    elsewhere.setFocus();
    QTRY_VERIFY(elsewhere.hasFocus());
    QVERIFY(!window.pair.focused());

    // Without setup every query gives null or 0.
    CViewPair empty;
    QVERIFY(!empty.current(4) && !empty.focused() && !empty.selected(0, 1));
    QCOMPARE(empty.selectedCount(4), 0);
}

void TestWorkDataModel::screenshots()
{
    CWorkData payments;
    CPacketEPDModel packets(&payments, nullptr);
    CEPDModel messages(&payments, nullptr);
    PairWindow paymentTables(&packets, &messages);
    fillPayments(payments);
    // Columns are resized again because the constructor sized them while the tables were still
    // empty.
    paymentTables.masterView->resizeColumnsToContents();
    paymentTables.detailView->resizeColumnsToContents();
    // The payment picture shows packet 27 marked with its three messages; the service picture
    // below shows message row 1 selected.
    paymentTables.click(paymentTables.masterView, 0);
    QVERIFY(saveScreenshot(&paymentTables.splitter, QStringLiteral("tables_payments")));

    CWorkData services;
    CPacketESIDModel servicePackets(&services, nullptr);
    CESIDModel serviceMessages(&services, nullptr);
    PairWindow serviceTables(&servicePackets, &serviceMessages);
    fillServices(services);
    serviceTables.masterView->resizeColumnsToContents();
    serviceTables.detailView->resizeColumnsToContents();
    serviceTables.click(serviceTables.detailView, 1);
    QVERIFY(saveScreenshot(&serviceTables.splitter, QStringLiteral("tables_services")));
}

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class lives in
// this source file.
QTEST_MAIN(TestWorkDataModel)
#include "tst_workdatamodel.moc"
