#include "messages/service/ed501.h"
#include "model/formatting.h"
#include "model/qttranslation.h"
#include "shell/printqueue.h"
#include "shell/printservice.h"
#include "shell/textprint.h"
#include "shell/viewform.h"
#include "shell/workdata.h"
#include "shell/workdatamodel.h"
#include "transport/ufebsreader.h"
#include "tests/support/allocfailure.h"
#include "tests/support/documents.h"
#include "tests/support/fakescheduler.h"
#include "tests/support/fixtures.h"
#include "tests/support/fullfilesystem.h"
#include "tests/support/hangwatchdog.h"
#include "tests/support/hungrymessage.h"
#include "tests/support/nonregularnode.h"
#include "tests/support/pdftext.h"
#include "tests/support/randomtext.h"
#include "tests/support/unwritablefiles.h"
#include "tests/support/windowtest.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <atomic>
#include <functional>
#include <memory>

#include <sys/stat.h>

Q_DECLARE_METATYPE(QMessageBox::StandardButton)

// How the user leaves XML typed into the window.
enum class Leaving { Escape, Close, AnotherEdit };
Q_DECLARE_METATYPE(Leaving)

// What follows a window closed with its text as shown.
enum class Reopening { SameEdit, AnotherEdit, Report, ProgramClose };
Q_DECLARE_METATYPE(Reopening)

// The step of a print job at which its queue refuses it.
enum class JobStep { None, Create, Start, Write, Finish };
Q_DECLARE_METATYPE(JobStep)

// How a scheduler of the test's own takes an operation.
enum class Reply { Answer, Silence, NotFound, NotAccepting, Refuse, Substituted };

// What the scheduler does with each step of a job; Qt's own questions (the
// default printer, the printers) it answers, with none.
struct CSchedulerScript
{
    Reply lookup = Reply::Answer;
    Reply create = Reply::Answer;
    Reply send = Reply::Answer;
    Reply cancel = Reply::Answer;
    // Whether anything listens at its socket.
    bool running = true;
};
Q_DECLARE_METATYPE(CSchedulerScript)

// What becomes of the scheduler while the print dialog is open.
enum class Meanwhile { Silent, PrinterGone };
Q_DECLARE_METATYPE(Meanwhile)

namespace {

// The window's widgets as the user sees them.
struct Window
{
    Window()
    {
        view.resize(760, 560);
    }

    QPlainTextEdit *text() const { return view.findChild<QPlainTextEdit *>(QStringLiteral("textEdit")); }
    QAction *action(const char *name) const { return view.findChild<QAction *>(QLatin1String(name)); }
    QStringList status() const
    {
        QStringList texts;
        for (QLabel *label : view.statusBar()->findChildren<QLabel *>())
            texts << label->text();
        return texts;
    }
    // Keys reach the window's shortcuts only while it is the active one.
    void type(const QKeySequence &keys)
    {
        QApplication::setActiveWindow(&view);
        QTest::keySequence(text(), keys);
    }
    // Prints with Ctrl+P, or from the preview.
    void print(bool preview)
    {
        if (preview)
            action("actionPrintPreview")->trigger();
        else
            type(QKeySequence(QStringLiteral("Ctrl+P")));
    }
    // A blank typed before the first EDNo: the text changes, the document
    // it reads as does not.
    void typeBlank()
    {
        QTextCursor cursor(text()->document()->find(QStringLiteral(" EDNo=")));
        cursor.setPosition(cursor.selectionStart());
        text()->setTextCursor(cursor);
        QTest::keyClick(text(), Qt::Key_Space);
    }

    ViewForm view;
};

// The payment tables with the view window editing one of their documents,
// and the main window's answer to an edit: the document takes its row.
struct EditSession
{
    EditSession()
    {
        store.add(readFixture(QStringLiteral("packetepd.xml")), false);
        store.add(readFixture(QStringLiteral("../messages/payment/ed107.xml")), false);
        store.add(readFixture(QStringLiteral("../messages/payment/ed101.xml")), false);
        packetTable.setModel(&packets);
        messageTable.setModel(&messages);
        QObject::connect(&window.view, &ViewForm::edChanged, [this](QTableView *table, CNode *ed, int row) {
            auto *model = static_cast<CWorkDataModel *>(table->model());
            replaced = model->replace(row, static_cast<CED *>(ed));
            if (!replaced)
                delete ed;
        });
    }

    void edit(QTableView *table, int row)
    {
        auto *model = static_cast<CWorkDataModel *>(table->model());
        window.view.showEd(table, model->nodeAt(model->index(row, 0)), row);
    }

    CWorkData store;
    CPacketEPDModel packets{&store, nullptr};
    CEPDModel messages{&store, nullptr};
    QTableView packetTable;
    QTableView messageTable;
    Window window;
    bool replaced = false;
};

// The Base64 of size bytes with line feeds at random places, in lines of 1
// to 150 digits.
QByteArray brokenBase64(int size)
{
    return brokenAtRandom(randomBytes(size, 7).toBase64(), QByteArray("\n"), 11);
}

// The Base64 of size bytes in lines of 76 digits joined by separator.
QByteArray joinedBase64(int size, const QByteArray &separator)
{
    const QByteArray digits = randomBytes(size, 3).toBase64();
    QByteArrayList lines;
    for (int at = 0; at < digits.size(); at += 76)
        lines << digits.mid(at, 76);
    return lines.join(separator);
}

// The Base64 of size bytes in MIME's lines of 76 digits.
QByteArray mimeBase64(int size)
{
    return joinedBase64(size, "\n") + '\n';
}

// The length of the longest line the edit shows.
int longestLine(const QPlainTextEdit *edit)
{
    int longest = 0;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next())
        longest = std::max(longest, block.length() - 1);
    return longest;
}

// The service tables with an ED501 whose attachment is of size bytes, not
// all alike, and whose document is the Base64 text given; the view window
// edits its XML, and a save replaces its row.
struct ContentSession
{
    explicit ContentSession(int size, const QByteArray &document = QByteArray())
    {
        auto *message = readFixture<CED501>(QStringLiteral("../messages/service/harness/ED501.xml"));
        base64 = message->setProprietoryAttachment(randomBytes(size));
        if (!document.isEmpty())
            message->ProprietoryDocument = document;
        store.add(message, false);
        table.setModel(&messages);
        QObject::connect(&window.view, &ViewForm::edChanged, [this](QTableView *, CNode *ed, int row) {
            if (!messages.replace(row, static_cast<CED *>(ed)))
                delete ed;
        });
    }

    CED *message() const { return store.rows.at(0).document; }
    void edit() { window.view.showEd(&table, message(), 0); }
    // The block of line n of the content of element, counted from 0: the
    // content's first line follows the tag's when the window cut it.
    int line(const char *element, int n) const
    {
        const QTextCursor tag = window.text()->document()->find(QLatin1String(element));
        return tag.blockNumber() + n + (tag.block().text().endsWith(QLatin1Char('>')) ? 1 : 0);
    }

    QByteArray base64;
    CWorkData store;
    CESIDModel messages{&store, nullptr};
    QTableView table;
    Window window;
};

// What the user does in the XML window's text.
using CContentKeys = std::function<void(ContentSession &session, QPlainTextEdit *text)>;
// The Base64 text of a content after the same edit, given the content.
using CContentEdit = std::function<QByteArray(QByteArray content)>;

const char kAttachmentTag[] = "<ed:ProprietoryAttachment>";
const char kDocumentTag[] = "<ed:ProprietoryDocument>";

void placeAt(QPlainTextEdit *text, int block, int column)
{
    QTextCursor cursor(text->document()->findBlockByNumber(block));
    cursor.setPosition(cursor.position() + (column < 0 ? cursor.block().length() - 1 : column));
    text->setTextCursor(cursor);
}

QString changed(QString text, const char *from, const char *to)
{
    return text.replace(QLatin1String(from), QLatin1String(to));
}

// Types text at the cursor, one key event per character; characters beyond
// ASCII carry only their text, as an input method delivers them.
void typeAtCursor(QPlainTextEdit *edit, const QString &text)
{
    for (const uint code : text.toUcs4())
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString::fromUcs4(&code, 1), Qt::NoModifier);
}

// The line and column of a position of the text, as the status bar shows them.
QString placeOf(QPlainTextEdit *edit, int position)
{
    QTextCursor cursor(edit->document());
    cursor.setPosition(position);
    return QStringLiteral("строка %1, позиция %2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1);
}

// A save that was refused: nothing handed back, one critical box titled
// for the save, whose text *text receives, and the window still open.
void checkSaveRefused(const CScriptedDialogs &answers, const QSignalSpy &saved, EditSession &session, QString *text)
{
    QCOMPARE(saved.count(), 0);
    QCOMPARE(answers.messages.size(), 1);
    const CMessage &box = answers.messages.first();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Сохранение ЭС"));
    QVERIFY(session.window.view.isVisible());
    *text = box.text;
}

// The fewest pages that the printed lines can fill, as many on each as fit
// between its margins (as wide as those at its sides).
int leastPages(const CTextPrint &print, QPrinter *printer)
{
    const qreal body = printer->height() - (printer->width() - print.bodyWidth());
    return print.lines().size() / int(body / QFontMetricsF(print.font(), printer).lineSpacing());
}

// The lines of the PDF's pages without their page numbers, which it checks.
QStringList printedLines(const QString &pdfPath)
{
    QStringList lines;
    const QVector<QStringList> pages = pdftext::pageLines(fileBytes(pdfPath));
    for (int i = 0; i < pages.size(); ++i) {
        if (pages.at(i).value(pages.at(i).size() - 1) != QString::number(i + 1))
            return {QStringLiteral("page %1 without its number").arg(i + 1)};
        lines += pages.at(i).mid(0, pages.at(i).size() - 1);
    }
    return lines;
}

// The lines as a PDF holds them: without trailing blanks, and only those
// that show something.
QStringList asPrinted(const QStringList &lines)
{
    QStringList shown;
    for (QString line : lines) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        if (!line.isEmpty())
            shown << line;
    }
    return shown;
}

// The texts of the boxes shown, each a critical one titled "Печать"; a
// box of another kind or title shows as its title and text.
QStringList printBoxes(const CScriptedDialogs &answers)
{
    QStringList texts;
    for (const CMessage &box : answers.messages) {
        const bool printBox = box.icon == QMessageBox::Critical && box.title == QStringLiteral("Печать");
        texts << (printBox ? box.text : box.title + QStringLiteral(": ") + box.text);
    }
    return texts;
}

// Prints what the window shows to pdfPath, with Ctrl+P or from the
// preview; the lines printed, as the PDF holds them.
QStringList printFromWindow(Window &window, CScriptedDialogs &answers, const QString &pdfPath, bool preview)
{
    answers.pdfPath = pdfPath;
    {
        CHangWatchdog watchdog(preview ? "the preview" : "printing", std::chrono::seconds(600));
        window.print(preview);
    }
    return asPrinted(printedLines(pdfPath));
}

// Answers that show the program's own print dialog, Qt's in Russian, as
// the program shows it.
class CShownPrintDialogs : public CScriptedDialogs
{
    const std::unique_ptr<QTranslator> russian{installQtTranslator(QCoreApplication::instance())};

protected:
    std::unique_ptr<QPrintDialog> shownPrintDialog(QPrinter *printer, QWidget *parent)
    {
        ++printDialogs;
        std::unique_ptr<QPrintDialog> dialog = newPrintDialog(printer, parent);
        dialog->show();
        return dialog;
    }
};

// The program's own print dialog and preview, driven as a user drives them:
// in the print dialog each name in turn is typed into the file name field
// and its print button pressed, until the dialog closes; in the preview its
// print button is pressed once it shows.
class CTypedPrintDialog : public CShownPrintDialogs
{
public:
    bool printDialog(QPrinter *printer, QWidget *parent) override
    {
        const std::unique_ptr<QPrintDialog> dialog = shownPrintDialog(printer, parent);
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QPushButton *print = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        if (!name || !print)
            return false;
        printButtons << print->text();
        for (const QString &typed : qAsConst(names)) {
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, typed);
            saveScreenshot(dialog.get(), QStringLiteral("printdialog"));
            QTest::mouseClick(print, Qt::LeftButton);
            if (!dialog->isVisible())
                break;
        }
        if (dialog->isVisible())
            dialog->reject();
        return dialog->result() == QDialog::Accepted;
    }
    void printPreview(QPrinter *printer, const std::function<void(QPrinter *)> &paint) override
    {
        ++previews;
        const std::unique_ptr<QPrintPreviewDialog> preview = newPrintPreview(printer, paint);
        preview->show();
        for (QToolBar *bar : preview->findChildren<QToolBar *>()) {
            for (QAction *action : bar->actions()) {
                if (action->text() == QStringLiteral("Печать"))
                    QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
            }
        }
    }

    QStringList names;
    // The text of the print button of each print dialog.
    QStringList printButtons;
};

