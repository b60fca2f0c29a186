#pragma once

// The child windows the main window opens: the message editors, the find
// dialog and the reconciliation window; and the script generator. The main window asks this registry for
// a maker per kind and creates each window once; a kind without a maker
// leaves its actions disabled.

#include "shell/windowroles.h"

#include <QString>

#include <memory>

class QByteArray;
class QWidget;
class ViewForm;

enum class ChildWindow {
    PaymentEditor,   // the payment messages of the payment message table
    BankOrderEditor, // ED107
    TreeEditor,      // packets and service messages
    Finder,
    Reconciliation,
};

constexpr int kChildWindowKinds = 5;

// Creates the window hidden, as a child of parent; viewForm is the window
// it prints through.
using ChildWindowMaker = QWidget *(*)(ViewForm *viewForm, QWidget *parent);

// Null while the program has no window of that kind.
ChildWindowMaker childWindowMaker(ChildWindow kind);
void setChildWindowMaker(ChildWindow kind, ChildWindowMaker maker);

template <class Window>
QWidget *makeChildWindow(ViewForm *viewForm, QWidget *parent)
{
    return new Window(viewForm, parent);
}

// Turns a saved message or packet into the text of a script that rebuilds
// it; one generator serves every row of a selection.
class CScriptTextGenerator
{
public:
    virtual ~CScriptTextGenerator() = default;
    // Empty when the data holds no message it can rebuild.
    virtual QString generate(QByteArray *data) = 0;
};

using ScriptGeneratorMaker = std::unique_ptr<CScriptTextGenerator> (*)();

// Null while the program has no generator.
ScriptGeneratorMaker scriptGeneratorMaker();
void setScriptGeneratorMaker(ScriptGeneratorMaker maker);
