/*
 * Sets up the process before its first window: write signals are ignored first, then translation,
 * Russian locale and node services are installed.
 */
#include "app/programstart.h"

#include "model/qttranslation.h"
#include "transport/factory.h"

#include <QApplication>

#include <csignal>

void ignoreWriteSignals()
{
    for (const int raisedByWrite : {SIGXFSZ, SIGPIPE})
        std::signal(raisedByWrite, SIG_IGN);
}

void startProgram(QApplication *app)
{
    ignoreWriteSignals();
    installQtTranslator(app);
    useRussianLocale();
    installNodeServices();
}