// Prints by Ctrl+P, then from the preview, typing first the name refused,
// then print.pdf or preview.pdf in folder: each time the one box refuses
// the name for the reason, and the dialog stays for the other, which takes
// the print.
void printAfterRefusal(Window &window, CTypedPrintDialog &answers, const QString &refused, const QString &reason,
                       const QTemporaryDir &folder)
{
    for (const bool preview : {false, true}) {
        const QString printed = folder.filePath(preview ? QStringLiteral("preview.pdf") : QStringLiteral("print.pdf"));
        answers.names = QStringList{refused, printed};
        answers.messages.clear();
        {
            CHangWatchdog watchdog("the print dialog given a name it refuses");
            window.print(preview);
        }
        QCOMPARE(printBoxes(answers), QStringList{QStringLiteral("Печать не начата: «%1»: %2.").arg(refused, reason)});
        QVERIFY(printedLines(printed).join(QLatin1Char('\n')).contains(QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ")));
    }
}

// The print dialog and the preview answered with a printer chosen, as Qt's
// print dialog leaves the printer: without an output file. The preview's
// print is its painting.
class CQueueChosen : public CScriptedDialogs
{
public:
    bool printDialog(QPrinter *printer, QWidget *) override
    {
        ++printDialogs;
        aimAtQueue(printer);
        return true;
    }
    void printPreview(QPrinter *printer, const std::function<void(QPrinter *)> &paint) override
    {
        ++previews;
        aimAtQueue(printer);
        paint(printer);
    }

    QString printer = QStringLiteral("Бухгалтерия");
    int copies = 1;
    bool landscape = false;

private:
    // Without CUPS here the printer's engine is the PDF one, given the
    // printer's name as CUPS's engine holds it.
    void aimAtQueue(QPrinter *target) const
    {
        target->setOutputFormat(QPrinter::PdfFormat);
        target->printEngine()->setProperty(QPrintEngine::PPK_PrinterName, printer);
        target->setPageSize(QPageSize(QPageSize::A5));
        target->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        target->setCopyCount(copies);
        target->setCollateCopies(true);
        target->setFromTo(pageRange.first, pageRange.second);
    }
};

// A printer's queue that answers each step of a job as the scheduler would
// in some state, and keeps what it was handed; installed for its lifetime.
class CQueueAnswers : public CPrintQueue
{
public:
    CQueueAnswers() { setPrintQueue(this); }
    ~CQueueAnswers() override { setPrintQueue(nullptr); }

    CStepAnswer createJob(const char *queue, const char *, int count, cups_option_t *given, int *job) override
    {
        steps << QStringLiteral("create %1").arg(QString::fromLocal8Bit(queue));
        for (int i = 0; i < count; ++i)
            options << QStringLiteral("%1=%2").arg(QString::fromLocal8Bit(given[i].name),
                                                   QString::fromLocal8Bit(given[i].value));
        *job = failedAt == JobStep::Create ? 0 : kJob;
        return answerAt(JobStep::Create);
    }
    CStepAnswer startDocument(const char *, int job, const char *) override
    {
        steps << QStringLiteral("start %1").arg(job);
        return answerAt(JobStep::Start);
    }
    CStepAnswer writeDocument(const char *data, size_t size) override
    {
        document.append(data, int(size));
        return answerAt(JobStep::Write);
    }
    CStepAnswer finishDocument(const char *) override
    {
        steps << QStringLiteral("finish");
        return answerAt(JobStep::Finish);
    }
    CStepAnswer cancelJob(const char *, int job) override
    {
        steps << QStringLiteral("cancel %1").arg(job);
        return cancelled;
    }

    static constexpr int kJob = 7;
    JobStep failedAt = JobStep::None;
    // The answer of the step that fails.
    CStepAnswer failure;
    CStepAnswer cancelled;

    QStringList steps;
    // name=value
    QStringList options;
    QByteArray document;

private:
    CStepAnswer answerAt(JobStep step) const { return step == failedAt ? failure : CStepAnswer(); }
};

// The scheduler's answer to request as reply says; fill adds what a
// success carries.
ipp_t *replied(Reply reply, ipp_t *request, const std::function<void(ipp_t *)> &fill)
{
    ipp_t *response = nullptr;
    switch (reply) {
    case Reply::Silence:
        return nullptr;
    case Reply::NotFound:
        return answerTo(request, IPP_STATUS_ERROR_NOT_FOUND, "The printer or class does not exist.");
    case Reply::NotAccepting:
        return answerTo(request, IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS,
                        "Destination \"Бухгалтерия\" is not accepting jobs.");
    case Reply::Refuse:
        return answerTo(request, IPP_STATUS_ERROR_REQUEST_ENTITY, "Request Entity Too Large");
    case Reply::Substituted:
        response = answerTo(request, IPP_STATUS_OK_IGNORED_OR_SUBSTITUTED);
        break;
    case Reply::Answer:
        response = answerTo(request, IPP_STATUS_OK);
        break;
    }
    fill(response);
    return response;
}

// The answers of a scheduler that has the queue "Бухгалтерия" and takes
// job 7 on it, as script says.
ipp_t *scriptedAnswer(const CSchedulerScript &script, ipp_t *request)
{
    const auto job = [](ipp_t *response) {
        ippAddInteger(response, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", CQueueAnswers::kJob);
    };
    switch (ippGetOperation(request)) {
    case IPP_OP_CUPS_GET_DEFAULT:
        return answerTo(request, IPP_STATUS_ERROR_NOT_FOUND, "No default destination.");
    case IPP_OP_CUPS_GET_PRINTERS:
        return answerTo(request, IPP_STATUS_OK);
    case IPP_OP_GET_PRINTER_ATTRIBUTES:
        return replied(script.lookup, request, [](ipp_t *response) { addQueue(response, "Бухгалтерия"); });
    case IPP_OP_CREATE_JOB:
        return replied(script.create, request, job);
    case IPP_OP_SEND_DOCUMENT:
        return replied(script.send, request, job);
    case IPP_OP_CANCEL_JOB:
        return replied(script.cancel, request, [](ipp_t *) {});
    default:
        return answerTo(request, IPP_STATUS_ERROR_OPERATION_NOT_SUPPORTED);
    }
}

// What the system calls a wait that ran out.
QString timedOut()
{
    return QString::fromLocal8Bit(std::strerror(ETIMEDOUT));
}

// The print dialog itself, made as Ctrl+P makes it, with the printers it
// lists kept, then closed.
class CDialogOpened : public CShownPrintDialogs
{
public:
    bool printDialog(QPrinter *printer, QWidget *parent) override
    {
        // It adds the file to its list as it shows.
        const std::unique_ptr<QPrintDialog> dialog = shownPrintDialog(printer, parent);
        auto *list = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        for (int i = 0; list && i < list->count(); ++i)
            printers << list->itemText(i);
        saveScreenshot(dialog.get(), QStringLiteral("printdialog_noservice"));
        return false;
    }

    QStringList printers;
};

// A scheduler with the queues "Бухгалтерия", its default, and "Касса",
// until the test makes it silent or removes "Касса".
struct CTwoQueues
{
    ipp_t *answer(ipp_t *request) const
    {
        if (silent)
            return nullptr;
        const QList<QByteArray> queues =
            gone ? QList<QByteArray>{"Бухгалтерия"} : QList<QByteArray>{"Бухгалтерия", "Касса"};
        switch (ippGetOperation(request)) {
        case IPP_OP_CUPS_GET_DEFAULT: {
            ipp_t *response = answerTo(request, IPP_STATUS_OK);
            ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, "Бухгалтерия");
            return response;
        }
        case IPP_OP_CUPS_GET_PRINTERS: {
            ipp_t *response = answerTo(request, IPP_STATUS_OK);
            for (const QByteArray &queue : queues)
                addQueue(response, queue.constData());
            return response;
        }
        case IPP_OP_GET_PRINTER_ATTRIBUTES: {
            const QByteArray queue = queueOf(request);
            if (!queues.contains(queue))
                return answerTo(request, IPP_STATUS_ERROR_NOT_FOUND, "The printer or class does not exist.");
            ipp_t *response = answerTo(request, IPP_STATUS_OK);
            addQueue(response, queue.constData());
            return response;
        }
        default:
            return answerTo(request, IPP_STATUS_ERROR_OPERATION_NOT_SUPPORTED);
        }
    }

    std::atomic<bool> silent{false};
    std::atomic<bool> gone{false};
};

// The print dialog itself: what goes on meanwhile happens, then the printer
// chosen is picked in its list and Print pressed.
class CPrintPressed : public CShownPrintDialogs
{
public:
    bool printDialog(QPrinter *printer, QWidget *parent) override
    {
        const std::unique_ptr<QPrintDialog> dialog = shownPrintDialog(printer, parent);
        auto *list = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        if (!list || !buttons)
            return false;
        meanwhile();
        list->setCurrentIndex(list->findText(chosen));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        stayed = dialog->isVisible();
        if (stayed)
            dialog->reject();
        return dialog->result() == QDialog::Accepted;
    }

    QString chosen;
    std::function<void()> meanwhile;
    bool stayed = false;
};

// Numbered lines: "строка 0001", …
QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("строка %1").arg(i, 4, 10, QLatin1Char('0'));
    return lines.join(QLatin1Char('\n'));
}

// Whether two characters belong to one word.
bool inWord(QChar before, QChar after)
{
    return before.isLetterOrNumber() && after.isLetterOrNumber();
}

} // namespace

Q_DECLARE_METATYPE(CContentKeys)
Q_DECLARE_METATYPE(CContentEdit)

class TestViewForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reportShowsFormTimingAndCursor();
    void reportWithoutDocument();
    void findInText();
    void showEdShowsXml();
    void showEdOutOfMemory();
    void escapeClosesBothModes();
    void typedXmlIsNotDroppedUnasked_data();
    void typedXmlIsNotDroppedUnasked();
    void saveReplacesRow();
    void textAsShownStoresNothing_data();
    void textAsShownStoresNothing();
    void textBackAsShownAsksNothing_data();
    void textBackAsShownAsksNothing();
    void closedAsShownAsksNothingLater_data();
    void closedAsShownAsksNothingLater();
    void textUndoneAfterSaveStored();
    void emptiedTextWithoutDocumentRefused();
    void saveRefuses_data();
    void saveRefuses();
    void saveFollowsMovedRow();
    void saveWithoutTableHandsBackEnvelope();
    void saveKeepsEveryCharacter();
    void saveRefusesUncarriedCharacters_data();
    void saveRefusesUncarriedCharacters();
    void saveAsksBeforeReplacingNewerMessage_data();
    void saveAsksBeforeReplacingNewerMessage();
    void saveAfterPacketPutMessageBack_data();
    void saveAfterPacketPutMessageBack();
    void saveAsksBeforePassingOver_data();
    void saveAsksBeforePassingOver();
    void saveNamesRegisterSumNotItsTotal();
    void saveNamesPacketTotalsNotItsPayments_data();
    void saveNamesPacketTotalsNotItsPayments();
    void saveRefusedPastTotals_data();
    void saveRefusedPastTotals();
    void packetSaveRefusedPastTotal_data();
    void packetSaveRefusedPastTotal();
    void packetCountsRegisterByItsTotal_data();
    void packetCountsRegisterByItsTotal();
    void largeContentInLines();
    void largeContentEditsSavedAsTyped_data();
    void largeContentEditsSavedAsTyped();
    void largeContentBesideBrokenLines();
    void longRunElsewhereAsItStands();
    void contentOnLinesWhateverJoinsThem_data();
    void contentOnLinesWhateverJoinsThem();
    void largeContentErrorsWhereShown_data();
    void largeContentErrorsWhereShown();
    void printWritesPdf();
    void printRefusedIsReported();
    void printToFullDiskKeepsFile_data();
    void printToFullDiskKeepsFile();
    void printWithoutMemoryFileAlike();
    void printHonoursPageRange_data();
    void printHonoursPageRange();
    void printNeverOpensNodeThatIsNoFile_data();
    void printNeverOpensNodeThatIsNoFile();
    void printDialogRefusesNodeThatIsNoFile_data();
    void printDialogRefusesNodeThatIsNoFile();
    void printDialogRefusesNameItCannotWrite_data();
    void printDialogRefusesNameItCannotWrite();
    void printRefusesFileUserMayNotWrite_data();
    void printRefusesFileUserMayNotWrite();
    void printDialogAsksBeforeReplacing_data();
    void printDialogAsksBeforeReplacing();
    void printFontFitsWidestLine_data();
    void printFontFitsWidestLine();
    void printHoldsEveryLine_data();
    void printHoldsEveryLine();
    void printBreaksOnlyRunsWiderThanPage();
    void printToQueueTold_data();
    void printToQueueTold();
    void printToQueueMadeInMemory_data();
    void printToQueueMadeInMemory();
    void printToQueueCarriesChoices_data();
    void printToQueueCarriesChoices();
    void printToNoPrinterRefused();
    void printWithSchedulerSilent_data();
    void printWithSchedulerSilent();
    void printDialogWithSchedulerSilent();
    void printDialogPrintAsksFirst_data();
    void printDialogPrintAsksFirst();
    void printToSchedulerTold_data();
    void printToSchedulerTold();
    void screenshots();

private:
    QTemporaryDir m_dir;
};

void TestViewForm::initTestCase()
{
    registerEdChangedTypes();
    QVERIFY(m_dir.isValid());
}

void TestViewForm::reportShowsFormTimingAndCursor()
{
    Window window;
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    window.view.report(order.get());

    QVERIFY(window.view.isVisible());
    QCOMPARE(window.view.windowTitle(), QStringLiteral("Просмотр и печать ЭС"));
    QCOMPARE(window.text()->toPlainText(), QTextDocument(order->printForm()).toPlainText());
    QCOMPARE(window.status().at(0), QStringLiteral("ED101"));
    const QString timing = window.status().at(1);
    QVERIFY2(timing.startsWith(QLatin1String(" = ")), qPrintable(timing));
    bool number = false;
    QVERIFY(timing.mid(3).toDouble(&number) >= 0 && number);
    QVERIFY(!window.action("actionSaveXml")->isEnabled());

    window.text()->setFocus();
    window.type(QKeySequence(Qt::Key_Down));
    window.type(QKeySequence(Qt::Key_Right));
    window.type(QKeySequence(Qt::Key_Right));
    QCOMPARE(window.status().at(1), QStringLiteral("2 : 3"));
    QSignalSpy saved(&window.view, &ViewForm::edChanged);
    window.type(QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(saved.count(), 0);
    QVERIFY(window.view.isVisible());
}

void TestViewForm::reportWithoutDocument()
{
    Window window;
    window.view.report(nullptr);
    QCOMPARE(window.text()->toPlainText(), QStringLiteral("Отсутствуют данные для отчета."));
    QCOMPARE(window.status().at(0), QString());
}

// Ctrl+F opens the window's find dialog over its text, with the selection
// as the search text.
void TestViewForm::findInText()
{
    Window window;
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    window.view.report(order.get());
    QTextCursor cursor = window.text()->document()->find(QStringLiteral("044525225"));
    QVERIFY(!cursor.isNull());
    window.text()->setTextCursor(cursor);
    window.type(QKeySequence(QStringLiteral("Ctrl+F")));
    auto *finder = window.view.findChild<QDialog *>(QStringLiteral("FinderForm"));
    QVERIFY(finder);
    QVERIFY(finder->isVisible());
    QCOMPARE(finder->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->text(), QStringLiteral("044525225"));

    window.text()->moveCursor(QTextCursor::Start);
    QTest::mouseClick(finder->findChild<QPushButton *>(QStringLiteral("pushButtonFind")), Qt::LeftButton);
    QCOMPARE(window.text()->textCursor().selectedText(), QStringLiteral("044525225"));
    QCOMPARE(window.text()->textCursor().selectionStart(), cursor.selectionStart());
}

void TestViewForm::showEdShowsXml()
{
    Window window;
    std::unique_ptr<CED> packet(readFixture(QStringLiteral("packetepd.xml")));
    window.view.showEd(nullptr, packet.get(), 3);
    QCOMPARE(window.view.windowTitle(), QStringLiteral("Редактирование ЭС"));
    QVERIFY(window.action("actionSaveXml")->isEnabled());
    QCOMPARE(window.text()->toPlainText(), decodeText(saved(*packet)));
    QVERIFY(window.text()->toPlainText().contains(QStringLiteral("ООО &quot;Северная звезда&quot;")));
    QCOMPARE(window.status().at(0), QStringLiteral("PacketEPD"));

    Window hidden;
    hidden.view.showEd(nullptr, nullptr, 0);
    QVERIFY(!hidden.view.isVisible());
    QCOMPARE(hidden.text()->toPlainText(), QStringLiteral("Отсутствует ЭС для просмотра."));
}

// A document that finds no memory to be written in is not shown for
// editing: a box says why, and the window keeps what it showed.
void TestViewForm::showEdOutOfMemory()
{
    CScriptedDialogs answers;
    Window window;
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    window.view.report(order.get());
    const QString shown = window.text()->toPlainText();
    CHungryED101 hungry;
    AllocFailure::failAfter(1, sizeof(CWriteBlock));
    window.view.showEd(nullptr, &hungry, 0);
    AllocFailure::disarm();
    QCOMPARE(answers.messages.size(), 1);
    const CMessage &box = answers.messages.first();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Редактирование текста ЭС"));
    QCOMPARE(box.text, QStringLiteral("Недостаточно памяти для записи ЭС ED101"));
    QCOMPARE(window.text()->toPlainText(), shown);
    QCOMPARE(window.view.windowTitle(), QStringLiteral("Просмотр и печать ЭС"));
    QVERIFY(!window.action("actionSaveXml")->isEnabled());
}

void TestViewForm::escapeClosesBothModes()
{
    Window window;
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    window.view.report(order.get());
    window.type(QKeySequence(Qt::Key_Escape));
    QVERIFY(!window.view.isVisible());
    window.view.showEd(nullptr, order.get(), 0);
    QVERIFY(window.view.isVisible());
    window.type(QKeySequence(Qt::Key_Escape));
    QVERIFY(!window.view.isVisible());
}

void TestViewForm::typedXmlIsNotDroppedUnasked_data()
{
    QTest::addColumn<Leaving>("leaving");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    for (const auto &way : {std::make_pair("Esc", Leaving::Escape), std::make_pair("close", Leaving::Close),
                            std::make_pair("another edit", Leaving::AnotherEdit)}) {
        QTest::addRow("%s, Отмена keeps the text", way.first) << way.second << QMessageBox::Cancel;
        QTest::addRow("%s, Нет drops it", way.first) << way.second << QMessageBox::No;
        QTest::addRow("%s, Да saves it", way.first) << way.second << QMessageBox::Yes;
    }
}

// XML typed into the window leaves it only when the user says what becomes of it.
void TestViewForm::typedXmlIsNotDroppedUnasked()
{
    QFETCH(Leaving, leaving);
    QFETCH(QMessageBox::StandardButton, answer);
    CScriptedDialogs answers;
    answers.buttons << answer;
    EditSession session;
    session.edit(&session.messageTable, 4);
    QPlainTextEdit *text = session.window.text();
    QTextCursor cursor(text->document());
    cursor.setPosition(text->toPlainText().indexOf(QStringLiteral("Sum=\"")) + 5);
    text->setTextCursor(cursor);
    typeAtCursor(text, QStringLiteral("9"));
    const QString typed = text->toPlainText();
    QVERIFY(typed.contains(QStringLiteral("Sum=\"91234567\"")));

    switch (leaving) {
    case Leaving::Escape:
        session.window.type(QKeySequence(Qt::Key_Escape));
        break;
    case Leaving::Close:
        session.window.view.close();
        break;
    case Leaving::AnotherEdit:
        session.edit(&session.messageTable, 3);
        break;
    }
    QCOMPARE(answers.messages.size(), 1);
    const CMessage &box = answers.messages.first();
    QCOMPARE(box.text, QStringLiteral("Сохранить изменения XML?"));
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    const bool kept = answer == QMessageBox::Cancel;
    QCOMPARE(session.window.view.isVisible(), kept || leaving == Leaving::AnotherEdit);
    if (kept || leaving != Leaving::AnotherEdit)
        QCOMPARE(text->toPlainText(), typed);
    else
        QVERIFY(text->toPlainText() != typed
                && text->toPlainText().contains(session.store.rows.at(3).document->nodeName));
    QCOMPARE(session.replaced, answer == QMessageBox::Yes);
    QCOMPARE(session.messages.index(4, 4).data().toString(),
             answer == QMessageBox::Yes ? QStringLiteral("912345-67") : QStringLiteral("12345-67"));

    // Whatever the answer, the window asks no more about the same text.
    if (!kept) {
        session.window.view.close();
        QCOMPARE(answers.messages.size(), 1);
    }
}

// Another payment type in the same table takes the row's place, once the
// user agrees to lose what that type does not hold.
void TestViewForm::saveReplacesRow()
{
    CScriptedDialogs answers;
    answers.buttons << QMessageBox::Yes;
    EditSession session;
    session.edit(&session.messageTable, 4);
    QPlainTextEdit *text = session.window.text();
    text->setPlainText(changed(text->toPlainText(), "ED101", "ED103"));
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));

    QCOMPARE(answers.messages.size(), 1);
    QVERIFY(answers.messages.first().text.contains(QStringLiteral("ED103: пропущен элемент InitialED")));
    QVERIFY(session.replaced);
    QVERIFY(!session.window.view.isVisible());
    QCOMPARE(session.messages.index(4, 1).data().toString(), QStringLiteral("ED103"));
    QCOMPARE(session.messages.index(4, 4).data().toString(), QStringLiteral("12345-67"));
}

