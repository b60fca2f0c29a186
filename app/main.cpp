#include "app/mainwindow.h"
#include "app/programstart.h"
#include "scripting/scriptinterpreter.h"

#include <QApplication>

#include <optional>

int main(int argc, char *argv[])
{
    ignoreWriteSignals();
    QApplication app(argc, argv);
    startProgram(&app);
    std::optional<MainWindow> window(std::in_place);
    window->show();
    // A thread of a script inside one long call of C code does not keep the
    // program from ending.
    return endScripting(app.exec(), [&window] { window.reset(); });
}
