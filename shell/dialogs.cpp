#include "shell/dialogs.h"

#include "model/savefile.h"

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

// Qt reads a name typed with a double quote as a list of names, each in
// quotes, and keeps the first: `ООО "Ромашка" 1.xml` would be "Ромашка" in
// the dialog's folder. Where one file is chosen, the text is one name,
// quotes included. Where several are, a text made of quoted names alone
// stays such a list, unless it names a file as it stands.
bool quotedList(const QString &text)
{
    static const QRegularExpression list(QStringLiteral("^\\s*(\"[^\"]*\"\\s*)+$"));
    return list.match(text).hasMatch();
}

// Qt's dialog keeps its list's selection in step with the names typed
// into the name field only over its own model; behind the proxy above it
// drifts, and typed names were left out. Names typed since the list was
// last used are taken as typed, so the dialog itself reports one that
// names no file; a name with a double quote is taken whole (quotedList).
class CFileDialog : public QFileDialog
{
public:
    CFileDialog(QWidget *parent, const QString &caption, const QString &path, const QString &filter)
        : QFileDialog(parent, caption, path, filter)
    {
        setProxyModel(new CLocalFiles(this));
        nameField = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        list = findChild<QListView *>(QStringLiteral("listView"));
        if (!nameField || !list)
            return;
        connect(nameField, &QLineEdit::textEdited, this, [this] { typed = true; });
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { typed = typed && nameField->hasFocus(); });
        // After Qt's own look at the name, which reads it as a list.
        connect(nameField, &QLineEdit::textChanged, this, &CFileDialog::enableForWholeName);
        connect(this, &QFileDialog::directoryEntered, this, &CFileDialog::enableForWholeName);
    }

    // The files the user chose.
    QStringList chosenFiles() const { return chosen.isEmpty() ? selectedFiles() : chosen; }

    void accept() override
    {
        if (typed)
            list->selectionModel()->clearSelection();
        const QString whole = wholeName();
        if (!whole.isEmpty()) {
            acceptWhole(whole);
            return;
        }
        if (acceptMode() == AcceptSave && (!writable(selectedFiles().value(0)) || !linkReplaceConfirmed()))
            return;
        QFileDialog::accept();
    }

private:
    // The path of the name field's text taken whole (see quotedList); empty
    // where Qt's reading stands: files chosen in the list, no quote in the
    // text, or a list of names.
    QString wholeName() const
    {
        const QString text = nameField ? nameField->text() : QString();
        if (!text.contains(QLatin1Char('"')) || (!typed && list->selectionModel()->hasSelection()))
            return QString();
        QString path = directory().absoluteFilePath(text);
        const QFileInfo info(path);
        if (!defaultSuffix().isEmpty() && !info.isDir() && !info.fileName().contains(QLatin1Char('.')))
            path += QLatin1Char('.') + defaultSuffix();
        if (fileMode() == ExistingFiles && quotedList(text) && !QFileInfo::exists(path))
            return QString();
        return path;
    }

    // Qt's button follows its own reading of the name: for a name taken
    // whole it follows that name.
    void enableForWholeName()
    {
        const QString whole = wholeName();
        auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QPushButton *ok = buttons ? buttons->button(acceptMode() == AcceptSave ? QDialogButtonBox::Save
                                                                               : QDialogButtonBox::Open)
                                  : nullptr;
        if (!whole.isEmpty() && ok)
            ok->setEnabled(acceptMode() == AcceptSave || QFileInfo::exists(whole));
    }

    // As Qt takes a name it reads: a folder opens; a file to open must be
    // there, one to save is refused or asked about.
    void acceptWhole(const QString &path)
    {
        const QFileInfo info(path);
        if (info.isDir()) {
            setDirectory(path);
            nameField->clear();
            return;
        }
        if (acceptMode() == AcceptOpen && !info.exists()) {
            warningBox(windowTitle(), QFileDialog::tr("%1\nFile not found.\nPlease verify the "
                                                      "correct file name was given.")
                                          .arg(info.fileName()));
            return;
        }
        if (acceptMode() == AcceptSave
            && (!writable(path)
                || (!testOption(DontConfirmOverwrite) && fileNameTaken(path) && !confirmReplace(windowTitle(), path))))
            return;
        chosen = QStringList{path};
        QDialog::accept();
    }

    // A name the user may not write (fileWriteRefusal) is refused before Qt
    // asks whether to replace the file; the dialog stays for another name.
    bool writable(const QString &file)
    {
        const QString refusal = fileWriteRefusal(file);
        if (refusal.isEmpty())
            return true;
        warningBox(windowTitle(),
                   QStringLiteral("%1: %2. Выберите другое имя.").arg(QDir::toNativeSeparators(file), refusal));
        return false;
    }

    // Qt asks about a file it finds through a link by the name chosen, and
    // not at all about a link to nowhere; a name that leads through a link
    // is asked about here, naming the file it leads to. "Да" leaves that
    // file to be written without Qt's question; a link to a folder opens
    // the folder.
    bool linkReplaceConfirmed()
    {
        const QStringList files = selectedFiles();
        const QString file = files.value(0);
        if (testOption(DontConfirmOverwrite) || files.size() != 1 || QFileInfo(file).isDir() || !fileNameTaken(file)
            || writtenFile(file) == file)
            return true;
        if (!confirmReplace(windowTitle(), file))
            return false;
        setOption(DontConfirmOverwrite);
        return true;
    }

    QLineEdit *nameField = nullptr;
    QListView *list = nullptr;
    bool typed = false;
    // The name taken whole, once accepted.
    QStringList chosen;
};