void TestViewForm::textBackAsShownAsksNothing_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("asked");
    QTest::newRow("typed") << 0 << true;
    QTest::newRow("typed and deleted") << 1 << false;
    QTest::newRow("typed and undone") << 2 << false;
}

// Text typed and taken back to the text shown is nothing to lose: leaving
// it asks nothing, whatever the mark of a change says.
void TestViewForm::textBackAsShownAsksNothing()
{
    QFETCH(int, how);
    QFETCH(bool, asked);
    CScriptedDialogs answers;
    answers.buttons << QMessageBox::Cancel;
    EditSession session;
    session.edit(&session.messageTable, 4);
    QPlainTextEdit *text = session.window.text();
    QApplication::setActiveWindow(&session.window.view);
    text->moveCursor(QTextCursor::End);
    QTest::keyClick(text, Qt::Key_Space);
    if (how == 1)
        QTest::keyClick(text, Qt::Key_Backspace);
    if (how == 2)
        text->undo();

    QCOMPARE(session.window.view.holdsChanges(), asked);
    QCOMPARE(session.window.view.maybeSave(), !asked);
    QCOMPARE(answers.messages.size(), asked ? 1 : 0);
}

void TestViewForm::closedAsShownAsksNothingLater_data()
{
    QTest::addColumn<QKeySequence>("takenBack");
    QTest::addColumn<Reopening>("then");
    const struct
    {
        const char *name;
        QKeySequence keys;
    } backs[] = {{"BackSpace", QKeySequence(Qt::Key_Backspace)}, {"Ctrl+Z", QKeySequence(QKeySequence::Undo)}};
    const struct
    {
        const char *name;
        Reopening then;
    } thens[] = {{"F4 again", Reopening::SameEdit},
                 {"another message", Reopening::AnotherEdit},
                 {"a print form", Reopening::Report},
                 {"the program's close", Reopening::ProgramClose}};
    for (const auto &back : backs) {
        for (const auto &then : thens)
            QTest::addRow("%s, %s", back.name, then.name) << back.keys << then.then;
    }
}

// A blank typed and taken back, the window closed with Esc: nothing was
// asked, and nothing is asked when the window is shown again, whatever it
// shows, nor at the program's close.
void TestViewForm::closedAsShownAsksNothingLater()
{
    QFETCH(QKeySequence, takenBack);
    QFETCH(Reopening, then);
    CScriptedDialogs answers;
    answers.buttons << QMessageBox::Yes << QMessageBox::Yes;
    EditSession session;
    session.edit(&session.messageTable, 4);
    QPlainTextEdit *text = session.window.text();
    const QString shown = text->toPlainText();
    QApplication::setActiveWindow(&session.window.view);
    text->moveCursor(QTextCursor::End);
    QTest::keyClick(text, Qt::Key_Space);
    session.window.type(takenBack);
    session.window.type(QKeySequence(Qt::Key_Escape));
    QVERIFY(!session.window.view.isVisible());
    QVERIFY(answers.messages.isEmpty());

    // F4 and the print form ask first, as the main window does.
    QList<CTypedWork *> dropLater;
    QVERIFY(then == Reopening::ProgramClose || session.window.view.maybeSave());
    switch (then) {
    case Reopening::SameEdit:
        session.edit(&session.messageTable, 4);
        QCOMPARE(text->toPlainText(), shown);
        break;
    case Reopening::AnotherEdit:
        session.edit(&session.messageTable, 3);
        QVERIFY(text->toPlainText().contains(session.store.rows.at(3).document->nodeName));
        break;
    case Reopening::Report:
        session.window.view.report(session.store.rows.at(4).document);
        QVERIFY(text->toPlainText().contains(QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ")));
        break;
    case Reopening::ProgramClose:
        QVERIFY(unstoredWork().leaveAll(QStringLiteral("Выход"), &dropLater));
        QVERIFY(dropLater.isEmpty());
        break;
    }
    QVERIFY(answers.messages.isEmpty());
    QCOMPARE(session.window.view.isVisible(), then != Reopening::ProgramClose);
    QVERIFY(!session.replaced);
    QVERIFY(!session.window.view.holdsChanges());
}

void TestViewForm::textAsShownStoresNothing_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("untouched") << 0;
    QTest::newRow("typed and deleted") << 1;
    QTest::newRow("typed and undone") << 2;
}

// Saved as it was shown, the text replaces nothing and is read back not at
// all: even a message it could not be read as stays, and the window closes
// with nothing left to ask about.
void TestViewForm::textAsShownStoresNothing()
{
    QFETCH(int, how);
    CScriptedDialogs answers;
    EditSession session;
    CED *message = session.messages.nodeAt(session.messages.index(4, 0));
    message->field(Field::Sum) = QStringLiteral("12,50");
    const QByteArray before = saved(*message);
    session.edit(&session.messageTable, 4);
    QPlainTextEdit *text = session.window.text();
    QApplication::setActiveWindow(&session.window.view);
    text->moveCursor(QTextCursor::End);
    if (how > 0)
        QTest::keyClick(text, Qt::Key_Space);
    if (how == 1)
        QTest::keyClick(text, Qt::Key_Backspace);
    if (how == 2)
        text->undo();
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));

    QVERIFY(!session.replaced);
    QVERIFY(!session.window.view.isVisible());
    QCOMPARE(session.messages.nodeAt(session.messages.index(4, 0)), message);
    QCOMPARE(saved(*message), before);
    QVERIFY(session.window.view.maybeSave());
    QVERIFY(answers.messages.isEmpty());
}

// A text saved while the window stays open (a close cancelled later) is
// what the row holds: the text it was first shown with, undone to and
// saved, goes back into the row, with no question about the window's own
// save.
void TestViewForm::textUndoneAfterSaveStored()
{
    CScriptedDialogs answers;
    EditSession session;
    const QByteArray before = saved(*session.messages.nodeAt(session.messages.index(4, 0)));
    session.edit(&session.messageTable, 4);
    QPlainTextEdit *text = session.window.text();
    QApplication::setActiveWindow(&session.window.view);
    QTextCursor cursor(text->document());
    cursor.setPosition(text->toPlainText().indexOf(QStringLiteral(" Sum=\"")) + 6);
    text->setTextCursor(cursor);
    QTest::keyClick(text, Qt::Key_9);
    answers.buttons << QMessageBox::Yes;
    QVERIFY(session.window.view.maybeSave());
    QVERIFY(session.replaced);
    QVERIFY(saved(*session.messages.nodeAt(session.messages.index(4, 0))) != before);

    session.replaced = false;
    text->undo();
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY(session.replaced);
    QCOMPARE(saved(*session.messages.nodeAt(session.messages.index(4, 0))), before);
}

// With no document shown, no text is the one shown: an emptied text is
// read like any other, and refused.
void TestViewForm::emptiedTextWithoutDocumentRefused()
{
    CScriptedDialogs answers;
    EditSession session;
    session.edit(&session.messageTable, 4);
    session.window.view.showEd(&session.messageTable, nullptr, 4);
    QPlainTextEdit *text = session.window.text();
    QCOMPARE(text->toPlainText(), QStringLiteral("Отсутствует ЭС для просмотра."));
    QSignalSpy saved(&session.window.view, &ViewForm::edChanged);
    session.window.type(QKeySequence::SelectAll);
    QTest::keyClick(text, Qt::Key_Delete);
    QVERIFY(text->toPlainText().isEmpty());
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));

    QString box;
    checkSaveRefused(answers, saved, session, &box);
}

void TestViewForm::saveRefuses_data()
{
    QTest::addColumn<bool>("fromPacketTable");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("not well formed") << false << 4 << "</ed:ED101>" << "</ed:ED10>"
                                     << "в строке 15, символ 10";
    QTest::newRow("packet into the message table")
        << false << 4 << "ED101" << "PacketEPD" << "Документ PacketEPD не может заменить";
    QTest::newRow("message into the packet table")
        << true << 0 << "PacketEPD" << "ED101" << "Документ ED101 не может заменить";
    QTest::newRow("service packet into the payment store")
        << true << 0 << "PacketEPD" << "PacketESID" << "Документ PacketESID не может заменить";
}

// The box explains, the window stays open with the text, the tables stay.
void TestViewForm::saveRefuses()
{
    QFETCH(bool, fromPacketTable);
    QFETCH(int, row);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    CScriptedDialogs answers;
    EditSession session;
    session.edit(fromPacketTable ? &session.packetTable : &session.messageTable, row);
    QSignalSpy saved(&session.window.view, &ViewForm::edChanged);
    QPlainTextEdit *text = session.window.text();
    const QString edited = text->toPlainText().replace(from, to);
    text->setPlainText(edited);
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));

    QString box;
    checkSaveRefused(answers, saved, session, &box);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(box.contains(message), qPrintable(box));
    QCOMPARE(text->toPlainText(), edited);
    QCOMPARE(session.packets.index(0, 3).data().toString(), QStringLiteral("3"));
    QCOMPARE(session.messages.index(4, 1).data().toString(), QStringLiteral("ED101"));
}

// Rows may move or go while the window is open: a save of a changed text
// finds the edited document's row again, and refuses once it is gone.
void TestViewForm::saveFollowsMovedRow()
{
    CScriptedDialogs answers;
    EditSession session;
    session.edit(&session.messageTable, 4);
    session.window.typeBlank();
    QVERIFY(session.messages.removeRows(0, 1));
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));
    QVERIFY(session.replaced);
    QCOMPARE(session.store.rows.size(), 4);
    QCOMPARE(session.messages.index(3, 2).data().toString(), QStringLiteral("12345"));

    session.edit(&session.messageTable, 3);
    session.window.typeBlank();
    QVERIFY(session.messages.removeRows(3, 1));
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY(answers.messages.first().text.contains(QStringLiteral("удален")));
    QCOMPARE(session.store.rows.size(), 3);

    // The text as shown has nothing to store, gone or not.
    session.window.type(QKeySequence(QStringLiteral("Ctrl+Z")));
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY(!session.window.view.isVisible());

    session.edit(&session.packetTable, 0);
    session.window.typeBlank();
    session.packets.clearStore();
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(answers.messages.size(), 2);
}

void TestViewForm::saveWithoutTableHandsBackEnvelope()
{
    Window window;
    std::unique_ptr<CNode> envelope(readFixture<CNode>(QStringLiteral("../transport/envelope.xml")));
    QVERIFY(envelope);
    window.view.showEd(nullptr, envelope.get(), 7);
    QSignalSpy saved(&window.view, &ViewForm::edChanged);
    QApplication::setActiveWindow(&window.view);
    QTest::keyClick(window.text(), Qt::Key_Space);
    window.type(QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(saved.count(), 1);
    std::unique_ptr<CNode> back(saved.at(0).at(1).value<CNode *>());
    QCOMPARE(back->docType(), 0);
    QCOMPARE(saved.at(0).at(2).toInt(), 7);
    QVERIFY(!saved.at(0).at(0).value<QTableView *>());
}

// The text saved is the one the window holds: no-break spaces and U+2028
// stay what they are.
void TestViewForm::saveKeepsEveryCharacter()
{
    CScriptedDialogs answers;
    EditSession session;
    session.edit(&session.messageTable, 4);
    QPlainTextEdit *text = session.window.text();
    text->setPlainText(changed(text->toPlainText(), "windows-1251", "UTF-8"));
    QTextCursor purpose = text->document()->find(QStringLiteral("<ed:Purpose>"));
    QVERIFY(!purpose.isNull());
    purpose.clearSelection();
    text->setTextCursor(purpose);
    session.window.text()->setFocus();
    const QString typed = QStringLiteral("ООО\u00a0«Банк»\u2028");
    typeAtCursor(text, typed);
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));
    QVERIFY(session.replaced);
    QVERIFY(answers.messages.isEmpty());
    const QString stored = session.store.rows.at(4).document->field(Field::Purpose);
    QVERIFY2(stored.startsWith(typed + QStringLiteral("Налог")), qPrintable(stored));
}

void TestViewForm::saveRefusesUncarriedCharacters_data()
{
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named");
    QTest::newRow("typed beyond windows-1251") << "windows-1251" << QString::fromUtf8("Ω中😀") << "«Ω» (U+03A9)";
    QTest::newRow("declared ISO-8859-1") << "ISO-8859-1" << "" << "«О» (U+041E)";
    QTest::newRow("declared US-ASCII") << "US-ASCII" << "" << "«О» (U+041E)";
}

