#pragma once

// The interpreter as the main window starts it (the gateway "gate" and every
// scripting class), with a console that collects what scripts write.

#include "scripting/scriptgateway.h"

#include <QPlainTextEdit>
#include <QStringList>

class ScriptRunner
{
public:
    ScriptRunner()
    {
        gateway.initPython();
        gateway.setOutput(&console, &console);
    }

    // Runs a script as the script panel does; the lines it wrote to
    // standard output and standard error, in order.
    QStringList run(const QString &text)
    {
        gateway.run(text);
        const QString written = console.toPlainText();
        return written.isEmpty() ? QStringList() : written.split(QLatin1Char('\n'));
    }

    CScriptGateway gateway;
    QPlainTextEdit console;
};
