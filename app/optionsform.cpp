#include "app/optionsform.h"

#include "model/settings.h"
#include "resources/images/images.h"
#include "shell/dialogplace.h"
#include "shell/dialogs.h"
#include "shell/pastedtext.h"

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

const int kCounterDigits = 9;
const int kAuthorDigits = 10;

bool digitsUpTo(const QString &text, int count)
{
    return QRegularExpression(QStringLiteral("^[0-9]{0,%1}$").arg(count)).match(text).hasMatch();
}

// Marks a field whose value the file holds wrongly: red, with the fault at
// a hover. No fault, no mark.
void markWrong(QLineEdit *edit, const QString &fault)
{
    edit->setToolTip(fault);
    QPalette palette;
    if (!fault.isEmpty())
        palette.setColor(QPalette::Text, Qt::red);
    edit->setPalette(palette);
}

// Shows a value of digits as the file holds it. One held wrongly, or that
// the mask would show otherwise, keeps its text unmasked: it stays as it
// is unless the user types digits in its place.
void showDigits(QLineEdit *edit, const QString &stored, int digits, const QString &fault)
{
    const bool masked = fault.isEmpty() && digitsUpTo(stored, digits);
    delete edit->validator();
    edit->setInputMask(masked ? QString(digits, QLatin1Char('9')) : QString());
    if (!masked)
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), edit));
    edit->setText(stored);
    markWrong(edit, fault);
}

QString counterFault(const QString &stored)
{
    return stored.isEmpty() || Settings::counterValue(stored) >= 0
               ? QString()
               : QStringLiteral("Счётчик в файле настроек записан неверно: \"%1\".").arg(stored);
}

QString authorFault(const QString &stored)
{
    return stored.isEmpty() || Settings::authorValid(stored)
               ? QString()
               : QStringLiteral("УИС составителя в файле настроек записан неверно: \"%1\" (нужно %2 цифр).")
                     .arg(stored)
                     .arg(kAuthorDigits);
}

bool positiveWhole(const QString &text)
{
    bool whole = false;
    return text.toInt(&whole) > 0 && whole;
}

QString timeoutFault(const QString &stored)
{
    return positiveWhole(stored) ? QString()
                                 : QStringLiteral("Таймаут выполнения в файле настроек записан неверно: \"%1\"; "
                                                  "действует %2 мс.")
                                       .arg(stored)
                                       .arg(Settings::timeoutInterval());
}

} // namespace

struct OptionsForm::CounterField
{
    QLineEdit *edit;
    Settings::Counter counter;
    const char *name;
};

struct OptionsForm::TextField
{
    QLineEdit *edit;
    QString *setting;
};

OptionsForm::OptionsForm(QWidget *parent)
    : QDialog(parent)
{
    registerImages();
    setupUi(this);
    keepPlace(this);
    buttonBox->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(this, &QDialog::finished, this, &OptionsForm::saveSlot);
    lineEditEdNo->setInputMask(QString(kCounterDigits, QLatin1Char('9')));
    lineEditEdAuthor->setInputMask(QString(kAuthorDigits, QLatin1Char('9')));
    lineEditFileNum->setInputMask(QString(kCounterDigits, QLatin1Char('9')));
    // The lowest date stands for none.
    dateEditEdDate->setSpecialValueText(QStringLiteral("не задана"));
    dateEditEdDate->installEventFilter(this);
    dateEditEdDate->calendarWidget()->installEventFilter(this);
    // A mask takes of a text dropped what fits it; Tab shows the number
    // selected.
    for (QLineEdit *edit : {lineEditEdNo, lineEditEdAuthor, lineEditFileNum}) {
        copyDropsOnly(edit);
        edit->installEventFilter(this);
    }
}

bool OptionsForm::dayUnset() const
{
    return dateEditEdDate->date() == dateEditEdDate->minimumDate();
}

// A number field entered by the keyboard shows its number selected: what
// is typed replaces it, rather than going over its first digits and
// keeping the rest, as a mask would have it.
// An unset date is stepped from today, and the calendar opens on today's
// month; typed over, it is a date typed whole.
bool OptionsForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        static_cast<QObject *>(edit)->event(event);
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            edit->selectAll();
        return true;
    }
    if (!dayUnset())
        return QDialog::eventFilter(watched, event);
    if (watched == dateEditEdDate && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            dateEditEdDate->setDate(QDate::currentDate());
            dateEditEdDate->setSelectedSection(QDateTimeEdit::DaySection);
            return true;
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
    for (const TextField &field : textFields())
        field.edit->setText(*field.setting);
    showDigits(lineEditEdNo, Settings::EDNo, kCounterDigits, counterFault(Settings::EDNo));
    showDigits(lineEditFileNum, Settings::fileNum, kCounterDigits, counterFault(Settings::fileNum));
    showDigits(lineEditEdAuthor, Settings::EDAuthor, kAuthorDigits, authorFault(Settings::EDAuthor));
    markWrong(lineEditTimeout, timeoutFault(Settings::timeout));
    shownTexts.clear();
    for (const TextField &field : textFields())
        shownTexts.insert(field.edit, field.edit->text());
    loadedDay = Settings::EDDate;
    dateEditEdDate->setDate(Settings::edDateError().isEmpty() ? QDate::fromString(Settings::EDDate, kXmlDate)
                                                             : dateEditEdDate->minimumDate());
    selectCode(comboBoxSystemCode, 3, Settings::SystemCode);
    selectCode(comboBoxMode, 2, Settings::execMode);
    loadedSystemCode = codeOf(comboBoxSystemCode);
    loadedExecMode = codeOf(comboBoxMode);
    show();

    QWidget *const focus[] = {dateEditEdDate, comboBoxSystemCode, comboBoxMode};
    if (page >= 1 && page <= 3) {
        tabWidget->setCurrentIndex(page == 3 ? 3 : 0);
        focus[page - 1]->setFocus();
    }
    // The day is typed from its start, wherever the cursor was left when
    // the dialog last closed.
    if (focusWidget() == dateEditEdDate)
        dateEditEdDate->setSelectedSection(QDateTimeEdit::DaySection);
}

