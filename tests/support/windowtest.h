#pragma once

// Helpers for tests that drive windows offscreen: scripted answers for the
// dialog seam, and screenshots under build/screenshots/.

#include "model/node.h"
#include "shell/dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QQueue>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <utility>

Q_DECLARE_METATYPE(CNode *)

// Lets QSignalSpy record the editors' edChanged(QTableView *, CNode *, int).
inline void registerEdChangedTypes()
{
    qRegisterMetaType<CNode *>();
    qRegisterMetaType<QTableView *>();
}

// Saves what the widget shows to build/screenshots/<name>.png.
inline bool saveScreenshot(QWidget *widget, const QString &name)
{
    const QString dir = QStringLiteral(PELMORA_BINARY_DIR "/screenshots");
    return QDir().mkpath(dir) && widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Types text key by key; characters beyond ASCII go as key events that
// carry only their text, as an input method delivers them.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Keys into a field as a user gives them: "^" is Ctrl+A, "\t" Tab, "\x7f"
// Delete, "<" Left, "$" End, and what follows "=" goes to the clipboard and
// is pasted with Ctrl+V.
inline void enterKeys(QWidget *field, const QString &keys)
{
    for (int i = 0; i < keys.size(); ++i) {
        const QChar key = keys.at(i);
        if (key == QLatin1Char('^')) {
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        } else if (key == QLatin1Char('\t')) {
            QTest::keyClick(field, Qt::Key_Tab);
        } else if (key == QLatin1Char('\x7f')) {
            QTest::keyClick(field, Qt::Key_Delete);
        } else if (key == QLatin1Char('<')) {
            QTest::keyClick(field, Qt::Key_Left);
        } else if (key == QLatin1Char('$')) {
            QTest::keyClick(field, Qt::Key_End);
        } else if (key == QLatin1Char('=')) {
            QGuiApplication::clipboard()->setText(keys.mid(i + 1));
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            return;
        } else {
            QTest::keyClick(field, key.toLatin1());
        }
    }
}

// What a file dialog showed once a name was typed: its button to open or
// save, and the folder it shows when it stays open after the Return.
struct CFileDialogSeen
{
    bool buttonEnabled = false;
    QString buttonText;
    QString folder;
};

// Types name into the name field of the file dialog that opens next, as a
// user types or pastes it, and presses Return; a dialog still open then is
// cancelled. What it showed goes to seen.
inline void typeIntoFileDialog(const QString &name, CFileDialogSeen *seen = nullptr)
{
    QTimer::singleShot(0, [name, seen] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            QFAIL("no file dialog");
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QApplication::setActiveWindow(dialog);
        if (field)
            field->setFocus();
        if (field && QTest::qWaitFor([field] { return field->hasFocus(); })) {
            field->selectAll();
            typeText(field, name);
            const auto *buttons = dialog->findChild<QDialogButtonBox *>();
            const QPushButton *open = buttons->button(QDialogButtonBox::Open);
            const QPushButton *button = open ? open : buttons->button(QDialogButtonBox::Save);
            if (seen) {
                seen->buttonEnabled = button->isEnabled();
                seen->buttonText = button->text();
            }
            QTest::keyClick(field, Qt::Key_Return);
        }
        if (seen && dialog->isVisible())
            seen->folder = dialog->directory().absolutePath();
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Records the text of every box that Qt's own dialogs show while it
// lives, and closes each with its escape button.
class CBoxesSeen
{
public:
    CBoxesSeen()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->reject();
            }
        });
        timer.start(10);
    }

    QStringList texts;

private:
    QTimer timer;
};

// Moves a shown window as the window manager does, through its native
// window: Qt takes it for no move of the program's own (Qt::WA_Moved).
// Whether the window reached to; it stands at to once the move is told.
inline bool moveAsWindowManager(QWidget *window, const QPoint &to)
{
    QWindow *native = window->windowHandle();
    if (!native)
        return false;
    native->setPosition(to);
    return QTest::qWaitFor([window, to] { return window->geometry().topLeft() == to; });
}

// Answers every dialog from queues filled by the test and records what was
// asked; installed for its lifetime. A box without a queued answer gets
// its default button (or Ok); a file chooser without one is cancelled.
class CScriptedDialogs : public CDialogs
{
public:
    CScriptedDialogs() { setDialogs(this); }
    ~CScriptedDialogs() override { setDialogs(nullptr); }

    QMessageBox::StandardButton message(const CMessage &box) override
    {
        asked();
        messages.append(box);
        if (!buttons.isEmpty())
            return buttons.dequeue();
        return box.defaultButton != QMessageBox::NoButton ? box.defaultButton : QMessageBox::Ok;
    }
    QString inputText(QWidget *, const QString &, const QString &, const QString &, bool *ok) override
    {
        asked();
        *ok = !texts.isEmpty();
        return *ok ? texts.dequeue() : QString();
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        asked();
        return files.isEmpty() ? QString() : files.dequeue();
    }
    QStringList openFileNames(QWidget *, const QString &, const QString &, const QString &) override
    {
        asked();
        return files.isEmpty() ? QStringList() : files.dequeue().split(QLatin1Char('\n'));
    }
    QString saveFileName(QWidget *, const QString &, const QString &path, const QString &,
                         QString *selectedFilter, const QString &defaultSuffix) override
    {
        asked();
        proposedPaths.append(path);
        defaultSuffixes.append(defaultSuffix);
        if (selectedFilter && !filters.isEmpty())
            *selectedFilter = filters.dequeue();
        return files.isEmpty() ? QString() : files.dequeue();
    }
    // Accepted when pdfPath is set: the printer then writes that PDF file.
    bool printDialog(QPrinter *printer, QWidget *) override
    {
        ++printDialogs;
        aimAtPdf(printer);
        return !pdfPath.isEmpty();
    }
    // Paints once, as the preview does when it opens.
    void printPreview(QPrinter *printer, const std::function<void(QPrinter *)> &paint) override
    {
        ++previews;
        aimAtPdf(printer);
        paint(printer);
    }
    void beep() override { ++beeps; }

    QQueue<QMessageBox::StandardButton> buttons;
    QQueue<QString> texts;
    // Open: one entry per dialog, several names joined by '\n'.
    QQueue<QString> files;
    QQueue<QString> filters;
    QString pdfPath;
    // The pages the user asks for, from and to, 0 and 0 for all.
    QPair<int, int> pageRange{0, 0};
    // Done once, at the next box or chooser, before it is answered: what
    // goes on while the user thinks.
    std::function<void()> beforeNextAnswer;

    QList<CMessage> messages;
    QStringList proposedPaths;
    // Given to each save chooser; the name answered is taken as typed.
    QStringList defaultSuffixes;
    int printDialogs = 0;
    int previews = 0;
    int beeps = 0;

private:
    void asked()
    {
        if (const std::function<void()> what = std::exchange(beforeNextAnswer, nullptr))
            what();
    }
    void aimAtPdf(QPrinter *printer) const
    {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfPath);
        printer->setFromTo(pageRange.first, pageRange.second);
    }
};
