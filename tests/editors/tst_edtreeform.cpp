#include "editors/edtreeform.h"
#include "messages/service/ed201.h"
#include "messages/service/ed205.h"
#include "messages/service/ed208.h"
#include "messages/service/ed501.h"
#include "model/editedbytes.h"
#include "shell/plaintext.h"
#include "shell/viewform.h"
#include "shell/workdata.h"
#include "shell/workdatamodel.h"
#include "tests/support/allocfailure.h"
#include "tests/support/documents.h"
#include "tests/support/fixtures.h"
#include "tests/support/hungrymessage.h"
#include "tests/support/windowtest.h"
#include "transport/factory.h"
#include "transport/packetepd.h"
#include "transport/packetesid.h"
#include "transport/ufebsreader.h"

#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTextCodec>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWheelEvent>
#include <QtTest>

#include <memory>


namespace {

const QString kED205 = QStringLiteral("../messages/service/harness/ED205.xml");

// The service tables with the tree editor open on one of their messages;
// the main window's answer to a replacement: the message takes its row.
struct Session
{
    explicit Session(const QStringList &files = {kED205})
    {
        for (const QString &file : files)
            store.add(readFixture(file), false);
        table.setModel(&messages);
        QObject::connect(&form, &EdTreeForm::edChanged, [this](QTableView *view, CNode *ed, int row) {
            ++replacements;
            auto *model = static_cast<CWorkDataModel *>(view->model());
            if (!model->replace(row, static_cast<CED *>(ed)))
                delete ed;
        });
        form.resize(640, 520);
    }

    CED *message(int row) const { return store.rows.at(row).document; }
    void edit(int row = 0) { form.setEd(&table, message(row), row); }

    QComboBox *types() const { return form.findChild<QComboBox *>(QStringLiteral("comboBoxEsid")); }
    QTreeView *tree() const { return form.findChild<QTreeView *>(QStringLiteral("treeView")); }
    QPushButton *button(const char *name) const { return form.findChild<QPushButton *>(QLatin1String(name)); }
    QAbstractItemModel *model() const { return tree()->model(); }

    // The row under parent named name (column 0).
    QModelIndex rowNamed(const QString &name, const QModelIndex &parent = QModelIndex()) const
    {
        for (int i = 0; i < model()->rowCount(parent); ++i) {
            const QModelIndex index = model()->index(i, 0, parent);
            if (index.data().toString() == name)
                return index;
        }
        return QModelIndex();
    }
    // The row at a path of names from the top, each "Name" or "Name:n" for
    // the n-th (from 0) of that name.
    QModelIndex rowAt(const QStringList &path) const
    {
        QModelIndex row;
        for (const QString &step : path) {
            const QString name = step.section(QLatin1Char(':'), 0, 0);
            int skip = step.section(QLatin1Char(':'), 1).toInt();
            const QModelIndex parent = row;
            row = QModelIndex();
            for (int i = 0; i < model()->rowCount(parent) && !row.isValid(); ++i) {
                const QModelIndex index = model()->index(i, 0, parent);
                if (index.data().toString() == name && skip-- == 0)
                    row = index;
            }
        }
        return row;
    }
    QStringList names(const QModelIndex &parent = QModelIndex()) const
    {
        QStringList out;
        for (int i = 0; i < model()->rowCount(parent); ++i)
            out << model()->index(i, 0, parent).data().toString();
        return out;
    }
    QString valueOf(const QModelIndex &row) const { return row.siblingAtColumn(1).data().toString(); }