// The files chosen, and the filter they were chosen with; none when the
// dialog was cancelled.
QStringList chooseFiles(QWidget *parent, const QString &caption, const QString &path, const QString &filter,
                        QFileDialog::FileMode mode, QString *selectedFilter = nullptr,
                        const QString &defaultSuffix = QString(), QFileDialog::Options options = {})
{
    CFileDialog dialog(parent, caption, path, filter);
    dialog.setOptions(options);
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

// Qt's print button leads to Qt's look at the output file, which opens it;
// a file's name is looked at here instead (see newPrintDialog).
class CPrintDialog : public QPrintDialog
{
public:
    CPrintDialog(QPrinter *printer, QWidget *parent) : QPrintDialog(printer, parent)
    {
        fileName = findChild<QLineEdit *>(QStringLiteral("filename"));
        auto *buttons = findChild<QDialogButtonBox *>();
        if (!fileName || !buttons)
            return;
        disconnect(buttons, &QDialogButtonBox::accepted, this, nullptr);
        connect(buttons, &QDialogButtonBox::accepted, this, &CPrintDialog::print);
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
        const QString chosen = chooseFiles(this, QPrintDialog::tr("Print To File ..."), fileName->text(), QString(),
                                           QFileDialog::AnyFile, nullptr, QString(),
                                           QFileDialog::DontConfirmOverwrite)
                                   .value(0);
        if (chosen.isEmpty())
            return;
        fileName->setText(chosen);
        if (auto *printers = findChild<QComboBox *>(QStringLiteral("printers")))
            printers->setCurrentIndex(printers->count() - 1);
    }

    void print()
    {
        // A printer: Qt's look at its options, then its accept.
        if (!fileName->isEnabled()) {
            if (!QMetaObject::invokeMethod(this, "_q_checkFields"))
                accept();
            return;
        }
        // Qt takes a relative name in the home folder.
        const QString name = fileName->text();
        const QString path = QDir::isRelativePath(name) ? QDir::homePath() + QDir::separator() + name : name;
        const QString refusal = fileWriteRefusal(path);
        if (!refusal.isEmpty()) {
            criticalBox(QStringLiteral("Печать"), QStringLiteral("Печать не начата: «%1»: %2.").arg(path, refusal));
            return;
        }
        if (fileNameTaken(path) && !confirmReplace(windowTitle(), path))
            return;
        accept();
    }

    QLineEdit *fileName = nullptr;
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
            if (dialogs().printDialog(printer, shown)) {
                preview->print();
                shown->accept();
            }
        });
    }
    return dialog;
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
