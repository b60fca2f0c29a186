#pragma once

// The one seam for the dialogs a test cannot drive: message boxes, input
// boxes, file choosers, the print dialog and the print preview, and the
// beep that refuses the user's input. Windows
// never call Qt's dialogs themselves; they call dialogs(), whose default
// shows Qt's. A test installs its own CDialogs with setDialogs() and answers
// from a script.
//
//     if (dialogs().message({QMessageBox::Warning, tr("Сохранение ЭС"), text,
//                            QMessageBox::Yes | QMessageBox::No}) == QMessageBox::Yes)
//
// Message boxes have no parent window and a fixed size, and show their text
// as plain text, so file names, reader errors and script text reach the
// user as they are.

#include <QMap>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CPrintService;
class QPrintDialog;
class QPrintPreviewDialog;
class QPrinter;
class QWidget;

struct CMessage
{
    CMessage(QMessageBox::Icon icon, const QString &title, const QString &text,
             QMessageBox::StandardButtons buttons = QMessageBox::Ok,
             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
        : icon(icon), title(title), text(text), buttons(buttons), defaultButton(defaultButton)
    {
    }

    QMessageBox::Icon icon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    // Labels in place of the standard ones ("Пропустить" for Ignore, say).
    // Yes, No and Cancel read "Да", "Нет" and "Отмена" unless given here.
    QMap<QMessageBox::StandardButton, QString> labels;
};

class CDialogs
{
public:
    virtual ~CDialogs() = default;

    // The button chosen; the escape button (Cancel, No, the only button)
    // when the box is closed without one.
    virtual QMessageBox::StandardButton message(const CMessage &box);
    // The text entered; ok is false when the box was cancelled.
    virtual QString inputText(QWidget *parent, const QString &title, const QString &label,
                              const QString &text, bool *ok);

    // Empty (or an empty list) when cancelled. The dialog is the
    // program's own on every desktop. A typed name is one name,
    // quotes included, where a file or folder has it; else, where several files may
    // be opened, a text of quoted names alone is a list of them, and a text
    // in outer quotes is the name inside them, quotes it holds included. A
    // relative name is in the dialog's folder, "~" is home; a folder named
    // opens, typed (the name field then emptied) or chosen in the list (the
    // name kept). A name the system cannot take is refused with the reason.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter);
    virtual QStringList openFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                      const QString &filter);
    // selectedFilter names the filter to offer first and receives the one
    // chosen. Names are typed as for openFileName; a file's name without
    // suffix gets defaultSuffix, when given, before the dialog asks whether
    // to replace the file of that name; a name the user may not write
    // (fileWriteRefusal: the file, the one a link names, or its folder) is
    // refused first, and the dialog stays; a link there, dangling or not,
    // is asked about as a file.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &path,
                                 const QString &filter, QString *selectedFilter,
                                 const QString &defaultSuffix = QString());

    // Lets the user set up the printer (newPrintDialog); false when
    // cancelled.
    virtual bool printDialog(QPrinter *printer, QWidget *parent);
    // Shows the pages that paint draws on the printer, for as long as the
    // user keeps the preview open (newPrintPreview).
    virtual void printPreview(QPrinter *printer, const std::function<void(QPrinter *)> &paint);
    // The system's beep.
    virtual void beep();
};

CDialogs &dialogs();
// Installs answers in place of the real dialogs (not owned); null restores
// Qt's.
void setDialogs(CDialogs *answers);

// Tells the clerk where the scheduler did not answer service's question
// (CPrintService::silence).
void tellSilence(const CPrintService &service);

// Qt's print dialog, which opens the output file named in it for writing,
// to see that it can, before it lets the user print: a named pipe there
// blocks it until a reader comes. Here its Print looks at the name first,
// as a save does (fileWriteRefusal): a folder, pipe, socket or device
// there or where a link leads, a file the user may not write, or a folder
// that is missing or not writable, is refused with the program's box and
// the dialog stays; a file or a link there is asked about, and "Да" prints
// in place of the file (the one a link names). Qt's own look then runs
// only for a printer. The name in its field is read as the file choosers
// read a typed one, a relative name in the home folder. Its chooser of the
// file is the program's save chooser, which reads typed names as
// saveFileName does, without the question Print asks. Its slots that ask
// the scheduler about a printer (Print, a printer chosen, its properties)
// ask it first within a bound (CPrintService); where it does not answer,
// Print to a printer is refused and the dialog stays, as it does for a
// printer whose description did not come.
std::unique_ptr<QPrintDialog> newPrintDialog(QPrinter *printer, QWidget *parent);
// Qt's print preview, whose print button asks through dialogs(); it and
// its page setup ask the scheduler first, as the print dialog does.
std::unique_ptr<QPrintPreviewDialog> newPrintPreview(QPrinter *printer,
                                                     const std::function<void(QPrinter *)> &paint);

// Asks whether to replace what has the name path ("Файл … уже существует.
// Заменить?"), naming the file written where the name leads elsewhere
// through a link (writtenFile); true for "Да".
bool confirmReplace(const QString &title, const QString &path);

// The first shown of count lines (lines holds at least those), then how
// many more there are: a long list as a box shows it.
QString boxLines(const QStringList &lines, int count, int shown);

void warningBox(const QString &title, const QString &text);
void criticalBox(const QString &title, const QString &text);
