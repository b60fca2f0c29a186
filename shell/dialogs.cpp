#include "shell/dialogs.h"

#include "model/savefile.h"
#include "model/systemerror.h"
#include "shell/printservice.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cerrno>

#include <pwd.h>
#include <sys/stat.h>

namespace {

CDialogs defaultDialogs;
CDialogs *installed = nullptr;

struct Label
{
    QMessageBox::StandardButton button;
    const char *text;
};

const Label kRussianLabels[] = {
    {QMessageBox::Yes, "Да"},
    {QMessageBox::No, "Нет"},
    {QMessageBox::Cancel, "Отмена"},
};

QString labelOf(const CMessage &box, QMessageBox::StandardButton button)
{
    if (box.labels.contains(button))
        return box.labels.value(button);
    for (const Label &label : kRussianLabels) {
        if (label.button == button)
            return QString::fromUtf8(label.text);
    }
    return QString();
}

// The file dialog's files with their sizes and dates in the default
// locale, as the rest of Qt's texts are; Qt itself takes the machine's.
class CLocalFiles : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = static_cast<QFileSystemModel *>(sourceModel());
        const QModelIndex file = mapToSource(index);
        if (role == Qt::DisplayRole && index.column() == kSizeColumn && !files->isDir(file))
            return QLocale().formattedDataSize(files->size(file));
        if (role == Qt::DisplayRole && index.column() == kDateColumn)
            return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }

    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
};

// Where several files are opened, a text made of quoted names alone is a
// list of them.
bool quotedList(const QString &text)
{
    static const QRegularExpression list(QStringLiteral("^\\s*(\"[^\"]*\"\\s*)+$"));
    return list.match(text).hasMatch();
}

QStringList listedNames(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('"'));
    QStringList names;
    for (int i = 1; i < parts.size(); i += 2)
        names << parts.at(i);
    return names;
}

// The names a typed text holds, where no file has it as its name: where
// several files are opened, a text of quoted names alone is a list of
// them; a text in outer quotes is the name inside them, quotes it holds
// included; any other text is one name, quotes included.
QStringList namesIn(const QString &text, bool several)
{
    if (several && quotedList(text))
        return listedNames(text);
    const QString trimmed = text.trimmed();
    const QLatin1Char quote('"');
    if (trimmed.size() > 1 && trimmed.startsWith(quote) && trimmed.endsWith(quote))
        return QStringList{trimmed.mid(1, trimmed.size() - 2)};
    return QStringList{text};
}

// "~" at the start of a name is the home folder, "~user" that user's, as
// a shell reads them; an unknown user leaves the name as it is.
QString homeExpanded(const QString &name)
{
    if (!name.startsWith(QLatin1Char('~')))
        return name;
    const int end = name.indexOf(QLatin1Char('/')) < 0 ? name.size() : name.indexOf(QLatin1Char('/'));
    if (end == 1)
        return QDir::homePath() + name.mid(1);
    const struct passwd *user = ::getpwnam(QFile::encodeName(name.mid(1, end - 1)).constData());
    return user ? QFile::decodeName(user->pw_dir) + name.mid(end) : name;
}

// A name in folder, or from home (homeExpanded) where folder has no file
// of that name.
QString pathIn(const QDir &folder, const QString &name)
{
    const QString path = folder.absoluteFilePath(name);
    return fileNameTaken(path) ? path : folder.absoluteFilePath(homeExpanded(name));
}

// The paths a text typed as a name gives in folder: the text as it stands
// where a file or folder there has it; else each name it holds (namesIn).
QStringList typedPaths(const QString &text, const QDir &folder, bool several)
{
    if (text.isEmpty())
        return {};
    const QStringList names =
        fileNameTaken(folder.absoluteFilePath(text)) ? QStringList{text} : namesIn(text, several);
    QStringList paths;
    for (const QString &name : names)
        paths << pathIn(folder, name);
    return paths;
}

// The one file a text typed as a name gives in folder; folder itself for
// no text.
QString typedPath(const QString &text, const QDir &folder)
{
    return typedPaths(text, folder, false).value(0, folder.absolutePath());
}

