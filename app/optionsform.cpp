#include "app/optionsform.h"

#include "model/settings.h"
#include "resources/images/images.h"
#include "shell/dialogs.h"

#include <QCalendarWidget>
#include <QDate>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

const QString kTitle = QStringLiteral("Настройки");
const QString kXmlDate = QStringLiteral("yyyy-MM-dd");

// The code of a combo item: the text before its first blank ("01" of
// "01 - непрерывная"), or the code kept in an item added for it.
QString codeOf(const QComboBox *combo)
{
    const QVariant kept = combo->currentData();
    return kept.isValid() ? kept.toString() : combo->currentText().section(QLatin1Char(' '), 0, 0);
}

// Selects the item of code. A code the list lacks gets an item of its own
// after the listed ones, so that OK keeps it.
void selectCode(QComboBox *combo, int listed, const QString &code)
{
    while (combo->count() > listed)
        combo->removeItem(listed);
    for (int i = 0; i < listed; ++i) {
        combo->setCurrentIndex(i);
        if (codeOf(combo) == code)
            return;
    }
    combo->addItem(code.isEmpty() ? QStringLiteral("(не задан)") : code + QStringLiteral(" - нет в списке"), code);
    combo->setCurrentIndex(listed);
}

const QString kCounterMask = QStringLiteral("999999999");

// Shows a counter as the file holds it. One held wrongly (a sign, a letter)
// keeps its text, marked, where the mask would show other digits: it stays
// as it is unless the user types digits in its place.
void showCounter(QLineEdit *edit, const QString &stored)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]{0,9}"));
    const bool wrong = !stored.isEmpty() && Settings::counterValue(stored) < 0;
    delete edit->validator();
    edit->setInputMask(wrong ? QString() : kCounterMask);
    if (wrong)
        edit->setValidator(new QRegularExpressionValidator(digits, edit));
    edit->setText(stored);
    edit->setToolTip(wrong ? QStringLiteral("Счётчик в файле настроек записан неверно: \"%1\".").arg(stored)
                           : QString());
    QPalette palette;
    if (wrong)
        palette.setColor(QPalette::Text, Qt::red);
    edit->setPalette(palette);
}

} // namespace

struct OptionsForm::CounterField
{
    QLineEdit *edit;
    QString loaded;
    Settings::Counter counter;
    const char *name;
};

OptionsForm::OptionsForm(QWidget *parent)
    : QDialog(parent)
{
    registerImages();
    setupUi(this);
    buttonBox->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(this, &QDialog::finished, this, &OptionsForm::saveSlot);
    lineEditEdNo->setInputMask(kCounterMask);
    lineEditEdAuthor->setInputMask(QStringLiteral("9999999999"));
    lineEditFileNum->setInputMask(kCounterMask);
    // The lowest date stands for none.
    dateEditEdDate->setSpecialValueText(QStringLiteral("не задана"));
    dateEditEdDate->installEventFilter(this);
    dateEditEdDate->calendarWidget()->installEventFilter(this);
}

bool OptionsForm::dayUnset() const
{
    return dateEditEdDate->date() == dateEditEdDate->minimumDate();
}

