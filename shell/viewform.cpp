#include "shell/viewform.h"

#include "model/ced.h"
#include "model/formatting.h"
#include "resources/images/images.h"
#include "shell/base64lines.h"
#include "shell/dialogs.h"
#include "shell/finderform.h"
#include "shell/plaintext.h"
#include "shell/printservice.h"
#include "shell/storenotes.h"
#include "shell/textprint.h"
#include "shell/workdata.h"
#include "shell/workdatamodel.h"
#include "transport/ufebsreader.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QPrinter>
#include <QTableView>
#include <QTextBlock>

namespace {

const QString kSaveTitle = QStringLiteral("Сохранение ЭС");

// The first lines of a list named in a question, then how many more there are.
QString shownLines(const QStringList &lines, int count)
{
    return boxLines(lines, count, CStoreNotes::kShownLines);
}

} // namespace

ViewForm::ViewForm(QWidget *parent)
    : QMainWindow(parent)
{
    registerImages();
    setupUi(this);
    // Courier New, or a metric-compatible monospace where it is missing.
    QFont font = textEdit->font();
    font.setStyleHint(QFont::TypeWriter);
    textEdit->setFont(font);

    connect(actionPrint, &QAction::triggered, this, &ViewForm::printSlot);
    connect(actionPrintPreview, &QAction::triggered, this, &ViewForm::printPreviewSlot);
    connect(actionClose, &QAction::triggered, this, &QWidget::close);
    connect(actionSaveXml, &QAction::triggered, this, &ViewForm::saveXmlSlot);
    connect(actionFind, &QAction::triggered, this, &ViewForm::findSlot);
    connect(textEdit, &QPlainTextEdit::cursorPositionChanged, this,
            &ViewForm::onCursorPositionChangedSlot);

    finder = new FinderForm(this);
    nameLabel = new QLabel(this);
    nameLabel->setMinimumWidth(80);
    infoLabel = new QLabel(this);
    for (QLabel *label : {nameLabel, infoLabel})
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusbar->addWidget(nameLabel, 0);
    statusbar->addWidget(infoLabel, 1);
    unstoredWork().addWindow(this);
}

ViewForm::~ViewForm()
{
    unstoredWork().removeWindow(this);
}

void ViewForm::showText(const QString &text, const QString &name)
{
    if (!maybeSave())
        return;
    actionSaveXml->setEnabled(false);
    shownXml.clear();
    setWindowTitle(QStringLiteral("Просмотр и печать ЭС"));
    setHeldText(textEdit, text);
    nameLabel->setText(name);
    bringUp();
}

void ViewForm::bringUp()
{
    show();
    raise();
    activateWindow();
}

void ViewForm::report(CNode *node)
{
    if (!maybeSave())
        return;
    QElapsedTimer timer;
    timer.start();
    const QString text = node ? node->printForm() : QStringLiteral("Отсутствуют данные для отчета.");
    const double seconds = timer.nsecsElapsed() / 1e9;
    showText(text, node ? node->nodeName : QString());
    infoLabel->setText(QStringLiteral(" = %1").arg(seconds, 0, 'g', 6));
}

void ViewForm::showEd(QTableView *table, CNode *document, int row)
{
    if (!maybeSave())
        return;
    // A document that cannot be written leaves the window as it was.
    QByteArray bytes;
    QString error;
    if (document && !document->saveToBuffer(&bytes, &error)) {
        criticalBox(QStringLiteral("Редактирование текста ЭС"), error);
        return;
    }
    setWindowTitle(QStringLiteral("Редактирование ЭС"));
    actionSaveXml->setEnabled(true);
    edited.set(table, document, row);
    shownXml.clear();
    if (!document) {
        setHeldText(textEdit, QStringLiteral("Отсутствует ЭС для просмотра."));
        nameLabel->clear();
        return;
    }
    const QString text = decodeText(bytes);
    shownXml = text;
    shownWritten = true;
    setHeldText(textEdit, text, base64Lines);
    nameLabel->setText(document->nodeName);
    bringUp();
}

