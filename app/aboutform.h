#pragma once

// The about box: the program and its version, the format album it follows,
// and the runtime of its scripting.

#include "ui_AboutForm.h"

#include <QDialog>

class AboutForm : public QDialog, private Ui::AboutForm
{
    Q_OBJECT

public:
    explicit AboutForm(QWidget *parent = nullptr);

    // The embedded interpreter's version as it reports it ("3.11.2 (main,
    // ...) [GCC ...]") and the name of the scripting layer over it.
    void setScripting(const QString &pythonVersion, const QString &layerName);

private:
    void showLayer(const QString &layerName);
};