// An unset date starts from today: a digit typed edits today's date, a
// step shows it, and the calendar opens on today's month.
bool OptionsForm::eventFilter(QObject *watched, QEvent *event)
{
    if (!dayUnset())
        return QDialog::eventFilter(watched, event);
    if (watched == dateEditEdDate && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
        const bool step = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
        if (digit || step) {
            dateEditEdDate->setDate(QDate::currentDate());
            dateEditEdDate->setSelectedSection(QDateTimeEdit::DaySection);
            return step;
        }
    }
    if (watched == dateEditEdDate->calendarWidget() && event->type() == QEvent::Show) {
        const QDate today = QDate::currentDate();
        dateEditEdDate->calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    return QDialog::eventFilter(watched, event);
}

void OptionsForm::load(int page)
{
    Settings::init();
    QString error;
    if (!Settings::load(&error)) {
        warningBox(kTitle, error);
        return;
    }
    loadedEdNo = Settings::EDNo;
    loadedFileNum = Settings::fileNum;
    showCounter(lineEditEdNo, Settings::EDNo);
    dateEditEdDate->setDate(Settings::edDateError().isEmpty() ? QDate::fromString(Settings::EDDate, kXmlDate)
                                                             : dateEditEdDate->minimumDate());
    lineEditEdAuthor->setText(Settings::EDAuthor);
    lineEditEncoding->setText(Settings::Encoding);
    selectCode(comboBoxSystemCode, 3, Settings::SystemCode);
    lineEditSndDir->setText(Settings::SndDir);
    lineEditChkDir->setText(Settings::ChkDir);
    lineEditInDir->setText(Settings::inDir);
    lineEditOutDir->setText(Settings::outDir);
    showCounter(lineEditFileNum, Settings::fileNum);
    lineEditDbName->setText(Settings::DatabaseName);
    lineEditHostName->setText(Settings::HostName);
    lineEditUserName->setText(Settings::UserName);
    selectCode(comboBoxMode, 2, Settings::execMode);
    lineEditTimeout->setText(QString::number(Settings::timeoutInterval()));
    show();

    QWidget *const focus[] = {dateEditEdDate, comboBoxSystemCode, comboBoxMode};
    if (page >= 1 && page <= 3) {
        tabWidget->setCurrentIndex(page == 3 ? 3 : 0);
        focus[page - 1]->setFocus();
    }
}

void OptionsForm::accept()
{
    const CounterField counters[] = {
        {lineEditEdNo, loadedEdNo, Settings::EdNoCounter, "Номер ЭД"},
        {lineEditFileNum, loadedFileNum, Settings::FileNumCounter, "Номер файла"},
    };
    if (!timeoutAccepted())
        return;
    for (const CounterField &counter : counters) {
        if (!counterAccepted(counter))
            return;
    }
    if (store())
        QDialog::accept();
}

bool OptionsForm::timeoutAccepted()
{
    bool whole = false;
    if (lineEditTimeout->text().trimmed().toInt(&whole) > 0 && whole)
        return true;
    refuse(lineEditTimeout,
           QStringLiteral("Таймаут выполнения должен быть целым положительным числом миллисекунд."));
    return false;
}

bool OptionsForm::counterAccepted(const CounterField &counter)
{
    const QString text = counter.edit->text().trimmed();
    const QString name = QString::fromUtf8(counter.name);
    if (text == counter.loaded)
        return true;
    if (text.isEmpty()) {
        refuse(counter.edit, QStringLiteral("%1 не задан.").arg(name));
        return false;
    }
    if (text.toLongLong() < 1) {
        refuse(counter.edit, QStringLiteral("%1 должен быть не меньше 1.").arg(name));
        return false;
    }
    const qint64 reached = Settings::storedCounter(counter.counter);
    if (text.toLongLong() >= reached)
        return true;
    const QString question =
        QStringLiteral("%1 %2 меньше числа %3, до которого счетчик уже дошел: номера с %2 по %4 будут "
                       "выданы повторно.\nИзменить счетчик?")
            .arg(name, text)
            .arg(reached)
            .arg(reached - 1);
    if (dialogs().message({QMessageBox::Warning, kTitle, question, QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::No})
        == QMessageBox::Yes)
        return true;
    refuse(counter.edit, QString());
    return false;
}

// Shows the field that stops OK, with the reason when there is one.
void OptionsForm::refuse(QWidget *field, const QString &text)
{
    tabWidget->setCurrentWidget(field->parentWidget());
    field->setFocus();
    if (!text.isEmpty())
        warningBox(kTitle, text);
}

int OptionsForm::changedCounters() const
{
    return (lineEditEdNo->text().trimmed() != loadedEdNo ? Settings::EdNoCounter : 0)
           | (lineEditFileNum->text().trimmed() != loadedFileNum ? Settings::FileNumCounter : 0);
}

// Writes the fields to the settings file. When that fails the user is
// told, and the settings in memory stay as they were.
bool OptionsForm::store()
{
    const QStringList kept = Settings::values();
    const int counters = changedCounters();
    if (counters & Settings::EdNoCounter)
        Settings::EDNo = lineEditEdNo->text().trimmed();
    if (counters & Settings::FileNumCounter)
        Settings::fileNum = lineEditFileNum->text().trimmed();
    if (!dayUnset())
        Settings::EDDate = dateEditEdDate->date().toString(kXmlDate);
    Settings::EDAuthor = lineEditEdAuthor->text().trimmed();
    Settings::Encoding = lineEditEncoding->text().trimmed();
    Settings::SystemCode = codeOf(comboBoxSystemCode);
    Settings::SndDir = lineEditSndDir->text().trimmed();
    Settings::ChkDir = lineEditChkDir->text().trimmed();
    Settings::inDir = lineEditInDir->text().trimmed();
    Settings::outDir = lineEditOutDir->text().trimmed();
    Settings::DatabaseName = lineEditDbName->text().trimmed();
    Settings::HostName = lineEditHostName->text().trimmed();
    Settings::UserName = lineEditUserName->text().trimmed();
    Settings::execMode = codeOf(comboBoxMode);
    Settings::timeout = lineEditTimeout->text().trimmed();
    Settings::init();
    QString error;
    if (Settings::saveEdited(counters, &error))
        return true;
    Settings::restore(kept);
    warningBox(kTitle, error + QStringLiteral(".\nНастройки не сохранены."));
    return false;
}

void OptionsForm::saveSlot(int result)
{
    if (result == QDialog::Accepted)
        emit optionsChanged();
}
