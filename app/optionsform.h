#pragma once

// The settings dialog: every setting in four tabs; OK writes them to the
// settings file and announces the change.

#include "ui_OptionsForm.h"

#include <QDialog>

class OptionsForm : public QDialog, private Ui::OptionsForm
{
    Q_OBJECT

public:
    explicit OptionsForm(QWidget *parent = nullptr);

    // Fills the fields from the settings file and shows the dialog; page 1,
    // 2 or 3 opens it on the operational day, the processing system or the
    // execution mode.
    void load(int page);
    // OK: refuses a timeout that is not a positive whole number, and asks
    // before a counter is set below the number it has reached.
    void accept() override;

signals:
    void optionsChanged();

public slots:
    void saveSlot(int result);

private:
    struct CounterField;
    bool counterAccepted(const CounterField &counter);
    bool timeoutAccepted();
    void refuse(QWidget *field, const QString &text);
    int changedCounters() const;

    QString loadedEdNo;
    QString loadedFileNum;
};

// Tells the user, the first time only, that the settings file cannot be
// written, so that settings and numbers are not kept.
void reportSettingsNotWritten();
