#include "editors/clsepdform.h"
#include "editors/edtreeform.h"
#include "editors/epdform.h"
#include "editors/formbinding.h"
#include "messages/payment/ed108.h"
#include "model/settings.h"
#include "scripting/scriptgateway.h"
#include "shell/scriptdocuments.h"
#include "shell/viewpair.h"
#include "tests/app/mainwindowtest.h"
#include "tests/editors/editortest.h"
#include "tests/support/documents.h"
#include "tests/support/filebytes.h"
#include "tests/support/inifile.h"
#include "transport/factory.h"

#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTreeView>

// The editors that change a message in place, and the save to a file,
// which numbers it afresh.
enum class InPlaceEditor { Payment, BankOrder, Tree, FileSave };
// The windows that hold typed values, and the actions that drop them.
enum class TypedWindow { Payment, BankOrder, Tree, TreeCell, Xml, Transfer };
enum class Dropping { Open, Close };
// How a packet's save changes its messages, an editor being open on the
// second of three.
enum class PacketChange { EarlierRemoved, Swapped, LastRemoved, EditedRemoved, ChangedCopyFirst };
// How a packet's save changes two of its messages of one identity; a copy
// of the edited one's block with another AccDocNo and Sum put after it or
// in front of it.
enum class PairChange {
    FirstRemoved,
    SecondRemoved,
    Swapped,
    ChangedCopyFirst,
    BothChanged,
    CopyAfter,
    CopyInFront,
    FirstAndLastChanged
};
// What a packet's payments hold besides: nothing more, a Purpose with a
// line break, names with characters windows-1251 lacks, as references.
enum class PaymentTexts { Plain, LineBreak, Uncarried };
// Where a packet comes from: as the program writes it, from a file whose
// messages carry SystemCode="01", that file in a signature envelope.
enum class PacketSource { Made, File, Enveloped };
// Two identical messages in a packet: the same ED101 file added twice and
// both bound, a script's two new ED101 of 1.00, two ED206 of a service
// packet's file.
enum class TwinSource { BoundFile, Script, ServicePacket };
Q_DECLARE_METATYPE(InPlaceEditor)
Q_DECLARE_METATYPE(PacketChange)
Q_DECLARE_METATYPE(PairChange)
Q_DECLARE_METATYPE(PaymentTexts)
Q_DECLARE_METATYPE(PacketSource)
Q_DECLARE_METATYPE(TwinSource)
// How a payment packet empties a payment's SystemCode.
enum class CodeRoad { Bind, BindAndSave, File };
Q_DECLARE_METATYPE(CodeRoad)
// What the main window does to a message while an editor is open on it.
enum class TableAction { FileSave, Bind, Print, PacketXml, MessageXml };
Q_DECLARE_METATYPE(TableAction)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)
Q_DECLARE_METATYPE(TypedWindow)
Q_DECLARE_METATYPE(Dropping)

