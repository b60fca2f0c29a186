/*
 * Exposes the application to Python scripts as one object registered under the name held in
 * kGatewayName, and passes the interpreter's standard output and error to the consoles given by
 * setOutput. initPython must run before run or evalScript can evaluate anything, and cleanup
 * undoes it. Scripts reach the documents selected in two table pairs, set by setViewPairs, through
 * the kind-based helpers, and draw numbers and identity values from the settings. Payments made by
 * genBesp collect in the file-wide outList, which this code owns and empties at every run, start
 * and cleanup.
 */
#include "scripting/scriptgateway.h"

#include "messages/besp/ed374.h"
#include "messages/payment/ed101.h"
#include "messages/payment/ed103.h"
#include "messages/payment/ed104.h"
#include "model/formatting.h"
#include "model/settings.h"
#include "scripting/bespgenerator.h"
#include "scripting/decorators.h"
#include "scripting/scriptclasses.h"
#include "scripting/scriptdatabase.h"
#include "scripting/scriptgenerator.h"
#include "scripting/scriptinterpreter.h"
#include "shell/consoletext.h"
#include "shell/dialogs.h"
#include "shell/scriptdocuments.h"
#include "transport/ufebsreader.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QPlainTextEdit>

// Owns its messages: clearOutList deletes them, so a caller that needs them after the next run
// must take copyOutList's clones.
QList<CED *> outList;
const QString kGatewayName = QStringLiteral("gate");
// Neither pair is owned here; a null pair makes every lookup for its kinds return no document and
// a count of zero.
CScriptDocuments *epdViewPair = nullptr;
CScriptDocuments *esidViewPair = nullptr;

namespace {

const QString kBoxTitle = QStringLiteral("Сценарий");
// Stored scripts calling each other through evalScript nest at most this deep.
const int kMaxEvalDepth = 32;

// A stream's text into its console; dropped while there is none.
void show(QPlainTextEdit *console, int stream, const QString &text)
{
    // Text for a stream whose console is null is lost, not queued.
    if (console)
        CConsoleText::of(console)->write(stream, text);
}

// The table pair that shows documents of a kind, or null.
CScriptDocuments *pairOf(int kind)
{
    // Kinds 1 and 4 use the EPD pair, 2 and 5 the ESID pair; any other kind, including the 0 that
    // genScript uses when nothing is focused, gets null.
    switch (kind) {
    case 1:
    case 4:
        return epdViewPair;
    case 2:
    case 5:
        return esidViewPair;
    default:
        return nullptr;
    }
}

// A value drawn from a counter of the settings; a draw that failed is an
// error line, and the script gets an empty text.
QString counterValue(const QString &value, const QString &error)
{
    // An empty value is how a failed draw shows; the warning carries the reason the settings gave.
    if (value.isEmpty())
        scriptWarning(QStringLiteral("Ошибка: номер не получен: %1").arg(error));
    return value;
}

// The day or author of the settings file, read again when it changed; one
// that fault finds wrong is an error line, and the script gets an empty
// text.
QString identityValue(const QString &value, QString (*fault)(), const char *name)
{
    QString error;
    // A failed reload keeps its own error text; only after a successful reload is the value
    // checked by fault.
    if (Settings::reloadIdentity(&error))
        error = fault();
    if (error.isEmpty())
        return value;
    scriptWarning(QStringLiteral("Ошибка: %1 не получен: %2").arg(QString::fromUtf8(name), error));
    return QString();
}

QString timeOfDay(const QDateTime &now)
{
    return now.toString(QStringLiteral("hh:mm:ss"));
}

QString bespError(const QString &problem)
{
    return QStringLiteral("Ошибка: текущее ЭС %1.\nДля генерации срочных платежей выберите в таблице "
                          "\"ЭСИД\" ED374 и повторите исполнение сценария.")
        .arg(problem);
}

} // namespace

QList<CED *> copyOutList()
{
    QList<CED *> copies;
    // clone yields a CNode; a clone that is not a CED is deleted, so the list holds only messages,
    // and the caller owns them.
    for (CED *ed : qAsConst(outList)) {
        CNode *copy = ed->clone();
        if (auto *message = dynamic_cast<CED *>(copy))
            copies << message;
        else
            delete copy;
    }
    return copies;
}

int selectedCount(int kind)
{
    CScriptDocuments *pair = pairOf(kind);
    return pair ? pair->selectedCount(kind) : 0;
}

CED *selectedEd(int i, int kind)
{
    CScriptDocuments *pair = pairOf(kind);
    return pair ? pair->selected(i, kind) : nullptr;
}

CED *currentEd(int kind)
{
    CScriptDocuments *pair = pairOf(kind);
    return pair ? pair->current(kind) : nullptr;
}