    // Types a new value into a row's value cell as a user does: Return
    // opens the editor, Return commits.
    void type(const QModelIndex &row, const QString &text)
    {
        tree()->setCurrentIndex(row);
        // Editors closed before are gone once their deletion has run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::keyClick(tree(), Qt::Key_Return);
        auto *editor = tree()->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        // One key press carrying the whole text: Cyrillic has no key codes.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(editor, &press);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void pickType(const QString &name)
    {
        types()->setCurrentIndex(types()->findText(name, Qt::MatchStartsWith));
    }

    CWorkData store;
    CESIDModel messages{&store, nullptr};
    QTableView table;
    ViewForm viewForm;
    EdTreeForm form{&viewForm};
    int replacements = 0;
};

// Every message fixture and this test's own, as a name relative to this
// test's fixtures.
QStringList roundTripFixtures()
{
    QStringList files = QDir(fixturePath(QString())).entryList({QStringLiteral("*.xml")}, QDir::Files);
    const QDir fixtures(fixturePath(QString()));
    QDirIterator found(fixturePath(QStringLiteral("../messages")), {QStringLiteral("*.xml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QString path = found.next();
        const QString folder = QFileInfo(path).dir().dirName();
        if (folder == QLatin1String("harness") ? !path.contains(QLatin1String(".new"))
                                               : folder == QLatin1String("payment"))
            files << QDir::cleanPath(fixtures.relativeFilePath(path));
    }
    files.sort();
    return files;
}

} // namespace

class TestEdTreeForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opensMessage();
    void typeListSelection_data();
    void typeListSelection();
    void opensPacket();
    void packetShowsMessagesOpen();
    void emptyOptionalFieldsHaveRows();
    void saveInPlace();
    void typeChangeReplacesRow();
    void typeChangedTwice();
    void cancelAfterTypeChange();
    void strayTypeChangeAsks_data();
    void strayTypeChangeAsks();
    void opensPastDocumentLimit();
    void refusesPastItsOwnLimit();
    void unwritableMessageNotOpened();
    void unwritableTypeNotTaken();
    void printLeavesMessage();
    void deleteNestedAttribute();
    void codedValueKeptWithoutChoice_data();
    void codedValueKeptWithoutChoice();
    void insertedRowIsLeftOut();
    void returnWithoutCurrentRow();
    void shortcuts();
    void saveTakesValueInOpenCell();
    void longValueOnlyOpenedKeptWhole_data();
    void longValueOnlyOpenedKeptWhole();
    void keepsEncoding();
    void documentSurvivesOtherEdits();
    void attachmentShownShort();
    void documentShownShort();
    void documentReadsBackAsShown_data();
    void documentReadsBackAsShown();
    void messageRemovedMeanwhile();
    void roundTrip_data();
    void roundTrip();
    void editChangesThatValueAlone_data();
    void editChangesThatValueAlone();
    void saveNamesTotalsNotItsParts_data();
    void saveNamesTotalsNotItsParts();
    void totalsPast18DigitsRefused_data();
    void totalsPast18DigitsRefused();
    void packetTotalPast18DigitsRefused_data();
    void packetTotalPast18DigitsRefused();
    void screenshot();
};

void TestEdTreeForm::initTestCase()
{
    registerEdChangedTypes();
}

void TestEdTreeForm::opensMessage()
{
    Session s;
    QSignalSpy typeChanges(s.types(), QOverload<int>::of(&QComboBox::currentIndexChanged));
    QVERIFY(!s.form.isVisible());
    s.edit();
    QVERIFY(s.form.isVisible());
    QCOMPARE(s.types()->currentText(), QStringLiteral("ED205 - Извещение о состоянии ЭПД (пакета ЭПД)"));
    QVERIFY(s.types()->isEnabled());
    QCOMPARE(s.types()->count(), 50);
    QCOMPARE(s.form.windowTitle(), QStringLiteral("Электронное сообщение"));
    QCOMPARE(s.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ED205"));
    QCOMPARE(s.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Значение реквизита"));
    QCOMPARE(s.names().mid(0, 3), QStringList({"EDNo", "EDDate", "EDAuthor"}));
    QVERIFY(s.names().contains(QStringLiteral("Annotation")));
    QCOMPARE(s.valueOf(s.rowNamed(QStringLiteral("CtrlCode"))), QStringLiteral("3011"));
    QCOMPARE(s.names(s.rowNamed(QStringLiteral("InitialED"))), QStringList({"EDNo", "EDDate", "EDAuthor"}));
    // Opening sets the type silently: nothing was replaced.
    QCOMPARE(typeChanges.count(), 0);
    s.form.close();
    QCOMPARE(s.replacements, 0);
}

void TestEdTreeForm::typeListSelection_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("type");
    QTest::newRow("ED243") << "ED243.xml" << "ED243 - Запрос на получение информации по ЭПД участника";
    QTest::newRow("ED275") << "ED275.xml"
                           << "ED275 - Запрос на отзыв выставленного на оплату платежного  требования / "
                              "инкассового поручения";
    QTest::newRow("ED999") << "ED999.xml" << "ED999 - Запрос-зонд";
    QTest::newRow("ED499, not in the list") << "ED499.xml" << "";
}

void TestEdTreeForm::typeListSelection()
{
    QFETCH(QString, file);
    QFETCH(QString, type);
    Session s({QStringLiteral("../messages/service/harness/") + file});
    s.edit();
    QCOMPARE(s.types()->currentText(), type);
    QVERIFY(s.types()->isEnabled());
    QCOMPARE(s.model()->headerData(0, Qt::Horizontal).toString(), file.left(5));
}

void TestEdTreeForm::opensPacket()
{
    Session s({QStringLiteral("../shell/packetesid.xml")});
    CWorkData &store = s.store;
    CPacketESIDModel packets(&store, nullptr);
    QTableView packetTable;
    packetTable.setModel(&packets);
    s.form.setEd(&packetTable, store.packets.at(0), 0);
    QCOMPARE(s.types()->currentIndex(), -1);
    QVERIFY(!s.types()->isEnabled());
    QCOMPARE(s.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("PacketESID"));
    const QStringList names = s.names();
    QCOMPARE(names.mid(names.size() - 3), QStringList({"ED201", "ED206", "ED208"}));
    QVERIFY(names.contains(QStringLiteral("EDCreationTime")));

    // Deleting a message row leaves that message out of the packet. The
    // store takes a new packet, so that its rows follow the messages.
    s.tree()->setCurrentIndex(s.rowNamed(QStringLiteral("ED206")));
    QTest::keyClick(s.tree(), Qt::Key_Delete);
    s.type(s.rowNamed(QStringLiteral("EDCreationTime")), QStringLiteral("12:00:00"));
    s.button("pushButtonSave")->click();
    QCOMPARE(s.replacements, 1);
    CED *packet = store.packets.at(0);
    QCOMPARE(packet->itemCount(), 2);
    QCOMPARE(packet->item(1)->nodeName, QStringLiteral("ED208"));
    QCOMPARE(packet->field(Field::EDCreationTime), QStringLiteral("12:00:00"));
    QCOMPARE(store.rows.size(), 2);
    for (int i = 0; i < store.rows.size(); ++i) {
        QCOMPARE(store.rows.at(i).packet, packet);
        QCOMPARE(store.rows.at(i).document, packet->item(i));
    }
}

// A packet opens with each message's own rows shown and the elements in
// the messages closed, each time it is opened; a message opens whole.
void TestEdTreeForm::packetShowsMessagesOpen()
{
    Session s({QStringLiteral("../shell/packetesid.xml")});
    CPacketESIDModel packets(&s.store, nullptr);
    QTableView packetTable;
    packetTable.setModel(&packets);
    for (int opened = 0; opened < 2; ++opened) {
        s.form.setEd(&packetTable, s.store.packets.at(0), 0);
        for (const char *name : {"ED201", "ED206", "ED208"}) {
            const QModelIndex message = s.rowNamed(QLatin1String(name));
            QVERIFY2(s.tree()->isExpanded(message), name);
            QVERIFY(!s.tree()->isExpanded(s.rowNamed(QStringLiteral("EDRefID"), message)));
        }
        QVERIFY(s.tree()->visualRect(s.rowNamed(QStringLiteral("MsgID"), s.rowNamed(QStringLiteral("ED201"))))
                    .isValid());
    }
    QVERIFY(saveScreenshot(&s.form, QStringLiteral("edtreeform_packet")));
    s.edit(1);
    QVERIFY(s.tree()->isExpanded(s.rowNamed(QStringLiteral("EDRefID"))));
}

void TestEdTreeForm::emptyOptionalFieldsHaveRows()
{
    Session s{QStringList()};
    std::unique_ptr<CNode> fresh(createED(QStringLiteral("ED205")));
    s.form.setEd(nullptr, fresh.get(), 0);
    for (const char *name : {"Balance", "SessionID", "Annotation", "ErrorDiagnostic"}) {
        const QModelIndex row = s.rowNamed(QLatin1String(name));
        QVERIFY2(row.isValid(), name);
        QCOMPARE(s.valueOf(row), QString());
    }
    QVERIFY(!writeEmptyValues);
}

void TestEdTreeForm::saveInPlace()
{
    Session s;
    CED *before = s.message(0);
    s.edit();
    s.type(s.rowNamed(QStringLiteral("Balance")), QStringLiteral("990000"));
    s.type(s.rowNamed(QStringLiteral("Annotation")), QStringLiteral("Исполнено"));
    s.type(s.rowNamed(QStringLiteral("EDAuthor"), s.rowNamed(QStringLiteral("EDRefID"))),
           QStringLiteral("4525545000"));
    QCOMPARE(s.valueOf(s.rowNamed(QStringLiteral("Balance"))), QStringLiteral("990000"));
    // Nothing reaches the message before Save.
    QCOMPARE(static_cast<CED205 *>(before)->Balance, QStringLiteral("1200050"));

    s.button("pushButtonSave")->click();
    QVERIFY(!s.form.isVisible());
    QCOMPARE(s.replacements, 0);
    auto *ed = static_cast<CED205 *>(s.message(0));
    QCOMPARE(ed, before);
    QCOMPARE(ed->Balance, QStringLiteral("990000"));
    QCOMPARE(ed->Annotation, QStringLiteral("Исполнено"));
    QCOMPARE(ed->EDRefID.EDAuthor, QStringLiteral("4525545000"));
    QCOMPARE(ed->CtrlCode, QStringLiteral("3011"));
}

void TestEdTreeForm::typeChangeReplacesRow()
{
    CScriptedDialogs answers;
    answers.buttons << QMessageBox::Yes;
    Session s;
    s.edit();
    s.pickType(QStringLiteral("ED201"));
    QCOMPARE(answers.messages.size(), 1);
    QCOMPARE(s.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ED201"));
    QCOMPARE(s.valueOf(s.rowNamed(QStringLiteral("EDNo"))), QStringLiteral("811"));
    QCOMPARE(s.valueOf(s.rowNamed(QStringLiteral("CtrlCode"))), QString());
    s.type(s.rowNamed(QStringLiteral("CtrlCode")), QStringLiteral("0100"));

    QSignalSpy changed(&s.form, &EdTreeForm::edChanged);
    s.button("pushButtonSave")->click();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QTableView *>(), &s.table);
    QCOMPARE(changed.at(0).at(2).toInt(), 0);
    CED *ed = s.message(0);
    QCOMPARE(ed->nodeName, QStringLiteral("ED201"));
    QCOMPARE(ed->EDNo, QStringLiteral("811"));
    QCOMPARE(ed->EDDate, QStringLiteral("2024-03-15"));
    QCOMPARE(ed->EDAuthor, QStringLiteral("4525000000"));
    QCOMPARE(static_cast<CED201 *>(ed)->CtrlCode, QStringLiteral("0100"));
    QVERIFY(!s.form.isVisible());
}

void TestEdTreeForm::typeChangedTwice()
{
    CScriptedDialogs answers;
    answers.buttons << QMessageBox::Yes;
    Session s;
    s.edit();
    s.pickType(QStringLiteral("ED201"));
    s.pickType(QStringLiteral("ED208"));
    // Picking the message's own type again gives a new, empty message.
    s.pickType(QStringLiteral("ED205"));
    QCOMPARE(s.valueOf(s.rowNamed(QStringLiteral("CtrlCode"))), QString());
    s.pickType(QStringLiteral("ED208"));
    // Only the first change drops values of the message.
    QCOMPARE(answers.messages.size(), 1);
    s.button("pushButtonSave")->click();
    QCOMPARE(s.replacements, 1);
    QCOMPARE(s.message(0)->nodeName, QStringLiteral("ED208"));
    QCOMPARE(s.store.rows.size(), 1);
}

void TestEdTreeForm::cancelAfterTypeChange()
{
    CScriptedDialogs answers;
    answers.buttons << QMessageBox::Yes;
    Session s;
    const QByteArray before = saved(*s.message(0));
    s.edit();
    s.pickType(QStringLiteral("ED201"));
    s.button("pushButtonCancel")->click();
    QVERIFY(!s.form.isVisible());
    QCOMPARE(s.replacements, 0);
    QCOMPARE(saved(*s.message(0)), before);

    // Opening another message drops the unsaved replacement.
    s.pickType(QStringLiteral("ED208"));
    s.edit();
    QCOMPARE(s.types()->currentText().left(5), QStringLiteral("ED205"));
    s.button("pushButtonSave")->click();
    QCOMPARE(s.replacements, 0);
    QCOMPARE(saved(*s.message(0)), before);
}

void TestEdTreeForm::strayTypeChangeAsks_data()
{
    QTest::addColumn<bool>("wheel");
    QTest::newRow("Down on the type list") << false;
    QTest::newRow("wheel over the type list") << true;
}

// One key or one wheel notch over the type list would turn the message into
// an empty one of the next type: the values that would go are named first.
// "Нет" keeps the tree and the list as they were, and Save leaves the
// message as it is; "Да" changes the type.
void TestEdTreeForm::strayTypeChangeAsks()
{
    QFETCH(bool, wheel);
    CScriptedDialogs answers;
    Session s;
    CED *message = s.message(0);
    const QByteArray before = saved(*message);
    s.edit();
    const QStringList rows = s.names();
    const auto turn = [&s, wheel] {
        if (wheel) {
            const QPoint centre = s.types()->rect().center();
            QWheelEvent notch(centre, s.types()->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(s.types(), &notch);
        } else {
            s.types()->setFocus();
            QTest::keyClick(s.types(), Qt::Key_Down);
        }
    };

    answers.buttons << QMessageBox::No;
    turn();
    QCOMPARE(answers.messages.size(), 1);
    QCOMPARE(answers.messages.first().title, QStringLiteral("Редактирование реквизитов ЭС"));
    QCOMPARE(answers.messages.first().text,
             QStringLiteral("Поля EDReceiver, StatusStateCode, Balance, CtrlCode, CtrlTime, SessionID, Annotation, "
                            "ErrorDiagnostic, InitialED/EDNo, InitialED/EDDate, InitialED/EDAuthor, EDRefID/EDNo, "
                            "EDRefID/EDDate, EDRefID/EDAuthor не войдут в ЭС ED206. Продолжить?"));
    QCOMPARE(answers.messages.first().defaultButton, QMessageBox::No);
    QCOMPARE(s.types()->currentText().left(5), QStringLiteral("ED205"));
    QCOMPARE(s.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ED205"));
    QCOMPARE(s.names(), rows);
    QCOMPARE(s.valueOf(s.rowNamed(QStringLiteral("Balance"))), QStringLiteral("1200050"));
    s.button("pushButtonSave")->click();
    QVERIFY(!s.form.isVisible());
    QCOMPARE(s.replacements, 0);
    QCOMPARE(s.message(0), message);
    QCOMPARE(saved(*message), before);

    s.edit();
    answers.buttons << QMessageBox::Yes;
    turn();
    QCOMPARE(answers.messages.size(), 2);
    QCOMPARE(s.types()->currentText().left(5), QStringLiteral("ED206"));
    s.button("pushButtonSave")->click();
    QCOMPARE(s.replacements, 1);
    QCOMPARE(s.message(0)->nodeName, QStringLiteral("ED206"));
    QCOMPARE(s.message(0)->EDNo, QStringLiteral("811"));
}

// The editor shows every empty value, so its rows may pass the limit of a
// document's elements that the message itself keeps. A payment of AccDoc,
// Payer and Bank, Payee and Bank, and Purpose has 7 elements, and 11 with
// its empty values: a packet of ten has 71, at the limit here, and 111 in
// the tree. It opens without a box, and Save leaves out the empty values
// it lacked.
void TestEdTreeForm::opensPastDocumentLimit()
{
    QByteArray text = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<ed:PacketEPD xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"9\" EDDate=\"2024-03-15\" "
                                        "EDAuthor=\"4525000000\" EDQuantity=\"10\" Sum=\"1000\" SystemCode=\"01\">");
    for (int i = 1; i <= 10; ++i)
        text += QStringLiteral("<ed:ED101 EDNo=\"%1\" EDDate=\"2024-03-15\" EDAuthor=\"4525000000\" TransKind=\"01\" "
                               "Priority=\"5\" PaytKind=\"1\" Sum=\"100\"><ed:AccDoc AccDocNo=\"%1\" "
                               "AccDocDate=\"2024-03-14\"/><ed:Payer PersonalAcc=\"40702810900000000001\"><ed:Bank "
                               "BIC=\"044525225\"/></ed:Payer><ed:Payee PersonalAcc=\"40702810900000000002\"><ed:Bank "
                               "BIC=\"044583001\"/></ed:Payee><ed:Purpose>Оплата</ed:Purpose></ed:ED101>")
                    .arg(i)
                    .toUtf8();
    text += "</ed:PacketEPD>\n";
    const CElementLimit limit(71);
    std::unique_ptr<CNode> packet(CUfebsReader(true).readData(&text, false));
    QVERIFY(packet);
    const QByteArray before = saved(*packet);
    QVERIFY(!before.isEmpty());

    CScriptedDialogs answers;
    Session s{QStringList()};
    s.form.setEd(nullptr, packet.get(), 0);
    QCOMPARE(answers.messages.size(), 0);
    QVERIFY(s.form.isVisible());
    QCOMPARE(s.names().count(QStringLiteral("ED101")), 10);
    QVERIFY(s.rowAt({"ED101:9", "Payer", "Name"}).isValid());
    s.button("pushButtonSave")->click();
    QCOMPARE(answers.messages.size(), 0);
    QCOMPARE(saved(*packet), before);
}

// The tree has a limit of its own, twice a document's, which it names: a
// packet of 300 new ED208, within a document's limit of 400 elements, has
// 902 in the tree.
void TestEdTreeForm::refusesPastItsOwnLimit()
{
    const CElementLimit limit(400);
    CPacketESID packet;
    for (int i = 0; i < 300; ++i)
        packet.appendItem(new CED208);
    QVERIFY(!saved(packet).isEmpty());
    CScriptedDialogs answers;
    Session s{QStringList()};
    s.form.setEd(nullptr, &packet, 0);
    QVERIFY(!s.form.isVisible());
    QCOMPARE(answers.messages.size(), 1);
    QCOMPARE(answers.messages.first().title, QStringLiteral("Редактирование реквизитов ЭС"));
    QCOMPARE(answers.messages.first().text,
             QStringLiteral("В ЭС, со всеми реквизитами, пустыми тоже, больше 800 элементов. "
                            "Предел редактора реквизитов: не больше 800 элементов."));
}

// A message that finds no memory to be written in is not opened: a box
// says why, and the message open before stays open.
void TestEdTreeForm::unwritableMessageNotOpened()
{
    CScriptedDialogs answers;
    Session s;
    CHungryED101 hungry;
    AllocFailure::failAfter(1, sizeof(CWriteBlock));
    s.form.setEd(&s.table, &hungry, 0);
    AllocFailure::disarm();
    QVERIFY(!s.form.isVisible());
    QCOMPARE(s.model()->rowCount(), 0);

    s.edit();
    s.type(s.rowNamed(QStringLiteral("Annotation")), QStringLiteral("Исполнено"));
    AllocFailure::failAfter(1, sizeof(CWriteBlock));
    s.form.setEd(&s.table, &hungry, 0);
    AllocFailure::disarm();
    QCOMPARE(answers.messages.size(), 2);
    for (const CMessage &box : qAsConst(answers.messages)) {
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, QStringLiteral("Редактирование реквизитов ЭС"));
        QCOMPARE(box.text, QStringLiteral("Недостаточно памяти для записи ЭС ED101"));
    }
    QCOMPARE(s.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ED205"));
    QCOMPARE(s.valueOf(s.rowNamed(QStringLiteral("Annotation"))), QStringLiteral("Исполнено"));
    s.button("pushButtonSave")->click();
    QCOMPARE(static_cast<CED205 *>(s.message(0))->Annotation, QStringLiteral("Исполнено"));
}

// A type whose message cannot be written (here: it takes an author that XML
// cannot hold) is not taken: the tree and the list keep the type shown.
void TestEdTreeForm::unwritableTypeNotTaken()
{
    CScriptedDialogs answers;
    Session s;
    s.edit();
    s.message(0)->EDAuthor = QStringLiteral("45\x01");
    s.pickType(QStringLiteral("ED201"));
    QCOMPARE(answers.messages.size(), 1);
    QCOMPARE(answers.messages.first().text, QStringLiteral("ЭС ED201 содержит символ, недопустимый в XML"));
    QCOMPARE(s.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ED205"));
    QCOMPARE(s.types()->currentText().left(5), QStringLiteral("ED205"));
    s.button("pushButtonSave")->click();
    QCOMPARE(s.replacements, 0);
    QCOMPARE(s.message(0)->nodeName, QStringLiteral("ED205"));
}

void TestEdTreeForm::codedValueKeptWithoutChoice_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("keyInCombo");
    QTest::addColumn<bool>("choose");
    QTest::addColumn<QString>("saved");
    QTest::newRow("start of a code, left") << "3" << 0 << false << "3";
    QTest::newRow("start of a code, shown entry chosen") << "3" << 0 << true << "30";
    QTest::newRow("start of a code, next entry") << "3" << int(Qt::Key_Down) << false << "31";
}

// A coded value that is not in the list stays as it was when its editor
// closes without a choice, even where the list shows the code it starts.
void TestEdTreeForm::codedValueKeptWithoutChoice()
{
    QFETCH(QString, value);
    QFETCH(int, keyInCombo);
    QFETCH(bool, choose);
    QFETCH(QString, saved);
    Session s;
    auto *ed = static_cast<CED205 *>(s.message(0));
    ed->StatusStateCode = value;
    s.edit();
    const QModelIndex row = s.rowNamed(QStringLiteral("StatusStateCode"));
    s.tree()->setCurrentIndex(row);
    QTest::keyClick(s.tree(), Qt::Key_Return);
    auto *combo = s.tree()->viewport()->findChild<QComboBox *>();
    QVERIFY(combo);
    QVERIFY(combo->currentText().startsWith(QStringLiteral("30 - ")));
    if (keyInCombo)
        QTest::keyClick(combo, Qt::Key(keyInCombo));
    if (choose)
        emit combo->activated(combo->currentIndex());
    // The view commits and closes the editor once the key is through.
    QTest::keyClick(combo, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(!s.tree()->viewport()->findChild<QComboBox *>() || !combo->isVisible());
    QCOMPARE(s.valueOf(row), saved);
    s.button("pushButtonSave")->click();
    QCOMPARE(ed->StatusStateCode, saved);
}

void TestEdTreeForm::printLeavesMessage()
{
    Session s;
    const QByteArray before = saved(*s.message(0));
    s.edit();
    s.type(s.rowNamed(QStringLiteral("Balance")), QStringLiteral("5"));
    for (int i = 0; i < 2; ++i) {
        s.button("pushButtonPrint")->click();
        QVERIFY(s.viewForm.isVisible());
        s.viewForm.close();
    }
    QVERIFY(s.form.isVisible());
    auto *text = s.viewForm.findChild<QPlainTextEdit *>(QStringLiteral("textEdit"));
    QVERIFY(text->toPlainText().contains(QStringLiteral("0.05")) || text->toPlainText().contains(QStringLiteral("0-05")));
    QCOMPARE(saved(*s.message(0)), before);
}

void TestEdTreeForm::deleteNestedAttribute()
{
    Session s;
    s.edit();
    const QModelIndex ref = s.rowNamed(QStringLiteral("EDRefID"));
    s.tree()->setCurrentIndex(s.rowNamed(QStringLiteral("EDAuthor"), ref));
    QTest::keyClick(s.tree(), Qt::Key_Delete);
    QCOMPARE(s.names(ref), QStringList({"EDNo", "EDDate"}));
    QCOMPARE(s.names().count(QStringLiteral("EDAuthor")), 1);
    s.button("pushButtonSave")->click();
    auto *ed = static_cast<CED205 *>(s.message(0));
    QCOMPARE(ed->EDRefID.EDAuthor, QString());
    QCOMPARE(ed->EDRefID.EDNo, QStringLiteral("1031"));
    QCOMPARE(ed->EDAuthor, QStringLiteral("4525000000"));
}

void TestEdTreeForm::insertedRowIsLeftOut()
{
    Session s;
    const QByteArray before = saved(*s.message(0));
    s.edit();
    const int rows = s.model()->rowCount();
    const QModelIndex ref = s.rowNamed(QStringLiteral("EDRefID"));
    s.tree()->setCurrentIndex(s.rowNamed(QStringLiteral("EDDate"), ref));
    QTest::keyClick(s.tree(), Qt::Key_Insert);
    QCOMPARE(s.names(ref), QStringList({"EDNo", "", "EDDate", "EDAuthor"}));
    QCOMPARE(s.model()->rowCount(), rows);
    s.button("pushButtonSave")->click();
    QCOMPARE(saved(*s.message(0)), before);
}

void TestEdTreeForm::returnWithoutCurrentRow()
{
    Session s;
    s.edit();
    s.tree()->setCurrentIndex(QModelIndex());
    const QStringList before = s.names();
    QTest::keyClick(s.tree(), Qt::Key_Return);
    QTest::keyClick(s.tree(), Qt::Key_Delete);
    QTest::keyClick(s.tree(), Qt::Key_Insert);
    QCOMPARE(s.names(), before);
}

// Buttons answer their shortcuts with an animated click, which ends a
// moment later.
void TestEdTreeForm::shortcuts()
{
    Session s;
    s.edit();
    s.type(s.rowNamed(QStringLiteral("Balance")), QStringLiteral("12345"));
    QApplication::setActiveWindow(&s.form);
    QTest::keySequence(s.tree(), QKeySequence(QStringLiteral("Ctrl+P")));
    QTRY_VERIFY(s.viewForm.isVisible());
    QVERIFY(s.form.isVisible());
    QApplication::setActiveWindow(&s.form);
    QTest::keySequence(s.tree(), QKeySequence(QStringLiteral("Ctrl+S")));
    QTRY_VERIFY(!s.form.isVisible());
    QCOMPARE(static_cast<CED205 *>(s.message(0))->Balance, QStringLiteral("12345"));
}

// A value typed into a cell's editor and not yet committed is the window's
// change, and Ctrl+S, which leaves the editor open, saves it.
void TestEdTreeForm::saveTakesValueInOpenCell()
{
    Session s;
    s.edit();
    QApplication::setActiveWindow(&s.form);
    s.tree()->setCurrentIndex(s.rowNamed(QStringLiteral("Balance")));
    QTest::keyClick(s.tree(), Qt::Key_Return);
    auto *editor = s.tree()->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QVERIFY(!s.form.holdsChanges());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("12345"));
    QVERIFY(s.form.holdsChanges());
    QTest::keySequence(editor, QKeySequence(QStringLiteral("Ctrl+S")));
    QTRY_VERIFY(!s.form.isVisible());
    QCOMPARE(static_cast<CED205 *>(s.message(0))->Balance, QStringLiteral("12345"));
}

void TestEdTreeForm::longValueOnlyOpenedKeptWhole_data()
{
    QTest::addColumn<bool>("programClose");
    QTest::newRow("the program's close") << true;
    QTest::newRow("Ctrl+S") << false;
}

// An Annotation of 40,000 characters on one line, more than a line editor
// holds: its cell opened with Return and nothing typed holds nothing
// typed, and neither the program's close nor Ctrl+S cuts it.
void TestEdTreeForm::longValueOnlyOpenedKeptWhole()
{
    QFETCH(bool, programClose);
    CScriptedDialogs answers;
    answers.buttons << QMessageBox::Yes;
    Session s;
    auto *message = static_cast<CED205 *>(s.message(0));
    const QString annotation = QStringLiteral("Ошибка контроля реквизитов ЭПД. ").repeated(1250);
    QCOMPARE(annotation.size(), 40000);
    message->Annotation = annotation;
    s.edit();
    QApplication::setActiveWindow(&s.form);
    const QModelIndex row = s.rowNamed(QStringLiteral("Annotation"));
    s.tree()->setCurrentIndex(row);
    QTest::keyClick(s.tree(), Qt::Key_Return);
    QVERIFY(s.tree()->indexWidget(row.siblingAtColumn(1)));
    QVERIFY(!s.form.holdsChanges());

    if (programClose) {
        QList<CTypedWork *> dropLater;
        QVERIFY(unstoredWork().leaveAll(QStringLiteral("Выход"), &dropLater));
        QVERIFY(dropLater.isEmpty());
    } else {
        QTest::keySequence(s.tree(), QKeySequence(QStringLiteral("Ctrl+S")));
        QTRY_VERIFY(!s.form.isVisible());
    }
    QVERIFY(answers.messages.isEmpty());
    QCOMPARE(s.message(0), message);
    QCOMPARE(message->Annotation.size(), 40000);
    QCOMPARE(message->Annotation, annotation);
    QCOMPARE(s.replacements, 0);
}

// A message saved keeps its own encoding, namespace and prefix.
void TestEdTreeForm::keepsEncoding()
{
    Session s({QStringLiteral("ed205_utf8.xml")});
    s.message(0)->nsPrefix = QStringLiteral("x");
    s.edit();
    s.type(s.rowNamed(QStringLiteral("Annotation")), QStringLiteral("Принято — «к исполнению»"));
    s.button("pushButtonSave")->click();
    const QByteArray text = saved(*s.message(0));
    QVERIFY2(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), text.constData());
    QVERIFY(text.contains("<x:ED205 xmlns:x=\"urn:cbr-ru:ed:v2.0\""));
    QVERIFY(text.contains(QStringLiteral("Принято — «к исполнению»").toUtf8()));
}

// Opening the document's text editor and moving on leaves its bytes as
// they were, even where the codec cannot give them back (CR LF here).
void TestEdTreeForm::documentSurvivesOtherEdits()
{
    Session s({QStringLiteral("../messages/service/harness/ED501.xml")});
    const QByteArray document = static_cast<CED501 *>(s.message(0))->ProprietoryDocument;
    QVERIFY(QByteArray::fromBase64(document).contains("\r\n"));
    s.edit();
    s.tree()->setCurrentIndex(s.rowNamed(QStringLiteral("ProprietoryDocument")));
    QTest::keyClick(s.tree(), Qt::Key_Return);
    QVERIFY(s.tree()->viewport()->findChild<QPlainTextEdit *>());
    s.type(s.rowNamed(QStringLiteral("ActualReceiver")), QStringLiteral("4525225000"));
    s.button("pushButtonSave")->click();
    auto *ed = static_cast<CED501 *>(s.message(0));
    QCOMPARE(ed->ActualReceiver, QStringLiteral("4525225000"));
    QCOMPARE(ed->ProprietoryDocument, document);
}

// An attachment's cell shows its first bytes and its size, not its Base64
// text, whether read or picked; Save writes the whole attachment.
void TestEdTreeForm::attachmentShownShort()
{
    Session s({QStringLiteral("../messages/service/harness/ED501.xml")});
    QByteArray read = "%PDF-1.4 report";
    read += QByteArray(100000 - read.size(), 'r');
    static_cast<CED501 *>(s.message(0))->setProprietoryAttachment(read);
    s.edit();
    const QModelIndex cell = s.rowNamed(QStringLiteral("ProprietoryAttachment")).siblingAtColumn(1);
    QCOMPARE(cell.data(Qt::EditRole).toString(), QString::fromLatin1(read.toBase64()));
    const QString shown = cell.data().toString();
    QVERIFY2(shown.startsWith(QStringLiteral("%PDF-1.4 report")) && shown.size() < 100, qPrintable(shown));
    QVERIFY2(shown.endsWith(QStringLiteral("[Не показано байт: 99952 из 100000]")), qPrintable(shown));

    QTemporaryDir dir;
    QByteArray picked = "PK\x03\x04 archive";
    picked += QByteArray(300000, 'p');
    const QString file = dir.filePath(QStringLiteral("picked.zip"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(picked) == picked.size());
    out.close();
    CScriptedDialogs answers;
    answers.files.enqueue(file);
    s.tree()->setCurrentIndex(cell);
    QTest::keyClick(s.tree(), Qt::Key_Return);
    QTRY_VERIFY(answers.files.isEmpty() && s.tree()->viewport()->findChildren<QLabel *>().isEmpty());
    QVERIFY2(cell.data().toString().endsWith(QStringLiteral(" из %1]").arg(picked.size())),
             qPrintable(cell.data().toString()));
    s.tree()->viewport()->repaint();
    s.button("pushButtonSave")->click();
    QCOMPARE(static_cast<CED501 *>(s.message(0))->proprietoryAttachment(), picked);
}

// A large document's cell shows its first bytes and its size too; its own
// editor shows it whole, and Save writes it whole.
void TestEdTreeForm::documentShownShort()
{
    Session s({QStringLiteral("../messages/service/harness/ED501.xml")});
    QByteArray document;
    for (int line = 0; document.size() < 4 * 1024 * 1024; ++line)
        document += "<Line n=\"" + QByteArray::number(line) + "\">report text of the participants</Line>\n";
    auto *ed = static_cast<CED501 *>(s.message(0));
    const QByteArray base64 = ed->setProprietoryDocument(document);
    s.edit();
    const QModelIndex row = s.rowNamed(QStringLiteral("ProprietoryDocument"));
    const QModelIndex cell = row.siblingAtColumn(1);
    QCOMPARE(cell.data(Qt::EditRole).toString(), QString::fromLatin1(base64));
    const QString shown = cell.data().toString();
    QVERIFY2(shown.startsWith(QStringLiteral("<Line n=\"0\">")) && shown.size() < 100, qPrintable(shown));
    QVERIFY2(shown.endsWith(QStringLiteral("[Не показано байт: %1 из %2]").arg(document.size() - 48).arg(document.size())),
             qPrintable(shown));
    s.tree()->viewport()->repaint();

    s.tree()->setCurrentIndex(row);
    QTest::keyClick(s.tree(), Qt::Key_Return);
    auto *editor = s.tree()->viewport()->findChild<QPlainTextEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->toPlainText(), QString::fromLatin1(document));
    s.type(s.rowNamed(QStringLiteral("ActualReceiver")), QStringLiteral("4525225000"));
    s.button("pushButtonSave")->click();
    QCOMPARE(ed->ActualReceiver, QStringLiteral("4525225000"));
    QCOMPARE(ed->ProprietoryDocument, base64);
    QVERIFY(saved(*ed).contains("ProprietoryDocument>" + base64 + "</"));
}

namespace {

// "Счёт 170: " in UTF-8, then 9 bytes that are not UTF-8: "Привет" in
// windows-1251 and fe ff c3, each shown as U+FFFD.
QByteArray notUtf8Notice()
{
    return QStringLiteral("Счёт 170: ").toUtf8() + QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2\xfe\xff\xc3");
}

// text in codec, as the codec writes it without a byte order mark.
QByteArray encoded(const char *codec, const QString &text)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return QTextCodec::codecForName(codec)->fromUnicode(text.constData(), text.size(), &state);
}

// Text typed over the characters from the first to the second of the
// document's editor, -1 for its end; nothing typed deletes them. With
// keys, those keys are pressed where the cursor stands, then typed.
struct CTypedEdit
{
    int from;
    int to;
    QString typed;
    QString keys = QString();
};

using CTypedEdits = QVector<CTypedEdit>;

// What ends an edit of the document's cell.
enum class EditEnd { CtrlS, SaveClick, OtherCell, WindowClose, Tab, TreeKey, Cancel };

// A document as the tree editor opens it: from a file, with the file's
// encoding and content unless given.
struct CDocumentCase
{
    QString charset;
    QString file;
    QString codec;
    QByteArray document;
    QString shown;
};

// A refusal of the bytes beside an edit, as the box names them.
QString besideRefusal(const QString &codec, int count, const QString &bytes, const QString &where,
                      const QString &place)
{
    return QStringLiteral("Изменение нельзя сохранить рядом с байтами, которые не являются текстом в кодировке %1: "
                          "%2 байт (%3) в %4 документа; в тексте до изменения это %5. Документ читался бы иначе, "
                          "чем показан; эти байты можно заменить, выделив их вместе с изменяемым текстом. Документ "
                          "оставлен прежним.")
        .arg(codec, QString::number(count), bytes, where, place);
}

const QString kHarnessED501 = QStringLiteral("../messages/service/harness/ED501.xml");

void addDocumentRow(const CDocumentCase &c, const char *edit, int from, int to, const QString &typed,
                    const QByteArray &stored, const QString &refusal = QString(), EditEnd end = EditEnd::CtrlS,
                    const CTypedEdits &more = {})
{
    static const char *const kEnds[] = {"Ctrl+S", "a click on Save", "a click on another cell", "the window's close",
                                        "Tab", "a key in the tree", "Cancel"};
    const QString name = c.charset + QStringLiteral(": ") + QLatin1String(edit)
                         + (end == EditEnd::CtrlS && refusal.isEmpty() ? QString()
                                                                        : QStringLiteral(", ") + kEnds[int(end)]);
    QTest::newRow(qPrintable(name)) << c.file << c.codec << c.document << c.shown << from << to << typed << stored
                                    << refusal << int(end) << more;
}

// Edits one after another in one Save, each at places of the text the one
// before left.
void addEditsRow(const CDocumentCase &c, const char *edit, const CTypedEdits &edits, const QByteArray &stored)
{
    const CTypedEdit &first = edits.first();
    addDocumentRow(c, edit, first.from, first.to, first.typed, stored, QString(), EditEnd::CtrlS, edits.mid(1));
}

// The characters of shown from the first of part, and after it.
CTypedEdit over(const QString &shown, const QString &part, const QString &typed)
{
    const int at = int(shown.indexOf(part));
    return CTypedEdit{at, at + int(part.size()), typed};
}

// Every way the user ends an edit that is refused.
void addRefusedRows(const CDocumentCase &c, const char *edit, int from, int to, const QString &typed,
                    const QString &refusal, const QList<EditEnd> &ends)
{
    for (const EditEnd end : ends)
        addDocumentRow(c, edit, from, to, typed, QByteArray(), refusal, end);
}

// A session of count edits of document, a UTF-8 document each of whose
// bytes is a character of its own, and undos and redos among them: each
// edit a letter typed, a character deleted or one typed over, away from
// the edit before it, so that each is an undo step of its own. The bytes
// the session leaves go to *stored.
CTypedEdits longSession(const QByteArray &document, int count, quint32 seed, QByteArray *stored)
{
    // The bytes of each character after each step, with where its edit
    // was; then the steps undone.
    struct CStep
    {
        QVector<QByteArray> units;
        int at;
    };
    QVector<CStep> steps{{{}, -10}};
    for (const char byte : document)
        steps.first().units << QByteArray(1, byte);
    int done = 0;
    int lastAt = -10;
    CTypedEdits edits;
    QRandomGenerator random(seed);
    for (int made = 0; made < count;) {
        const int choice = random.bounded(20);
        if (choice < 2 && done > 0) {
            edits << CTypedEdit{0, 0, QString(), QStringLiteral("Ctrl+Z")};
            --done;
            continue;
        }
        if (choice < 3 && done + 1 < steps.size()) {
            edits << CTypedEdit{0, 0, QString(), QStringLiteral("Ctrl+Shift+Z")};
            ++done;
            continue;
        }
        QVector<QByteArray> units = steps.at(done).units;
        const int at = random.bounded(units.size() + 1);
        if (qAbs(at - lastAt) < 3 || qAbs(at - steps.at(done).at) < 3)
            continue;
        const QString letter(QChar(ushort('a' + made % 26)));
        const int removed = at < units.size() ? random.bounded(2) : 0;
        const QString typed = removed == 0 || random.bounded(2) ? letter : QString();
        units.remove(at, removed);
        if (!typed.isEmpty())
            units.insert(at, typed.toLatin1());
        edits << CTypedEdit{at, at + removed, typed};
        steps.resize(++done);
        steps << CStep{units, at};
        lastAt = at;
        ++made;
    }
    stored->clear();
    for (const QByteArray &unit : steps.at(done).units)
        *stored += unit;
    return edits;
}

} // namespace

Q_DECLARE_METATYPE(CTypedEdits)

void TestEdTreeForm::documentReadsBackAsShown_data()
{
    QTest::addColumn<QString>("file");
    // The message's encoding and its document's bytes, when not the file's.
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("shown");
    // Typed over the characters from the first to the second of the text
    // shown, -1 for its end; nothing typed deletes them.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("end");
    // Edits after the first, in the same Save.
    QTest::addColumn<CTypedEdits>("more");

    const QList<EditEnd> everyEnd = {EditEnd::CtrlS,       EditEnd::SaveClick, EditEnd::OtherCell,
                                     EditEnd::WindowClose, EditEnd::Tab,       EditEnd::TreeKey};
    const QList<EditEnd> mainEnds = {EditEnd::CtrlS, EditEnd::SaveClick, EditEnd::OtherCell};

    // An odd byte in the middle: ff is no text of UTF-8; 98, which
    // windows-1251 does not define, reads as U+0098, and its document is all
    // text.
    struct COddByte
    {
        const char *codec;
        QByteArray odd;
        QChar shown;
    };
    for (const COddByte &odd : {COddByte{"UTF-8", "\xff", QChar(0xfffd)}, COddByte{"windows-1251", "\x98", QChar(0x98)}}) {
        const QByteArray head = encoded(odd.codec, QStringLiteral("Счёт "));
        const QByteArray tail = encoded(odd.codec, QStringLiteral(" 170"));
        const QByteArray doc = head + odd.odd + tail;
        const CDocumentCase c{odd.codec, kHarnessED501, odd.codec, doc,
                              QStringLiteral("Счёт ") + odd.shown + QStringLiteral(" 170")};
        addDocumentRow(c, "typed at the start", 0, 0, "x", "x" + doc);
        addDocumentRow(c, "typed in the middle", 2, 2, "Ж",
                       encoded(odd.codec, QStringLiteral("СчЖ")) + doc.mid(encoded(odd.codec, "Сч").size()));
        addDocumentRow(c, "typed at the end", -1, -1, "x", doc + "x");
        addDocumentRow(c, "deleted next to an odd byte", 6, 7, "", head + odd.odd + tail.mid(1));
        addDocumentRow(c, "the odd byte typed over", 5, 6, "x", head + "x" + tail);
        addDocumentRow(c, "the odd byte deleted", 5, 6, "", head + tail);
        addDocumentRow(c, "all retyped", 0, -1, "Итог 200", encoded(odd.codec, QStringLiteral("Итог 200")));
    }
    addRefusedRows(CDocumentCase{"windows-1251", kHarnessED501, "windows-1251", QByteArray("\xd1\xf7\xe5\xf2"),
                                 QStringLiteral("Счет")},
                   "a character it lacks typed", 0, 0, "Ω",
                   QStringLiteral("В кодировке windows-1251 нет символа «Ω» (U+03A9): строка 1, позиция 1. Документ "
                                  "оставлен прежним."),
                   mainEnds);
    const QByteArray notice = notUtf8Notice();
    const CDocumentCase noticed{"UTF-8 notice", kHarnessED501, "UTF-8", notice,
                                QStringLiteral("Счёт 170: ") + QString(9, QChar(0xfffd))};
    addDocumentRow(noticed, "typed between stray bytes", 13, 13, "x", notice.left(17) + "x" + notice.mid(17));
    addDocumentRow(noticed, "stray bytes typed over", 11, 13, "x", notice.left(15) + "x" + notice.mid(17));
    addDocumentRow(noticed, "the first of stray bytes in a row deleted", 10, 11, "", notice.left(14) + notice.mid(15));
    const QByteArray marked = "\xef\xbb\xbf" + QStringLiteral("Отчёт").toUtf8();
    const CDocumentCase u8Marked{"UTF-8 with a byte order mark", kHarnessED501, "UTF-8", marked,
                                 QStringLiteral("\uFEFFОтчёт")};
    addDocumentRow(u8Marked, "typed at the end", -1, -1, "x", marked + "x");
    const QByteArray unfinished = QStringLiteral("Счёт 170").toUtf8() + "\xe2\x82";
    const CDocumentCase u8Unfinished{"UTF-8 unfinished at the end", kHarnessED501, "UTF-8", unfinished,
                                     QStringLiteral("Счёт 170\uFFFD")};
    addRefusedRows(u8Unfinished, "typed at the end", -1, -1, "x",
                   besideRefusal("UTF-8", 2, "e2 82", "байтах 13–14", "строка 1, позиция 9"), mainEnds);
    addDocumentRow(u8Unfinished, "the stray bytes typed over", 8, 9, "x", unfinished.left(12) + "x");

    // A file declared UTF-16 whose document has a big-endian mark.
    const QByteArray bigMark("\xfe\xff");
    const CDocumentCase be{"UTF-16, big-endian mark", QStringLiteral("ed501_utf16.xml"), QString(), QByteArray(),
                           QStringLiteral("Привет")};
    addDocumentRow(be, "typed at the start", 0, 0, "x", bigMark + encoded("UTF-16BE", QStringLiteral("xПривет")));
    addDocumentRow(be, "typed in the middle", 3, 3, "x", bigMark + encoded("UTF-16BE", QStringLiteral("Приxвет")));
    addDocumentRow(be, "typed at the end", -1, -1, "x", bigMark + encoded("UTF-16BE", QStringLiteral("Приветx")));
    addDocumentRow(be, "all retyped", 0, -1, "Итог", bigMark + encoded("UTF-16BE", QStringLiteral("Итог")));
    // A little-endian mark, and an odd byte at the end.
    const QByteArray littleMark("\xff\xfe");
    const QByteArray utf16 = littleMark + encoded("UTF-16LE", QStringLiteral("Привет")) + "!";
    const CDocumentCase le{"UTF-16, little-endian mark", kHarnessED501, "UTF-16", utf16,
                           QStringLiteral("Привет\uFFFD")};
    addDocumentRow(le, "typed at the start", 0, 0, "x", littleMark + encoded("UTF-16LE", "x") + utf16.mid(2));
    addDocumentRow(le, "typed in the middle", 3, 3, "x",
                   littleMark + encoded("UTF-16LE", QStringLiteral("Приxвет")) + "!");
    addDocumentRow(le, "deleted next to a stray byte", 5, 6, "",
                   littleMark + encoded("UTF-16LE", QStringLiteral("Приве")) + "!");
    addDocumentRow(le, "the stray byte typed over", 6, 7, "x",
                   littleMark + encoded("UTF-16LE", QStringLiteral("Приветx")));
    addDocumentRow(le, "the stray byte deleted", 6, 7, "", littleMark + encoded("UTF-16LE", QStringLiteral("Привет")));
    addDocumentRow(le, "all retyped", 0, -1, "Итог", littleMark + encoded("UTF-16LE", QStringLiteral("Итог")));
    addRefusedRows(le, "typed at the end", -1, -1, "x",
                   besideRefusal("UTF-16", 1, "21", "байте 15", "строка 1, позиция 7"), mainEnds);

    // A file declared ISO-2022-JP: "ab漢字cd", the kanji after an escape to
    // JIS X 0208 and the rest after one back to ASCII.
    const QByteArray toKanji("\x1b$B");
    const QByteArray toAscii("\x1b(B");
    const CDocumentCase jis{"ISO-2022-JP", QStringLiteral("ed501_iso2022jp.xml"), QString(), QByteArray(),
                            QStringLiteral("ab漢字cd")};
    addDocumentRow(jis, "typed at the start", 0, 0, "x", "xab" + toKanji + "4A;z" + toAscii + "cd");
    addDocumentRow(jis, "typed in the middle", 3, 3, "x",
                   "ab" + toKanji + "4A" + toAscii + "x" + toKanji + ";z" + toAscii + "cd");
    addDocumentRow(jis, "typed at the end", -1, -1, "x", "ab" + toKanji + "4A;z" + toAscii + "cdx");
    addDocumentRow(jis, "all retyped", 0, -1, "字", toKanji + ";z");
    // 80 is no text of it.
    const QByteArray strayJis = "ab" + toKanji + "4A;z" + toAscii + "c\x80" + "d";
    const CDocumentCase jisStray{"ISO-2022-JP, a stray byte", kHarnessED501, "ISO-2022-JP", strayJis,
                                 QStringLiteral("ab漢字c\uFFFDd")};
    addDocumentRow(jisStray, "typed in the middle", 3, 3, "x",
                   "ab" + toKanji + "4A" + toAscii + "x" + toKanji + ";z" + toAscii + "c\x80" + "d");
    addDocumentRow(jisStray, "deleted next to a stray byte", 4, 5, "", "ab" + toKanji + "4A;z" + toAscii + "\x80" + "d");
    addDocumentRow(jisStray, "the stray byte typed over", 5, 6, "x", "ab" + toKanji + "4A;z" + toAscii + "cxd");
    addDocumentRow(jisStray, "the stray byte deleted", 5, 6, "", "ab" + toKanji + "4A;z" + toAscii + "cd");

    // A lead byte without its trail byte, a blank after it, between
    // characters of two bytes.
    struct CLeadByte
    {
        const char *codec;
        QString before;
        QByteArray lead;
        QString after;
    };
    for (const CLeadByte &lead : {CLeadByte{"Shift_JIS", QStringLiteral("あい"), "\x82", QStringLiteral("う")},
                                  CLeadByte{"GB18030", QStringLiteral("汉字"), "\x81", QStringLiteral("文")}}) {
        const QByteArray doc = encoded(lead.codec, lead.before) + lead.lead + " " + encoded(lead.codec, lead.after);
        const CDocumentCase c{lead.codec, kHarnessED501, lead.codec, doc, lead.before + QChar(0xfffd) + " " + lead.after};
        addDocumentRow(c, "typed at the start", 0, 0, "x", "x" + doc);
        addDocumentRow(c, "typed in the middle", 1, 1, "x", doc.left(2) + "x" + doc.mid(2));
        addDocumentRow(c, "typed at the end", -1, -1, "x", doc + "x");
        addDocumentRow(c, "deleted next to a stray byte", 1, 2, "", doc.left(2) + doc.mid(4));
        addDocumentRow(c, "the stray byte typed over", 2, 3, "x", doc.left(4) + "x" + doc.mid(5));
        addDocumentRow(c, "the stray byte deleted", 2, 3, "", doc.left(4) + doc.mid(5));
        addDocumentRow(c, "all retyped", 0, -1, lead.after, encoded(lead.codec, lead.after));
        const QString joined =
            besideRefusal(lead.codec, 1, QString::fromLatin1(lead.lead.toHex()), "байте 5", "строка 1, позиция 3");
        addRefusedRows(c, "the blank after a stray byte deleted", 3, 4, "", joined, everyEnd);
        addRefusedRows(c, "typed right after a stray byte", 3, 3, "x", joined, mainEnds);
        addDocumentRow(c, "the blank after a stray byte deleted", 3, 4, "", QByteArray(), joined, EditEnd::Cancel);
        addEditsRow(c, "typed at the start and at the end", {{0, 0, "x"}, {-1, -1, "y"}}, "x" + doc + "y");
    }

    // Two edits with bytes that are no text between them: a windows-1251
    // notice in a UTF-8 or a Shift_JIS message.
    const QString sum = QStringLiteral("Счёт 15 на сумму 100 руб.");
    const QByteArray cp1251 = encoded("windows-1251", sum);
    const QByteArray twoChanged = encoded("windows-1251", QStringLiteral("Счёт 16 на сумму 200 руб."));
    for (const char *codec : {"UTF-8", "Shift_JIS"}) {
        const QString shown = textOfBytes(QTextCodec::codecForName(codec), cp1251);
        const CDocumentCase c{QStringLiteral("windows-1251 in ") + codec, kHarnessED501, codec, cp1251, shown};
        addEditsRow(c, "two numbers changed", {over(shown, "15", "16"), over(shown, "100", "200")}, twoChanged);
        addEditsRow(c, "typed at the start and at the end", {{0, 0, "A"}, {-1, -1, "Z"}}, "A" + cp1251 + "Z");
    }
    const CDocumentCase inUtf8{"windows-1251 in UTF-8", kHarnessED501, "UTF-8", cp1251,
                               textOfBytes(QTextCodec::codecForName("UTF-8"), cp1251)};
    addEditsRow(inUtf8, "a letter on each side of a stray byte", {{0, 0, "x"}, {2, 2, "y"}},
                "x" + cp1251.left(1) + "y" + cp1251.mid(1));
    // The second edit takes a stray byte in the middle of a run of them,
    // which shows as the others do.
    const qsizetype sumAt = sum.indexOf(QStringLiteral("сумму"));
    addEditsRow(inUtf8, "a number changed, then the third of stray bytes in a row typed over",
                {over(inUtf8.shown, "15", "16"), {int(sumAt) + 2, int(sumAt) + 3, "Y"}},
                encoded("windows-1251", QStringLiteral("Счёт 16 на суYму 100 руб.")));
    addEditsRow(inUtf8, "a number changed, then the second of two stray bytes deleted",
                {over(inUtf8.shown, "100", "200"), {9, 10, ""}},
                encoded("windows-1251", QStringLiteral("Счёт 15 н сумму 200 руб.")));
    addEditsRow(inUtf8, "the third of stray bytes in a row typed over, then a number changed",
                {{int(sumAt) + 2, int(sumAt) + 3, "Y"}, over(inUtf8.shown, "100", "200")},
                encoded("windows-1251", QStringLiteral("Счёт 15 на суYму 200 руб.")));
    addEditsRow(inUtf8, "a stray byte typed over and taken back, then another typed over",
                {{1, 2, "Y"}, {0, 0, QString(), QStringLiteral("Ctrl+Z")}, {2, 3, "Z"}},
                encoded("windows-1251", QStringLiteral("СчZт 15 на сумму 100 руб.")));
    addEditsRow(inUtf8, "a stray byte typed over, taken back and put back, then another typed over",
                {{1, 2, "Y"}, {0, 0, QString(), QStringLiteral("Ctrl+Z")}, {0, 0, QString(), QStringLiteral("Ctrl+Shift+Z")},
                 {2, 3, "Z"}},
                encoded("windows-1251", QStringLiteral("СYZт 15 на сумму 100 руб.")));
    const QByteArray strayRun("15 \x80\xfd\xa0\xfd 100");
    const CDocumentCase sjisRun{"Shift_JIS, a run of stray bytes", kHarnessED501, "Shift_JIS", strayRun,
                                QStringLiteral("15 \uFFFD\uFFFD\uFFFD\uFFFD 100")};
    addEditsRow(sjisRun, "a number changed, then the third of stray bytes in a row typed over",
                {{0, 2, "16"}, {5, 6, "Y"}}, QByteArray("16 \x80\xfdY\xfd 100"));
    addEditsRow(inUtf8, "typed at the start, then all selected and retyped",
                {{0, 0, "x"}, {0, 0, QStringLiteral("Итог"), QStringLiteral("Ctrl+A")}},
                QStringLiteral("Итог").toUtf8());
    addEditsRow(le, "typed at the start and before the stray byte", {{0, 0, "x"}, {7, 7, "y"}},
                littleMark + encoded("UTF-16LE", QStringLiteral("xПриветy")) + "!");
    // 00 11 00 00 is past U+10FFFF: Qt reads it as two lone halves of a
    // pair, which write otherwise.
    const QByteArray utf32Mark("\x00\x00\xfe\xff", 4);
    const QByteArray utf32 = utf32Mark + QByteArray("\x00\x00\x00\x41\x00\x11\x00\x00\x00\x00\x00\x42", 12);
    addEditsRow(CDocumentCase{"UTF-32, past U+10FFFF", kHarnessED501, "UTF-32", utf32,
                              "A" + QString(2, QChar(0xdc00)) + "B"},
                "typed at the start and at the end", {{0, 0, "x"}, {-1, -1, "y"}},
                utf32Mark + QByteArray("\x00\x00\x00x", 4) + utf32.mid(4) + QByteArray("\x00\x00\x00y", 4));
    const QByteArray ab = utf32Mark + QByteArray("\x00\x00\x00\x41\x00\x00\x00\x42", 8);
    addDocumentRow(CDocumentCase{"UTF-32, big-endian mark", kHarnessED501, "UTF-32", ab, "AB"},
                   "a character beyond the BMP typed", 1, 1, "😀",
                   utf32Mark + QByteArray("\x00\x00\x00\x41\x00\x01\xf6\x00\x00\x00\x00\x42", 12));
    addEditsRow(jisStray, "typed at the start and at the end", {{0, 0, "x"}, {-1, -1, "y"}}, "x" + strayJis + "y");
    // Each byte of windows-1251 letters is a stand-in of UTF-8 of its own.
    const QByteArray strayLines =
        encoded("windows-1251", QStringLiteral("Счет 15 на сумму 100 руб.\nОплата 17\n").repeated(8));
    const CDocumentCase session{"windows-1251 in UTF-8", kHarnessED501, "UTF-8", strayLines,
                                textOfBytes(QTextCodec::codecForName("UTF-8"), strayLines)};
    QByteArray afterSession;
    const CTypedEdits sessionEdits = longSession(strayLines, 2000, 100, &afterSession);
    addEditsRow(session, "2,000 edits apart, with undos and redos", sessionEdits, afterSession);
    // Back to ASCII at the end of each line, which stays.
    const QByteArray jisLines = "ab" + toKanji + "4A" + toAscii + "\n" + toKanji + ";z" + toAscii;
    const CDocumentCase jisClosed{"ISO-2022-JP, back to ASCII at the end", kHarnessED501, "ISO-2022-JP", jisLines,
                                  QStringLiteral("ab漢\n字")};
    addDocumentRow(jisClosed, "two letters typed at the start", 0, 0, "xy", "xy" + jisLines);
    addEditsRow(jisClosed, "a kanji typed in the first line, taken back and made again",
                {{3, 3, QStringLiteral("字")}, {0, 0, QString(), QStringLiteral("Ctrl+Z")},
                 {0, 0, QString(), QStringLiteral("Ctrl+Shift+Z")}},
                "ab" + toKanji + "4A;z" + toAscii + "\n" + toKanji + ";z" + toAscii);
    for (const char *codec : {"UTF-16", "UTF-32"}) {
        const CDocumentCase empty{QStringLiteral("%1, empty").arg(codec), kHarnessED501, codec, QByteArray(), QString()};
        addEditsRow(empty, "typed and deleted", {{0, 0, "x"}, {0, 1, ""}}, QByteArray());
    }
}

// Text typed into the document, the edit ended as the row says: the bytes
// stored read back, through the message's encoding, as the text the window
// showed, and keep every byte not typed over. An edit that cannot be stored
// so is refused, naming why, whatever ended it: the window, the document's
// editor and what was typed stay, the message is left as it was, and the
// Save does not go on with the other values. Cancel drops the edit.
void TestEdTreeForm::documentReadsBackAsShown()
{
    QFETCH(QString, file);
    QFETCH(QString, codec);
    QFETCH(QByteArray, document);
    QFETCH(QString, shown);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    QFETCH(QString, refusal);
    QFETCH(int, end);
    QFETCH(CTypedEdits, more);

    Session s({file});
    auto *ed = static_cast<CED501 *>(s.message(0));
    if (!codec.isEmpty()) {
        ed->setCodec(QTextCodec::codecForName(codec.toLatin1()));
        ed->setProprietoryDocument(document);
    }
    const QByteArray before = ed->ProprietoryDocument;
    const QString receiver = ed->ActualReceiver;
    s.edit();
    QApplication::setActiveWindow(&s.form);
    s.type(s.rowNamed(QStringLiteral("ActualReceiver")), QStringLiteral("4525225000"));
    const QModelIndex row = s.rowNamed(QStringLiteral("ProprietoryDocument"));
    s.tree()->setCurrentIndex(row);
    QTest::keyClick(s.tree(), Qt::Key_Return);
    auto *editor = s.tree()->viewport()->findChild<QPlainTextEdit *>();
    QVERIFY(editor);
    QCOMPARE(heldText(editor), shown);
    editor->setFocus();
    for (const CTypedEdit &edit : CTypedEdits{{from, to, typed}} + more) {
        if (!edit.keys.isEmpty()) {
            QTest::keySequence(editor, QKeySequence(edit.keys));
        } else {
            QTextCursor cursor = editor->textCursor();
            cursor.setPosition(edit.from < 0 ? editor->document()->characterCount() - 1 : edit.from);
            cursor.setPosition(edit.to < 0 ? editor->document()->characterCount() - 1 : edit.to,
                               QTextCursor::KeepAnchor);
            editor->setTextCursor(cursor);
        }
        if (edit.typed.isEmpty() && edit.keys.isEmpty()) {
            QTest::keyClick(editor, Qt::Key_Delete);
        } else if (!edit.typed.isEmpty()) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, edit.typed);
            QApplication::sendEvent(editor, &press);
        }
    }
    const QString inWindow = heldText(editor);
    if (QTest::currentDataTag() == QLatin1String("UTF-16, big-endian mark: typed at the end"))
        QVERIFY(saveScreenshot(&s.form, QStringLiteral("edtreeform_document_utf16")));

