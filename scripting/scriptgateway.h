#pragma once

// The application's side of scripting: starts the interpreter, registers the
// scripting classes, puts itself into __main__ as "gate", runs script texts
// and turns the interpreter's output into console lines.
//
// A panel drives it with setOutput (the console), run (a script text; the
// console is cleared first and receives the output line by line) and the
// script output list outList, which holds the messages the last run saved.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class CED;
class CScriptDocuments;
class QPlainTextEdit;

// The messages produced by the last run; owned by the list.
extern QList<CED *> outList;
// The name of the gateway in __main__.
extern const QString kGatewayName;
// The main window's payment and service table pairs; null until set.
extern CScriptDocuments *epdViewPair;
extern CScriptDocuments *esidViewPair;

class CScriptGateway : public QObject
{
    Q_OBJECT

public:
    // Touches no interpreter: further gateways serve as the class's decorator.
    CScriptGateway();
    ~CScriptGateway() override;

    // Starts the interpreter and registers the classes; called once.
    void initPython();
    // The consoles of standard output and standard error (usually one);
    // output is dropped while none is set.
    void setOutput(QPlainTextEdit *out, QPlainTextEdit *err);
    static void setViewPairs(CScriptDocuments *epd, CScriptDocuments *esid);

    // Empties the output list and the console, runs the text in __main__
    // (whose globals persist from run to run), then writes out partial lines.
    QVariant run(const QString &text);
    // A pending partial line of each stream becomes a line of its own.
    void flushOutput();
    // Disconnects the output, removes "gate" and empties the output list.
    void cleanup();

public slots:
    void stdOutSlot(const QString &str);
    void stdErrSlot(const QString &str);
    void clearOutList();

private:
    const QString name;
    QPointer<QPlainTextEdit> out;
    QPointer<QPlainTextEdit> err;
    QString outBuffer;
    QString errBuffer;
    bool started = false;
};