// Nothing the declared encoding lacks turns into "?": the box names the
// first such character where the text shows it, and the window keeps the
// text.
void TestViewForm::saveRefusesUncarriedCharacters()
{
    QFETCH(QString, declared);
    QFETCH(QString, typed);
    QFETCH(QString, named);
    CScriptedDialogs answers;
    EditSession session;
    session.edit(&session.messageTable, 4);
    QSignalSpy saved(&session.window.view, &ViewForm::edChanged);
    QPlainTextEdit *text = session.window.text();
    text->setPlainText(changed(text->toPlainText(), "windows-1251", qPrintable(declared)));
    int at = 0;
    if (typed.isEmpty()) {
        const QString shown = text->toPlainText();
        at = int(std::find_if(shown.begin(), shown.end(), [](QChar c) { return c.unicode() > 0x7f; }) - shown.begin());
    } else {
        QTextCursor purpose = text->document()->find(QStringLiteral("<ed:Purpose>"));
        QVERIFY(!purpose.isNull());
        purpose.clearSelection();
        text->setTextCursor(purpose);
        at = purpose.position();
        session.window.text()->setFocus();
        typeAtCursor(text, typed);
    }
    QVERIFY(text->toPlainText().mid(at).startsWith(typed));
    const QString edited = text->toPlainText();
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));

    QString box;
    checkSaveRefused(answers, saved, session, &box);
    if (QTest::currentTestFailed())
        return;
    const QString expected = QStringLiteral("нет символа %1: %2").arg(named, placeOf(text, at));
    QVERIFY2(box.contains(expected), qPrintable(box + QStringLiteral(" / ") + expected));
    QVERIFY(box.contains(declared));
    QCOMPARE(text->toPlainText(), edited);
    QVERIFY(session.store.rows.at(4).document->field(Field::Purpose).startsWith(QStringLiteral("Налог")));
}

void TestViewForm::saveAsksBeforeReplacingNewerMessage_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Нет keeps the newer message") << QMessageBox::No;
    QTest::newRow("Да replaces it") << QMessageBox::Yes;
}

// Another window (or a script) changes the message in place while its text
// is open here: the text, saved with a change of its own, would undo that
// change.
void TestViewForm::saveAsksBeforeReplacingNewerMessage()
{
    QFETCH(QMessageBox::StandardButton, answer);
    CScriptedDialogs answers;
    answers.buttons << answer;
    EditSession session;
    session.edit(&session.messageTable, 4);
    CED *message = session.store.rows.at(4).document;
    message->field(Field::Sum) = QStringLiteral("99999");
    message->noteChange();
    session.window.typeBlank();
    const QString shown = session.window.text()->toPlainText();
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));

    QCOMPARE(answers.messages.size(), 1);
    const CMessage &box = answers.messages.first();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.defaultButton, QMessageBox::No);
    QCOMPARE(box.text, QStringLiteral("ЭС ED101 изменён в таблице после того, как был открыт в этом окне (в другом "
                                      "окне, сохранением или сценарием).\nСейчас в таблице %1.\nСохранить в него "
                                      "текст этого окна? Изменения, внесённые после открытия, будут потеряны.\n«Нет» "
                                      "оставит окно открытым.")
                           .arg(QStringLiteral("ЭС ED101 № 12345 на сумму 999.99, получатель УФК по г. Москве "
                                               "(ИФНС России № 27 по г. Москве)")));
    const bool replaced = answer == QMessageBox::Yes;
    QCOMPARE(session.replaced, replaced);
    QCOMPARE(session.window.view.isVisible(), !replaced);
    QCOMPARE(session.window.text()->toPlainText(), shown);
    QCOMPARE(session.messages.index(4, 4).data().toString(),
             replaced ? QStringLiteral("12345-67") : QStringLiteral("999-99"));
    QCOMPARE(session.store.rows.at(4).document == message, !replaced);

    // Once the text is saved, a new edit starts from the message as it is.
    if (replaced) {
        session.edit(&session.messageTable, 4);
        session.window.typeBlank();
        session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(answers.messages.size(), 1);
        QVERIFY(!session.window.view.isVisible());
    }
}

void TestViewForm::saveAfterPacketPutMessageBack_data()
{
    // The message of the new packet that differs from the old one's.
    QTest::addColumn<int>("changedItem");
    QTest::addColumn<bool>("asked");
    QTest::newRow("another message changed") << 1 << false;
    QTest::newRow("this message changed") << 0 << true;
}

// A new packet put in place of the one holding the message whose text is
// open here puts a new message in its place too: as it was, it changes
// nothing that a save of the text would undo, and nothing is asked.
void TestViewForm::saveAfterPacketPutMessageBack()
{
    QFETCH(int, changedItem);
    QFETCH(bool, asked);
    CScriptedDialogs answers;
    answers.buttons << QMessageBox::No;
    EditSession session;
    session.edit(&session.messageTable, 0);
    CED *packet = session.packets.nodeAt(session.packets.index(0, 0));
    auto *now = static_cast<CED *>(packet->clone());
    now->item(changedItem)->field(Field::AccDocNo) = QStringLiteral("999");
    QVERIFY(session.packets.replace(0, now));
    session.window.typeBlank();
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(answers.messages.size(), asked ? 1 : 0);
    QCOMPARE(session.replaced, !asked);
    QCOMPARE(session.window.view.isVisible(), asked);
}

void TestViewForm::saveAsksBeforePassingOver_data()
{
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QStringList>("named");
    // Amounts that are none, which the message keeps.
    QTest::addColumn<QStringList>("kept");
    // The row's amount once saved.
    QTest::addColumn<QString>("shown");
    const QString bogusSum = QStringLiteral("Sum=\"5\" Bogus=\"1\"");
    const QString element = QStringLiteral("ED101: пропущен элемент %1 — программа его не сохранит");
    const QStringList bogus{QStringLiteral("ED101: пропущен атрибут Bogus — программа его не сохранит"),
                            element.arg(QStringLiteral("Bogus"))};
    QTest::newRow("Нет keeps the text") << bogusSum << "<ed:Bogus/>" << QMessageBox::No << bogus << QStringList()
                                        << "0-05";
    QTest::newRow("Да saves without them") << bogusSum << "<ed:Bogus/>" << QMessageBox::Yes << bogus << QStringList()
                                           << "0-05";
    QString twelve;
    QStringList ten{bogus.first()};
    for (int i = 1; i <= 12; ++i) {
        twelve += QStringLiteral("<ed:X%1/>").arg(i);
        if (i < 10)
            ten << element.arg(QStringLiteral("X%1").arg(i));
    }
    QTest::newRow("thirteen named as ten and a count")
        << bogusSum << twelve << QMessageBox::No << (ten << QStringLiteral("… и ещё 3")) << QStringList() << "0-05";
    const QString amount = QStringLiteral("ED101: Sum \"12a\" — не сумма в копейках (нужно целое число от 1 до 18 "
                                          "цифр, без знака).");
    QTest::newRow("an amount that is none is kept") << "Sum=\"12a\"" << QString() << QMessageBox::Yes << QStringList()
                                                    << QStringList{amount} << "не сумма";
    QTest::newRow("a comment and an instruction with a kept amount")
        << "Sum=\"12a\"" << "<!-- note --><?app go?>" << QMessageBox::Yes
        << QStringList{QStringLiteral("ED101: пропущен комментарий — программа его не сохранит"),
                       QStringLiteral("ED101: пропущена инструкция обработки app — программа её не сохранит")}
        << QStringList{amount} << "не сумма";
}

// What the reader passes over in the saved text is named before the window
// closes; "Нет" keeps the text for correction.
void TestViewForm::saveAsksBeforePassingOver()
{
    QFETCH(QString, sum);
    QFETCH(QString, extra);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QStringList, named);
    QFETCH(QStringList, kept);
    QFETCH(QString, shown);
    CScriptedDialogs answers;
    answers.buttons << answer;
    EditSession session;
    session.edit(&session.messageTable, 4);
    QPlainTextEdit *text = session.window.text();
    QString edited = text->toPlainText().replace(QStringLiteral("Sum=\"1234567\""), sum);
    edited.replace(QStringLiteral("</ed:ED101>"), extra + QStringLiteral("</ed:ED101>"));
    text->setPlainText(edited);
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));

    QCOMPARE(answers.messages.size(), 1);
    const CMessage &box = answers.messages.first();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, QStringLiteral("Сохранение ЭС"));
    QCOMPARE(box.defaultButton, QMessageBox::No);
    QStringList parts;
    if (!named.isEmpty())
        parts << QStringLiteral("При чтении текста пропущено:\n") + named.join(QLatin1Char('\n'));
    if (!kept.isEmpty())
        parts << QStringLiteral("Остаются в ЭС как есть, но сохранение ЭС в файл будет отклонено, пока они не "
                                "исправлены:\n")
                     + kept.join(QLatin1Char('\n'));
    parts << (named.isEmpty() ? QStringLiteral("Сохранить ЭС?") : QStringLiteral("Сохранить ЭС без пропущенного?"))
                 + QStringLiteral(" «Нет» оставит текст для исправления.");
    QCOMPARE(box.text, parts.join(QStringLiteral("\n\n")));
    const bool saved = answer == QMessageBox::Yes;
    QCOMPARE(session.replaced, saved);
    QCOMPARE(session.window.view.isVisible(), !saved);
    QCOMPARE(text->toPlainText(), edited);
    QCOMPARE(session.messages.index(4, 4).data().toString(), saved ? shown : QStringLiteral("12345-67"));
}

// A register's Sum typed other than its total is no text passed over: it
// is named as kept, as a save to a file will write the total, and its row
// shows both.
void TestViewForm::saveNamesRegisterSumNotItsTotal()
{
    CScriptedDialogs answers;
    answers.buttons << QMessageBox::Yes;
    EditSession session;
    session.store.add(registerOrder(QStringLiteral("7"), QStringLiteral("600"), {"100", "200", "300"}), false);
    session.edit(&session.messageTable, 5);
    QPlainTextEdit *text = session.window.text();
    text->setPlainText(text->toPlainText().replace(QStringLiteral("Sum=\"600\""), QStringLiteral("Sum=\"999\"")));
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));

    QCOMPARE(answers.messages.size(), 1);
    QCOMPARE(answers.messages.first().text,
             QStringLiteral("Остаются в ЭС как есть:\nED108: Sum 9.99 не равна итогу реестра 6.00 (переводов: 3); при "
                            "сохранении ЭС в файл будет записан итог реестра.\n\nСохранить ЭС? «Нет» оставит текст "
                            "для исправления."));
    QVERIFY(session.replaced);
    QCOMPARE(session.messages.index(5, 4).data().toString(), QStringLiteral("9-99 ≠ 6-00"));
}

void TestViewForm::saveNamesPacketTotalsNotItsPayments_data()
{
    QTest::addColumn<QString>("typed"); // in place of the packet's EDQuantity or a payment's Sum
    QTest::addColumn<QString>("named"); // the box's text before its question
    QTest::addColumn<QString>("quantity"); // the row's, once saved
    QTest::addColumn<QString>("sum");
    QTest::newRow("EDQuantity typed") << "EDQuantity=\"4\""
                                      << "Будут заменены итогами ЭС пакета:\nPacketEPD: EDQuantity 4, ЭС в пакете: 3"
                                      << "3" << "147350-00";
    QTest::newRow("payments not counted")
        << "Sum=\"12.50\""
        << "Остаются в ЭС как есть, но сохранение ЭС в файл будет отклонено, пока они не исправлены:\nPacketEPD, ЭС "
           "№ 2 (ED101): Sum \"12.50\" — не сумма в копейках (нужно целое число от 1 до 18 цифр, без знака).\n\n"
           "Остаются в ЭС как есть:\nPacketEPD: Sum 147350.00 не сверена: в ЭС № 2 (ED101) Sum \"12.50\" — не сумма"
        << "3" << "147350-00 ≠ ?";
}

// A packet's EDQuantity or Sum typed other than its payments give is named
// as what its row takes in their place: its payments' count and total;
// when they cannot be counted, as kept.
void TestViewForm::saveNamesPacketTotalsNotItsPayments()
{
    QFETCH(QString, typed);
    QFETCH(QString, named);
    QFETCH(QString, quantity);
    QFETCH(QString, sum);
    CScriptedDialogs answers;
    answers.buttons << QMessageBox::Yes;
    EditSession session;
    session.edit(&session.packetTable, 0);
    QPlainTextEdit *text = session.window.text();
    const QString held = typed.startsWith(QLatin1String("Sum")) ? QStringLiteral("Sum=\"1985000\"")
                                                                : QStringLiteral("EDQuantity=\"3\"");
    QVERIFY(text->toPlainText().count(held) == 1);
    text->setPlainText(text->toPlainText().replace(held, typed));
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));

    QCOMPARE(answers.messages.size(), 1);
    QCOMPARE(answers.messages.first().text,
             named + QStringLiteral("\n\nСохранить ЭС? «Нет» оставит текст для исправления."));
    QVERIFY(session.replaced);
    QCOMPARE(session.packets.index(0, 3).data().toString(), quantity);
    QCOMPARE(session.packets.index(0, 4).data().toString(), sum);
}

void TestViewForm::saveRefusedPastTotals_data()
{
    QTest::addColumn<int>("row"); // of the message table
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a payment's Sum past its packet's 18 digits")
        << 0 << "Sum=\"%1\""
        << "Сумма ЭС пакета PacketEPD больше 18 цифр: итог в поле Sum не помещается (не больше "
           "999999999999999999 коп.).";
    QTest::newRow("a register's transfers past 18 digits")
        << 5 << "TransactionSum=\"%1\""
        << "ED108, перевод № 3: Сумма переводов реестра ED108 больше 18 цифр: итог в поле Sum не помещается (не "
           "больше 999999999999999999 коп.).";
}

// A message whose amount would take its register's total, or its packet's,
// past 18 digits is refused as binding refuses it, naming the total: the
// text stays for correcting, and the table as it was.
void TestViewForm::saveRefusedPastTotals()
{
    QFETCH(int, row);
    QFETCH(QString, held);
    QFETCH(QString, reason);
    CScriptedDialogs answers;
    EditSession session;
    session.store.add(registerOrder(QStringLiteral("7"), QStringLiteral("600"), {"100", "200", "300"}), false);
    CED *before = session.messages.nodeAt(session.messages.index(row, 0));
    const QByteArray bytes = before->rendering();
    const QString shown = session.packets.index(0, 4).data().toString();
    session.edit(&session.messageTable, row);
    QPlainTextEdit *text = session.window.text();
    const QString amount = row == 5 ? QStringLiteral("300") : before->field(Field::Sum);
    QCOMPARE(text->toPlainText().count(held.arg(amount)), 1);
    text->setPlainText(text->toPlainText().replace(held.arg(amount), held.arg(QStringLiteral("999999999999999999"))));
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));

    QCOMPARE(answers.messages.size(), 1);
    QCOMPARE(answers.messages.first().title, QStringLiteral("Сохранение ЭС"));
    QCOMPARE(answers.messages.first().text, QStringLiteral("ЭС %1 не сохранён: %2").arg(before->nodeName, reason));
    QVERIFY(!session.replaced);
    QVERIFY(session.window.view.isVisible());
    QCOMPARE(text->toPlainText().count(held.arg(QStringLiteral("999999999999999999"))), 1);
    QCOMPARE(session.messages.nodeAt(session.messages.index(row, 0)), before);
    QCOMPARE(before->rendering(), bytes);
    QCOMPARE(session.packets.index(0, 4).data().toString(), shown);
}