    CScriptedDialogs answers;
    // The box takes the focus.
    answers.beforeNextAnswer = [&s] { s.tree()->setFocus(); };
    const QModelIndex otherCell = s.rowNamed(QStringLiteral("EDNo")).siblingAtColumn(1);
    switch (EditEnd(end)) {
    case EditEnd::CtrlS:
        QTest::keySequence(editor, QKeySequence(QStringLiteral("Ctrl+S")));
        break;
    case EditEnd::SaveClick:
        QTest::mouseClick(s.button("pushButtonSave"), Qt::LeftButton);
        break;
    case EditEnd::OtherCell:
        QTest::mouseClick(s.tree()->viewport(), Qt::LeftButton, {}, s.tree()->visualRect(otherCell).center());
        break;
    case EditEnd::WindowClose:
        s.form.close();
        break;
    case EditEnd::Tab:
        QTest::keyClick(editor, Qt::Key_Tab);
        break;
    case EditEnd::TreeKey:
        s.tree()->setFocus();
        QVERIFY(answers.messages.isEmpty());
        QTest::keyClick(s.tree(), Qt::Key_Up);
        break;
    case EditEnd::Cancel:
        QTest::mouseClick(s.button("pushButtonCancel"), Qt::LeftButton);
        QVERIFY(!s.form.isVisible());
        QVERIFY(answers.messages.isEmpty());
        QCOMPARE(ed->ProprietoryDocument, before);
        return;
    }
    if (refusal.isEmpty()) {
        QTRY_VERIFY(!s.form.isVisible());
        QVERIFY(answers.messages.isEmpty());
        QCOMPARE(ed->proprietoryDocument().toHex(' '), stored.toHex(' '));
        QCOMPARE(textOfBytes(ed->codec(), ed->proprietoryDocument()), inWindow);
        QCOMPARE(ed->ActualReceiver, QStringLiteral("4525225000"));
        return;
    }
    QTRY_COMPARE(answers.messages.size(), 1);
    QCOMPARE(answers.messages.first().title, QStringLiteral("Документ ЭС"));
    QCOMPARE(answers.messages.first().text, refusal);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(s.form.isVisible());
    QCOMPARE(s.tree()->viewport()->findChild<QPlainTextEdit *>(), editor);
    QVERIFY(editor->isVisible());
    QVERIFY(editor->hasFocus());
    QCOMPARE(heldText(editor), inWindow);
    QCOMPARE(s.tree()->currentIndex().siblingAtColumn(0), row);
    QCOMPARE(ed->ProprietoryDocument, before);
    QCOMPARE(ed->ActualReceiver, receiver);
    if (QTest::currentDataTag() == QLatin1String("UTF-8 unfinished at the end: typed at the end, a click on Save"))
        QVERIFY(saveScreenshot(&s.form, QStringLiteral("edtreeform_document_refused")));
}

