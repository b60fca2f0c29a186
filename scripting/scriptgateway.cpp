#include "scripting/scriptgateway.h"

#include "model/ced.h"
#include "scripting/scriptclasses.h"
#include "scripting/scriptinterpreter.h"

#include <QPlainTextEdit>

#include <iostream>

QList<CED *> outList;
const QString kGatewayName = QStringLiteral("gate");
CScriptDocuments *epdViewPair = nullptr;
CScriptDocuments *esidViewPair = nullptr;

namespace {

// Each complete line of the buffer becomes a paragraph of the console and a
// line of the process's standard error, in UTF-8.
void writeLines(QPlainTextEdit *console, QString &buffer, const QString &text)
{
    if (!console)
        return;
    buffer += text;
    int end;
    while ((end = buffer.indexOf(QLatin1Char('\n'))) >= 0) {
        const QString line = buffer.left(end);
        console->appendPlainText(line);
        const QByteArray utf8 = line.toUtf8();
        std::cerr.write(utf8.constData(), utf8.size()) << std::endl;
        buffer.remove(0, end + 1);
    }
}

} // namespace

CScriptGateway::CScriptGateway() : name(kGatewayName) {}

CScriptGateway::~CScriptGateway()
{
    cleanup();
}

void CScriptGateway::initPython()
{
    CScriptInterpreter *python = CScriptInterpreter::instance();
    if (started || !python->init())
        return;
    started = true;
    python->registerClasses(scriptClasses());
    python->registerClass(&staticMetaObject, &createDecorator<CScriptGateway>);
    python->addObject(name, this);
    connect(python, &CScriptInterpreter::pythonStdOut, this, &CScriptGateway::stdOutSlot);
    connect(python, &CScriptInterpreter::pythonStdErr, this, &CScriptGateway::stdErrSlot);
    python->evalScript(QStringLiteral("from PythonQt.QtCore import *"));
    flushOutput();
    clearOutList();
}

void CScriptGateway::setOutput(QPlainTextEdit *out, QPlainTextEdit *err)
{
    this->out = out;
    this->err = err;
}

void CScriptGateway::setViewPairs(CScriptDocuments *epd, CScriptDocuments *esid)
{
    epdViewPair = epd;
    esidViewPair = esid;
}

QVariant CScriptGateway::run(const QString &text)
{
    clearOutList();
    if (err)
        err->clear();
    QVariant value;
    if (started)
        value = CScriptInterpreter::instance()->evalScript(text);
    else
        stdErrSlot(QStringLiteral("Интерпретатор Python не запущен: сценарий не выполнен.\n"));
    flushOutput();
    return value;
}

void CScriptGateway::flushOutput()
{
    if (!outBuffer.isEmpty())
        stdOutSlot(QStringLiteral("\n"));
    if (!errBuffer.isEmpty())
        stdErrSlot(QStringLiteral("\n"));
}

void CScriptGateway::cleanup()
{
    if (!started)
        return;
    started = false;
    CScriptInterpreter *python = CScriptInterpreter::instance();
    python->disconnect(this);
    python->removeVariable(name);
    clearOutList();
}

void CScriptGateway::stdOutSlot(const QString &str)
{
    writeLines(out, outBuffer, str);
}

void CScriptGateway::stdErrSlot(const QString &str)
{
    writeLines(err, errBuffer, str);
}

void CScriptGateway::clearOutList()
{
    qDeleteAll(outList);
    outList.clear();
}