void TestViewForm::packetSaveRefusedPastTotal_data()
{
    QTest::addColumn<QString>("first"); // the payment's Sum; the register's transfers are 1, 2 and 3
    QTest::addColumn<QString>("held");  // an attribute of the text
    QTest::addColumn<QString>("typed"); // in its place
    QTest::addColumn<QString>("reason"); // of the refusal; none when stored
    const QString atMaximum = QStringLiteral("999999999999999993");
    const QString past = QStringLiteral("999999999999999999");
    const QString packetTotal = QStringLiteral("Сумма ЭС пакета PacketEPD больше 18 цифр: итог в поле Sum не "
                                               "помещается (не больше 999999999999999999 коп.).");
    QTest::newRow("a payment one kopeck past the total's 18 digits")
        << atMaximum << "Sum=\"999999999999999993\"" << "Sum=\"999999999999999994\"" << packetTotal;
    QTest::newRow("a register's transfers past 18 digits")
        << "1" << "TransactionSum=\"3\"" << "TransactionSum=\"999999999999999999\""
        << "PacketEPD, ЭС № 2 (ED108), перевод № 3: Сумма переводов реестра ED108 больше 18 цифр: итог в поле Sum "
           "не помещается (не больше 999999999999999999 коп.).";
    QTest::newRow("a transfer raised, the total past 18 digits already")
        << past << "TransactionSum=\"3\"" << "TransactionSum=\"4\"" << packetTotal;
    QTest::newRow("a transfer lowered, the total past 18 digits still")
        << past << "TransactionSum=\"3\"" << "TransactionSum=\"0\"" << "";
}

// A packet's own text: a Save that takes its total past 18 digits, or a
// register's among its messages, is refused as one of a message, naming
// the total, and the table keeps the packet; one that lowers a total
// already past them is stored, and the packet keeps the Sum it held.
void TestViewForm::packetSaveRefusedPastTotal()
{
    QFETCH(QString, first);
    QFETCH(QString, held);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    CScriptedDialogs answers;
    answers.buttons << QMessageBox::Yes;
    EditSession session;
    CED *packet = packetOf(QStringLiteral("9"), {payment(QStringLiteral("1"), first.toLongLong()),
                                                 registerOrder(QStringLiteral("7"), QStringLiteral("6"), {"1", "2", "3"})});
    // As read from a file: a total past 18 digits held as a figure.
    if (packet->field(Field::Sum).isEmpty())
        packet->field(Field::Sum) = QStringLiteral("1000000000000000005");
    session.store.add(packet, false);
    const QByteArray bytes = packet->rendering();
    const QString shown = session.packets.index(1, 4).data().toString();
    session.edit(&session.packetTable, 1);
    QPlainTextEdit *text = session.window.text();
    QCOMPARE(text->toPlainText().count(held), 1);
    text->setPlainText(text->toPlainText().replace(held, typed));
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));

    QCOMPARE(session.packets.index(1, 4).data().toString(), shown);
    if (reason.isEmpty()) {
        QVERIFY(session.replaced);
        QVERIFY(!session.window.view.isVisible());
        QVERIFY(session.store.packets.at(1)->rendering().contains(typed.toUtf8()));
        return;
    }
    QCOMPARE(answers.messages.size(), 1);
    QCOMPARE(answers.messages.first().title, QStringLiteral("Сохранение ЭС"));
    QCOMPARE(answers.messages.first().text, QStringLiteral("ЭС PacketEPD не сохранён: ") + reason);
    QVERIFY(!session.replaced);
    QVERIFY(session.window.view.isVisible());
    QCOMPARE(text->toPlainText().count(typed), 1);
    QCOMPARE(session.store.packets.at(1), packet);
    QCOMPARE(packet->rendering(), bytes);
}

void TestViewForm::packetCountsRegisterByItsTotal_data()
{
    QTest::addColumn<QString>("registerSum"); // its transfers give 1240000
    QTest::addColumn<QString>("header");
    QTest::newRow("Sum the total, header the total") << "1240000" << "1240000";
    QTest::newRow("Sum the total, header other") << "1240000" << "999";
    QTest::newRow("Sum other, header the total") << "999" << "1240000";
    QTest::newRow("Sum other, header that Sum") << "999" << "999";
}

// A packet counts a register among its payments by what a save writes for
// it, its transfers' total, whatever Sum it holds: at reading, in its row,
// on its print form and when the XML window stores it.
void TestViewForm::packetCountsRegisterByItsTotal()
{
    QFETCH(QString, registerSum);
    QFETCH(QString, header);
    const QString total = QStringLiteral("1240000");
    const QString packetNamed = QStringLiteral("PacketEPD: Sum 9.99 не равна итогу ЭС 12400.00");
    const QString registerNamed = QStringLiteral("PacketEPD, ЭС № 1 (ED108): Sum 9.99 не равна итогу реестра "
                                                 "12400.00 (переводов: 2); при сохранении ЭС в файл будет записан "
                                                 "итог реестра.");
    const bool headerOff = header != total;
    const bool registerOff = registerSum != total;
    QByteArray text;
    {
        auto *reg = readFixture<CED108>(QStringLiteral("../messages/payment/ed108.xml"));
        QVERIFY(reg);
        reg->Sum = registerSum;
        const std::unique_ptr<CED> written(packetOf(QStringLiteral("9"), {reg}));
        written->field(Field::Sum) = header;
        text = saved(*written);
    }
    CUfebsReader reader(true);
    std::unique_ptr<CED> read(dynamic_cast<CED *>(reader.readData(&text, false)));
    QVERIFY(read);
    QStringList named;
    if (headerOff)
        named << packetNamed;
    if (registerOff)
        named << registerNamed;
    QCOMPARE(reader.warnings(), named);

    CScriptedDialogs answers;
    answers.buttons << QMessageBox::Yes;
    EditSession session;
    CED *packet = read.get();
    session.store.add(read.release(), false);
    QCOMPARE(session.packets.index(1, 4).data().toString(),
             headerOff ? QStringLiteral("9-99 ≠ 12400-00") : QStringLiteral("12400-00"));
    const QStringList printed = packet->printForm().split(QStringLiteral("\r\n"));
    const QStringList totalsLines = printed.filter(QRegularExpression(QStringLiteral("^В заголовке")));
    QCOMPARE(totalsLines, headerOff ? QStringList{QStringLiteral("В заголовке: количество 1, сумма 9-99; по ЭПС "
                                                                 "пакета: количество 1, сумма 12400-00.")}
                                    : QStringList());
    if (headerOff && registerOff) {
        session.window.view.report(packet);
        QVERIFY(saveScreenshot(&session.window.view, QStringLiteral("viewform_packet_register_total")));
    }

    session.edit(&session.packetTable, 1);
    session.window.typeBlank();
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));
    QStringList parts;
    if (headerOff)
        parts << QStringLiteral("Будут заменены итогами ЭС пакета:\n") + packetNamed;
    if (registerOff)
        parts << QStringLiteral("Остаются в ЭС как есть:\n") + registerNamed;
    if (parts.isEmpty()) {
        QVERIFY(answers.messages.isEmpty());
    } else {
        QCOMPARE(answers.messages.size(), 1);
        parts << QStringLiteral("Сохранить ЭС? «Нет» оставит текст для исправления.");
        QCOMPARE(answers.messages.first().text, parts.join(QStringLiteral("\n\n")));
    }
    QVERIFY(session.replaced);
    QCOMPARE(session.packets.index(1, 4).data().toString(), QStringLiteral("12400-00"));
    QCOMPARE(session.store.packets.at(1)->field(Field::Sum), total);
    QCOMPARE(session.store.packets.at(1)->item(0)->field(Field::Sum), registerSum);
}

// A 1 MiB attachment shows on short lines. Saved untouched, the message
// keeps its bytes; a digit changed inside it is saved changed, and nothing
// else.
void TestViewForm::largeContentInLines()
{
    CScriptedDialogs answers;
    ContentSession session(1024 * 1024);
    const QByteArray before = saved(*session.message());
    session.edit();
    QPlainTextEdit *text = session.window.text();
    const int longest = longestLine(text);
    QVERIFY2(longest < 1000, qPrintable(QString::number(longest)));
    text->setTextCursor(text->document()->find(QStringLiteral("<ed:ProprietoryAttachment>")));
    QVERIFY(saveScreenshot(&session.window.view, QStringLiteral("viewform_content_lines")));
    QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
    text->viewport()->repaint();
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));
    QVERIFY(answers.messages.isEmpty());
    QCOMPARE(saved(*session.message()), before);

    session.edit();
    const QTextBlock middle = text->document()->findBlockByNumber(text->document()->blockCount() / 2);
    const int at = int(session.base64.indexOf(middle.text().toLatin1())) + 10;
    QVERIFY(at >= 10);
    QTextCursor cursor(middle);
    cursor.setPosition(middle.position() + 10);
    cursor.setPosition(middle.position() + 11, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    text->setFocus();
    const char digit = session.base64.at(at) == 'Q' ? 'R' : 'Q';
    typeAtCursor(text, QString(QLatin1Char(digit)));
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));
    QVERIFY(answers.messages.isEmpty());
    QByteArray changedBase64 = session.base64;
    changedBase64[at] = digit;
    QCOMPARE(saved(*session.message()), QByteArray(before).replace(session.base64, changedBase64));
}

void TestViewForm::largeContentEditsSavedAsTyped_data()
{
    QTest::addColumn<CContentKeys>("keys");
    QTest::addColumn<CContentEdit>("attachment");
    QTest::addColumn<CContentEdit>("document");

    const int n = 100;
    const int w = 76;
    const auto key = [](int code) {
        return [code](ContentSession &, QPlainTextEdit *text) { QTest::keyClick(text, Qt::Key(code)); };
    };
    // At column of line of the attachment (the end for -1), the keys.
    const auto at = [](int line, int column, const CContentKeys &keys) {
        return [=](ContentSession &session, QPlainTextEdit *text) {
            placeAt(text, session.line(kAttachmentTag, line), column);
            keys(session, text);
        };
    };
    const auto both = [](const CContentKeys &first, const CContentKeys &second) {
        return CContentKeys([=](ContentSession &session, QPlainTextEdit *text) {
            first(session, text);
            second(session, text);
        });
    };
    const auto undo = [](ContentSession &, QPlainTextEdit *text) { QTest::keySequence(text, QKeySequence::Undo); };
    const auto redo = [](ContentSession &, QPlainTextEdit *text) { QTest::keySequence(text, QKeySequence::Redo); };
    const auto inserted = [](int position, const QByteArray &what) {
        return CContentEdit([=](QByteArray content) { return content.insert(position, what); });
    };
    const CContentEdit same = [](QByteArray content) { return content; };
    QByteArray mime;
    for (int line = 0; line < 3; ++line)
        mime += randomBytes(57, uint(line + 20)).toBase64() + '\n';

    QTest::newRow("Enter at a line's start") << CContentKeys(at(n, 0, key(Qt::Key_Return))) << inserted(w * n, "\n")
                                             << same;
    QTest::newRow("Enter at a line's end") << CContentKeys(at(n, -1, key(Qt::Key_Return)))
                                           << inserted(w * (n + 1), "\n") << same;
    QTest::newRow("Enter inside a line") << CContentKeys(at(n, 30, key(Qt::Key_Return)))
                                         << inserted(w * n + 30, "\n") << same;
    QTest::newRow("Enter, then text") << CContentKeys(at(n, -1, [](ContentSession &, QPlainTextEdit *text) {
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, QStringLiteral("ABC"));
    })) << inserted(w * (n + 1), "\nABC") << same;
    QTest::newRow("three MIME lines pasted") << CContentKeys(at(n, 0, [mime](ContentSession &, QPlainTextEdit *text) {
        QApplication::clipboard()->setText(QString::fromLatin1(mime));
        QTest::keySequence(text, QKeySequence::Paste);
    })) << inserted(w * n, mime) << same;
    QTest::newRow("a digit typed at the end of two adjacent lines")
        << both(at(n, -1, key(Qt::Key_Q)), at(n + 1, -1, key(Qt::Key_Q)))
        << CContentEdit([=](QByteArray content) { return content.insert(w * (n + 2), 'q').insert(w * (n + 1), 'q'); })
        << same;
    QTest::newRow("a digit deleted from the end of two adjacent lines")
        << both(at(n, -1, key(Qt::Key_Backspace)), at(n + 1, -1, key(Qt::Key_Backspace)))
        << CContentEdit(
               [=](QByteArray content) { return content.remove(w * (n + 2) - 1, 1).remove(w * (n + 1) - 1, 1); })
        << same;
    QTest::newRow("a digit typed into a line of the content's own lines")
        << CContentKeys([](ContentSession &session, QPlainTextEdit *text) {
               placeAt(text, session.line(kDocumentTag, 5), 10);
               QTest::keyClick(text, Qt::Key_Q);
           })
        << same << inserted((w + 1) * 5 + 10, "q");
    QTest::newRow("lines joined") << both(at(n, -1, key(Qt::Key_Delete)), at(n + 5, 0, key(Qt::Key_Backspace)))
                                  << same << same;
    QTest::newRow("the content's first line joined to its tag")
        << CContentKeys(at(0, 0, key(Qt::Key_Backspace))) << same << same;
    QTest::newRow("Enter undone") << both(at(n, -1, key(Qt::Key_Return)), undo) << same << same;
    QTest::newRow("Enter undone and redone") << both(both(at(n, -1, key(Qt::Key_Return)), undo), redo)
                                             << inserted(w * (n + 1), "\n") << same;
    QTest::newRow("lines joined, undone, a digit typed at the line's end")
        << both(both(at(n, -1, key(Qt::Key_Delete)), undo), at(n, -1, key(Qt::Key_Q))) << inserted(w * (n + 1), "q")
        << same;
    QTest::newRow("a digit deleted, undone") << both(at(n, 5, key(Qt::Key_Delete)), undo) << same << same;
}

// Edits in a wrapped 1 MiB attachment are saved as the user made them:
// each break typed or pasted, none that the window added, whatever the
// edit does to the lines about it; undo and redo give back what was.
void TestViewForm::largeContentEditsSavedAsTyped()
{
    QFETCH(CContentKeys, keys);
    QFETCH(CContentEdit, attachment);
    QFETCH(CContentEdit, document);
    CScriptedDialogs answers;
    const QByteArray mime = mimeBase64(4000);
    ContentSession session(1024 * 1024, mime);
    const QByteArray before = saved(*session.message());
    session.edit();
    QPlainTextEdit *text = session.window.text();
    text->setFocus();
    keys(session, text);
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));
    QVERIFY(answers.messages.isEmpty());
    QByteArray expected = before;
    expected.replace(mime, document(mime)).replace(session.base64, attachment(session.base64));
    QCOMPARE(saved(*session.message()), expected);
}

// A document whose digits break at random places, as Base64 allows,
// leaves the 4 MiB attachment shown on lines; untouched, the message
// keeps its bytes.
void TestViewForm::largeContentBesideBrokenLines()
{
    CScriptedDialogs answers;
    ContentSession session(4 * 1024 * 1024, brokenBase64(64 * 1024));
    const QByteArray before = saved(*session.message());
    session.edit();
    QPlainTextEdit *text = session.window.text();
    const int longest = longestLine(text);
    QVERIFY2(longest < 200, qPrintable(QString::number(longest)));
    QCOMPARE(text->document()->findBlockByNumber(session.line(kAttachmentTag, 1)).text(),
             QString::fromLatin1(session.base64.mid(76, 76)));
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));
    QVERIFY(answers.messages.isEmpty());
    QCOMPARE(saved(*session.message()), before);
}