// The table may lose the message while the window is open: Save refuses,
// nothing is written anywhere.
void TestEdTreeForm::messageRemovedMeanwhile()
{
    Session s({kED205, QStringLiteral("../messages/service/harness/ED201.xml")});
    s.edit(0);
    CScriptedDialogs answers;
    answers.buttons << QMessageBox::Yes;
    s.pickType(QStringLiteral("ED208"));
    s.messages.removeRows(0, 1);
    s.button("pushButtonSave")->click();
    QCOMPARE(answers.messages.size(), 2);
    QCOMPARE(answers.messages.at(1).title, QStringLiteral("Сохранение ЭС"));
    QCOMPARE(s.replacements, 0);
    QCOMPARE(s.store.rows.size(), 1);
    QCOMPARE(s.message(0)->nodeName, QStringLiteral("ED201"));
    // Print still shows what the tree holds.
    s.button("pushButtonPrint")->click();
    QVERIFY(s.viewForm.isVisible());
}

void TestEdTreeForm::roundTrip_data()
{
    QTest::addColumn<QString>("file");
    const QStringList files = roundTripFixtures();
    QVERIFY(files.size() > 80);
    for (const QString &file : files)
        QTest::newRow(qPrintable(QString(file).remove(QStringLiteral("../messages/")))) << file;
}