// Qt's dialog reads a typed name with a double quote as a list of names
// and keeps the first (`ООО "Ромашка" 1.xml` would be "Ромашка"), adds
// the default suffix to a folder's name unless the program's working
// folder has one of that name, and keeps its list's selection in step with
// typed names only over its own model (behind the proxy above it drifts).
// Here the name field's text is read once, the same way for the button,
// for Return and for the button's press, and names typed since the list
// was last used are taken as typed. The dialog is always this one, never
// the desktop's own (GTK's under GNOME), where none of this would run.
class CFileDialog : public QFileDialog
{
public:
    CFileDialog(QWidget *parent, const QString &caption, const QString &path, const QString &filter)
        : QFileDialog(parent, caption, path, filter)
    {
        // Before anything else: it makes the dialog's own widgets.
        setOption(DontUseNativeDialog);
        setProxyModel(new CLocalFiles(this));
        nameField = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        list = findChild<QListView *>(QStringLiteral("listView"));
        if (!nameField || !list)
            return;
        connect(nameField, &QLineEdit::textEdited, this, [this] { typed = true; });
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { typed = typed && nameField->hasFocus(); });
        // After Qt's own look at the name.
        connect(nameField, &QLineEdit::textChanged, this, &CFileDialog::enableForTypedName);
        connect(this, &QFileDialog::directoryEntered, this, &CFileDialog::enableForTypedName);
    }

    // The files the user chose.
    QStringList chosenFiles() const { return chosen; }

    // As Qt takes a name: a folder opens; a file to open must be there,
    // one to save is refused or asked about.
    void accept() override
    {
        const bool inList = chosenInList();
        const QStringList paths = namedPaths();
        for (const QString &path : paths) {
            if (QFileInfo(path).isDir()) {
                enter(path, inList);
                return;
            }
            if (acceptMode() == AcceptOpen && !found(path))
                return;
        }
        if (paths.isEmpty() || (acceptMode() == AcceptSave && !saveConfirmed(paths.first())))
            return;
        chosen = paths;
        QDialog::accept();
    }

private:
    // Whether what the list shows chosen is what the user chose, rather
    // than the name field.
    bool chosenInList() const { return !nameField || (!typed && list->selectionModel()->hasSelection()); }

    // The files chosen in the list, or else those the name field names.
    QStringList namedPaths() const { return chosenInList() ? selectedFiles() : typedNamePaths(); }

    // The paths the name field's text gives in the dialog's folder
    // (typedPaths); a file's name without suffix gets the default one.
    QStringList typedNamePaths() const
    {
        QStringList paths = typedPaths(nameField->text(), directory(), fileMode() == ExistingFiles);
        for (QString &path : paths) {
            const QFileInfo info(path);
            if (!defaultSuffix().isEmpty() && !info.isDir() && !info.fileName().contains(QLatin1Char('.')))
                path += QLatin1Char('.') + defaultSuffix();
        }
        return paths;
    }

    // Qt's button follows its own reading of the name: for a typed name it
    // follows that name (typedPaths), and a save's reads "Открыть" for a
    // folder, as Qt's does.
    void enableForTypedName()
    {
        auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QPushButton *ok = buttons ? buttons->button(acceptMode() == AcceptSave ? QDialogButtonBox::Save
                                                                               : QDialogButtonBox::Open)
                                  : nullptr;
        if (!ok || (!typed && list->selectionModel()->hasSelection()))
            return;
        const QStringList paths = typedNamePaths();
        ok->setEnabled(!paths.isEmpty()
                       && (acceptMode() == AcceptSave
                           || std::all_of(paths.begin(), paths.end(),
                                          [](const QString &path) { return QFileInfo::exists(path); })));
        if (acceptMode() == AcceptSave)
            ok->setText(paths.size() == 1 && QFileInfo(paths.first()).isDir() ? QFileDialog::tr("&Open")
                                                                                : QFileDialog::tr("&Save"));
    }

    // A folder typed in the name field opens, and the field is cleared; one
    // chosen in the list opens keeping the name there, as a double click
    // on it does.
    void enter(const QString &folder, bool chosenInList)
    {
        setDirectory(QDir::cleanPath(folder));
        if (!nameField)
            return;
        if (chosenInList)
            enableForTypedName();
        else
            nameField->clear();
    }

    // A file to open that is not there is refused, named, with the
    // system's reason where it is not plain absence (a name too long).
    bool found(const QString &path)
    {
        struct stat status;
        if (::stat(QFile::encodeName(path).constData(), &status) == 0)
            return true;
        const int code = errno;
        const QString name = QFileInfo(path).fileName();
        warningBox(windowTitle(),
                   code == ENOENT || code == ENOTDIR
                       ? QFileDialog::tr("%1\nFile not found.\nPlease verify the "
                                         "correct file name was given.")
                             .arg(name)
                       : QStringLiteral("%1\nОткрыть файл нельзя: %2.").arg(name, systemErrorText(code)));
        return false;
    }

    // A name the user may not write (fileWriteRefusal) is refused; a
    // file there, or a link, is asked about, naming the file it leads to.
    bool saveConfirmed(const QString &path)
    {
        const QString refusal = fileWriteRefusal(path);
        if (!refusal.isEmpty()) {
            warningBox(windowTitle(),
                       QStringLiteral("%1: %2. Выберите другое имя.").arg(QDir::toNativeSeparators(path), refusal));
            return false;
        }
        return testOption(DontConfirmOverwrite) || !fileNameTaken(path) || confirmReplace(windowTitle(), path);
    }

    QLineEdit *nameField = nullptr;
    QListView *list = nullptr;
    bool typed = false;
    // The files taken, once accepted.
    QStringList chosen;
};

