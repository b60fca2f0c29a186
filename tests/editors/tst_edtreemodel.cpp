/*
 * Checks the editable tree of message rows. CEdTreeItem holds a name and a value per row together
 * with a kind, element or attribute, and CEdTreeModel shows a tree of such items to Qt views.
 * Trees are built by hand as an ED201 with five rows under the root, one of which, EDRefID at row
 * 4, holds three attribute rows of its own. Every model test runs under QAbstractItemModelTester,
 * which checks each answer and signal of the model as it changes, so a refused insertion or
 * removal that still announced rows would fail the test.
 */
#include "editors/edtreeitem.h"
#include "editors/edtreemodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds one row, passing the parent both to the constructor and to appendChild; the tests then
// rely on row() and parent() of the new item reporting that place.
CEdTreeItem *addRow(CEdTreeItem *parent, const QString &name, const QString &value, int kind)
{
    auto *item = new CEdTreeItem({name, value}, kind, parent);
    parent->appendChild(item);
    return item;
}

// ED201 with an EDRefID: three attributes, one text element, one element
// with attributes of its own.
CEdTreeItem *ed201Tree()
{
    auto *root = new CEdTreeItem({QStringLiteral("ED201"), QStringLiteral("Значение реквизита")},
                                 CEdTreeItem::Element, nullptr);
    addRow(root, "EDNo", "702", CEdTreeItem::Attribute);
    addRow(root, "EDDate", "2024-03-15", CEdTreeItem::Attribute);
    addRow(root, "CtrlCode", "0212", CEdTreeItem::Attribute);
    addRow(root, "Annotation", "Счет закрыт", CEdTreeItem::Element);
    CEdTreeItem *ref = addRow(root, "EDRefID", "", CEdTreeItem::Element);
    addRow(ref, "EDNo", "1031", CEdTreeItem::Attribute);
    addRow(ref, "EDDate", "2024-03-15", CEdTreeItem::Attribute);
    addRow(ref, "EDAuthor", "4525545000", CEdTreeItem::Attribute);
    return root;
}

// A model over ed201Tree, watched by Qt's model tester for its lifetime.
struct Fixture
{
    // The model is declared before the tester, so the tester is built on a model that already
    // holds the tree and is destroyed before the model.
    Fixture() { model.setRoot(ed201Tree()); }

    // Row 4 at the top level is the EDRefID element, the only row with rows under it.
    QModelIndex refRow() const { return model.index(4, 0); }

    CEdTreeModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

} // namespace

class TestEdTreeModel : public QObject
{
    Q_OBJECT

private slots:
    void itemRanges();
    void headersAndFlags();
    void parentsAndIndexes();
    void setData();
    void changeRows_data();
    void changeRows();
    void withoutRoot();
};

void TestEdTreeModel::itemRanges()
{
    // Valid child rows of the root are 0 to 4, so -1 and 5 give null; data and setData take
    // columns 0 and 1 only and refuse 2 and -1.
    QScopedPointer<CEdTreeItem> root(ed201Tree());
    QVERIFY(!root->child(-1));
    QVERIFY(!root->child(5));
    QCOMPARE(root->child(4)->child(2)->data(1).toString(), QStringLiteral("4525545000"));
    QCOMPARE(root->child(4)->row(), 4);
    QVERIFY(!root->data(2).isValid());
    QVERIFY(!root->setData(2, QStringLiteral("x")));
    QVERIFY(!root->setData(-1, QStringLiteral("x")));
    QCOMPARE(root->columnCount(), 2);

    // Items inserted together are alike: empty element rows.
    QVERIFY(root->insertChildren(0, 2, 2));
    // Two rows inserted at 0 push the five old ones down to rows 2 to 6, giving 5 + 2 = 7, and the
    // new rows have the root as parent.
    QCOMPARE(root->childCount(), 7);
    QCOMPARE(root->child(1)->kind(), int(CEdTreeItem::Element));
    QCOMPARE(root->child(1)->data(0).toString(), QString());
    QCOMPARE(root->child(1)->parent(), root.data());
    // A position equal to the child count appends, and a count of zero is accepted; 8 lies past
    // the end of 7 rows and is refused, as is removing rows 6 and 7 when only 0 to 6 exist, so the
    // count stays 7.
    QVERIFY(root->insertChildren(7, 0, 2));
    QVERIFY(!root->insertChildren(8, 1, 2));
    QVERIFY(!root->removeChildren(6, 2));
    QCOMPARE(root->childCount(), 7);
}