// Read into the tree, written back into a fresh message, saved: the file
// as it was.
void TestEdTreeForm::roundTrip()
{
    QFETCH(QString, file);
    std::unique_ptr<CED> message(readFixture(file));
    QVERIFY(message);
    ViewForm viewForm;
    EdTreeForm form(&viewForm);
    form.setEd(nullptr, message.get(), 0);
    QVERIFY(form.findChild<QTreeView *>()->model()->rowCount() > 0);
    form.findChild<QPushButton *>(QStringLiteral("pushButtonSave"))->click();
    QCOMPARE(saved(*message), fixture(file));
}

void TestEdTreeForm::editChangesThatValueAlone_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("path"); // of the row typed into
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("before"); // in the file, once
    QTest::addColumn<QByteArray>("after");  // in the saved file in its place
    QTest::newRow("value of an attribute")
        << "ed207_no_filedate.xml" << QStringList{"EDInfo:1", "Sum"} << "2345001"
        << QByteArray("Sum=\"2345000\"") << QByteArray("Sum=\"2345001\"");
    QTest::newRow("attribute the file lacked")
        << "ed207_no_filedate.xml" << QStringList{"EDInfo:1", "FileDate"} << "2024-03-12"
        << QByteArray("<ed:EDInfo Sum=\"2345000\">")
        << QByteArray("<ed:EDInfo Sum=\"2345000\" FileDate=\"2024-03-12\">");
    QTest::newRow("attribute the file lacked, given 0")
        << "ed211_no_outbal.xml" << QStringList{"OutBal"} << "0" << QByteArray(" EnterBal=")
        << QByteArray(" OutBal=\"0\" EnterBal=");
    QTest::newRow("element the file lacked")
        << "packetepd_ed105_no_partial.xml" << QStringList{"ED105", "PartialPayt", "SumResidualPayt"}
        << "100000" << QByteArray("EDAuthor=\"4030000000\"/>\n")
        << QByteArray("EDAuthor=\"4030000000\"/>\n        <ed:PartialPayt SumResidualPayt=\"100000\"/>\n");
}

