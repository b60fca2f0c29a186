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

    // The embedded interpreter's version and copyright notice as it
    // reports them.
    void setPythonVersion(const QString &version, const QString &copyright);
};