// A long run of digits in a text element that is not Base64 shows as it
// stands, on one line, and is saved as typed.
void TestViewForm::longRunElsewhereAsItStands()
{
    CScriptedDialogs answers;
    EditSession session;
    QString run;
    for (int i = 0; i < 6000; ++i)
        run += QLatin1Char(char('0' + i * 7 % 10));
    session.store.rows.at(4).document->field(Field::Purpose) = run;
    session.edit(&session.messageTable, 4);
    QPlainTextEdit *text = session.window.text();
    QTextCursor found = text->document()->find(run.left(100));
    QVERIFY(!found.isNull());
    QCOMPARE(found.block().text(), QStringLiteral("    <ed:Purpose>%1</ed:Purpose>").arg(run));
    found.setPosition(found.block().position() + found.block().text().indexOf(QLatin1String("</")));
    text->setTextCursor(found);
    text->setFocus();
    QTest::keyClick(text, Qt::Key_7);
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));
    QVERIFY(answers.messages.isEmpty());
    QCOMPARE(session.store.rows.at(4).document->field(Field::Purpose), run + QLatin1Char('7'));
}

void TestViewForm::contentOnLinesWhateverJoinsThem_data()
{
    QTest::addColumn<QByteArray>("separator"); // between the attachment's lines of 76 digits
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("pasted"); // the message's text pasted over another's
    // A CR is written "&#13;".
    QTest::newRow("lines joined by CR, 4 MiB") << QByteArray("\r") << 4 * 1024 * 1024 << false;
    QTest::newRow("lines joined by blanks") << QByteArray(" ") << 256 * 1024 << false;
    QTest::newRow("lines joined by tabs") << QByteArray("\t") << 256 * 1024 << false;
    QTest::newRow("one line, the message pasted over all") << QByteArray() << 1024 * 1024 << true;
}

// An attachment whose lines are joined by white space other than a line
// feed, or on one line in a message pasted over the text, shows on short
// lines; untouched, the message keeps its bytes, and a break typed is
// saved.
void TestViewForm::contentOnLinesWhateverJoinsThem()
{
    QFETCH(QByteArray, separator);
    QFETCH(int, size);
    QFETCH(bool, pasted);
    CScriptedDialogs answers;
    ContentSession session(1024);
    auto *shown = static_cast<CED501 *>(session.message());
    std::unique_ptr<CED501> other(static_cast<CED501 *>(shown->clone()));
    CED501 *message = pasted ? other.get() : shown;
    message->ProprietoryAttachment = joinedBase64(size, separator);
    QByteArray before = saved(*message);
    session.edit();
    QPlainTextEdit *text = session.window.text();
    text->setFocus();
    if (pasted) {
        QApplication::clipboard()->setText(decodeText(before));
        session.window.type(QKeySequence::SelectAll);
        session.window.type(QKeySequence::Paste);
    }
    // The fixture's document is on a line of 381 characters.
    QVERIFY2(longestLine(text) <= 381, qPrintable(QString::number(longestLine(text))));
    if (separator == "\r") {
        text->setTextCursor(text->document()->find(QLatin1String(kAttachmentTag)));
        QVERIFY(saveScreenshot(&session.window.view, QStringLiteral("viewform_content_cr_lines")));
    }
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));
    QVERIFY(answers.messages.isEmpty());
    QCOMPARE(saved(*session.message()), before);

    session.edit();
    const QTextBlock middle = text->document()->findBlockByNumber(text->document()->blockCount() / 2);
    const int at = int(before.indexOf(middle.text().toLatin1())) + 10;
    QVERIFY(at >= 10);
    placeAt(text, middle.blockNumber(), 10);
    QTest::keyClick(text, Qt::Key_Return);
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));
    QVERIFY(answers.messages.isEmpty());
    QCOMPARE(saved(*session.message()), before.insert(at, '\n'));
}

void TestViewForm::largeContentErrorsWhereShown_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // The error names the line of to as "<words> <line>,".
    QTest::addColumn<QString>("words");
    QTest::newRow("not well formed") << "</ed:ED501>"
                                     << "</ed:ED50>"
                                     << "в строке";
    QTest::newRow("beyond the encoding") << "</ed:ED501>"
                                         << "<!-- Ω --></ed:ED501>"
                                         << "строка";
}

// Past a content shown on lines, the box names the line where the text
// shows the fault.
void TestViewForm::largeContentErrorsWhereShown()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, words);
    CScriptedDialogs answers;
    ContentSession session(64 * 1024);
    session.edit();
    QPlainTextEdit *text = session.window.text();
    QTextCursor found = text->document()->find(from);
    QVERIFY(!found.isNull());
    found.insertText(to);
    const int line = found.blockNumber() + 1;
    QVERIFY(line > 800);
    session.window.type(QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(answers.messages.size(), 1);
    const QString box = answers.messages.first().text;
    QVERIFY2(box.contains(QStringLiteral("%1 %2,").arg(words).arg(line)), qPrintable(box));
}

void TestViewForm::printWritesPdf()
{
    CScriptedDialogs answers;
    Window window;
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    window.view.report(order.get());

    window.type(QKeySequence(QStringLiteral("Ctrl+P")));
    QCOMPARE(answers.printDialogs, 1);
    answers.pdfPath = m_dir.filePath(QStringLiteral("print.pdf"));
    window.type(QKeySequence(QStringLiteral("Ctrl+P")));
    const QByteArray printed = fileBytes(answers.pdfPath);
    QVERIFY(printed.startsWith("%PDF"));
    // The form prints in the metric-compatible monospace.
    QVERIFY(printed.contains("LiberationMono"));

    answers.pdfPath = m_dir.filePath(QStringLiteral("preview.pdf"));
    window.action("actionPrintPreview")->trigger();
    QCOMPARE(answers.previews, 1);
    QVERIFY(fileBytes(answers.pdfPath).size() > 1000);
}

// A printer that takes no page is named in a box, not passed over.
void TestViewForm::printRefusedIsReported()
{
    CScriptedDialogs answers;
    Window window;
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    window.view.report(order.get());
    answers.pdfPath = m_dir.filePath(QStringLiteral("no folder/print.pdf"));
    window.type(QKeySequence(QStringLiteral("Ctrl+P")));
    QCOMPARE(answers.messages.size(), 1);
    const CMessage &box = answers.messages.first();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Печать"));
    QVERIFY2(box.text.contains(answers.pdfPath), qPrintable(box.text));
}

void TestViewForm::printToFullDiskKeepsFile_data()
{
    QTest::addColumn<bool>("sizeLimit");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("memoryFile"); // else the engine writes the file itself
    QTest::addColumn<QString>("reason");
    QTest::newRow("no space left on the disk") << false << false << true << "на диске нет места";
    QTest::newRow("no space left, from the preview") << false << true << true << "на диске нет места";
    QTest::newRow("past the size a file may have") << true << false << true << "файл слишком велик";
    QTest::newRow("past that size, without memory files") << true << false << false << "файл слишком велик";
}

// A print the disk does not take whole, by Ctrl+P or from the preview, is
// refused, naming the file and why; the file it would replace stays byte
// for byte, and nothing is left beside it. Once there is room it prints,
// the file keeping its permissions.
void TestViewForm::printToFullDiskKeepsFile()
{
    QFETCH(bool, sizeLimit);
    QFETCH(bool, preview);
    QFETCH(bool, memoryFile);
    QFETCH(QString, reason);
    const auto named = qScopeGuard([] { CNewFile::descriptorFolder = QByteArrayLiteral("/proc/self/fd"); });
    if (!memoryFile)
        CNewFile::descriptorFolder = QByteArrayLiteral("/nonexistent/fd");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.pdf"));
    const QByteArray old = "%PDF-1.4 the print of yesterday";
    {
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write(old) == old.size());
    }
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    CScriptedDialogs answers;
    Window window;
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    window.view.report(order.get());
    answers.pdfPath = path;
    {
        const CNoRoom noRoom(sizeLimit);
        QVERIFY(noRoom.isSet());
        window.print(preview);
    }
    QCOMPARE(printBoxes(answers),
             QStringList{QStringLiteral("Печать не завершена: «%1» не записан: %2.").arg(path, reason)});
    QCOMPARE(fileBytes(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"p.pdf"});

    const QStringList printed = printFromWindow(window, answers, path, preview);
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY(printed.join(QLatin1Char('\n')).contains(QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ")));
    struct stat status;
    QVERIFY(::stat(QFile::encodeName(path).constData(), &status) == 0);
    QCOMPARE(status.st_mode & 0777, mode_t(0640));
}

// Where the process cannot name its open files (no /proc), the engine
// writes the file itself as it did before: the same PDF, its date apart.
void TestViewForm::printWithoutMemoryFileAlike()
{
    const auto undated = [](QByteArray pdf) {
        const int date = pdf.indexOf("/CreationDate (");
        return date < 0 ? pdf : pdf.remove(date, pdf.indexOf(')', date) - date);
    };
    CScriptedDialogs answers;
    Window window;
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    window.view.report(order.get());
    printFromWindow(window, answers, m_dir.filePath(QStringLiteral("in memory.pdf")), false);
    const QByteArray inMemory = fileBytes(answers.pdfPath);
    CNewFile::descriptorFolder = QByteArrayLiteral("/nonexistent/fd");
    printFromWindow(window, answers, m_dir.filePath(QStringLiteral("by name.pdf")), false);
    CNewFile::descriptorFolder = QByteArrayLiteral("/proc/self/fd");
    QVERIFY(answers.messages.isEmpty());
    QVERIFY(inMemory.contains("/CreationDate ("));
    QCOMPARE(undated(fileBytes(answers.pdfPath)), undated(inMemory));
}

void TestViewForm::printHonoursPageRange_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QList<int>>("pages");
    QTest::newRow("every page") << 0 << 0 << false << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("from 2 to 3") << 2 << 3 << false << QList<int>{2, 3};
    QTest::newRow("from 2 to 3, from the preview") << 2 << 3 << true << QList<int>{2, 3};
    QTest::newRow("the last page") << 5 << 5 << false << QList<int>{5};
    QTest::newRow("from 4 to 9") << 4 << 9 << false << QList<int>{4, 5};
    QTest::newRow("from 6 to 7") << 6 << 7 << false << QList<int>();
    QTest::newRow("from 6 to 7, from the preview") << 6 << 7 << true << QList<int>();
}

// The pages the user chose print, each with its number in the whole text;
// a range past the text's end prints nothing, says so, and leaves the file
// there as it was.
void TestViewForm::printHonoursPageRange()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, preview);
    QFETCH(QList<int>, pages);
    CScriptedDialogs answers;
    Window window;
    window.view.showText(numberedLines(1000), QString());
    printFromWindow(window, answers, m_dir.filePath(QStringLiteral("lines.pdf")), false);
    const int perPage = pdftext::pageLines(fileBytes(answers.pdfPath)).value(0).size() - 1;
    QVERIFY(perPage > 10);
    window.view.showText(numberedLines(5 * perPage), QString());
    const QString wholePath = m_dir.filePath(QStringLiteral("whole.pdf"));
    printFromWindow(window, answers, wholePath, false);
    const QVector<QStringList> whole = pdftext::pageLines(fileBytes(wholePath));
    QCOMPARE(whole.size(), 5);

    const QString path = m_dir.filePath(QStringLiteral("range.pdf"));
    {
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4);
    }
    answers.pageRange = {from, to};
    printFromWindow(window, answers, path, preview);
    if (pages.isEmpty()) {
        QCOMPARE(answers.messages.size(), 1);
        QCOMPARE(answers.messages.first().text,
                 QStringLiteral("Печать не начата: в тексте страниц 5, а выбраны страницы с %1 по %2.").arg(from).arg(to));
        QCOMPARE(fileBytes(path), QByteArray("kept"));
        return;
    }
    QVERIFY(answers.messages.isEmpty());
    const QVector<QStringList> printed = pdftext::pageLines(fileBytes(path));
    QCOMPARE(printed.size(), pages.size());
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(printed.at(i), whole.at(pages.at(i) - 1));
}

void TestViewForm::printNeverOpensNodeThatIsNoFile_data()
{
    addNonRegularNodeRows();
}

// A folder, pipe, socket or device at the name printed to, or where a link
// there leads, is refused before anything opens it, and stays as it was,
// as does the link; a new name beside it takes the print, and nothing else
// is left in the folder.
void TestViewForm::printNeverOpensNodeThatIsNoFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("node.pdf"));
    MAKE_NON_REGULAR_NODE(node, path, kind);
    CScriptedDialogs answers;
    Window window;
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    window.view.report(order.get());

    answers.pdfPath = path;
    {
        CHangWatchdog watchdog("printing to a node that is no file");
        window.type(QKeySequence(QStringLiteral("Ctrl+P")));
    }
    QCOMPARE(answers.messages.size(), 1);
    QCOMPARE(answers.messages.first().title, QStringLiteral("Печать"));
    QCOMPARE(answers.messages.first().text, QStringLiteral("Печать не начата: «%1»: %2.").arg(path, reason));
    QVERIFY(node.unchanged());

    const QStringList printed = printFromWindow(window, answers, dir.filePath(QStringLiteral("print.pdf")), false);
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY(printed.join(QLatin1Char('\n')).contains(QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ")));

    const QString link = dir.filePath(QStringLiteral("link.pdf"));
    QVERIFY(QFile::link(path, link));
    answers.pdfPath = link;
    {
        CHangWatchdog watchdog("printing to a link to a node that is no file");
        window.type(QKeySequence(QStringLiteral("Ctrl+P")));
    }
    QCOMPARE(answers.messages.size(), 2);
    QCOMPARE(answers.messages.last().text,
             QStringLiteral("Печать не начата: «%1»: ссылка указывает на «%2»: %3.").arg(link, path, reason));
    QCOMPARE(QFileInfo(link).symLinkTarget(), path);
    QVERIFY(node.unchanged());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList({"link.pdf", "node.pdf", "print.pdf"}));
}

void TestViewForm::printDialogRefusesNodeThatIsNoFile_data()
{
    addNonRegularNodeRows();
}

// The print dialog itself, driven as a user drives it, by Ctrl+P and from
// the preview: a folder, pipe, socket or device whose name is typed is
// refused with the program's box before anything opens it, and the dialog
// stays for another name. Nothing ever waits for a reader.
void TestViewForm::printDialogRefusesNodeThatIsNoFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("node.pdf"));
    MAKE_NON_REGULAR_NODE(node, path, kind);
    CTypedPrintDialog answers;
    Window window;
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    window.view.report(order.get());

    printAfterRefusal(window, answers, path, reason, dir);
    QVERIFY(node.unchanged());
    QCOMPARE(answers.printButtons, QStringList({"&Печать", "&Печать"}));
    QCOMPARE(answers.previews, 1);
}

void TestViewForm::printDialogRefusesNameItCannotWrite_data()
{
    QTest::addColumn<QString>("typed"); // in the test's folder
    QTest::addColumn<QString>("file"); // made there first, if given
    QTest::addColumn<QString>("reason"); // %1: the test's folder
    QTest::newRow("no such folder") << "none/print.pdf" << QString() << "каталога «%1/none» нет";
    QTest::newRow("a file named as the folder") << "file/print.pdf" << "file" << "каталога «%1/file» нет";
    QTest::newRow("a name longer than the system takes")
        << QString(252, QLatin1Char('a')) + QStringLiteral(".pdf") << QString() << "слишком длинное имя файла";
}