// Save gives back the file with the one value typed and nothing else: rows
// the file lacked stay out unless they are given a value.
void TestEdTreeForm::editChangesThatValueAlone()
{
    QFETCH(QString, file);
    QFETCH(QStringList, path);
    QFETCH(QString, value);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QByteArray expected = fixture(file);
    QCOMPARE(expected.count(before), 1);
    expected.replace(before, after);
    std::unique_ptr<CED> message(readFixture(file));
    QVERIFY(message);
    Session s{QStringList()};
    s.form.setEd(nullptr, message.get(), 0);
    const QModelIndex row = s.rowAt(path);
    QVERIFY(row.isValid());
    s.type(row, value);
    s.button("pushButtonSave")->click();
    QCOMPARE(saved(*message), expected);
}

void TestEdTreeForm::saveNamesTotalsNotItsParts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("path"); // of the row typed into
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("named"); // the box's text before its question
    QTest::addColumn<bool>("yes"); // the answer
    QTest::addColumn<QString>("sum"); // the packet's row shows, once stored
    const QString packet = QStringLiteral("../shell/packetepd.xml");
    const QString payments = QStringLiteral("../messages/payment/packetepd_payments.xml");
    const QString recounted = QStringLiteral("Будут заменены итогами ЭС пакета:\nPacketEPD: ");
    QTest::newRow("Sum typed") << packet << QStringList{"Sum"} << "1"
                               << recounted + "Sum 0.01 не равна итогу ЭС 147350.00" << true
                               << "147350-00";
    QTest::newRow("Sum typed, then \"Нет\"") << packet << QStringList{"Sum"} << "1"
                                             << recounted + "Sum 0.01 не равна итогу ЭС 147350.00"
                                             << false << "147350-00";
    QTest::newRow("EDQuantity typed") << packet << QStringList{"EDQuantity"} << "4"
                                      << recounted + "EDQuantity 4, ЭС в пакете: 3" << true << "147350-00";
    QTest::newRow("a payment's Sum typed") << packet << QStringList{"ED101:1", "Sum"} << "100"
                                           << recounted + "Sum 147350.00 не равна итогу ЭС 127501.00"
                                           << true << "127501-00";
    QTest::newRow("a payment's Sum no amount")
        << packet << QStringList{"ED101:1", "Sum"} << "12.50"
        << "Остаются в ЭС как есть, но сохранение ЭС в файл будет отклонено, пока они не исправлены:\n"
           "PacketEPD, ЭС № 2 (ED101): Sum \"12.50\" — не сумма в копейках (нужно целое число от 1 до 18 цифр, без "
           "знака).\n\nОстаются в ЭС как есть:\nPacketEPD: Sum 147350.00 не сверена: в ЭС № 2 (ED101) Sum "
           "\"12.50\" — не сумма"
        << true << "147350-00 ≠ ?";
    QTest::newRow("a register's Sum typed")
        << payments << QStringList{"ED108", "Sum"} << "999"
        << "Остаются в ЭС как есть:\nPacketEPD, ЭС № 6 (ED108): Sum 9.99 не равна итогу реестра 12400.00 "
           "(переводов: 2); при сохранении ЭС в файл будет записан итог реестра."
        << true << "344750-92";
    QTest::newRow("nothing off") << packet << QStringList{"SessionID"} << "3" << "" << true
                                 << "147350-00";
}

