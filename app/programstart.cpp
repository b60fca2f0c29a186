#include "app/programstart.h"

#include "model/qttranslation.h"
#include "transport/factory.h"

#include <QApplication>

#include <csignal>

void startProgram(QApplication *app)
{
    for (const int raisedByWrite : {SIGXFSZ, SIGPIPE})
        std::signal(raisedByWrite, SIG_IGN);
    installQtTranslator(app);
    useRussianLocale();
    installNodeServices();
}