void OptionsForm::accept()
{
    const CounterField counters[] = {
        {lineEditEdNo, Settings::EdNoCounter, "Номер ЭД"},
        {lineEditFileNum, Settings::FileNumCounter, "Номер файла"},
    };
    if (!dayAccepted() || !timeoutAccepted() || !authorAccepted())
        return;
    for (const CounterField &counter : counters) {
        if (!counterAccepted(counter))
            return;
    }
    if (store())
        QDialog::accept();
}

// The fields the settings of a text show, in the order of the settings.
QList<OptionsForm::TextField> OptionsForm::textFields()
{
    return {{lineEditEdNo, &Settings::EDNo},           {lineEditEdAuthor, &Settings::EDAuthor},
            {lineEditEncoding, &Settings::Encoding},   {lineEditHostName, &Settings::HostName},
            {lineEditDbName, &Settings::DatabaseName}, {lineEditUserName, &Settings::UserName},
            {lineEditSndDir, &Settings::SndDir},       {lineEditChkDir, &Settings::ChkDir},
            {lineEditFileNum, &Settings::fileNum},     {lineEditInDir, &Settings::inDir},
            {lineEditOutDir, &Settings::outDir},       {lineEditTimeout, &Settings::timeout}};
}

// Whether the user changed the text the field showed.
bool OptionsForm::edited(const QLineEdit *edit) const
{
    return edit->text() != shownTexts.value(edit);
}

QList<QPair<QString *, QString>> OptionsForm::changes()
{
    dateEditEdDate->writeYearWhole();
    QList<QPair<QString *, QString>> changed;
    for (const TextField &field : textFields()) {
        if (edited(field.edit))
            changed.append({field.setting, field.edit->text().trimmed()});
    }
    const auto choose = [&changed](QString *setting, const QString &value, const QString &loaded) {
        if (value != loaded)
            changed.append({setting, value});
    };
    if (!dayUnset())
        choose(&Settings::EDDate, dateEditEdDate->date().toString(kXmlDate), loadedDay);
    choose(&Settings::SystemCode, codeOf(comboBoxSystemCode), loadedSystemCode);
    choose(&Settings::execMode, codeOf(comboBoxMode), loadedExecMode);
    return changed;
}

bool OptionsForm::holdsChanges()
{
    return isVisible() && (!changes().isEmpty() || !dateEditEdDate->dateFault().isEmpty());
}

bool OptionsForm::saveChanges()
{
    accept();
    return !isVisible();
}

// A day typed that is no date is refused, naming it.
bool OptionsForm::dayAccepted()
{
    dateEditEdDate->writeYearWhole();
    const QString fault = dateEditEdDate->dateFault();
    if (fault.isEmpty())
        return true;
    refuse(dateEditEdDate, fault);
    return false;
}

// A timeout the user leaves as the file holds it is kept, even one that is
// no number; one typed in its place must be a number.
bool OptionsForm::timeoutAccepted()
{
    if (!edited(lineEditTimeout) || positiveWhole(lineEditTimeout->text().trimmed()))
        return true;
    refuse(lineEditTimeout,
           QStringLiteral("Таймаут выполнения должен быть целым положительным числом миллисекунд."));
    return false;
}

// An author typed must be ten digits; one the file holds stays as it is.
bool OptionsForm::authorAccepted()
{
    const QString text = lineEditEdAuthor->text().trimmed();
    if (!edited(lineEditEdAuthor) || Settings::authorValid(text))
        return true;
    refuse(lineEditEdAuthor, text.isEmpty()
                                 ? QStringLiteral("УИС составителя ЭД не задан.")
                                 : QStringLiteral("УИС составителя ЭД должен состоять из %1 цифр.").arg(kAuthorDigits));
    return false;
}

bool OptionsForm::counterAccepted(const CounterField &counter)
{
    const QString text = counter.edit->text().trimmed();
    const QString name = QString::fromUtf8(counter.name);
    if (!edited(counter.edit))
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

// Writes what the user changed to the settings file; every other setting
// stays as the file holds it. When that fails the user is told, and the
// settings in memory stay as they were.
bool OptionsForm::store()
{
    const QStringList kept = Settings::values();
    QList<const QString *> changed;
    for (const auto &change : changes()) {
        *change.first = change.second;
        changed << change.first;
    }
    Settings::init();
    QString error;
    if (Settings::saveEdited(changed, &error))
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