CED *focusedEd()
{
    // The EPD pair's focused document wins; the ESID pair is asked only when the EPD pair has
    // none.
    CED *ed = epdViewPair ? epdViewPair->focused() : nullptr;
    if (!ed && esidViewPair)
        ed = esidViewPair->focused();
    return ed;
}

CScriptGateway::CScriptGateway() : name(kGatewayName) {}

CScriptGateway::~CScriptGateway()
{
    cleanup();
}

void CScriptGateway::initPython()
{
    CScriptInterpreter *python = CScriptInterpreter::instance();
    // Starts once; when the interpreter fails to start, started stays false, run then only reports
    // that the script was not run, and cleanup does nothing.
    if (started || !python->init())
        return;
    started = true;
    python->registerClasses(scriptClasses());
    python->registerClass(&staticMetaObject, &createDecorator<CScriptGateway>);
    python->addObject(name, this);
    // Output from the import is flushed and the list emptied so the first script starts on a clean
    // line with no leftover payments.
    python->evalScript(QStringLiteral("from PythonQt.QtCore import *"));
    flushOutput();
    clearOutList();
}

void CScriptGateway::setOutput(QPlainTextEdit *out, QPlainTextEdit *err)
{
    this->out = out;
    this->err = err;
    for (QPlainTextEdit *console : {out, err})
        if (console)
            CConsoleText::of(console);
    CScriptInterpreter *python = CScriptInterpreter::instance();
    // Dropping the earlier connections first keeps a second setOutput from doubling every line;
    // the lambdas read out and err when called, so they follow later changes.
    python->disconnect(this);
    python->setEcho(out != nullptr, err != nullptr);
    connect(python, &CScriptInterpreter::pythonStdOut, this, [this](const QString &text) { show(this->out, 0, text); });
    connect(python, &CScriptInterpreter::pythonStdErr, this, [this](const QString &text) { show(this->err, 1, text); });
    connect(python, &CScriptInterpreter::pythonBacklog, this, &CScriptGateway::showBacklog);
}

void CScriptGateway::showBacklog(const CConsoleText::CBacklog &backlog)
{
    // One widget for both streams gets the backlog once, as a whole, rather than twice split by
    // stream.
    if (out && out == err) {
        CConsoleText::of(out)->write(backlog);
        return;
    }
    if (out)
        CConsoleText::of(out)->write(backlog, 0);
    if (err)
        CConsoleText::of(err)->write(backlog, 1);
}

void CScriptGateway::setViewPairs(CScriptDocuments *epd, CScriptDocuments *esid)
{
    epdViewPair = epd;
    esidViewPair = esid;
}

QVariant CScriptGateway::run(const QString &text)
{
    // Each run starts with no payments from the previous one and an empty error console.
    clearOutList();
    if (err)
        err->clear();
    QVariant value;
    CScriptInterpreter *python = CScriptInterpreter::instance();
    if (started)
        value = python->evalScript(text);
    else
        stdErrSlot(QStringLiteral("Интерпретатор Python не запущен: сценарий не выполнен.\n"));
    // Closing a line left open makes the next message start on a line of its own.
    flushOutput();
    // The stop message is written only when the interpreter ran and reports that it was
    // interrupted.
    if (started && python->interrupted())
        stdErrSlot(QStringLiteral("Сценарий остановлен пользователем.\n"));
    return value;
}

void CScriptGateway::stop(bool always)
{
    CScriptInterpreter::instance()->interrupt(always);
}

void CScriptGateway::flushOutput()
{
    if (out && CConsoleText::of(out)->lineOpen(0))
        stdOutSlot(QStringLiteral("\n"));
    if (err && CConsoleText::of(err)->lineOpen(1))
        stdErrSlot(QStringLiteral("\n"));
}

void CScriptGateway::cleanup()
{
    // Without a started interpreter there is nothing to disconnect or remove, which also covers
    // the destructor after a failed start.
    if (!started)
        return;
    started = false;
    CScriptInterpreter *python = CScriptInterpreter::instance();
    python->disconnect(this);
    python->setEcho(false, false);
    python->removeVariable(name);
    clearOutList();
}

CScriptGateway *CScriptGateway::attributeOwner(CScriptGateway *o, const char *attribute)
{
    // Python can pass None in place of the gate object; the warning names the attribute asked for,
    // and callers then return an empty value.
    if (!o)
        scriptWarning(QStringLiteral("Ошибка: атрибут %1 запрошен у None вместо gate.").arg(QLatin1String(attribute)));
    return o;
}

