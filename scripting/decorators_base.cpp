#include "scripting/decorators_base.h"

#include "scripting/scriptdocuments.h"
#include "scripting/scriptgateway.h"
#include "scripting/scriptinterpreter.h"

#include <QTextCodec>

namespace {

// The table pair that shows documents of a kind (CNode::docType), or null.
CScriptDocuments *pairOf(int kind)
{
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

} // namespace

void scriptWarning(const QString &line)
{
    emit CScriptInterpreter::instance()->pythonStdErr(line + QLatin1Char('\n'));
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
    const int kind = ed->docType();
    CScriptDocuments *pair = pairOf(kind);
    if (CED *source = pair ? pair->current(kind) : nullptr)
        source->copyTo(ed);
}

void BaseWrapper::load(CED *ed, const QString &filename)
{
    if (!ed->loadFromFile(filename))
        scriptWarning(QStringLiteral("Файл \"%1\" не открыт.").arg(filename));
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
    // Without an element name the document would not be well-formed XML.
    if (ed->nodeName.isEmpty())
        scriptWarning(QStringLiteral("Объект без имени элемента не записан в файл \"%1\".").arg(filename));
    else if (!ed->saveToFile(filename))
        scriptWarning(QStringLiteral("Файл \"%1\" не записан.").arg(filename));
    return outList.size();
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

QString BaseWrapper::toUnicode(CED *o, const QByteArray &array)
{
    return o->codec()->toUnicode(array);
}

QByteArray BaseWrapper::fromUnicode(CED *o, const QString &text)
{
    return o->codec()->fromUnicode(text);
}

QByteArray BaseWrapper::toBase64(CED *o, const QString &text)
{
    return fromUnicode(o, text).toBase64();
}

QString BaseWrapper::fromBase64(CED *o, const QByteArray &array)
{
    return toUnicode(o, QByteArray::fromBase64(array));
}
