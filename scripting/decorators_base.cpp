#include "scripting/decorators_base.h"

#include "model/carriedtext.h"
#include "model/editedbytes.h"
#include "model/heldtotals.h"
#include "model/regularfile.h"
#include "scripting/scriptgateway.h"
#include "scripting/scriptinterpreter.h"
#include "transport/ufebsreader.h"

#include <QTextCodec>

#include <memory>
#include <new>

void scriptWarning(const QString &line)
{
    CScriptInterpreter::instance()->write(true, line + QLatin1Char('\n'));
}

bool usableFileName(const QString &fileName)
{
    if (!fileName.contains(QChar(0)))
        return true;
    scriptWarning(QStringLiteral("Имя файла \"%1\" не принято: в нём символ U+0000 (показан как \\0).")
                      .arg(QString(fileName).replace(QChar(0), QStringLiteral("\\0"))));
    return false;
}

QString BaseWrapper::py_get_nodeName(CED *o)
{
    return o->nodeName;
}

void BaseWrapper::py_set_nodeName(CED *, const QString &)
{
}

void BaseWrapper::load(CED *ed)
{
    if (CED *source = currentEd(ed->docType()))
        source->copyTo(ed);
}

bool BaseWrapper::load(CED *ed, const QString &filename)
{
    if (!usableFileName(filename))
        return false;
    CRegularFile file(filename);
    if (!file.open(QIODevice::ReadOnly)) {
        scriptWarning(QStringLiteral("Файл \"%1\" не открыт: %2.").arg(filename, file.errorString()));
        return false;
    }
    file.close();
    // Checked first, so that a file that does not fit leaves ed as it was.
    CUfebsReader reader(true);
    std::unique_ptr<CNode> document(reader.readFile(filename, false));
    if (!document) {
        scriptWarning(QStringLiteral("Файл \"%1\" не загружен: %2").arg(filename, reader.errorString()));
        return false;
    }
    if (document->nodeName != ed->nodeName) {
        scriptWarning(QStringLiteral("Файл \"%1\" не загружен: в нём %2, а не %3.")
                          .arg(filename, document->nodeName, ed->nodeName));
        return false;
    }
    // What the object will not hold is named before it is lost.
    for (const QString &warning : reader.warnings())
        scriptWarning(QStringLiteral("Файл \"%1\": %2").arg(filename, warning));
    // The object takes what the file holds, and keeps nothing of what it
    // held; only its encoding stays its own.
    QTextCodec *codec = ed->codec();
    try {
        if (!document->copyTo(ed)) {
            scriptWarning(QStringLiteral("Файл \"%1\" не загружен в объект %2.").arg(filename, ed->nodeName));
            return false;
        }
    } catch (const std::bad_alloc &) {
        scriptWarning(QStringLiteral("Файл \"%1\" не загружен: %2").arg(filename, outOfMemoryText(filename)));
        return false;
    }
    ed->setCodec(codec);
    return true;
}

int BaseWrapper::save(CED *ed)
{
    // Only a message of a kind the factory knows can be copied: a nameless
    // base object (CED(), CEPDFinOrg()) is not.
    if (auto *copy = dynamic_cast<CED *>(ed->clone()))
        outList.append(copy);
    else
        scriptWarning(QStringLiteral("Объект без имени элемента не сохранён."));
    return outList.size();
}

int BaseWrapper::save(CED *ed, const QString &filename)
{
    if (!usableFileName(filename))
        return -1;
    // Without an element name the document would not be well-formed XML.
    if (ed->nodeName.isEmpty()) {
        scriptWarning(QStringLiteral("Объект без имени элемента не записан в файл \"%1\".").arg(filename));
        return -1;
    }
    // Nor is an amount that is none written. A register is written with its
    // transfers' total, as the window's save writes it, and each amount so
    // changed is named; a packet's own totals are written as read or set,
    // and named when its messages do not give them.
    QString error = ed->amountRefusal();
    if (error.isEmpty()) {
        const CHeldTotals totals(ed, true);
        if (ed->updateAllTotals(&error, false)) {
            const auto warn = [&filename](const QString &line) {
                scriptWarning(QStringLiteral("Файл \"%1\": %2").arg(filename, line));
            };
            for (const QString &change : totals.changes())
                warn(change);
            ed->findStaleTotals(ed->nodeName, warn);
            if (ed->saveToFile(filename, &error))
                return outList.size();
        }
    }
    scriptWarning(QStringLiteral("Файл \"%1\" не записан.").arg(filename)
                  + (error.isEmpty() ? QString() : QLatin1Char(' ') + error));
    return -1;
}

void BaseWrapper::setEncoding(CED *ed, const QString &name)
{
    if (QTextCodec *codec = QTextCodec::codecForName(name.toLatin1()))
        ed->setCodec(codec);
    else
        scriptWarning(QStringLiteral("Кодировка \"%1\" неизвестна, оставлена %2.")
                 .arg(name, encoding(ed)));
}

QString BaseWrapper::encoding(CED *ed)
{
    return QString::fromLatin1(ed->codec()->name());
}

// The conversions read and write text as the tree editor does: UTF-8's
// byte order mark is the character U+FEFF, that of UTF-16 or UTF-32 gives
// the order, and an unfinished sequence at the end is one stand-in.
QString BaseWrapper::toUnicode(CED *o, const QByteArray &array)
{
    return textOfBytes(o->codec(), array);
}

QString BaseWrapper::uncarried(CED *o, const QString &text)
{
    const qsizetype index = firstUncarried(o->codec(), text);
    return index < 0 ? QString() : uncarriedText(o->codec(), text, index) + QLatin1Char('.');
}

// A character the codec lacks is lost from the bytes, and named.
QByteArray BaseWrapper::encoded(CED *o, const QString &text, const char *slot)
{
    const QString why = uncarried(o, text);
    if (!why.isEmpty())
        scriptWarning(QStringLiteral("%1: символ потерян. %2").arg(QLatin1String(slot), why));
    return bytesOfText(o->codec(), text);
}

QByteArray BaseWrapper::fromUnicode(CED *o, const QString &text)
{
    return encoded(o, text, "fromUnicode");
}

QByteArray BaseWrapper::toBase64(CED *o, const QString &text)
{
    return encoded(o, text, "toBase64").toBase64();
}

QString BaseWrapper::fromBase64(CED *o, const QByteArray &array)
{
    return toUnicode(o, QByteArray::fromBase64(array));
}