QString ViewForm::refusal(CNode *document) const
{
    CWorkDataModel *model = edited.model();
    if (!model)
        return QString();
    if (!model->accepts(document)) {
        return QStringLiteral("Документ %1 не может заменить редактируемый ЭС: документы этого вида "
                              "хранятся в другой таблице.")
            .arg(document->nodeName);
    }
    if (!edited.document())
        return edited.lossText(QStringLiteral("Редактируемый ЭС уже удален из таблицы, изменения сохранить некуда."));
    return QString();
}

// Asks whether to go on; true for "Да".
bool ViewForm::confirmed(const QString &question) const
{
    return dialogs().message({QMessageBox::Warning, kSaveTitle, question, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No})
        == QMessageBox::Yes;
}

CToldItems ViewForm::toldItems(CNode *document, const QString &held) const
{
    auto *now = dynamic_cast<CED *>(document);
    CED *old = edited.document();
    CWorkDataModel *model = edited.model();
    if (!model || !now || !old || !isPacketType(now->docType()) || !isPacketType(old->docType()))
        return CToldItems(nullptr, nullptr, nullptr, {});
    const quint64 change = old->lastChange();
    if (shownXml.isNull() || !shownWritten || edited.changedSinceShown())
        return CToldItems(model->workData(), old, now, [=] { return CWrittenItems(old, change, now); });
    const QString shown = shownXml;
    return CToldItems(model->workData(), old, now, [=] { return editedItems(old, change, shown, now, held); });
}

// What the reader passed over is named, and dropped only when the user
// says so; so are amounts that are none, which the message keeps.
bool ViewForm::passingOverConfirmed(const CUfebsReader &reader, CNode *document) const
{
    if (reader.passedOver() == 0)
        return true;
    // The reader names them among the rest.
    const CStoreNotes notes(document);
    const QStringList named = notes.named();
    QStringList passed = reader.warnings();
    for (const QString &line : named)
        passed.removeOne(line);
    const int count = qMax(0, reader.passedOver() - int(named.size()));
    QStringList parts;
    if (count > 0)
        parts << QStringLiteral("При чтении текста пропущено:\n") + shownLines(passed, count);
    parts << notes.paragraphs();
    if (parts.isEmpty())
        return true;
    parts << (count > 0 ? QStringLiteral("Сохранить ЭС без пропущенного?") : QStringLiteral("Сохранить ЭС?"))
                 + QStringLiteral(" «Нет» оставит текст для исправления.");
    return confirmed(parts.join(QStringLiteral("\n\n")));
}

bool ViewForm::maybeSave()
{
    bool dropped = false;
    if (!unstoredWork().leaveConfirmed(this, QStringLiteral("Редактирование ЭС"), &dropped))
        return false;
    if (dropped)
        dropChanges();
    return true;
}

void ViewForm::dropChanges()
{
    textEdit->document()->setModified(false);
}

// Text typed and taken back to the text shown is nothing to lose.
bool ViewForm::holdsChanges() const
{
    return actionSaveXml->isEnabled() && textEdit->document()->isModified()
        && (shownXml.isNull() || heldText(textEdit) != shownXml);
}

QString ViewForm::editedName() const
{
    return QStringLiteral("тексте XML ЭС %1").arg(nameLabel->text());
}

QString ViewForm::saveQuestion() const
{
    return QStringLiteral("Сохранить изменения XML?");
}

QStringList ViewForm::typedParts() const
{
    return {QStringLiteral("текста XML ЭС %1 в окне «%2»").arg(nameLabel->text(), windowTitle())};
}

CED *ViewForm::editedDocument() const
{
    return edited.document();
}

bool ViewForm::saveChanges()
{
    return saveXml();
}

void ViewForm::discardChanges()
{
    dropChanges();
    close();
}