// The files chosen, and the filter they were chosen with; none when the
// dialog was cancelled.
QStringList chooseFiles(QWidget *parent, const QString &caption, const QString &path, const QString &filter,
                        QFileDialog::FileMode mode, QString *selectedFilter = nullptr,
                        const QString &defaultSuffix = QString(), QFileDialog::Options options = {})
{
    CFileDialog dialog(parent, caption, path, filter);
    dialog.setOptions(dialog.options() | options);
    dialog.setFileMode(mode);
    dialog.setDefaultSuffix(defaultSuffix);
    if (mode == QFileDialog::AnyFile)
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Russian sizes are longer than the column Qt gives them.
    if (auto *list = dialog.findChild<QTreeView *>())
        list->header()->setSectionResizeMode(CLocalFiles::kSizeColumn, QHeaderView::ResizeToContents);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.chosenFiles();
}

// Runs Qt's own slot of owner, which asks the scheduler, once the
// scheduler was asked within a bound (CPrintService).
void askedFirst(QObject *owner, const char *slot, QGenericArgument argument = QGenericArgument())
{
    const CPrintService service;
    tellSilence(service);
    QMetaObject::invokeMethod(owner, slot, argument);
}

// Why a print to printer is not begun: the scheduler did not answer.
QString unavailable(const CPrintService &service, const QString &printer)
{
    const QString state = service.state() == CServiceState::Silent ? QStringLiteral("не отвечает")
                                                                   : QStringLiteral("не запущена или недоступна");
    return QStringLiteral("Печать на «%1» не начата: служба печати %2 %3 (%4). Печатать можно в файл.")
        .arg(printer, printServiceName(), state, service.reason());
}

// Qt's print button leads to Qt's look at the output file, which opens it;
// a file's name is looked at here instead (see newPrintDialog).
class CPrintDialog : public QPrintDialog
{
public:
    CPrintDialog(QPrinter *printer, QWidget *parent) : QPrintDialog(printer, parent)
    {
        fileName = findChild<QLineEdit *>(QStringLiteral("filename"));
        printers = findChild<QComboBox *>(QStringLiteral("printers"));
        auto *buttons = findChild<QDialogButtonBox *>();
        if (!fileName || !printers || !buttons)
            return;
        disconnect(buttons, &QDialogButtonBox::accepted, this, nullptr);
        connect(buttons, &QDialogButtonBox::accepted, this, &CPrintDialog::print);
        askFirst();
        // Qt's chooser of the output file reads a name with quotes as a
        // list; the program's takes it whole.
        auto *browse = findChild<QToolButton *>(QStringLiteral("fileBrowser"));
        if (browse && disconnect(browse, SIGNAL(clicked()), nullptr, nullptr))
            connect(browse, &QToolButton::clicked, this, &CPrintDialog::chooseFile);
    }

private:
    // As Qt's chooser: the name replaces the one typed, and the output goes
    // to a file; Print asks whether to replace one that is there.
    void chooseFile()
    {
        const QString chosen = chooseFiles(this, QPrintDialog::tr("Print To File ..."), typedName(), QString(),
                                           QFileDialog::AnyFile, nullptr, QString(),
                                           QFileDialog::DontConfirmOverwrite)
                                   .value(0);
        if (chosen.isEmpty())
            return;
        fileName->setText(chosen);
        printers->setCurrentIndex(printers->count() - 1);
    }

