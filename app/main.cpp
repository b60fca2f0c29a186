#include "app/mainwindow.h"
#include "model/qttranslation.h"
#include "scripting/scriptinterpreter.h"
#include "transport/factory.h"

#include <QApplication>

#include <optional>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installQtTranslator(&app);
    useRussianLocale();
    installNodeServices();
    std::optional<MainWindow> window(std::in_place);
    window->show();
    // A thread of a script inside one long call of C code does not keep the
    // program from ending.
    return endScripting(app.exec(), [&window] { window.reset(); });
}
