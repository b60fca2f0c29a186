#include "shell/dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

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
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QStringList CDialogs::openFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter)
{
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
}

QString CDialogs::saveFileName(QWidget *parent, const QString &caption, const QString &path,
                               const QString &filter, QString *selectedFilter)
{
    return QFileDialog::getSaveFileName(parent, caption, path, filter, selectedFilter);
}

bool CDialogs::printDialog(QPrinter *printer, QWidget *parent)
{
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void CDialogs::printPreview(QPrinter *printer, const std::function<void(QPrinter *)> &paint)
{
    QPrintPreviewDialog dialog(printer, nullptr, Qt::Window);
    dialog.setSizeGripEnabled(true);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, paint);
    dialog.exec();
}

CDialogs &dialogs()
{
    return installed ? *installed : defaultDialogs;
}

void setDialogs(CDialogs *answers)
{
    installed = answers;
}

void warningBox(const QString &title, const QString &text)
{
    dialogs().message({QMessageBox::Warning, title, text});
}

void criticalBox(const QString &title, const QString &text)
{
    dialogs().message({QMessageBox::Critical, title, text});
}
