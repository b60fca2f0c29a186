#pragma once

// The settings dialog: every setting in four tabs; OK writes what the user
// changed to the settings file and announces the change. A value the file
// holds wrongly (a counter, the author's identifier, the timeout) shows as
// it stands there, in red; an operational day that is no date shows as
// unset. OK keeps each until the user gives another.

#include "ui_OptionsForm.h"

#include <QDialog>
#include <QHash>

class OptionsForm : public QDialog, private Ui::OptionsForm
{
    Q_OBJECT

public:
    explicit OptionsForm(QWidget *parent = nullptr);

    // Fills the fields from the settings file and shows the dialog; page 1,
    // 2 or 3 opens it on the operational day, the processing system or the
    // execution mode. A file that cannot be read is reported instead.
    void load(int page);
    // OK: refuses a day typed that is no date, a timeout typed that is not
    // a positive whole number, an author typed that is not ten digits and a
    // counter typed below 1, asks before a counter is set below the number
    // it has reached, and closes only once the settings are written.
    void accept() override;
    // Whether the dialog is open with values typed that OK would write, or
    // refuse.
    bool holdsChanges();
    // OK, as the user gives it; false, with the dialog open and the user
    // told why, when nothing was written.
    bool saveChanges();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void optionsChanged();

public slots:
    void saveSlot(int result);

private:
    struct CounterField;
    struct TextField;
    QList<TextField> textFields();
    bool edited(const QLineEdit *edit) const;
    // The settings the user changed, each with the value OK writes.
    QList<QPair<QString *, QString>> changes();
    bool counterAccepted(const CounterField &counter);
    bool dayAccepted();
    bool timeoutAccepted();
    bool authorAccepted();
    bool store();
    bool dayUnset() const;
    void refuse(QWidget *field, const QString &text);

    // What the fields showed when filled from the file.
    QHash<const QLineEdit *, QString> shownTexts;
    QString loadedDay;
    QString loadedSystemCode;
    QString loadedExecMode;
};