// A save whose packet holds a count or total its messages do not give, or
// a register whose Sum its transfers do not give, names them as the XML
// window does, and what the row will take in their place, before it
// stores; "Нет" keeps the tree and the packet as they were.
void TestEdTreeForm::saveNamesTotalsNotItsParts()
{
    QFETCH(QString, file);
    QFETCH(QStringList, path);
    QFETCH(QString, value);
    QFETCH(QString, named);
    QFETCH(bool, yes);
    QFETCH(QString, sum);
    CScriptedDialogs answers;
    answers.buttons << (yes ? QMessageBox::Yes : QMessageBox::No);
    Session s({file});
    CPacketEPDModel packets(&s.store, nullptr);
    QTableView packetTable;
    packetTable.setModel(&packets);
    CED *before = s.store.packets.at(0);
    const QByteArray held = before->rendering();
    s.form.setEd(&packetTable, before, 0);
    const QModelIndex row = s.rowAt(path);
    QVERIFY(row.isValid());
    s.type(row, value);
    s.button("pushButtonSave")->click();

    if (named.isEmpty()) {
        QVERIFY(answers.messages.isEmpty());
    } else {
        QCOMPARE(answers.messages.size(), 1);
        QCOMPARE(answers.messages.first().title, QStringLiteral("Сохранение ЭС"));
        QCOMPARE(answers.messages.first().text,
                 named + QStringLiteral("\n\nСохранить ЭС? «Нет» оставит реквизиты для исправления."));
        QCOMPARE(answers.messages.first().defaultButton, QMessageBox::No);
    }
    const bool stored = yes;
    QCOMPARE(s.form.isVisible(), !stored);
    QCOMPARE(s.replacements, stored ? 1 : 0);
    if (!stored) {
        QCOMPARE(s.store.packets.at(0), before);
        QCOMPARE(before->rendering(), held);
        QCOMPARE(s.valueOf(s.rowAt(path)), value);
        QVERIFY(saveScreenshot(&s.form, QStringLiteral("edtreeform_packet_sum_kept")));
        return;
    }
    QCOMPARE(packets.index(0, 4).data().toString(), sum);
    QCOMPARE(packets.index(0, 3).data().toString(), QString::number(s.store.packets.at(0)->itemCount()));
}