// A closed window holds nothing to store: its text was saved, dropped, or
// is the text shown. It lets its copy of that go: the text is shown anew
// before it can be saved again.
void ViewForm::closeEvent(QCloseEvent *event)
{
    if (!maybeSave()) {
        event->ignore();
        return;
    }
    dropChanges();
    shownXml.clear();
    event->accept();
}

void ViewForm::saveXmlSlot()
{
    if (saveXml())
        close();
}

bool ViewForm::saveXml()
{
    const QString held = heldText(textEdit);
    // The text as it was shown stores nothing; texts of other lengths
    // differ at no cost.
    if (!shownXml.isNull() && held == shownXml) {
        textEdit->document()->setModified(false);
        return true;
    }
    QString uncarried;
    QByteArray data = encodeText(held, &uncarried);
    if (!uncarried.isEmpty()) {
        // Named where the text shows it.
        encodeText(shownText(textEdit), &uncarried);
        criticalBox(kSaveTitle, QStringLiteral("ЭС не сохранён. %1.\nЗамените символ или объявите в тексте "
                                               "кодировку, в которой он есть (например, UTF-8).")
                                    .arg(uncarried));
        return false;
    }
    CUfebsReader reader(true);
    std::unique_ptr<CNode> document(reader.readData(&data, false));
    if (!document) {
        criticalBox(kSaveTitle, readError(held, reader.errorString()));
        return false;
    }
    const QString why = refusal(document.get());
    if (!why.isEmpty()) {
        criticalBox(kSaveTitle, why);
        return false;
    }
    const CToldItems told = toldItems(document.get(), held);
    if (!edited.totalsFit(document.get()) || !edited.replacementConfirmed(QStringLiteral("текст этого окна"))
        || !passingOverConfirmed(reader, document.get())
        || !unstoredWork().takeOverConfirmed(edited, document.get(), kSaveTitle))
        return false;
    textEdit->document()->setModified(false);
    // The edited document's row now: rows may have moved meanwhile. Once
    // the row holds this text, while the window stays open, only another
    // text is a change.
    const auto handOver = [&] { emit edChanged(edited.table(), document.release(), edited.row()); };
    if (edited.putOwn(dynamic_cast<CED *>(document.get()), handOver)) {
        shownXml = held;
        shownWritten = false;
    }
    return true;
}

// The lines and columns of a reader's error are those of the text it read:
// the text shown, read again, has them where the user sees them.
QString ViewForm::readError(const QString &held, const QString &error) const
{
    const QString shown = shownText(textEdit);
    if (shown == held)
        return error;
    QString uncarried;
    QByteArray data = encodeText(shown, &uncarried);
    CUfebsReader reader(true);
    const std::unique_ptr<CNode> document(reader.readData(&data, false));
    return document ? error : reader.errorString();
}

void ViewForm::onCursorPositionChangedSlot()
{
    const QTextCursor cursor = textEdit->textCursor();
    const QTextBlock block = cursor.block();
    infoLabel->setText(QStringLiteral("%1 : %2")
                           .arg(block.blockNumber() + 1)
                           .arg(cursor.position() - block.position() + 1));
}

void ViewForm::findSlot()
{
    finder->findIn(textEdit);
}

// The printer and the dialogs ask the scheduler as they are made: it is
// asked first, within a bound (CPrintService), for as long as they live.
void ViewForm::printSlot()
{
    const CPrintService service;
    tellSilence(service);
    QPrinter printer(QPrinter::HighResolution);
    if (dialogs().printDialog(&printer, this))
        printPreview(&printer);
}

void ViewForm::printPreviewSlot()
{
    const CPrintService service;
    tellSilence(service);
    QPrinter printer(QPrinter::HighResolution);
    dialogs().printPreview(&printer, [this](QPrinter *target) { printPreview(target); });
}

void ViewForm::printPreview(QPrinter *printer)
{
    QString error;
    if (!CTextPrint(textEdit->toPlainText(), textEdit->font(), printer).print(&error))
        criticalBox(QStringLiteral("Печать"), error);
}

void ViewForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi(this);
}