namespace {

// Types text into the value cell of the tree editor's row at path from the
// top, each step "Name" or "Name:n" for the n-th (from 0) of that name, as
// a user does: Return opens the cell's editor, Return commits (unless the
// text is left there).
void typeAt(QTreeView *tree, const QStringList &path, const QString &text, bool commit = true)
{
    QModelIndex row;
    for (const QString &step : path) {
        int skip = step.section(QLatin1Char(':'), 1).toInt();
        const QModelIndex parent = row;
        row = QModelIndex();
        for (int i = 0; i < tree->model()->rowCount(parent) && !row.isValid(); ++i) {
            const QModelIndex index = tree->model()->index(i, 0, parent);
            if (index.data().toString() == step.section(QLatin1Char(':'), 0, 0) && skip-- == 0)
                row = index;
        }
    }
    QVERIFY2(row.isValid(), qPrintable(path.join(QLatin1Char('/'))));
    tree->setCurrentIndex(row);
    QTest::keyClick(tree, Qt::Key_Return);
    auto *editor = tree->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    typeText(editor, text);
    if (!commit)
        return;
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// The same into the top row named name.
void typeInTree(QTreeView *tree, const QString &name, const QString &text, bool commit = true)
{
    typeAt(tree, {name}, text, commit);
}

// The value each in-place editor is given in the tests, in the row it is
// open on: the payment order's amount, the bank order's priority, the
// tree's Balance of an ED205.
struct Typed
{
    const char *table;
    int row;
    const char *before;
    const char *after;
};

Typed typedFor(InPlaceEditor editor)
{
    switch (editor) {
    case InPlaceEditor::Payment:
        return {"tableViewEpd", 0, "Sum=\"1234567\"", "Sum=\"99999\""};
    case InPlaceEditor::BankOrder:
        return {"tableViewEpd", 1, "Priority=\"5\"", "Priority=\"3\""};
    case InPlaceEditor::Tree:
        return {"tableViewEsid", 0, "Balance=\"1200050\"", "Balance=\"990000\""};
    case InPlaceEditor::FileSave:
        break;
    }
    return {"tableViewEpd", 0, "EDNo=\"1001\"", ""};
}

const QString kTablesQuestion =
    QStringLiteral("В таблицах изменённых и не сохранённых в файл ЭС: 1. Выйти без сохранения?");

QStringList textsOf(const QList<CMessage> &boxes)
{
    QStringList texts;
    for (const CMessage &box : boxes)
        texts << box.text;
    return texts;
}

// Types a blank between two attributes of the XML window's text: the text
// changes, the document it reads as does not.
void typeBlankIntoXml(ViewForm *xml)
{
    auto *text = xml->findChild<QPlainTextEdit *>(QStringLiteral("textEdit"));
    QTextCursor cursor(text->document());
    cursor.setPosition(text->toPlainText().indexOf(QStringLiteral(" EDNo=\"")));
    text->setTextCursor(cursor);
    QTest::keyClick(text, Qt::Key_Space);
}

// Types a change into the XML window's text: a digit after the first
// place, by default the first EDNo's opening quote.
void typeIntoXml(ViewForm *xml, const QString &after = QStringLiteral("EDNo=\""))
{
    auto *text = xml->findChild<QPlainTextEdit *>(QStringLiteral("textEdit"));
    const int at = text->toPlainText().indexOf(after);
    QVERIFY2(at >= 0, qPrintable(after));
    QTextCursor cursor(text->document());
    cursor.setPosition(at + after.size());
    text->setTextCursor(cursor);
    QTest::keyClick(text, Qt::Key_7);
}

// The attribute as typeIntoXml() at its opening quote leaves it.
QByteArray typedIntoXml(const char *attribute)
{
    QByteArray changed(attribute);
    return changed.insert(changed.indexOf('"') + 1, '7');
}

void saveXml(ViewForm *xml)
{
    xml->findChild<QAction *>(QStringLiteral("actionSaveXml"))->trigger();
}

// Cuts the lines of the element that opens with opening (its name, a
// blank, its first attribute) out of the XML window's text and, when after
// opens another, pastes them below that one's.
void moveInXml(ViewForm *xml, const QString &opening, const QString &after = QString())
{
    auto *text = xml->findChild<QPlainTextEdit *>(QStringLiteral("textEdit"));
    const auto linesOf = [text](const QString &element) {
        const QString all = text->toPlainText();
        const int at = all.indexOf(element);
        const QString closing = element.section(QLatin1Char(' '), 0, 0) + QLatin1Char('>');
        return qMakePair(all.lastIndexOf(QLatin1Char('\n'), at) + 1,
                         all.indexOf(QLatin1Char('\n'), all.indexOf(closing, at)) + 1);
    };
    const auto cut = linesOf(opening);
    QVERIFY(cut.first > 0 && cut.second > cut.first);
    const QString lines = text->toPlainText().mid(cut.first, cut.second - cut.first);
    QTextCursor cursor(text->document());
    cursor.setPosition(cut.first);
    cursor.setPosition(cut.second, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    if (after.isEmpty())
        return;
    cursor.setPosition(linesOf(after).second);
    cursor.insertText(lines);
}

// The XML window's text of a packet: the lines before its first message,
// each message's lines, and those after its last.
struct PacketXml
{
    explicit PacketXml(ViewForm *xml)
        : text(xml->findChild<QPlainTextEdit *>(QStringLiteral("textEdit")))
    {
        const QString all = text->toPlainText();
        static const QRegularExpression message(QStringLiteral(R"(^[ \t]*<(?:\w+:)?(ED\d{3})\b.*?</(?:\w+:)?\1>\n)"),
                                                QRegularExpression::MultilineOption
                                                    | QRegularExpression::DotMatchesEverythingOption);
        int end = -1;
        for (auto found = message.globalMatch(all); found.hasNext();) {
            const QRegularExpressionMatch next = found.next();
            if (end < 0)
                head = all.left(next.capturedStart());
            items << next.captured();
            end = next.capturedEnd();
        }
        tail = all.mid(end);
    }
    // Puts the text in place of the window's whole text, as a paste over
    // it does, with a blank more in the packet's opening: the text differs
    // even where the messages stand as they stood.
    void write() const
    {
        QTextCursor cursor(text->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(QString(head).replace(QStringLiteral(" EDNo="), QStringLiteral("  EDNo="))
                          + items.join(QString()) + tail);
    }
    // The message at index as a new payment: another AccDocNo and Sum.
    QString copied(int index) const
    {
        static const QRegularExpression number(QStringLiteral(R"( AccDocNo="\d+")"));
        static const QRegularExpression sum(QStringLiteral(R"( Sum="\d+")"));
        QString message = items.at(index);
        return message.replace(number, QStringLiteral(" AccDocNo=\"777\""))
            .replace(sum, QStringLiteral(" Sum=\"50000\""));
    }
    // The message at index with another EDReceiver.
    QString changed(int index) const
    {
        static const QRegularExpression receiver(QStringLiteral(R"( EDReceiver="\d+")"));
        QString message = items.at(index);
        return message.replace(receiver, QStringLiteral(" EDReceiver=\"45250009%1\"").arg(10 + index));
    }

    QPlainTextEdit *text;
    QString head;
    QStringList items;
    QString tail;
};

// The opening of the ED101 numbered edNo in a packet's XML.
QString paymentXml(const char *edNo)
{
    return QStringLiteral("ED101 EDNo=\"%1\"").arg(QLatin1String(edNo));
}

// A message file as a signature envelope holds it.
QByteArray inSigEnvelope(const QByteArray &file)
{
    return "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
           "<sen:SigEnvelope xmlns:sen=\"urn:cbr-ru:dsig:env:v1.1\"><sen:SigContainer>"
           "<dsig:MACValue xmlns:dsig=\"urn:cbr-ru:dsig:v1.1\">TUFD</dsig:MACValue>"
           "</sen:SigContainer><sen:Object>"
        + file.toBase64() + "</sen:Object></sen:SigEnvelope>\n";
}

const QString kDroppedQuestion =
    QStringLiteral("Изменения ЭС ED101 в окне «Распоряжение о переводе денежных средств» не сохранены. ЭС, к "
                   "которым они относятся, в сохраняемом пакете нет. Сохранить без них?");

// The main window with the payment messages of the given fixtures.
struct Window : MainWindowDriver
{
    explicit Window(const QStringList &fixtures)
        : MainWindowDriver(QSize(1100, 640))
    {
        for (const QString &name : fixtures)
            QVERIFY(window.addEd(readFixture(paymentFixture(name)), false));
    }
    QTableView *payments() const { return widget<QTableView>("tableViewEpd"); }
    CWorkDataModel *model() const { return static_cast<CWorkDataModel *>(payments()->model()); }
    // Opens a file holding bytes as the user does, through "Открыть".
    void open(const QByteArray &bytes)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("packet.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        answers.files.enqueue(path);
        action("actionOpenEd")->trigger();
    }
    CED *at(int row) const { return model()->nodeAt(model()->index(row, 0)); }
    // Makes row current in the payment table and triggers the edit action.
    void edit(int row) { editIn(payments(), row, "actionEditEd"); }
    // Makes row current in table and triggers the action on it.
    void editIn(QTableView *table, int row, const char *edit)
    {
        for (int tab = 0; tab < tabs()->count(); ++tab) {
            if (tabs()->widget(tab)->isAncestorOf(table))
                tabs()->setCurrentIndex(tab);
        }
        table->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        table->selectionModel()->setCurrentIndex(table->model()->index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCoreApplication::processEvents();
        QVERIFY(action(edit)->isEnabled());
        action(edit)->trigger();
    }
    template <class Form>
    CFormUser editor() const
    {
        return CFormUser(window.findChild<Form *>());
    }
    QTreeView *tree() const
    {
        return window.findChild<EdTreeForm *>()->findChild<QTreeView *>(QStringLiteral("treeView"));
    }
    // The payment packet in the tree editor, which the tables open no
    // packet in, the Sum of its message at step typed and saved.
    void savePacketSum(const QString &step, const QString &sum)
    {
        auto *packets = widget<QTableView>("tableViewEpdPack");
        auto *packetTree = window.findChild<EdTreeForm *>();
        auto *packetModel = static_cast<CWorkDataModel *>(packets->model());
        packetTree->setEd(packets, packetModel->nodeAt(packetModel->index(0, 0)), 0);
        typeAt(tree(), {step, QStringLiteral("Sum")}, sum);
        answers.buttons << QMessageBox::Yes << QMessageBox::Yes;
        CFormUser(packetTree).click("pushButtonSave");
        QVERIFY(!packetTree->isVisible());
    }
    // The window of an in-place editor.
    QWidget *form(InPlaceEditor editor) const
    {
        switch (editor) {
        case InPlaceEditor::Payment:
            return window.findChild<EpdForm *>();
        case InPlaceEditor::BankOrder:
            return window.findChild<ClsEpdForm *>();
        default:
            return window.findChild<EdTreeForm *>();
        }
    }
    // Types the editor's value of typedFor() into the open editor.
    void typeInEditor(InPlaceEditor editor) const
    {
        switch (editor) {
        case InPlaceEditor::Payment:
            this->editor<EpdForm>().type("lineEdit_Sum", QStringLiteral("99999"));
            break;
        case InPlaceEditor::BankOrder:
            this->editor<ClsEpdForm>().type("lineEdit_Priority", QStringLiteral("3"));
            break;
        default:
            typeInTree(tree(), QStringLiteral("Balance"), QStringLiteral("990000"));
            break;
        }
    }
    // The value the open editor holds for it: the payment's amount in
    // kopecks, whether its field shows them or roubles.
    QString editorValue(InPlaceEditor editor) const
    {
        switch (editor) {
        case InPlaceEditor::Payment:
            return amountToKopecks(this->editor<EpdForm>().text("lineEdit_Sum"));
        case InPlaceEditor::BankOrder:
            return this->editor<ClsEpdForm>().text("lineEdit_Priority");
        default: {
            const QModelIndexList found = tree()->model()->match(tree()->model()->index(0, 0), Qt::DisplayRole,
                                                                 QStringLiteral("Balance"), 1, Qt::MatchExactly);
            return found.value(0).siblingAtColumn(1).data().toString();
        }
        }
    }
};

// The payment order, the bank order and an ED205, with the table and row
// of an in-place editor's value.
struct EditorWindow : Window
{
    explicit EditorWindow(InPlaceEditor editor)
        : Window({QStringLiteral("ed101.xml"), QStringLiteral("ed107.xml")})
        , typed(typedFor(editor))
    {
        QVERIFY(window.addEd(readFixture(QStringLiteral("../messages/service/harness/ED205.xml")), false));
        view = widget<QTableView>(typed.table);
        model = static_cast<CWorkDataModel *>(view->model());
    }
    CED *message() const { return model->nodeAt(model->index(typed.row, 0)); }
    // Triggers the action on the row.
    void onRow(const char *action) { editIn(view, typed.row, action); }

    const Typed typed;
    QTableView *view = nullptr;
    CWorkDataModel *model = nullptr;
};

// Each window, tried on a row of its table: how a question names its
// values, what the close asks, the file "Открыть" empties its table for,
// and what its Save stores.
struct TypedCase
{
    const char *row;
    TypedWindow window;
    const char *table;
    int tableRow;
    const char *part;
    const char *closeQuestion;
    const char *file;
    const char *stored;
};

const char kPaymentFile[] = "../messages/payment/ed103.xml";
const char kServiceFile[] = "../messages/service/harness/ED208.xml";

const TypedCase kTypedWindows[] = {
    {"payment editor", TypedWindow::Payment, "tableViewEpd", 0,
     "ЭС ED101 в окне «Распоряжение о переводе денежных средств»", "Сохранить изменения в ЭС ED101?", kPaymentFile,
     "Sum=\"99999\""},
    {"bank order editor", TypedWindow::BankOrder, "tableViewEpd", 1,
     "ЭС ED107 в окне «Поручение банка для расчетов с CLS Bank International»", "Сохранить изменения в ЭС ED107?",
     kPaymentFile, "Priority=\"3\""},
    {"tree editor", TypedWindow::Tree, "tableViewEsid", 0, "ЭС ED205 в окне «Электронное сообщение»",
     "Сохранить изменения в ЭС ED205?", kServiceFile, "Balance=\"990000\""},
    {"tree editor's open cell", TypedWindow::TreeCell, "tableViewEsid", 0, "ЭС ED205 в окне «Электронное сообщение»",
     "Сохранить изменения в ЭС ED205?", kServiceFile, "Balance=\"990000\""},
    {"XML window", TypedWindow::Xml, "tableViewEpd", 0, "текста XML ЭС ED101 в окне «Редактирование ЭС»",
     "Сохранить изменения XML?", kPaymentFile, "EDNo=\"71001\""},
    {"transfer dialog", TypedWindow::Transfer, "tableViewEpd", 2,
     "перевода № 1 ЭС ED108 в окне «Распоряжение плательщика»", "Сохранить изменения перевода № 1 в ЭС ED108?",
     kPaymentFile, "PayerDocNo=\"777\""},
};

const TypedCase &typedCase(TypedWindow window)
{
    return *std::find_if(std::begin(kTypedWindows), std::end(kTypedWindows),
                         [window](const TypedCase &c) { return c.window == window; });
}

// The payment order, the bank order, the register order and an ED205, with
// one window of kTypedWindows opened on its row.
struct TypedWindows : Window
{
    explicit TypedWindows(TypedWindow kind)
        : Window({QStringLiteral("ed101.xml"), QStringLiteral("ed107.xml"), QStringLiteral("ed108.xml")})
        , kind(kind)
        , typed(typedCase(kind))
    {
        QVERIFY(window.addEd(readFixture(QStringLiteral("../messages/service/harness/ED205.xml")), false));
        view = widget<QTableView>(typed.table);
        model = static_cast<CWorkDataModel *>(view->model());
        editIn(view, typed.tableRow, kind == TypedWindow::Xml ? "actionEditXml" : "actionEditEd");
        if (kind == TypedWindow::Transfer) {
            const CFormUser payment = editor<EpdForm>();
            payment.find<QTableWidget>("tableWidget")->setCurrentCell(0, 0);
            payment.click("pushButtonEditTransaction");
        }
        QVERIFY(form()->isVisible());
    }
    CED *message() const { return model->nodeAt(model->index(typed.tableRow, 0)); }
    QWidget *form() const
    {
        switch (kind) {
        case TypedWindow::Payment:
            return window.findChild<EpdForm *>();
        case TypedWindow::BankOrder:
            return window.findChild<ClsEpdForm *>();
        case TypedWindow::Tree:
        case TypedWindow::TreeCell:
            return window.findChild<EdTreeForm *>();
        case TypedWindow::Xml:
            return window.findChild<ViewForm *>();
        case TypedWindow::Transfer:
            break;
        }
        return window.findChild<EpdForm *>()->transferEditor();
    }
    QLineEdit *cellEditor() const { return tree()->viewport()->findChild<QLineEdit *>(); }
    QPlainTextEdit *xmlText() const { return form()->findChild<QPlainTextEdit *>(QStringLiteral("textEdit")); }
    // Types the value Save stores as typed.stored.
    void type() const
    {
        switch (kind) {
        case TypedWindow::Payment:
            editor<EpdForm>().type("lineEdit_Sum", QStringLiteral("99999"));
            break;
        case TypedWindow::BankOrder:
            editor<ClsEpdForm>().type("lineEdit_Priority", QStringLiteral("3"));
            break;
        case TypedWindow::Tree:
        case TypedWindow::TreeCell:
            typeInTree(tree(), QStringLiteral("Balance"), QStringLiteral("990000"), kind == TypedWindow::Tree);
            break;
        case TypedWindow::Xml:
            typeIntoXml(static_cast<ViewForm *>(form()));
            break;
        case TypedWindow::Transfer:
            CFormUser(form()).type("lineEdit_PayerDocNo", QStringLiteral("777"));
            break;
        }
    }
    // What the window shows of the value.
    QString shown() const
    {
        switch (kind) {
        case TypedWindow::Payment:
            return editor<EpdForm>().text("lineEdit_Sum");
        case TypedWindow::BankOrder:
            return editor<ClsEpdForm>().text("lineEdit_Priority");
        case TypedWindow::Tree:
            return editorValue(InPlaceEditor::Tree);
        case TypedWindow::TreeCell:
            return cellEditor() ? cellEditor()->text() : QString();
        case TypedWindow::Xml:
            return xmlText()->toPlainText();
        case TypedWindow::Transfer:
            break;
        }
        return CFormUser(form()).text("lineEdit_PayerDocNo");
    }

    const TypedWindow kind;
    const TypedCase &typed;
    QTableView *view = nullptr;
    CWorkDataModel *model = nullptr;
};

// The in-place editors, each with the kind of message it is tried on.
const struct
{
    const char *row;
    InPlaceEditor editor;
    const char *kind;
} kInPlaceEditors[] = {
    {"payment editor", InPlaceEditor::Payment, "ED101"},
    {"bank order editor", InPlaceEditor::BankOrder, "ED107"},
    {"tree editor", InPlaceEditor::Tree, "ED205"},
};

// Rows of each in-place editor; the save to a file under its own name.
void addEditorRows(const char *fileSave)
{
    QTest::addColumn<InPlaceEditor>("editor");
    QTest::newRow("payment editor") << InPlaceEditor::Payment;
    QTest::newRow("bank order editor") << InPlaceEditor::BankOrder;
    QTest::newRow("tree editor") << InPlaceEditor::Tree;
    QTest::newRow(fileSave) << InPlaceEditor::FileSave;
}

} // namespace

class TestEditRouting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void editorByMessage_data();
    void editorByMessage();
    void newMessageTakesItsRow();
    void clearedStoreIsNeverWritten_data();
    void clearedStoreIsNeverWritten();
    void xmlSaveAfterEditorSave_data();
    void xmlSaveAfterEditorSave();
    void xmlSaveAfterScriptRunAsksNothing();
    void xmlEditAgainSavesTypedTextFirst();
    void xmlTakenBackAsksNothingLater_data();
    void xmlTakenBackAsksNothingLater();
    void xmlSaveAfterUnbinding();
    void xmlSaveAfterNoChange_data();
    void xmlSaveAfterNoChange();
    void closeAsksAboutEditor_data();
    void closeAsksAboutEditor();
    void editAgainAsksAboutEditor_data() { closeAsksAboutEditor_data(); }
    void editAgainAsksAboutEditor();
    void closeAsksAboutTransfer();
    void closeAsksAboutStoredEdit_data();
    void closeAsksAboutStoredEdit();
    void savedEditsAskNothing_data();
    void savedEditsAskNothing();
    void cancelledCloseKeepsEverything_data();
    void cancelledCloseKeepsEverything();
    void closeAfterViewingTransferAsksNothing();
    void newPaymentCodeInSavedFile();
    void openAsksAboutStoredEdits_data();
    void openAsksAboutStoredEdits();
    void untouchedXmlKeepsEditorsMessage_data();
    void untouchedXmlKeepsEditorsMessage();
    void editorFollowsReplacedMessage_data();
    void editorFollowsReplacedMessage();
    void editorAsksOverChangeInPlace_data();
    void editorAsksOverChangeInPlace();
    void saveAsksOnlyOverStoredValues_data();
    void saveAsksOnlyOverStoredValues();
    void bankOrderReplacedByOtherKindRefused();
    void xmlFollowsTypeChange();
    void editorFollowsReplacedPacket();
    void typedValuesAskedBeforeDropped_data();
    void typedValuesAskedBeforeDropped();
    void closeAsksOnceForEditorAndTransfer_data();
    void closeAsksOnceForEditorAndTransfer();
    void removalAsksAboutTypedValues_data();
    void removalAsksAboutTypedValues();
    void packetSaveAsksAboutDroppedMessage_data();
    void packetSaveAsksAboutDroppedMessage();
    void packetSaveKeepsEditorOnItsMessage_data();
    void packetSaveKeepsEditorOnItsMessage();
    void servicePacketSaveKeepsTreeEditor_data();
    void servicePacketSaveKeepsTreeEditor();
    void packetSaveTellsAlikeApart_data();
    void packetSaveTellsAlikeApart();
    void scriptPacketSaveKeepsEditor();
    void twinChangedElsewhere_data();
    void twinChangedElsewhere();
    void questionNamesMessageNowInTable();
    void xmlKeepsPaymentOverPacketSave();
    void xmlAsksNothingOverCodeCleared_data();
    void xmlAsksNothingOverCodeCleared();
    void packetXmlRefusesPast18Digits_data();
    void packetXmlRefusesPast18Digits();

private:
    // Saves the row of w to a file of that name in appDir, as the user
    // chooses it.
    void saveToFile(EditorWindow &w, const QString &name);
    // Binds the rows of w's table into a new packet of its pair.
    void bindIntoPacket(Window &w, QTableView *view, const QList<int> &rows);

    QTemporaryDir appDir;
};

void TestEditRouting::initTestCase()
{
    QVERIFY(appDir.isValid());
    Settings::init(appDir.path());
}

void TestEditRouting::saveToFile(EditorWindow &w, const QString &name)
{
    writeIni({{"ED/EDNo", "100"}, {"ED/EDDate", "2024-03-15"}, {"ED/EDAuthor", "4525225000"}, {"File/fileNum", "1"}});
    QVERIFY(Settings::load());
    w.answers.files << appDir.filePath(name);
    QApplication::setActiveWindow(&w.window);
    w.onRow("actionSaveEd");
}

void TestEditRouting::bindIntoPacket(Window &w, QTableView *view, const QList<int> &rows)
{
    const bool payments = view == w.payments();
    QVERIFY(w.window.addEd(createED(payments ? QStringLiteral("PacketEPD") : QStringLiteral("PacketESID")), false));
    auto *packets = w.widget<QTableView>(payments ? "tableViewEpdPack" : "tableViewEsidPack");
    auto *packetModel = static_cast<CWorkDataModel *>(packets->model());
    auto *model = view->model();
    QApplication::setActiveWindow(&w.window);
    w.tabs()->setCurrentIndex(payments ? 0 : 1);
    packets->selectionModel()->select(packetModel->index(0, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    view->selectionModel()->clearSelection();
    for (int row : rows)
        view->selectionModel()->select(model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QVERIFY(w.action("actionBindEd")->isEnabled());
    w.action("actionBindEd")->trigger();
    QCOMPARE(packetModel->nodeAt(packetModel->index(0, 0))->itemCount(), rows.size());
}

void TestEditRouting::editorByMessage_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("bankOrder");
    QTest::newRow("payment order") << 0 << false;
    QTest::newRow("bank order") << 1 << true;
    QTest::newRow("payment request") << 2 << false;
}

void TestEditRouting::editorByMessage()
{
    QFETCH(int, row);
    QFETCH(bool, bankOrder);
    Window w({QStringLiteral("ed101.xml"), QStringLiteral("ed107.xml"), QStringLiteral("ed103.xml")});
    w.edit(row);
    auto *payment = w.window.findChild<EpdForm *>();
    auto *cls = w.window.findChild<ClsEpdForm *>();
    QCOMPARE(payment->isVisible(), !bankOrder);
    QCOMPARE(cls->isVisible(), bankOrder);
    const CFormUser editor(bankOrder ? static_cast<QWidget *>(cls) : payment);
    QCOMPARE(editor.text("lineEdit_AccDocNo"), w.at(row)->field(Field::AccDocNo));
}

void TestEditRouting::newMessageTakesItsRow()
{
    Window w({QStringLiteral("ed103.xml"), QStringLiteral("ed101.xml")});
    CED *request = w.at(0);
    w.edit(1);
    const CFormUser editor = w.editor<EpdForm>();
    editor.choose("comboBox_TransKind", QStringLiteral("06"));
    editor.click("pushButtonSave");
    QCOMPARE(w.at(0), request);
    QCOMPARE(w.at(1)->nodeName, QStringLiteral("ED104"));
    QCOMPARE(w.at(1)->EDNo, QStringLiteral("1001"));
    QCOMPARE(w.payments()->currentIndex().row(), 1);
    QVERIFY(w.answers.messages.isEmpty());
}

// What a script's gate.clearEpd() does while both editors are open.
void TestEditRouting::clearedStoreIsNeverWritten_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Отмена") << QMessageBox::Cancel;
    QTest::newRow("Да") << QMessageBox::Yes;
}

// What a script's gate.clearEpd() does while both editors hold typed
// values: one question names both; "Отмена" keeps the table and the
// values, "Да" empties the table and closes the editors unstored, and a
// Save that reaches one then stores nowhere.
void TestEditRouting::clearedStoreIsNeverWritten()
{
    QFETCH(QMessageBox::StandardButton, answer);
    Window w({QStringLiteral("ed101.xml"), QStringLiteral("ed107.xml")});
    w.edit(0);
    w.edit(1);
    const CFormUser payment = w.editor<EpdForm>();
    const CFormUser cls = w.editor<ClsEpdForm>();
    payment.type("lineEdit_Payee_INN", QStringLiteral("7701234567"));
    cls.type("lineEdit_Priority", QStringLiteral("3"));
    QVERIFY(epdViewPair);
    w.answers.buttons << answer;
    epdViewPair->clearStore();
    QCOMPARE(textsOf(w.answers.messages),
             QStringList{QStringLiteral("Не сохранены изменения:\n"
                                        "ЭС ED101 в окне «Распоряжение о переводе денежных средств»;\n"
                                        "ЭС ED107 в окне «Поручение банка для расчетов с CLS Bank International».\n"
                                        "Сценарий очищает таблицу. Удалить без сохранения?")});
    QCOMPARE(w.answers.messages.first().title, QStringLiteral("Сценарий"));
    if (answer == QMessageBox::Cancel) {
        QCOMPARE(w.model()->rowCount(), 2);
        QCOMPARE(payment.text("lineEdit_Payee_INN"), QStringLiteral("7701234567"));
        QCOMPARE(cls.text("lineEdit_Priority"), QStringLiteral("3"));
        return;
    }
    QCOMPARE(w.model()->rowCount(), 0);
    QVERIFY(!payment.form->isVisible());
    QVERIFY(!cls.form->isVisible());
    w.answers.messages.clear();
    QVERIFY(!dynamic_cast<CEdEditor *>(payment.form)->saveChanges());
    QVERIFY(w.answers.messages.first().text.startsWith(QStringLiteral("Редактируемый ЭС удален")));
    QCOMPARE(w.model()->rowCount(), 0);
}

void TestEditRouting::xmlSaveAfterEditorSave_data()
{
    QTest::addColumn<InPlaceEditor>("editor");
    // The XML window's text typed into and back, or left alone.
    QTest::addColumn<bool>("touched");
    const struct
    {
        const char *row;
        InPlaceEditor editor;
    } editors[] = {{"payment editor", InPlaceEditor::Payment},
                   {"bank order editor", InPlaceEditor::BankOrder},
                   {"tree editor", InPlaceEditor::Tree},
                   {"save to a file", InPlaceEditor::FileSave}};
    for (const auto &editor : editors) {
        QTest::addRow("%s, text typed into", editor.row) << editor.editor << true;
        QTest::addRow("%s, text untouched", editor.row) << editor.editor << false;
    }
}

// Both windows open on one message: the editor saves first, then the XML
// window. Its text, typed into, replaces the editor's change only when the
// user says so; untouched, it changes nothing and asks nothing.
void TestEditRouting::xmlSaveAfterEditorSave()
{
    QFETCH(InPlaceEditor, editor);
    QFETCH(bool, touched);
    EditorWindow w(editor);
    const QString before = QLatin1String(w.typed.before);
    QString after = QLatin1String(w.typed.after);
    w.onRow("actionEditEd");
    w.onRow("actionEditXml");
    auto *xml = w.window.findChild<ViewForm *>();
    QVERIFY(xml->isVisible());
    CED *message = w.message();
    QVERIFY(saved(*message).contains(before.toLatin1()));

    switch (editor) {
    case InPlaceEditor::Payment:
    case InPlaceEditor::BankOrder:
    case InPlaceEditor::Tree:
        w.typeInEditor(editor);
        CFormUser(w.form(editor)).click("pushButtonSave");
        break;
    case InPlaceEditor::FileSave:
        saveToFile(w, QStringLiteral("saved.xml"));
        QVERIFY(QFile::exists(appDir.filePath(QStringLiteral("saved.xml"))));
        after = QStringLiteral("EDNo=\"%1\"").arg(w.message()->EDNo);
        QVERIFY(after != before);
        break;
    }
    QCOMPARE(w.message(), message);
    QVERIFY(saved(*message).contains(after.toLatin1()));
    QVERIFY(w.answers.messages.isEmpty());

    if (!touched) {
        xml->findChild<QAction *>(QStringLiteral("actionSaveXml"))->trigger();
        QVERIFY(w.answers.messages.isEmpty());
        QVERIFY(!xml->isVisible());
        QCOMPARE(w.message(), message);
        QVERIFY(saved(*message).contains(after.toLatin1()));
        return;
    }
    typeBlankIntoXml(xml);
    w.answers.buttons << QMessageBox::No << QMessageBox::Yes;
    xml->findChild<QAction *>(QStringLiteral("actionSaveXml"))->trigger();
    QCOMPARE(w.answers.messages.size(), 1);
    QVERIFY(w.answers.messages.first().text.contains(QStringLiteral("изменён в таблице")));
    QVERIFY(xml->isVisible());
    QCOMPARE(w.message(), message);
    QVERIFY(saved(*message).contains(after.toLatin1()));

    xml->findChild<QAction *>(QStringLiteral("actionSaveXml"))->trigger();
    QCOMPARE(w.answers.messages.size(), 2);
    QVERIFY(!xml->isVisible());
    QVERIFY(saved(*w.message()).contains(before.toLatin1()));
}

// A script reaches the table's messages only as copies: one that files an
// edited copy leaves the message as its text shows it, and the XML window
// saves without a question.
void TestEditRouting::xmlSaveAfterScriptRunAsksNothing()
{
    Window w({QStringLiteral("ed101.xml"), QStringLiteral("ed107.xml")});
    w.editIn(w.payments(), 0, "actionEditXml");
    auto *xml = w.window.findChild<ViewForm *>();
    QVERIFY(xml->isVisible());
    w.widget<QPlainTextEdit>("scriptEditor")
        ->setPlainText(QStringLiteral("ed = CED101()\ned.load()\ned.Sum = '99999'\ned.save()\n"));
    w.action("actionExecScript")->trigger();
    QCOMPARE(w.model()->rowCount(), 3);
    QVERIFY(saved(*w.at(2)).contains("Sum=\"99999\""));
    QVERIFY(saved(*w.at(0)).contains("Sum=\"1234567\""));

    xml->findChild<QAction *>(QStringLiteral("actionSaveXml"))->trigger();
    QVERIFY(w.answers.messages.isEmpty());
    QVERIFY(!xml->isVisible());
    QVERIFY(saved(*w.at(0)).contains("Sum=\"1234567\""));
}

// F4 on the row whose XML was typed into: "Да" saves the text, which
// replaces the row's message, and the window then shows the new one;
// closing the program asks too.
void TestEditRouting::xmlEditAgainSavesTypedTextFirst()
{
    Window w({QStringLiteral("ed101.xml"), QStringLiteral("ed107.xml")});
    CED *shown = w.at(0);
    w.editIn(w.payments(), 0, "actionEditXml");
    auto *xml = w.window.findChild<ViewForm *>();
    auto *text = xml->findChild<QPlainTextEdit *>(QStringLiteral("textEdit"));
    QTextCursor cursor(text->document());
    cursor.setPosition(text->toPlainText().indexOf(QStringLiteral("Sum=\"")) + 5);
    text->setTextCursor(cursor);
    QTest::keyClicks(text, QStringLiteral("9"));

    w.answers.buttons << QMessageBox::Yes;
    QApplication::setActiveWindow(&w.window);
    w.editIn(w.payments(), 0, "actionEditXml");
    QCOMPARE(w.answers.messages.size(), 1);
    QCOMPARE(w.answers.messages.first().text, QStringLiteral("Сохранить изменения XML?"));
    QVERIFY(w.at(0) != shown);
    QVERIFY(saved(*w.at(0)).contains("Sum=\"91234567\""));
    QVERIFY(xml->isVisible());
    QVERIFY(text->toPlainText().contains(QStringLiteral("Sum=\"91234567\"")));
    QVERIFY(!text->document()->isModified());

    // Closing the program asks as well; "Отмена" keeps it open.
    QTest::keyClicks(text, QStringLiteral("9"));
    w.answers.buttons << QMessageBox::Cancel;
    QVERIFY(!w.window.close());
    QCOMPARE(w.answers.messages.size(), 2);
    QCOMPARE(w.answers.messages.last().text, QStringLiteral("Сохранить изменения XML?"));
    QVERIFY(xml->isVisible());
    QVERIFY(text->document()->isModified());
}

void TestEditRouting::xmlTakenBackAsksNothingLater_data()
{
    QTest::addColumn<bool>("programClose");
    QTest::newRow("F4 again") << false;
    QTest::newRow("the program's close") << true;
}

// A blank typed into the XML window and taken back with BackSpace, the
// window closed with Esc: F4 and the program's close ask nothing, and the
// message stays as it was.
void TestEditRouting::xmlTakenBackAsksNothingLater()
{
    QFETCH(bool, programClose);
    Window w({QStringLiteral("ed101.xml"), QStringLiteral("ed107.xml")});
    CED *shown = w.at(0);
    const QByteArray bytes = saved(*shown);
    w.editIn(w.payments(), 0, "actionEditXml");
    auto *xml = w.window.findChild<ViewForm *>();
    auto *text = xml->findChild<QPlainTextEdit *>(QStringLiteral("textEdit"));
    typeBlankIntoXml(xml);
    QTest::keyClick(text, Qt::Key_Backspace);
    QApplication::setActiveWindow(xml);
    QTest::keyClick(text, Qt::Key_Escape);
    QVERIFY(!xml->isVisible());
    QVERIFY(w.answers.messages.isEmpty());

    w.answers.buttons << QMessageBox::Yes << QMessageBox::Yes;
    QApplication::setActiveWindow(&w.window);
    if (programClose) {
        QVERIFY(w.window.close());
    } else {
        w.editIn(w.payments(), 0, "actionEditXml");
        QVERIFY(xml->isVisible());
    }
    QVERIFY2(w.answers.messages.isEmpty(), qPrintable(textsOf(w.answers.messages).join(QLatin1Char('\n'))));
    QCOMPARE(w.at(0), shown);
    QCOMPARE(saved(*shown), bytes);
    QVERIFY(!shown->changedSinceFiled());
}

// Taking a message out of a packet changes the packet: the XML window on
// the packet asks before its text, typed into, puts the message back.
void TestEditRouting::xmlSaveAfterUnbinding()
{
    Window w({});
    QVERIFY(w.window.addEd(readFixture(QStringLiteral("../shell/packetepd.xml")), false));
    auto *packets = w.widget<QTableView>("tableViewEpdPack");
    auto *packetModel = static_cast<CWorkDataModel *>(packets->model());
    CED *packet = packetModel->nodeAt(packetModel->index(0, 0));
    const int items = packet->itemCount();
    w.editIn(w.payments(), 0, "actionEditXml");
    // The packet's row, on the same tab.
    packets->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    packets->selectionModel()->setCurrentIndex(packetModel->index(0, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    w.action("actionEditXml")->trigger();
    auto *xml = w.window.findChild<ViewForm *>();
    QVERIFY(xml->isVisible());
    QCOMPARE(xml->findChild<QLabel *>()->text(), packet->nodeName);

    typeBlankIntoXml(xml);

    QApplication::setActiveWindow(&w.window);
    w.editIn(w.payments(), 0, "actionUnbindEd");
    QCOMPARE(packet->itemCount(), items - 1);
    QVERIFY(w.answers.messages.isEmpty());

    w.answers.buttons << QMessageBox::No;
    xml->findChild<QAction *>(QStringLiteral("actionSaveXml"))->trigger();
    QCOMPARE(w.answers.messages.size(), 1);
    QVERIFY(w.answers.messages.first().text.contains(QStringLiteral("изменён в таблице")));
    QCOMPARE(packetModel->nodeAt(packetModel->index(0, 0)), packet);
    QCOMPARE(packet->itemCount(), items - 1);
}

void TestEditRouting::xmlSaveAfterNoChange_data()
{
    addEditorRows("save to a file refused for the amount");
}

// What changes no message moves no mark of change: the XML window saves its
// text, typed into, without asking whether the table's message changed.
void TestEditRouting::xmlSaveAfterNoChange()
{
    QFETCH(InPlaceEditor, editor);
    EditorWindow w(editor);
    CED *message = w.message();
    if (editor == InPlaceEditor::FileSave)
        message->field(Field::Sum) = QStringLiteral("12,50");
    const QByteArray bytes = saved(*message);
    w.onRow("actionEditXml");
    auto *xml = w.window.findChild<ViewForm *>();
    QVERIFY(xml->isVisible());

    if (editor == InPlaceEditor::FileSave) {
        saveToFile(w, QStringLiteral("refused.xml"));
        QVERIFY(!QFile::exists(appDir.filePath(QStringLiteral("refused.xml"))));
        QCOMPARE(w.answers.messages.size(), 1);
        QVERIFY(w.answers.messages.first().text.contains(QStringLiteral("12,50")));
    } else {
        QApplication::setActiveWindow(&w.window);
        w.onRow("actionEditEd");
        CFormUser(w.form(editor)).click("pushButtonSave");
        QVERIFY(!w.form(editor)->isVisible());
        QVERIFY(w.answers.messages.isEmpty());
    }
    QCOMPARE(w.message(), message);
    QCOMPARE(saved(*message), bytes);

    // An amount that is none is asked about as always; nothing else is.
    typeBlankIntoXml(xml);
    w.answers.buttons << QMessageBox::Yes;
    xml->findChild<QAction *>(QStringLiteral("actionSaveXml"))->trigger();
    for (const CMessage &box : qAsConst(w.answers.messages))
        QVERIFY2(!box.text.contains(QStringLiteral("изменён в таблице")), qPrintable(box.text));
    QVERIFY(!xml->isVisible());
}

void TestEditRouting::closeAsksAboutEditor_data()
{
    QTest::addColumn<InPlaceEditor>("editor");
    QTest::addColumn<QString>("name");
    // NoButton: nothing typed, nothing asked.
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    const struct
    {
        const char *row;
        QMessageBox::StandardButton button;
    } answers[] = {
        {"Да", QMessageBox::Yes}, {"Нет", QMessageBox::No}, {"Отмена", QMessageBox::Cancel},
        {"untouched", QMessageBox::NoButton},
    };
    for (const auto &editor : kInPlaceEditors) {
        for (const auto &answer : answers)
            QTest::addRow("%s, %s", editor.row, answer.row)
                << editor.editor << QStringLiteral("ЭС %1").arg(QLatin1String(editor.kind)) << answer.button;
    }
}

// Closing the program with a value typed into an editor asks about it:
// "Да" stores it, and the table then holds a change that no file holds;
// "Нет" drops it, "Отмена" keeps the program, the editor and the value.
void TestEditRouting::closeAsksAboutEditor()
{
    QFETCH(InPlaceEditor, editor);
    QFETCH(QString, name);
    QFETCH(QMessageBox::StandardButton, answer);
    EditorWindow w(editor);
    CED *message = w.message();
    w.onRow("actionEditEd");
    QVERIFY(w.form(editor)->isVisible());
    const bool touched = answer != QMessageBox::NoButton;
    if (touched)
        w.typeInEditor(editor);
    const QString shown = w.editorValue(editor);

    w.answers.buttons << answer << QMessageBox::Yes;
    QCOMPARE(w.window.close(), answer != QMessageBox::Cancel);
    QStringList asked;
    if (touched)
        asked << QStringLiteral("Сохранить изменения в %1?").arg(name);
    if (answer == QMessageBox::Yes)
        asked << kTablesQuestion;
    QCOMPARE(textsOf(w.answers.messages), asked);
    QCOMPARE(w.message(), message);
    const char *expected = answer == QMessageBox::Yes ? w.typed.after : w.typed.before;
    QVERIFY2(saved(*message).contains(expected), expected);
    if (answer == QMessageBox::Cancel) {
        QVERIFY(w.window.isVisible());
        QVERIFY(w.form(editor)->isVisible());
        QCOMPARE(w.editorValue(editor), shown);
    }
}

// Editing again while an editor holds typed values asks about them as the
// close does: "Да" stores them and shows the message stored, "Нет" shows
// the message as the table holds it, "Отмена" keeps the editor as it is.
void TestEditRouting::editAgainAsksAboutEditor()
{
    QFETCH(InPlaceEditor, editor);
    QFETCH(QString, name);
    QFETCH(QMessageBox::StandardButton, answer);
    EditorWindow w(editor);
    w.onRow("actionEditEd");
    const bool touched = answer != QMessageBox::NoButton;
    if (touched)
        w.typeInEditor(editor);
    const QString shown = w.editorValue(editor);

    w.answers.buttons << answer;
    QApplication::setActiveWindow(&w.window);
    w.onRow("actionEditEd");
    const QStringList asked = touched ? QStringList{QStringLiteral("Сохранить изменения в %1?").arg(name)}
                                      : QStringList();
    QCOMPARE(textsOf(w.answers.messages), asked);
    const char *expected = answer == QMessageBox::Yes ? w.typed.after : w.typed.before;
    QVERIFY2(saved(*w.message()).contains(expected), expected);
    QVERIFY(w.form(editor)->isVisible());
    QCOMPARE(w.editorValue(editor) == shown, answer != QMessageBox::No);
}

// A transfer typed into the payment order editor's transfer dialog counts
// as the editor's change; "Да" stores it into the message.
void TestEditRouting::closeAsksAboutTransfer()
{
    Window w({QStringLiteral("ed108.xml")});
    auto *ed108 = dynamic_cast<CED108 *>(w.at(0));
    QVERIFY(ed108);
    w.edit(0);
    auto *payment = w.window.findChild<EpdForm *>();
    const CFormUser editor(payment);
    editor.find<QTableWidget>("tableWidget")->setCurrentCell(0, 0);
    editor.click("pushButtonEditTransaction");
    const CFormUser transfer(payment->transferEditor());
    QVERIFY(transfer.form->isVisible());
    transfer.type("lineEdit_PayerDocNo", QStringLiteral("777"));

    const QString question = QStringLiteral("Сохранить изменения перевода № 1 в ЭС ED108?");
    w.answers.buttons << QMessageBox::Cancel << QMessageBox::Yes << QMessageBox::Cancel;
    QVERIFY(!w.window.close());
    QCOMPARE(w.answers.messages.last().text, question);
    QCOMPARE(transfer.text("lineEdit_PayerDocNo"), QStringLiteral("777"));
    // Stored, the transfer is a change of the table that no file holds.
    QVERIFY(!w.window.close());
    QCOMPARE(textsOf(w.answers.messages.mid(1)), QStringList({question, kTablesQuestion}));
    QCOMPARE(ed108->transactions.first()->PayerDocNo, QStringLiteral("777"));
    QVERIFY(!payment->isVisible());
    w.answers.buttons << QMessageBox::Yes;
    QVERIFY(w.window.close());
    QCOMPARE(w.answers.messages.size(), 4);
}

void TestEditRouting::closeAsksAboutStoredEdit_data()
{
    QTest::addColumn<InPlaceEditor>("editor");
    // The editor's Save pressed before the close, or "Да" at it.
    QTest::addColumn<bool>("savedBefore");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    const struct
    {
        const char *row;
        InPlaceEditor editor;
        bool savedBefore;
    } edits[] = {
        {"payment editor", InPlaceEditor::Payment, false},
        {"tree editor", InPlaceEditor::Tree, false},
        {"no editor: tree editor's Save", InPlaceEditor::Tree, true},
    };
    for (const auto &edit : edits) {
        QTest::addRow("%s, Да then Отмена", edit.row) << edit.editor << edit.savedBefore << QMessageBox::Cancel;
        QTest::addRow("%s, Да then Да", edit.row) << edit.editor << edit.savedBefore << QMessageBox::Yes;
    }
}

// A value stored into the table, by the editor's Save or by "Да" at the
// close, is then asked about with the table: "Отмена" keeps the program
// with the changed message, and the next close asks again; "Да" closes.
void TestEditRouting::closeAsksAboutStoredEdit()
{
    QFETCH(InPlaceEditor, editor);
    QFETCH(bool, savedBefore);
    QFETCH(QMessageBox::StandardButton, answer);
    EditorWindow w(editor);
    w.onRow("actionEditEd");
    w.typeInEditor(editor);
    QStringList asked;
    if (savedBefore) {
        CFormUser(w.form(editor)).click("pushButtonSave");
        QVERIFY(!w.form(editor)->isVisible());
    } else {
        w.answers.buttons << QMessageBox::Yes;
        asked << QStringLiteral("Сохранить изменения в %1?").arg(editor == InPlaceEditor::Payment
                                                                     ? QStringLiteral("ЭС ED101")
                                                                     : QStringLiteral("ЭС ED205"));
    }
    asked << kTablesQuestion;

    w.answers.buttons << answer;
    QCOMPARE(w.window.close(), answer == QMessageBox::Yes);
    QCOMPARE(textsOf(w.answers.messages), asked);
    QVERIFY2(saved(*w.message()).contains(w.typed.after), w.typed.after);
    QVERIFY(!w.form(editor)->isVisible());
    if (answer == QMessageBox::Cancel) {
        QVERIFY(w.window.isVisible());
        w.answers.buttons << QMessageBox::Yes;
        QVERIFY(w.window.close());
        QCOMPARE(w.answers.messages.last().text, kTablesQuestion);
    }
}

void TestEditRouting::savedEditsAskNothing_data()
{
    addEditorRows("opened and untouched");
}

// A message changed and then written to a file holds what the file holds,
// and so does one opened and left untouched: closing asks nothing.
void TestEditRouting::savedEditsAskNothing()
{
    QFETCH(InPlaceEditor, editor);
    EditorWindow w(editor);
    if (editor != InPlaceEditor::FileSave) {
        w.onRow("actionEditEd");
        w.typeInEditor(editor);
        CFormUser(w.form(editor)).click("pushButtonSave");
        QVERIFY2(saved(*w.message()).contains(w.typed.after), w.typed.after);
        saveToFile(w, QStringLiteral("saved.xml"));
        QVERIFY(fileBytes(appDir.filePath(QStringLiteral("saved.xml"))).contains(w.typed.after));
    }
    QVERIFY(w.window.close());
    QCOMPARE(textsOf(w.answers.messages), QStringList());
}

void TestEditRouting::cancelledCloseKeepsEverything_data()
{
    // Changed text of a stored script, or text typed with a folder current.
    QTest::addColumn<bool>("loose");
    QTest::newRow("changed script") << false;
    QTest::newRow("text of no script") << true;
}

// The script dropped and the XML window's text dropped, then "Отмена" at an
// editor: nothing was dropped. The script keeps its "*", the XML window its
// modified text, the tab and the current script stay; choosing another
// script asks first, and the next close asks all three again.
void TestEditRouting::cancelledCloseKeepsEverything()
{
    QFETCH(bool, loose);
    EditorWindow w(InPlaceEditor::Payment);
    auto *tree = w.widget<QTreeView>("scriptTree");
    auto *script = w.widget<QPlainTextEdit>("scriptEditor");
    w.action("actionCreateScript")->trigger();
    const QModelIndex other = tree->currentIndex();
    w.action(loose ? "actionCreateFolder" : "actionCreateScript")->trigger();
    const QModelIndex edited = tree->currentIndex();
    w.tabs()->setCurrentIndex(2);
    script->setFocus();
    QTest::keyClicks(script, QStringLiteral("print(1)"));
    QCOMPARE(w.field(3)->text(), QStringLiteral("*"));

    w.editIn(w.payments(), 1, "actionEditXml");
    auto *xml = w.window.findChild<ViewForm *>();
    auto *text = xml->findChild<QPlainTextEdit *>(QStringLiteral("textEdit"));
    const QString xmlText = text->toPlainText() + QStringLiteral("<!-- -->");
    text->moveCursor(QTextCursor::End);
    text->insertPlainText(QStringLiteral("<!-- -->"));
    QApplication::setActiveWindow(&w.window);
    w.onRow("actionEditEd");
    w.typeInEditor(InPlaceEditor::Payment);
    QApplication::setActiveWindow(&w.window);
    w.tabs()->setCurrentIndex(0);
    const QString typed = w.editorValue(InPlaceEditor::Payment);

    const QString scriptQuestion = loose ? QStringLiteral("Текст в редакторе не сохранён ни в одном сценарии "
                                                          "хранилища. Отказаться от него?\n«Отмена» оставит "
                                                          "текст в редакторе.")
                                         : QStringLiteral("Сохранить изменения сценария \"Новый сценарий\"?");
    const QStringList asked = {scriptQuestion, QStringLiteral("Сохранить изменения XML?"),
                               QStringLiteral("Сохранить изменения в ЭС ED101?")};
    const QMessageBox::StandardButton dropScript = loose ? QMessageBox::Yes : QMessageBox::No;
    w.answers.buttons << dropScript << QMessageBox::No << QMessageBox::Cancel;
    QVERIFY(!w.window.close());
    QCOMPARE(textsOf(w.answers.messages), asked);
    QCOMPARE(w.tabs()->currentIndex(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::activeWindow(), &w.window);
    QCOMPARE(script->toPlainText(), QStringLiteral("print(1)"));
    QVERIFY(script->document()->isModified());
    QCOMPARE(w.field(3)->text(), QStringLiteral("*"));
    QCOMPARE(tree->currentIndex(), edited);
    QVERIFY(xml->isVisible());
    QCOMPARE(text->toPlainText(), xmlText);
    QVERIFY(text->document()->isModified());
    QVERIFY(w.window.findChild<EpdForm *>()->isVisible());
    QCOMPARE(w.editorValue(InPlaceEditor::Payment), typed);

    // Choosing another script asks about the text; "Отмена" keeps it.
    w.answers.messages.clear();
    w.answers.buttons << QMessageBox::Cancel;
    tree->setCurrentIndex(other);
    QCOMPARE(textsOf(w.answers.messages), QStringList(scriptQuestion));
    QCOMPARE(script->toPlainText(), QStringLiteral("print(1)"));
    QCOMPARE(w.field(3)->text(), QStringLiteral("*"));

    w.answers.messages.clear();
    w.answers.buttons << dropScript << QMessageBox::No << QMessageBox::Cancel;
    QVERIFY(!w.window.close());
    QCOMPARE(textsOf(w.answers.messages), asked);
    QVERIFY(saveScreenshot(&w.window, QStringLiteral("mainwindow_close_cancelled")));

    // Dropped once the close goes on.
    w.answers.messages.clear();
    w.answers.buttons << dropScript << QMessageBox::No << QMessageBox::No;
    QVERIFY(w.window.close());
    QCOMPARE(textsOf(w.answers.messages), asked);
    QVERIFY(!script->document()->isModified());
    QVERIFY(!text->document()->isModified());
}

// A transfer only viewed and left with "Отмена" is no change: the close
// asks nothing, and the payment keeps its own PaymentID.
void TestEditRouting::closeAfterViewingTransferAsksNothing()
{
    Window w({QStringLiteral("ed108.xml")});
    CED *ed108 = w.at(0);
    const QByteArray before = saved(*ed108);
    w.edit(0);
    auto *payment = w.window.findChild<EpdForm *>();
    const CFormUser editor(payment);
    editor.find<QTableWidget>("tableWidget")->setCurrentCell(0, 0);
    editor.click("pushButtonEditTransaction");
    const CFormUser transfer(payment->transferEditor());
    QVERIFY(transfer.form->isVisible());
    QCOMPARE(transfer.form->parent(), &w.window);
    transfer.click("pushButtonCancel");

    QVERIFY(w.window.close());
    QVERIFY(w.answers.messages.isEmpty());
    QCOMPARE(saved(*ed108), before);
    QCOMPARE(ed108->field(Field::PaymentID), QStringLiteral("P108"));
}

// A user's first payment: "Новый ЭС", the editor, its "Код" typed and
// saved; the file saved holds it.
void TestEditRouting::newPaymentCodeInSavedFile()
{
    Window w({});
    writeIni({{"ED/EDNo", "100"}, {"ED/EDDate", "2024-03-15"}, {"ED/EDAuthor", "4525225000"}, {"File/fileNum", "1"}});
    QVERIFY(Settings::load());
    w.tabs()->setCurrentIndex(0);
    w.payments()->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    w.action("actionNewEd")->trigger();
    QCOMPARE(w.model()->rowCount(), 1);
    w.edit(0);
    const CFormUser editor = w.editor<EpdForm>();
    editor.typePlain("plainTextEdit_Purpose", QStringLiteral("Оплата по счёту 5"));
    editor.type("lineEdit_PaymentID", QStringLiteral("18210102010011000110"));
    editor.click("pushButtonSave");
    QCOMPARE(w.at(0)->field(Field::PaymentID), QStringLiteral("18210102010011000110"));

    const QString path = appDir.filePath(QStringLiteral("first.xml"));
    w.answers.files << path;
    QApplication::setActiveWindow(&w.window);
    w.editIn(w.payments(), 0, "actionSaveEd");
    const QByteArray file = fileBytes(path);
    QVERIFY2(file.contains(" PaymentID=\"18210102010011000110\""), file.constData());
    QVERIFY(file.contains("Purpose>"));
}

void TestEditRouting::openAsksAboutStoredEdits_data()
{
    // The payment order and the ED205 edited and stored before the open.
    QTest::addColumn<bool>("paymentEdited");
    QTest::addColumn<bool>("serviceEdited");
    QTest::addColumn<QStringList>("files");
    // The question; empty: nothing asked.
    QTest::addColumn<QString>("question");
    const QString payment = QStringLiteral("../messages/payment/ed103.xml");
    const QString service = QStringLiteral("../messages/service/harness/ED208.xml");
    const QString both = QStringLiteral("В таблицах ЭПС и ЭСИС изменённых и не сохранённых в файл ЭС: 2. "
                                        "Открыть без сохранения?");
    QTest::newRow("nothing changed, both tables filled") << false << false << QStringList{payment, service} << "";
    QTest::newRow("payment changed, payment file")
        << true << false << QStringList{payment}
        << "В таблице ЭПС изменённых и не сохранённых в файл ЭС: 1. Открыть без сохранения?";
    QTest::newRow("payment changed, service file") << true << false << QStringList{service} << "";
    QTest::newRow("service changed, both tables filled")
        << false << true << QStringList{payment, service}
        << "В таблице ЭСИС изменённых и не сохранённых в файл ЭС: 1. Открыть без сохранения?";
    QTest::newRow("both changed, both tables filled") << true << true << QStringList{service, payment} << both;
}

// "Открыть" that would empty a table holding messages changed since they
// were read or written asks first, counting them: "Отмена" opens nothing
// and keeps every table and edit as it was; "Да" replaces what the files
// fill. A table with nothing changed, or one no file fills, is not asked
// about.
void TestEditRouting::openAsksAboutStoredEdits()
{
    QFETCH(bool, paymentEdited);
    QFETCH(bool, serviceEdited);
    QFETCH(QStringList, files);
    QFETCH(QString, question);
    EditorWindow w(InPlaceEditor::Payment);
    const auto storeEdit = [&w](InPlaceEditor editor) {
        const Typed typed = typedFor(editor);
        w.editIn(w.widget<QTableView>(typed.table), typed.row, "actionEditEd");
        w.typeInEditor(editor);
        CFormUser(w.form(editor)).click("pushButtonSave");
        QVERIFY(!w.form(editor)->isVisible());
        QApplication::setActiveWindow(&w.window);
    };
    if (paymentEdited)
        storeEdit(InPlaceEditor::Payment);
    if (serviceEdited)
        storeEdit(InPlaceEditor::Tree);
    auto *services = w.widget<QTableView>("tableViewEsid");
    const auto contents = [&w, services] {
        QList<QByteArray> texts;
        for (QTableView *table : {w.payments(), services}) {
            auto *model = static_cast<CWorkDataModel *>(table->model());
            for (int row = 0; row < model->rowCount(); ++row)
                texts << saved(*model->nodeAt(model->index(row, 0)));
        }
        return texts;
    };
    const QList<QByteArray> before = contents();
    QStringList paths;
    for (const QString &file : qAsConst(files))
        paths << fixturePath(file);
    const auto open = [&w, &paths](QMessageBox::StandardButton answer) {
        w.answers.messages.clear();
        w.answers.buttons << answer;
        w.answers.files << paths.join(QLatin1Char('\n'));
        w.action("actionOpenEd")->trigger();
    };

    if (!question.isEmpty()) {
        open(QMessageBox::Cancel);
        QCOMPARE(textsOf(w.answers.messages), QStringList{question});
        QCOMPARE(w.answers.messages.first().title, QStringLiteral("Открыть файл ЭС"));
        QCOMPARE(w.answers.messages.first().defaultButton, QMessageBox::Cancel);
        QCOMPARE(contents(), before);
        if (paymentEdited)
            QVERIFY(saved(*w.at(0)).contains(typedFor(InPlaceEditor::Payment).after));
        w.answers.buttons.clear();
    }
    open(QMessageBox::Yes);
    QCOMPARE(textsOf(w.answers.messages), question.isEmpty() ? QStringList() : QStringList{question});
    const bool paymentFile = files.contains(QStringLiteral("../messages/payment/ed103.xml"));
    QCOMPARE(w.payments()->model()->rowCount(), paymentFile ? 1 : 2);
    QCOMPARE(w.at(0)->nodeName, paymentFile ? QStringLiteral("ED103") : QStringLiteral("ED101"));
    auto *serviceModel = static_cast<CWorkDataModel *>(services->model());
    QCOMPARE(serviceModel->rowCount(), 1);
    QCOMPARE(serviceModel->nodeAt(serviceModel->index(0, 0))->nodeName,
             files.size() > int(paymentFile) ? QStringLiteral("ED208") : QStringLiteral("ED205"));
    if (paymentEdited && !paymentFile)
        QVERIFY(saved(*w.at(0)).contains(typedFor(InPlaceEditor::Payment).after));
}

void TestEditRouting::untouchedXmlKeepsEditorsMessage_data()
{
    QTest::addColumn<InPlaceEditor>("editor");
    QTest::newRow("payment editor") << InPlaceEditor::Payment;
    QTest::newRow("bank order editor") << InPlaceEditor::BankOrder;
    QTest::newRow("tree editor") << InPlaceEditor::Tree;
}

// The XML window saved with its text as shown changes nothing: the editor
// open on the same message then stores what was typed into it, with no box.
void TestEditRouting::untouchedXmlKeepsEditorsMessage()
{
    QFETCH(InPlaceEditor, editor);
    EditorWindow w(editor);
    CED *message = w.message();
    const QByteArray bytes = saved(*message);
    w.onRow("actionEditEd");
    w.typeInEditor(editor);
    QApplication::setActiveWindow(&w.window);
    w.onRow("actionEditXml");
    auto *xml = w.window.findChild<ViewForm *>();
    QVERIFY(xml->isVisible());

    saveXml(xml);
    QVERIFY(!xml->isVisible());
    QCOMPARE(w.message(), message);
    QCOMPARE(saved(*message), bytes);
    QVERIFY(!message->changedSinceFiled());

    CFormUser(w.form(editor)).click("pushButtonSave");
    QCOMPARE(textsOf(w.answers.messages), QStringList());
    QVERIFY(!w.form(editor)->isVisible());
    QCOMPARE(w.message(), message);
    QVERIFY2(saved(*message).contains(w.typed.after), w.typed.after);
}

void TestEditRouting::editorFollowsReplacedMessage_data()
{
    QTest::addColumn<InPlaceEditor>("editor");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    // The message in the table as the question names it, once the XML
    // window typed a 7 into the editor's value; as it was.
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("shown");
    const QString payee = QStringLiteral(", получатель УФК по г. Москве (ИФНС России № 27 по г. Москве)");
    const QStringList changed{QStringLiteral("ЭС ED101 № 12345 на сумму 712345.67") + payee,
                              QStringLiteral("ЭС ED107 № 107 на сумму 75000.75, получатель CLS Bank International"),
                              QStringLiteral("ЭС ED205 № 811")};
    const QStringList shown{QStringLiteral("ЭС ED101 № 12345 на сумму 12345.67") + payee, changed.at(1),
                            changed.at(2)};
    for (int i = 0; i < int(std::size(kInPlaceEditors)); ++i) {
        const auto &editor = kInPlaceEditors[i];
        for (const QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::No})
            QTest::addRow("%s, %s", editor.row, answer == QMessageBox::Yes ? "Да" : "Нет")
                << editor.editor << QString::fromLatin1(editor.kind) << answer << changed.at(i) << shown.at(i);
    }
}

// The XML window's save puts a new message in the row, with the value the
// editor open on it stores changed: the editor's Save asks, naming the
// message as it now is, then stores the typed value into the new message
// ("Да"), or stays open with it ("Нет"), the new message as the XML window
// left it.
void TestEditRouting::editorFollowsReplacedMessage()
{
    QFETCH(InPlaceEditor, editor);
    QFETCH(QString, name);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, named);
    EditorWindow w(editor);
    CED *message = w.message();
    const QByteArray changed = typedIntoXml(w.typed.before);
    w.onRow("actionEditEd");
    w.typeInEditor(editor);
    QApplication::setActiveWindow(&w.window);
    w.onRow("actionEditXml");
    auto *xml = w.window.findChild<ViewForm *>();
    const QString before = QLatin1String(w.typed.before);
    typeIntoXml(xml, QLatin1Char(' ') + before.left(before.indexOf(QLatin1Char('"')) + 1));
    saveXml(xml);
    QVERIFY(!xml->isVisible());
    CED *replacement = w.message();
    QVERIFY(replacement != message);
    QVERIFY2(saved(*replacement).contains(changed), changed.constData());
    QVERIFY(w.answers.messages.isEmpty());

    w.answers.buttons << answer;
    CFormUser(w.form(editor)).click("pushButtonSave");
    QCOMPARE(textsOf(w.answers.messages),
             QStringList{QStringLiteral("ЭС %1 заменён в таблице после того, как был открыт в этом окне (в другом "
                                        "окне).\nСейчас в таблице %2.\nСохранить в него значения этого окна? "
                                        "Изменённое в другом окне будет потеряно.\n«Нет» оставит окно открытым.")
                             .arg(name, named)});
    QCOMPARE(w.message(), replacement);
    if (answer == QMessageBox::No) {
        QVERIFY(w.form(editor)->isVisible());
        QVERIFY(dynamic_cast<CEdEditor *>(w.form(editor))->holdsChanges());
        QVERIFY2(saved(*replacement).contains(changed), changed.constData());
        return;
    }
    QVERIFY(!w.form(editor)->isVisible());
    QVERIFY2(saved(*replacement).contains(w.typed.after), w.typed.after);
}

void TestEditRouting::saveAsksOnlyOverStoredValues_data()
{
    QTest::addColumn<InPlaceEditor>("editor");
    QTest::addColumn<TableAction>("action");
    // The start of the question; empty: none.
    QTest::addColumn<QString>("question");
    const struct
    {
        const char *row;
        TableAction action;
        const char *treeQuestion;
    } actions[] = {
        {"save to a file", TableAction::FileSave, "изменён в таблице"},
        {"bind", TableAction::Bind, ""},
        {"print", TableAction::Print, ""},
        {"the packet's XML window saving another message", TableAction::PacketXml, ""},
        {"the XML window changing the number", TableAction::MessageXml, "заменён в таблице"},
    };
    for (const auto &editor : kInPlaceEditors) {
        for (const auto &action : actions) {
            const bool asked = editor.editor == InPlaceEditor::Tree && *action.treeQuestion;
            QTest::addRow("%s, %s", action.row, editor.row)
                << editor.editor << action.action
                << (asked ? QStringLiteral("ЭС %1 %2").arg(QLatin1String(editor.kind),
                                                             QString::fromUtf8(action.treeQuestion))
                          : QString());
        }
    }
}

// The main window changes the message an editor is open on, with a value
// typed there, in no value that editor stores, or not at all: its Save
// stores without a question. The tree editor stores every value: it asks
// after a new number, which its "Да" takes back.
void TestEditRouting::saveAsksOnlyOverStoredValues()
{
    QFETCH(InPlaceEditor, editor);
    QFETCH(TableAction, action);
    QFETCH(QString, question);
    EditorWindow w(editor);
    QVERIFY(w.window.addEd(readFixture(QStringLiteral("../messages/service/harness/ED208.xml")), false));
    // The other message of the table: the bank order beside the payment
    // order, the ED208 beside the ED205.
    const int other = editor == InPlaceEditor::BankOrder ? 0 : 1;
    if (action == TableAction::PacketXml)
        bindIntoPacket(w, w.view, {w.typed.row, other});
    CED *otherMessage = w.model->nodeAt(w.model->index(other, 0));
    QApplication::setActiveWindow(&w.window);
    w.onRow("actionEditEd");
    w.typeInEditor(editor);
    QApplication::setActiveWindow(&w.window);
    auto *xml = w.window.findChild<ViewForm *>();
    switch (action) {
    case TableAction::FileSave:
        saveToFile(w, QStringLiteral("stamped.xml"));
        QVERIFY(QFile::exists(appDir.filePath(QStringLiteral("stamped.xml"))));
        break;
    case TableAction::Bind:
        bindIntoPacket(w, w.view, {w.typed.row});
        break;
    case TableAction::Print:
        w.onRow("actionReport");
        QVERIFY(xml->isVisible());
        break;
    case TableAction::PacketXml:
        w.editIn(w.widget<QTableView>(w.view == w.payments() ? "tableViewEpdPack" : "tableViewEsidPack"), 0,
                 "actionEditXml");
        typeIntoXml(xml, QStringLiteral("EDNo=\"%1").arg(otherMessage->EDNo));
        saveXml(xml);
        QVERIFY(w.model->nodeAt(w.model->index(other, 0))->EDNo.endsWith(QLatin1Char('7')));
        break;
    case TableAction::MessageXml:
        w.onRow("actionEditXml");
        typeIntoXml(xml);
        saveXml(xml);
        break;
    }
    QVERIFY(w.answers.messages.isEmpty());

    w.answers.buttons << QMessageBox::Yes;
    CFormUser(w.form(editor)).click("pushButtonSave");
    QCOMPARE(w.answers.messages.size(), question.isEmpty() ? 0 : 1);
    if (!question.isEmpty())
        QVERIFY2(w.answers.messages.first().text.startsWith(question), qPrintable(w.answers.messages.first().text));
    QVERIFY(!w.form(editor)->isVisible());
    QVERIFY2(saved(*w.message()).contains(w.typed.after), w.typed.after);
}

// A bank order replaced by a message of another kind has no place for the
// editor's fields: Save says so at once, asking nothing it cannot do, and
// the editor stays with its value.
void TestEditRouting::bankOrderReplacedByOtherKindRefused()
{
    EditorWindow w(InPlaceEditor::BankOrder);
    w.onRow("actionEditEd");
    w.typeInEditor(InPlaceEditor::BankOrder);
    CED *replacement = readFixture(QStringLiteral("../messages/payment/ed101.xml"));
    const QByteArray came = saved(*replacement);
    QVERIFY(w.model->replace(w.typed.row, replacement));

    CFormUser(w.form(InPlaceEditor::BankOrder)).click("pushButtonSave");
    QCOMPARE(textsOf(w.answers.messages),
             QStringList{QStringLiteral("ЭС ED107 заменён в таблице документом ED101, в котором нет полей этого "
                                        "окна. Изменения сохранить некуда.")});
    QVERIFY(w.form(InPlaceEditor::BankOrder)->isVisible());
    QCOMPARE(w.message(), replacement);
    QCOMPARE(saved(*replacement), came);
}

void TestEditRouting::editorAsksOverChangeInPlace_data()
{
    editorFollowsReplacedMessage_data();
}

// A script changes the message in place, in a value the editor open on it
// stores, while a value is typed there: the editor's Save asks before its
// values go over the change; "Нет" keeps the window, its value and the
// change.
void TestEditRouting::editorAsksOverChangeInPlace()
{
    QFETCH(InPlaceEditor, editor);
    QFETCH(QString, name);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, shown);
    EditorWindow w(editor);
    CED *message = w.message();
    w.onRow("actionEditEd");
    w.typeInEditor(editor);
    // The tree editor stores every value; the forms their fields.
    const int changed = editor == InPlaceEditor::Tree ? Field::EDDate : Field::AccDocDate;
    message->field(changed) = QStringLiteral("2031-01-02");
    message->noteChange();

    w.answers.buttons << answer;
    CFormUser(w.form(editor)).click("pushButtonSave");
    QCOMPARE(textsOf(w.answers.messages),
             QStringList{QStringLiteral("ЭС %1 изменён в таблице после того, как был открыт в этом окне (в другом "
                                        "окне, сохранением или сценарием).\nСейчас в таблице %2.\nСохранить в него "
                                        "значения этого окна? Изменения, внесённые после открытия, будут потеряны."
                                        "\n«Нет» оставит окно открытым.")
                             .arg(name, shown)});
    if (answer == QMessageBox::No) {
        QVERIFY(w.form(editor)->isVisible());
        QVERIFY(dynamic_cast<CEdEditor *>(w.form(editor))->holdsChanges());
        QCOMPARE(w.message(), message);
        QVERIFY2(saved(*message).contains(w.typed.before), w.typed.before);
        QCOMPARE(message->field(changed), QStringLiteral("2031-01-02"));
        return;
    }
    QVERIFY(!w.form(editor)->isVisible());
    QVERIFY2(saved(*w.message()).contains(w.typed.after), w.typed.after);
}

// The tree editor's type change replaces the row's message while the XML
// window is open on it with text typed in: its save asks, as after any
// change in the table, and "Да" puts its text in the row.
void TestEditRouting::xmlFollowsTypeChange()
{
    EditorWindow w(InPlaceEditor::Tree);
    w.onRow("actionEditXml");
    auto *xml = w.window.findChild<ViewForm *>();
    typeIntoXml(xml);
    QApplication::setActiveWindow(&w.window);
    w.onRow("actionEditEd");
    auto *types = w.form(InPlaceEditor::Tree)->findChild<QComboBox *>(QStringLiteral("comboBoxEsid"));
    w.answers.buttons << QMessageBox::Yes;
    types->setCurrentIndex(types->findText(QStringLiteral("ED201"), Qt::MatchStartsWith));
    CFormUser(w.form(InPlaceEditor::Tree)).click("pushButtonSave");
    QCOMPARE(w.message()->nodeName, QStringLiteral("ED201"));
    QCOMPARE(w.answers.messages.size(), 1);

    w.answers.buttons << QMessageBox::Yes;
    saveXml(xml);
    QCOMPARE(w.answers.messages.size(), 2);
    QVERIFY2(w.answers.messages.last().text.startsWith(QStringLiteral("ЭС ED205 заменён в таблице документом ED201 ")),
             qPrintable(w.answers.messages.last().text));
    QVERIFY(!xml->isVisible());
    QCOMPARE(w.message()->nodeName, QStringLiteral("ED205"));
    QCOMPARE(w.message()->EDNo, QStringLiteral("7811"));
}

// The XML window's save of a packet puts a new message in place of each of
// its own: the payment editor open on one of them, whose document number
// the save changed, stores into the new one once the user says so.
void TestEditRouting::editorFollowsReplacedPacket()
{
    Window w({});
    QVERIFY(w.window.addEd(readFixture(QStringLiteral("../shell/packetepd.xml")), false));
    w.edit(1);
    w.typeInEditor(InPlaceEditor::Payment);
    auto *packets = w.widget<QTableView>("tableViewEpdPack");
    auto *packetModel = static_cast<CWorkDataModel *>(packets->model());
    QApplication::setActiveWindow(&w.window);
    packets->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    packets->selectionModel()->setCurrentIndex(packetModel->index(0, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    w.action("actionEditXml")->trigger();
    auto *xml = w.window.findChild<ViewForm *>();
    QVERIFY(xml->isVisible());
    typeIntoXml(xml, QStringLiteral("AccDocNo=\"419"));
    saveXml(xml);
    QVERIFY(w.answers.messages.isEmpty());
    CED *packet = packetModel->nodeAt(packetModel->index(0, 0));
    QCOMPARE(packet->item(1)->field(Field::AccDocNo), QStringLiteral("4197"));

    w.answers.buttons << QMessageBox::Yes;
    w.editor<EpdForm>().click("pushButtonSave");
    QCOMPARE(w.answers.messages.size(), 1);
    QVERIFY(w.answers.messages.first().text.startsWith(QStringLiteral("ЭС %1 заменён в таблице после")
                                                           .arg(packet->item(1)->nodeName)));
    QVERIFY(!w.window.findChild<EpdForm *>()->isVisible());
    QCOMPARE(w.at(1), packet->item(1));
    QCOMPARE(packet->item(1)->field(Field::Sum), QStringLiteral("99999"));
}

void TestEditRouting::typedValuesAskedBeforeDropped_data()
{
    QTest::addColumn<TypedWindow>("window");
    QTest::addColumn<Dropping>("dropping");
    // NoButton: nothing typed.
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    const struct
    {
        const char *row;
        Dropping dropping;
    } actions[] = {{"Открыть", Dropping::Open}, {"close", Dropping::Close}};
    const struct
    {
        const char *row;
        QMessageBox::StandardButton button;
    } answers[] = {{"Отмена", QMessageBox::Cancel}, {"Да", QMessageBox::Yes}, {"nothing typed", QMessageBox::NoButton}};
    for (const TypedCase &window : kTypedWindows) {
        for (const auto &action : actions) {
            for (const auto &answer : answers)
                QTest::addRow("%s, %s, %s", window.row, action.row, answer.row)
                    << window.window << action.dropping << answer.button;
        }
    }
}

// Values typed into a window, over a table that holds no change, are asked
// about before "Открыть" empties their table or the program closes:
// "Отмена" keeps the table, the window and the values; "Да" goes on (at
// the close it stores them, and the table is asked about). A window with
// nothing typed asks nothing.
void TestEditRouting::typedValuesAskedBeforeDropped()
{
    QFETCH(TypedWindow, window);
    QFETCH(Dropping, dropping);
    QFETCH(QMessageBox::StandardButton, answer);
    TypedWindows w(window);
    const bool typed = answer != QMessageBox::NoButton;
    if (typed)
        w.type();
    const QString shown = w.shown();
    CED *message = w.message();
    const int rows = w.model->rowCount();

    w.answers.buttons << answer << QMessageBox::Yes;
    bool wentOn = false;
    QString question;
    if (dropping == Dropping::Open) {
        question = QStringLiteral("Изменения %1 не сохранены. Открыть без сохранения?").arg(w.typed.part);
        w.answers.files << fixturePath(QLatin1String(w.typed.file));
        w.action("actionOpenEd")->trigger();
        wentOn = w.model->rowCount() == 1 && w.model->nodeAt(w.model->index(0, 0)) != message;
    } else {
        question = QString::fromUtf8(w.typed.closeQuestion);
        wentOn = w.window.close();
    }
    QCOMPARE(textsOf(w.answers.messages.mid(0, 1)), typed ? QStringList{question} : QStringList());
    QCOMPARE(wentOn, answer != QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) {
        QCOMPARE(w.model->rowCount(), rows);
        QCOMPARE(w.message(), message);
        QVERIFY(w.form()->isVisible());
        QCOMPARE(w.shown(), shown);
    } else if (dropping == Dropping::Open) {
        QCOMPARE(w.form()->isVisible(), !typed);
    } else if (typed) {
        QVERIFY2(saved(*w.message()).contains(w.typed.stored), w.typed.stored);
    }
}

void TestEditRouting::closeAsksOnceForEditorAndTransfer_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Да") << QMessageBox::Yes;
    QTest::newRow("Нет") << QMessageBox::No;
    QTest::newRow("Отмена") << QMessageBox::Cancel;
}

// The payment editor and its transfer dialog, both holding typed values,
// are one question at the close, and its answer holds whatever order the
// program's end then closes the windows in: nothing asks again.
void TestEditRouting::closeAsksOnceForEditorAndTransfer()
{
    QFETCH(QMessageBox::StandardButton, answer);
    Window w({QStringLiteral("ed108.xml")});
    auto *ed108 = dynamic_cast<CED108 *>(w.at(0));
    const QByteArray before = saved(*ed108);
    w.edit(0);
    auto *payment = w.window.findChild<EpdForm *>();
    const CFormUser editor(payment);
    editor.type("lineEdit_Payee_INN", QStringLiteral("7701234567"));
    editor.find<QTableWidget>("tableWidget")->setCurrentCell(0, 0);
    editor.click("pushButtonEditTransaction");
    const CFormUser transfer(payment->transferEditor());
    transfer.type("lineEdit_PayerDocNo", QStringLiteral("777"));

    w.answers.buttons << answer << QMessageBox::Yes;
    QCOMPARE(w.window.close(), answer != QMessageBox::Cancel);
    QStringList asked = {QStringLiteral("Сохранить изменения в ЭС ED108 и в переводе № 1?")};
    if (answer == QMessageBox::Yes)
        asked << kTablesQuestion;
    if (answer != QMessageBox::Cancel) {
        // The payment editor first: the order that asked about the transfer.
        payment->close();
        QApplication::closeAllWindows();
        QVERIFY(!payment->isVisible());
        QVERIFY(!transfer.form->isVisible());
    }
    QCOMPARE(textsOf(w.answers.messages), asked);
    switch (answer) {
    case QMessageBox::Yes:
        QCOMPARE(ed108->Payee.INN, QStringLiteral("7701234567"));
        QCOMPARE(ed108->transactions.first()->PayerDocNo, QStringLiteral("777"));
        break;
    case QMessageBox::No:
        QCOMPARE(saved(*ed108), before);
        break;
    default:
        QVERIFY(payment->isVisible());
        QCOMPARE(editor.text("lineEdit_Payee_INN"), QStringLiteral("7701234567"));
        QCOMPARE(transfer.text("lineEdit_PayerDocNo"), QStringLiteral("777"));
        break;
    }
}

void TestEditRouting::removalAsksAboutTypedValues_data()
{
    // In a payment table of an ED101 and a packet, the editor is open on
    // the ED101 or on a message of the packet; the action is triggered on
    // the packet, on the edited row, or on another row.
    QTest::addColumn<bool>("editBound");
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<QString>("on");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    const struct
    {
        const char *row;
        bool editBound;
        const char *action;
        const char *on;
    } removals[] = {
        {"Удалить, the edited row", false, "actionRemoveEd", "edited"},
        {"Удалить, its packet", true, "actionRemoveEd", "packet"},
        {"Удалить все", false, "actionRemoveAll", "edited"},
    };
    for (const auto &removal : removals) {
        for (const auto answer : {QMessageBox::Cancel, QMessageBox::Yes})
            QTest::addRow("%s, %s", removal.row, answer == QMessageBox::Yes ? "Да" : "Отмена")
                << removal.editBound << QByteArray(removal.action) << removal.on << answer;
    }
    QTest::newRow("Удалить, another row")
        << false << QByteArray("actionRemoveEd") << "other" << QMessageBox::NoButton;
}

// Removing rows asks nothing about the rows, but about values typed into
// an editor open on a message that goes with them: "Отмена" removes
// nothing and keeps the values, "Да" removes and closes the editor.
void TestEditRouting::removalAsksAboutTypedValues()
{
    QFETCH(bool, editBound);
    QFETCH(QByteArray, action);
    QFETCH(QString, on);
    QFETCH(QMessageBox::StandardButton, answer);
    Window w({QStringLiteral("ed101.xml")});
    QVERIFY(w.window.addEd(readFixture(QStringLiteral("../shell/packetepd.xml")), false));
    const int rows = w.model()->rowCount();
    int edited = 0;
    while (w.model()->isBound(w.model()->index(edited, 0)) != editBound)
        ++edited;
    const int other = edited == 0 ? 1 : 0;
    const QString name = w.at(edited)->nodeName;
    w.edit(edited);
    const CFormUser editor = w.editor<EpdForm>();
    editor.type("lineEdit_AccDocNo", QStringLiteral("777"));

    w.answers.buttons << answer;
    QApplication::setActiveWindow(&w.window);
    if (on == QLatin1String("packet"))
        w.editIn(w.widget<QTableView>("tableViewEpdPack"), 0, action.constData());
    else
        w.editIn(w.payments(), on == QLatin1String("edited") ? edited : other, action.constData());
    const QString question = QStringLiteral("Изменения ЭС %1 в окне «Распоряжение о переводе денежных средств» не "
                                            "сохранены. Удалить без сохранения?")
                                 .arg(name);
    const bool asked = answer != QMessageBox::NoButton;
    QCOMPARE(textsOf(w.answers.messages), asked ? QStringList{question} : QStringList());
    QCOMPARE(w.answers.messages.value(0, CMessage(QMessageBox::NoIcon, QString(), QString())).title,
             asked ? QStringLiteral("Удаление ЭС") : QString());
    const bool removed = answer != QMessageBox::Cancel;
    QCOMPARE(w.model()->rowCount() < rows, removed);
    QCOMPARE(w.window.findChild<EpdForm *>()->isVisible(), !asked || !removed);
    if (!asked || !removed)
        QCOMPARE(editor.text("lineEdit_AccDocNo"), QStringLiteral("777"));
}

void TestEditRouting::packetSaveAsksAboutDroppedMessage_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Отмена") << QMessageBox::Cancel;
    QTest::newRow("Да") << QMessageBox::Yes;
}

// The XML of a packet saved with another message in place of the one an
// editor holds typed values for asks about them: "Отмена" keeps the
// packet, the text and the values; "Да" saves, and the editor goes.
void TestEditRouting::packetSaveAsksAboutDroppedMessage()
{
    QFETCH(QMessageBox::StandardButton, answer);
    Window w({});
    QVERIFY(w.window.addEd(readFixture(QStringLiteral("../shell/packetepd.xml")), false));
    CED *first = w.at(0);
    QCOMPARE(first->EDNo, QStringLiteral("311"));
    w.edit(0);
    const CFormUser editor = w.editor<EpdForm>();
    editor.type("lineEdit_AccDocNo", QStringLiteral("777"));
    QApplication::setActiveWindow(&w.window);
    w.editIn(w.widget<QTableView>("tableViewEpdPack"), 0, "actionEditXml");
    auto *xml = w.window.findChild<ViewForm *>();
    auto *text = xml->findChild<QPlainTextEdit *>(QStringLiteral("textEdit"));
    QTextCursor cursor(text->document());
    cursor.setPosition(text->toPlainText().indexOf(QStringLiteral("EDNo=\"311\"")) + 7);
    cursor.deleteChar();
    cursor.insertText(QStringLiteral("9"));
    const QString typed = text->toPlainText();

    w.answers.buttons << answer;
    saveXml(xml);
    QCOMPARE(textsOf(w.answers.messages), QStringList{kDroppedQuestion});
    const bool saved = answer == QMessageBox::Yes;
    QCOMPARE(w.at(0) != first, saved);
    QCOMPARE(xml->isVisible(), !saved);
    QCOMPARE(editor.form->isVisible(), !saved);
    if (!saved) {
        QCOMPARE(text->toPlainText(), typed);
        QCOMPARE(editor.text("lineEdit_AccDocNo"), QStringLiteral("777"));
    } else {
        QCOMPARE(w.at(0)->EDNo, QStringLiteral("391"));
    }
}

void TestEditRouting::packetSaveKeepsEditorOnItsMessage_data()
{
    QTest::addColumn<PacketChange>("change");
    QTest::addColumn<bool>("typedBefore");
    const struct
    {
        const char *row;
        PacketChange change;
    } changes[] = {
        {"an earlier item removed", PacketChange::EarlierRemoved},
        {"the items swapped", PacketChange::Swapped},
        {"the last item removed", PacketChange::LastRemoved},
        {"the edited item removed", PacketChange::EditedRemoved},
        {"a changed copy of the edited item put first", PacketChange::ChangedCopyFirst},
    };
    for (const auto &change : changes) {
        for (const bool before : {true, false})
            QTest::addRow("%s, typed %s", change.row, before ? "before" : "after") << change.change << before;
    }
}

// A packet of three payments, the payment editor open on the second, is
// saved from its XML window with an item removed, moved or copied, before
// or after a value is typed into the editor. A message the packet keeps,
// wherever it now stands, keeps its editor: no question, and the editor's
// Save stores into it, not into a copy of it. The edited message removed
// asks about the value typed, or leaves the value typed after nowhere to
// be stored.
void TestEditRouting::packetSaveKeepsEditorOnItsMessage()
{
    QFETCH(PacketChange, change);
    QFETCH(bool, typedBefore);
    Window w({});
    QVERIFY(w.window.addEd(readFixture(QStringLiteral("../shell/packetepd.xml")), false));
    QCOMPARE(w.at(1)->EDNo, QStringLiteral("312"));
    w.edit(1);
    const CFormUser editor = w.editor<EpdForm>();
    if (typedBefore)
        editor.type("lineEdit_Sum", QStringLiteral("99999"));
    QApplication::setActiveWindow(&w.window);
    auto *packets = w.widget<QTableView>("tableViewEpdPack");
    w.editIn(packets, 0, "actionEditXml");
    auto *xml = w.window.findChild<ViewForm *>();
    switch (change) {
    case PacketChange::EarlierRemoved:
        moveInXml(xml, paymentXml("311"));
        break;
    case PacketChange::Swapped:
        moveInXml(xml, paymentXml("311"), paymentXml("312"));
        break;
    case PacketChange::LastRemoved:
        moveInXml(xml, paymentXml("313"));
        break;
    case PacketChange::EditedRemoved:
        moveInXml(xml, paymentXml("312"));
        break;
    case PacketChange::ChangedCopyFirst: {
        PacketXml text(xml);
        text.items.prepend(text.changed(1));
        text.write();
        break;
    }
    }

    // "Да" to the recount and to whatever else is asked.
    w.answers.buttons << QMessageBox::Yes << QMessageBox::Yes;
    saveXml(xml);
    w.answers.buttons.clear();
    const bool kept = change != PacketChange::EditedRemoved;
    QCOMPARE(textsOf(w.answers.messages).count(kDroppedQuestion), typedBefore && !kept ? 1 : 0);
    CED *packet = static_cast<CWorkDataModel *>(packets->model())->nodeAt(packets->model()->index(0, 0));
    const QStringList numbers = numbersOf(packet);
    const bool copied = change == PacketChange::ChangedCopyFirst;
    QCOMPARE(numbers.size(), change == PacketChange::Swapped ? 3 : copied ? 4 : 2);
    QCOMPARE(numbers.contains(QStringLiteral("312")), kept);
    const QByteArray copy = copied ? saved(*packet->item(0)) : QByteArray();
    QCOMPARE(editor.form->isVisible(), kept || !typedBefore);
    if (!editor.form->isVisible())
        return;

    w.answers.messages.clear();
    if (!typedBefore)
        editor.type("lineEdit_Sum", QStringLiteral("99999"));
    editor.click("pushButtonSave");
    if (!kept) {
        QCOMPARE(textsOf(w.answers.messages),
                 QStringList{QStringLiteral("Редактируемый ЭС удален из таблицы, изменения сохранить некуда.")});
        return;
    }
    QCOMPARE(textsOf(w.answers.messages), QStringList());
    QVERIFY(!editor.form->isVisible());
    CED *edited = packet->item(numbers.lastIndexOf(QStringLiteral("312")));
    QCOMPARE(edited->field(Field::Sum), QStringLiteral("99999"));
    QVERIFY(w.model()->indexOf(edited).isValid());
    if (copied)
        QCOMPARE(saved(*packet->item(0)), copy);
}

void TestEditRouting::servicePacketSaveKeepsTreeEditor_data()
{
    QTest::addColumn<bool>("typedBefore");
    QTest::newRow("typed before") << true;
    QTest::newRow("typed after") << false;
}

// The same in a service packet, with the tree editor open on its second
// message, which the packet's save moves up.
void TestEditRouting::servicePacketSaveKeepsTreeEditor()
{
    QFETCH(bool, typedBefore);
    Window w({});
    QVERIFY(w.window.addEd(readFixture(QStringLiteral("../shell/packetesid.xml")), false));
    auto *messages = w.widget<QTableView>("tableViewEsid");
    auto *model = static_cast<CWorkDataModel *>(messages->model());
    w.editIn(messages, 1, "actionEditEd");
    const CFormUser editor(w.window.findChild<EdTreeForm *>());
    if (typedBefore)
        typeInTree(w.tree(), QStringLiteral("Sum"), QStringLiteral("990000"));
    QApplication::setActiveWindow(&w.window);
    auto *packets = w.widget<QTableView>("tableViewEsidPack");
    w.editIn(packets, 0, "actionEditXml");
    moveInXml(w.window.findChild<ViewForm *>(), QStringLiteral("ED201 EDNo=\"4108\""));

    saveXml(w.window.findChild<ViewForm *>());
    QCOMPARE(textsOf(w.answers.messages), QStringList());
    CED *packet = static_cast<CWorkDataModel *>(packets->model())->nodeAt(packets->model()->index(0, 0));
    QCOMPARE(numbersOf(packet), (QStringList{QStringLiteral("4109"), QStringLiteral("4110")}));
    QVERIFY(editor.form->isVisible());

    if (!typedBefore)
        typeInTree(w.tree(), QStringLiteral("Sum"), QStringLiteral("990000"));
    editor.click("pushButtonSave");
    QCOMPARE(textsOf(w.answers.messages), QStringList());
    QVERIFY(!editor.form->isVisible());
    QVERIFY(saved(*packet->item(0)).contains("Sum=\"990000\""));
    QCOMPARE(model->nodeAt(model->index(0, 0)), packet->item(0));
}

void TestEditRouting::packetSaveTellsAlikeApart_data()
{
    QTest::addColumn<bool>("tree");
    QTest::addColumn<PaymentTexts>("texts");
    QTest::addColumn<PacketSource>("source");
    QTest::addColumn<bool>("alike");
    QTest::addColumn<int>("edited");
    QTest::addColumn<PairChange>("change");
    QTest::addColumn<bool>("typedBefore");
    const struct
    {
        const char *row;
        PacketSource source;
    } sources[] = {
        {"made", PacketSource::Made},
        {"from a file", PacketSource::File},
        {"from a signature envelope", PacketSource::Enveloped},
    };
    const struct
    {
        const char *row;
        PairChange change;
        bool payments; // tried on payments only
    } changes[] = {
        {"the first removed", PairChange::FirstRemoved, false},
        {"the second removed", PairChange::SecondRemoved, false},
        {"swapped", PairChange::Swapped, false},
        {"a changed copy of the edited one put first", PairChange::ChangedCopyFirst, false},
        {"both changed", PairChange::BothChanged, false},
        {"a new payment copied from it after it", PairChange::CopyAfter, true},
        {"a new payment copied from it in front of it", PairChange::CopyInFront, true},
    };
    for (const bool tree : {false, true}) {
        for (const auto &source : sources) {
            // A service packet's messages carry no SystemCode.
            if (tree && source.source == PacketSource::File)
                continue;
            for (const bool alike : {false, true}) {
                for (const int edited : {0, 1}) {
                    for (const auto &change : changes) {
                        if (tree && change.payments)
                            continue;
                        for (const bool before : {true, false})
                            QTest::addRow("%s, %s, %s, the %s edited, %s, typed %s",
                                          tree ? "tree editor" : "payment editor", source.row,
                                          alike ? "alike" : "differing", edited ? "second" : "first", change.row,
                                          before ? "before" : "after")
                                << tree << PaymentTexts::Plain << source.source << alike << edited << change.change
                                << before;
                    }
                }
            }
        }
    }
    // Payments that the program writes otherwise than they were read, the
    // first and the last of the packet changed besides: the editor is on
    // one of the others.
    const struct
    {
        const char *row;
        PaymentTexts texts;
    } texts[] = {
        {"a Purpose with a line break", PaymentTexts::LineBreak},
        {"names with characters the encoding lacks", PaymentTexts::Uncarried},
    };
    const struct
    {
        const char *row;
        PairChange change;
    } textChanges[] = {
        {"swapped", PairChange::Swapped},
        {"a new payment copied from it in front of it", PairChange::CopyInFront},
        {"the first and the last changed", PairChange::FirstAndLastChanged},
    };
    for (const auto &text : texts) {
        for (const auto &change : textChanges) {
            for (const bool alike : {false, true}) {
                for (const int edited : {0, 1}) {
                    const int row = (alike ? 2 : 0) + edited;
                    if (change.change == PairChange::FirstAndLastChanged && (row == 0 || row == 3))
                        continue;
                    for (const bool before : {true, false})
                        QTest::addRow("payment editor, %s, %s, the %s edited, %s, typed %s", text.row,
                                      alike ? "alike" : "differing", edited ? "second" : "first", change.row,
                                      before ? "before" : "after")
                            << false << text.texts << PacketSource::Made << alike << edited << change.change
                            << before;
                }
            }
        }
    }
    const auto firstAndLast = PairChange::FirstAndLastChanged;
    for (const int row : {1, 2}) {
        for (const bool before : {true, false})
            QTest::addRow("payment editor, made, the payment at %d edited, the first and the last changed, typed %s",
                          row, before ? "before" : "after")
                << false << PaymentTexts::Plain << PacketSource::Made << (row == 2) << (row == 2 ? 0 : 1)
                << firstAndLast << before;
    }
}

// A packet holds two messages of one identity that differ (two ED101 of
// 1,111.00 and 2,222.00; two ED201) and two alike (ED101, ED206); the
// payment packet is also read from a file whose payments carry
// SystemCode="01", which a packet's save empties, and either in a
// signature envelope. An editor open on one of a pair, a value typed
// before or after, the packet is saved from its XML window with the pair
// changed, or with a new payment copied from the edited one. The editor on
// a message the packet still holds, by what it holds, is asked nothing,
// and its Save stores into that message alone. The one removed asks, or
// its Save finds it gone; where both are changed, which one is the
// editor's cannot be told, and the editor says so and stores nowhere.
void TestEditRouting::packetSaveTellsAlikeApart()
{
    QFETCH(bool, tree);
    QFETCH(PaymentTexts, texts);
    QFETCH(PacketSource, source);
    QFETCH(bool, alike);
    QFETCH(int, edited);
    QFETCH(PairChange, change);
    QFETCH(bool, typedBefore);
    Window w({});
    const char *name = tree                           ? "packetesid_one_identity"
                       : source == PacketSource::Made ? "packetepd_one_identity"
                                                      : "packetepd_one_identity_01";
    QByteArray file = fixture(QStringLiteral("../shell/%1.xml").arg(QLatin1String(name)));
    QTextCodec *cp1251 = QTextCodec::codecForName("windows-1251");
    if (texts == PaymentTexts::LineBreak)
        file.replace("<ed:Purpose>", "<ed:Purpose>" + cp1251->fromUnicode(QStringLiteral("Пример&#13;&#10;вторая ")));
    if (texts == PaymentTexts::Uncarried)
        file.replace("<ed:Name>", "<ed:Name>Soci&#233;t&#233; G&#233;n&#233;rale &#10003; &#937; ");
    w.open(source == PacketSource::Enveloped ? inSigEnvelope(file) : file);
    auto *messages = w.widget<QTableView>(tree ? "tableViewEsid" : "tableViewEpd");
    auto *model = static_cast<CWorkDataModel *>(messages->model());
    const int pair = alike ? 2 : 0;
    const int row = pair + edited;
    CED *opened = model->nodeAt(model->index(row, 0));
    const QString kind = opened->nodeName;
    if (texts == PaymentTexts::LineBreak)
        QVERIFY(opened->field(Field::Purpose).startsWith(QStringLiteral("Пример\r\nвторая")));
    if (texts == PaymentTexts::Uncarried)
        QVERIFY(opened->field(Field::PayeeName).startsWith(QStringLiteral("Société Générale ✓ Ω")));
    // As a packet's save writes it.
    const QByteArray original = saved(*opened).replace(" SystemCode=\"01\"", "");
    w.editIn(messages, row, "actionEditEd");
    const CFormUser editor(tree ? static_cast<QWidget *>(w.window.findChild<EdTreeForm *>())
                                : w.window.findChild<EpdForm *>());
    const QString title = editor.form->windowTitle();
    const auto type = [&] {
        if (tree)
            typeInTree(w.tree(), QStringLiteral("EDReceiver"), QStringLiteral("4525225001"));
        else
            editor.type("lineEdit_Sum", QStringLiteral("99999"));
    };
    if (typedBefore)
        type();
    QApplication::setActiveWindow(&w.window);
    auto *packets = w.widget<QTableView>(tree ? "tableViewEsidPack" : "tableViewEpdPack");
    w.editIn(packets, 0, "actionEditXml");
    PacketXml text(w.window.findChild<ViewForm *>());
    QCOMPARE(text.items.size(), 4);
    switch (change) {
    case PairChange::FirstRemoved:
        text.items.removeAt(pair);
        break;
    case PairChange::SecondRemoved:
        text.items.removeAt(pair + 1);
        break;
    case PairChange::Swapped:
        text.items.swapItemsAt(pair, pair + 1);
        break;
    case PairChange::ChangedCopyFirst:
        text.items.prepend(text.changed(row));
        break;
    case PairChange::BothChanged:
        text.items[pair] = text.changed(pair);
        text.items[pair + 1] = text.changed(pair + 1);
        break;
    case PairChange::CopyAfter:
        text.items.insert(row + 1, text.copied(row));
        break;
    case PairChange::CopyInFront:
        text.items.insert(row, text.copied(row));
        break;
    case PairChange::FirstAndLastChanged:
        text.items.first() = text.changed(0);
        text.items.last() = text.changed(3);
        break;
    }
    text.write();

    // "Да" to the recount and to whatever else is asked.
    w.answers.buttons << QMessageBox::Yes << QMessageBox::Yes;
    saveXml(w.window.findChild<ViewForm *>());
    w.answers.buttons.clear();
    const bool untold = change == PairChange::BothChanged;
    const bool removed = (change == PairChange::FirstRemoved && edited == 0)
                         || (change == PairChange::SecondRemoved && edited == 1);
    const bool kept = !untold && (alike || !removed);
    const QString why =
        untold ? QStringLiteral("не определить среди изменённых в сохраняемом пакете ЭС того же вида с теми же EDNo, "
                                "EDDate и EDAuthor")
               : QStringLiteral("в сохраняемом пакете нет");
    const QString question =
        QStringLiteral("Изменения ЭС %1 в окне «%2» не сохранены. ЭС, к которым они относятся, %3. Сохранить без них?")
            .arg(kind, title, why);
    QStringList asked = textsOf(w.answers.messages);
    asked.erase(std::remove_if(asked.begin(), asked.end(),
                               [](const QString &box) { return box.contains(QStringLiteral("итогами ЭС пакета")); }),
                asked.end());
    QCOMPARE(asked, typedBefore && !kept ? QStringList{question} : QStringList());
    CED *packet = static_cast<CWorkDataModel *>(packets->model())->nodeAt(packets->model()->index(0, 0));
    QCOMPARE(packet->itemCount(), text.items.size());
    QCOMPARE(editor.form->isVisible(), kept || !typedBefore);
    if (!editor.form->isVisible())
        return;

    QList<QByteArray> items;
    for (int i = 0; i < packet->itemCount(); ++i)
        items << saved(*packet->item(i));
    w.answers.messages.clear();
    if (!typedBefore)
        type();
    editor.click("pushButtonSave");
    QCOMPARE(editor.form->isVisible(), !kept);
    // What is stored changes one message, the one that was as opened.
    int changedAt = -1;
    for (int i = 0; i < packet->itemCount(); ++i) {
        if (saved(*packet->item(i)) != items.at(i)) {
            QCOMPARE(changedAt, -1);
            changedAt = i;
        }
    }
    if (kept) {
        QCOMPARE(textsOf(w.answers.messages), QStringList());
        QVERIFY(changedAt >= 0);
        QCOMPARE(items.at(changedAt), original);
        QVERIFY(saved(*packet->item(changedAt))
                    .contains(tree ? QByteArray("EDReceiver=\"4525225001\"") : QByteArray("Sum=\"99999\"")));
        return;
    }
    QCOMPARE(changedAt, -1);
    const QString gone = tree ? QStringLiteral("Редактируемый ЭС уже удален из таблицы, изменения сохранить некуда.")
                              : QStringLiteral("Редактируемый ЭС удален из таблицы, изменения сохранить некуда.");
    const QString lost = QStringLiteral("Пакет сохранён с изменёнными ЭС %1, у которых те же EDNo, EDDate и "
                                        "EDAuthor, что у редактируемого ЭС, и редактируемый ЭС среди них не "
                                        "определить. Изменения сохранить некуда.")
                             .arg(kind);
    QCOMPARE(textsOf(w.answers.messages), QStringList{untold ? lost : gone});
    if (!tree)
        QCOMPARE(editor.form->windowTitle(),
                 title + (untold ? QStringLiteral(" (ЭС не определён в сохранённом пакете)")
                                 : QStringLiteral(" (ЭС удален из таблицы)")));
}

// A script's packet of new payments, which have no EDNo, EDDate or
// EDAuthor, two of them swapped in the packet's XML window: the payment
// editor open on the second keeps it, and its Save changes it alone.
void TestEditRouting::scriptPacketSaveKeepsEditor()
{
    Window w({});
    w.widget<QPlainTextEdit>("scriptEditor")
        ->setPlainText(QStringLiteral("p = CPacketEPD()\nfor n in ('1', '2', '3'):\n    a = CED101()\n"
                                      "    a.PaymentID = n\n    a.Sum = '100'\n    p.append(a)\np.save()\n"));
    w.action("actionExecScript")->trigger();
    QCOMPARE(w.model()->rowCount(), 3);
    QCOMPARE(w.at(1)->field(Field::PaymentID), QStringLiteral("2"));
    w.edit(1);
    const CFormUser editor = w.editor<EpdForm>();
    QApplication::setActiveWindow(&w.window);
    auto *packets = w.widget<QTableView>("tableViewEpdPack");
    w.editIn(packets, 0, "actionEditXml");
    PacketXml text(w.window.findChild<ViewForm *>());
    QCOMPARE(text.items.size(), 3);
    text.items.swapItemsAt(0, 1);
    text.write();
    w.answers.buttons << QMessageBox::Yes << QMessageBox::Yes;
    saveXml(w.window.findChild<ViewForm *>());
    w.answers.buttons.clear();
    QVERIFY(editor.form->isVisible());

    w.answers.messages.clear();
    editor.type("lineEdit_Sum", QStringLiteral("99999"));
    editor.click("pushButtonSave");
    QCOMPARE(textsOf(w.answers.messages), QStringList());
    CED *packet = static_cast<CWorkDataModel *>(packets->model())->nodeAt(packets->model()->index(0, 0));
    QStringList held;
    for (int i = 0; i < packet->itemCount(); ++i)
        held << packet->item(i)->field(Field::PaymentID) + QLatin1Char(':') + packet->item(i)->field(Field::Sum);
    QCOMPARE(held, (QStringList{QStringLiteral("2:99999"), QStringLiteral("1:100"), QStringLiteral("3:100")}));
}

void TestEditRouting::twinChangedElsewhere_data()
{
    QTest::addColumn<TwinSource>("source");
    // The packet's tree editor changes a twin; else its XML window.
    QTest::addColumn<bool>("treeChanges");
    // The twin the editor is open on (the payment editor, or the tree
    // editor in a service packet); the twin the XML window is open on, -1
    // for none; the twin changed.
    QTest::addColumn<int>("editorOn");
    QTest::addColumn<int>("xmlOn");
    QTest::addColumn<int>("changed");
    // The packet's XML window saved first, kept open, its text typed.
    QTest::addColumn<bool>("keptOpen");
    const struct
    {
        const char *row;
        TwinSource source;
    } sources[] = {
        {"one file bound twice", TwinSource::BoundFile},
        {"a script's two", TwinSource::Script},
        {"a service packet's two", TwinSource::ServicePacket},
    };
    for (const auto &source : sources) {
        for (const bool tree : {false, true}) {
            // The tree editor is the service messages' own.
            if (tree && source.source == TwinSource::ServicePacket)
                continue;
            for (const int editorOn : {0, 1}) {
                for (const int xmlOn : tree ? QList<int>{-1, 1 - editorOn} : QList<int>{-1}) {
                    for (const int changed : {0, 1})
                        QTest::addRow("%s, changed in the packet's %s, the editor on the %s%s, the %s changed",
                                      source.row, tree ? "tree editor" : "XML window", editorOn ? "second" : "first",
                                      xmlOn < 0  ? ""
                                      : xmlOn ? ", the XML window on the second"
                                              : ", the XML window on the first",
                                      changed ? "second" : "first")
                            << source.source << tree << editorOn << xmlOn << changed << false;
                }
            }
        }
    }
    for (const int editorOn : {0, 1}) {
        for (const int changed : {0, 1})
            QTest::addRow("one file bound twice, changed in the packet's XML window kept open after its own save, "
                          "the editor on the %s, the %s changed",
                          editorOn ? "second" : "first", changed ? "second" : "first")
                << TwinSource::BoundFile << false << editorOn << -1 << changed << true;
    }
}

// A packet holds two identical messages. A window on one or both holds
// values typed in; the packet's XML window or tree editor changes one
// twin's amount to 5.00 and is saved. The XML window may have saved the
// twins before, both given a Purpose typed with plain quotes (the program
// writes "&quot;"), and stayed open as the program's close was cancelled. The window on the twin changed
// follows it, and its Save asks over the change, naming it; the window on
// the twin left as it was follows that one and stores into it, asking
// nothing. Neither stores into the other twin.
void TestEditRouting::twinChangedElsewhere()
{
    QFETCH(TwinSource, source);
    QFETCH(bool, treeChanges);
    QFETCH(int, editorOn);
    QFETCH(int, xmlOn);
    QFETCH(int, changed);
    QFETCH(bool, keptOpen);
    const bool service = source == TwinSource::ServicePacket;
    Window w(source == TwinSource::BoundFile ? QStringList{QStringLiteral("ed101.xml"), QStringLiteral("ed101.xml")}
                                             : QStringList());
    auto *messages = w.widget<QTableView>(service ? "tableViewEsid" : "tableViewEpd");
    auto *packets = w.widget<QTableView>(service ? "tableViewEsidPack" : "tableViewEpdPack");
    // The first twin's row and the packet's index.
    int first = 0;
    switch (source) {
    case TwinSource::BoundFile:
        bindIntoPacket(w, messages, {0, 1});
        break;
    case TwinSource::Script:
        w.widget<QPlainTextEdit>("scriptEditor")
            ->setPlainText(QStringLiteral("p = CPacketEPD()\nfor n in (1, 2):\n    a = CED101()\n    a.Sum = '100'\n"
                                          "    p.append(a)\np.save()\n"));
        w.action("actionExecScript")->trigger();
        break;
    case TwinSource::ServicePacket:
        w.open(fixture(QStringLiteral("../shell/packetesid_one_identity.xml")));
        first = 2;
        break;
    }
    const auto packet = [packets] {
        return static_cast<CWorkDataModel *>(packets->model())->nodeAt(packets->model()->index(0, 0));
    };
    // A twin by its Sum and, the value the XML window or the tree editor
    // types, its TransKind or EDReceiver.
    const QRegularExpression values(service ? QStringLiteral(R"re( EDReceiver="(\d+)".*? Sum="(\d+)")re")
                                            : QStringLiteral(R"re( TransKind="(\d+)".*? Sum="(\d+)")re"));
    const auto held = [&](int twin) {
        const QRegularExpressionMatch match = values.match(QString::fromUtf8(saved(*packet()->item(first + twin))));
        return match.captured(2) + QLatin1Char(' ') + match.captured(1);
    };
    QCOMPARE(saved(*packet()->item(first)), saved(*packet()->item(first + 1)));
    QStringList expected{held(0), held(0)};

    auto *xml = w.window.findChild<ViewForm *>();
    if (keptOpen) {
        w.editIn(packets, 0, "actionEditXml");
        PacketXml text(xml);
        for (const int twin : {0, 1})
            text.items[first + twin].replace(QRegularExpression(QStringLiteral("(<ed:Purpose>)[^<]*")),
                                             QStringLiteral("\\1ИП \"Ромашка\""));
        text.write();
        // "Да" to saving the XML, "Отмена" to leaving unsaved files.
        w.answers.buttons << QMessageBox::Yes << QMessageBox::Cancel;
        w.window.close();
        w.answers.buttons.clear();
        QVERIFY(w.window.isVisible() && xml->isVisible());
        for (const int twin : {0, 1})
            QCOMPARE(packet()->item(first + twin)->field(Field::Purpose), QStringLiteral("ИП \"Ромашка\""));
        QCOMPARE(saved(*packet()->item(first)), saved(*packet()->item(first + 1)));
    }
    if (xmlOn >= 0) {
        w.editIn(messages, first + xmlOn, "actionEditXml");
        typeIntoXml(xml, QStringLiteral(" TransKind=\""));
        expected[xmlOn] = expected.at(xmlOn).section(QLatin1Char(' '), 0, 0) + QStringLiteral(" 701");
    }
    QApplication::setActiveWindow(&w.window);
    w.editIn(messages, first + editorOn, "actionEditEd");
    const CFormUser editor(service ? static_cast<QWidget *>(w.window.findChild<EdTreeForm *>())
                                   : w.window.findChild<EpdForm *>());
    if (service) {
        typeInTree(w.tree(), QStringLiteral("EDReceiver"), QStringLiteral("4525225001"));
        expected[editorOn] = expected.at(editorOn).section(QLatin1Char(' '), 0, 0) + QStringLiteral(" 4525225001");
    } else {
        editor.type("lineEdit_Sum", QStringLiteral("77777"));
        expected[editorOn] = QStringLiteral("77777 ") + expected.at(editorOn).section(QLatin1Char(' '), 1);
    }

    QApplication::setActiveWindow(&w.window);
    if (treeChanges) {
        // The tables open no packet in it; the tree editor holds one as
        // given.
        auto *packetTree = w.window.findChild<EdTreeForm *>();
        packetTree->setEd(packets, packet(), 0);
        typeAt(w.tree(), {QStringLiteral("ED101:%1").arg(changed), QStringLiteral("Sum")}, QStringLiteral("500"));
        w.answers.buttons << QMessageBox::Yes << QMessageBox::Yes;
        CFormUser(packetTree).click("pushButtonSave");
        QVERIFY(!packetTree->isVisible());
    } else {
        if (!keptOpen)
            w.editIn(packets, 0, "actionEditXml");
        PacketXml text(xml);
        text.items[first + changed].replace(QRegularExpression(QStringLiteral(R"(^(.*? Sum=")\d+)")),
                                            QStringLiteral("\\1500"));
        text.write();
        w.answers.buttons << QMessageBox::Yes << QMessageBox::Yes;
        saveXml(xml);
        QVERIFY(!xml->isVisible());
    }
    w.answers.buttons.clear();
    QCOMPARE(held(changed).section(QLatin1Char(' '), 0, 0), QStringLiteral("500"));
    if (editorOn != changed && xmlOn != changed)
        expected[changed] = QStringLiteral("500 ") + expected.at(changed).section(QLatin1Char(' '), 1);

    // The editor first; "Да" to a question, which must be over the twin
    // changed.
    const auto saveAnswering = [&w](const std::function<void()> &save) {
        w.answers.messages.clear();
        w.answers.buttons << QMessageBox::Yes;
        save();
        w.answers.buttons.clear();
        return textsOf(w.answers.messages);
    };
    const QString replaced = QStringLiteral(" заменён в таблице после того, как был открыт в этом окне");
    const QStringList editorBoxes = saveAnswering([&] { editor.click("pushButtonSave"); });
    QCOMPARE(editorBoxes.size(), editorOn == changed ? 1 : 0);
    QVERIFY(!editor.form->isVisible());
    // The question names the twin changed, 5.00 where it shows an amount.
    const QString named = QStringLiteral("\nСейчас в таблице ЭС ED101%1 на сумму 5.00")
                              .arg(source == TwinSource::BoundFile ? QStringLiteral(" № 12345") : QString());
    for (const QString &box : editorBoxes)
        QVERIFY2(box.contains(replaced) && (service || box.contains(named)), qPrintable(box));
    if (xmlOn >= 0) {
        const QStringList xmlBoxes = saveAnswering([&] { saveXml(xml); });
        QCOMPARE(xmlBoxes.size(), xmlOn == changed ? 1 : 0);
        for (const QString &box : xmlBoxes)
            QVERIFY2(box.contains(replaced) && box.contains(named), qPrintable(box));
        QVERIFY(!xml->isVisible());
    }
    QCOMPARE((QStringList{held(0), held(1)}), expected);
}

// Two payments of one identity, A and B, in a packet read from a file; the
// payment editor on A holds a value typed. The packet's XML window removes
// A and puts a changed copy of B first: the editor follows the copy, and
// its Save asks, naming the copy as the table shows it, B's number, amount
// and payee. "Нет" keeps the window and the copy; "Да" stores into it.
void TestEditRouting::questionNamesMessageNowInTable()
{
    Window w({});
    w.open(fixture(QStringLiteral("../shell/packetepd_one_identity_01.xml")));
    w.edit(0);
    const CFormUser editor = w.editor<EpdForm>();
    editor.type("lineEdit_Sum", QStringLiteral("99999"));
    QApplication::setActiveWindow(&w.window);
    auto *packets = w.widget<QTableView>("tableViewEpdPack");
    w.editIn(packets, 0, "actionEditXml");
    PacketXml text(w.window.findChild<ViewForm *>());
    text.items[0] = text.changed(1);
    text.write();
    w.answers.buttons << QMessageBox::Yes << QMessageBox::Yes;
    saveXml(w.window.findChild<ViewForm *>());
    w.answers.buttons.clear();
    CED *copy = w.at(0);
    QCOMPARE(copy->field(Field::AccDocNo), QStringLiteral("420"));
    const QByteArray copied = saved(*copy);

    const QString question = QStringLiteral(
        "ЭС ED101 заменён в таблице после того, как был открыт в этом окне (в другом окне).\nСейчас в таблице ЭС "
        "ED101 № 420 на сумму 2222.00, получатель УФК по г. Москве (ИФНС России № 27 по г. Москве).\nСохранить в "
        "него значения этого окна? Изменённое в другом окне будет потеряно.\n«Нет» оставит окно открытым.");
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        w.answers.messages.clear();
        w.answers.buttons << answer;
        editor.click("pushButtonSave");
        QCOMPARE(textsOf(w.answers.messages), QStringList{question});
        QCOMPARE(editor.form->isVisible(), answer == QMessageBox::No);
    }
    // The box as the program shows it.
    const CMessage &asked = w.answers.messages.first();
    QMessageBox box(asked.icon, asked.title, asked.text, asked.buttons);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    box.show();
    QVERIFY(saveScreenshot(&box, QStringLiteral("question_names_message")));
    QCOMPARE(w.at(0), copy);
    QVERIFY(saved(*copy) != copied);
    QCOMPARE(copy->field(Field::Sum), QStringLiteral("99999"));
    QCOMPARE(w.at(1)->field(Field::Sum), QStringLiteral("222200"));
}

// A packet read from a file whose payments carry SystemCode="01", which a
// packet's save empties; the XML window is open on a payment, a change
// typed. The packet's tree editor changes another payment and is saved:
// the payment comes back as the packet's save writes it, which is as
// shown, so the XML window's Save asks nothing and stores its text.
void TestEditRouting::xmlKeepsPaymentOverPacketSave()
{
    Window w({});
    QByteArray file = fixture(QStringLiteral("../shell/packetepd.xml"));
    file.replace(" EDReceiver=\"4583001999\" PaytKind=", " SystemCode=\"01\" EDReceiver=\"4583001999\" PaytKind=");
    w.open(file);
    QCOMPARE(w.at(1)->field(Field::SystemCode), QStringLiteral("01"));
    w.editIn(w.payments(), 1, "actionEditXml");
    auto *xml = w.window.findChild<ViewForm *>();
    typeIntoXml(xml, QStringLiteral(" Priority=\""));

    w.savePacketSum(QStringLiteral("ED101:0"), QStringLiteral("500"));
    QCOMPARE(w.at(0)->field(Field::Sum), QStringLiteral("500"));
    QVERIFY(w.at(1)->field(Field::SystemCode).isEmpty());

    w.answers.messages.clear();
    w.answers.buttons.clear();
    saveXml(xml);
    QCOMPARE(textsOf(w.answers.messages), QStringList());
    QVERIFY(!xml->isVisible());
    QCOMPARE(w.at(1)->field(Field::Priority), QStringLiteral("75"));
    QCOMPARE(w.at(1)->field(Field::Sum), QStringLiteral("1985000"));
    QCOMPARE(w.at(0)->field(Field::Sum), QStringLiteral("500"));
}

void TestEditRouting::xmlAsksNothingOverCodeCleared_data()
{
    QTest::addColumn<CodeRoad>("road");
    QTest::addColumn<bool>("asked");
    QTest::newRow("bound into a packet") << CodeRoad::Bind << false;
    QTest::newRow("bound, then the packet saved with another payment changed") << CodeRoad::BindAndSave << false;
    // The save draws the payment a new number, which the text would undo.
    QTest::newRow("its packet saved to a file") << CodeRoad::File << true;
}

// A payment read from a file carries SystemCode="01", which a payment
// packet empties as it takes the payment, and at each of its saves. The
// XML window open on the payment with a change typed meanwhile has nothing
// of another's to lose where only that code went: its Save asks nothing
// and stores its text. A save to a file draws the payment a new number:
// the Save asks.
void TestEditRouting::xmlAsksNothingOverCodeCleared()
{
    QFETCH(CodeRoad, road);
    QFETCH(bool, asked);
    const bool bind = road != CodeRoad::File;
    Window w(bind ? QStringList{QStringLiteral("ed101.xml"), QStringLiteral("ed103.xml")} : QStringList());
    auto *packets = w.widget<QTableView>("tableViewEpdPack");
    if (!bind) {
        QByteArray file = fixture(QStringLiteral("../shell/packetepd.xml"));
        file.replace(" EDReceiver=\"4583001999\" PaytKind=", " SystemCode=\"01\" EDReceiver=\"4583001999\" PaytKind=");
        w.open(file);
    }
    const int row = bind ? 0 : 1;
    CED *payment = w.at(row);
    QCOMPARE(payment->field(Field::SystemCode), QStringLiteral("01"));
    w.editIn(w.payments(), row, "actionEditXml");
    auto *xml = w.window.findChild<ViewForm *>();
    typeIntoXml(xml, QStringLiteral(" Priority=\""));

    QApplication::setActiveWindow(&w.window);
    switch (road) {
    case CodeRoad::Bind:
    case CodeRoad::BindAndSave:
        bindIntoPacket(w, w.payments(), {0, 1});
        break;
    case CodeRoad::File:
        writeIni({{"ED/EDNo", "100"}, {"ED/EDDate", "2024-03-15"}, {"ED/EDAuthor", "4525225000"},
                  {"File/fileNum", "1"}});
        QVERIFY(Settings::load());
        w.answers.files << appDir.filePath(QStringLiteral("cleared.xml"));
        w.editIn(packets, 0, "actionSaveEd");
        QVERIFY(QFile::exists(appDir.filePath(QStringLiteral("cleared.xml"))));
        break;
    }
    QCOMPARE(w.at(row), payment);
    QVERIFY(payment->field(Field::SystemCode).isEmpty());
    if (road == CodeRoad::BindAndSave) {
        w.savePacketSum(QStringLiteral("ED103"), QStringLiteral("500"));
        QVERIFY(w.at(row) != payment);
        QCOMPARE(w.at(1)->field(Field::Sum), QStringLiteral("500"));
    }

    w.answers.messages.clear();
    w.answers.buttons.clear();
    w.answers.buttons << QMessageBox::Yes;
    saveXml(xml);
    const QStringList boxes = textsOf(w.answers.messages);
    QCOMPARE(boxes.size(), asked ? 1 : 0);
    for (const QString &box : boxes)
        QVERIFY2(box.startsWith(QStringLiteral("ЭС ED101 изменён в таблице после того")), qPrintable(box));
    QVERIFY(!xml->isVisible());
    QCOMPARE(w.at(row)->field(Field::Priority), QStringLiteral("75"));
    QVERIFY(w.at(row)->field(Field::SystemCode).isEmpty());
}

void TestEditRouting::packetXmlRefusesPast18Digits_data()
{
    QTest::addColumn<bool>("enveloped");
    QTest::newRow("packet file") << false;
    QTest::newRow("packet in a signature envelope") << true;
}

// A packet of two payments totalling 9,999,999,999,999,999.99, opened from
// a file: its first payment raised by one kopeck in the packet's XML window
// is refused, naming the total, and the table keeps the packet as it was.
void TestEditRouting::packetXmlRefusesPast18Digits()
{
    QFETCH(bool, enveloped);
    QByteArray packetText = fixture(QStringLiteral("../transport/packetepd.xml"));
    packetText.replace("Sum=\"1334567\"", "Sum=\"999999999999999999\"")
        .replace("Sum=\"1234567\"", "Sum=\"999999999999999899\"")
        .replace("Sum=\"100000\"", "Sum=\"100\"");
    Window w({});
    w.open(enveloped ? inSigEnvelope(packetText) : packetText);
    auto *packets = w.widget<QTableView>("tableViewEpdPack");
    auto *model = static_cast<CWorkDataModel *>(packets->model());
    QCOMPARE(model->rowCount(), 1);
    CED *packet = model->nodeAt(model->index(0, 0));
    QCOMPARE(packet->field(Field::Sum), QStringLiteral("999999999999999999"));
    const QByteArray held = packet->rendering();
    const QString shown = model->index(0, 4).data().toString();
    w.answers.messages.clear();

    QApplication::setActiveWindow(&w.window);
    w.editIn(packets, 0, "actionEditXml");
    auto *xml = w.window.findChild<ViewForm *>();
    QVERIFY(xml->isVisible());
    auto *text = xml->findChild<QPlainTextEdit *>(QStringLiteral("textEdit"));
    const QString payment = QStringLiteral("Sum=\"999999999999999899\"");
    QCOMPARE(text->toPlainText().count(payment), 1);
    text->setPlainText(text->toPlainText().replace(payment, QStringLiteral("Sum=\"999999999999999900\"")));
    saveXml(xml);

    QCOMPARE(textsOf(w.answers.messages),
             QStringList{QStringLiteral("ЭС PacketEPD не сохранён: Сумма ЭС пакета PacketEPD больше 18 цифр: итог в "
                                        "поле Sum не помещается (не больше 999999999999999999 коп.).")});
    QVERIFY(xml->isVisible());
    QCOMPARE(model->nodeAt(model->index(0, 0)), packet);
    QCOMPARE(packet->rendering(), held);
    QCOMPARE(model->index(0, 4).data().toString(), shown);
}

QTEST_MAIN(TestEditRouting)
#include "tst_editrouting.moc"
