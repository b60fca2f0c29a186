#pragma once

// The application's side of scripting: starts the interpreter, registers the
// scripting classes, puts itself into __main__ as "gate", runs script texts
// and turns the interpreter's output into console lines.
//
// A panel drives it with setOutput (the console), run (a script text; the
// console is cleared first and receives the output line by line), stop and the
// script output list outList, which holds the messages the last run saved;
// copyOutList gives the panel copies of its own to file.
//
// The public slots are what scripts see on "gate", in this order; slots
// named py_get_X / py_set_X are the attributes X and act on their first
// argument (the object "gate" itself), never on the object they are called on.

#include "shell/consoletext.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

class CED;
class CED101;
class CED103;
class CED104;
class CScriptDocuments;
class QPlainTextEdit;

// The messages produced by the last run; owned by the list, never null.
extern QList<CED *> outList;
// The name of the gateway in __main__.
extern const QString kGatewayName;
// The main window's payment and service table pairs; null until set.
extern CScriptDocuments *epdViewPair;
extern CScriptDocuments *esidViewPair;

// A copy of every listed message, in order, owned by the caller.
QList<CED *> copyOutList();

// The tables' documents by kind (CNode::docType: 1 and 4 the payment pair,
// 2 and 5 the service pair; other kinds select nothing).
int selectedCount(int kind);
CED *selectedEd(int i, int kind);
CED *currentEd(int kind);
// The focused table's current document, the payment pair first.
CED *focusedEd();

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
    // output is dropped while none is set. A stream with a console also
    // goes to the process's standard error.
    void setOutput(QPlainTextEdit *out, QPlainTextEdit *err);
    static void setViewPairs(CScriptDocuments *epd, CScriptDocuments *esid);

    // Empties the output list and the console, runs the text in __main__
    // (whose globals persist from run to run), then writes out partial lines.
    // A run that was stopped ends with a line that says so.
    QVariant run(const QString &text);
    // Stops the running script: KeyboardInterrupt is raised in it; at a
    // second stop, or with always, at every line until it has ended. What
    // it listed so far stays listed.
    void stop(bool always = false);
    // A pending partial line of each stream becomes a line of its own.
    void flushOutput();
    // Disconnects the output, removes "gate" and empties the output list.
    void cleanup();

public slots:
    void stdOutSlot(const QString &str);
    void stdErrSlot(const QString &str);
    void clearOutList();
    // Delete every loaded payment (service) document; nothing while the
    // tables are not set.
    virtual void clearEpd();
    virtual void clearEsid();
    // The scripts of the selected rows of the focused table's kind, each
    // after a line feed; also written to standard output. A row that gives
    // no script, and an empty selection, are errors on standard error.
    QString genScript();
    QString updateKey(const QString &bik, const QString &ls, bool isUbr);
    // Modal boxes titled "Сценарий".
    void warning(const QString &message);
    void error(const QString &message);
    void info(const QString &message);
    QByteArray toBase64(const QByteArray &array);
    QByteArray fromBase64(const QByteArray &array);
    // The next output file name; advances the file counter.
    QString getFileName(const QString &preffix);
    // Urgent payments from the template for the participants of the current
    // ED374 of the service table, into the output list.
    void genBesp(CED101 *epd, const QStringList &tuList, const QStringList &typeList);
    void genBesp(CED103 *epd, const QStringList &tuList, const QStringList &typeList);
    void genBesp(CED104 *epd, const QStringList &tuList, const QStringList &typeList);
    // The next message number; advances the counter.
    QString getEdNo();
    QString py_get_edNo(CScriptGateway *o);
    QString getEdDate();
    QString py_get_edDate(CScriptGateway *o);
    QString getEdAuthor();
    QString py_get_edAuthor(CScriptGateway *o);
    QString getSystemCode();
    QString py_get_systemCode(CScriptGateway *o);
    QString getInDir();
    QString py_get_inDir(CScriptGateway *o);
    QString getOutDir();
    QString py_get_outDir(CScriptGateway *o);
    QString getTime();
    QString py_get_time(CScriptGateway *o);
    QString getTimeUtc();
    QString py_get_timeUtc(CScriptGateway *o);
    // What a message file declares: its encoding, its root element's name;
    // empty for a file that cannot be read.
    QString encoding(const QString &fileName);
    QString type(const QString &fileName);
    // Runs the stored script with that alias in __main__ with parameters set
    // to params (they stay so); an unknown alias runs nothing.
    virtual QVariant evalScript(const QString &alias, const QStringList &params);
    QStringList getParameters();
    void setParameters(const QStringList &value);
    QStringList py_get_parameters(CScriptGateway *o);
    void py_set_parameters(CScriptGateway *o, const QStringList &value);
    void beep();

private:
    // What the streams wrote while a run took no output, into the consoles.
    void showBacklog(const CConsoleText::CBacklog &backlog);
    void makePayments(CED *epd, const QStringList &tuList, const QStringList &typeList);
    // The gateway an attribute works on; null (with an error line) for None.
    CScriptGateway *attributeOwner(CScriptGateway *o, const char *attribute);
    // What get gives for the gateway of an attribute; empty for None.
    QString attributeOf(CScriptGateway *o, const char *attribute, QString (CScriptGateway::*get)());

    const QString name;
    QPointer<QPlainTextEdit> out;
    QPointer<QPlainTextEdit> err;
    QStringList parameters;
    bool started = false;
    int evalDepth = 0;
};
