#pragma once

// Where a dialog shown again appears.

class QDialog;

// The dialog, shown again, comes back where it was when it hid: where the
// user or the window manager put it. Qt centres a dialog over its parent at
// each show unless the program itself moved it.
void keepPlace(QDialog *dialog);