void TestEdTreeModel::headersAndFlags()
{
    Fixture f;
    // Horizontal headers come from the root item's two values, the element name and the value
    // caption; vertical headers have none.
    QCOMPARE(f.model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("ED201"));
    QCOMPARE(f.model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Значение реквизита"));
    QVERIFY(!f.model.headerData(0, Qt::Vertical).isValid());
    QCOMPARE(f.model.columnCount(), 2);

    // Only the value column is editable, at the top level and under EDRefID alike; the invalid
    // index gets no flags at all.
    QVERIFY(!(f.model.flags(f.model.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(f.model.flags(f.model.index(0, 1)) & Qt::ItemIsEditable);
    QVERIFY(f.model.flags(f.refRow().siblingAtColumn(1)) & Qt::ItemIsEditable);
    QCOMPARE(f.model.flags(QModelIndex()), Qt::NoItemFlags);

    // Of the three calls only the horizontal EditRole one is accepted, so exactly one
    // headerDataChanged is expected and the new caption is read back.
    QSignalSpy headers(&f.model, &QAbstractItemModel::headerDataChanged);
    QVERIFY(f.model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Значение"), Qt::EditRole));
    QVERIFY(!f.model.setHeaderData(1, Qt::Vertical, QStringLiteral("x"), Qt::EditRole));
    QVERIFY(!f.model.setHeaderData(1, Qt::Horizontal, QStringLiteral("x"), Qt::DisplayRole));
    QCOMPARE(headers.count(), 1);
    QCOMPARE(f.model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Значение"));
}

void TestEdTreeModel::parentsAndIndexes()
{
    Fixture f;
    // Top-level rows hang under the invisible root, which a view sees as an invalid parent.
    QVERIFY(!f.model.parent(f.model.index(0, 1)).isValid());
    // Row 2 under EDRefID is EDAuthor; its parent comes back as column 0 of row 4, and index()
    // rebuilt from that parent's own parent gives the same index, the round trip views rely on.
    const QModelIndex author = f.model.index(2, 1, f.refRow());
    QCOMPARE(author.data().toString(), QStringLiteral("4525545000"));
    const QModelIndex parent = f.model.parent(author);
    QCOMPARE(parent.column(), 0);
    QCOMPARE(parent.row(), 4);
    QCOMPARE(f.model.index(parent.row(), 0, f.model.parent(parent)), parent);

    // Children hang under the name column only.
    QCOMPARE(f.model.rowCount(f.refRow()), 3);
    QCOMPARE(f.model.rowCount(f.refRow().siblingAtColumn(1)), 0);
    // Under a column-1 parent there are no rows, so index() there is invalid, as are a top-level
    // row past 4 and a negative column.
    QVERIFY(!f.model.index(0, 0, f.refRow().siblingAtColumn(1)).isValid());
    QVERIFY(!f.model.index(5, 0).isValid());
    QVERIFY(!f.model.index(0, -1).isValid());
    // getItem of the invalid index gives the root item itself, whose name is the element name.
    QCOMPARE(f.model.getItem(QModelIndex())->data(0).toString(), QStringLiteral("ED201"));
}

void TestEdTreeModel::setData()
{
    Fixture f;
    // Row 2, column 1 is the CtrlCode value, 0212 in the tree.
    const QModelIndex code = f.model.index(2, 1);
    QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
    // DisplayRole writes are refused and leave the value as it was; an EditRole write changes what
    // both roles return and emits one dataChanged whose first argument is the edited index.
    QVERIFY(!f.model.setData(code, QStringLiteral("0000"), Qt::DisplayRole));
    QCOMPARE(code.data().toString(), QStringLiteral("0212"));
    QVERIFY(f.model.setData(code, QStringLiteral("0000"), Qt::EditRole));
    QCOMPARE(code.data().toString(), QStringLiteral("0000"));
    QCOMPARE(code.data(Qt::EditRole).toString(), QStringLiteral("0000"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), code);
    // The invalid index takes no data, and a role other than display or edit gives an invalid
    // QVariant.
    QVERIFY(!f.model.setData(QModelIndex(), QStringLiteral("x"), Qt::EditRole));
    QVERIFY(!code.data(Qt::ToolTipRole).isValid());
}

void TestEdTreeModel::changeRows_data()
{
    // Each row gives insert or remove, the top level with 5 rows or the EDRefID rows with 3, the
    // position and count, the result expected and the row count after. A position equal to the
    // count appends, while a removal must fit wholly, so removing 2 rows at 4 of 5 is refused.
    QTest::addColumn<bool>("insert");
    QTest::addColumn<bool>("nested");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("rowsAfter");

    QTest::newRow("insert, top, in front") << true << false << 0 << 1 << true << 6;
    QTest::newRow("insert, top, at the end") << true << false << 5 << 2 << true << 7;
    QTest::newRow("insert, top, past the end") << true << false << 6 << 1 << false << 5;
    QTest::newRow("insert, top, negative") << true << false << -1 << 1 << false << 5;
    QTest::newRow("insert, nested, at the end") << true << true << 3 << 1 << true << 4;
    QTest::newRow("insert, nested, past the end") << true << true << 4 << 1 << false << 3;
    QTest::newRow("insert nothing") << true << true << 1 << 0 << true << 3;
    // Removing EDRefID at row 4 takes its three rows with it and leaves 4 top-level rows.
    QTest::newRow("remove an element with its rows") << false << false << 4 << 1 << true << 4;
    QTest::newRow("remove two attributes") << false << false << 0 << 2 << true << 3;
    QTest::newRow("remove past the end") << false << false << 4 << 2 << false << 5;
    QTest::newRow("remove, negative") << false << false << -1 << 1 << false << 5;
    QTest::newRow("remove a nested attribute") << false << true << 2 << 1 << true << 2;
    QTest::newRow("remove, nested, past the end") << false << true << 3 << 1 << false << 3;
}

// A refused insertion or removal announces nothing (the tester would fail
// otherwise); inserted rows are empty element rows.
void TestEdTreeModel::changeRows()
{
    QFETCH(bool, insert);
    QFETCH(bool, nested);
    QFETCH(int, position);
    QFETCH(int, count);
    QFETCH(bool, result);
    QFETCH(int, rowsAfter);

    Fixture f;
    // The invalid parent stands for the top level, refRow for the rows under EDRefID.
    const QModelIndex parent = nested ? f.refRow() : QModelIndex();
    QSignalSpy changed(&f.model, insert ? &QAbstractItemModel::rowsInserted : &QAbstractItemModel::rowsRemoved);
    QCOMPARE(insert ? f.model.insertRows(position, count, parent) : f.model.removeRows(position, count, parent),
             result);
    QCOMPARE(f.model.rowCount(parent), rowsAfter);
    // A signal is expected only when rows really changed: a refused call and an insertion of zero
    // rows both come back without one.
    QCOMPARE(changed.count(), result && count > 0 ? 1 : 0);
    if (insert && result && count > 0) {
        // A new row holds an empty name and value and is an element row.
        QCOMPARE(f.model.index(position, 0, parent).data().toString(), QString());
        QCOMPARE(f.model.index(position, 1, parent).data().toString(), QString());
        QCOMPARE(f.model.getItem(f.model.index(position, 0, parent))->kind(), int(CEdTreeItem::Element));
    }
}

void TestEdTreeModel::withoutRoot()
{
    // A model with no root answers as empty: no rows, no columns, no header, and row changes and
    // getItem refuse.
    CEdTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
    QVERIFY(!model.index(0, 0).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal).isValid());
    QVERIFY(!model.insertRows(0, 1));
    QVERIFY(!model.removeRows(0, 1));
    QVERIFY(!model.getItem(QModelIndex()));

    // A new tree replaces the empty one through a reset.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // setRoot is announced as one modelReset, after which the five top-level rows of the ED201 are
    // visible.
    model.setRoot(ed201Tree());
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 5);
}

// No widget is built, so a core application is enough for these tests.
QTEST_GUILESS_MAIN(TestEdTreeModel)
#include "tst_edtreemodel.moc"