void TestEdTreeForm::totalsPast18DigitsRefused_data()
{
    QTest::addColumn<QStringList>("path"); // of the row typed into
    QTest::addColumn<QString>("reason");
    QTest::newRow("a payment's Sum past its packet's 18 digits")
        << QStringList{"Sum"}
        << "Сумма ЭС пакета PacketEPD больше 18 цифр: итог в поле Sum не помещается (не больше "
           "999999999999999999 коп.).";
    QTest::newRow("a register's transfers past 18 digits")
        << QStringList{"CreditTransferTransactionInfo:2", "TransactionSum"}
        << "ED108, перевод № 3: Сумма переводов реестра ED108 больше 18 цифр: итог в поле Sum не помещается (не "
           "больше 999999999999999999 коп.).";
}

// A payment whose amount would take its register's total, or its packet's,
// past 18 digits is refused as binding refuses it, naming the total: the
// tree stays for correcting, and the table as it was.
void TestEdTreeForm::totalsPast18DigitsRefused()
{
    QFETCH(QStringList, path);
    QFETCH(QString, reason);
    CScriptedDialogs answers;
    Session s(QStringList{});
    const bool inRegister = path.size() > 1;
    CED *edited = inRegister ? registerOrder(QStringLiteral("7"), QStringLiteral("600"), {"100", "200", "300"})
                             : payment(QStringLiteral("2"), 200);
    CED *packet = packetOf(QStringLiteral("9"), {payment(QStringLiteral("1"), 1), edited});
    s.store.add(packet, false);
    CEPDModel payments(&s.store, nullptr);
    CPacketEPDModel packets(&s.store, nullptr);
    s.table.setModel(&payments);
    const QByteArray bytes = edited->rendering();
    const QString shown = packets.index(0, 4).data().toString();
    s.form.setEd(&s.table, edited, 1);
    s.type(s.rowAt(path), QStringLiteral("999999999999999999"));
    s.button("pushButtonSave")->click();

    QCOMPARE(answers.messages.size(), 1);
    QCOMPARE(answers.messages.first().title, QStringLiteral("Сохранение ЭС"));
    QCOMPARE(answers.messages.first().text, QStringLiteral("ЭС %1 не сохранён: %2").arg(edited->nodeName, reason));
    QVERIFY(s.form.isVisible());
    QCOMPARE(s.valueOf(s.rowAt(path)), QStringLiteral("999999999999999999"));
    QCOMPARE(s.store.rows.at(1).document, edited);
    QCOMPARE(edited->rendering(), bytes);
    QCOMPARE(packets.index(0, 4).data().toString(), shown);
}

void TestEdTreeForm::packetTotalPast18DigitsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("first"); // the first message's Sum; the ED108's transfers are 1, 2 and 3
    QTest::addColumn<QStringList>("path"); // of the row typed into
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason"); // of the refusal; none when stored
    QTest::addColumn<QString>("sum"); // the packet's row shows, once stored; as it was when empty
    const QString atMaximum = QStringLiteral("999999999999999993");
    const QString past = QStringLiteral("999999999999999999");
    const QStringList paymentSum{"ED101", "Sum"};
    const QStringList transfer{"ED108", "CreditTransferTransactionInfo:2", "TransactionSum"};
    const QString packetTotal = QStringLiteral("Сумма ЭС пакета PacketEPD больше 18 цифр: итог в поле Sum не "
                                               "помещается (не больше 999999999999999999 коп.).");
    QTest::newRow("a payment one kopeck past the total's 18 digits")
        << "PacketEPD" << atMaximum << paymentSum << "999999999999999994" << packetTotal << "";
    QTest::newRow("a transfer one kopeck past the total's 18 digits")
        << "PacketEPD" << atMaximum << transfer << "4" << packetTotal << "";
    QTest::newRow("a register's transfers past 18 digits")
        << "PacketEPD" << QStringLiteral("1") << transfer << past
        << "PacketEPD, ЭС № 2 (ED108), перевод № 3: Сумма переводов реестра ED108 больше 18 цифр: итог в поле Sum "
           "не помещается (не больше 999999999999999999 коп.)."
        << "";
    QTest::newRow("a payment lowered") << "PacketEPD" << atMaximum << paymentSum << "999999999999999992" << ""
                                       << "9999999999999999-98";
    QTest::newRow("a transfer raised, the total past 18 digits already")
        << "PacketEPD" << past << transfer << "4" << packetTotal << "";
    QTest::newRow("a transfer lowered, the total past 18 digits still")
        << "PacketEPD" << past << transfer << "0" << "" << "";
    QTest::newRow("PacketESID, which keeps no total")
        << "PacketESID" << atMaximum << QStringList{"ED206", "Sum"} << past << "" << "";
}

// A packet opened whole: a Save that takes its total past 18 digits, or a
// register's among its messages, is refused as one of a message, naming
// the total, and nothing is stored. One that lowers a total already past
// them is stored, and the packet keeps the Sum it held. A service packet
// keeps no total to check.
void TestEdTreeForm::packetTotalPast18DigitsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, first);
    QFETCH(QStringList, path);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    QFETCH(QString, sum);
    CScriptedDialogs answers;
    answers.buttons << QMessageBox::Yes;
    Session s(QStringList{});
    const bool payments = kind == QLatin1String("PacketEPD");
    CED *packet = newDocument(payments ? "PacketEPD" : "PacketESID", QStringLiteral("9"));
    if (payments) {
        packet->appendItem(payment(QStringLiteral("1"), first.toLongLong()));
        packet->appendItem(registerOrder(QStringLiteral("7"), QStringLiteral("6"), {"1", "2", "3"}));
        // As read from a file: a total past 18 digits held as a figure.
        if (packet->field(Field::Sum).isEmpty())
            packet->field(Field::Sum) = QStringLiteral("1000000000000000005");
    } else {
        for (const QString &amount : {first, QStringLiteral("7")}) {
            CED *ed = newDocument("ED206", QString::number(packet->itemCount() + 1));
            ed->field(Field::Sum) = amount;
            packet->appendItem(ed);
        }
    }
    s.store.add(packet, false);
    CPacketEPDModel epdPackets(&s.store, nullptr);
    CPacketESIDModel esidPackets(&s.store, nullptr);
    QTableView packetTable;
    packetTable.setModel(payments ? static_cast<QAbstractItemModel *>(&epdPackets) : &esidPackets);
    const QByteArray bytes = packet->rendering();
    const QString shown = epdPackets.index(0, 4).data().toString();
    s.form.setEd(&packetTable, packet, 0);
    s.type(s.rowAt(path), value);
    s.button("pushButtonSave")->click();

    if (reason.isEmpty()) {
        QVERIFY(!s.form.isVisible());
        QCOMPARE(s.replacements, 1);
        const QString typed = QStringLiteral("%1=\"%2\"").arg(path.last(), value);
        QVERIFY(s.store.packets.at(0)->rendering().contains(typed.toUtf8()));
        if (payments)
            QCOMPARE(epdPackets.index(0, 4).data().toString(), sum.isEmpty() ? shown : sum);
        return;
    }
    QCOMPARE(answers.messages.size(), 1);
    QCOMPARE(answers.messages.first().title, QStringLiteral("Сохранение ЭС"));
    QCOMPARE(answers.messages.first().text, QStringLiteral("ЭС PacketEPD не сохранён: ") + reason);
    QVERIFY(s.form.isVisible());
    QCOMPARE(s.valueOf(s.rowAt(path)), value);
    QCOMPARE(s.replacements, 0);
    QCOMPARE(s.store.packets.at(0), packet);
    QCOMPARE(packet->rendering(), bytes);
    QCOMPARE(epdPackets.index(0, 4).data().toString(), shown);
}

void TestEdTreeForm::screenshot()
{
    Session s({QStringLiteral("../messages/service/harness/ED243.xml")});
    s.form.resize(760, 600);
    s.edit();
    const QModelIndex info = s.rowNamed(QStringLiteral("EDDefineRequestInfo"));
    s.tree()->setCurrentIndex(s.rowNamed(QStringLiteral("PayeeName"), info).siblingAtColumn(1));
    QVERIFY(saveScreenshot(&s.form, QStringLiteral("edtreeform")));

    // ED501 with its document open as text.
    Session envelope({QStringLiteral("../messages/service/harness/ED501.xml")});
    envelope.edit();
    envelope.tree()->setCurrentIndex(envelope.rowNamed(QStringLiteral("ProprietoryDocument")));
    QTest::keyClick(envelope.tree(), Qt::Key_Return);
    QVERIFY(saveScreenshot(&envelope.form, QStringLiteral("edtreeform_document")));
}

QTEST_MAIN(TestEdTreeForm)
#include "tst_edtreeform.moc"
