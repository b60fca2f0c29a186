/*
 * Exercises the packet and message table models over a shared CWorkData store, both alone and as
 * the two tables of a CViewPair shown side by side in a splitter. Helpers fill the store from
 * fixtures in a fixed order and read columns, row header markers and column titles back as string
 * lists. The Tables fixture owns a store, a master and a detail model on it, two views and the
 * pair, and drives them with real clicks and synthetic splitter drags. The tests check cell text,
 * tooltips and alignment, markers that follow selection from one table to the other, removal,
 * binding, moves and replacement, and what the pair answers about current, selected and focused
 * documents.
 */
#include "model/formatting.h"
#include "shell/viewpair.h"
#include "shell/workdatamodel.h"
#include "tests/support/documents.h"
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

// The payment store as a user sees it after opening files: a packet of
// three payment orders, a single bank order and a single payment order.
void fillPayments(CWorkData &store)
{
    // The order of adding sets the message rows the tests index: rows 0 to 2 are the packet's
    // three payment orders, row 3 is the bank order and row 4 the single payment order.
    store.add(readFixture(QStringLiteral("packetepd.xml")), false);
    store.add(readFixture(QStringLiteral("../messages/payment/ed107.xml")), false);
    store.add(readFixture(QStringLiteral("../messages/payment/ed101.xml")), false);
}

// The service store: a packet of three notices from the Bank of Russia,
// an empty information packet and a single payment state notice.
void fillServices(CWorkData &store)
{
    // The packet model lists both packets, but only the first brings messages, so message rows 0
    // to 2 belong to it and row 3 is the single notice.
    store.add(readFixture(QStringLiteral("packetesid.xml")), false);
    store.add(readFixture(QStringLiteral("../transport/packeteid.xml")), false);
    store.add(readFixture(QStringLiteral("ed205.xml")), false);
}

// Reads every row of one column as display text; a cell whose data is an invalid QVariant comes
// back as an empty string, so the list cannot tell empty text from no data.
QStringList column(const QAbstractItemModel &model, int column)
{
    QStringList cells;
    for (int row = 0; row < model.rowCount(); ++row)
        cells << model.index(row, column).data().toString();
    return cells;
}

// Collects the vertical header text of each row, which is where the models put the marker compared
// against m and n below.
QStringList markers(const QAbstractItemModel &model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.headerData(row, Qt::Vertical).toString();
    return texts;
}

// Collects the horizontal header text of each column, in section order.
QStringList titles(const QAbstractItemModel &model)
{
    QStringList texts;
    for (int section = 0; section < model.columnCount(); ++section)
        texts << model.headerData(section, Qt::Horizontal).toString();
    return texts;
}

// Header text of a marked row; n is the text of an unmarked one. The marker tests compare
// markers() lists against these two.
const QString m = QStringLiteral(">");
const QString n = QStringLiteral("  ");

// A store shown in the two tables of one pair, side by side in a splitter
// as a message tab shows them.
struct Tables
{
    // The payments flag picks the payment model pair or the service model pair; the casts give
    // both branches of each conditional one pointer type. Both models are built on &store, which
    // is already constructed because it is declared first.
    explicit Tables(bool payments)
        : master(payments ? static_cast<CWorkDataModel *>(new CPacketEPDModel(&store, nullptr))
                          : new CPacketESIDModel(&store, nullptr))
        , detail(payments ? static_cast<CWorkDataModel *>(new CEPDModel(&store, nullptr))
                          : new CESIDModel(&store, nullptr))
    {
        // After addWidget the splitter owns both views, so the raw pointers need no delete; they
        // go with the splitter, before the models are destroyed.
        splitter.addWidget(masterView);
        splitter.addWidget(detailView);
        // Only the detail table is kept from collapsing, so dragSplitter(0) can collapse the
        // packet table while the message table stays visible.
        splitter.setCollapsible(1, false);
        for (QTableView *view : {masterView, detailView}) {
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            // Row selection with extended mode is what lets click() with Ctrl or Shift add or
            // toggle whole rows, as the selection tests expect.
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        }
        // The pair is wired only after the views are in the splitter; its answers and the markers
        // depend on this setup.
        pair.setup(master.get(), masterView, &splitter, detail.get(), detailView);
        // A fixed size and shown window give click() real cell rectangles and give saveScreenshot
        // the same layout on each run.
        splitter.resize(1400, 260);
        splitter.setSizes({520, 880});
        splitter.show();
    }

    // The store as the user opened it, with the columns fitted.
    void fill(void (*files)(CWorkData &))
    {
        // Columns are fitted after the documents are added, since fitting an empty table would
        // leave them at their header widths.
        files(store);
        masterView->resizeColumnsToContents();
        detailView->resizeColumnsToContents();
    }