QString CScriptGateway::attributeOf(CScriptGateway *o, const char *attribute, QString (CScriptGateway::*get)())
{
    return attributeOwner(o, attribute) ? (o->*get)() : QString();
}

// The read-only attributes of "gate", each through its getter.
#define GATE_ATTRIBUTE(name, getter)                                   \
    QString CScriptGateway::py_get_##name(CScriptGateway *o)           \
    {                                                                  \
        return attributeOf(o, #name, &CScriptGateway::getter);         \
    }

// Each getter returns an empty text after a warning when called on None.
GATE_ATTRIBUTE(edNo, getEdNo)
GATE_ATTRIBUTE(edDate, getEdDate)
GATE_ATTRIBUTE(edAuthor, getEdAuthor)
GATE_ATTRIBUTE(systemCode, getSystemCode)
GATE_ATTRIBUTE(inDir, getInDir)
GATE_ATTRIBUTE(outDir, getOutDir)
GATE_ATTRIBUTE(time, getTime)
GATE_ATTRIBUTE(timeUtc, getTimeUtc)

#undef GATE_ATTRIBUTE

void CScriptGateway::stdOutSlot(const QString &str)
{
    CScriptInterpreter::instance()->write(false, str);
}

void CScriptGateway::stdErrSlot(const QString &str)
{
    CScriptInterpreter::instance()->write(true, str);
}

void CScriptGateway::clearOutList()
{
    qDeleteAll(outList);
    outList.clear();
}

void CScriptGateway::clearEpd()
{
    if (epdViewPair)
        epdViewPair->clearStore();
}

void CScriptGateway::clearEsid()
{
    if (esidViewPair)
        esidViewPair->clearStore();
}

QString CScriptGateway::genScript()
{
    CED *focused = focusedEd();
    // The focused document only picks the kind; its table's selection supplies the documents, and
    // with nothing focused kind 0 gives a count of zero and the warning.
    const int kind = focused ? focused->docType() : 0;
    if (selectedCount(kind) == 0) {
        scriptWarning(QStringLiteral("Ошибка:\nОтсутствуют входные данные для генерации скрипта.\n"
                                     "Выберите в таблице нужные ЭС и повторите исполнение сценария."));
        return QString();
    }
    CScriptGenerator generator;
    QString result;
    for (int i = 0; i < selectedCount(kind); ++i) {
        CED *ed = selectedEd(i, kind);
        QByteArray data;
        QString error;
        QString script;
        // A null document sends an empty buffer to the generator, whose own error then explains
        // it; a failed save skips generation and keeps the save's error.
        if (!ed || ed->saveToBuffer(&data, &error)) {
            script = generator.generate(&data);
            error = generator.errorString();
        }
        // A missing document is named by its row, so the third row, i of 2, reads as "строки 3".
        if (script.isEmpty())
            scriptWarning(QStringLiteral("Ошибка: сценарий для %1 не создан:\n%2")
                              .arg(ed ? ed->nodeName : QStringLiteral("строки %1").arg(i + 1), error));
        else
            result += QLatin1Char('\n') + script;
    }
    // Every generated script follows a newline; the joined text is both printed and returned.
    stdOutSlot(result);
    return result;
}

QString CScriptGateway::updateKey(const QString &bik, const QString &ls, bool isUbr)
{
    return calcAccountKey(bik, ls, isUbr);
}

void CScriptGateway::warning(const QString &message)
{
    dialogs().message({QMessageBox::Warning, kBoxTitle, message});
}

void CScriptGateway::error(const QString &message)
{
    dialogs().message({QMessageBox::Critical, kBoxTitle, message});
}

void CScriptGateway::info(const QString &message)
{
    dialogs().message({QMessageBox::Information, kBoxTitle, message});
}

QByteArray CScriptGateway::toBase64(const QByteArray &array)
{
    return array.toBase64();
}

QByteArray CScriptGateway::fromBase64(const QByteArray &array)
{
    return QByteArray::fromBase64(array);
}

QString CScriptGateway::getFileName(const QString &preffix)
{
    QString error;
    const QString name = Settings::nextFileName(preffix, &error);
    return counterValue(name, error);
}

void CScriptGateway::genBesp(CED101 *epd, const QStringList &tuList, const QStringList &typeList)
{
    makePayments(epd, tuList, typeList);
}

void CScriptGateway::genBesp(CED103 *epd, const QStringList &tuList, const QStringList &typeList)
{
    makePayments(epd, tuList, typeList);
}

void CScriptGateway::genBesp(CED104 *epd, const QStringList &tuList, const QStringList &typeList)
{
    makePayments(epd, tuList, typeList);
}

void CScriptGateway::makePayments(CED *epd, const QStringList &tuList, const QStringList &typeList)
{
    if (!epd) {
        scriptWarning(QStringLiteral("Ошибка: genBesp вызван без образца платежа (None)."));
        return;
    }
    // Kind 5 is the ESID pair's current document, which must be an ED374 both by type and by node
    // name.
    CED *ed = currentEd(5);
    if (!ed) {
        scriptWarning(bespError(QStringLiteral("отсутствует")));
        return;
    }
    auto *participants = dynamic_cast<CED374 *>(ed);
    if (!participants || ed->nodeName != QLatin1String("ED374")) {
        scriptWarning(bespError(ed->nodeName + QStringLiteral(" не является ED374 (\"Информация об участниках БЭСП\")")));
        return;
    }
    CKsnpMap ksnp;
    QString error;
    QStringList skipped;
    // An unreadable KSNP file stops before any payment is made.
    if (!readKsnp(ksnp, ksnpPath(), &error, &skipped)) {
        scriptWarning(QStringLiteral("Ошибка: файл \"%1\" не прочитан: %2.\nСрочные платежи не сформированы.")
                          .arg(QDir::toNativeSeparators(ksnpPath()), error));
        return;
    }
    // Made payments join outList even when some rows were skipped; the generator's error is
    // reported after the skipped lines.
    outList << makeBespPayments(*participants, *epd, tuList, typeList, ksnp, &error, &skipped);
    if (!error.isEmpty())
        skipped << error;
    for (const QString &line : qAsConst(skipped))
        scriptWarning(line);
}

QString CScriptGateway::getEdNo()
{
    QString error;
    const QString number = Settings::nextEdNo(&error);
    return counterValue(number, error);
}

// The day and author are those a number drawn now would take.
QString CScriptGateway::getEdDate()
{
    return identityValue(Settings::EDDate, Settings::edDateError, "операционный день");
}

QString CScriptGateway::getEdAuthor()
{
    return identityValue(Settings::EDAuthor, Settings::edAuthorError, "УИС составителя");
}

QString CScriptGateway::getSystemCode()
{
    return Settings::SystemCode;
}

QString CScriptGateway::getInDir()
{
    return Settings::inDir;
}

QString CScriptGateway::getOutDir()
{
    return Settings::outDir;
}

QString CScriptGateway::getTime()
{
    return timeOfDay(QDateTime::currentDateTime());
}

QString CScriptGateway::getTimeUtc()
{
    return timeOfDay(QDateTime::currentDateTimeUtc());
}

QString CScriptGateway::encoding(const QString &fileName)
{
    return usableFileName(fileName) ? CUfebsReader(true).encoding(fileName) : QString();
}

QString CScriptGateway::type(const QString &fileName)
{
    return usableFileName(fileName) ? CUfebsReader(true).rootName(fileName) : QString();
}

QVariant CScriptGateway::evalScript(const QString &alias, const QStringList &params)
{
    // The parameters are set before the lookup and stay after the call, so a nested call replaces
    // its caller's list and does not restore it.
    parameters = params;
    bool read = false;
    const QString text = scriptByAlias(alias, &read);
    // A failed read is warned about; it and an unknown alias both give empty text, so nothing is
    // run and null is returned.
    if (!read)
        scriptWarning(QStringLiteral("Ошибка: сценарий \"%1\" не прочитан из хранилища: %2")
                          .arg(alias, scriptDatabaseError()));
    if (text.isEmpty() || !started)
        return QVariant();
    // Depth counts active nested evaluations: with 32 running, the 33rd is refused with a warning
    // and null.
    if (evalDepth >= kMaxEvalDepth) {
        scriptWarning(QStringLiteral("Ошибка: сценарий \"%1\" не выполнен: сценарии вызывают друг друга "
                                   "глубже %2 уровней.")
                        .arg(alias)
                        .arg(kMaxEvalDepth));
        return QVariant();
    }
    ++evalDepth;
    const QVariant value = CScriptInterpreter::instance()->evalScript(text);
    --evalDepth;
    // Nested output is flushed so the caller's next line does not continue a line the called
    // script left open.
    flushOutput();
    return value;
}

QStringList CScriptGateway::getParameters()
{
    return parameters;
}

void CScriptGateway::setParameters(const QStringList &value)
{
    parameters = value;
}

QStringList CScriptGateway::py_get_parameters(CScriptGateway *o)
{
    // The same None guard as the text getters; None gets an empty list and a warning.
    return attributeOwner(o, "parameters") ? o->parameters : QStringList();
}

void CScriptGateway::py_set_parameters(CScriptGateway *o, const QStringList &value)
{
    if (attributeOwner(o, "parameters"))
        o->parameters = value;
}

void CScriptGateway::beep()
{
    QApplication::beep();
}