    // Qt's printer chosen, and its properties, ask the scheduler about the
    // printer on libcups' default connection: here it is asked first.
    void askFirst()
    {
        auto *properties = findChild<QPushButton *>(QStringLiteral("properties"));
        QObject *owner = printers ? printers->parent() : nullptr;
        while (owner && owner->metaObject()->indexOfMethod("_q_printerChanged(int)") < 0)
            owner = owner->parent();
        if (!owner || !properties)
            return;
        if (disconnect(printers, SIGNAL(currentIndexChanged(int)), owner, SLOT(_q_printerChanged(int)))) {
            connect(printers, QOverload<int>::of(&QComboBox::currentIndexChanged), owner,
                    [owner](int index) { askedFirst(owner, "_q_printerChanged", Q_ARG(int, index)); });
        }
        if (disconnect(properties, SIGNAL(clicked()), owner, SLOT(_q_btnPropertiesClicked()))) {
            connect(properties, &QPushButton::clicked, owner,
                    [owner] { askedFirst(owner, "_q_btnPropertiesClicked"); });
        }
    }

    // Qt leaves the printer without a queue where the one chosen could not
    // be described (the scheduler lost it, or did not answer when it was
    // chosen), and would close: the dialog stays, for another printer or a
    // file.
    void done(int result) override
    {
        if (result == Accepted && !chosenPrinter.isEmpty() && printer()->printerName() != chosenPrinter) {
            criticalBox(QStringLiteral("Печать"),
                        QStringLiteral("Печать не начата: служба печати %1 не дала сведений о принтере «%2». "
                                       "Выберите другой принтер или печать в файл.")
                            .arg(printServiceName(), chosenPrinter));
            return;
        }
        QPrintDialog::done(result);
    }

    void print()
    {
        chosenPrinter.clear();
        // A printer: Qt's look at its options, then its accept, once the
        // scheduler answered.
        if (!fileName->isEnabled()) {
            const QString printerName = printers->currentText();
            const CPrintService service;
            if (service.state() != CServiceState::Answering) {
                criticalBox(QStringLiteral("Печать"), unavailable(service, printerName));
                return;
            }
            chosenPrinter = printerName;
            if (!QMetaObject::invokeMethod(this, "_q_checkFields"))
                accept();
            return;
        }
        const QString path = typedName();
        const QString refusal = fileWriteRefusal(path);
        if (!refusal.isEmpty()) {
            criticalBox(QStringLiteral("Печать"), QStringLiteral("Печать не начата: «%1»: %2.").arg(path, refusal));
            return;
        }
        if (fileNameTaken(path) && !confirmReplace(windowTitle(), path))
            return;
        // Qt prints to the name the field shows.
        fileName->setText(path);
        accept();
    }

    // The file the name field names, read as a file dialog reads a typed
    // name (typedPath), a relative one in the home folder, as Qt has it.
    QString typedName() const { return typedPath(fileName->text(), QDir::home()); }

    QLineEdit *fileName = nullptr;
    QComboBox *printers = nullptr;
    // The printer Print was pressed for.
    QString chosenPrinter;
};

} // namespace

QMessageBox::StandardButton CDialogs::message(const CMessage &box)
{
    QMessageBox dialog(box.icon, box.title, box.text, box.buttons);
    dialog.setTextFormat(Qt::PlainText);
    dialog.setDefaultButton(box.defaultButton);
    for (QAbstractButton *button : dialog.buttons()) {
        const QString label = labelOf(box, dialog.standardButton(button));
        if (!label.isEmpty())
            button->setText(label);
    }
    dialog.exec();
    return dialog.standardButton(dialog.clickedButton());
}

QString CDialogs::inputText(QWidget *parent, const QString &title, const QString &label,
                            const QString &text, bool *ok)
{
    return QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, ok);
}

QString CDialogs::openFileName(QWidget *parent, const QString &caption, const QString &dir,
                               const QString &filter)
{
    return chooseFiles(parent, caption, dir, filter, QFileDialog::ExistingFile).value(0);
}