    // Drags the handle between the tables to x, as a mouse does.
    void dragSplitter(int x)
    {
        QSplitterHandle *handle = splitter.handle(1);
        // The drag starts at the handle's own centre, in handle coordinates.
        const QPoint start = handle->rect().center();
        // The target x is mapped from splitter coordinates into the handle's, and start.x() is
        // added so the handle's centre, not its left edge, lands on x. For x = 0 the handle goes
        // to the far left and the packet table collapses.
        const QPoint end = handle->mapFrom(&splitter, QPoint(x, handle->geometry().center().y()))
                           + QPoint(start.x(), 0);
        auto send = [handle](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            // The button causing the event is always the left one, while buttons carries the state
            // after it, which is NoButton on release.
            QMouseEvent event(type, at, handle->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            // Events are sent straight to the handle, so the drag is done before dragSplitter
            // returns and needs no event loop.
            QApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(QEvent::MouseMove, end, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, end, Qt::NoButton);
    }

    // Clicks the centre of the row's first cell; visualRect is in viewport coordinates, which is
    // why the click goes to the viewport rather than to the view.
    void click(QTableView *view, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    // Declared first so it is built before the models that point to it and destroyed after them.
    CWorkData store;
    std::unique_ptr<CWorkDataModel> master;
    std::unique_ptr<CWorkDataModel> detail;
    QSplitter splitter;
    QTableView *masterView = new QTableView;
    QTableView *detailView = new QTableView;
    CViewPair pair;
};

} // namespace

// Each private slot is run by QtTest; a slot ending in _data supplies the rows for the slot of the
// same name.
class TestWorkDataModel : public QObject
{
    Q_OBJECT

private slots:
    void modelsPassTester_data();
    void modelsPassTester();
    void paymentCells();
    void amountsThatAreNone_data();
    void amountsThatAreNone();
    void packetTotalsBesideCounted_data();
    void packetTotalsBesideCounted();
    void uncountedPacketSumSaysWhy();
    void packetWithUncountedRegister_data();
    void packetWithUncountedRegister();
    void registerSumBesideTotal_data();
    void registerSumBesideTotal();
    void serviceCells();
    void markersFollowSelection();
    void ctrlClickKeepsRemainingMarkers();
    void splitterHidesMarkers();
    void removingPacketsResetsMessages();
    void unbindRepaintsPacket();
    void lookupsAndPacketModelOperations();
    void replaceRefusesOtherKinds();
    void pairQueries();
    void selectionAskedAgainAfterAChange_data();
    void selectionAskedAgainAfterAChange();
    void screenshots();
};

void TestWorkDataModel::modelsPassTester_data()
{
    // The kind values are used only as tested below: 1 and 4 build payment tables, 2 and 5 service
    // ones; values below 4 check the master model, the others the detail model.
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
    const bool payments = kind == 1 || kind == 4;
    Tables tables(payments);
    CWorkDataModel *model = kind < 4 ? tables.master.get() : tables.detail.get();
    // The tester is attached before the store is filled, so the inserts of filling are checked as
    // well as every later change.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    tables.fill(payments ? fillPayments : fillServices);
    QVERIFY(model->rowCount() > 0);

    CWorkDataModel &detail = *tables.detail;
    // Real clicks run the selection and marker paths while the tester watches for header and data
    // signals.
    tables.click(tables.masterView, 0);
    tables.click(tables.detailView, 1);
    // Unbinds and rebinds the first message to the first packet, then moves it down one row and
    // back, so each change passes through the tester.
    detail.unbind(detail.index(0, 0));
    detail.bind(tables.master->index(0, 0), detail.index(0, 0));
    detail.move(detail.index(0, 0), 1);
    detail.move(detail.index(1, 0), -1);
    tables.dragSplitter(0);
    // Removing the last row must succeed; an empty range and a range past the end must both be
    // refused.
    QVERIFY(model->removeRows(model->rowCount() - 1, 1));
    QVERIFY(!model->removeRows(0, 0));
    QVERIFY(!model->removeRows(0, model->rowCount() + 1));
    // A reset and then clearing the store must leave the model with no rows.
    model->resetModelSlot();
    model->clearStore();
    QCOMPARE(model->rowCount(), 0);
}

void TestWorkDataModel::paymentCells()
{
    Tables tables(true);
    const CWorkDataModel &packets = *tables.master;
    const CWorkDataModel &messages = *tables.detail;
    tables.fill(fillPayments);

    // Both tables show fixed titles; the packet sum reads 147350-00, the total of its three
    // payments 125000-00, 19850-00 and 2500-00.
    QCOMPARE(titles(packets), (QStringList{"Номер", "Дата", "УИС", "Кол-во", "Сумма", "Система"}));
    QCOMPARE(titles(messages), (QStringList{"Пакет", "ЭС", "№", "Дата", "Сумма", "БИК", "Корр. счет", "Счет"}));
    const QStringList packetRow{"27", "07.03.2014", "4525225000", "3", "147350-00", "01"};
    for (int i = 0; i < packetRow.size(); ++i)
        QCOMPARE(packets.index(0, i).data().toString(), packetRow.at(i));

    // Messages of the packet show its number, 27; the two single orders show empty text.
    QCOMPARE(column(messages, 0), (QStringList{"27", "27", "27", "", ""}));
    // For a message outside any packet the packet cell holds no data at all, not an empty string.
    QVERIFY(!messages.index(3, 0).data().isValid());
    QCOMPARE(column(messages, 1), (QStringList{"ED101", "ED101", "ED101", "ED107", "ED101"}));
    QCOMPARE(column(messages, 3).at(0), QStringLiteral("06.03.2014"));
    // Amounts are shown with a hyphen before the last two digits of the stored value, so the
    // payment order's amount reads 12345-67.
    QCOMPARE(column(messages, 4), (QStringList{"125000-00", "19850-00", "2500-00", "75000-75", "12345-67"}));
    // A bank order shows its instructed agent, a payment order the payee's bank.
    QCOMPARE(column(messages, 5).mid(2), (QStringList{"044583001", "044525004", "044583001"}));
    // Row 3 is the bank order, so its column 6 holds a correspondent account.
    QCOMPARE(column(messages, 6).at(3), QStringLiteral("30101810000000000014"));
    QCOMPARE(column(messages, 7).at(4), QStringLiteral("40101810800000010041"));

    // Packet sums are right aligned while message sums are centred.
    QCOMPARE(packets.index(0, 4).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(messages.index(0, 4).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QVERIFY(!messages.index(0, 0).data(Qt::ToolTipRole).isValid());
    // Asking past the last of the eight message columns, or for a header tooltip, gives an invalid
    // QVariant.
    QVERIFY(!messages.headerData(8, Qt::Horizontal).isValid());
    QVERIFY(!messages.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

void TestWorkDataModel::amountsThatAreNone_data()
{
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("shown");
    const QString none = QStringLiteral("не сумма");
    QTest::newRow("roubles with a point") << "12.50" << none;
    QTest::newRow("negative") << "-5" << none;
    QTest::newRow("plus sign") << "+7" << none;
    // Both 19-character values are refused, whether they begin with zeros or not.
    QTest::newRow("19 characters, zeros first") << "0000000000000000100" << none;
    QTest::newRow("19 digits") << "1000000000000000000" << none;
    // An empty Sum is shown as empty text rather than as the refusal text.
    QTest::newRow("empty") << "" << "";
    // Leading zeros are dropped before formatting: 000100 becomes 100 and is shown as 1-00.
    QTest::newRow("zeros first") << "000100" << "1-00";
}

// A payment's amount that is none shows as its print form shows it, never
// as a number.
void TestWorkDataModel::amountsThatAreNone()
{
    QFETCH(QString, sum);
    QFETCH(QString, shown);
    CWorkData store;
    // A store with only a message model and no view or pair: the model alone must format the
    // amount.
    CEPDModel messages(&store, nullptr);
    CED *ed = payment(QStringLiteral("1"));
    // The Sum is set before the document is added, so the model sees it from the first read.
    ed->field(Field::Sum) = sum;
    store.add(ed, false);
    QCOMPARE(messages.index(0, 4).data().toString(), shown);
}

void TestWorkDataModel::packetTotalsBesideCounted_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("tip");
    // An empty tip means no difference is reported; the other rows show the held value, the sign,
    // then the value counted from the payments.
    QTest::newRow("agreeing") << "packetepd.xml" << "3" << "147350-00" << "";
    QTest::newRow("EDQuantity off") << "../transport/packetepd_quantity_off.xml" << "3 ≠ 2" << "27346-42"
                                    << "EDQuantity 3, ЭС в пакете: 2";
    QTest::newRow("Sum off") << "../transport/packetepd_sum_off.xml" << "3" << "52347-42 ≠ 52346-42"
                             << "Sum 52347.42 не равна итогу ЭС 52346.42";
    QTest::newRow("both") << "../transport/packetepd_totals_off.xml" << "1 ≠ 2" << "0-00 ≠ 130001-50"
                          << "Sum 0.00 не равна итогу ЭС 130001.50; EDQuantity 1, ЭС в пакете: 2";
    // When the payments cannot be counted, the counted side is shown as "?" and the tooltip gives
    // the reason.
    QTest::newRow("payments not counted") << "packetepd_ten_at_maximum.xml" << "10" << "не сумма ≠ ?"
                                          << "Sum \"9999999999999999990\" не сверена: итог ЭС больше 18 цифр";
}

// A packet row shows its EDQuantity and Sum as read; beside each that its
// payments do not give, what they give, and the tooltip of both says so.
void TestWorkDataModel::packetTotalsBesideCounted()
{
    QFETCH(QString, file);
    QFETCH(QString, quantity);
    QFETCH(QString, sum);
    QFETCH(QString, tip);
    Tables tables(true);
    tables.store.add(readFixture(file), false);
    tables.masterView->resizeColumnsToContents();
    const CWorkDataModel &packets = *tables.master;
    // Column 3 holds EDQuantity and column 4 the Sum, each as read from the file, with the counted
    // value after the sign when they differ.
    QCOMPARE(packets.index(0, 3).data().toString(), quantity);
    QCOMPARE(packets.index(0, 4).data().toString(), sum);
    // Only the quantity and sum cells carry a tooltip, both the same text; every other column must
    // give empty text.
    for (int column = 0; column < packets.columnCount(); ++column)
        QCOMPARE(packets.index(0, column).data(Qt::ToolTipRole).toString(), column == 3 || column == 4 ? tip : "");
    // Only the "both" row saves a screenshot, so the image shows both differences at once.
    if (QTest::currentDataTag() == QLatin1String("both"))
        QVERIFY(saveScreenshot(&tables.splitter, QStringLiteral("tables_packet_totals_off")));
}

// A packet whose payments cannot be counted leaves its Sum empty, shown
// beside "?", and its tooltip says why.
void TestWorkDataModel::uncountedPacketSumSaysWhy()
{
    CWorkData store;
    CPacketEPDModel packets(&store, nullptr);
    // The second payment's Sum is set to a value with a point, which the amount check refuses, so
    // the packet's payments cannot be added up.
    CED *ed = payment(QStringLiteral("1"));
    ed->field(Field::Sum) = QStringLiteral("12.50");
    store.add(packetOf(QStringLiteral("2"), {payment(QStringLiteral("3")), ed}), false);
    // The quantity still agrees: two payments in the packet give 2, and its cell carries no
    // tooltip.
    QCOMPARE(packets.index(0, 3).data().toString(), QStringLiteral("2"));
    // The packet made here has no Sum of its own, so the held side is empty and only "≠ ?" is
    // shown.
    QCOMPARE(packets.index(0, 4).data().toString(), QStringLiteral("≠ ?"));
    QVERIFY(!packets.index(0, 3).data(Qt::ToolTipRole).isValid());
    // The reason names the message by its place in the packet, number 2, and by its kind.
    QCOMPARE(packets.index(0, 4).data(Qt::ToolTipRole).toString(),
             QStringLiteral("Sum не подсчитана: в ЭС № 2 (ED101) Sum \"12.50\" — не сумма"));
}

void TestWorkDataModel::packetWithUncountedRegister_data()
{
    QTest::addColumn<QStringList>("amounts"); // of the register's transfers
    QTest::addColumn<bool>("payments");       // two payment orders of 1.00 after it
    QTest::addColumn<QString>("held");        // the packet's Sum as read; null: counted
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("why");
    // A transfer amount with a point cannot be counted; two transfers of eighteen nines overflow
    // the eighteen-digit limit.
    const QStringList point = {"100", "12.50"};
    const QStringList past = {"999999999999999999", "999999999999999999"};
    const QString notAmount = QStringLiteral("в ЭС № 1 (ED108): в переводе № 2 TransactionSum \"12.50\" — не сумма");
    const QString tooLarge = QStringLiteral("в ЭС № 1 (ED108): итог переводов больше 18 цифр");
    // Each row builds register 1 with Sum 999; a held value of 999 is shown as 9-99, and 1199 as
    // 11-99.
    QTest::newRow("a transfer 12.50") << point << false << "999" << "9-99 ≠ ?" << notAmount;
    QTest::newRow("a transfer 12.50, two payments") << point << true << "1199" << "11-99 ≠ ?" << notAmount;
    QTest::newRow("transfers past 18 digits") << past << false << "999" << "9-99 ≠ ?" << tooLarge;
    QTest::newRow("transfers past 18 digits, two payments") << past << true << "1199" << "11-99 ≠ ?" << tooLarge;
    // With no Sum written, the packet's Sum is left empty, so the cell is only "≠ ?" and the
    // tooltip uses the "not counted" wording.
    QTest::newRow("a transfer 12.50, Sum counted") << point << true << QString() << "≠ ?" << notAmount;
}

// A packet holding a register whose transfers cannot be counted shows and
// prints as one holding a payment whose Sum is none: its Sum beside "?",
// the reason in the tooltip and on a line of the print form, never the
// register's Sum counted as if it agreed.
void TestWorkDataModel::packetWithUncountedRegister()
{
    QFETCH(QStringList, amounts);
    QFETCH(bool, payments);
    QFETCH(QString, held);
    QFETCH(QString, cell);
    QFETCH(QString, why);
    CWorkData store;
    CPacketEPDModel packets(&store, nullptr);
    // A packet numbered 9 holding one register order whose transfers carry the row's amounts.
    CED *packet = packetOf(QStringLiteral("9"), {registerOrder(QStringLiteral("1"), QStringLiteral("999"), amounts)});
    // The two payment orders raise the count from 1 to 3, and the row's held Sum includes them.
    if (payments) {
        packet->appendItem(payment(QStringLiteral("2")));
        packet->appendItem(payment(QStringLiteral("3")));
    }
    // As a file written from the register's Sum holds it.
    if (!held.isNull())
        packet->field(Field::Sum) = held;
    store.add(packet, false);
    // The count agrees in every row, so the cell shows it alone.
    const QString count = payments ? QStringLiteral("3") : QStringLiteral("1");
    QCOMPARE(packets.index(0, 3).data().toString(), count);
    QCOMPARE(packets.index(0, 4).data().toString(), cell);
    QCOMPARE(packets.index(0, 4).data(Qt::ToolTipRole).toString(),
             held.isNull() ? QStringLiteral("Sum не подсчитана: ") + why
                           : QStringLiteral("Sum %1 не сверена: %2").arg(formatSum(held, QStringLiteral(".")), why));
    // The print form is split on CRLF, and exactly one of its lines may carry the header
    // comparison.
    const QStringList printed = packet->printForm().split(QStringLiteral("\r\n"));
    const QString line = QStringLiteral("В заголовке: количество %1, сумма %2; по ЭПС пакета: количество %1, сумма "
                                        "не подсчитана (%3).")
                             .arg(count, held.isNull() ? QStringLiteral("(пусто)") : formatSum(held, "-"), why);
    QCOMPARE(printed.filter(QStringLiteral("В заголовке")), QStringList{line});
}

void TestWorkDataModel::registerSumBesideTotal_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sum"); // typed over the file's, unless null
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("tip");
    const QString order = QStringLiteral("../messages/payment/ed108.xml");
    // A null sum keeps the file's own Sum; the agreeing register shows 12400-00, its two
    // transfers' total, with no tooltip.
    QTest::newRow("agreeing") << order << QString() << "12400-00" << "";
    // A register without transfers has nothing to compare, so even Sum 999 shows as 9-99 with no
    // tooltip.
    QTest::newRow("without transfers") << "../messages/payment/ed108_no_transfers.xml" << "999" << "9-99" << "";
    // A Sum that differs from the transfer total is shown with the total beside it, and the
    // tooltip gives the number of transfers.
    QTest::newRow("Sum off") << order << "999" << "9-99 ≠ 12400-00"
                             << "Sum 9.99 не равна итогу реестра 12400.00 (переводов: 2)";
    QTest::newRow("Sum no amount") << order << "12.50" << "не сумма ≠ 12400-00"
                                   << "Sum \"12.50\" не равна итогу реестра 12400.00 (переводов: 2)";
    QTest::newRow("Sum empty") << order << "" << "≠ 12400-00"
                               << "Sum (пусто) не равна итогу реестра 12400.00 (переводов: 2)";
    QTest::newRow("a transfer no amount")
        << "ed108_transfer_20_digits.xml" << QString() << "1-00 ≠ ?"
        << "Sum 1.00 не сверена: в переводе № 2 TransactionSum \"99999999999999999999\" — не сумма";
    QTest::newRow("transfers past 18 digits") << "ed108_sum_5_ten_at_maximum.xml" << QString() << "0-05 ≠ ?"
                                              << "Sum 0.05 не сверена: итог переводов больше 18 цифр";
    QTest::newRow("in a packet") << "packetepd_ed108_ten_at_maximum.xml" << QString() << "0-05 ≠ ?"
                                 << "Sum 0.05 не сверена: итог переводов больше 18 цифр";
    // When both the Sum is empty and the transfers overflow, only "≠ ?" remains and the tooltip
    // switches to the "not counted" wording.
    QTest::newRow("not counted, Sum empty") << "ed108_sum_5_ten_at_maximum.xml" << "" << "≠ ?"
                                            << "Sum не подсчитана: итог переводов больше 18 цифр";
}

// A register's row shows its Sum as held; beside one that its transfers
// do not give, their total, or "?" when they cannot be counted, and the
// tooltip says which or why. Every other cell and payment is as before.
void TestWorkDataModel::registerSumBesideTotal()
{
    QFETCH(QString, file);
    QFETCH(QString, sum);
    QFETCH(QString, shown);
    QFETCH(QString, tip);
    Tables tables(true);
    CED *read = readFixture(file);
    // The fixture must read; a null document would make every later check meaningless.
    QVERIFY(read);
    tables.store.add(read, false);
    tables.store.add(readFixture(QStringLiteral("../messages/payment/ed101.xml")), false);
    // The register was added first, so it is store row 0; its Sum is then overwritten after
    // adding, and the cells are expected to show the new value with no signal sent.
    CED *order = tables.store.rows.first().document;
    if (!sum.isNull())
        order->field(Field::Sum) = sum;
    // Fitting the columns makes the model produce its cells before the checks, as a shown table
    // would.
    tables.detailView->resizeColumnsToContents();
    const CWorkDataModel &messages = *tables.detail;
    QCOMPARE(messages.index(0, 4).data().toString(), shown);
    // Only the register's sum cell has a tooltip; the payment order in row 1 has none in any
    // column.
    for (int column = 0; column < messages.columnCount(); ++column) {
        QCOMPARE(messages.index(0, column).data(Qt::ToolTipRole).toString(), column == 4 ? tip : "");
        QVERIFY(!messages.index(1, column).data(Qt::ToolTipRole).isValid());
    }
    // The payment order's cell is unchanged by the register beside it.
    QCOMPARE(messages.index(1, 4).data().toString(), QStringLiteral("12345-67"));
    // Only the "Sum off" row saves a screenshot.
    if (QTest::currentDataTag() == QLatin1String("Sum off"))
        QVERIFY(saveScreenshot(&tables.splitter, QStringLiteral("tables_register_sum_off")));
}

void TestWorkDataModel::serviceCells()
{
    Tables tables(false);
    const CWorkDataModel &packets = *tables.master;
    const CWorkDataModel &messages = *tables.detail;
    tables.fill(fillServices);

    QCOMPARE(titles(packets), (QStringList{"Номер", "ЭС", "Дата", "УИС", "Время"}));
    QCOMPARE(titles(messages), (QStringList{"Пакет", "ЭС", "Номер ЭС", "Дата ЭС", "УИС"}));
    // The empty information packet is still listed as a packet even though it brings no messages.
    QCOMPARE(column(packets, 1), (QStringList{"PacketESID", "PacketEID"}));
    QCOMPARE(column(packets, 2), (QStringList{"07.03.2014", "20.06.2013"}));
    // Column 4 shows the packet's time.
    QCOMPARE(column(packets, 4), (QStringList{"11:42:20", "10:16:00"}));
    // The three notices show their packet's number, and the single payment state notice shows
    // empty text.
    QCOMPARE(column(messages, 0), (QStringList{"4107", "4107", "4107", ""}));
    QCOMPARE(column(messages, 1), (QStringList{"ED201", "ED206", "ED208", "ED205"}));
    QCOMPARE(column(messages, 2), (QStringList{"4108", "4109", "4110", "4131"}));
    QCOMPARE(column(messages, 3).at(3), QStringLiteral("07.03.2014"));
}

void TestWorkDataModel::markersFollowSelection()
{
    Tables tables(true);
    tables.fill(fillPayments);
    // Before any selection every message row is unmarked.
    QCOMPARE(markers(*tables.detail), (QStringList{n, n, n, n, n}));

    tables.click(tables.masterView, 0);
    // Selecting packet 0 marks its three messages; the two single orders stay unmarked.
    QCOMPARE(markers(*tables.detail), (QStringList{m, m, m, n, n}));
    tables.click(tables.detailView, 1);
    // Selecting message 1 marks the packet holding it.
    QCOMPARE(markers(*tables.master), QStringList{m});
    tables.click(tables.detailView, 4);
    // Selecting message 4, which is in no packet, leaves the packet unmarked.
    QCOMPARE(markers(*tables.master), QStringList{n});

    // A wholesale change clears the markers until the next selection.
    tables.store.add(payment(QStringLiteral("9")), false);
    QCOMPARE(markers(*tables.detail), (QStringList{n, n, n, n, n, n}));
}

void TestWorkDataModel::ctrlClickKeepsRemainingMarkers()
{
    Tables tables(true);
    // Packet A holds message row 0 and packet B holds rows 1 and 2.
    tables.store.add(packetOf(QStringLiteral("A"), {payment(QStringLiteral("1"))}), false);
    tables.store.add(packetOf(QStringLiteral("B"), {payment(QStringLiteral("2")), payment(QStringLiteral("3"))}),
                     false);
    const CWorkDataModel &messages = *tables.detail;

    tables.click(tables.masterView, 0);
    QCOMPARE(markers(messages), (QStringList{m, n, n}));
    // Ctrl-clicking a row in the current selection toggles it, so row 0 is unselected and only B's
    // messages are marked.
    tables.click(tables.masterView, 1, Qt::ControlModifier);
    QCOMPARE(markers(messages), (QStringList{n, m, m}));
    tables.click(tables.masterView, 1, Qt::ControlModifier);
    // Toggling B off again leaves A as the only selected packet, and its marker comes back.
    QCOMPARE(markers(messages), (QStringList{m, n, n}));
    tables.click(tables.masterView, 0, Qt::ControlModifier);
    // Toggling A off leaves no packet selected, so no message is marked.
    QCOMPARE(markers(messages), (QStringList{n, n, n}));
}

void TestWorkDataModel::splitterHidesMarkers()
{
    Tables tables(true);
    tables.fill(fillPayments);
    tables.click(tables.masterView, 0);
    // QSignalSpy needs Qt::Orientation registered to record the first argument of
    // headerDataChanged.
    qRegisterMetaType<Qt::Orientation>();
    QSignalSpy headers(tables.detail.get(), &QAbstractItemModel::headerDataChanged);

    // Collapsing the packet table hides the message markers even though packet 0 is still
    // selected.
    tables.dragSplitter(0);
    QCOMPARE(markers(*tables.detail), (QStringList{n, n, n, n, n}));
    tables.dragSplitter(200);
    // Opening the packet table again restores the markers, and each drag sent exactly one
    // headerDataChanged.
    QCOMPARE(markers(*tables.detail), (QStringList{m, m, m, n, n}));
    QCOMPARE(headers.count(), 2);
    // The packet table keeps its markers whatever the splitter does.
    tables.click(tables.detailView, 0);
    // Collapsing the packet table again leaves the marker on its own rows.
    tables.dragSplitter(0);
    QCOMPARE(markers(*tables.master), QStringList{m});
}

void TestWorkDataModel::removingPacketsResetsMessages()
{
    Tables tables(true);
    tables.fill(fillPayments);
    tables.store.add(packetOf(QStringLiteral("B"), {payment(QStringLiteral("2"))}), false);
    tables.click(tables.masterView, 0);
    // Shift-click extends the selection from packet 0 to the added packet B, so both packet rows
    // are selected.
    tables.click(tables.masterView, 1, Qt::ShiftModifier);
    QSignalSpy reset(tables.detail.get(), &QAbstractItemModel::modelReset);

    // Removing both packets removes their messages too, and the message model signals this with
    // one reset rather than row removals.
    QVERIFY(tables.master->removeRows(0, 2));
    QCOMPARE(reset.count(), 1);
    QCOMPARE(tables.master->rowCount(), 0);
    // Only the two single orders remain, and the reset has cleared the markers.
    QCOMPARE(column(*tables.detail, 1), (QStringList{"ED107", "ED101"}));
    QCOMPARE(markers(*tables.detail), (QStringList{n, n}));
}

void TestWorkDataModel::unbindRepaintsPacket()
{
    Tables tables(true);
    tables.fill(fillPayments);
    CWorkDataModel &packets = *tables.master;
    CWorkDataModel &messages = *tables.detail;
    // The spy on the packet model checks that unbinding a message repaints the packet that held
    // it.
    QSignalSpy repainted(&packets, &QAbstractItemModel::dataChanged);

    // Any cell of the row names the message; column 3 is used here.
    messages.unbind(messages.index(0, 3));
    // Exactly one dataChanged, beginning at packet row 0.
    QCOMPARE(repainted.count(), 1);
    QCOMPARE(repainted.at(0).at(0).toModelIndex().row(), 0);
    // The packet now counts two payments, and its sum drops from 147350-00 by the 125000-00 of the
    // unbound message to 22350-00.
    QCOMPARE(packets.index(0, 3).data().toString(), QStringLiteral("2"));
    QCOMPARE(packets.index(0, 4).data().toString(), QStringLiteral("22350-00"));
    // The unbound message has no packet cell any more, while row 1 is still bound.
    QVERIFY(!messages.index(0, 0).data().isValid());
    QVERIFY(!messages.isBound(messages.index(0, 0)));
    QVERIFY(messages.isBound(messages.index(1, 0)));
}

void TestWorkDataModel::lookupsAndPacketModelOperations()
{
    Tables tables(true);
    tables.fill(fillPayments);
    CWorkDataModel &packets = *tables.master;
    CWorkDataModel &messages = *tables.detail;
    // A payment never added to the store, so no model can find it.
    std::unique_ptr<CED> stranger(payment(QStringLiteral("0")));

    // An invalid index gives no document, and an unknown document gives an invalid index, in both
    // models.
    QVERIFY(!messages.nodeAt(QModelIndex()));
    QVERIFY(!packets.nodeAt(QModelIndex()));
    QVERIFY(!messages.indexOf(stranger.get()).isValid());
    QVERIFY(!packets.indexOf(stranger.get()).isValid());
    // Store row 3 is the bank order, found at the same row in the message model.
    CED *order = tables.store.rows.at(3).document;
    QCOMPARE(messages.indexOf(order).row(), 3);
    QCOMPARE(messages.nodeAt(messages.index(3, 2)), order);
    QCOMPARE(packets.nodeAt(packets.index(0, 0)), tables.store.packets.at(0));
    QCOMPARE(packets.indexOf(tables.store.packets.at(0)).row(), 0);
    // Moving a packet row returns 0, and a packet row never reports itself as bound.
    QCOMPARE(packets.move(packets.index(0, 0), 1), 0);
    QVERIFY(!packets.isBound(packets.index(0, 0)));
    // Moving from an invalid index also returns 0.
    QCOMPARE(messages.move(QModelIndex(), 1), 0);
}

void TestWorkDataModel::replaceRefusesOtherKinds()
{
    Tables tables(true);
    tables.fill(fillPayments);
    CWorkDataModel &packets = *tables.master;
    CWorkDataModel &messages = *tables.detail;
    // Documents that must be refused stay in unique_ptrs, so each refusal leaves the test owning
    // them.
    std::unique_ptr<CED> servicePacket(newDocument("PacketESID", QStringLiteral("7")));
    std::unique_ptr<CED> notice(newDocument("ED201", QStringLiteral("8")));
    std::unique_ptr<CED> paymentPacket(packetOf(QStringLiteral("9"), {}));
    std::unique_ptr<CED> late(payment(QStringLiteral("late")));

    // The packet model refuses a service packet; the message model refuses a notice and a packet;
    // row 9 is past the five message rows.
    QVERIFY(!packets.replace(0, servicePacket.get()));
    QVERIFY(!messages.replace(0, notice.get()));
    QVERIFY(!messages.replace(0, paymentPacket.get()));
    QVERIFY(!messages.replace(9, late.get()));
    // A payment order replacing row 3 is accepted, and the row then shows its kind ED101.
    QVERIFY(messages.replace(3, payment(QStringLiteral("10"))));
    QCOMPARE(messages.index(3, 1).data().toString(), QStringLiteral("ED101"));
    // accepts checks only the kind of a document, without any row: a payment packet passes, a
    // notice does not.
    QVERIFY(packets.accepts(paymentPacket.get()));
    QVERIFY(!packets.accepts(notice.get()));
}

void TestWorkDataModel::pairQueries()
{
    Tables tables(true);
    tables.fill(fillPayments);
    const CViewPair &pair = tables.pair;
    const QList<WorkItem> &rows = tables.store.rows;
    // A second widget that can take focus away from both tables.
    QLineEdit elsewhere;
    elsewhere.show();

    // With no current index in the message table, current gives no document.
    QVERIFY(!pair.current(4));
    // The numbers are passed as the tests show: 1 and 2 give the packet table, 5 the message
    // table.
    QCOMPARE(pair.view(1), tables.masterView);
    QCOMPARE(pair.view(2), tables.masterView);
    QCOMPARE(pair.view(5), tables.detailView);
    tables.detailView->setCurrentIndex(tables.detail->index(3, 0));
    // The current index stays when the selection is cleared, and current answers from it alone.
    tables.detailView->selectionModel()->clearSelection();
    QCOMPARE(pair.current(4), rows.at(3).document);

    tables.click(tables.detailView, 1);
    tables.click(tables.detailView, 4, Qt::ControlModifier);
    // Rows 1 and 4 are selected; selected counts from 0, so index 1 is row 4 and indexes 2 and -1
    // give no document.
    QCOMPARE(pair.selectedCount(4), 2);
    QCOMPARE(pair.selected(1, 4), rows.at(4).document);
    QVERIFY(!pair.selected(2, 4));
    QVERIFY(!pair.selected(-1, 4));
    // No packet row is selected, so the count for the packet table is 0.
    QCOMPARE(pair.selectedCount(1), 0);

    tables.detailView->setFocus();
    // Focus changes reach the widget through the event loop, so QTRY_VERIFY waits for them.
    QTRY_VERIFY(tables.detailView->hasFocus());
    // focused gives the current document of the focused table, row 4 after the last click, and
    // none once focus is elsewhere.
    QCOMPARE(pair.focused(), rows.at(4).document);
    elsewhere.setFocus();
    QTRY_VERIFY(elsewhere.hasFocus());
    QVERIFY(!pair.focused());

    CViewPair empty;
    // A pair never set up answers with no document and a count of 0.
    QVERIFY(!empty.current(4) && !empty.focused() && !empty.selected(0, 1));
    QCOMPARE(empty.selectedCount(4), 0);
}

enum class Change { Deselect, RemoveRowAbove, Reset, Move, NewModel };
// The declaration lets QtTest store Change values in a data column.
Q_DECLARE_METATYPE(Change)

void TestWorkDataModel::selectionAskedAgainAfterAChange_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QList<int>>("selectedRows");
    QTest::newRow("a selected row clicked off") << Change::Deselect << QList<int>{4};
    // Removing row 0 shifts the selected rows 1 and 4 to 0 and 3; the expected rows are read from
    // the store after the change.
    QTest::newRow("a row above removed") << Change::RemoveRowAbove << QList<int>{0, 3};
    QTest::newRow("the model reset") << Change::Reset << QList<int>{};
    // The message at row 2 moves up into row 1; the selection stays on rows 1 and 4, so it now
    // answers the moved message.
    QTest::newRow("a message moved into a selected row") << Change::Move << QList<int>{1, 4};
    QTest::newRow("the table given another model") << Change::NewModel << QList<int>{};
}

// The pair answers from the table as it is at each ask: rows 1 and 4 are
// selected and asked for, then the change, then the asks again.
void TestWorkDataModel::selectionAskedAgainAfterAChange()
{
    QFETCH(Change, change);
    QFETCH(QList<int>, selectedRows);
    Tables tables(true);
    tables.fill(fillPayments);
    const CViewPair &pair = tables.pair;
    CWorkDataModel &messages = *tables.detail;
    tables.click(tables.detailView, 1);
    tables.click(tables.detailView, 4, Qt::ControlModifier);
    QCOMPARE(pair.selectedCount(4), 2);
    QCOMPARE(pair.selected(1, 4), tables.store.rows.at(4).document);
    // Kept to check that the move put this message at row 1.
    const CED *moved = tables.store.rows.at(2).document;

    // Declared before the switch, since a case label may not jump past the initialization of an
    // object.
    CEPDModel other(&tables.store, nullptr);
    switch (change) {
    case Change::Deselect:
        tables.click(tables.detailView, 1, Qt::ControlModifier);
        break;
    case Change::RemoveRowAbove:
        QVERIFY(messages.removeRows(0, 1));
        break;
    case Change::Reset:
        messages.resetModelSlot();
        break;
    case Change::Move:
        QCOMPARE(messages.move(messages.index(2, 0), -1), -1);
        QCOMPARE(tables.store.rows.at(1).document, moved);
        break;
    case Change::NewModel:
        // The view drops its selection when given another model, so the pair answers nothing.
        tables.detailView->setModel(&other);
        break;
    }

    // Expected documents are taken from the store as it is after the change.
    QList<CED *> expected;
    for (int row : selectedRows)
        expected << tables.store.rows.at(row).document;
    QList<CED *> answered;
    for (int i = 0; i < pair.selectedCount(4); ++i)
        answered << pair.selected(i, 4);
    QCOMPARE(answered, expected);
    // Asking one past the count must give no document.
    QVERIFY(!pair.selected(expected.size(), 4));
}

void TestWorkDataModel::screenshots()
{
    Tables payments(true);
    payments.fill(fillPayments);
    // Selecting packet 0 puts markers on its messages in the saved image.
    payments.click(payments.masterView, 0);
    QVERIFY(saveScreenshot(&payments.splitter, QStringLiteral("tables_payments")));

    Tables services(false);
    services.fill(fillServices);
    // Selecting message 1 marks its packet in the service image.
    services.click(services.detailView, 1);
    QVERIFY(saveScreenshot(&services.splitter, QStringLiteral("tables_services")));
}

// QTEST_MAIN creates the application object that the widgets and mouse events need.
QTEST_MAIN(TestWorkDataModel)
#include "tst_workdatamodel.moc"