// A name in a folder that is not there, as Qt's own look refused it, or
// one the system cannot take, is refused before the dialog closes, naming
// why, and the dialog stays for another.
void TestViewForm::printDialogRefusesNameItCannotWrite()
{
    QFETCH(QString, typed);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    if (!file.isEmpty()) {
        QFile made(dir.filePath(file));
        QVERIFY(made.open(QIODevice::WriteOnly));
    }
    const QString path = dir.filePath(typed);
    const QString printed = dir.filePath(QStringLiteral("print.pdf"));
    CTypedPrintDialog answers;
    answers.names = QStringList{path, printed};
    Window window;
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    window.view.report(order.get());
    {
        CHangWatchdog watchdog("the print dialog given a name it cannot write");
        window.type(QKeySequence(QStringLiteral("Ctrl+P")));
    }
    QCOMPARE(answers.messages.size(), 1);
    QCOMPARE(answers.messages.first().icon, QMessageBox::Critical);
    QCOMPARE(answers.messages.first().text,
             QStringLiteral("Печать не начата: «%1»: %2.").arg(path, reason.replace(QStringLiteral("%1"), dir.path())));
    QVERIFY(printedLines(printed).join(QLatin1Char('\n')).contains(QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ")));
}

void TestViewForm::printRefusesFileUserMayNotWrite_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    addRefusedNameRows();
    addPlantedLinkRow();
}

// A name the user may not write (the file, the one a link names, or its
// folder), or a link of another user in a shared folder, is refused by the
// print dialog, in Ctrl+P and in the preview,
// before it asks whether to replace the file, and the dialog stays for
// another name; a print to it is refused whatever dialog named it. The
// file and the link stay as they were.
void TestViewForm::printRefusesFileUserMayNotWrite()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const CRefusedName name(kind, QStringLiteral("pdf"));
    reason = name.reason(reason);
    QTemporaryDir other;
    Window window;
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    window.view.report(order.get());
    {
        CTypedPrintDialog answers;
        printAfterRefusal(window, answers, name.path(), reason, other);
    }
    CScriptedDialogs answers;
    answers.pdfPath = name.path();
    window.type(QKeySequence(QStringLiteral("Ctrl+P")));
    QCOMPARE(answers.messages.size(), 1);
    QCOMPARE(answers.messages.first().text, QStringLiteral("Печать не начата: «%1»: %2.").arg(name.path(), reason));
    QVERIFY(name.kept());
}

void TestViewForm::printDialogAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a file") << "file";
    QTest::newRow("a link to a file") << "link";
    QTest::newRow("a link to nowhere") << "dangling";
}

// A file or a link whose name is typed into the print dialog is asked
// about as a save asks, a link naming the file it leads to: "Нет" keeps
// the dialog and the file, "Да" prints in its place; a link stays, and the
// file it names takes the print.
void TestViewForm::printDialogAsksBeforeReplacing()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("print.pdf"));
    const QString target = dir.filePath(QStringLiteral("target.pdf"));
    if (kind != QLatin1String("dangling")) {
        QFile kept(kind == QLatin1String("file") ? path : target);
        QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4);
    }
    if (kind != QLatin1String("file"))
        QVERIFY(QFile::link(target, path));
    CTypedPrintDialog answers;
    answers.names = QStringList{path, path};
    answers.buttons << QMessageBox::No << QMessageBox::Yes;
    Window window;
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    window.view.report(order.get());
    {
        CHangWatchdog watchdog("the print dialog given a name that is taken");
        window.type(QKeySequence(QStringLiteral("Ctrl+P")));
    }
    const QString question =
        kind == QLatin1String("file")       ? QStringLiteral("Файл %1 уже существует. Заменить?").arg(path)
        : kind == QLatin1String("dangling") ? QStringLiteral("Файла %1, к которому ведёт имя %2, нет. Создать его?")
                                                  .arg(target, path)
                                            : QStringLiteral("Файл %1, к которому ведёт имя %2, уже существует. "
                                                             "Заменить?")
                                                  .arg(target, path);
    QCOMPARE(answers.messages.size(), 2);
    for (const CMessage &box : qAsConst(answers.messages)) {
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.text, question);
    }
    QVERIFY(printedLines(path).join(QLatin1Char('\n')).contains(QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ")));
    if (kind == QLatin1String("file")) {
        QVERIFY(!QFileInfo::exists(target));
        return;
    }
    QCOMPARE(QFileInfo(path).symLinkTarget(), target);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList({"print.pdf", "target.pdf"}));
}

void TestViewForm::printFontFitsWidestLine_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("shrinks");
    QTest::newRow("payment order") << "ed101.xml" << true;
    QTest::newRow("register of transfers") << "ed108.xml" << true;
    QTest::newRow("short text") << "" << false;
}

// Every line of a form on one printed line, in a font no smaller than needed.
void TestViewForm::printFontFitsWidestLine()
{
    QFETCH(QString, fixture);
    QFETCH(bool, shrinks);
    Window window;
    std::unique_ptr<CED> message(fixture.isEmpty() ? nullptr
                                                   : readFixture(QStringLiteral("../messages/payment/") + fixture));
    window.view.report(message.get());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QFont font = window.text()->font();
    const QString text = window.text()->toPlainText();

    const CTextPrint print(text, font, &printer);
    QCOMPARE(print.font().family(), font.family());
    QCOMPARE(print.font().pointSizeF() < font.pointSizeF(), shrinks);
    const QFontMetricsF metrics(print.font(), &printer);
    for (const QString &line : text.split(QLatin1Char('\n')))
        QVERIFY2(metrics.horizontalAdvance(line) <= print.bodyWidth(), qPrintable(line));
    QCOMPARE(print.lines(), text.split(QLatin1Char('\n')));
}

void TestViewForm::printHoldsEveryLine_data()
{
    QTest::addColumn<QString>("fixture"); // shown as XML, else lines of digits
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("length");
    // Repeated to fill an ED501's attachment of length bytes.
    QTest::addColumn<QByteArray>("piece");
    QTest::newRow("line of 20,000 characters") << QString() << 1 << 20000 << QByteArray();
    // Past about 335,000 characters a line measured whole seems narrower than the page.
    QTest::newRow("line of 500,000 characters") << QString() << 1 << 500000 << QByteArray();
    QTest::newRow("line of 1,000,000 characters") << QString() << 1 << 1000000 << QByteArray();
    const QString ed501 = QStringLiteral("../messages/service/harness/ED501.xml");
    QTest::newRow("ED501 with a 12 KB attachment in F4") << ed501 << 0 << 12 * 1024 << QByteArray("1 22 333 ");
    // Its Base64 text is one run of letters, which F4 shows on lines.
    QTest::newRow("ED501 with a 400 KiB attachment in F4") << ed501 << 0 << 400 * 1024 << QByteArray(3, '\0');
    QTest::newRow("ED101 as XML") << QStringLiteral("../messages/payment/ed101.xml") << 0 << 0 << QByteArray();
    // Past about 613 pages the pages came out blank, past about 2,400 the whole copy.
    QTest::newRow("60,000 lines of 91 characters") << QString() << 60000 << 91 << QByteArray();
    QTest::newRow("200,000 lines of 91 characters") << QString() << 200000 << 91 << QByteArray();
    QTest::newRow("150,000 lines of 60 characters") << QString() << 150000 << 60 << QByteArray();
}

// Every line prints whole, in print and in preview alike: each on its own
// printed lines within the page, broken inside a word only where the word
// alone is wider than the page, on as many pages as it takes, each page
// numbered.
void TestViewForm::printHoldsEveryLine()
{
    QFETCH(QString, fixture);
    QFETCH(int, lines);
    QFETCH(int, length);
    QFETCH(QByteArray, piece);
    CScriptedDialogs answers;
    Window window;
    std::unique_ptr<CED501> attached;
    std::unique_ptr<CED> message;
    if (!piece.isEmpty()) {
        attached.reset(readFixture<CED501>(fixture));
        QVERIFY(attached);
        attached->setProprietoryAttachment(piece.repeated(length / piece.size()));
        window.view.showEd(nullptr, attached.get(), 0);
        const QString shown = window.text()->toPlainText().remove(QLatin1Char('\n'));
        QVERIFY(shown.contains(QString::fromLatin1(attached->ProprietoryAttachment)));
    } else if (!fixture.isEmpty()) {
        message.reset(readFixture(fixture));
        QVERIFY(message);
        window.view.showEd(nullptr, message.get(), 0);
    } else {
        QStringList shown;
        for (int i = 0; i < lines; ++i) {
            QString line = lines > 1 ? QStringLiteral("%1 ").arg(i, 6, 10, QLatin1Char('0')) : QString();
            while (line.size() < length)
                line += QStringLiteral("0123456789");
            shown << line.left(length);
        }
        window.view.showText(shown.join(QLatin1Char('\n')), QString());
    }
    const QString text = window.text()->toPlainText();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    std::unique_ptr<CTextPrint> print;
    {
        CHangWatchdog watchdog("laying out the print");
        print = std::make_unique<CTextPrint>(text, window.text()->font(), &printer);
    }
    const QStringList pieces = print->lines();
    QCOMPARE(pieces.join(QString()), QString(text).remove(QLatin1Char('\n')));
    const QFontMetricsF metrics(print->font(), &printer);
    const QStringList wholes = text.split(QLatin1Char('\n'));
    int line = 0;
    int at = 0;
    for (const QString &piece : pieces) {
        // Blanks where it breaks take no room.
        QVERIFY2(metrics.horizontalAdvance(asPrinted({piece}).value(0)) <= print->bodyWidth(), qPrintable(piece));
        // A piece that ends inside a word holds nothing but that word.
        at += piece.size();
        const QString &whole = wholes.at(line);
        if (at < whole.size() && inWord(whole.at(at - 1), whole.at(at)))
            QVERIFY2(!piece.contains(QLatin1Char(' ')) && !piece.contains(QLatin1Char('"')), qPrintable(piece));
        if (at >= whole.size()) {
            ++line;
            at = 0;
        }
    }

    const QStringList printed = printFromWindow(window, answers, m_dir.filePath(QStringLiteral("long-print.pdf")), false);
    QVERIFY(answers.messages.isEmpty());
    const int pages = int(fileBytes(answers.pdfPath).count("/Type /Page\n"));
    const int least = leastPages(*print, &printer);
    QVERIFY2(pages >= least, qPrintable(QStringLiteral("%1 pages, at least %2").arg(pages).arg(least)));
    QCOMPARE(printed, asPrinted(pieces));
    QCOMPARE(printFromWindow(window, answers, m_dir.filePath(QStringLiteral("long-preview.pdf")), true), printed);
    QCOMPARE(answers.previews, 1);
}