QStringList CDialogs::openFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter)
{
    return chooseFiles(parent, caption, dir, filter, QFileDialog::ExistingFiles);
}

QString CDialogs::saveFileName(QWidget *parent, const QString &caption, const QString &path,
                               const QString &filter, QString *selectedFilter, const QString &defaultSuffix)
{
    return chooseFiles(parent, caption, path, filter, QFileDialog::AnyFile, selectedFilter, defaultSuffix).value(0);
}

bool CDialogs::printDialog(QPrinter *printer, QWidget *parent)
{
    return newPrintDialog(printer, parent)->exec() == QDialog::Accepted;
}

void CDialogs::printPreview(QPrinter *printer, const std::function<void(QPrinter *)> &paint)
{
    newPrintPreview(printer, paint)->exec();
}

void CDialogs::beep()
{
    QApplication::beep();
}

CDialogs &dialogs()
{
    return installed ? *installed : defaultDialogs;
}

void setDialogs(CDialogs *answers)
{
    installed = answers;
}

std::unique_ptr<QPrintDialog> newPrintDialog(QPrinter *printer, QWidget *parent)
{
    return std::make_unique<CPrintDialog>(printer, parent);
}

// Qt's preview prints through a print dialog of its own: the action that
// leads there leads to dialogs() instead.
std::unique_ptr<QPrintPreviewDialog> newPrintPreview(QPrinter *printer,
                                                     const std::function<void(QPrinter *)> &paint)
{
    auto dialog = std::make_unique<QPrintPreviewDialog>(printer, nullptr, Qt::Window);
    dialog->setSizeGripEnabled(true);
    QObject::connect(dialog.get(), &QPrintPreviewDialog::paintRequested, paint);
    QPrintPreviewDialog *shown = dialog.get();
    auto *preview = shown->findChild<QPrintPreviewWidget *>();
    if (!preview)
        return dialog;
    const QList<QAction *> actions = shown->findChildren<QAction *>();
    for (QAction *action : actions) {
        if (!QObject::disconnect(action, SIGNAL(triggered(bool)), shown, SLOT(_q_print())))
            continue;
        QObject::connect(action, &QAction::triggered, shown, [shown, printer, preview] {
            const CPrintService service;
            tellSilence(service);
            if (dialogs().printDialog(printer, shown)) {
                preview->print();
                shown->accept();
            }
        });
    }
    for (QAction *action : actions) {
        if (!QObject::disconnect(action, SIGNAL(triggered(bool)), shown, SLOT(_q_pageSetup())))
            continue;
        QObject::connect(action, &QAction::triggered, shown, [shown] { askedFirst(shown, "_q_pageSetup"); });
    }
    return dialog;
}

void tellSilence(const CPrintService &service)
{
    const QString text = service.silence();
    if (!text.isEmpty())
        warningBox(QStringLiteral("Печать"), text);
}

namespace {

// The question before the name path is written over; where it leads
// elsewhere through a link, it names the file written.
QString replaceQuestion(const QString &path)
{
    const QString name = QDir::toNativeSeparators(path);
    const QString file = writtenFile(path);
    if (file.isEmpty() || file == path)
        return QStringLiteral("Файл %1 уже существует. Заменить?").arg(name);
    const QString written = QDir::toNativeSeparators(file);
    return fileNameTaken(file)
               ? QStringLiteral("Файл %1, к которому ведёт имя %2, уже существует. Заменить?").arg(written, name)
               : QStringLiteral("Файла %1, к которому ведёт имя %2, нет. Создать его?").arg(written, name);
}

} // namespace

bool confirmReplace(const QString &title, const QString &path)
{
    return dialogs().message({QMessageBox::Question, title, replaceQuestion(path), QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No})
           == QMessageBox::Yes;
}

QString boxLines(const QStringList &lines, int count, int shown)
{
    QStringList text = lines.mid(0, shown);
    if (count > shown)
        text << QStringLiteral("… и ещё %1").arg(count - shown);
    return text.join(QLatin1Char('\n'));
}

void warningBox(const QString &title, const QString &text)
{
    dialogs().message({QMessageBox::Warning, title, text});
}

void criticalBox(const QString &title, const QString &text)
{
    dialogs().message({QMessageBox::Critical, title, text});
}
