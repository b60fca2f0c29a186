#include "app/optionsform.h"

#include "model/settings.h"
#include "resources/images/images.h"
#include "shell/dialogs.h"

#include <QDate>
#include <QDir>
#include <QPushButton>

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
    lineEditEdNo->setInputMask(QStringLiteral("999999999"));
    lineEditEdAuthor->setInputMask(QStringLiteral("9999999999"));
    lineEditFileNum->setInputMask(QStringLiteral("999999999"));
}

void OptionsForm::load(int page)
{
    Settings::init();
    Settings::load();
    loadedEdNo = Settings::EDNo;
    loadedFileNum = Settings::fileNum;
    lineEditEdNo->setText(Settings::EDNo);
    const QDate date = QDate::fromString(Settings::EDDate, kXmlDate);
    dateEditEdDate->setDate(date.isValid() ? date : QDate::currentDate());
    lineEditEdAuthor->setText(Settings::EDAuthor);
    lineEditEncoding->setText(Settings::Encoding);
    selectCode(comboBoxSystemCode, 3, Settings::SystemCode);
    lineEditSndDir->setText(Settings::SndDir);
    lineEditChkDir->setText(Settings::ChkDir);
    lineEditInDir->setText(Settings::inDir);
    lineEditOutDir->setText(Settings::outDir);
    lineEditFileNum->setText(Settings::fileNum);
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

void OptionsForm::saveSlot(int result)
{
    if (result != QDialog::Accepted)
        return;
    const int counters = changedCounters();
    if (counters & Settings::EdNoCounter)
        Settings::EDNo = lineEditEdNo->text().trimmed();
    if (counters & Settings::FileNumCounter)
        Settings::fileNum = lineEditFileNum->text().trimmed();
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
    if (!Settings::saveEdited(counters))
        reportSettingsNotWritten();
    emit optionsChanged();
}

void reportSettingsNotWritten()
{
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    warningBox(kTitle, QStringLiteral("Файл настроек %1 недоступен для записи: настройки и счетчики номеров "
                                      "ЭС и файлов не сохраняются.")
                           .arg(QDir::toNativeSeparators(Settings::iniPath)));
}