// A line of a million digits breaks where it fills the page; a line of
// words after it breaks between its words only.
void TestViewForm::printBreaksOnlyRunsWiderThanPage()
{
    CScriptedDialogs answers;
    Window window;
    const QString digits = QStringLiteral("0123456789").repeated(100000);
    QString words;
    for (int i = 0; words.size() < 300; ++i)
        words += QStringLiteral("слово%1 ").arg(i);
    window.view.showText(digits + QLatin1Char('\n') + words, QString());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const CTextPrint print(window.text()->toPlainText(), window.text()->font(), &printer);
    const QFontMetricsF metrics(print.font(), &printer);
    const qreal body = print.bodyWidth();

    const QStringList printed = printFromWindow(window, answers, m_dir.filePath(QStringLiteral("words.pdf")), false);
    QCOMPARE(printed, asPrinted(print.lines()));
    int at = 0;
    int i = 0;
    for (; at < digits.size(); at += printed.at(i++).size()) {
        QVERIFY(digits.mid(at).startsWith(printed.at(i)));
        // Full: one digit more would pass the page's edge.
        if (at + printed.at(i).size() < digits.size())
            QVERIFY(metrics.horizontalAdvance(printed.at(i) + QLatin1Char('0')) > body);
    }
    QCOMPARE(at, digits.size());
    QVERIFY(printed.size() - i > 1);
    QStringList printedWords;
    for (; i < printed.size(); ++i)
        printedWords += printed.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QCOMPARE(printedWords, words.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

void TestViewForm::printToQueueTold_data()
{
    QTest::addColumn<JobStep>("failedAt");
    QTest::addColumn<int>("kind"); // how the scheduler took that step
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("cancel"); // how it took the cancel
    QTest::addColumn<QString>("cancelReason");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("box"); // none: printed
    QTest::addColumn<QStringList>("steps");

    // CUPS's own words for each case, and the system's.
    const QString rejecting = QStringLiteral("Destination \"Бухгалтерия\" is not accepting jobs.");
    const QString spool = QStringLiteral("Request Entity Too Large");
    const QString timedOut = QStringLiteral("Connection timed out");
    const QString done = QStringLiteral("Job #7 is already completed - can't cancel.");
    const QString service = printServiceName();
    const QString notStarted = QStringLiteral("Печать не начата: очередь «Бухгалтерия» не приняла задание: %1.");
    const QString gone = QStringLiteral("Печать не начата: очереди «Бухгалтерия» больше нет.");
    const QString unanswered = QStringLiteral("Печать на «Бухгалтерия» не начата: служба печати %1 не ответила: %2. "
                                              "Если задание успело создаться, оно может остаться в очереди.")
                                   .arg(service, timedOut);
    const QString notFinished = QStringLiteral("Печать не завершена: очередь «Бухгалтерия» не приняла документ: %1.");
    const QString notConfirmed = QStringLiteral("Печать не завершена: служба печати %1 не подтвердила, что приняла "
                                                "документ для «Бухгалтерия»: %2.")
                                     .arg(service);
    const QString cancelled = QStringLiteral(" Задание 7 отменено.");
    const QStringList created{"create Бухгалтерия"};
    const QStringList withCancel{"create Бухгалтерия", "start 7", "finish", "cancel 7"};
    const QStringList taken{"create Бухгалтерия", "start 7", "finish"};
    const int ok = CStepAnswer::Done;
    const int refused = CStepAnswer::Refused;
    const int silent = CStepAnswer::Silent;
    for (const bool preview : {false, true}) {
        const char *const from = preview ? ", from the preview" : "";
        QTest::addRow("rejecting jobs%s", from) << JobStep::Create << refused << rejecting << ok << QString()
                                                << preview << notStarted.arg(rejecting.chopped(1)) << created;
        QTest::addRow("removed while the dialog was open%s", from)
            << JobStep::Create << int(CStepAnswer::NoQueue) << QString() << ok << QString() << preview << gone
            << created;
        QTest::addRow("no answer to the job%s", from)
            << JobStep::Create << silent << timedOut << ok << QString() << preview << unanswered << created;
        QTest::addRow("its spool short of space%s", from) << JobStep::Finish << refused << spool << ok << QString()
                                                           << preview << notFinished.arg(spool) + cancelled
                                                           << withCancel;
        QTest::addRow("no answer to the document's end%s", from)
            << JobStep::Finish << silent << timedOut << ok << QString() << preview
            << notConfirmed.arg(timedOut) + cancelled << withCancel;
        QTest::addRow("paused, holding the job%s", from)
            << JobStep::None << ok << QString() << ok << QString() << preview << QString() << taken;
    }
    QTest::newRow("the scheduler not running")
        << JobStep::Create << int(CStepAnswer::Unreachable) << QStringLiteral("Connection refused") << ok
        << QString() << false
        << QStringLiteral("Печать на «Бухгалтерия» не начата: служба печати %1 не запущена или недоступна: "
                          "Connection refused.")
               .arg(service)
        << created;
    QTest::newRow("the document cut off while sent")
        << JobStep::Write << silent << QStringLiteral("Broken pipe") << ok << QString() << false
        << notConfirmed.arg(QStringLiteral("Broken pipe")) + cancelled
        << QStringList{"create Бухгалтерия", "start 7", "cancel 7"};
    QTest::newRow("the document not let in")
        << JobStep::Start << refused << spool << ok << QString() << false << notFinished.arg(spool) + cancelled
        << QStringList{"create Бухгалтерия", "start 7", "cancel 7"};
    QTest::newRow("no answer to the document's end, nor to the cancel")
        << JobStep::Finish << silent << timedOut << silent << timedOut << false
        << notConfirmed.arg(timedOut)
               + QStringLiteral(" Задание 7 может остаться в очереди: служба печати не ответила на его отмену "
                                "(Connection timed out).")
        << withCancel;
    QTest::newRow("the cancel refused")
        << JobStep::Finish << refused << spool << refused << done << false
        << notFinished.arg(spool) + QStringLiteral(" Задание 7 не отменено: %1").arg(done) << withCancel;
}

// A print to a printer whose queue does not take the job, by Ctrl+P or from
// the preview, is refused in a box naming the printer and the scheduler's
// reason, that the queue is gone, or that the scheduler did not answer,
// and nothing says it printed; a job the queue made without its document
// is cancelled, and said to be only where the scheduler said so; no
// document is finished in part. A paused queue that holds the job has
// taken it, the pages whole.
void TestViewForm::printToQueueTold()
{
    QFETCH(JobStep, failedAt);
    QFETCH(int, kind);
    QFETCH(QString, reason);
    QFETCH(int, cancel);
    QFETCH(QString, cancelReason);
    QFETCH(bool, preview);
    QFETCH(QString, box);
    QFETCH(QStringList, steps);
    CQueueChosen answers;
    CQueueAnswers queue;
    queue.failedAt = failedAt;
    queue.failure = {CStepAnswer::Kind(kind), reason};
    queue.cancelled = {CStepAnswer::Kind(cancel), cancelReason};
    Window window;
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    window.view.report(order.get());
    window.print(preview);
    QCOMPARE(printBoxes(answers), box.isEmpty() ? QStringList() : QStringList{box});
    QCOMPARE(queue.steps, steps);
    if (box.isEmpty()) {
        QVERIFY(queue.document.endsWith("%%EOF\n"));
        QVERIFY(pdftext::pageLines(queue.document).value(0).join(QLatin1Char('\n')).contains(
            QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ")));
    }
}

void TestViewForm::printToQueueMadeInMemory_data()
{
    QTest::addColumn<bool>("sizeLimit");
    QTest::addColumn<bool>("memoryFile"); // else the pages go to a temporary file
    QTest::addColumn<bool>("temporaryFolder"); // whether one can be made there
    QTest::addColumn<QString>("box"); // none: printed
    const QString cut =
        QStringLiteral("Печать не начата: страницы для «Бухгалтерия» записаны не целиком: файл слишком велик.");
    QTest::newRow("the temporary folder takes no file") << false << true << false << QString();
    QTest::newRow("without memory files, in a temporary file") << false << false << true << QString();
    QTest::newRow("past the size a file may have") << true << true << true << cut;
    QTest::newRow("past that size, without memory files") << true << false << true << cut;
}

// The pages for a printer's queue are made in memory, whatever room the
// temporary folder has, or in a temporary file where there are no memory
// files, which is left nowhere. Pages cut short (past the size a file may
// have) are refused before the queue is asked for a job.
void TestViewForm::printToQueueMadeInMemory()
{
    QFETCH(bool, sizeLimit);
    QFETCH(bool, memoryFile);
    QFETCH(bool, temporaryFolder);
    QFETCH(QString, box);
    QTemporaryDir temporary;
    const QByteArray keptTemporary = qgetenv("TMPDIR");
    const auto restored = qScopeGuard([&keptTemporary] {
        qputenv("TMPDIR", keptTemporary);
        CNewFile::descriptorFolder = QByteArrayLiteral("/proc/self/fd");
    });
    qputenv("TMPDIR", QFile::encodeName(temporaryFolder ? temporary.path() : temporary.filePath("none")));
    if (!memoryFile)
        CNewFile::descriptorFolder = QByteArrayLiteral("/nonexistent/fd");
    CQueueChosen answers;
    CQueueAnswers queue;
    Window window;
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    window.view.report(order.get());
    {
        std::optional<CFullFileSystem> limit;
        if (sizeLimit)
            limit.emplace(4096);
        window.print(false);
    }
    QCOMPARE(printBoxes(answers), box.isEmpty() ? QStringList() : QStringList{box});
    QCOMPARE(queue.steps, box.isEmpty() ? QStringList({"create Бухгалтерия", "start 7", "finish"}) : QStringList());
    if (box.isEmpty())
        QVERIFY(queue.document.endsWith("%%EOF\n"));
    QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
}

void TestViewForm::printToQueueCarriesChoices_data()
{
    QTest::addColumn<bool>("preview");
    QTest::newRow("print") << false;
    QTest::newRow("from the preview") << true;
}

// What the print dialog chose goes with the job: the queue of the printer
// (without its instance), the paper, copies and their collation, the
// sides and the orientation; the pages of the range chosen are those of the
// whole text, numbered as there.
void TestViewForm::printToQueueCarriesChoices()
{
    QFETCH(bool, preview);
    CQueueChosen answers;
    answers.printer = QStringLiteral("Бухгалтерия/черновик");
    answers.copies = 3;
    answers.landscape = true;
    CQueueAnswers queue;
    Window window;
    window.view.showText(numberedLines(200), QString());
    window.print(preview);
    const QVector<QStringList> whole = pdftext::pageLines(queue.document);
    QVERIFY(whole.size() >= 4);
    queue.steps.clear();
    queue.options.clear();
    queue.document.clear();
    answers.pageRange = {2, 3};
    window.print(preview);
    QCOMPARE(answers.messages.size(), 0);
    QCOMPARE(queue.steps, QStringList({"create Бухгалтерия", "start 7", "finish"}));
    QCOMPARE(queue.options,
             QStringList({"media=A5", "copies=3", "Collate=True", "sides=one-sided", "landscape="}));
    QCOMPARE(pdftext::pageLines(queue.document), whole.mid(1, 2));
}

// A print to a printer that names none is refused, not dropped.
void TestViewForm::printToNoPrinterRefused()
{
    CQueueChosen answers;
    answers.printer.clear();
    CQueueAnswers queue;
    Window window;
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    window.view.report(order.get());
    window.print(false);
    QCOMPARE(printBoxes(answers), QStringList{"Печать не начата: принтер не выбран."});
    QCOMPARE(queue.steps, QStringList());
}

void TestViewForm::printWithSchedulerSilent_data()
{
    QTest::addColumn<bool>("preview");
    QTest::newRow("print") << false;
    QTest::newRow("from the preview") << true;
}

// A scheduler that takes connections and never answers holds the window no
// longer than some seconds (libcups waits 60 s for each answer): the clerk
// is told that it does not answer, and a print to a queue is refused,
// naming it.
void TestViewForm::printWithSchedulerSilent()
{
    QFETCH(bool, preview);
    const CFakeScheduler scheduler([](ipp_t *) { return nullptr; });
    const QString service = QStringLiteral("CUPS (%1)").arg(QString::fromLocal8Bit(scheduler.path()));
    CQueueChosen answers;
    Window window;
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    window.view.report(order.get());
    {
        CHangWatchdog watchdog("a print while the scheduler does not answer", std::chrono::seconds(50));
        window.print(preview);
    }
    QCOMPARE(printBoxes(answers),
             QStringList({QStringLiteral("Печать: Служба печати %1 не отвечает (%2): список принтеров не получен, "
                                         "печатать можно только в файл.")
                              .arg(service, timedOut()),
                          QStringLiteral("Печать на «Бухгалтерия» не начата: служба печати %1 не ответила: %2. "
                                         "Если задание успело создаться, оно может остаться в очереди.")
                              .arg(service, timedOut())}));
    QVERIFY(!scheduler.operations().contains(IPP_OP_CREATE_JOB));
}

// Qt's print dialog, opened while the scheduler does not answer, opens at
// once, after the box, and offers a file.
void TestViewForm::printDialogWithSchedulerSilent()
{
    const CFakeScheduler scheduler([](ipp_t *) { return nullptr; });
    CDialogOpened answers;
    Window window;
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    window.view.report(order.get());
    {
        CHangWatchdog watchdog("the print dialog while the scheduler does not answer", std::chrono::seconds(50));
        window.print(false);
    }
    QCOMPARE(answers.printDialogs, 1);
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY2(answers.messages.first().text.startsWith(QStringLiteral("Служба печати CUPS (")),
             qPrintable(answers.messages.first().text));
    // The file alone.
    QCOMPARE(answers.printers.size(), 1);
    QVERIFY2(answers.printers.last().contains(QStringLiteral("PDF")), qPrintable(answers.printers.last()));
}

void TestViewForm::printDialogPrintAsksFirst_data()
{
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("box"); // {service} stands for the scheduler's name
    QTest::newRow("the scheduler silent") << Meanwhile::Silent << "Бухгалтерия"
                                          << "Печать на «Бухгалтерия» не начата: служба печати {service} не "
                                             "отвечает ({timeout}). Печатать можно в файл.";
    QTest::newRow("the printer chosen gone")
        << Meanwhile::PrinterGone << "Касса"
        << "Печать не начата: служба печати {service} не дала сведений о принтере «Касса». Выберите другой "
           "принтер или печать в файл.";
}

// The print dialog's Print to a printer asks the scheduler first, and
// where it no longer answers, or could not describe the printer chosen, the
// box says so and the dialog stays, for another printer or a file: nothing
// is printed.
void TestViewForm::printDialogPrintAsksFirst()
{
    QFETCH(Meanwhile, meanwhile);
    QFETCH(QString, chosen);
    QFETCH(QString, box);
    CTwoQueues queues;
    const CFakeScheduler scheduler([&queues](ipp_t *request) { return queues.answer(request); });
    CPrintPressed answers;
    answers.chosen = chosen;
    answers.meanwhile = [&queues, meanwhile] { (meanwhile == Meanwhile::Silent ? queues.silent : queues.gone) = true; };
    Window window;
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    window.view.report(order.get());
    {
        CHangWatchdog watchdog("Print in the print dialog", std::chrono::seconds(50));
        window.print(false);
    }
    QCOMPARE(answers.printDialogs, 1);
    QVERIFY(answers.stayed);
    box.replace(QStringLiteral("{service}"), QStringLiteral("CUPS (%1)").arg(QString::fromLocal8Bit(scheduler.path())));
    QCOMPARE(printBoxes(answers), QStringList{box.replace(QStringLiteral("{timeout}"), timedOut())});
    QVERIFY(!scheduler.operations().contains(IPP_OP_CREATE_JOB));
}

void TestViewForm::printToSchedulerTold_data()
{
    QTest::addColumn<CSchedulerScript>("script");
    QTest::addColumn<QString>("box"); // none: printed

    const auto with = [](std::function<void(CSchedulerScript &)> change) {
        CSchedulerScript script;
        change(script);
        return script;
    };
    // {service} stands for the scheduler's name, {timeout} and {refused}
    // for the system's reasons.
    const QString notConfirmed = QStringLiteral("Печать не завершена: служба печати {service} не подтвердила, что "
                                                "приняла документ для «Бухгалтерия»: {timeout}.");
    const QString mayRemain = QStringLiteral(
        " Задание 7 может остаться в очереди: служба печати не ответила на его отмену ({timeout}).");
    QTest::newRow("answered at every step") << CSchedulerScript() << QString();
    QTest::newRow("the document taken, an option substituted")
        << with([](CSchedulerScript &s) { s.send = Reply::Substituted; }) << QString();
    QTest::newRow("silent from the document on")
        << with([](CSchedulerScript &s) { s.send = s.cancel = Reply::Silence; })
        << notConfirmed + mayRemain;
    QTest::newRow("silent to the document's end, the cancel answered")
        << with([](CSchedulerScript &s) { s.send = Reply::Silence; })
        << notConfirmed + QStringLiteral(" Задание 7 отменено.");
    QTest::newRow("the document refused, the cancel not answered")
        << with([](CSchedulerScript &s) {
               s.send = Reply::Refuse;
               s.cancel = Reply::Silence;
           })
        << QStringLiteral("Печать не завершена: очередь «Бухгалтерия» не приняла документ: Request Entity Too Large.")
               + mayRemain;
    QTest::newRow("silent to the queue's lookup")
        << with([](CSchedulerScript &s) { s.lookup = Reply::Silence; })
        << QStringLiteral("Печать на «Бухгалтерия» не начата: служба печати {service} не ответила: {timeout}. Если "
                          "задание успело создаться, оно может остаться в очереди.");
    QTest::newRow("no such queue") << with([](CSchedulerScript &s) { s.lookup = Reply::NotFound; })
                                   << QStringLiteral("Печать не начата: очереди «Бухгалтерия» больше нет.");
    QTest::newRow("rejecting jobs")
        << with([](CSchedulerScript &s) { s.create = Reply::NotAccepting; })
        << QStringLiteral("Печать не начата: очередь «Бухгалтерия» не приняла задание: Destination "
                          "\"Бухгалтерия\" is not accepting jobs.");
    QTest::newRow("not running") << with([](CSchedulerScript &s) { s.running = false; })
                                 << QStringLiteral("Печать на «Бухгалтерия» не начата: служба печати {service} не "
                                                   "запущена или недоступна: {refused}.");
}

// A print to a queue through a scheduler of the test's own, as libcups
// talks to it: done only where the scheduler answered that it took the
// document; a step it did not answer is told, naming the printer and the
// scheduler, and saying that the job may be left; the queue is said gone
// only where it answered so, and the job cancelled only where the cancel
// was answered. No wait lasts a libcups wait (60 s).
void TestViewForm::printToSchedulerTold()
{
    QFETCH(CSchedulerScript, script);
    QFETCH(QString, box);
    const CFakeScheduler scheduler([script](ipp_t *request) { return scriptedAnswer(script, request); },
                                   script.running);
    const QString service = QStringLiteral("CUPS (%1)").arg(QString::fromLocal8Bit(scheduler.path()));
    CQueueChosen answers;
    answers.copies = 2;
    Window window;
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    window.view.report(order.get());
    {
        CHangWatchdog watchdog("a print through a scheduler of the test's own", std::chrono::seconds(50));
        window.print(false);
    }
    if (box.isEmpty()) {
        QCOMPARE(printBoxes(answers), QStringList());
        QVERIFY(scheduler.document().endsWith("%%EOF\n"));
        QVERIFY(pdftext::pageLines(scheduler.document()).value(0).join(QLatin1Char('\n')).contains(
            QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ")));
        const QStringList attributes = scheduler.jobAttributes();
        for (const char *attribute : {"media=A5", "copies=2", "Collate=true", "sides=one-sided"})
            QVERIFY2(attributes.contains(attribute), qPrintable(attributes.join(QLatin1Char(' '))));
        return;
    }
    box.replace(QStringLiteral("{service}"), service).replace(QStringLiteral("{timeout}"), timedOut());
    box.replace(QStringLiteral("{refused}"), QString::fromLocal8Bit(std::strerror(ECONNREFUSED)));
    QCOMPARE(printBoxes(answers), QStringList{box});
}

void TestViewForm::screenshots()
{
    Window report;
    std::unique_ptr<CED> order(readFixture(QStringLiteral("../messages/payment/ed101.xml")));
    report.view.resize(820, 700);
    report.view.report(order.get());
    QVERIFY(saveScreenshot(&report.view, QStringLiteral("viewform_report")));

    EditSession session;
    session.window.view.resize(820, 600);
    session.edit(&session.packetTable, 0);
    QVERIFY(saveScreenshot(&session.window.view, QStringLiteral("viewform_edit")));
}

QTEST_MAIN(TestViewForm)
#include "tst_viewform.moc"
