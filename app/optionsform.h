#pragma once

// The settings dialog: every setting in four tabs; OK writes them to the
// settings file and announces the change. An operational day that is no
// date shows as unset, and OK keeps it until the user picks one.

#include "ui_OptionsForm.h"

#include <QDialog>

class OptionsForm : public QDialog, private Ui::OptionsForm
{
    Q_OBJECT

public:
    explicit OptionsForm(QWidget *parent = nullptr);

    // Fills the fields from the settings file and shows the dialog; page 1,
    // 2 or 3 opens it on the operational day, the processing system or the
    // execution mode. A file that cannot be read is reported instead.
    void load(int page);
    // OK: refuses a timeout that is not a positive whole number and a
    // counter below 1, asks before a counter is set below the number it
    // has reached, and closes only once the settings are written.
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void optionsChanged();

public slots:
    void saveSlot(int result);

private:
    struct CounterField;
    bool counterAccepted(const CounterField &counter);
    bool timeoutAccepted();
    bool store();
    bool dayUnset() const;
    void refuse(QWidget *field, const QString &text);
    int changedCounters() const;

    QString loadedEdNo;
    QString loadedFileNum;
};
